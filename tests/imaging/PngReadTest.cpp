// The PNG reader gets from every file what libpng's own row reading gets from it, with the same
// transforms the reader asks of it (blue first, the opaque fourth byte for wide reads, palette
// indices as they are): pictures written by libpng with each filter and colour type, in one data
// chunk or in many, and files laid out here byte by byte with damage in their data (a bad
// checksum, a filter that does not exist, rows missing, rows too many, a wrong stream checksum),
// where the reader must fail or succeed as libpng does.

#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"
#include "platform/codecs/ReadProgress.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PngBytes = std::vector<BYTE>;

// What libpng's rows give: the verdict and the rows top to bottom, each `width * bytes` long.
struct Reference
{
    bool ok = false;
    int bytes = 0;
    std::vector<PngBytes> rows;
};

void Append(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

struct Source
{
    const PngBytes* file;
    size_t at;
};

void Take(png_structp png, png_bytep data, png_size_t n)
{
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if (n > s->file->size() - s->at)
        png_error(png, "truncated");
    std::memcpy(data, s->file->data() + s->at, n);
    s->at += n;
}

void Quiet(png_structp, png_const_charp) {}
void Jump(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

bool ReadReferenceInner(png_structp png, png_infop info, Source& source, bool wide,
                        Reference& ref)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, Take);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (type != PNG_COLOR_TYPE_GRAY && type != PNG_COLOR_TYPE_PALETTE)
        png_set_bgr(png);
    if (type == PNG_COLOR_TYPE_RGB && wide)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    ref.bytes = int(rowBytes / png_get_image_width(png, info));
    ref.rows.assign(height, PngBytes(rowBytes));
    for (PngBytes& row : ref.rows)
        png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    return true;
}

Reference ReadReference(const PngBytes& file, bool wide)
{
    Reference ref;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Jump, Quiet);
    png_infop info = png_create_info_struct(png);
    Source source{&file, 0};
    ref.ok = ReadReferenceInner(png, info, source, wide, ref);
    png_destroy_read_struct(&png, &info, nullptr);
    return ref;
}

// The reader's verdict and pixels against libpng's.
void ExpectReadsAsLibpng(const PngBytes& file, bool wide)
{
    const Reference ref = ReadReference(file, wide);
    codecs::DibImage out;
    bool ok;
    if (wide) {
        const codecs::WideColourReads widened;
        ok = codecs::DecodePng(file.data(), file.size(), out, nullptr);
    } else {
        ok = codecs::DecodePng(file.data(), file.size(), out, nullptr);
    }
    ASSERT_EQ(ok, ref.ok);
    if (!ok)
        return;
    ASSERT_EQ(out.Height(), int(ref.rows.size()));
    ASSERT_EQ(out.Bpp(), ref.bytes * 8);
    for (int y = 0; y < out.Height(); ++y) {
        const PngBytes& expected = ref.rows[size_t(y)];
        ASSERT_EQ(std::memcmp(out.Row(y), expected.data(), expected.size()), 0) << "row " << y;
    }
}

// A picture whose rows favour every filter in turn: smooth runs, steps, noise.
PngBytes Samples(int width, int height, int channels)
{
    PngBytes s(size_t(width) * size_t(height) * size_t(channels));
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                seed = seed * 1103515245u + 12345u;
                const size_t i = (size_t(y) * size_t(width) + size_t(x)) * size_t(channels) +
                                 size_t(c);
                s[i] = y % 3 == 0   ? BYTE(x * 7 + c * 40)
                       : y % 3 == 1 ? BYTE(x / 3 * 50 + y * 9 + c)
                                    : BYTE(seed >> 24);
            }
    return s;
}

struct Written
{
    int colourType;
    int filters;
    int width;
    size_t chunkBytes; // the most one data chunk holds
    bool textAfterData;
};

PngBytes WriteWithLibpng(const Written& w, int height)
{
    PngBytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, Append, nullptr);
    png_set_filter(png, 0, w.filters);
    png_set_compression_buffer_size(png, w.chunkBytes);
    png_set_IHDR(png, info, png_uint_32(w.width), png_uint_32(height), 8, w.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int channels = png_get_channels(png, info);
    if (w.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < 256; ++i)
            palette[i] = png_color{BYTE(i), BYTE(255 - i), BYTE(i * 3)};
        png_set_PLTE(png, info, palette, 256);
    }
    png_write_info(png, info);
    PngBytes samples = Samples(w.width, height, channels);
    for (int y = 0; y < height; ++y)
        png_write_row(png, samples.data() + size_t(y) * size_t(w.width) * size_t(channels));
    png_text text{};
    char key[] = "Comment", value[] = "after the picture";
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key;
    text.text = value;
    if (w.textAfterData)
        png_set_text(png, info, &text, 1);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

constexpr Written kWritten[] = {
    {PNG_COLOR_TYPE_RGB, PNG_FILTER_NONE, 67, 8192, false},
    {PNG_COLOR_TYPE_RGB, PNG_FILTER_SUB, 67, 8192, false},
    {PNG_COLOR_TYPE_RGB, PNG_FILTER_UP, 67, 8192, false},
    {PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG, 67, 8192, false},
    {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH, 67, 8192, false},
    {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 1, 8192, false},
    {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 5, 8192, false},
    {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_AVG, 33, 8192, false},
    {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_PAETH, 33, 8192, false},
    {PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 3, 8192, false},
    {PNG_COLOR_TYPE_GRAY, PNG_FILTER_PAETH, 41, 8192, false},
    {PNG_COLOR_TYPE_GRAY, PNG_ALL_FILTERS, 41, 8192, false},
    {PNG_COLOR_TYPE_PALETTE, PNG_ALL_FILTERS, 41, 8192, false},
    // Data in chunks of 7 bytes; the rows cross many of them.
    {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 67, 7, false},
    // A text chunk after the data: the library reads the file, and the text with it.
    {PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS, 19, 8192, true},
    // Grey with alpha goes through the library's transforms.
    {PNG_COLOR_TYPE_GRAY_ALPHA, PNG_ALL_FILTERS, 19, 8192, false},
};

TEST(PngRead, EveryFilterAndColourTypeReadsAsLibpngReadsIt)
{
    for (const Written& w : kWritten)
        for (const bool wide : {false, true}) {
            SCOPED_TRACE("colour type " + std::to_string(w.colourType) + ", filters " +
                         std::to_string(w.filters) + ", width " + std::to_string(w.width) +
                         (wide ? ", wide" : ""));
            const PngBytes file = WriteWithLibpng(w, 23);
            ASSERT_FALSE(file.empty());
            ExpectReadsAsLibpng(file, wide);
        }
}

// A file laid out here: 8-bit colour, the rows as given (each with its filter byte), compressed
// as one zlib stream and cut into data chunks of `chunkBytes`.
void PutChunk(PngBytes& file, const char* type, const PngBytes& data)
{
    const uint32_t n = uint32_t(data.size());
    const BYTE length[4] = {BYTE(n >> 24), BYTE(n >> 16), BYTE(n >> 8), BYTE(n)};
    file.insert(file.end(), length, length + 4);
    const size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, file.data() + typeAt, uInt(4 + data.size())));
    const BYTE sum[4] = {BYTE(crc >> 24), BYTE(crc >> 16), BYTE(crc >> 8), BYTE(crc)};
    file.insert(file.end(), sum, sum + 4);
}

PngBytes LaidOut(int width, int height, const PngBytes& filtered, size_t chunkBytes)
{
    PngBytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const PngBytes header = {0, 0, 0, BYTE(width), 0, 0, 0, BYTE(height), 8, 2, 0, 0, 0};
    PutChunk(file, "IHDR", header);
    uLongf packedSize = compressBound(uLong(filtered.size()));
    PngBytes packed(packedSize);
    compress(packed.data(), &packedSize, filtered.data(), uLong(filtered.size()));
    packed.resize(packedSize);
    for (size_t at = 0; at < packed.size(); at += chunkBytes)
        PutChunk(file, "IDAT",
                 PngBytes(packed.begin() + long(at),
                       packed.begin() + long(std::min(packed.size(), at + chunkBytes))));
    PutChunk(file, "IEND", {});
    return file;
}

// Rows of 5 colour pixels, filters taking turns.
PngBytes FilteredRows(int rows)
{
    PngBytes out;
    for (int y = 0; y < rows; ++y) {
        out.push_back(BYTE(y % 5));
        for (int i = 0; i < 15; ++i)
            out.push_back(BYTE(i * 17 + y * 31));
    }
    return out;
}

// Where the first data chunk's bytes start in a laid-out file (after the signature and header).
constexpr size_t kFirstData = 8 + 25 + 8;

TEST(PngRead, DamagedDataFailsOrReadsAsLibpngDecides)
{
    const PngBytes rows = FilteredRows(6);
    struct Damage
    {
        const char* what;
        PngBytes file;
        bool reads; // libpng's verdict, which the reference read checks too
    };
    std::vector<Damage> cases;
    cases.push_back({"sound, in chunks of 3 bytes", LaidOut(5, 6, rows, 3), true});
    PngBytes badCrc = LaidOut(5, 6, rows, 1 << 16);
    badCrc[kFirstData + 4] ^= 0x10;
    cases.push_back({"a data byte changed under its checksum", badCrc, false});
    PngBytes badFilter = rows;
    badFilter[16 * 3] = 7;
    cases.push_back({"a filter that does not exist", LaidOut(5, 6, badFilter, 1 << 16), false});
    cases.push_back({"a row missing", LaidOut(5, 6, FilteredRows(5), 1 << 16), false});
    cases.push_back({"a row too many", LaidOut(5, 6, FilteredRows(7), 1 << 16), true});
    // The stream's own checksum is its last four bytes, just before the chunk's checksum.
    PngBytes badAdler = LaidOut(5, 6, rows, 1 << 16);
    const size_t dataLength = size_t(badAdler[kFirstData - 8 + 3]);
    badAdler[kFirstData + dataLength - 1] ^= 0x01;
    {
        const uint32_t crc =
            uint32_t(crc32(0, badAdler.data() + kFirstData - 4, uInt(4 + dataLength)));
        BYTE* sum = badAdler.data() + kFirstData + dataLength;
        sum[0] = BYTE(crc >> 24), sum[1] = BYTE(crc >> 16), sum[2] = BYTE(crc >> 8);
        sum[3] = BYTE(crc);
    }
    cases.push_back({"a wrong stream checksum", badAdler, false});
    PngBytes cut = LaidOut(5, 6, rows, 1 << 16);
    cut.resize(kFirstData + 10);
    cases.push_back({"the file cut inside its data", cut, false});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        EXPECT_EQ(ReadReference(d.file, false).ok, d.reads);
        ExpectReadsAsLibpng(d.file, false);
        ExpectReadsAsLibpng(d.file, true);
    }
}

} // namespace
