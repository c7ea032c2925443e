#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"

#include <png.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace codecs {

namespace {

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    auto* r = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (n > r->size - r->pos)
        png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void WriteToMemory(png_structp png, png_bytep in, png_size_t n)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), in, in + n);
}

void Flush(png_structp) {}

// Errors are logged and jump back to the caller; warnings are not shown anywhere.
void OnError(png_structp png, png_const_charp message)
{
    qCWarning(lcCodecs, "png: %s", message);
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Tags under which the text chunks with these keywords come back.
struct TextTag
{
    const char* keyword;
    DWORD tag;
};
constexpr TextTag kTextTags[] = {{"Title", 0x0320},       {"Author", 0x013B},
                                 {"Description", 0x010E}, {"Copyright", 0x8298},
                                 {"Software", 0x0131},    {"Creation Time", 0x0132}};

void ReadTexts(png_structp png, png_infop info, PropertyItems* props)
{
    if (!props)
        return;
    png_textp text = nullptr;
    int count = 0;
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i) {
        for (const TextTag& t : kTextTags) {
            if (std::strcmp(text[i].key, t.keyword) != 0)
                continue;
            PropertyItem item;
            item.id = t.tag;
            item.type = kPropertyTypeASCII;
            const size_t len = text[i].text ? std::strlen(text[i].text) : 0;
            item.value.assign(text[i].text, text[i].text + len);
            item.value.push_back(0);
            props->push_back(std::move(item));
        }
    }
}

// Unpacks a 2-bit row into 4-bit pixels.
void Widen2To4(const BYTE* src, BYTE* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        const int v = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        if (x & 1)
            dst[x >> 1] = BYTE(dst[x >> 1] | v);
        else
            dst[x >> 1] = BYTE(v << 4);
    }
}

// Buffers live with the caller: a longjmp out of libpng must not skip their destructors.
struct DecodeScratch
{
    std::vector<BYTE> full;
    std::vector<png_bytep> rows;
};

bool DecodePngInner(png_structp png, png_infop info, MemorySource& reader, DibImage& out,
                    PropertyItems* props, DecodeScratch& scratch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader, ReadFromMemory);
    // A crafted file must not make us build an image larger than any screen shot.
    png_set_user_limits(png, 0x10000, 0x10000);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (depth == 16)
        png_set_strip_16(png);

    int bpp = 0;
    bool widen2 = false;
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);
    // A palette with transparency becomes 32 bits with that alpha, as a GIF's transparent index
    // does; the image's palette has no alpha of its own.
    if ((colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY) && !hasTrns) {
        if (colorType == PNG_COLOR_TYPE_GRAY && depth == 16)
            depth = 8;
        bpp = depth == 2 ? 4 : depth;
        widen2 = depth == 2;
    } else if (colorType == PNG_COLOR_TYPE_RGB && !hasTrns) {
        bpp = 24;
        png_set_bgr(png);
    } else {
        // Alpha from a channel or a colour key: 32 bits blue, green, red, alpha.
        bpp = 32;
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (hasTrns)
            png_set_tRNS_to_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (!out.CreateForReader(int(width), int(height), bpp))
        return false;
    out.hasAlpha = bpp == 32;

    if (colorType == PNG_COLOR_TYPE_PALETTE && bpp <= 8) {
        png_colorp pal = nullptr;
        int n = 0;
        png_get_PLTE(png, info, &pal, &n);
        png_bytep trans = nullptr;
        int nTrans = 0;
        if (hasTrns)
            png_get_tRNS(png, info, &trans, &nTrans, nullptr);
        auto& p = out.Palette();
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = RGBQUAD{0, 0, 0, 0xFF};
        for (int i = 0; i < n && size_t(i) < p.size(); ++i)
            p[size_t(i)] = RGBQUAD{pal[i].blue, pal[i].green, pal[i].red,
                                   BYTE(i < nTrans ? trans[i] : 0xFF)};
    } else if (bpp <= 8) {
        // Grey: the image's own grey palette; 2-bit greys spread over 0..255 in 4 steps.
        if (widen2) {
            auto& p = out.Palette();
            for (int i = 0; i < 16; ++i) {
                const BYTE g = BYTE(i < 4 ? i * 85 : 0);
                p[size_t(i)] = RGBQUAD{g, g, g, 0};
            }
        }
    }

    const size_t rowBytes = png_get_rowbytes(png, info);
    if (widen2) {
        std::vector<BYTE>& full = scratch.full;
        full.assign(rowBytes * height, 0);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, full.data() + rowBytes * y, nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            Widen2To4(full.data() + rowBytes * y, out.Row(int(y)), int(width));
    } else {
        if (rowBytes > size_t(out.Pitch()))
            return false;
        std::vector<png_bytep>& rows = scratch.rows;
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = out.Row(int(y));
        png_read_image(png, rows.data());
    }
    png_read_end(png, info);
    ReadTexts(png, info, props);
    return true;
}

// True-colour pictures are filtered and compressed here rather than row by row in the library:
// in strips of whole rows, several at once on threads of their own. Each strip is a raw deflate
// stream that ends on a byte boundary (a sync flush; the last one is finished), so the strips
// joined behind one zlib header make one stream. Its checksum is combined from the strips' own.
constexpr size_t kStripMinBytes = 256 * 1024;
// The most one data chunk carries: the format allows 2^31 - 1 bytes.
constexpr size_t kMaxChunkBytes = size_t(1) << 30;

// Room for bytes that is not cleared when taken: only the pages written to are touched, and a
// fresh page costs more than compressing it.
struct Room
{
    std::unique_ptr<BYTE[]> bytes;
    size_t used = 0, size = 0;

    void Grow(size_t n)
    {
        std::unique_ptr<BYTE[]> more(new BYTE[n]);
        if (used)
            std::memcpy(more.get(), bytes.get(), used);
        bytes = std::move(more);
        size = n;
    }
};

struct Strip
{
    int first = 0, end = 0; // rows, top to bottom
    Room packed;            // raw deflate data (strip 0 starts with the zlib header)
    size_t rawBytes = 0;    // filtered bytes compressed
    uLong adler = 1;        // of those bytes
    bool ok = false;
};

// The processors this program may run on (fewer than the machine's when it is pinned).
size_t UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// A row as the file stores it: red, green, blue (and alpha) from the picture's blue-first bytes.
void RowToRgb(const DibView& v, int y, BYTE* out)
{
    const BYTE* p = v.Row(y);
    if (v.bpp == 32) {
        for (int x = 0; x < v.width; ++x, p += 4, out += 4) {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = p[3];
        }
        return;
    }
    for (int x = 0; x < v.width; ++x, p += 3, out += 3) {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
    }
}

// Filters a row with "sub" or "up", whichever makes the smaller sum of bytes taken as signed
// (the usual heuristic, as the library applies it); out gets the filter byte, then the row.
void FilterRow(const BYTE* row, const BYTE* prior, size_t n, size_t bpp, BYTE* out)
{
    unsigned long sub = 0, up = 0;
    for (size_t i = 0; i < n; ++i) {
        const BYTE s = BYTE(row[i] - (i >= bpp ? row[i - bpp] : 0));
        const BYTE u = BYTE(row[i] - prior[i]);
        sub += s < 128 ? s : 256u - s;
        up += u < 128 ? u : 256u - u;
    }
    if (up < sub) {
        out[0] = 2;
        for (size_t i = 0; i < n; ++i)
            out[i + 1] = BYTE(row[i] - prior[i]);
        return;
    }
    out[0] = 1;
    std::memcpy(out + 1, row, std::min(n, bpp));
    for (size_t i = bpp; i < n; ++i)
        out[i + 1] = BYTE(row[i] - row[i - bpp]);
}

// Filters and compresses the strip's rows; the row above its first one is filtered against.
void CompressStrip(const DibView& v, Strip& s, bool last)
{
    const size_t bpp = size_t(v.bpp / 8), rowBytes = size_t(v.width) * bpp;
    std::vector<BYTE> row(rowBytes), prior(rowBytes, 0), line(rowBytes + 1);
    if (s.first > 0)
        RowToRgb(v, s.first - 1, prior.data());

    z_stream z{};
    // Level 6, the usual strategy, as the files were always written: a faster level would make
    // photographs about 15% bigger, and users keep these files.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const size_t rawBytes = (rowBytes + 1) * size_t(s.end - s.first);
    s.packed.Grow(size_t(deflateBound(&z, uLong(rawBytes))) + 64);
    if (s.first == 0) {
        // Deflate with a 32 KiB window, the default level; no dictionary.
        s.packed.bytes[0] = 0x78;
        s.packed.bytes[1] = 0x9C;
        s.packed.used = 2;
    }
    bool ok = true;
    for (int y = s.first; y < s.end && ok; ++y) {
        RowToRgb(v, y, row.data());
        FilterRow(row.data(), prior.data(), rowBytes, bpp, line.data());
        std::swap(row, prior);
        s.adler = adler32(s.adler, line.data(), uInt(line.size()));
        s.rawBytes += line.size();
        const bool final = y + 1 == s.end;
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        const int flush = !final ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            Room& out = s.packed;
            if (out.size - out.used < 64)
                out.Grow(out.size * 2);
            z.next_out = out.bytes.get() + out.used;
            z.avail_out = uInt(std::min(out.size - out.used, kMaxChunkBytes));
            const int rc = deflate(&z, flush);
            out.used = size_t(z.next_out - out.bytes.get());
            if (rc == Z_STREAM_END)
                break;
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            // Done with this row once the input is taken and, when flushing, the output fitted;
            // the last strip is done only when its stream has ended.
            if (z.avail_in == 0 && z.avail_out != 0) {
                ok = flush != Z_FINISH;
                break;
            }
        }
    }
    deflateEnd(&z);
    s.ok = ok;
}

void CompressStripSafely(const DibView& v, Strip& s, bool last)
{
    try {
        CompressStrip(v, s, last);
    } catch (const std::bad_alloc&) {
        s.ok = false;
    }
}

// Writes bytes as one or more data chunks.
void WriteData(png_structp png, const BYTE* data, size_t n)
{
    static const png_byte kIdat[5] = "IDAT";
    for (size_t at = 0; at < n; at += kMaxChunkBytes)
        png_write_chunk(png, kIdat, data + at, std::min(n - at, kMaxChunkBytes));
}

// Writes the picture's data and the end chunk after the header into out, the file's bytes so
// far; false when a strip failed.
bool WriteTrueColourData(png_structp png, const DibView& v, Bytes& out)
{
    const size_t rawBytes = (size_t(v.width) * size_t(v.bpp / 8) + 1) * size_t(v.height);
    const size_t threads = UsableProcessors();
    const size_t count =
        std::clamp<size_t>(rawBytes / kStripMinBytes, 1, std::min(threads, size_t(v.height)));
    std::vector<Strip> strips(count);
    for (size_t i = 0; i < count; ++i) {
        strips[i].first = int(size_t(v.height) * i / count);
        strips[i].end = int(size_t(v.height) * (i + 1) / count);
    }
    // A strip whose thread cannot be started is compressed on this one.
    std::vector<std::thread> workers;
    std::vector<bool> started(count, false);
    for (size_t i = 1; i < count; ++i) {
        try {
            workers.emplace_back(
                [&v, &strips, i, count] { CompressStripSafely(v, strips[i], i + 1 == count); });
            started[i] = true;
        } catch (const std::system_error&) {
        }
    }
    CompressStripSafely(v, strips[0], count == 1);
    for (size_t i = 1; i < count; ++i)
        if (!started[i])
            CompressStripSafely(v, strips[i], i + 1 == count);
    for (std::thread& t : workers)
        t.join();

    uLong adler = 1;
    for (const Strip& s : strips) {
        if (!s.ok)
            return false;
        adler = adler32_combine(adler, s.adler, z_off_t(s.rawBytes));
    }
    Room& tail = strips.back().packed;
    if (tail.size - tail.used < 4)
        tail.Grow(tail.used + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        tail.bytes[tail.used++] = BYTE(adler >> shift);
    size_t total = 0;
    for (const Strip& s : strips)
        total += s.packed.used + 12 * (s.packed.used / kMaxChunkBytes + 1);
    out.reserve(out.size() + total + 12);
    for (const Strip& s : strips)
        WriteData(png, s.packed.bytes.get(), s.packed.used);
    static const png_byte kIend[5] = "IEND";
    png_write_chunk(png, kIend, nullptr, 0);
    return true;
}

bool EncodePngInner(png_structp png, png_infop info, const DibView& v, Bytes& out,
                    std::vector<BYTE>& scratch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, WriteToMemory, Flush);
    // Screen shots compress well with the fast filters; level 6 is zlib's usual balance.
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP);

    int colorType, depth = 8;
    if (v.bpp <= 8) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        depth = v.bpp;
    } else if (v.bpp == 32) {
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    } else {
        colorType = PNG_COLOR_TYPE_RGB;
    }
    png_set_IHDR(png, info, png_uint_32(v.width), png_uint_32(v.height), depth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (v.bpp <= 8) {
        png_color pal[256];
        const int n = v.PaletteCount();
        for (int i = 0; i < n; ++i) {
            const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
            pal[i] = png_color{q.rgbRed, q.rgbGreen, q.rgbBlue};
        }
        png_set_PLTE(png, info, pal, n);
    }
    png_write_info(png, info);
    if (v.bpp == 24 || v.bpp == 32)
        return WriteTrueColourData(png, v, out);

    const size_t rowBytes = size_t(v.width) * 3;
    for (int y = 0; y < v.height; ++y) {
        const BYTE* row = v.Row(y);
        if (v.bpp == 16) {
            // 16-bit images are written as 24-bit colour.
            scratch.resize(rowBytes);
            BYTE px[4];
            for (int x = 0; x < v.width; ++x) {
                ExpandPixelToBgra(v, x, y, px);
                scratch[size_t(x) * 3] = px[2];
                scratch[size_t(x) * 3 + 1] = px[1];
                scratch[size_t(x) * 3 + 2] = px[0];
            }
            png_write_row(png, scratch.data());
            continue;
        }
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool DecodePng(const BYTE* data, size_t size, DibImage& out, PropertyItems* props)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource reader{data, size, 0};
    DecodeScratch scratch;
    const bool ok = DecodePngInner(png, info, reader, out, props, scratch);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        out.Clear();
    return ok;
}

bool EncodePng(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    out.clear();
    std::vector<BYTE> scratch;
    const bool ok = EncodePngInner(png, info, v, out, scratch);
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace codecs
