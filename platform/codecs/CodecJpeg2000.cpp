/*
 * Reads and writes JPEG 2000 pictures, as bare code streams or JP2 files, through OpenJPEG with
 * memory buffers in place of files. Decoding first walks the headers itself, so that an oversized
 * picture or one without a tile is turned away before the library allocates; the library then
 * pulls bytes through the stream callbacks, and its component arrays become blue-first rows.
 * Encoding fills component arrays from the view and lets the same callbacks grow the output
 * buffer. Library errors reach the codec log through the handlers set on each codec.
 */
#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"

#include <QByteArray>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace codecs {

namespace {

// One cursor serves both directions: a null out means reading from data and size, a set out means
// writing into that buffer. It owns neither, so both must outlive the stream.
struct MemStream
{
    const BYTE* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    Bytes* out = nullptr;
};

OPJ_SIZE_T StreamRead(void* buf, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    // OpenJPEG takes the value -1 as the end of the data; a return of 0 would not tell it that.
    if (s->pos >= s->size)
        return OPJ_SIZE_T(-1);
    const size_t take = std::min(size_t(n), s->size - s->pos);
    std::memcpy(buf, s->data + s->pos, take);
    s->pos += take;
    return take;
}

OPJ_SIZE_T StreamWrite(void* buf, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    const size_t end = s->pos + n;
    // The buffer grows only when the write passes its end, since the library seeks back to fill in
    // lengths it learns late. Writing 4 bytes at position 10 of a 500-byte buffer replaces those 4
    // and keeps the rest.
    if (end > s->out->size())
        s->out->resize(end);
    std::memcpy(s->out->data() + s->pos, buf, n);
    s->pos = end;
    return n;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    const size_t limit = s->out ? s->out->size() : s->size;
    if (n < 0 && size_t(-n) > s->pos)
        return -1;
    size_t target = size_t(OPJ_OFF_T(s->pos) + n);
    // Reading stops at the end of the data, and the result is the distance really moved: a skip of
    // 200 from position 10 of 100 bytes gives 90. Writing extends the buffer instead, so the
    // position never lies past its end.
    if (!s->out)
        target = std::min(target, limit);
    else if (target > limit)
        s->out->resize(target);
    const OPJ_OFF_T moved = OPJ_OFF_T(target) - OPJ_OFF_T(s->pos);
    s->pos = target;
    return moved;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    if (n < 0)
        return OPJ_FALSE;
    if (s->out) {
        if (size_t(n) > s->out->size())
            s->out->resize(size_t(n));
    } else if (size_t(n) > s->size) {
        // A seek to exactly the size is allowed and leaves nothing to read; one byte further is
        // refused.
        return OPJ_FALSE;
    }
    s->pos = size_t(n);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

void LogError(const char* message, void*)
{
    codecs::NoteFailure("jpeg 2000", message);
}

opj_stream_t* MakeStream(MemStream& m, bool input)
{
    opj_stream_t* stream = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream)
        return nullptr;
    // The null free function leaves the MemStream with the caller, whose local variable it is; the
    // stream must be destroyed before that variable goes.
    opj_stream_set_user_data(stream, &m, nullptr);
    if (input) {
        // The library cannot measure a callback stream, so it is told the length, which it uses to
        // judge how many bytes are left.
        opj_stream_set_user_data_length(stream, m.size);
        opj_stream_set_read_function(stream, StreamRead);
    } else {
        opj_stream_set_write_function(stream, StreamWrite);
    }
    opj_stream_set_skip_function(stream, StreamSkip);
    opj_stream_set_seek_function(stream, StreamSeek);
    return stream;
}

void Silence(opj_codec_t* codec)
{
    opj_set_error_handler(codec, LogError, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_info_handler(codec, Quiet, nullptr);
}

bool ImageToDib(const opj_image_t* img, DibImage& out)
{
    if (!img || img->numcomps == 0 || !img->comps)
        return false;
    const opj_image_comp_t& c0 = img->comps[0];
    // Two components are grey and its alpha: the picture becomes 32 bits.
    const bool greyAlpha = img->numcomps == 2;
    // Components beyond the fourth are ignored. One gives 8 bits, two give 32 with the grey
    // repeated, three give 24 and four or more give 32.
    const int used = greyAlpha ? 2 : img->numcomps >= 4 ? 4 : img->numcomps >= 3 ? 3 : 1;
    const int channels = greyAlpha ? 4 : used;
    for (int c = 0; c < used; ++c) {
        const opj_image_comp_t& ci = img->comps[c];
        // All used components are read with one index, so each must have the first one's size; a
        // subsampled colour component is therefore refused. The precision limit keeps the shift
        // for signed samples within an int.
        if (!ci.data || ci.w != c0.w || ci.h != c0.h || ci.prec == 0 || ci.prec > 31)
            return false;
    }
    if (!out.CreateForReader(int(c0.w), int(c0.h), channels == 1 ? 8 : channels * 8))
        return false;
    auto sample = [&](int c, size_t i) {
        const opj_image_comp_t& ci = img->comps[c];
        // Signed samples are moved up by half their range first, so that an 8-bit -128 becomes 0.
        // Then the precision is brought to 8 bits by shifting: a 12-bit 4095 becomes 4095 >> 4 =
        // 255. The clamp catches values outside the declared precision.
        int v = ci.data[i] + (ci.sgnd ? 1 << (ci.prec - 1) : 0);
        v = ci.prec > 8 ? v >> (ci.prec - 8) : v << (8 - ci.prec);
        return BYTE(std::clamp(v, 0, 255));
    };
    for (OPJ_UINT32 y = 0; y < c0.h; ++y) {
        BYTE* d = out.Row(int(y));
        for (OPJ_UINT32 x = 0; x < c0.w; ++x) {
            const size_t i = size_t(y) * c0.w + x;
            if (channels == 1) {
                d[x] = sample(0, i);
            } else if (greyAlpha) {
                d[x * 4] = d[x * 4 + 1] = d[x * 4 + 2] = sample(0, i);
                d[x * 4 + 3] = sample(1, i);
            } else {
                d[x * channels] = sample(2, i);
                d[x * channels + 1] = sample(1, i);
                d[x * channels + 2] = sample(0, i);
                if (channels == 4)
                    d[x * channels + 3] = sample(3, i);
            }
        }
    }
    out.hasAlpha = channels == 4;
    return true;
}

// The start of the code stream: the file itself, or the contents of a JP2 file's "jp2c" box.
size_t CodeStreamStart(const BYTE* data, size_t size, bool jp2)
{
    if (!jp2)
        return 0;
    ByteReader r(data, size);
    while (r.Left() >= 8) {
        const size_t at = r.Pos();
        uint64_t length = r.U32BE();
        const DWORD type = r.U32BE();
        // A length of 1 says that the real length follows in 64 bits, which makes the box header
        // 16 bytes instead of 8.
        if (length == 1) {
            length = uint64_t(r.U32BE()) << 32;
            length |= r.U32BE();
        }
        // The type is tested before the length, because the code stream's box may carry length 0,
        // meaning that it runs to the end of the file.
        if (type == 0x6A703263) // "jp2c"
            return r.Pos();
        // The length counts the box's own header, so a smaller one would not move the walk
        // forward. Comparing with size - at, rather than adding to at, avoids an overflow with a
        // huge 64-bit length.
        if (length == 0 || length < r.Pos() - at || length > size - at)
            break;
        r.Seek(at + size_t(length));
    }
    return size;
}

// What decoding the code stream's size marker asks for, checked before the library allocates
// for it: the picture within the pixel limit, its components' samples (four bytes each in the
// library) within twice the buffer limit, and its tiles and components few enough that their
// coding parameters (a few kilobytes each) stay small: no more than four components in the
// most tiles the format allows. False, said in the log, otherwise.
bool SizeWithinLimits(const BYTE* data, size_t size, bool jp2)
{
    ByteReader r(data, size);
    r.Seek(CodeStreamStart(data, size, jp2));
    if (r.U16BE() != 0xFF4F || r.U16BE() != 0xFF51)
        return false;
    const size_t sizAt = r.Pos();
    const size_t sizLength = r.U16BE();
    r.U16BE(); // capabilities
    const uint64_t xs = r.U32BE(), ys = r.U32BE(), xo = r.U32BE(), yo = r.U32BE();
    const uint64_t tw = r.U32BE(), th = r.U32BE(), txo = r.U32BE(), tyo = r.U32BE();
    const unsigned components = r.U16BE();
    if (r.Failed() || xs <= xo || ys <= yo || tw == 0 || th == 0 || txo > xo || tyo > yo
        || components == 0)
        return false;
    const uint64_t w = xs - xo, h = ys - yo;
    // Tiles are counted from the tile grid's origin, rounded up: a width of 1000 with tiles of 256
    // and both origins at 0 gives (1000 + 255) / 256 = 4 columns.
    const uint64_t tiles = ((xs - txo + tw - 1) / tw) * ((ys - tyo + th - 1) / th);
    uint64_t samples = 0;
    for (unsigned c = 0; c < components; ++c) {
        r.U8();
        const unsigned dx = r.U8(), dy = r.U8();
        if (r.Failed() || dx == 0 || dy == 0)
            return false;
        // A component's width is the difference of two rounded-up grid positions. With xs = 5, xo
        // = 0 and dx = 2 it is 3 - 0 = 3 samples.
        samples += ((xs + dx - 1) / dx - (xo + dx - 1) / dx)
                   * ((ys + dy - 1) / dy - (yo + dy - 1) / dy);
    }
    if (!CheckPictureSize(int64_t(std::min<uint64_t>(w, INT64_MAX)),
                          int64_t(std::min<uint64_t>(h, INT64_MAX)), 32))
        return false;
    if (samples * 4 > 2 * kMaxReaderBufferBytes || tiles * components > 4 * 65535) {
        const std::string reason =
            std::to_string(w) + " × " + std::to_string(h) + " pixels in " + std::to_string(components)
            + " components and " + std::to_string(tiles)
            + " tiles need more memory to decode than a picture may take";
        NoteFailure("jpeg 2000", reason.c_str());
        return false;
    }
    // The main header's marker segments, up to the first tile part: a code stream without one
    // holds no picture, only its size, and is refused before the library sets the picture up.
    r.Seek(sizAt + sizLength);
    while (!r.Failed() && r.Left() >= 4) {
        const unsigned marker = r.U16BE();
        if (marker == 0xFF90)
            return true;
        if (marker < 0xFF30 || marker == 0xFFD9)
            break;
        if (marker <= 0xFF3F) // markers without a segment
            continue;
        const unsigned length = r.U16BE();
        // The two length bytes are already read and count in the length, hence the subtraction; a
        // length below 2 would make it wrap around.
        if (length < 2 || !r.Skip(length - 2))
            break;
    }
    NoteFailure("jpeg 2000", "the code stream holds no tile of the picture");
    return false;
}

} // namespace

bool DecodeJpeg2000(const BYTE* data, size_t size, DibImage& out)
{
    if (!data || size < 12)
        return false;
    static const BYTE kJp2[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static const BYTE kJ2k[4] = {0xFF, 0x4F, 0xFF, 0x51};
    OPJ_CODEC_FORMAT format;
    if (std::memcmp(data, kJp2, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (std::memcmp(data, kJ2k, 4) == 0)
        format = OPJ_CODEC_J2K;
    else
        return false;
    // This has to come before any library call on the data, as reading the header already makes
    // the library set up memory by the sizes it finds there.
    if (!SizeWithinLimits(data, size, format == OPJ_CODEC_JP2))
        return false;
    MemStream m;
    m.data = data;
    m.size = size;
    opj_stream_t* stream = MakeStream(m, true);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* image = nullptr;
    bool ok = false;
    if (stream && codec) {
        Silence(codec);
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        // Each step needs the one before it, and the first failure ends the chain. The image is
        // made by the header read and belongs to this function from then on, even when a later
        // step fails.
        ok = opj_setup_decoder(codec, &params) && opj_read_header(stream, codec, &image)
             && image && image->x1 > image->x0 && image->y1 > image->y0
             && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)
             && ImageToDib(image, out);
    }
    if (image)
        opj_image_destroy(image);
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    if (!ok)
        out.Clear();
    return ok;
}

bool EncodeJpeg2000(const DibView& v, bool jp2Boxes, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    const bool grey = IsGreyPalette(v);
    // A palette that is not grey is expanded to three colour components, and only a 32-bit view
    // gets a fourth for alpha.
    const int channels = grey ? 1 : v.bpp == 32 ? 4 : 3;
    opj_image_cmptparm_t parms[4]{};
    for (int c = 0; c < channels; ++c) {
        parms[c].dx = parms[c].dy = 1;
        parms[c].w = OPJ_UINT32(v.width);
        parms[c].h = OPJ_UINT32(v.height);
        parms[c].prec = 8;
        parms[c].sgnd = 0;
    }
    opj_image_t* image =
        opj_image_create(OPJ_UINT32(channels), parms, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image)
        return false;
    // Creating the image sets up the components but not the picture's far edges, and the encoder
    // takes the size from those.
    image->x1 = OPJ_UINT32(v.width);
    image->y1 = OPJ_UINT32(v.height);
    if (channels == 4)
        image->comps[3].alpha = 1;
    BYTE px[4];
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            ExpandPixelToBgra(v, x, y, px);
            const size_t i = size_t(y) * v.width + x;
            if (grey) {
                // In a grey pixel blue, green and red are equal, so the first byte is enough.
                image->comps[0].data[i] = px[0];
            } else {
                image->comps[0].data[i] = px[2];
                image->comps[1].data[i] = px[1];
                image->comps[2].data[i] = px[0];
                if (channels == 4)
                    image->comps[3].data[i] = px[3];
            }
        }
    out.clear();
    MemStream m;
    m.out = &out;
    opj_stream_t* stream = MakeStream(m, false);
    opj_codec_t* codec = opj_create_compress(jp2Boxes ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    bool ok = false;
    if (stream && codec) {
        Silence(codec);
        opj_cparameters_t params;
        opj_set_default_encoder_parameters(&params);
        // One lossless layer: the reversible wavelet keeps every pixel.
        params.tcp_numlayers = 1;
        params.tcp_rates[0] = 0;
        params.cp_disto_alloc = 1;
        params.irreversible = 0;
        // The colour transform works on the first three components, so it is on for colour with or
        // without alpha and off for grey.
        params.tcp_mct = channels >= 3 ? 1 : 0;
        // Each further resolution halves the picture, and the smallest must keep at least one
        // pixel each way. For 20 × 100 the library's default of 6 gives 20 >> 5 = 0, so it drops
        // to 5, where 20 >> 4 = 1.
        while (params.numresolution > 1
               && ((v.width >> (params.numresolution - 1)) == 0
                   || (v.height >> (params.numresolution - 1)) == 0))
            --params.numresolution;
        ok = opj_setup_encoder(codec, &params, image) && opj_start_compress(codec, image, stream)
             && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    }
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    opj_image_destroy(image);
    return ok;
}

} // namespace codecs
