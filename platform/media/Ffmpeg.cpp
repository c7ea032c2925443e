/*
 * Lets the program call FFmpeg under its usual names without loading it at program start: the
 * functions defined here carry those names and pass each call to libraries opened at run time.
 * They share the one object that Ffmpeg() returns. The first group, which starts or ends a use,
 * has a result for when the libraries cannot be opened; the second has none, so its callers need
 * an earlier success from the first group or from OpenFfmpegLibraries. av_strerror is written out
 * by hand because its substitute is a text, which AvError turns into a QString.
 */
#include "platform/media/Ffmpeg.h"

#include "platform/base/LibraryLogging.h"
#include "platform/base/LibraryOnUse.h"

#include <cerrno>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavfilter/version.h>
}

namespace {

// The versions the program was built with: another major version is another interface.
quorvex::LibraryOnUse& Ffmpeg()
{
    // A local static is built at the first call, and threads that arrive together wait for it.
    // AV_STRINGIFY turns the header's number into text, so a major version of 59 asks for
    // "libavutil.so.59". Each library stands after the listed ones it depends on. No function of
    // libavfilter is called here; libavdevice needs it, as its "lavfi" input is built on it.
    static quorvex::LibraryOnUse library({
        "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
        "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
        "libavfilter.so." AV_STRINGIFY(LIBAVFILTER_VERSION_MAJOR),
        "libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR),
    });
    return library;
}

// Negative like other AVERROR codes, so a caller's usual test for a result below 0 catches missing
// libraries too. AvError then gives the loader's reason in place of a text for this number.
constexpr int kNotLoaded = AVERROR(ENOSYS);

} // namespace

bool OpenFfmpegLibraries()
{
    // Returning before the flag is touched leaves call_once unspent, so the log level is set by
    // the first call that finds the libraries. Without them av_log_set_level would only reach its
    // empty fallback.
    if (!Ffmpeg().Available())
        return false;
    // FFmpeg's own log only when the libraries' messages are asked for; failures are reported
    // by the program.
    static std::once_flag leveled;
    std::call_once(leveled, [] {
        // The level is global to FFmpeg and chosen once: switching the category's debug output on
        // later does not change it.
        av_log_set_level(lcLibraries().isDebugEnabled() ? AV_LOG_INFO : AV_LOG_QUIET);
    });
    return true;
}

bool OpenFfmpegDevices()
{
    // avdevice_register_all has no fallback, so the libraries must be open before it is called.
    if (!OpenFfmpegLibraries())
        return false;
    static std::once_flag registered;
    // Threads that arrive during the registration wait here, so a true result means that the
    // device inputs are in place. Before it av_find_input_format does not find "video4linux2" or
    // "lavfi", which belong to libavdevice and not to libavformat's own list.
    std::call_once(registered, [] { avdevice_register_all(); });
    return true;
}

// What starts a use of the libraries fails without them; what frees can only get null then.
QV_CALL_ON_USE_OR(Ffmpeg(), , void, av_log_set_level, (int level), (level))
QV_CALL_ON_USE_OR(Ffmpeg(), kNotLoaded, int, avformat_alloc_output_context2,
                  (AVFormatContext * *context, const AVOutputFormat* format,
                   const char* formatName, const char* fileName),
                  (context, format, formatName, fileName))
QV_CALL_ON_USE_OR(Ffmpeg(), nullptr, AVFormatContext*, avformat_alloc_context, (void), ())
QV_CALL_ON_USE_OR(Ffmpeg(), kNotLoaded, int, avformat_open_input,
                  (AVFormatContext * *context, const char* url, const AVInputFormat* format,
                   AVDictionary** options),
                  (context, url, format, options))
QV_CALL_ON_USE_OR(Ffmpeg(), nullptr, const AVCodecTag*, avformat_get_riff_video_tags, (void), ())
QV_CALL_ON_USE_OR(Ffmpeg(), AV_CODEC_ID_NONE, AVCodecID, av_codec_get_id,
                  (const AVCodecTag* const* tags, unsigned int tag), (tags, tag))
QV_CALL_ON_USE_OR(Ffmpeg(), nullptr, const AVCodec*, avcodec_find_encoder, (AVCodecID id), (id))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, av_packet_free, (AVPacket * *packet), (packet))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, av_frame_free, (AVFrame * *frame), (frame))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, sws_freeContext, (SwsContext * context), (context))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, avcodec_free_context, (AVCodecContext * *context), (context))
QV_CALL_ON_USE_OR(Ffmpeg(), 0, int, avio_closep, (AVIOContext * *context), (context))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, avformat_free_context, (AVFormatContext * context), (context))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, avformat_close_input, (AVFormatContext * *context), (context))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, av_dict_free, (AVDictionary * *dictionary), (dictionary))
QV_CALL_ON_USE_OR(Ffmpeg(), , void, av_freep, (void* pointer), (pointer))
QV_CALL_ON_USE_OR(Ffmpeg(), nullptr, AVDictionaryEntry*, av_dict_get,
                  (const AVDictionary* dictionary, const char* key,
                   const AVDictionaryEntry* previous, int flags),
                  (dictionary, key, previous, flags))

extern "C" __attribute__((visibility("hidden"))) int av_strerror(int code, char* text, size_t size)
{
    // Without the libraries the code is ignored and the loader's reason is given for any number.
    // The hidden visibility keeps this definition out of the program's exported names, so calls to
    // av_strerror inside the FFmpeg libraries bind to the real one and not to this.
    if (!Ffmpeg().Available()) {
        // A size of 0 leaves no room even for the terminator, and size - 1 would wrap to the
        // largest size_t.
        if (size > 0) {
            std::strncpy(text, Ffmpeg().Error().c_str(), size - 1);
            // strncpy adds no terminator when the reason fills the space: with a size of 64 it
            // copies at most 63 characters, and text[63] is set here.
            text[size - 1] = '\0';
        }
        return 0;
    }
    using Real = int (*)(int, char*, size_t);
    // Reached only with the libraries open. The lookup by name is done by the first call that gets
    // this far, and later calls reuse the pointer.
    static const Real real = reinterpret_cast<Real>(Ffmpeg().Function("av_strerror"));
    return real(code, text, size);
}

// Reached only after one of the above succeeded.
QV_CALL_ON_USE(Ffmpeg(), void, avdevice_register_all, (void), ())
QV_CALL_ON_USE(Ffmpeg(), const AVInputFormat*, av_find_input_format, (const char* shortName),
               (shortName))
QV_CALL_ON_USE(Ffmpeg(), const char*, avcodec_get_name, (enum AVCodecID id), (id))
QV_CALL_ON_USE(Ffmpeg(), void, av_channel_layout_default, (AVChannelLayout * layout, int channels),
               (layout, channels))
QV_CALL_ON_USE(Ffmpeg(), int, av_dict_set,
               (AVDictionary * *dictionary, const char* key, const char* value, int flags),
               (dictionary, key, value, flags))
QV_CALL_ON_USE(Ffmpeg(), int, av_find_best_stream,
               (AVFormatContext * context, AVMediaType type, int wanted, int related,
                const AVCodec** decoder, int flags),
               (context, type, wanted, related, decoder, flags))
QV_CALL_ON_USE(Ffmpeg(), AVFrame*, av_frame_alloc, (void), ())
QV_CALL_ON_USE(Ffmpeg(), int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
QV_CALL_ON_USE(Ffmpeg(), int, av_frame_make_writable, (AVFrame * frame), (frame))
QV_CALL_ON_USE(Ffmpeg(), void, av_frame_unref, (AVFrame * frame), (frame))
QV_CALL_ON_USE(Ffmpeg(), int, av_interleaved_write_frame,
               (AVFormatContext * context, AVPacket* packet), (context, packet))
QV_CALL_ON_USE(Ffmpeg(), int, av_new_packet, (AVPacket * packet, int size), (packet, size))
QV_CALL_ON_USE(Ffmpeg(), AVPacket*, av_packet_alloc, (void), ())
QV_CALL_ON_USE(Ffmpeg(), void, av_packet_rescale_ts,
               (AVPacket * packet, AVRational from, AVRational to), (packet, from, to))
QV_CALL_ON_USE(Ffmpeg(), void, av_packet_unref, (AVPacket * packet), (packet))
QV_CALL_ON_USE(Ffmpeg(), int, av_read_frame, (AVFormatContext * context, AVPacket* packet),
               (context, packet))
QV_CALL_ON_USE(Ffmpeg(), int64_t, av_rescale_q, (int64_t a, AVRational b, AVRational c), (a, b, c))
QV_CALL_ON_USE(Ffmpeg(), int, av_write_frame, (AVFormatContext * context, AVPacket* packet),
               (context, packet))
QV_CALL_ON_USE(Ffmpeg(), int, av_write_trailer, (AVFormatContext * context), (context))
QV_CALL_ON_USE(Ffmpeg(), void, avio_flush, (AVIOContext * context), (context))
QV_CALL_ON_USE(Ffmpeg(), int64_t, avio_seek, (AVIOContext * context, int64_t offset, int whence),
               (context, offset, whence))
QV_CALL_ON_USE(Ffmpeg(), AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_open2,
               (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
               (context, codec, options))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_parameters_copy,
               (AVCodecParameters * to, const AVCodecParameters* from), (to, from))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_parameters_from_context,
               (AVCodecParameters * parameters, const AVCodecContext* context),
               (parameters, context))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_parameters_to_context,
               (AVCodecContext * context, const AVCodecParameters* parameters),
               (context, parameters))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame),
               (context, frame))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_receive_packet, (AVCodecContext * context, AVPacket* packet),
               (context, packet))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_send_frame, (AVCodecContext * context, const AVFrame* frame),
               (context, frame))
QV_CALL_ON_USE(Ffmpeg(), int, avcodec_send_packet,
               (AVCodecContext * context, const AVPacket* packet), (context, packet))
QV_CALL_ON_USE(Ffmpeg(), int, avformat_find_stream_info,
               (AVFormatContext * context, AVDictionary** options), (context, options))
QV_CALL_ON_USE(Ffmpeg(), AVStream*, avformat_new_stream,
               (AVFormatContext * context, const AVCodec* codec), (context, codec))
QV_CALL_ON_USE(Ffmpeg(), int, avformat_write_header,
               (AVFormatContext * context, AVDictionary** options), (context, options))
QV_CALL_ON_USE(Ffmpeg(), int, avio_open, (AVIOContext * *context, const char* url, int flags),
               (context, url, flags))
QV_CALL_ON_USE(Ffmpeg(), SwsContext*, sws_getCachedContext,
               (SwsContext * context, int srcW, int srcH, AVPixelFormat srcFormat, int dstW,
                int dstH, AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter,
                SwsFilter* dstFilter, const double* parameters),
               (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter,
                dstFilter, parameters))
QV_CALL_ON_USE(Ffmpeg(), SwsContext*, sws_getContext,
               (int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH,
                AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                const double* parameters),
               (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter,
                parameters))
QV_CALL_ON_USE(Ffmpeg(), int, sws_scale,
               (SwsContext * context, const uint8_t* const source[], const int sourceStride[],
                int sliceY, int sliceH, uint8_t* const target[], const int targetStride[]),
               (context, source, sourceStride, sliceY, sliceH, target, targetStride))

QString AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // The result can be ignored, since FFmpeg writes a generic text for a code it does not know.
    // AVERROR(ENOENT) gives "No such file or directory"; a longer text, such as a loader's reason
    // with a path in it, is cut to what the array holds.
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}
