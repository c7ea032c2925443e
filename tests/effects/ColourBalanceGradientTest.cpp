/*
 * Checks colour balance, hue and saturation, and the gradient family. The first two are table
 * driven, and their tables reflect the settings only after a run, so the tests apply the processor
 * to an image before they read a table. Gradients are tested from the inside out: first the factor
 * for a point, then the colour of a single pixel, then whole images. The persistence cases save a
 * configured processor, load it into one built with different settings and compare the pixels both
 * produce.
 */
#include "effects/ColourBalance.h"
#include "effects/ColourModel.h"
#include "effects/Gradient.h"

#include "tests/effects/SaveLoadRun.h"

#include <cmath>

using namespace effecttest;

// --- colour balance -----------------------------------------------------------------------------

TEST(ColourBalance, ZeroShiftsMapEveryValueToItself)
{
    FCPixelColorBalanceEx balance;
    balance.m_nToneRegion = FCPixelColorBalanceEx::kMidtones;
    // Only the red shift is set here; the identity blue table below shows that a freshly built
    // object leaves the other channels neutral too.
    balance.m_nCyanRed = 0;
    FCObjImage img = PatternImage(16, 16, 32);
    const FCObjImage src(img);
    img.ApplyProcessor(balance);
    EXPECT_TRUE(SamePixels(img, src));
    // The pattern need not contain all byte values, so the tables are walked in full as well.
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(balance.GetRedTable()[i], i);
        ASSERT_EQ(balance.GetBlueTable()[i], i);
    }
}

struct BalanceCase
{
    const char* what;
    // Region 0 is shadows, 1 midtones and 2 highlights. The index is the channel value going in
    // and want is the value coming out.
    int region, cyanRed;
    int index, want;
};

class ColourBalanceTables : public ::testing::TestWithParam<BalanceCase>
{
};

TEST_P(ColourBalanceTables, FollowTheRegionCurves)
{
    const BalanceCase& c = GetParam();
    FCPixelColorBalanceEx balance;
    balance.m_nToneRegion = c.region;
    balance.m_nCyanRed = c.cyanRed;
    // The picture's content does not matter; applying the processor is what fills the tables.
    FCObjImage img = PatternImage(2, 2, 24);
    img.ApplyProcessor(balance);
    EXPECT_EQ(balance.GetRedTable()[c.index], c.want) << c.what;
    EXPECT_EQ(balance.GetGreenTable()[c.index], c.index) << "other channels stay";
}

// Midtones use a parabola centred on 127: at 127, +50 adds trunc(50 * 0.667) = 33 and gives 160,
// while at 0 the factor 1 - (127 / 127)^2 is zero and nothing moves. Shadows -100 at 255 is the
// far end of the mirrored hyperbola: 255 - trunc(100 * (1.075 - 1)) = 248.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourBalanceTables,
    ::testing::Values(
        // 255 + trunc(100 * (1.075 - 1 / 16.9375)) clamps to 255.
        BalanceCase{"highlights +100 at 255", 2, 100, 255, 255},
        BalanceCase{"highlights +100 at 200", 2, 100, 200, 255},
        // 0 + trunc(100 * (1.075 - 1)) = 7.
        BalanceCase{"highlights +100 at 0", 2, 100, 0, 7},
        // 50 - trunc(100 * 0.667 * (1 - (77 / 127)^2)) = 50 - 42.
        BalanceCase{"highlights -100 follows the parabola", 2, -100, 50, 8},
        // Mirrored hyperbola: 40 - trunc(100 * (1.075 - 1 / (215 / 16 + 1))) = 40 - 100 -> 0.
        BalanceCase{"shadows -100 darkens", 0, -100, 40, 0},
        BalanceCase{"shadows -100 at 255", 0, -100, 255, 248},
        BalanceCase{"midtones +50 at 127", 1, 50, 127, 160},
        BalanceCase{"midtones +50 at 0", 1, 50, 0, 0},
        // A stored region outside the three adjusts nothing.
        BalanceCase{"region 7", 7, 100, 100, 100},
        BalanceCase{"huge shift stays defined", 2, 2000000000, 10, 255}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ColourBalance, PreservedLuminosityKeepsTheLightness)
{
    FCPixelColorBalanceEx balance;
    balance.m_nToneRegion = FCPixelColorBalanceEx::kMidtones;
    balance.m_nCyanRed = 80;
    balance.m_nYellowBlue = -40;
    balance.m_bPreserveLuminosity = true;
    const FCObjImage src = PatternImage(20, 20, 32);
    const FCObjImage out = Applied(balance, src);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const BYTE* s = src.GetBits(x, y);
            const BYTE* o = out.GetBits(x, y);
            // The largest plus the smallest channel is twice the HLS lightness, which leaves the
            // comparison free of halves.
            const int before = std::max({s[0], s[1], s[2]}) + std::min({s[0], s[1], s[2]});
            const int after = std::max({o[0], o[1], o[2]}) + std::min({o[0], o[1], o[2]});
            // Going to HLS and back rounds to bytes, so the doubled lightness may differ by 2,
            // that is one level.
            ASSERT_NEAR(after, before, 2) << x << "," << y;
            ASSERT_EQ(o[3], s[3]);
        }
}

// --- hue and saturation ------------------------------------------------------------------------

TEST(HueSaturation, NeutralSettingsGiveIdentityTables)
{
    FCPixelHueSaturationEx hs;
    FCObjImage img = PatternImage(4, 4, 24);
    img.ApplyProcessor(hs);
    for (int j = 0; j < 256; ++j) {
        ASSERT_EQ(hs.GetHueTable()[j], j);
        ASSERT_EQ(hs.GetSaturationTable()[j], j);
    }
}

TEST(HueSaturation, TablesShiftHueAndScaleSaturation)
{
    // A hue setting of 200 adds 127 to an entry, and a result above 255 wraps by subtracting 255:
    // 200 + 127 = 327 becomes 72, 128 + 127 = 255 stays, and 129 + 127 = 256 becomes 1. A
    // saturation of 200 doubles: 100 becomes 200, and 200 stops at 255.
    FCPixelHueSaturationEx hs;
    hs.m_nHue = 200;
    hs.m_nSaturation = 200;
    FCObjImage img = PatternImage(4, 4, 24);
    img.ApplyProcessor(hs);
    EXPECT_EQ(hs.GetHueTable()[200], 72);
    EXPECT_EQ(hs.GetHueTable()[0], 127);
    EXPECT_EQ(hs.GetHueTable()[128], 255);
    EXPECT_EQ(hs.GetHueTable()[129], 1);
    EXPECT_EQ(hs.GetSaturationTable()[100], 200);
    EXPECT_EQ(hs.GetSaturationTable()[200], 255);
    // The same object runs again with new settings, so its tables must be rebuilt on each run and
    // not kept from the first.
    hs.m_nHue = 0;
    hs.m_nSaturation = 0;
    img.ApplyProcessor(hs);
    EXPECT_EQ(hs.GetHueTable()[0], 128) << "shift -180: -127 + 255";
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(hs.GetSaturationTable()[j], 0);
}

TEST(HueSaturation, NoSaturationTurnsPixelsToTheGreyOfTheirLightness)
{
    FCPixelHueSaturationEx hs;
    // With no saturation the hue has no influence, so the three channels must agree.
    hs.m_nSaturation = 0;
    const FCObjImage src = PatternImage(16, 16, 32);
    const FCObjImage out = Applied(hs, src);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const BYTE* s = src.GetBits(x, y);
            const BYTE* o = out.GetBits(x, y);
            double h, l, sat;
            RgbToHls(s, h, l, sat);
            // The lightness is a fraction from 0 to 1. The product is truncated, not rounded, and
            // the processor has to match that exactly.
            const int grey = int(l * 255);
            ASSERT_EQ(o[0], grey);
            ASSERT_EQ(o[1], grey);
            ASSERT_EQ(o[2], grey);
            ASSERT_EQ(o[3], s[3]);
        }
}

// --- gradients ------------------------------------------------------------------------------

namespace {

// RGBQUAD is ordered blue, green, red, reserved. Running from black to white makes the factor
// readable as a byte: 0.5 becomes 127.
const RGBQUAD kBlack{0, 0, 0, 255};
const RGBQUAD kWhite{255, 255, 255, 255};

// Colours one pixel held in a local buffer, so x and y may lie far outside the 1 x 1 image, as -10
// and 150 do below. Returning blue is enough because black to white keeps the channels equal.
int GreyAt(FCPixelGradientBase& g, int x, int y)
{
    BYTE p[4] = {9, 9, 9, 77};
    FCObjImage img(1, 1, 32);
    g.ProcessPixel(img, x, y, p);
    EXPECT_EQ(p[3], 77) << "alpha is left alone";
    return p[0];
}

} // namespace

struct LineCase
{
    // Repeat 0 holds the end colours, 1 starts over and 2 runs back and forth; 5, which is none of
    // these, holds the ends like 0.
    int repeat, x, want;
};

class LinearGradient : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LinearGradient, RepeatsAsAsked)
{
    const LineCase& c = GetParam();
    // The factor is x / 100, and the y of 7 must have no effect on a horizontal line.
    FCPixelGradientLine line(0, 0, 100, 0, kBlack, kWhite, c.repeat);
    EXPECT_EQ(GreyAt(line, c.x, 7), c.want) << "repeat " << c.repeat << " x " << c.x;
}

// At x = 150 the raw factor is 1.5: held it gives 255, starting over leaves 0.5 and 127, and
// mirrored 2 - 1.5 is again 127. At exactly 100, repeat 1 is already back at 0 while repeat 2
// peaks at 255. Left of the start, repeat 1 stays at the first colour and does not wrap.
INSTANTIATE_TEST_SUITE_P(Cases, LinearGradient,
                         ::testing::Values(LineCase{0, 50, 127}, LineCase{0, 150, 255},
                                           LineCase{0, -10, 0}, LineCase{1, 150, 127},
                                           LineCase{1, 100, 0}, LineCase{1, -10, 0},
                                           LineCase{2, 150, 127}, LineCase{2, 100, 255},
                                           LineCase{2, 200, 0}, LineCase{5, 150, 255}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Gradients, FactorsOfTheCentredAndConicalKinds)
{
    // The arguments are the corners of a bounding box, so the centre is (50, 25) and the factor
    // reaches 1 at the middle of each side, whatever the box's proportions.
    FCPixelGradientRadial radial(0, 0, 100, 50, kBlack, kWhite, 0);
    EXPECT_DOUBLE_EQ(radial.CalculateFactor(100, 25), 1.0);
    EXPECT_DOUBLE_EQ(radial.CalculateFactor(50, 50), 1.0);
    EXPECT_DOUBLE_EQ(radial.CalculateFactor(50, 25), 0.0);
    FCPixelGradientRect rect(0, 0, 100, 50, kBlack, kWhite, 0);
    // A corner of the box also counts as 1 here, where the elliptical distance would be the square
    // root of 2.
    EXPECT_DOUBLE_EQ(rect.CalculateFactor(100, 0), 1.0);
    EXPECT_DOUBLE_EQ(rect.CalculateFactor(75, 25), 0.5);
    FCPixelGradientRadial odd(0, 0, 3, 3, kBlack, kWhite, 0);
    // The centre of an odd box stays at 1.5 and is not cut to a whole pixel: (3 - 1.5) / 1.5 = 1
    // and (1 - 1.5) / 1.5 = -1/3, whose squares are 1 and 1/9. The result above 1 is also returned
    // unclamped.
    EXPECT_NEAR(odd.CalculateFactor(3, 1), std::sqrt(1.0 / 9 + 1), 1e-12);

    // The first point is the apex and the second sets the direction. The factor grows with the
    // angle away from it, on both sides alike: 0 straight ahead, 0.5 at a right angle, 1 directly
    // behind. The apex itself has no angle and gives 0.5.
    FCPixelGradientConicalSym sym(10, 10, 20, 10, kBlack, kWhite, 0);
    EXPECT_DOUBLE_EQ(sym.CalculateFactor(10, 10), 0.5);
    EXPECT_DOUBLE_EQ(sym.CalculateFactor(30, 10), 0.0);
    EXPECT_DOUBLE_EQ(sym.CalculateFactor(0, 10), 1.0);
    EXPECT_DOUBLE_EQ(sym.CalculateFactor(10, 0), 0.5);
    EXPECT_DOUBLE_EQ(sym.CalculateFactor(10, 20), 0.5);
    // Here the factor runs once around the full turn, so directly behind is 0.5. The two right
    // angles add up to 1, which leaves open the side on which it starts.
    FCPixelGradientConicalASym asym(10, 10, 20, 10, kBlack, kWhite, 0);
    EXPECT_DOUBLE_EQ(asym.CalculateFactor(10, 10), 0.5);
    EXPECT_DOUBLE_EQ(asym.CalculateFactor(30, 10), 0.0);
    EXPECT_DOUBLE_EQ(asym.CalculateFactor(0, 10), 0.5);
    EXPECT_NEAR(asym.CalculateFactor(10, 0) + asym.CalculateFactor(10, 20), 1.0, 1e-12);
    // The ramp is mirrored about its start at x = 50: 25 and 75 are both 25 away on a length of
    // 50.
    FCPixelGradientBiLine bi(50, 0, 100, 0, kBlack, kWhite, 0);
    EXPECT_DOUBLE_EQ(bi.CalculateFactor(25, 3), 0.5);
    EXPECT_DOUBLE_EQ(bi.CalculateFactor(75, 3), 0.5);
}

TEST(Gradients, DegenerateGeometryGivesTheFirstColour)
{
    // These shapes have no length, no width or no extent at all, so dividing by their size is
    // impossible. The red of 200 tells the first colour from the source's 3 and from white's 255.
    const RGBQUAD red{0, 0, 200, 255};
    FCPixelGradientLine dot(5, 5, 5, 5, red, kWhite, 1);
    FCPixelGradientRect flat(0, 0, 0, 10, red, kWhite, 2);
    FCPixelGradientRadial none(3, 3, 3, 3, red, kWhite, 0);
    for (FCPixelGradientBase* g : std::initializer_list<FCPixelGradientBase*>{&dot, &flat, &none}) {
        FCObjImage img = Applied(*g, Uniform(8, 8, 24, 1, 2, 3));
        EXPECT_EQ(img.GetBits(3, 3)[2], 200);
    }
}

TEST(Gradients, FillImagesAndLeaveAlpha)
{
    // The end colour's reserved byte is 0, yet alpha must stay 33. At x = 3 the factor is 3 / 9,
    // so red is 255 / 3 = 85.
    FCPixelGradientLine line(0, 0, 9, 0, kBlack, RGBQUAD{90, 180, 255, 0}, 0);
    const FCObjImage out = Applied(line, Uniform(10, 3, 32, 7, 7, 7, 33));
    EXPECT_EQ(out.GetBits(0, 1)[0], 0);
    EXPECT_EQ(out.GetBits(9, 1)[1], 180);
    EXPECT_EQ(out.GetBits(3, 1)[2], 85);
    EXPECT_EQ(out.GetBits(3, 1)[3], 33);
}

class GradientPersistence : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P(GradientPersistence, SaveLoadRunGivesTheSamePixels)
{
    ExpectSaveLoadRunSame(GetParam());
}

namespace {
// The colours differ in all four bytes, so a swapped or lost part of a stored colour can show.
const RGBQUAD kA{10, 200, 30, 255}, kB{250, 20, 130, 9};
}

// The first function of a case builds the configured processor and the second one with other
// values, with kA and kB swapped for the gradients. A setting that is not carried over thus keeps
// a wrong value and can change the picture.
INSTANTIATE_TEST_SUITE_P(
    Effects, GradientPersistence,
    ::testing::Values(
        EffectCase{"ColorBalance",
                   [] {
                       auto p = std::make_unique<FCPixelColorBalanceEx>();
                       p->m_nToneRegion = 2;
                       p->m_nCyanRed = 40;
                       p->m_nMagentaGreen = -30;
                       p->m_nYellowBlue = 20;
                       p->m_bPreserveLuminosity = true;
                       return p;
                   },
                   [] { return std::make_unique<FCPixelColorBalanceEx>(); }},
        EffectCase{"HueSaturation",
                   [] {
                       auto p = std::make_unique<FCPixelHueSaturationEx>();
                       p->m_nHue = 140;
                       p->m_nSaturation = 60;
                       return p;
                   },
                   [] { return std::make_unique<FCPixelHueSaturationEx>(); }},
        EffectCase{"Line",
                   [] { return std::make_unique<FCPixelGradientLine>(3, 4, 30, 17, kA, kB, 2); },
                   [] { return std::make_unique<FCPixelGradientLine>(0, 0, 1, 1, kB, kA, 0); }},
        EffectCase{"BiLine",
                   [] { return std::make_unique<FCPixelGradientBiLine>(20, 4, 30, 9, kA, kB, 1); },
                   [] { return std::make_unique<FCPixelGradientBiLine>(0, 0, 1, 1, kB, kA, 0); }},
        EffectCase{"ConicalSym",
                   [] { return std::make_unique<FCPixelGradientConicalSym>(20, 14, 30, 9, kA, kB, 0); },
                   [] { return std::make_unique<FCPixelGradientConicalSym>(0, 0, 1, 1, kB, kA, 0); }},
        EffectCase{"ConicalASym",
                   [] { return std::make_unique<FCPixelGradientConicalASym>(20, 14, 30, 9, kA, kB, 0); },
                   [] { return std::make_unique<FCPixelGradientConicalASym>(0, 0, 1, 1, kB, kA, 0); }},
        EffectCase{"Radial",
                   [] { return std::make_unique<FCPixelGradientRadial>(3, 4, 30, 17, kA, kB, 2); },
                   [] { return std::make_unique<FCPixelGradientRadial>(0, 0, 1, 1, kB, kA, 0); }},
        EffectCase{"Rect",
                   [] { return std::make_unique<FCPixelGradientRect>(-3, 5, 30, 18, kA, kB, 1); },
                   [] { return std::make_unique<FCPixelGradientRect>(0, 0, 1, 1, kB, kA, 0); }}),
    CaseName);

TEST(Gradients, CopyingALineGradientCopiesItsColours)
{
    FCPixelGradientLine a(3, 4, 30, 17, kA, kB, 2);
    FCPixelGradientLine b(0, 0, 1, 1, kB, kA, 0);
    b = a;
    // Assigning an object to itself must leave its colours and geometry intact; the comparison
    // below runs after both assignments.
    b = b;
    const FCObjImage src = PatternImage(41, 29, 24);
    EXPECT_TRUE(SamePixels(Applied(b, src), Applied(a, src)));
}
