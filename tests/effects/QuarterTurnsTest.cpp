/*
 * Checks the processors that move whole pixels (mirror, flip and the two quarter turns) and the
 * conversion to 8-bit gray. Sources are numbered so that a pixel's value tells where it came from;
 * Applied runs the processor, and FirstBytes flattens the result into a list that can be compared
 * with a hand-written order. Round trips then cover the remaining bytes and depths, and the last
 * test fixes which images are accepted at all.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/QuarterTurns.h"

using namespace effecttest;

namespace {
// Distinct pixels at any depth of 8 bits or more: every byte of pixel (x, y) is 16y + x + byte.
FCObjImage Numbered(int w, int h, int bpp)
{
    return MakeImage(w, h, bpp, [bpp](int x, int y, BYTE* p) {
        // Each further byte adds 100, so a pixel moved only in part or with its bytes swapped
        // shows up. The fourth byte's 300 wraps to 44, which still differs from 0, 100 and 200.
        for (int i = 0; i < bpp / 8; ++i)
            p[i] = BYTE(16 * y + x + 100 * i);
    });
}

// The first byte of every pixel, row by row.
std::vector<int> FirstBytes(const FCObjImage& img)
{
    std::vector<int> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            out.push_back(img.GetBits(x, y)[0]);
    return out;
}
} // namespace

TEST(QuarterTurns, MirrorAndFlipReverseRowsAndColumns)
{
    FCPixelMirror mirror;
    FCPixelFlip flip;
    EXPECT_EQ(FirstBytes(Applied(mirror, Numbered(3, 1, 24))), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(FirstBytes(Applied(mirror, Numbered(4, 1, 32))), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(FirstBytes(Applied(flip, Numbered(1, 3, 24))), (std::vector<int>{32, 16, 0}));
    EXPECT_EQ(FirstBytes(Applied(flip, Numbered(1, 4, 8))), (std::vector<int>{48, 32, 16, 0}));
}

TEST(QuarterTurns, TwiceOrThereAndBackRestoresEveryByteAtEveryDepth)
{
    FCPixelMirror mirror;
    FCPixelFlip flip;
    FCPixelRotate90 r90;
    FCPixelRotate270 r270;
    for (int bpp : {8, 16, 24, 32}) {
        FCObjImage src = Numbered(5, 3, bpp);
        src.SetGraphObjPos(4, -2);
        EXPECT_TRUE(SamePixels(Applied(mirror, Applied(mirror, src)), src)) << bpp;
        EXPECT_TRUE(SamePixels(Applied(flip, Applied(flip, src)), src)) << bpp;
        // A source of 5 x 3 makes a missing swap of width and height visible. The turn must also
        // carry the object position over unchanged.
        const FCObjImage turned = Applied(r90, src);
        EXPECT_EQ(turned.Width(), 3);
        EXPECT_EQ(turned.Height(), 5);
        EXPECT_EQ(turned.GetGraphObjPos().x, 4);
        EXPECT_EQ(turned.GetGraphObjPos().y, -2);
        EXPECT_TRUE(SamePixels(Applied(r270, turned), src)) << bpp;
        // Together with the turn already in turned this makes four quarter turns, a full circle.
        EXPECT_TRUE(SamePixels(Applied(r90, Applied(r90, Applied(r90, turned))), src)) << bpp;
    }
}

TEST(QuarterTurns, QuarterTurnsPlaceCornersAsExpected)
{
    FCPixelRotate90 r90;
    FCPixelRotate270 r270;
    // A left of B.
    EXPECT_EQ(FirstBytes(Applied(r90, Numbered(2, 1, 32))), (std::vector<int>{0, 1}));
    EXPECT_EQ(FirstBytes(Applied(r270, Numbered(2, 1, 32))), (std::vector<int>{1, 0}));
    // 3 x 2: clockwise the old bottom-left is the new top-left.
    EXPECT_EQ(FirstBytes(Applied(r90, Numbered(3, 2, 24))), (std::vector<int>{16, 0, 17, 1, 18, 2}));
    // The source rows are 0 1 2 and 16 17 18. Counter-clockwise the old right column becomes the
    // top row, which gives 2 18, then 1 17, then 0 16.
    EXPECT_EQ(FirstBytes(Applied(r270, Numbered(3, 2, 24))), (std::vector<int>{2, 18, 1, 17, 0, 16}));
}

TEST(QuarterTurns, TurningAPaletteImageKeepsPaletteAndIndices)
{
    FCObjImage src = Numbered(3, 2, 8);
    RGBQUAD pal[256];
    for (int i = 0; i < 256; ++i)
        pal[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    ASSERT_TRUE(src.SetColorTable(0, 256, pal));
    FCPixelRotate90 r90;
    const FCObjImage out = Applied(r90, src);
    EXPECT_EQ(FirstBytes(out), (std::vector<int>{16, 0, 17, 1, 18, 2}));
    RGBQUAD got[256];
    ASSERT_TRUE(out.GetColorTable(0, 256, got));
    // Red alone is enough to detect a shifted or reordered palette: it was set to 7i modulo 256,
    // and since 7 is odd no two entries share a value.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(got[i].rgbRed, pal[i].rgbRed);
}

TEST(QuarterTurns, GrayConversionGivesAnEightBitGrayImage)
{
    FCPixelConvertTo8BitGray gray;
    const FCObjImage colour = MakeImage(2, 1, 32, [](int x, int, BYTE* p) {
        p[0] = 0;
        p[1] = 0;
        p[2] = x ? 255 : 0;
        p[3] = 17;
    });
    const FCObjImage out = Applied(gray, colour);
    ASSERT_EQ(out.ColorBits(), 8);
    // Pure red gives 255 × 30 / 100 = 76.5, truncated to 76. The palette must map index 76 to gray
    // 76, otherwise the right index would still show the wrong shade.
    EXPECT_EQ(FirstBytes(out), (std::vector<int>{0, 76}));
    RGBQUAD entry[1];
    ASSERT_TRUE(out.GetColorTable(76, 1, entry));
    EXPECT_EQ(entry[0].rgbGreen, 76);

    // A 1-bit image is widened first: black and white become 0 and 255.
    FCObjImage mono(9, 1, 1);
    *mono.GetBits(0, 0) = 0x80; // the leftmost pixel is index 1, white
    // Nine pixels take more than one byte of 1-bit data, so the last one checks that widening goes
    // on into the second byte.
    const FCObjImage grayMono = Applied(gray, mono);
    EXPECT_EQ(FirstBytes(grayMono), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(QuarterTurns, MovingProcessorsRefuseOnlyImagesWithoutBytePixels)
{
    FCPixelMirror mirror;
    FCPixelRotate90 r90;
    FCPixelConvertTo8BitGray gray;
    FCObjImage empty, mono(4, 4, 1), pal(4, 4, 8), hi(4, 4, 16);
    EXPECT_FALSE(mirror.ValidateImage(empty));
    // Eight 1-bit pixels share a byte, so they cannot be moved as bytes. The gray conversion
    // accepts the same image because it widens it first.
    EXPECT_FALSE(mirror.ValidateImage(mono));
    EXPECT_FALSE(r90.ValidateImage(mono));
    EXPECT_TRUE(mirror.ValidateImage(pal));
    EXPECT_TRUE(r90.ValidateImage(hi));
    EXPECT_TRUE(gray.ValidateImage(mono));
    EXPECT_FALSE(gray.ValidateImage(empty));
}
