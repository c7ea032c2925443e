// Image files as other programs write them (ImageMagick itself, or bytes laid out here where it
// cannot write the variant) read to exactly the pixels, alpha included, that ImageMagick's own
// decoder gives for the same file.

#include "ImageTestSupport.h"

#include "fuzz/BmpVariants.h"
#include "imaging/FCImageHandleFactory.h"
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

// ImageMagick's decode: red, green, blue, alpha bytes, top row first.
Bytes MagickRgba(const QString& file)
{
    const QString out = testsupport::TempPath("magick.rgba");
    QFile::remove(out);
    // ImageMagick 6 reports a run-length 4-bit file shorter than its unpacked pixels as ended
    // early, though it decodes all of it: its exit code is not used, the size of what it wrote is.
    RunProgram("convert", {file, "-alpha", "set", "-depth", "8", "rgba:" + out});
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

struct DecodeCase
{
    const char* name;
    const char* ext;
    std::function<bool(const QString&)> make;
    // What the file must hold for the case to mean anything (checked on its bytes); may be empty.
    std::function<bool(const Bytes&)> holds;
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
         Bmp(40, 32, BI_RGB)},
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
         Written([] { return PackedSample(Masked(32, BI_RGB, 40, k8888, true)); }), nullptr},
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

    const Bytes theirs = MagickRgba(path);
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
