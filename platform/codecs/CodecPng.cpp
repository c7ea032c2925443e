#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/ByteSink.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/ReadProgress.h"

#include <libdeflate.h>
#include <png.h>
#include <sched.h>
#include <zlib.h>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <mutex>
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

void Flush(png_structp) {}

// Errors are logged and jump back to the caller; warnings are not shown anywhere.
void OnError(png_structp png, png_const_charp message)
{
    codecs::NoteFailure("png", message);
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

#if defined(__GNUC__) && defined(__x86_64__)
// Blue, green, red pixels to red, green, blue, 16 bytes at a time: five pixels per step, the
// sixteenth byte being the next step's first.
__attribute__((target("ssse3"))) int SwapRedBlue24Ssse3(const BYTE* p, BYTE* out, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 6 <= width; x += 5, p += 15, out += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                          order));
    return x;
}

bool HaveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

// --- the picture data of common files, read without the library's row machinery ---------------
//
// Non-interlaced 8-bit grey, palette, colour and colour with alpha are inflated here a row at a
// time and unfiltered straight into the picture's rows, red and blue trading places on the way:
// the library would inflate into its own row, unfilter there, copy, then swap in a pass of its
// own. Anything else, and any file whose chunks after the picture data are more than the end
// chunk, goes through the library as before. Failures are the library's: a bad checksum of a
// data chunk, a broken stream, a bad filter byte, or data that ends early; damage found only
// after the last row is let be, as the library only warns about it.

uint32_t GetBE32(const BYTE* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

enum class DirectRead { Done, Failed, NotTaken };

// About the inflated bytes of one band of rows.
constexpr size_t kBandBytes = 512 * 1024;

// The data chunks, in file order, that start at `at` (the first one's length field).
class DataChunks
{
public:
    DataChunks(const BYTE* data, size_t size, size_t at) : m_data(data), m_size(size), m_at(at) {}

    // True when whole data chunks from here are followed by a whole end chunk and nothing else
    // the library would read.
    bool EndsCleanly() const
    {
        size_t at = m_at;
        bool first = true;
        for (;;) {
            if (m_size - at < 12)
                return false;
            const uint32_t length = GetBE32(m_data + at);
            if (length > PNG_UINT_31_MAX || m_size - at - 12 < length)
                return false;
            const bool data = std::memcmp(m_data + at + 4, "IDAT", 4) == 0;
            if (first && !data)
                return false;
            if (!data)
                return std::memcmp(m_data + at + 4, "IEND", 4) == 0;
            first = false;
            at += 12 + size_t(length);
        }
    }

    // The next data chunk's bytes, its checksum checked; false at the end of the run or on a bad
    // checksum (Broken() tells).
    bool Next(const BYTE*& bytes, uInt& length)
    {
        if (m_broken || m_size - m_at < 12 || std::memcmp(m_data + m_at + 4, "IDAT", 4) != 0)
            return false;
        const uint32_t n = GetBE32(m_data + m_at);
        const BYTE* type = m_data + m_at + 4;
        if (libdeflate_crc32(0, type, size_t(n) + 4) != GetBE32(type + 4 + n)) {
            NoteFailure("png", "IDAT: CRC error");
            m_broken = true;
            return false;
        }
        bytes = type + 4;
        length = uInt(n);
        m_at += 12 + size_t(n);
        return true;
    }

    bool Broken() const { return m_broken; }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_at;
    bool m_broken = false;
};

// Undoes a row's filter in place against the row above (unfiltered, zeros above the first row);
// false for a filter the format does not have.
bool Unfilter(BYTE filter, BYTE* __restrict row, const BYTE* __restrict prior, size_t n,
              size_t bpp)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < n; ++i)
            row[i] = BYTE(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < n; ++i)
            row[i] = BYTE(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bpp && i < n; ++i)
            row[i] = BYTE(row[i] + (prior[i] >> 1));
        for (size_t i = bpp; i < n; ++i)
            row[i] = BYTE(row[i] + ((unsigned(row[i - bpp]) + prior[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < bpp && i < n; ++i)
            row[i] = BYTE(row[i] + prior[i]);
        for (size_t i = bpp; i < n; ++i) {
            const int a = row[i - bpp], b = prior[i], c = prior[i - bpp];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            row[i] = BYTE(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        return true;
    default:
        return false;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
// Red, green, blue, alpha pixels to blue, green, red, alpha, four at a time; the alpha comes from
// `fill` where the file has none (colour in, 32 bits out, 12 bytes read per 16 written).
__attribute__((target("ssse3"))) int RgbToBgra32Ssse3(const BYTE* p, BYTE* out, int width,
                                                       bool fromRgb)
{
    const __m128i fromFour = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i fromThree =
        _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    if (fromRgb) {
        // Sixteen bytes are loaded for twelve: the last step stops short of the row's end.
        for (; x + 6 <= width; x += 4, p += 12, out += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(
                                                               reinterpret_cast<const __m128i*>(p)),
                                                           fromThree),
                                          opaque));
    } else {
        for (; x + 4 <= width; x += 4, p += 16, out += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                              fromFour));
    }
    return x;
}
#endif

// An unfiltered row of the file (channels 1, 3 or 4) into the picture's row of bpp bits.
void PutRow(const BYTE* row, int width, int channels, int bpp, BYTE* out)
{
    if (channels == 1) {
        std::memcpy(out, row, size_t(width));
        return;
    }
    int x = 0;
    if (bpp == 24) {
#if defined(__GNUC__) && defined(__x86_64__)
        if (HaveSsse3())
            x = SwapRedBlue24Ssse3(row, out, width);
#endif
        for (; x < width; ++x) {
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
        return;
    }
#if defined(__GNUC__) && defined(__x86_64__)
    if (HaveSsse3())
        x = RgbToBgra32Ssse3(row, out, width, channels == 3);
#endif
    for (; x < width; ++x) {
        const BYTE* s = row + size_t(x) * size_t(channels);
        BYTE* d = out + size_t(x) * 4;
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = channels == 4 ? s[3] : 0xFF;
    }
}

// Inflates the data chunks that start `at` into the picture's rows. NotTaken, with nothing read,
// for a file the library should read instead.
DirectRead ReadRowsDirect(const BYTE* data, size_t size, size_t at, int channels, DibImage& out)
{
    DataChunks chunks(data, size, at);
    if (!chunks.EndsCleanly())
        return DirectRead::NotTaken;
    const int width = out.Width(), height = out.Height();
    const size_t rowBytes = size_t(width) * size_t(channels);
    // Rows are inflated a band at a time: zlib keeps a copy of the last 32 KiB it gave, so it
    // copies a band's tail rather than every row.
    const size_t line = rowBytes + 1;
    const int bandRows = int(std::clamp<size_t>(kBandBytes / line, 1, size_t(height)));
    std::vector<BYTE> band(line * size_t(bandRows));
    // The row above the band, unfiltered (zeros above the first row), after its filter byte.
    std::vector<BYTE> above(line, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return DirectRead::Failed;
    const std::unique_ptr<z_stream, int (*)(z_streamp)> owner(&z, inflateEnd);
    int rc = Z_OK;
    // Runs the stream into `into` until it is full; false when the stream ends or breaks first.
    const auto inflateInto = [&](BYTE* into, size_t n) {
        z.next_out = into;
        z.avail_out = uInt(n);
        while (z.avail_out > 0) {
            if (z.avail_in == 0) {
                const BYTE* bytes = nullptr;
                uInt length = 0;
                if (!chunks.Next(bytes, length))
                    return false;
                z.next_in = const_cast<BYTE*>(bytes);
                z.avail_in = length;
                continue;
            }
            // The stream may end as the last row fills; a checksum that fails then fails the
            // read, as it does in the library.
            rc = inflate(&z, Z_SYNC_FLUSH);
            if (rc != Z_OK && !(rc == Z_STREAM_END && z.avail_out == 0)) {
                NoteFailure("png", rc == Z_STREAM_END ? "Not enough image data"
                                                      : z.msg ? z.msg : "damaged image data");
                return false;
            }
        }
        return true;
    };
    for (int first = 0; first < height; first += bandRows) {
        const int rows = std::min(bandRows, height - first);
        if (!ReadGoesOn(uint64_t(first), uint64_t(height)) ||
            !inflateInto(band.data(), line * size_t(rows)))
            return DirectRead::Failed;
        for (int i = 0; i < rows; ++i) {
            BYTE* row = band.data() + line * size_t(i);
            const BYTE* prior = i == 0 ? above.data() : row - line;
            if (!Unfilter(row[0], row + 1, prior + 1, rowBytes, size_t(channels))) {
                NoteFailure("png", "bad adaptive filter value");
                return DirectRead::Failed;
            }
            PutRow(row + 1, width, channels, out.Bpp(), out.Row(first + i));
        }
        std::memcpy(above.data(), band.data() + line * size_t(rows - 1), line);
    }
    // What is left of the stream must be there; damage in it is let be, as the library lets it.
    BYTE sink[1024];
    while (rc == Z_OK) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        if (z.avail_in == 0) {
            const BYTE* bytes = nullptr;
            uInt length = 0;
            if (!chunks.Next(bytes, length)) {
                if (!chunks.Broken())
                    NoteFailure("png", "Not enough image data");
                return DirectRead::Failed;
            }
            z.next_in = const_cast<BYTE*>(bytes);
            z.avail_in = length;
            continue;
        }
        rc = inflate(&z, Z_NO_FLUSH);
    }
    return DirectRead::Done;
}

// Buffers live with the caller: a longjmp out of libpng must not skip their destructors.
struct DecodeScratch
{
    std::vector<BYTE> full;
};

bool DecodePngInner(png_structp png, png_infop info, MemorySource& reader, DibImage& out,
                    PropertyItems* props, DecodeScratch& scratch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader, ReadFromMemory);
    // A crafted file must not make us build a picture larger than a reader may. The library is
    // let through any size the format allows, so that the size is checked, and named, here
    // before the library sets up its row buffers.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    const int fileDepth = depth;
    if (!CheckPictureSize(width, height, 32))
        return false;
    // The rows are one deflate stream, which unpacks to at most 1032 bytes a byte.
    if ((uint64_t(png_get_rowbytes(png, info)) + 1) * height > uint64_t(reader.size) * 1032) {
        NoteFailure("png", "the file is far too short for the picture its header describes");
        return false;
    }
    // 16-bit samples are rounded to the nearest 8-bit value, not cut.
    if (depth == 16)
        png_set_scale_16(png);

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
        bpp = WideColourWanted() ? 32 : 24;
        if (bpp == 32)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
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
    // Colour without a channel of its own has alpha only from its colour key; with the filler
    // alone (wide colour reads) it is opaque.
    out.hasAlpha = bpp == 32 && (colorType != PNG_COLOR_TYPE_RGB || hasTrns);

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
        // The library has read the first data chunk's length and type.
        const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                             : colorType == PNG_COLOR_TYPE_RGB     ? 3
                                                                   : 1;
        const bool direct = interlace == PNG_INTERLACE_NONE && fileDepth == 8 &&
                            (channels > 1 || colorType == PNG_COLOR_TYPE_GRAY ||
                             colorType == PNG_COLOR_TYPE_PALETTE) &&
                            (colorType == PNG_COLOR_TYPE_RGB_ALPHA || !hasTrns) && reader.pos >= 16;
        if (direct) {
            switch (ReadRowsDirect(reader.data, reader.size, reader.pos - 8, channels, out)) {
            case DirectRead::Done:
                ReadTexts(png, info, props);
                return true;
            case DirectRead::Failed:
                return false;
            case DirectRead::NotTaken:
                break;
            }
        }
        // Row by row, so that a long read can be followed and stopped.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                if (!ReadGoesOn(uint64_t(pass) * height + y, uint64_t(passes) * height))
                    return false;
                png_read_row(png, out.Row(int(y)), nullptr);
            }
    }
    png_read_end(png, info);
    ReadTexts(png, info, props);
    return true;
}

// True-colour pictures are filtered and compressed here rather than row by row in the library:
// in strips of whole rows, several at once on threads of their own. Each strip is a raw deflate
// stream (libdeflate, level 6: smaller files than zlib's level 6 in a third of the time). A
// strip other than the last has its final-block flag cleared and ends with an empty stored
// block, as a sync flush would, so the strips joined behind one zlib header make one stream. Its
// checksum is combined from the strips' own.
//
// Each thread keeps its buffers and its compressor from one strip to its next, and a strip goes
// to the output as its own data chunk as soon as the strips before it are out: the picture's
// compressed copy is never gathered, and the memory touched stays at a few strips' worth whatever
// the picture's size. New memory is dear to a fresh process (every page is a fault), and a
// screen shot is often the only thing a process writes.
constexpr size_t kStripMinBytes = 256 * 1024;
// About the filtered bytes of one strip: enough that the strips' seams cost no size worth naming
// (a seam loses the matches that reach across it), few enough that a thread's buffers stay small.
constexpr size_t kStripTargetBytes = 1024 * 1024;
// The level the files were always written at: users keep them, so no size is traded for speed.
constexpr int kDeflateLevel = 6;
// The most one data chunk carries: the format allows 2^31 - 1 bytes.
constexpr size_t kMaxChunkBytes = size_t(1) << 30;

// Bytes that are not cleared when taken: every byte used is written first.
struct Room
{
    std::unique_ptr<BYTE[]> bytes;
    size_t size = 0;

    BYTE* Take(size_t n)
    {
        if (n > size) {
            bytes.reset(new BYTE[n]);
            size = n;
        }
        return bytes.get();
    }
};

// What one thread keeps from one strip to its next.
struct StripWorker
{
    Room filtered; // the strip's rows as filtered for the file, each after its filter byte
    Room packed;   // raw deflate data (the first strip's starts with the zlib header)
    std::vector<BYTE> row, prior;
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> deflater{
        nullptr, libdeflate_free_compressor};
};

// One compressed strip, in its worker's buffer.
struct PackedStrip
{
    const BYTE* data = nullptr;
    size_t used = 0;     // bytes of data
    size_t rawBytes = 0; // filtered bytes compressed
    uLong adler = 1;     // of those bytes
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
        // Red and blue trade places in each pixel's word.
        for (int x = 0; x < v.width; ++x) {
            uint32_t px;
            std::memcpy(&px, p + size_t(x) * 4, 4);
            px = (px & 0xFF00FF00u) | (px >> 16 & 0xFFu) | (px & 0xFFu) << 16;
            std::memcpy(out + size_t(x) * 4, &px, 4);
        }
        return;
    }
    int x = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    if (HaveSsse3()) {
        x = SwapRedBlue24Ssse3(p, out, v.width);
        p += size_t(x) * 3;
        out += size_t(x) * 3;
    }
#endif
    for (; x < v.width; ++x, p += 3, out += 3) {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
    }
}

// The sum of the bytes taken as signed, as the filter heuristic weighs them.
inline unsigned SignedWeight(BYTE d)
{
    return d < 128 ? d : 256u - d;
}

// Filters a row with "sub" or "up", whichever makes the smaller sum of bytes taken as signed
// (the usual heuristic, as the library applies it); out gets the filter byte, then the row.
void FilterRow(const BYTE* row, const BYTE* prior, size_t n, size_t bpp, BYTE* out)
{
    uint64_t sub = 0, up = 0;
    size_t i = 0;
    for (; i < std::min(n, bpp); ++i) {
        sub += SignedWeight(row[i]);
        up += SignedWeight(BYTE(row[i] - prior[i]));
    }
#if defined(__SSE2__)
    // |d| of a byte taken as signed is min(d, -d) taken as unsigned; psadbw adds them up.
    const __m128i zero = _mm_setzero_si128();
    __m128i subSum = zero, upSum = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - bpp));
        const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        const __m128i s = _mm_sub_epi8(r, left), u = _mm_sub_epi8(r, above);
        subSum = _mm_add_epi64(subSum,
                               _mm_sad_epu8(_mm_min_epu8(s, _mm_sub_epi8(zero, s)), zero));
        upSum = _mm_add_epi64(upSum, _mm_sad_epu8(_mm_min_epu8(u, _mm_sub_epi8(zero, u)), zero));
    }
    sub += uint64_t(_mm_cvtsi128_si64(_mm_add_epi64(subSum, _mm_unpackhi_epi64(subSum, subSum))));
    up += uint64_t(_mm_cvtsi128_si64(_mm_add_epi64(upSum, _mm_unpackhi_epi64(upSum, upSum))));
#endif
    for (; i < n; ++i) {
        sub += SignedWeight(BYTE(row[i] - row[i - bpp]));
        up += SignedWeight(BYTE(row[i] - prior[i]));
    }
    // "up" takes the byte above, "sub" the byte to the left (none for the first pixel).
    const bool useUp = up < sub;
    out[0] = useUp ? 2 : 1;
    const BYTE* other = useUp ? prior : row;
    const size_t back = useUp ? 0 : std::min(n, bpp);
    std::memcpy(out + 1, row, back);
    i = back;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + 1 + i),
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + i - back))));
#endif
    for (; i < n; ++i)
        out[i + 1] = BYTE(row[i] - other[i - back]);
}

// Where a raw deflate stream's last block starts and where the stream ends, in bits from its
// start; false when the data is not one whole stream. zlib stops after each block when asked.
bool FindLastBlock(const BYTE* data, size_t size, size_t& lastHeader, size_t& end)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    BYTE sink[1 << 15];
    z.next_in = const_cast<BYTE*>(data);
    z.avail_in = uInt(size);
    lastHeader = 0;
    end = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        rc = inflate(&z, Z_BLOCK);
        // Stopped after a block: the next bit starts the next block's header, or, after the
        // final block (64), the padding to the byte boundary.
        if (rc == Z_OK && (z.data_type & 128)) {
            const size_t at = size_t(z.next_in - data) * 8 - size_t(z.data_type & 7);
            (z.data_type & 64 ? end : lastHeader) = at;
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && z.avail_in == 0 && end != 0;
}

// Turns a whole raw deflate stream into the first part of a longer one: its last block is no
// longer the final one, and an empty stored block takes the stream to a byte boundary. Returns
// the new length; 0 when the data is not one whole stream. The buffer has room for 5 more bytes.
size_t OpenStreamEnd(BYTE* data, size_t size)
{
    size_t last = 0, end = 0;
    if (!FindLastBlock(data, size, last, end))
        return 0;
    data[last / 8] = BYTE(data[last / 8] & ~(1u << (last % 8)));
    // The stored block's header is three zero bits at the end, then zeros to the byte boundary,
    // then its length (0) and the length's complement.
    size_t used = (end + 7) / 8;
    if (end % 8)
        data[used - 1] = BYTE(data[used - 1] & ((1u << (end % 8)) - 1));
    if (end % 8 == 0 || end % 8 > 5)
        data[used++] = 0;
    const BYTE emptyStored[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(data + used, emptyStored, 4);
    return used + 4;
}

// Filters and compresses rows [first, end); the row above the first one is filtered against.
// The last strip ends the stream and has room for its checksum after it.
bool CompressStrip(const DibView& v, int first, int end, bool last, StripWorker& w,
                   PackedStrip& out)
{
    const size_t bpp = size_t(v.bpp / 8), rowBytes = size_t(v.width) * bpp;
    w.row.resize(rowBytes);
    w.prior.assign(rowBytes, 0);
    if (first > 0)
        RowToRgb(v, first - 1, w.prior.data());
    out.rawBytes = (rowBytes + 1) * size_t(end - first);
    BYTE* const filtered = w.filtered.Take(out.rawBytes);
    BYTE* line = filtered;
    for (int y = first; y < end; ++y, line += rowBytes + 1) {
        RowToRgb(v, y, w.row.data());
        FilterRow(w.row.data(), w.prior.data(), rowBytes, bpp, line);
        std::swap(w.row, w.prior);
    }
    out.adler = libdeflate_adler32(1, filtered, out.rawBytes);

    if (!w.deflater)
        w.deflater.reset(libdeflate_alloc_compressor(kDeflateLevel));
    if (!w.deflater)
        return false;
    const size_t head = first == 0 ? 2 : 0;
    const size_t bound = libdeflate_deflate_compress_bound(w.deflater.get(), out.rawBytes);
    BYTE* packed = w.packed.Take(head + bound + 5);
    if (head) {
        // Deflate with a 32 KiB window, the default level; no dictionary.
        packed[0] = 0x78;
        packed[1] = 0x9C;
    }
    size_t n = libdeflate_deflate_compress(w.deflater.get(), filtered, out.rawBytes,
                                           packed + head, bound);
    if (n && !last)
        n = OpenStreamEnd(packed + head, n);
    out.data = packed;
    out.used = n ? head + n : 0;
    return n != 0;
}

void PutBE32(BYTE* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (24 - 8 * i));
}

// Writes bytes as one or more chunks of the type.
bool PutChunks(ByteSink& sink, const char* type, const BYTE* data, size_t n)
{
    size_t at = 0;
    do {
        const size_t part = std::min(n - at, kMaxChunkBytes);
        BYTE head[8], crc[4];
        PutBE32(head, uint32_t(part));
        std::memcpy(head + 4, type, 4);
        uint32_t sum = libdeflate_crc32(0, type, 4);
        if (part)
            sum = libdeflate_crc32(sum, data + at, part);
        PutBE32(crc, sum);
        if (!sink.Put(head, 8) || (part && !sink.Put(data + at, part)) || !sink.Put(crc, 4))
            return false;
        at += part;
    } while (at < n);
    return true;
}

// The strips of a picture on their way out: taken in order by any thread, written in order.
class StripWriter
{
public:
    StripWriter(const DibView& v, ByteSink& sink, size_t count)
        : m_view(v), m_sink(sink), m_count(count)
    {
    }

    // Takes strips until none is left or one failed.
    void Work()
    {
        StripWorker worker;
        for (;;) {
            const size_t k = m_taken.fetch_add(1);
            if (k >= m_count)
                return;
            const bool last = k + 1 == m_count;
            PackedStrip strip;
            bool ok;
            try {
                ok = CompressStrip(m_view, FirstRow(k), FirstRow(k + 1), last, worker, strip);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            std::unique_lock lock(m_lock);
            m_turn.wait(lock, [&] { return m_written == k || m_failed; });
            if (m_failed)
                return;
            lock.unlock();
            // This strip's turn: the ones before it are out, the ones after it wait.
            if (ok) {
                m_adler = adler32_combine(m_adler, strip.adler, z_off_t(strip.rawBytes));
                if (last) {
                    BYTE* tail = const_cast<BYTE*>(strip.data) + strip.used;
                    PutBE32(tail, uint32_t(m_adler));
                    strip.used += 4;
                }
                ok = PutChunks(m_sink, "IDAT", strip.data, strip.used);
            }
            lock.lock();
            m_failed = !ok;
            ++m_written;
            m_turn.notify_all();
            if (m_failed)
                return;
        }
    }

    bool Done() const { return !m_failed && m_written == m_count; }

private:
    int FirstRow(size_t k) const { return int(size_t(m_view.height) * k / m_count); }

    const DibView& m_view;
    ByteSink& m_sink;
    const size_t m_count;
    std::atomic<size_t> m_taken{0};
    std::mutex m_lock;
    std::condition_variable m_turn;
    size_t m_written = 0; // strips out, under the lock
    bool m_failed = false;
    uLong m_adler = 1; // of the strips out, used only by the strip whose turn it is
};

// Writes the picture's data and the end chunk after the header; false when a strip failed or
// the sink refused its bytes.
bool WriteTrueColourData(const DibView& v, ByteSink& sink)
{
    const size_t rawBytes = (size_t(v.width) * size_t(v.bpp / 8) + 1) * size_t(v.height);
    const size_t threads =
        std::clamp<size_t>(rawBytes / kStripMinBytes, 1, std::min(UsableProcessors(), size_t(v.height)));
    // Every thread the same number of strips, of about the target size.
    const size_t rounds = std::max<size_t>(1, (rawBytes + threads * kStripTargetBytes - 1) /
                                                  (threads * kStripTargetBytes));
    StripWriter writer(v, sink, std::min(threads * rounds, size_t(v.height)));
    // A thread that cannot be started leaves its strips to the others.
    std::vector<std::thread> workers;
    for (size_t i = 1; i < threads; ++i) {
        try {
            workers.emplace_back([&writer] { writer.Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    writer.Work();
    for (std::thread& t : workers)
        t.join();
    return writer.Done() && PutChunks(sink, "IEND", nullptr, 0);
}

void WriteToSink(png_structp png, png_bytep in, png_size_t n)
{
    if (!static_cast<ByteSink*>(png_get_io_ptr(png))->Put(in, n))
        png_error(png, "the bytes could not be written");
}

bool EncodePngInner(png_structp png, png_infop info, const DibView& v, ByteSink& sink,
                    std::vector<BYTE>& scratch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &sink, WriteToSink, Flush);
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
        return WriteTrueColourData(v, sink);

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

namespace {

// The header through the library, the pixels as they are compressed; all into the sink.
bool EncodePngTo(const DibView& v, ByteSink& sink)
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
    std::vector<BYTE> scratch;
    const bool ok = EncodePngInner(png, info, v, sink, scratch);
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

bool EncodePng(const DibView& v, Bytes& out)
{
    out.clear();
    MemorySink sink(out);
    return EncodePngTo(v, sink);
}

bool WritePngFile(const DibView& v, const std::filesystem::path& path)
{
    return v.bits && v.width > 0 && v.height > 0 &&
           WriteFileThrough(path, [&v](ByteSink& sink) { return EncodePngTo(v, sink); });
}

} // namespace codecs
