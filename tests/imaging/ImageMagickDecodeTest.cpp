// Image files as other programs write them (ImageMagick itself, or bytes laid out here where it
// cannot write the variant) read to exactly the pixels, alpha included, that ImageMagick's own
// decoder gives for the same file; a 32-bit BMP whose header declares no alpha reads opaque.

#include "ImageTestSupport.h"

#include "fuzz/BmpVariants.h"
#include "imaging/FCImageHandleFactory.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/CxImage.h"
#include "platform/codecs/JpegReduced.h"
#include "platform/codecs/ReadProgress.h"
#include "settings/ImageFileTypeTable.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace imagetest;
using bmpvariants::Shape;

namespace {

using Bytes = std::vector<BYTE>;

bool WriteBytes(const QString& path, const Bytes& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
           && f.write(reinterpret_cast<const char*>(data.data()), qint64(data.size()))
                  == qint64(data.size());
}

Bytes ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

// ImageMagick's decode: red, green, blue, alpha bytes, top row first. Pictures whose file says
// they are stored turned or mirrored are stood upright with its -auto-orient.
Bytes MagickRgba(const QString& file, bool upright = false)
{
    const QString out = testsupport::TempPath("magick.rgba");
    QFile::remove(out);
    // ImageMagick 6 reports a run-length 4-bit file shorter than its unpacked pixels as ended
    // early, though it decodes all of it: its exit code is not used, the size of what it wrote is.
    QStringList args{file};
    if (upright)
        args << "-auto-orient";
    args << "-alpha" << "set" << "-depth" << "8" << "rgba:" + out;
    RunProgram("convert", args);
    return ReadBytes(out);
}

// The test picture, every pixel distinct with varied alpha, as a PNG that ImageMagick converts.
QString Reference()
{
    const QString path = testsupport::TempPath("reference.png");
    if (!QFile::exists(path)) {
        EXPECT_TRUE(MakePicture(23, 13, 32, true).ToQImage().save(path, "PNG"));
    }
    return path;
}

// ImageMagick writes the file; prefix names its format where the extension is not enough.
std::function<bool(const QString&)> Magick(QStringList options, QString prefix = {})
{
    return [options, prefix](const QString& out) {
        QStringList args{Reference()};
        args << options << prefix + out;
        return RunProgram("convert", args) == 0;
    };
}

std::function<bool(const QString&)> Written(std::function<Bytes()> make)
{
    return [make](const QString& out) { return WriteBytes(out, make()); };
}

Shape Masked(int bpp, DWORD compression, DWORD headerSize, std::array<DWORD, 4> masks,
             bool topDown = false)
{
    Shape s;
    s.bpp = bpp;
    s.compression = compression;
    s.headerSize = headerSize;
    s.topDown = topDown;
    std::copy(masks.begin(), masks.end(), s.masks);
    return s;
}

constexpr std::array<DWORD, 4> k555{0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<DWORD, 4> k565{0xF800, 0x07E0, 0x001F, 0};
constexpr std::array<DWORD, 4> k888{0xFF0000, 0xFF00, 0xFF, 0};
constexpr std::array<DWORD, 4> k8888{0xFF0000, 0xFF00, 0xFF, 0xFF000000};

// A TGA of 7 × 5 pixels laid out by hand: image type, pixel depth and descriptor as given, and
// for colour-mapped types a map of 256 entries of mapBits each. Run-length types use packets
// that run on across the ends of rows: a run of 7, then raw stretches of 4.
Bytes TgaFile(int type, int depth, int descriptor, int mapBits = 0)
{
    const int w = 7, h = 5, bytes = (depth + 7) / 8;
    Bytes d = {0, BYTE(mapBits ? 1 : 0), BYTE(type), 0, 0, 0, 0, BYTE(mapBits), 0, 0, 0, 0,
               BYTE(w), 0, BYTE(h), 0, BYTE(depth), BYTE(descriptor)};
    if (mapBits) {
        d[6] = 1; // 256 entries
        for (int i = 0; i < 256; ++i) {
            const unsigned v = unsigned(i * 131 + 7) & 0x7FFF;
            d.insert(d.end(), {BYTE(v), BYTE(v >> 8)});
        }
    }
    std::vector<Bytes> pixels;
    for (int i = 0; i < w * h; ++i) {
        Bytes p;
        for (int k = 0; k < bytes; ++k)
            p.push_back(BYTE(i * 37 + k * 91 + 13));
        if (depth == 32 || (type == 3 && depth == 16))
            p.back() = BYTE(i * 53); // alpha
        pixels.push_back(p);
    }
    if (type < 9) {
        for (const Bytes& p : pixels)
            d.insert(d.end(), p.begin(), p.end());
        return d;
    }
    d.push_back(0x80 | 6); // the first pixel 7 times: a run across the first row's end
    d.insert(d.end(), pixels[0].begin(), pixels[0].end());
    for (int i = 7; i < w * h; i += 4) {
        const int n = std::min(4, w * h - i);
        d.push_back(BYTE(n - 1));
        for (int k = 0; k < n; ++k)
            d.insert(d.end(), pixels[size_t(i + k)].begin(), pixels[size_t(i + k)].end());
    }
    return d;
}

using imagetest::BuildTiff;
using imagetest::TiffField;
constexpr WORD kShort = 3, kLong = 4;

enum class Sampling { Contiguous, Planes, Palette };

// A 23 × 13 picture (wider than high, so that a turn shows) stored with the given orientation:
// RGB samples side by side or in separate planes, or palette indexes.
Bytes OrientedTiff(int orientation, Sampling sampling = Sampling::Contiguous)
{
    const uint32_t w = 23, h = 13;
    const bool palette = sampling == Sampling::Palette;
    const uint32_t spp = palette ? 1 : 3;
    Bytes data(size_t(w) * h * spp);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < spp; ++c) {
                const size_t at = sampling == Sampling::Planes ? c * w * h + y * w + x
                                                               : (y * w + x) * spp + c;
                data[at] = BYTE(x * 11 + y * 19 * (c + 1) + c * 70);
            }
    std::vector<TiffField> fields = {
        {256, kLong, {w}},     {257, kLong, {h}},       {259, kShort, {1}},
        {274, kShort, {uint32_t(orientation)}},         {277, kShort, {spp}},
        {278, kLong, {h}},
    };
    if (palette) {
        std::vector<uint32_t> map(3 * 256);
        for (uint32_t i = 0; i < 256; ++i) {
            map[i] = (i * 97 % 256) * 257;
            map[256 + i] = (255 - i) * 257;
            map[512 + i] = (i * 5 % 256) * 257;
        }
        fields.insert(fields.end(), {{258, kShort, {8}}, {262, kShort, {3}}, {320, kShort, map},
                                     {273, kLong, {8}}, {279, kLong, {w * h}}});
    } else if (sampling == Sampling::Planes) {
        fields.insert(fields.end(), {{258, kShort, {8, 8, 8}}, {262, kShort, {2}}, {284, kShort, {2}},
                                     {273, kLong, {8, 8 + w * h, 8 + 2 * w * h}},
                                     {279, kLong, {w * h, w * h, w * h}}});
    } else {
        fields.insert(fields.end(), {{258, kShort, {8, 8, 8}}, {262, kShort, {2}},
                                     {273, kLong, {8}}, {279, kLong, {3 * w * h}}});
    }
    return BuildTiff(fields, data);
}

// A 23 × 13 page of grey (photometric 1) or CMYK (5) samples of the given size, packed as TIFF
// packs them: high bits first, rows padded to whole bytes. ImageMagick 6 swaps the bytes of
// 16-bit CMYK samples, so theirs have two equal bytes (byte order is checked by the 16-bit RGB
// files above).
Bytes SampledTiff(int photometric, int bits)
{
    const uint32_t w = 23, h = 13, spp = photometric == 5 ? 4 : 1;
    const uint32_t top = (1u << bits) - 1;
    std::vector<uint32_t> samples;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < spp; ++c) {
                const uint32_t v = (x * 2731 + y * 4099 * (c + 1) + c * 12345) % (top + 1);
                samples.push_back(bits == 16 && spp == 4 ? (v & 0xFF) * 257 : v);
            }
    Bytes data;
    const size_t rowBits = size_t(w) * spp * unsigned(bits);
    for (uint32_t y = 0; y < h; ++y) {
        Bytes row((rowBits + 7) / 8, 0);
        for (size_t i = 0; i < size_t(w) * spp; ++i) {
            const uint32_t v = samples[y * w * spp + i];
            for (int b = 0; b < bits; ++b)
                if (v >> (bits - 1 - b) & 1) {
                    const size_t bit = i * size_t(bits) + size_t(b);
                    row[bit / 8] = BYTE(row[bit / 8] | 0x80 >> (bit % 8));
                }
        }
        data.insert(data.end(), row.begin(), row.end());
    }
    std::vector<uint32_t> bitsPerSample(spp, uint32_t(bits));
    if (bits == 16) // 16-bit samples are stored in the file's byte order
        for (size_t i = 0; i + 1 < data.size(); i += 2)
            std::swap(data[i], data[i + 1]);
    return BuildTiff({{256, kLong, {w}}, {257, kLong, {h}}, {258, kShort, bitsPerSample},
                      {259, kShort, {1}}, {262, kShort, {uint32_t(photometric)}},
                      {273, kLong, {8}}, {277, kShort, {spp}}, {278, kLong, {h}},
                      {279, kLong, {uint32_t(data.size())}}},
                     data);
}

// A JPEG of the test picture whose EXIF block says it is stored with this orientation.
Bytes JpegWithOrientation(int orientation)
{
    std::unique_ptr<CxImage> cx = FCObjImageToCxImage(MakePicture(23, 13, 24));
    cx->SetJpegQuality(95);
    Bytes jpeg;
    cx->Encode(jpeg, CXIMAGE_FORMAT_JPG);
    const Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, // big-endian TIFF
                        0, 1,                                                    // one entry
                        0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, BYTE(orientation), 0, 0, 0, 0, 0, 0};
    const size_t length = exif.size() + 2;
    Bytes app1 = {0xFF, 0xE1, BYTE(length >> 8), BYTE(length)};
    app1.insert(app1.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

struct DecodeCase
{
    const char* name;
    const char* ext;
    std::function<bool(const QString&)> make;
    // What the file must hold for the case to mean anything (checked on its bytes); may be empty.
    std::function<bool(const Bytes&)> holds;
    // The file says how its picture stands (a TIFF orientation, a TGA's row and column order):
    // compared with ImageMagick's picture stood upright.
    bool upright = false;
    // The file's header declares no alpha, where ImageMagick takes the fourth byte of a 32-bit
    // pixel as alpha all the same: the colours must match its, every pixel opaque.
    bool opaque = false;
};

uint32_t LE32(const Bytes& d, size_t at)
{
    return at + 4 <= d.size() ? uint32_t(d[at]) | uint32_t(d[at + 1]) << 8
                                    | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24
                              : 0;
}

// A BMP with this header size, depth and compression.
std::function<bool(const Bytes&)> Bmp(DWORD headerSize, int bpp, DWORD compression)
{
    return [=](const Bytes& d) {
        return LE32(d, 14) == headerSize && (LE32(d, 28) & 0xFFFF) == DWORD(bpp)
               && LE32(d, 30) == compression;
    };
}

// The first value of a tag in a little-endian TIFF's first directory; -1 when absent.
long TiffTag(const Bytes& d, int tag)
{
    if (d.size() < 8 || d[0] != 'I')
        return -1;
    const size_t ifd = LE32(d, 4);
    if (ifd + 2 > d.size())
        return -1;
    const int count = d[ifd] | d[ifd + 1] << 8;
    for (int i = 0; i < count && ifd + 2 + 12 * size_t(i) + 12 <= d.size(); ++i) {
        const size_t e = ifd + 2 + 12 * size_t(i);
        if ((d[e] | d[e + 1] << 8) != tag)
            continue;
        const int type = d[e + 2] | d[e + 3] << 8;
        const uint32_t n = LE32(d, e + 4);
        if (type == 3 && n > 2) // shorts stored elsewhere
            return d[LE32(d, e + 8)] | d[LE32(d, e + 8) + 1] << 8;
        return type == 3 ? long(d[e + 8] | d[e + 9] << 8) : long(LE32(d, e + 8));
    }
    return -1;
}

// A TIFF with these bits per sample, tiles or strips, and this kind of alpha (1 associated,
// 2 unassociated).
std::function<bool(const Bytes&)> Tiff(int bits, bool tiled, int extra)
{
    return [=](const Bytes& d) {
        return TiffTag(d, 258) == bits && (TiffTag(d, 322) > 0) == tiled
               && TiffTag(d, 338) == extra;
    };
}

bool Contains(const Bytes& d, const char* text)
{
    const std::string s(text);
    return std::search(d.begin(), d.end(), s.begin(), s.end()) != d.end();
}

std::vector<DecodeCase> Cases()
{
    using bmpvariants::PackedSample;
    using bmpvariants::RunLengthSample;
    return {
        {"Bmp32ZeroFourthBytes", "bmp", Written([] { return PackedSample(Masked(32, BI_RGB, 40, k888)); }),
         Bmp(40, 32, BI_RGB)},
        {"Bmp32FourthByteAlpha", "bmp", Written([] { return PackedSample(Masked(32, BI_RGB, 40, k8888)); }),
         Bmp(40, 32, BI_RGB), false, true},
        {"BmpV5AlphaMask", "bmp", Magick({"-define", "bmp:format=bmp4"}), Bmp(124, 32, BI_BITFIELDS)},
        {"BmpV4AlphaMask", "bmp",
         Written([] { return PackedSample(Masked(32, BI_BITFIELDS, 108, k8888)); }),
         Bmp(108, 32, BI_BITFIELDS)},
        {"BmpV5ZeroAlphaMask", "bmp",
         Written([] {
             Shape s = Masked(32, BI_BITFIELDS, 124, k8888);
             Bytes d = PackedSample(s);
             std::fill(d.begin() + 14 + 52, d.begin() + 14 + 56, 0); // alpha mask 0, bytes kept
             return d;
         }),
         Bmp(124, 32, BI_BITFIELDS)},
        {"Bmp32BlueFirstFields", "bmp",
         Written([] {
             return PackedSample(Masked(32, BI_BITFIELDS, 40, {0xFF, 0xFF00, 0xFF0000, 0}));
         }),
         Bmp(40, 32, BI_BITFIELDS)},
        {"Bmp555WithoutFields", "bmp", Written([] { return PackedSample(Masked(16, BI_RGB, 40, k555)); }),
         Bmp(40, 16, BI_RGB)},
        {"Bmp555WithFields", "bmp",
         Written([] { return PackedSample(Masked(16, BI_BITFIELDS, 40, k555)); }),
         Bmp(40, 16, BI_BITFIELDS)},
        {"Bmp565WithFields", "bmp",
         Written([] { return PackedSample(Masked(16, BI_BITFIELDS, 40, k565)); }),
         Bmp(40, 16, BI_BITFIELDS)},
        {"Bmp555ByMagick", "bmp", Magick({"-alpha", "off", "-define", "bmp:subtype=RGB555"}),
         Bmp(124, 16, BI_BITFIELDS)},
        {"Bmp565ByMagick", "bmp", Magick({"-alpha", "off", "-define", "bmp:subtype=RGB565"}),
         Bmp(124, 16, BI_BITFIELDS)},
        {"Bmp1555AlphaMask", "bmp", Magick({"-define", "bmp:subtype=ARGB1555"}),
         Bmp(124, 16, BI_BITFIELDS)},
        {"Bmp24TopDown", "bmp",
         Written([] { return PackedSample(Masked(24, BI_RGB, 40, {}, true)); }), nullptr},
        {"Bmp32TopDown", "bmp",
         Written([] { return PackedSample(Masked(32, BI_RGB, 40, k8888, true)); }), nullptr, false,
         true},
        {"Bmp565TopDown", "bmp",
         Written([] { return PackedSample(Masked(16, BI_BITFIELDS, 40, k565, true)); }), nullptr},
        {"BmpRle8", "bmp", Written([] { return RunLengthSample(false); }), Bmp(40, 8, BI_RLE8)},
        {"BmpRle4", "bmp", Written([] { return RunLengthSample(true); }), Bmp(40, 4, BI_RLE4)},
        {"BmpRle8ByMagick", "bmp", Magick({"-colors", "16", "-type", "Palette", "-compress", "RLE"}, "BMP3:"),
         Bmp(40, 8, BI_RLE8)},
        {"TiffTiledAlpha", "tif", Magick({"-define", "tiff:tile-geometry=16x16"}), Tiff(8, true, 2)},
        {"Tiff16BitAlpha", "tif", Magick({"-depth", "16"}), Tiff(16, false, 2)},
        {"Tiff16BitTiledAlpha", "tif", Magick({"-depth", "16", "-define", "tiff:tile-geometry=16x16"}),
         Tiff(16, true, 2)},
        {"TiffAssociatedAlpha", "tif", Magick({"-define", "tiff:alpha=associated"}), Tiff(8, false, 1)},
        {"TiffAssociatedAlphaTiled", "tif",
         Magick({"-define", "tiff:alpha=associated", "-define", "tiff:tile-geometry=16x16"}),
         Tiff(8, true, 1)},
        {"PngPaletteTransparency", "png", Magick({}, "PNG8:"),
         [](const Bytes& d) { return d.size() > 25 && d[25] == 3 && Contains(d, "tRNS"); }},
        {"J2k", "j2k", Magick({"-alpha", "off", "-quality", "100"}), nullptr},
        {"TgaRightToLeft", "tga", Written([] { return TgaFile(2, 24, 0x10); }), nullptr, true},
        {"TgaTopFirstRightToLeftAlpha", "tga", Written([] { return TgaFile(2, 32, 0x38); }), nullptr, true},
        {"TgaRunsAcrossRows", "tga", Written([] { return TgaFile(10, 24, 0x00); }), nullptr, true},
        {"TgaRunsAcrossRowsRightToLeft", "tga", Written([] { return TgaFile(10, 32, 0x18); }), nullptr, true},
        {"TgaColourMap15", "tga", Written([] { return TgaFile(1, 8, 0x20, 15); }), nullptr, true},
        {"TgaColourMap16RunLength", "tga", Written([] { return TgaFile(9, 8, 0x00, 16); }), nullptr, true},
        {"TiffOrientation2", "tif", Written([] { return OrientedTiff(2); }), nullptr, true},
        {"TiffOrientation3", "tif", Written([] { return OrientedTiff(3); }), nullptr, true},
        {"TiffOrientation4", "tif", Written([] { return OrientedTiff(4); }), nullptr, true},
        {"TiffOrientation5", "tif", Written([] { return OrientedTiff(5); }), nullptr, true},
        {"TiffOrientation6", "tif", Written([] { return OrientedTiff(6); }), nullptr, true},
        {"TiffOrientation7", "tif", Written([] { return OrientedTiff(7); }), nullptr, true},
        {"TiffOrientation8", "tif", Written([] { return OrientedTiff(8); }), nullptr, true},
        {"TiffOrientation5Palette", "tif", Written([] { return OrientedTiff(5, Sampling::Palette); }),
         nullptr, true},
        {"TiffOrientation6SeparatePlanes", "tif",
         Written([] { return OrientedTiff(6, Sampling::Planes); }), nullptr, true},
        {"TiffOrientation7SeparatePlanes", "tif",
         Written([] { return OrientedTiff(7, Sampling::Planes); }), nullptr, true},
        {"TiffOrientation3SeparatePlanes", "tif",
         Written([] { return OrientedTiff(3, Sampling::Planes); }), nullptr, true},
        {"JpegExifOrientation3", "jpg", Written([] { return JpegWithOrientation(3); }), nullptr, true},
        {"JpegExifOrientation6", "jpg", Written([] { return JpegWithOrientation(6); }), nullptr, true},
        {"JpegExifOrientation8", "jpg", Written([] { return JpegWithOrientation(8); }), nullptr, true},
        {"TiffGrey12", "tif", Written([] { return SampledTiff(1, 12); }), nullptr},
        {"TiffCmyk16", "tif", Written([] { return SampledTiff(5, 16); }), nullptr},
        {"TiffCmyk8", "tif", Written([] { return SampledTiff(5, 8); }), nullptr},
    };
}

class ReadLikeImageMagick : public ::testing::TestWithParam<size_t>
{
};

TEST_P(ReadLikeImageMagick, EveryPixelAndAlphaMatch)
{
    const DecodeCase c = Cases()[GetParam()];
    const QString path = testsupport::TempPath(QString(c.name) + "." + c.ext);
    ASSERT_TRUE(c.make(path)) << c.name;
    const Bytes file = ReadBytes(path);
    if (c.holds) {
        ASSERT_TRUE(c.holds(file)) << c.name << ": the file is not the variant under test";
    }

    Bytes theirs = MagickRgba(path, c.upright);
    if (c.opaque)
        for (size_t i = 3; i < theirs.size(); i += 4)
            theirs[i] = 255;
    FCObjImage ours;
    ASSERT_TRUE(ours.Load(path.toStdString())) << c.name;
    ASSERT_EQ(theirs.size(), size_t(ours.Width()) * ours.Height() * 4) << c.name;
    long different = 0;
    for (int y = 0; y < ours.Height(); ++y)
        for (int x = 0; x < ours.Width(); ++x) {
            const DWORD p = PixelBgra(ours, x, y);
            const BYTE* t = theirs.data() + (size_t(y) * ours.Width() + x) * 4;
            const BYTE mine[4] = {BYTE(p >> 16), BYTE(p >> 8), BYTE(p), BYTE(p >> 24)};
            if (std::memcmp(mine, t, 4) != 0 && different++ < 3)
                ADD_FAILURE() << c.name << " at " << x << "," << y << ": ours " << int(mine[0])
                              << "," << int(mine[1]) << "," << int(mine[2]) << "," << int(mine[3])
                              << " theirs " << int(t[0]) << "," << int(t[1]) << "," << int(t[2])
                              << "," << int(t[3]);
        }
    EXPECT_EQ(different, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, ReadLikeImageMagick, ::testing::Range(size_t(0), Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

// A 16-bit grey TGA holds a grey byte and an alpha byte for each pixel; the alpha counts where
// the descriptor gives the pixels alpha bits. ImageMagick 6 reads these files as 5-5-5 colour
// made grey, so the expectation comes from the file's bytes here.
TEST(TgaFiles, SixteenBitGreyIsGreyThenAlpha)
{
    for (const int descriptor : {0x28, 0x20}) {
        const QString path = testsupport::TempPath("grey16.tga");
        ASSERT_TRUE(WriteBytes(path, TgaFile(3, 16, descriptor)));
        FCObjImage img;
        ASSERT_TRUE(img.Load(path.toStdString()));
        ASSERT_EQ(img.Width(), 7);
        ASSERT_EQ(img.Height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const int i = y * 7 + x; // rows stored top first
                const DWORD grey = BYTE(i * 37 + 13), alpha = descriptor & 0x0F ? BYTE(i * 53) : 255;
                EXPECT_EQ(PixelBgra(img, x, y), alpha << 24 | grey << 16 | grey << 8 | grey)
                    << descriptor << " at " << x << "," << y;
            }
    }
}

// A turned TIFF is saved standing, with no orientation of its own.
TEST(TiffFiles, ATurnedPageIsSavedUprightWithoutOrientation)
{
    const QString turned = testsupport::TempPath("turned.tif");
    ASSERT_TRUE(WriteBytes(turned, OrientedTiff(6)));
    FCObjImage upright;
    ASSERT_TRUE(upright.Load(turned.toStdString()));
    ASSERT_EQ(upright.Width(), 13);
    const QString saved = testsupport::TempPath("saved.tif");
    ASSERT_TRUE(upright.Save(saved.toStdString()));
    EXPECT_EQ(TiffTag(ReadBytes(saved), 256), 13); // the directory reads here
    EXPECT_EQ(TiffTag(ReadBytes(saved), 274), -1);
    FCObjImage back;
    ASSERT_TRUE(back.Load(saved.toStdString()));
    EXPECT_EQ(CountDifferent(upright, back), 0);
}

// The thumbnails' reduced decode stands a turned JPEG upright too, and fits it as it stands.
TEST(JpegFiles, ReducedDecodeStandsUprightAsTheFullOneDoes)
{
    const Bytes file = JpegWithOrientation(6);
    codecs::DibImage full, reduced;
    ASSERT_TRUE(codecs::DecodeJpeg(file.data(), file.size(), full));
    EXPECT_EQ(full.Width(), 13);
    EXPECT_EQ(full.Height(), 23);
    int width = 0, height = 0;
    ASSERT_TRUE(codecs::DecodeJpegReduced(file.data(), file.size(), 6, 12, reduced, &width, &height));
    EXPECT_EQ(width, 13);
    EXPECT_EQ(height, 23);
    // Standing (13 × 23) it fits a box of 6 × 12 at half size; taken as stored (23 × 13) it would
    // have been cut to three eighths.
    EXPECT_EQ(reduced.Width(), 7);
    EXPECT_EQ(reduced.Height(), 12);
}

// Read for the editor, a JPEG or a PNG without alpha decodes straight into 32 bits: exactly the
// pixels of the usual read with an opaque fourth byte, for every kind of file (colour halved or
// full, progressive, CMYK, turned by its EXIF orientation); grey stays 8 bits. Afterwards reads
// are as usual again.
TEST(WideReads, AreTheUsualReadWidened)
{
    struct Kind
    {
        const char* name;
        const char* ext;
        std::function<bool(const QString&)> make;
        int bpp;
    };
    // Ten times the reference's size, so that the rows come in several batches.
    const auto magick = [](QStringList options) {
        return Magick(QStringList{"-scale", "1000%", "-alpha", "off"} + options);
    };
    const Kind kinds[] = {
        {"halved", "jpg", magick({"-quality", "80", "-sampling-factor", "2x2"}), 32},
        {"full", "jpg", magick({"-quality", "95", "-sampling-factor", "1x1"}), 32},
        {"progressive", "jpg", magick({"-interlace", "Plane"}), 32},
        {"cmyk", "jpg", magick({"-colorspace", "CMYK"}), 32},
        {"grey", "jpg", magick({"-colorspace", "Gray"}), 8},
        {"turned", "jpg", Written([] { return JpegWithOrientation(6); }), 32},
        {"colour", "png", magick({}), 32},
        {"interlaced", "png", magick({"-interlace", "PNG"}), 32},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString path = testsupport::TempPath(QString("wide-") + k.name + "." + k.ext);
        ASSERT_TRUE(k.make(path));
        const Bytes file = ReadBytes(path);
        const bool png = std::strcmp(k.ext, "png") == 0;
        const auto decode = [&](codecs::DibImage& out) {
            return png ? codecs::DecodePng(file.data(), file.size(), out, nullptr)
                       : codecs::DecodeJpeg(file.data(), file.size(), out);
        };
        codecs::DibImage usual, wide, after;
        ASSERT_TRUE(decode(usual));
        {
            const codecs::WideColourReads scope;
            ASSERT_TRUE(decode(wide));
        }
        ASSERT_TRUE(decode(after));
        EXPECT_EQ(after.Bpp(), usual.Bpp());
        ASSERT_EQ(wide.Bpp(), k.bpp);
        EXPECT_FALSE(wide.hasAlpha);
        ASSERT_EQ(wide.Width(), usual.Width());
        ASSERT_EQ(wide.Height(), usual.Height());
        const int step = k.bpp / 8, from = usual.Bpp() / 8;
        long different = 0;
        for (int y = 0; y < wide.Height(); ++y)
            for (int x = 0; x < wide.Width(); ++x) {
                const BYTE* w = wide.Row(y) + x * step;
                const BYTE* u = usual.Row(y) + x * from;
                different += std::memcmp(w, u, size_t(from)) != 0 || (step == 4 && w[3] != 0xFF);
            }
        EXPECT_EQ(different, 0);
    }
}

// The sampling factors of a JPEG's components (0x11 is full resolution), from its frame header.
std::vector<BYTE> JpegSampling(const Bytes& d)
{
    for (size_t i = 2; i + 10 < d.size(); ++i)
        if (d[i] == 0xFF && (d[i + 1] == 0xC0 || d[i + 1] == 0xC2)) {
            const int n = d[i + 9];
            std::vector<BYTE> factors;
            for (int k = 0; k < n && i + 11 + 3 * k < d.size(); ++k)
                factors.push_back(d[i + 11 + 3 * k]);
            return factors;
        }
    return {};
}

// The largest difference of any channel of any pixel.
int WorstError(const FCObjImage& a, const FCObjImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const DWORD p = PixelBgra(a, x, y), q = PixelBgra(b, x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int((p >> (8 * c)) & 0xFF) - int((q >> (8 * c)) & 0xFF)));
        }
    return worst;
}

TEST(JpegFiles, HighQualityKeepsFullColourAndIsAsCloseAsImageMagicksOwn)
{
    // A screen-like picture: saturated colour blocks with one-pixel lines, where halved colour
    // resolution shows most.
    FCObjImage picture(48, 32, 24);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            BYTE* p = picture.GetBits(x, y);
            const int block = (x / 5 + y / 3) % 3;
            p[0] = BYTE(block == 0 ? 230 : 20);
            p[1] = BYTE(block == 1 ? 200 : 40);
            p[2] = BYTE(block == 2 ? 250 : x % 7 == 0 ? 255 : 10);
        }
    const QString reference = testsupport::TempPath("jpeg-reference.png");
    ASSERT_TRUE(picture.ToQImage().save(reference, "PNG"));

    for (int quality : {95, 90}) {
        const QString ours = testsupport::TempPath("ours.jpg");
        const QString theirs = testsupport::TempPath("theirs.jpg");
        ASSERT_TRUE(picture.Save(ours.toStdString(), quality));
        ASSERT_EQ(RunProgram("convert", {reference, "-quality", QString::number(quality), theirs}), 0);
        EXPECT_EQ(JpegSampling(ReadBytes(ours)), (std::vector<BYTE>{0x11, 0x11, 0x11})) << quality;
        EXPECT_EQ(JpegSampling(ReadBytes(ours)), JpegSampling(ReadBytes(theirs))) << quality;
        FCObjImage a, b;
        ASSERT_TRUE(a.Load(ours.toStdString()));
        ASSERT_TRUE(b.Load(theirs.toStdString()));
        const int ourError = WorstError(picture, a), theirError = WorstError(picture, b);
        EXPECT_LE(ourError, theirError + 1) << quality;
    }
    // Below 90 colour is halved both ways, as ImageMagick does.
    const QString ours = testsupport::TempPath("ours80.jpg");
    ASSERT_TRUE(picture.Save(ours.toStdString(), 89));
    EXPECT_EQ(JpegSampling(ReadBytes(ours)), (std::vector<BYTE>{0x22, 0x11, 0x11}));
}

// Every extension the open dialog offers, in its own row or in "Supported files", reads a file
// of that format written by ImageMagick, or is one of the formats the program refuses (named in
// the README), whose files fail cleanly and leave the image empty.
TEST(FileTypeTable, EveryOfferedExtensionReadsOrIsRefusedCleanly)
{
    const QStringList refused{"wmf", "emf", "jbg", "mng", "jng", "ska", "psd", "xpm", "vrk"};
    QStringList offered;
    const QStringList filter = BuildImageFileFilter(true).split(QChar(0), Qt::SkipEmptyParts);
    for (int i = 1; i < filter.size(); i += 2)
        for (const QString& pattern : filter[i].split(';', Qt::SkipEmptyParts))
            offered << pattern.mid(2).toLower();
    for (int row = 0; row < GetImageTypeCount(); ++row) {
        QStringList parts;
        GetImageTypeFilterParts(row, parts);
        for (const QString& pattern : parts)
            offered << pattern.mid(2).toLower();
    }
    offered.removeDuplicates();
    ASSERT_TRUE(offered.contains("j2k"));

    const FCObjImage picture = MakePicture(23, 13, 24);
    const QString reference = testsupport::TempPath("offered.png");
    ASSERT_TRUE(picture.ToQImage().save(reference, "PNG"));
    for (const QString& ext : offered) {
        const QString path = testsupport::TempPath("offered." + ext);
        FCObjImage img;
        if (refused.contains(ext)) {
            // ImageMagick writes some of them; the others get a few bytes of their kind.
            if (RunProgram("convert", {reference, path}) != 0)
                WriteBytes(path, {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0});
            EXPECT_FALSE(img.Load(path.toStdString())) << ext.toStdString();
            EXPECT_FALSE(img.IsValidImage()) << ext.toStdString();
            continue;
        }
        ASSERT_EQ(RunProgram("convert", {reference, path}), 0) << ext.toStdString();
        ASSERT_TRUE(img.Load(path.toStdString())) << ext.toStdString();
        EXPECT_EQ(img.Width(), 23) << ext.toStdString();
        EXPECT_EQ(img.Height(), 13) << ext.toStdString();
    }
}

} // namespace
