// The colour substitution and the brightness-to-alpha processors on real pixels.

#include "effects/ColourSubstitution.h"
#include "imaging/FCObjImage.h"

#include <gtest/gtest.h>

namespace {

// One row of 32-bit pixels, given as blue, green, red, alpha.
FCObjImage Row(const std::vector<RGBQUAD>& pixels)
{
    FCObjImage img(int(pixels.size()), 1, 32);
    for (size_t x = 0; x < pixels.size(); ++x)
        std::memcpy(img.GetBits(int(x), 0), &pixels[x], 4);
    return img;
}

RGBQUAD At(const FCObjImage& img, int x)
{
    RGBQUAD q;
    std::memcpy(&q, img.GetBits(x, 0), 4);
    return q;
}

bool Same(const RGBQUAD& a, const RGBQUAD& b)
{
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
           a.rgbReserved == b.rgbReserved;
}

constexpr RGBQUAD kRed{0, 0, 255, 200};
constexpr RGBQUAD kBlue{255, 0, 0, 100};
constexpr RGBQUAD kGreen{0, 255, 0, 255};

TEST(ColourSubstitution, SwapExchangesTwoColoursInOnePassAndKeepsAlpha)
{
    FCObjImage img = Row({kRed, kBlue, kGreen, RGBQUAD{3, 2, 250, 7}});
    FCPixelSubStituteColor swap({RGBQUAD{0, 0, 255, 0}}, {RGBQUAD{255, 0, 0, 0}}, 5, 1);
    ASSERT_TRUE(img.ApplyProcessor(swap));
    // Red became blue with red's alpha, blue became red with blue's alpha; green matched no
    // pair; the near-red pixel (within 5 per channel) went the first way.
    EXPECT_TRUE(Same(At(img, 0), RGBQUAD{255, 0, 0, 200}));
    EXPECT_TRUE(Same(At(img, 1), RGBQUAD{0, 0, 255, 100}));
    EXPECT_TRUE(Same(At(img, 2), kGreen));
    EXPECT_TRUE(Same(At(img, 3), RGBQUAD{255, 0, 0, 7}));
}

TEST(ColourSubstitution, WithoutSwapOnlySourcesChangeAndTheFirstPairWins)
{
    FCObjImage img = Row({kRed, kBlue});
    // A pixel near both pairs' sources takes the first pair's target.
    FCPixelSubStituteColor one({RGBQUAD{0, 0, 250, 0}, RGBQUAD{0, 0, 255, 0}},
                               {kGreen, RGBQUAD{9, 9, 9, 0}}, 10, 0);
    ASSERT_TRUE(img.ApplyProcessor(one));
    EXPECT_TRUE(Same(At(img, 0), RGBQUAD{0, 255, 0, 200}));
    EXPECT_TRUE(Same(At(img, 1), kBlue));
    // A clone carries the lists, the tolerance and the flag.
    FCObjImage again = Row({kRed});
    auto clone = one.Clone();
    ASSERT_TRUE(again.ApplyProcessor(*clone));
    EXPECT_TRUE(Same(At(again, 0), RGBQUAD{0, 255, 0, 200}));
}

TEST(ColourSubstitution, RefusesPaletteImages)
{
    FCObjImage img(4, 4, 8);
    FCPixelSubStituteColor swap({kRed}, {kBlue}, 0, 1);
    EXPECT_FALSE(swap.ValidateImage(img));
    FCPixelGrayscaleAlpha grey;
    FCObjImage rgb(4, 4, 24);
    EXPECT_FALSE(grey.ValidateImage(rgb));
}

TEST(GrayscaleAlpha, BrightnessBecomesAlpha)
{
    FCObjImage img = Row({RGBQUAD{255, 255, 255, 0}, RGBQUAD{0, 0, 0, 255},
                          RGBQUAD{100, 50, 200, 9}});
    FCPixelGrayscaleAlpha grey;
    ASSERT_TRUE(img.ApplyProcessor(grey));
    EXPECT_EQ(At(img, 0).rgbReserved, 255); // white: (59 + 30 + 11) * 255 / 100
    EXPECT_EQ(At(img, 1).rgbReserved, 0);
    // (59 * 50 + 30 * 200 + 11 * 100) / 100 = 100; the colour stays.
    EXPECT_TRUE(Same(At(img, 2), RGBQUAD{100, 50, 200, 100}));
}

} // namespace
