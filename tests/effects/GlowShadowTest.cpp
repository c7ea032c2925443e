/*
 * Checks alpha compositing first, then the glow, bevel, smooth edge and shadow effects that work
 * on colour bands, alpha or image size. Most expected values are worked out by hand from integer
 * arithmetic, so a change in rounding or in the order of a division shows up as a failure. Uniform
 * images make a result depend on position alone, while patterned ones show that bytes outside an
 * effect's reach are kept. The parameterised tests take their numbers from the case tables beside
 * them, and the final one puts each effect through saving, loading and running.
 */
#include "effects/GlowShadow.h"
#include "imaging/AlphaComposite.h"

#include "tests/effects/SaveLoadRun.h"

using namespace effecttest;

// --- compositing --------------------------------------------------------------------------------

struct CombineCase
{
    // Bytes are in memory order: blue, green, red, alpha. The opacity used is the separate alpha
    // value; the fourth byte of src has no influence on the expected result.
    BYTE bg[4], src[4];
    int alpha;
    BYTE want[4];
};

class CombineAlpha : public ::testing::TestWithParam<CombineCase>
{
};

TEST_P(CombineAlpha, PlacesTheSourceOverTheBackground)
{
    const CombineCase& c = GetParam();
    BYTE out[4];
    CombineAlphaPixel(out, c.bg, c.src, c.alpha);
    EXPECT_EQ(0, std::memcmp(out, c.want, 4))
        << int(out[0]) << " " << int(out[1]) << " " << int(out[2]) << " " << int(out[3]);
    // The destination may be the background itself.
    BYTE inPlace[4];
    // A version that wrote a channel or the alpha before it had finished reading the background
    // would pass the first comparison and fail this one.
    std::memcpy(inPlace, c.bg, 4);
    CombineAlphaPixel(inPlace, inPlace, c.src, c.alpha);
    EXPECT_EQ(0, std::memcmp(inPlace, c.want, 4));
}

// In the last case both alphas are 128. The source weighs 128 * 255 = 32640 and the background 128
// * (255 - 128) = 16256, together 48896. Blue is (200 * 32640 + 100 * 16256) / 48896 = 166, and
// the resulting alpha is 48896 / 255 = 191, both rounded down.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombineAlpha,
    ::testing::Values(
        // Transparent background, alpha 0: white and transparent, not the source colour.
        CombineCase{{10, 20, 30, 0}, {1, 2, 3, 200}, 0, {255, 255, 255, 0}},
        CombineCase{{10, 20, 30, 99}, {1, 2, 3, 200}, 0, {10, 20, 30, 99}},
        CombineCase{{10, 20, 30, 0}, {1, 2, 3, 200}, 77, {1, 2, 3, 77}},
        CombineCase{{10, 20, 30, 40}, {1, 2, 3, 9}, 255, {1, 2, 3, 255}},
        CombineCase{{100, 100, 100, 255}, {200, 200, 200, 0}, 128, {150, 150, 150, 255}},
        CombineCase{{100, 0, 255, 128}, {200, 255, 0, 0}, 128, {166, 170, 84, 191}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Compositing, BlendImageClipsAndScalesByOpacity)
{
    FCObjImage base = Uniform(10, 10, 32, 0, 0, 0, 255);
    const FCObjImage top = Uniform(4, 4, 32, 200, 200, 200, 255);
    // The 4 x 4 top starts at (8, -2), so only columns 8 to 9 and rows 0 to 1 land on the base.
    // The four checks below sit just inside and just outside that corner.
    BlendImage(base, top, 8, -2, 50);
    // Alpha 255 * 50 / 100 = 127 over opaque black: 200 * 32385 / 65025 = 99.
    EXPECT_EQ(base.GetBits(8, 0)[0], 99);
    EXPECT_EQ(base.GetBits(9, 1)[0], 99);
    EXPECT_EQ(base.GetBits(7, 0)[0], 0);
    EXPECT_EQ(base.GetBits(8, 2)[0], 0);
    const FCObjImage before(base);
    // At x = 10 the top begins one column past the right edge, so nothing overlaps and the base
    // must stay as it was.
    BlendImage(base, top, 10, 0, 100);
    EXPECT_TRUE(SamePixels(base, before));
    FCObjImage rgb = Uniform(4, 4, 24, 1, 1, 1);
    BlendImage(base, rgb, 0, 0, 100);
    EXPECT_TRUE(SamePixels(base, before));
}

TEST(Compositing, AlphaMovesToAMaskAndBack)
{
    const FCObjImage src = PatternImage(9, 7, 32);
    FCObjImage mask;
    ExtractAlpha(src, mask);
    ASSERT_EQ(mask.ColorBits(), 8);
    EXPECT_EQ(*mask.GetBits(3, 4), src.GetBits(3, 4)[3]);
    FCObjImage target = Uniform(9, 7, 32, 1, 2, 3, 0);
    PutAlphaChannel(target, mask);
    EXPECT_EQ(target.GetBits(3, 4)[3], src.GetBits(3, 4)[3]);
    EXPECT_EQ(target.GetBits(3, 4)[0], 1);
    // One column narrower than the mask: a size mismatch leaves the target's alpha at 0 instead of
    // copying the part that fits.
    FCObjImage wrongSize = Uniform(8, 7, 32, 1, 2, 3, 0);
    PutAlphaChannel(wrongSize, mask);
    EXPECT_EQ(wrongSize.GetBits(3, 4)[3], 0);
}

// --- soft glow and inner bevel -----------------------------------------------------------------

TEST(SoftGlow, SmallRadiiBlurWithTwoAndOnlyBrighten)
{
    const FCObjImage src = PatternImage(30, 20, 32);
    FCPixelSoftGlow zero(0, 100, 100), one(1, 100, 100), two(2, 100, 100);
    const FCObjImage want = Applied(two, src);
    EXPECT_TRUE(SamePixels(Applied(zero, src), want));
    EXPECT_TRUE(SamePixels(Applied(one, src), want));
    // Screening never darkens, and alpha is left alone.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_GE(want.GetBits(x, y)[c], src.GetBits(x, y)[c]);
            ASSERT_EQ(want.GetBits(x, y)[3], src.GetBits(x, y)[3]);
        }
    // Screening a uniform 128 with itself: 255 - (127 * 127 + 128) / 255 = 192.
    FCPixelSoftGlow glow(4, 100, 100);
    const FCObjImage grey = Applied(glow, Uniform(20, 20, 24, 128, 128, 128));
    EXPECT_NEAR(grey.GetBits(10, 10)[0], 192, 1);
}

TEST(InnerBevel, BandsFollowTheImageEdges)
{
    // The left and top bands are lit (160) and the right and bottom ones shaded (40), with 100 as
    // the neutral level in the middle. Where a lit band crosses the other lit one, the diagonal is
    // neutral, as at (5, 5) and (0, 0). The shaded corner (99, 49) stays at 40.
    struct
    {
        int x, y, level;
    } const cases[] = {{10, 30, 160}, {90, 30, 40}, {50, 45, 40}, {50, 25, 100}, {5, 5, 100},
                       {30, 5, 160},  {99, 49, 40}, {0, 0, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(FCPixelInnerBevel::BevelLevel(c.x, c.y, 100, 50, 20), c.level)
            << c.x << "," << c.y;
}

TEST(InnerBevel, ScalesColoursByTheSmoothedBands)
{
    for (int bpp : {24, 32}) {
        // Levels act as percentages, so a source value of 100 makes each output equal to its
        // level: 100 * 160 / 100 = 160. The sampled points other than (5, 5) lie inside a band,
        // where smoothing does not change the level.
        FCPixelInnerBevel bevel(20, 2);
        const FCObjImage out = Applied(bevel, Uniform(100, 50, bpp, 100, 100, 100, 77));
        EXPECT_EQ(out.GetBits(10, 30)[0], 160);
        EXPECT_EQ(out.GetBits(90, 30)[1], 40);
        EXPECT_EQ(out.GetBits(50, 45)[2], 40);
        EXPECT_EQ(out.GetBits(50, 25)[0], 100);
        // The 2 x 2 smoothing reaches across the diagonal: (100 + 160 + 160 + 100) / 4.
        EXPECT_EQ(out.GetBits(5, 5)[0], 130);
        if (bpp == 32)
            EXPECT_EQ(out.GetBits(10, 30)[3], 77);
    }
    EXPECT_EQ(FCPixelInnerBevel(0, 10).GetSize(), 1);
}

// --- smooth edge --------------------------------------------------------------------------------

TEST(SmoothEdge, TransparentImagesStayAsTheyAre)
{
    const FCObjImage src = Uniform(12, 9, 32, 1, 2, 3, 0);
    FCPixelSmoothEdge edge(3);
    EXPECT_TRUE(SamePixels(Applied(edge, src), src));
    const FCObjImage rgb = Uniform(12, 9, 24, 1, 2, 3);
    EXPECT_TRUE(SamePixels(Applied(edge, rgb), rgb));
}

struct FeatherCase
{
    int block;
    std::vector<int> alphas; // at distance 1, 2, ... from the transparent ring
};

class SmoothEdgeFeather : public ::testing::TestWithParam<FeatherCase>
{
};

TEST_P(SmoothEdgeFeather, FadesAnOpaqueImageOverBlockPlusOnePixels)
{
    const FeatherCase& c = GetParam();
    const FCObjImage src = Uniform(24, 20, 32, 9, 8, 7, 255);
    // The image is opaque right up to its border, so the fade seen here comes from treating the
    // outside as transparent. Distance 1 is the outermost row or column.
    FCPixelSmoothEdge edge(c.block);
    const FCObjImage out = Applied(edge, src);
    for (size_t d = 0; d < c.alphas.size(); ++d) {
        const int i = int(d);
        EXPECT_EQ(out.GetBits(i, 10)[3], c.alphas[d]) << "left, distance " << d + 1;
        EXPECT_EQ(out.GetBits(23 - i, 10)[3], c.alphas[d]) << "right, distance " << d + 1;
        EXPECT_EQ(out.GetBits(12, i)[3], c.alphas[d]) << "top, distance " << d + 1;
        EXPECT_EQ(out.GetBits(12, 19 - i)[3], c.alphas[d]) << "bottom, distance " << d + 1;
    }
    EXPECT_EQ(out.GetBits(12, 10)[3], 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(0, std::memcmp(out.GetBits(x, y), src.GetBits(x, y), 3));
}

// The values follow 255 * distance / (block + 1), rounded, until they reach 255. Block 3 gives
// 63.75, 127.5 and 191.25, hence 64, 128 and 191. Block 0 is raised to 1 and so starts at 128 too.
INSTANTIATE_TEST_SUITE_P(Cases, SmoothEdgeFeather,
                         ::testing::Values(FeatherCase{1, {128, 255, 255}},
                                           FeatherCase{3, {64, 128, 191, 255, 255}},
                                           FeatherCase{0, {128, 255}}),
                         [](const auto& info) { return "Block" + std::to_string(info.index); });

TEST(SmoothEdge, HaloRisesFromTheCentre)
{
    FCObjImage halo;
    // Radius 2 gives a side of 2 * (2 + 1) + 1 = 7 with its centre at (3, 3). The level climbs
    // from 0 to 255 over three pixels, 85 at a time. The corner is about 4.2 pixels away, beyond
    // the last step, and is held at 255.
    FCPixelSmoothEdge::FCPixelCreateHalo make(2, 0, 255);
    halo.ApplyProcessor(make);
    ASSERT_EQ(halo.Width(), 7);
    ASSERT_EQ(halo.ColorBits(), 8);
    EXPECT_EQ(*halo.GetBits(3, 3), 0);
    EXPECT_EQ(*halo.GetBits(4, 3), 85);
    EXPECT_EQ(*halo.GetBits(5, 3), 170);
    EXPECT_EQ(*halo.GetBits(6, 3), 255);
    EXPECT_EQ(*halo.GetBits(0, 0), 255);
}

// --- drop shadow --------------------------------------------------------------------------------

struct ShadowGrowth
{
    int smooth, dx, dy;
    int w, h, posX, posY;
};

class DropShadowGrowth : public ::testing::TestWithParam<ShadowGrowth>
{
};

TEST_P(DropShadowGrowth, GrowsTowardsTheShadowAndKeepsThePicturePlace)
{
    const ShadowGrowth& c = GetParam();
    FCObjImage img = Uniform(40, 30, 32, 0, 0, 255, 255);
    img.SetGraphObjPos(100, 200);
    FCPixelAddShadow shadow(c.smooth, 0xFF000000, 75, c.dx, c.dy);
    img.ApplyProcessor(shadow);
    EXPECT_EQ(img.Width(), c.w);
    EXPECT_EQ(img.Height(), c.h);
    EXPECT_EQ(img.GetGraphObjPos().x, c.posX);
    EXPECT_EQ(img.GetGraphObjPos().y, c.posY);
    // The picture itself sits where it was on the canvas, unchanged.
    const BYTE* p = img.GetBits(100 - c.posX + 3, 200 - c.posY + 3);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 255);
}

// Each side grows by the blur plus the offset towards it, and by nothing when that sum is
// negative. In the first case the left side gains 5 + 20 = 25, the right nothing, and top and
// bottom 5 each: 65 x 40, with the position moved to (75, 195). A blur of 1 counts as 2, so the
// last case gains 3 + 2 = 5 on the right and 4 + 2 = 6 at the top.
INSTANTIATE_TEST_SUITE_P(Cases, DropShadowGrowth,
                         ::testing::Values(ShadowGrowth{5, -20, 0, 65, 40, 75, 195},
                                           ShadowGrowth{5, 0, 0, 50, 40, 95, 195},
                                           ShadowGrowth{4, 10, 10, 54, 44, 100, 200},
                                           ShadowGrowth{1, 3, -4, 45, 36, 100, 194}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DropShadow, ShadowTakesTheColourAndOpacity)
{
    FCPixelAddShadow shadow(4, 0x00102030, 50, 10, 10);
    EXPECT_EQ(shadow.GetShadow().nAlpha, 50);
    const FCObjImage out = Applied(shadow, Uniform(40, 40, 32, 0, 0, 255, 255));
    // (45, 45) is outside the 40 x 40 picture but inside its shadow, which covers 10 to 49 both
    // ways, far enough in for a blur of 4 not to thin it. Alpha is 255 * 50 / 100 = 127. The zero
    // top byte of the colour does not make the shadow transparent.
    const BYTE* p = out.GetBits(45, 45);
    EXPECT_EQ(p[0], 0x30);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x10);
    EXPECT_EQ(p[3], 127);
    EXPECT_EQ(out.GetBits(53, 53)[3], 0) << "beyond the blur";
    FCPixelAddShadow clamped(0, 0, 500, 0, 0);
    EXPECT_EQ(clamped.GetShadow().nSmooth, 2);
    EXPECT_EQ(clamped.GetShadow().nAlpha, 100);
    EXPECT_EQ(ShadowParams().crColor, 0xFF4B4B4Bu);
    const FCObjImage rgb = Uniform(10, 10, 24, 0, 0, 255);
    EXPECT_TRUE(SamePixels(Applied(clamped, rgb), rgb));
}

class GlowShadowPersistence : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P(GlowShadowPersistence, SaveLoadRunGivesTheSamePixels)
{
    // An opaque middle in a transparent frame, so the smooth edge and the shadow have edges.
    const auto image = [](int bpp) {
        return MakeImage(41, 29, bpp, [bpp](int x, int y, BYTE* p) {
            p[0] = BYTE(x * 6);
            p[1] = BYTE(y * 8);
            p[2] = 99;
            if (bpp == 32)
                p[3] = x > 5 && x < 35 && y > 4 && y < 25 ? 255 : 0;
        });
    };
    // The smooth edge refuses 24-bit images, which then stay as they are.
    ExpectSaveLoadRunSame(GetParam(), image, false);
}

// The first two effects build their second processor with other parameters, so equal pixels after
// loading can only come from the stored settings. The last two restore nothing, so both factories
// must use the same parameters for the results to agree.
INSTANTIATE_TEST_SUITE_P(
    Effects, GlowShadowPersistence,
    ::testing::Values(
        EffectCase{"InnerBevel", [] { return std::make_unique<FCPixelInnerBevel>(7, 3); },
                   [] { return std::make_unique<FCPixelInnerBevel>(20, 10); }},
        EffectCase{"SmoothEdge", [] { return std::make_unique<FCPixelSmoothEdge>(4); },
                   [] { return std::make_unique<FCPixelSmoothEdge>(1); }},
        // These keep nothing: loading succeeds and the catalogue's values stay.
        EffectCase{"SoftGlow", [] { return std::make_unique<FCPixelSoftGlow>(10, 100, 100); },
                   [] { return std::make_unique<FCPixelSoftGlow>(10, 100, 100); }},
        EffectCase{"AddShadow",
                   [] { return std::make_unique<FCPixelAddShadow>(10, 0xFF808080, 75, 5, 5); },
                   [] { return std::make_unique<FCPixelAddShadow>(10, 0xFF808080, 75, 5, 5); }}),
    CaseName);
