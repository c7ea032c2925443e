// Files written here are read by ImageMagick exactly as we hold them, and files ImageMagick
// writes are read here exactly as it holds them.

#include "ImageTestSupport.h"

#include "imaging/FCImageHandleFactory.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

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

} // namespace
