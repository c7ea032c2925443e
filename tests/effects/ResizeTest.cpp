/*
 * Checks how a target size is derived from mode, preset and values, and then the two ways of
 * reaching it: Stretch, which repeats source pixels, and ResizeImageGdiplus, which blends them.
 * FCPixelSize picks the size, and both settings of its smooth flag must arrive at the same one.
 * Stretch and ResizeImageGdiplus change the image passed to them in place, so their tests compare
 * it with a separately built image or a copy made beforehand.
 */
#include "effects/Resize.h"

#include "tests/effects/EffectTestSupport.h"

using namespace effecttest;

// The two values are written to the percentage, the by-size and the fixed-size fields alike, so
// only the mode decides which pair counts. A 999 marks a value that the mode has to ignore.
struct SizeCase
{
    const char* what;
    int mode, preset, value1, value2;
    int w, h, wantW, wantH;
};

class ResizeTargets : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ResizeTargets, FollowModeAndPreset)
{
    const SizeCase& c = GetParam();
    FCPixelSize size;
    size.m_nMode = c.mode;
    size.m_nPreset = c.preset;
    size.m_nWidthPercent = size.m_nByWidth = size.m_nFixedWidth = c.value1;
    size.m_nHeightPercent = size.m_nByHeight = size.m_nFixedHeight = c.value2;
    for (int smooth : {1, 0}) {
        size.m_nSmooth = smooth;
        const FCObjImage out = Applied(size, PatternImage(c.w, c.h, 24));
        EXPECT_EQ(out.Width(), c.wantW) << c.what;
        EXPECT_EQ(out.Height(), c.wantH) << c.what;
    }
}

// Sizes are truncated: 33 percent of 60 is 19.8 and gives 19, and 20 percent of 4 is 0.8 and gives
// 0. A target of 0 in either direction leaves the image as it is. With the aspect kept, the other
// side follows in proportion: width 50 from 100 x 60 gives 60 × 50 / 100 = 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeTargets,
    ::testing::Values(SizeCase{"preset 7", 0, 7, 0, 0, 100, 60, 33, 19},
                      SizeCase{"preset 9 is 100 percent", 0, 9, 0, 0, 100, 60, 100, 60},
                      SizeCase{"preset 0", 0, 0, 0, 0, 10, 6, 50, 30},
                      SizeCase{"preset 8 of 4 pixels is 0: unchanged", 0, 8, 0, 0, 4, 4, 4, 4},
                      SizeCase{"percentages", 1, 0, 150, 50, 40, 30, 60, 15},
                      SizeCase{"to width, aspect kept", 2, 0, 50, 999, 100, 60, 50, 30},
                      SizeCase{"to height, aspect kept", 3, 0, 999, 30, 100, 60, 50, 30},
                      SizeCase{"fixed size", 4, 0, 17, 5, 100, 60, 17, 5},
                      SizeCase{"fixed width 0: unchanged", 4, 0, 0, 50, 100, 60, 100, 60},
                      SizeCase{"unknown mode", 9, 0, 10, 10, 30, 20, 30, 20}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ResizePresets, TableOfPercentages)
{
    const int want[] = {500, 400, 300, 200, 100, 75, 50, 33, 20, 100, 100};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(FCPixelSize::PresetPercent(i), want[i]) << i;
    // An index outside the table falls back to 100 percent, which means no change of size.
    EXPECT_EQ(FCPixelSize::PresetPercent(-1), 100);
}

TEST(Stretch, NearestNeighbourRepeatsSourceColumns)
{
    FCObjImage img = MakeImage(2, 1, 24, [](int x, int, BYTE* p) { p[0] = p[1] = p[2] = BYTE(x ? 200 : 10); });
    Stretch(img, 4, 1);
    ASSERT_EQ(img.Width(), 4);
    // Column x reads source column x × 2 / 4, so 0 and 1 take the first and 2 and 3 the second,
    // with no blend between 10 and 200.
    const int want[] = {10, 10, 200, 200};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(img.GetBits(x, 0)[0], want[x]) << x;

    FCObjImage indexed(3, 2, 8);
    RGBQUAD entry{1, 2, 3, 0};
    indexed.SetColorTable(5, 1, &entry);
    *indexed.GetBits(2, 1) = 5;
    Stretch(indexed, 6, 4);
    ASSERT_EQ(indexed.ColorBits(), 8);
    // Source pixel (2, 1) covers columns 4 to 5 and rows 2 to 3 after doubling. The index itself
    // is copied and the palette stays, because a mean of two indices would name an unrelated
    // colour.
    EXPECT_EQ(*indexed.GetBits(5, 3), 5);
    EXPECT_EQ(indexed.GetPalette()[5].rgbRed, 3);

    FCObjImage same = PatternImage(5, 5, 32);
    const FCObjImage before(same);
    Stretch(same, 5, 5);
    // A size of 0 is ignored and does not empty the image.
    Stretch(same, 0, 5);
    EXPECT_TRUE(SamePixels(same, before));
}

TEST(SmoothResize, SameSizeAndUniformImagesComeBackExactly)
{
    for (int bpp : {24, 32}) {
        // Every alpha above 0: a fully transparent pixel has no colour to keep.
        const FCObjImage src = MakeImage(37, 23, bpp, [bpp](int x, int y, BYTE* p) {
            p[0] = BYTE(x * 11 + y * 3);
            p[1] = BYTE(x * 5 + y * 13 + 40);
            p[2] = BYTE((x * y * 7) ^ 0x5A);
            if (bpp == 32)
                p[3] = BYTE(1 + (x * 7 + y * 3) % 255);
        });
        FCObjImage img(src);
        img.SetGraphObjPos(4, 9);
        ResizeImageGdiplus(img, 37, 23, kInterpolationHighQualityBicubic);
        EXPECT_TRUE(SamePixels(img, src)) << bpp;
        EXPECT_EQ(img.GetGraphObjPos().x, 4);

        // One enlargement, one reduction and the extreme of a single pixel. A uniform image
        // survives them exactly only if the filter weights sum to one everywhere, the borders
        // included.
        for (auto [w, h] : {std::pair{90, 50}, std::pair{11, 7}, std::pair{1, 1}}) {
            FCObjImage uniform = Uniform(37, 23, bpp, 12, 130, 250, 255);
            ResizeImageGdiplus(uniform, w, h, kInterpolationHighQualityBicubic);
            ASSERT_EQ(uniform.Width(), w);
            EXPECT_TRUE(SamePixels(uniform, Uniform(w, h, bpp, 12, 130, 250, 255))) << w;
        }
    }
}

TEST(SmoothResize, ShrinkingAveragesInsteadOfAliasing)
{
    // A one-pixel checkerboard halved becomes grey, not a pattern of its samples.
    FCObjImage img = MakeImage(64, 64, 24, [](int x, int y, BYTE* p) {
        p[0] = p[1] = p[2] = BYTE((x + y) % 2 ? 255 : 0);
    });
    ResizeImageGdiplus(img, 32, 32, kInterpolationHighQualityBicubic);
    // The mean of 0 and 255 is 127.5. Picking every second pixel would give (2x + 2y) % 2 = 0,
    // solid black, instead. The two outermost pixels on each side are left out because the filter
    // reaches past the edge there.
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            ASSERT_NEAR(img.GetBits(x, y)[0], 128, 3) << x << "," << y;
}

TEST(SmoothResize, TransparentPixelsAddNoColour)
{
    // Left half opaque red, right half transparent green.
    FCObjImage img = MakeImage(20, 10, 32, [](int x, int, BYTE* p) {
        p[0] = 0;
        p[1] = x < 10 ? 0 : 255;
        p[2] = x < 10 ? 255 : 0;
        p[3] = x < 10 ? 255 : 0;
    });
    ResizeImageGdiplus(img, 47, 13, kInterpolationHighQualityBicubic);
    for (int x = 0; x < 47; ++x) {
        const BYTE* p = img.GetBits(x, 6);
        // Colour has to be weighted by alpha: plain blending would mix green into the pixels
        // around the boundary, near column 10 × 47 / 20 = 23.5. Where alpha is 0 the colour is not
        // checked.
        if (p[3] > 0) {
            EXPECT_EQ(p[1], 0) << x;
            EXPECT_EQ(p[2], 255) << x;
        }
    }
    EXPECT_EQ(img.GetBits(2, 6)[3], 255);
    EXPECT_EQ(img.GetBits(44, 6)[3], 0);
}

TEST(SmoothResize, RefusesWhatItCannotResize)
{
    FCObjImage empty;
    ResizeImageGdiplus(empty, 10, 10, kInterpolationHighQualityBicubic);
    EXPECT_FALSE(empty.IsValidImage());
    FCObjImage gray(4, 4, 8);
    // A refusal shows only in the image keeping its size.
    ResizeImageGdiplus(gray, 8, 8, kInterpolationHighQualityBicubic);
    EXPECT_EQ(gray.Width(), 4);
    FCObjImage img = PatternImage(4, 4, 32);
    ResizeImageGdiplus(img, 0, 8, kInterpolationHighQualityBicubic);
    EXPECT_EQ(img.Width(), 4);
}

TEST(ResizeProcessor, KeepsNothingAndClonesEveryField)
{
    FCPixelSize size;
    size.m_nMode = 4;
    size.m_nFixedWidth = 13;
    size.m_nFixedHeight = 7;
    size.m_nSmooth = 0;
    size.m_nKeepAspect = 0;
    auto clone = size.Clone();
    auto* copy = dynamic_cast<FCPixelSize*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nFixedWidth, 13);
    EXPECT_EQ(copy->m_nSmooth, 0);
    EXPECT_EQ(copy->m_nKeepAspect, 0);
    // Saving and loading both report success although no field is carried over: the loaded object
    // is in mode 0, not in the saved mode 4.
    ASSERT_TRUE(size.SaveToRegistry("Software\\Test\\Size"));
    FCPixelSize fresh;
    ASSERT_TRUE(fresh.LoadFromRegistry("Software\\Test\\Size"));
    EXPECT_EQ(fresh.m_nMode, 0) << "a loaded resize has the catalogue's values";
    const FCObjImage src = PatternImage(20, 10, 32);
    // Also covers the fields not compared one by one above: a clone that lost the mode or the
    // height would not give the same 13 x 7 image.
    EXPECT_TRUE(SamePixels(Applied(*clone, src), Applied(size, src)));
}
