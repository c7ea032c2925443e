// Transparency that a file gives without an alpha channel of its own survives reading, as the
// program opens pictures: a PNG colour key (tRNS) in grey and colour pictures at 4, 8 and 16
// bits, and a JPEG 2000 of grey and alpha.

#include "ImageTestSupport.h"

#include "imaging/FCObjImage.h"
#include "platform/codecs/ReadProgress.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()))
                  == qint64(bytes.size());
}

Bytes Be16(std::initializer_list<unsigned> values)
{
    Bytes b;
    for (unsigned v : values)
        b.insert(b.end(), {BYTE(v >> 8), BYTE(v)});
    return b;
}

struct KeyCase
{
    const char* name;
    int colourType; // 0 grey, 2 colour
    int depth;
    Bytes key;      // the tRNS chunk's payload
    Bytes row;      // four pixels as stored
    int alpha[4];   // what each reads as
    DWORD opaque;   // pixel 1 as blue, green, red, alpha
};

// Each row holds the key twice, a pixel that misses the key only in its lowest bits (the key is
// compared at the file's own depth) and one far from it.
const KeyCase kKeys[] = {
    {"Colour8", 2, 8, Be16({0x20, 0x40, 0x60}),
     {0x20, 0x40, 0x60, 0xFF, 0x00, 0x00, 0x20, 0x40, 0x60, 0x20, 0x40, 0x61},
     {0, 255, 0, 255}, 0xFFFF0000},
    {"Colour16", 2, 16, Be16({0x1234, 0x5678, 0x9ABC}),
     Be16({0x1234, 0x5678, 0x9ABC, 0x1234, 0x5678, 0x9ABD, 0x1234, 0x5678, 0x9ABC, 0xFFFF, 0, 0}),
     {0, 255, 0, 255}, 0xFF12569A},
    {"Grey4", 0, 4, Be16({5}), {0x56, 0x5F}, {0, 255, 0, 255}, 0xFF666666},
    {"Grey8", 0, 8, Be16({0x80}), {0x80, 0x81, 0x00, 0x80}, {0, 255, 255, 0}, 0xFF818181},
    {"Grey16", 0, 16, Be16({0x4321}), Be16({0x4321, 0x4322, 0x4321, 0xFFFF}), {0, 255, 0, 255},
     0xFF434343},
};

class PngColourKey : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(PngColourKey, KeyedPixelsReadClearAndTheRestOpaque)
{
    const KeyCase& c = GetParam();
    const std::string path = imagetest::Path(QString("key-%1.png").arg(c.name));
    ASSERT_TRUE(WriteFile(path, imagetest::BuildPng(4, 2, c.colourType, c.depth, {{"tRNS", c.key}},
                                                    {c.row, c.row})));
    // As a picture is opened in the editor (wide reads) and as every other reader takes it.
    for (bool wide : {true, false}) {
        FCObjImage img;
        {
            std::optional<codecs::WideColourReads> wideReads;
            if (wide)
                wideReads.emplace();
            ASSERT_TRUE(img.Load(path)) << ImageLoadFailureReason(path);
        }
        ASSERT_EQ(img.ColorBits(), 32) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(int(imagetest::PixelBgra(img, x, y) >> 24), c.alpha[x])
                    << c.name << (wide ? " wide" : "") << " pixel " << x << "," << y;
        EXPECT_EQ(imagetest::PixelBgra(img, 1, 0), c.opaque) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngColourKey, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// ImageMagick writes the JPEG 2000 file: grey and alpha, the alpha named so in the file.
TEST(Jpeg2000Alpha, GreyAndAlphaKeepTheirAlpha)
{
    const std::string png = imagetest::Path("grey-alpha.png");
    const std::string jp2 = imagetest::Path("grey-alpha.jp2");
    // Grey rising to the right, alpha rising downwards.
    ASSERT_EQ(imagetest::RunProgram("convert",
                                    {"-size", "16x16", "gradient:black-white", "-rotate", "90",
                                     "(", "-size", "16x16", "gradient:white-black", ")",
                                     "-alpha", "off", "-compose", "CopyOpacity", "-composite",
                                     "-colorspace", "Gray", "-depth", "8",
                                     QString::fromStdString(png)}),
              0);
    ASSERT_EQ(imagetest::RunProgram("convert", {QString::fromStdString(png), "-quality", "0",
                                                QString::fromStdString(jp2)}),
              0);
    QString channels;
    imagetest::RunProgram("identify", {"-format", "%[channels]", QString::fromStdString(jp2)},
                          &channels);
    ASSERT_TRUE(channels.startsWith("graya")) << channels.toStdString();

    FCObjImage img, reference;
    ASSERT_TRUE(img.Load(jp2)) << ImageLoadFailureReason(jp2);
    ASSERT_TRUE(reference.Load(png)) << ImageLoadFailureReason(png);
    ASSERT_EQ(img.ColorBits(), 32);
    EXPECT_EQ(imagetest::CountDifferent(img, reference, 1), 0);
    // Top row nearly opaque, bottom row nearly clear.
    EXPECT_GT(imagetest::PixelBgra(img, 3, 0) >> 24, 0xF0u);
    EXPECT_LT(imagetest::PixelBgra(img, 3, 15) >> 24, 0x10u);
}

} // namespace
