// The JPEG 2000 library, opened the first time a JPEG 2000 file is read or written (see
// LibraryOnUse.h). Without it no stream, codec or image is made, and the file fails as a damaged
// one does.

#include "platform/base/LibraryOnUse.h"

// The library's functions are declared hidden (OPJ_STATIC, set for the whole folder), as the
// definitions below are.
#include <openjpeg.h>

namespace {

// Gives the one giflib handle that the definitions below share. It sits inside a function so that
// it is built at the first call, not at program start, and so cannot be used before it is
// constructed, even from another file's static initializer.
quorvex::LibraryOnUse& OpenJpeg()
{
    // The object is built once, even when two threads make the first call together, as C++
    // guarantees for a local static. The number in the file name marks the library's binary
    // interface and has to fit the openjpeg.h compiled against: opj_image_t and the parameter
    // structures cross this boundary by pointer, so both sides must agree on their layout.
    static quorvex::LibraryOnUse library({"libopenjp2.so.7"});
    return library;
}

} // namespace

// These definitions bear the library's own names, so code written against openjpeg.h calls them
// unchanged. The first four make the objects the rest work on, and their fallback is null, which
// is also how the library itself reports that it could not make one. A caller that stops at null
// therefore never reaches the calls that need a stream, codec or image. Each entry lists the typed
// parameters and then the same names to pass on. Their order differs between functions:
// opj_read_header takes the stream first, opj_decode the codec.
QV_CALL_ON_USE_OR(OpenJpeg(), nullptr, opj_stream_t*, opj_stream_create,
                  (OPJ_SIZE_T size, OPJ_BOOL input), (size, input))
QV_CALL_ON_USE_OR(OpenJpeg(), nullptr, opj_codec_t*, opj_create_decompress,
                  (OPJ_CODEC_FORMAT format), (format))
QV_CALL_ON_USE_OR(OpenJpeg(), nullptr, opj_codec_t*, opj_create_compress,
                  (OPJ_CODEC_FORMAT format), (format))
QV_CALL_ON_USE_OR(OpenJpeg(), nullptr, opj_image_t*, opj_image_create,
                  (OPJ_UINT32 count, opj_image_cmptparm_t* parameters, OPJ_COLOR_SPACE space),
                  (count, parameters, space))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_destroy, (opj_stream_t * stream), (stream))
QV_CALL_ON_USE(OpenJpeg(), void, opj_destroy_codec, (opj_codec_t * codec), (codec))
QV_CALL_ON_USE(OpenJpeg(), void, opj_image_destroy, (opj_image_t * image), (image))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_set_read_function,
               (opj_stream_t * stream, opj_stream_read_fn function), (stream, function))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_set_write_function,
               (opj_stream_t * stream, opj_stream_write_fn function), (stream, function))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_set_skip_function,
               (opj_stream_t * stream, opj_stream_skip_fn function), (stream, function))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_set_seek_function,
               (opj_stream_t * stream, opj_stream_seek_fn function), (stream, function))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_set_user_data,
               (opj_stream_t * stream, void* data, opj_stream_free_user_data_fn free),
               (stream, data, free))
QV_CALL_ON_USE(OpenJpeg(), void, opj_stream_set_user_data_length,
               (opj_stream_t * stream, OPJ_UINT64 length), (stream, length))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_set_info_handler,
               (opj_codec_t * codec, opj_msg_callback callback, void* data),
               (codec, callback, data))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_set_warning_handler,
               (opj_codec_t * codec, opj_msg_callback callback, void* data),
               (codec, callback, data))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_set_error_handler,
               (opj_codec_t * codec, opj_msg_callback callback, void* data),
               (codec, callback, data))
QV_CALL_ON_USE(OpenJpeg(), void, opj_set_default_decoder_parameters,
               (opj_dparameters_t * parameters), (parameters))
QV_CALL_ON_USE(OpenJpeg(), void, opj_set_default_encoder_parameters,
               (opj_cparameters_t * parameters), (parameters))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_setup_decoder,
               (opj_codec_t * codec, opj_dparameters_t* parameters), (codec, parameters))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_setup_encoder,
               (opj_codec_t * codec, opj_cparameters_t* parameters, opj_image_t* image),
               (codec, parameters, image))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_read_header,
               (opj_stream_t * stream, opj_codec_t* codec, opj_image_t** image),
               (stream, codec, image))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_decode,
               (opj_codec_t * codec, opj_stream_t* stream, opj_image_t* image),
               (codec, stream, image))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_end_decompress,
               (opj_codec_t * codec, opj_stream_t* stream), (codec, stream))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_start_compress,
               (opj_codec_t * codec, opj_image_t* image, opj_stream_t* stream),
               (codec, image, stream))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_encode, (opj_codec_t * codec, opj_stream_t* stream),
               (codec, stream))
QV_CALL_ON_USE(OpenJpeg(), OPJ_BOOL, opj_end_compress,
               (opj_codec_t * codec, opj_stream_t* stream), (codec, stream))
