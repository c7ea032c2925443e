// Files written here are read by ImageMagick exactly as we hold them, and files ImageMagick
// writes are read here exactly as it holds them.

#include "ImageTestSupport.h"

#include "imaging/FCImageHandleFactory.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace imagetest;

namespace {

struct Case
{
    const char* ext;
    int bpp;
    bool alpha;
    const char* fuzz; // ImageMagick's colour tolerance; empty for exact
};

std::string CaseName(const Case& c)
{
    return std::string(c.ext) + std::to_string(c.bpp) + (c.alpha ? "alpha" : "");
}

// JPEG is compared within 6%.

// The picture as a PNG written by Qt, which ImageMagick takes as the truth.
QString WriteReference(const FCObjImage& img, const QString& name)
{
    const QString path = testsupport::TempPath(name);
    EXPECT_TRUE(img.ToQImage().save(path, "PNG"));
    return path;
}

class WrittenHere : public ::testing::TestWithParam<Case>
{
};

TEST_P(WrittenHere, ImageMagickReadsTheSamePixels)
{
    const Case c = GetParam();
    const std::string ext = c.ext;
    // ImageMagick reads 1-bit PCX files as black and white, whatever their header palette.
    const FCObjImage img = ext == "jpg" ? MakeSmoothPicture(23, 13)
                                        : MakePicture(23, 13, c.bpp, c.alpha, ext == "pcx");
    const QString ours = testsupport::TempPath(QString("ours.") + c.ext);
    ASSERT_TRUE(img.Save(ours.toStdString(), 92));
    const QString reference = WriteReference(img, "reference.png");
    EXPECT_EQ(MagickDifference(ours, reference, c.fuzz), 0);
    QString size;
    ASSERT_EQ(RunProgram("identify", {"-format", "%wx%h", ours + "[0]"}, &size), 0);
    EXPECT_EQ(size.trimmed(), "23x13");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WrittenHere,
    ::testing::Values(Case{"bmp", 1, false, ""}, Case{"bmp", 4, false, ""},
                      Case{"bmp", 8, false, ""}, Case{"bmp", 16, false, ""},
                      Case{"bmp", 24, false, ""}, Case{"bmp", 32, false, ""},
                      Case{"png", 1, false, ""}, Case{"png", 4, false, ""},
                      Case{"png", 8, false, ""}, Case{"png", 24, false, ""},
                      Case{"png", 32, true, ""}, Case{"tif", 1, false, ""},
                      Case{"tif", 4, false, ""}, Case{"tif", 8, false, ""},
                      Case{"tif", 24, false, ""}, Case{"tif", 32, true, ""},
                      Case{"tga", 8, false, ""}, Case{"tga", 24, false, ""},
                      Case{"tga", 32, true, ""}, Case{"pcx", 1, false, ""},
                      Case{"pcx", 4, false, ""}, Case{"pcx", 8, false, ""},
                      Case{"pcx", 24, false, ""}, Case{"gif", 1, false, ""},
                      Case{"gif", 4, false, ""}, Case{"gif", 8, false, ""},
                      Case{"ico", 1, false, ""}, Case{"ico", 4, false, ""},
                      Case{"ico", 8, false, ""}, Case{"ico", 24, false, ""},
                      Case{"jpg", 24, false, "6%"}),
    [](const auto& info) { return CaseName(info.param); });

class WrittenByImageMagick : public ::testing::TestWithParam<Case>
{
};

TEST_P(WrittenByImageMagick, WeReadTheSamePixels)
{
    const Case c = GetParam();
    const std::string ext = c.ext;
    FCObjImage img = ext == "jpg" ? MakeSmoothPicture(23, 13) : MakePicture(23, 13, c.bpp, c.alpha);
    if (ext == "pgm")
        img.SetGrayPalette();
    if (img.ColorBits() <= 8)
        img.ConvertToTrueColor(24);
    const QString reference = WriteReference(img, "reference.png");
    const QString theirs = testsupport::TempPath(QString("theirs.") + c.ext);
    QStringList args{reference};
    // The last column carries ImageMagick's options for writing these files.
    if (*c.fuzz)
        args << QString(c.fuzz).split(' ');
    args << theirs;
    ASSERT_EQ(RunProgram("convert", args), 0);
    FCObjImage back;
    ASSERT_TRUE(back.Load(theirs.toStdString()));
    const int tolerance = ext == "jpg" ? 8 : 0;
    EXPECT_EQ(CountDifferent(img, back, tolerance), 0);
}

// ImageMagick writes a TGA's top row first while its header says the bottom row comes first
// (it keeps the picture's orientation as a tag); -flip makes its files say what they hold.
INSTANTIATE_TEST_SUITE_P(
    Formats, WrittenByImageMagick,
    ::testing::Values(Case{"bmp", 24, false, ""}, Case{"bmp", 8, false, "-type Palette -compress none"},
                      Case{"bmp", 4, false, "-colors 16 -type Palette -compress none"},
                      Case{"png", 24, false, ""}, Case{"png", 32, true, ""},
                      Case{"png", 4, false, ""}, Case{"tif", 24, false, ""},
                      Case{"tif", 32, true, "-compress zip"},
                      Case{"tif", 8, false, "-compress lzw -type Palette"},
                      Case{"tga", 24, false, "-flip"},
                      Case{"tga", 32, true, "-flip -compress RLE"},
                      Case{"tga", 24, false, "-flip -compress RLE"}, Case{"pcx", 24, false, ""},
                      Case{"pcx", 8, false, "-type Palette"}, Case{"gif", 8, false, ""},
                      Case{"gif", 4, false, "-interlace GIF"}, Case{"ico", 24, false, ""},
                      Case{"ico", 32, true, ""}, Case{"ppm", 24, false, ""},
                      Case{"pgm", 8, false, "-colorspace Gray"}, Case{"ras", 24, false, ""},
                      Case{"jpg", 24, false, "-quality 95"}),
    [](const auto& info) {
        std::string name = CaseName(info.param);
        for (char ch : std::string(info.param.fuzz))
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
        return name;
    });

// A photo-like picture: smooth gradients crossed by bands of noise, so that rows take either
// filter and the compressor meets long matches and none; varied alpha at 32 bits.
FCObjImage MakePhotoLike(int width, int height, int bpp)
{
    FCObjImage img(width, height, bpp);
    uint32_t seed = 2024;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            BYTE* p = img.GetBits(x, y);
            p[0] = BYTE(x * 255 / std::max(1, width - 1));
            p[1] = (y / 7) % 3 == 1 ? BYTE(seed >> 24) : BYTE(y * 3 + x / 5);
            p[2] = BYTE((x + y) / 3);
            if (bpp == 32)
                p[3] = BYTE(255 - (x ^ y) % 97);
        }
    return img;
}

// The image data of a PNG file inflated as one zlib stream (its checksum checked); empty when
// the chunks or the stream are broken.
std::vector<BYTE> InflateImageData(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray file = f.readAll();
    std::vector<BYTE> packed;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const auto* p = reinterpret_cast<const BYTE*>(file.constData() + at);
        const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
        if (at + 12 + qsizetype(length) > file.size())
            return {};
        if (std::memcmp(p + 4, "IDAT", 4) == 0)
            packed.insert(packed.end(), p + 8, p + 8 + length);
        at += 12 + qsizetype(length);
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    std::vector<BYTE> raw(1 << 16);
    z.next_in = packed.data();
    z.avail_in = uInt(packed.size());
    int rc = Z_OK;
    size_t used = 0;
    while (rc == Z_OK) {
        if (raw.size() - used < (1 << 15))
            raw.resize(raw.size() * 2);
        z.next_out = raw.data() + used;
        z.avail_out = uInt(raw.size() - used);
        rc = inflate(&z, Z_NO_FLUSH);
        used = size_t(z.next_out - raw.data());
    }
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    raw.resize(whole ? used : 0);
    return raw;
}

struct Size
{
    int width, height, bpp;
};

class TrueColourPng : public ::testing::TestWithParam<Size>
{
};

// Large pictures are compressed in several pieces at once: whatever the size, the file must be
// one valid stream, and our reader, Qt's and ImageMagick's must all get the exact pixels back.
TEST_P(TrueColourPng, EveryReaderGetsTheExactPixels)
{
    const Size c = GetParam();
    const FCObjImage img = MakePhotoLike(c.width, c.height, c.bpp);
    const QString path = testsupport::TempPath("photo.png");
    ASSERT_TRUE(img.Save(path.toStdString()));

    EXPECT_EQ(InflateImageData(path).size(),
              (size_t(c.width) * size_t(c.bpp / 8) + 1) * size_t(c.height));

    FCObjImage back;
    ASSERT_TRUE(back.Load(path.toStdString()));
    EXPECT_EQ(back.ColorBits(), c.bpp);
    EXPECT_EQ(CountDifferent(img, back), 0);

    const QImage qt = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(qt.size(), QSize(c.width, c.height));
    long different = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            different += qt.pixel(x, y) != PixelBgra(img, x, y);
    EXPECT_EQ(different, 0);

    EXPECT_EQ(MagickDifference(path, WriteReference(img, "reference.png")), 0);
}

// 1x1 and a few rows; odd widths; a picture split into many pieces; one so wide and flat that
// its pieces are a few rows; pictures of more pieces than there are processors (up to 8), each
// thread compressing several in turn and waiting for the pieces before its own to go out.
INSTANTIATE_TEST_SUITE_P(Sizes, TrueColourPng,
                         ::testing::Values(Size{1, 1, 24}, Size{1, 1, 32}, Size{7, 3, 24},
                                           Size{1001, 517, 24}, Size{1001, 517, 32},
                                           Size{12001, 26, 24}, Size{3001, 1100, 24},
                                           Size{2001, 1100, 32}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x"
                                    + std::to_string(info.param.height) + "x"
                                    + std::to_string(info.param.bpp);
                         });

} // namespace
