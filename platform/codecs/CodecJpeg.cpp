/*
 * Decodes JPEG data into a picture, and encodes a picture to memory or to a file, through libjpeg.
 * The public functions set up the library's struct and error manager, and the inner functions make
 * the calls that can fail. A library error jumps from OnError back to the setjmp at the top of the
 * inner function, which returns false, and the outer one then destroys the struct on success and
 * failure alike. Encoded bytes leave through a fixed block that is passed to a ByteSink whenever
 * it fills.
 */
#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteSink.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/JpegOrientation.h"
#include "platform/codecs/ReadProgress.h"

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <memory>

namespace codecs {

namespace {

// base has to stay the first member: the library holds a pointer to it, and OnError casts that
// pointer back to the whole struct.
struct ErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Must not return, as the library does not expect to go on after an error. The message is
// formatted before the jump, while the error state is still at hand.
void OnError(j_common_ptr cinfo)
{
    char reason[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, reason);
    codecs::NoteFailure("jpeg", reason);
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Corrupt-data warnings would otherwise go to stderr; a damaged file simply fails or shows grey.
void OnMessage(j_common_ptr, int) {}

// Rows live with the caller, so a longjmp skips no destructor.
struct JpegScratch
{
    std::vector<BYTE> row;
};

// The encoder's output handed to a sink a block at a time: the compressed picture is never
// gathered in memory on its way to a file.
struct SinkDestination
{
    // First member for the same reason as in ErrorManager: cinfo->dest points here and is cast
    // back to the whole struct.
    jpeg_destination_mgr base;
    ByteSink* sink;
    BYTE block[64 * 1024];
};

void StartBlock(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<SinkDestination*>(cinfo->dest);
    d->base.next_output_byte = d->block;
    d->base.free_in_buffer = sizeof d->block;
}

// Called when the block is full. The whole block is written without looking at free_in_buffer,
// which the library does not keep up to date at this point. The pointers must be reset before
// returning, or the encoder would write past the block.
boolean PutBlock(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<SinkDestination*>(cinfo->dest);
    if (!d->sink->Put(d->block, sizeof d->block))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    StartBlock(cinfo);
    return TRUE;
}

// Writes what remains at the end: with 65,000 bytes still free of 65,536, the last 536 go out. An
// empty rest is not passed on.
void PutLastBlock(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<SinkDestination*>(cinfo->dest);
    const size_t used = sizeof d->block - d->base.free_in_buffer;
    if (used && !d->sink->Put(d->block, used))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

bool DecodeInner(jpeg_decompress_struct& cinfo, ErrorManager& err, const BYTE* data, size_t size,
                 DibImage& out, JpegScratch& scratch, int& orientation)
{
    // Armed before the first library call, since creating the struct can itself fail. A later
    // error lands here a second time with a non-zero value.
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // Must come before the header is read, because markers not asked for by then are dropped.
    KeepExifMarkers(cinfo);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const int bpp = grey ? 8 : WideColourWanted() ? 32 : 24;
    // Colour is converted by the library straight into the image's layout (its SIMD paths write
    // blue, green, red and the opaque fourth byte themselves).
    cinfo.out_color_space = grey        ? JCS_GRAYSCALE
                            : cmyk      ? JCS_CMYK
                            : bpp == 32 ? JCS_EXT_BGRA
                                        : JCS_EXT_BGR;
    // Tested between reading the header and starting, so that an oversized picture is turned away
    // before the decoder sets up its working buffers.
    if (!CheckPictureSize(cinfo.image_width, cinfo.image_height, bpp))
        return false;
    jpeg_start_decompress(&cinfo);
    if (!out.CreateForReader(int(cinfo.output_width), int(cinfo.output_height), bpp))
        return false;
    const JDIMENSION height = cinfo.output_height;
    if (cmyk) {
        scratch.row.resize(size_t(cinfo.output_width) * 4);
        const int step = bpp / 8;
        while (cinfo.output_scanline < height) {
            const int y = int(cinfo.output_scanline);
            if (!ReadGoesOn(JDIMENSION(y), height))
                return false;
            JSAMPROW row = scratch.row.data();
            jpeg_read_scanlines(&cinfo, &row, 1);
            BYTE* d = out.Row(y);
            // Adobe files store CMYK inverted: the values are already 255 - ink.
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x, d += step) {
                const BYTE* s = scratch.row.data() + x * 4;
                // Each value is scaled by the black one: 200 with black at 128 gives 200 * 128 /
                // 255 = 100. Yellow gives blue, magenta green and cyan red, hence the order 2, 1,
                // 0.
                d[0] = BYTE(s[2] * s[3] / 255);
                d[1] = BYTE(s[1] * s[3] / 255);
                d[2] = BYTE(s[0] * s[3] / 255);
                if (step == 4)
                    d[3] = 0xFF;
            }
        }
    } else {
        // Several rows a call, each pointing into the picture (its rows run bottom-up).
        constexpr JDIMENSION kBatch = 16;
        JSAMPROW rows[kBatch];
        while (cinfo.output_scanline < height) {
            const JDIMENSION first = cinfo.output_scanline;
            if (!ReadGoesOn(first, height))
                return false;
            // The last batch is shorter: at 100 rows, the one starting at row 96 asks for 4.
            const JDIMENSION n = std::min(kBatch, height - first);
            for (JDIMENSION i = 0; i < n; ++i)
                rows[i] = out.Row(int(first + i));
            // Fewer rows than asked for is fine, as the next round starts from output_scanline.
            // None at all would repeat this loop without end, so it counts as failure.
            if (jpeg_read_scanlines(&cinfo, rows, n) == 0)
                return false;
        }
    }
    // Finishing frees the kept markers.
    orientation = StoredOrientation(cinfo);
    jpeg_finish_decompress(&cinfo);
    return true;
}

constexpr int kFullChromaQuality = 90;

bool EncodeInner(jpeg_compress_struct& cinfo, ErrorManager& err, const DibView& v, int quality,
                 SinkDestination& dest, JpegScratch& scratch)
{
    if (setjmp(err.jump))
        return false;
    jpeg_create_compress(&cinfo);
    dest.base.init_destination = StartBlock;
    dest.base.empty_output_buffer = PutBlock;
    dest.base.term_destination = PutLastBlock;
    cinfo.dest = &dest.base;
    const bool grey = v.bpp <= 8 && IsGreyPalette(v);
    cinfo.image_width = JDIMENSION(v.width);
    cinfo.image_height = JDIMENSION(v.height);
    // 24- and 32-bit rows go to the library as they are.
    cinfo.input_components = grey ? 1 : v.bpp == 32 ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : v.bpp == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    // Derives its settings from the input colour space, so that has to be set first. It also
    // resets quality and sampling, so those have to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    // From quality 90 up the colour is kept at full resolution (4:4:4): halving it would cost
    // more than the quality asked for buys. Below that, the library's 4:2:0.
    if (!grey && quality >= kFullChromaQuality)
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    // Rows the library can take unchanged. Other depths, and palettes with colour, are expanded
    // pixel by pixel into the scratch row.
    const bool direct = v.bpp == 24 || v.bpp == 32 || (grey && v.bpp == 8);
    scratch.row.resize(size_t(v.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        JSAMPROW row;
        if (direct) {
            row = const_cast<JSAMPROW>(v.Row(y));
        } else {
            BYTE px[4];
            for (int x = 0; x < v.width; ++x) {
                ExpandPixelToBgra(v, x, y, px);
                if (grey) {
                    // For a grey pixel blue, green and red are equal, so one of them is enough.
                    scratch.row[size_t(x)] = px[0];
                } else {
                    scratch.row[size_t(x) * 3] = px[0];
                    scratch.row[size_t(x) * 3 + 1] = px[1];
                    scratch.row[size_t(x) * 3 + 2] = px[2];
                }
            }
            row = scratch.row.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpeg(const BYTE* data, size_t size, DibImage& out)
{
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    // Zeroed so that destroying it is harmless even when creating it failed. The error manager is
    // attached before that, because creation already reports through it.
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    JpegScratch scratch;
    int orientation = 1;
    bool ok = DecodeInner(cinfo, err, data, size, out, scratch, orientation);
    jpeg_destroy_decompress(&cinfo);
    // Runs after the library is done, on the finished picture; orientation stays 1 unless decoding
    // reached the point of reading it.
    ok = ok && ApplyOrientation(out, orientation);
    if (!ok)
        out.Clear();
    return ok;
}

namespace {

bool EncodeJpegTo(const DibView& v, int quality, ByteSink& sink)
{
    // 65500 is the largest side libjpeg accepts.
    if (!v.bits || v.width <= 0 || v.height <= 0 || v.width > 65500 || v.height > 65500)
        return false;
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    // On the heap, as the struct contains the whole 64 KB block. It has to outlive EncodeInner's
    // library calls, which write into it.
    auto dest = std::make_unique<SinkDestination>();
    dest->sink = &sink;
    JpegScratch scratch;
    const bool ok = EncodeInner(cinfo, err, v, quality, *dest, scratch);
    jpeg_destroy_compress(&cinfo);
    return ok;
}

} // namespace

bool EncodeJpeg(const DibView& v, int quality, Bytes& out)
{
    out.clear();
    MemorySink sink(out);
    return EncodeJpegTo(v, quality, sink);
}

bool WriteJpegFile(const DibView& v, int quality, const std::filesystem::path& path)
{
    return WriteFileThrough(path,
                            [&](ByteSink& sink) { return EncodeJpegTo(v, quality, sink); });
}

} // namespace codecs
