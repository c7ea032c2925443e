/*
 * Runs the edge effect on small images and checks which pixels it cuts away, which colour they
 * take, and that alpha becomes 0 where there is one. Uniform sources make each cut pixel stand
 * out, either through CountChanged or through its alpha, while a patterned source serves where
 * nothing may change. The effect gets the tooth width first, then four side switches, the shape
 * and the fill as a COLORREF. The last test checks that a clone draws the same as its original.
 */
#include "filters/EdgeEffect.h"

#include "tests/effects/EffectTestSupport.h"

using namespace effecttest;

namespace {

// Pixels that differ from the source, with their positions checked against a predicate.
int CountChanged(const FCObjImage& out, const FCObjImage& src, int& minX)
{
    int n = 0;
    // Stays at the image width, one past the last column, when no pixel differs.
    minX = out.Width();
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            if (std::memcmp(out.GetBits(x, y), src.GetBits(x, y), size_t(out.ColorBits() / 8))) {
                ++n;
                minX = std::min(minX, x);
            }
    return n;
}

} // namespace

TEST(EdgeEffect, CutsTrianglesAlongTheRightSide)
{
    for (int bpp : {24, 32}) {
        const FCObjImage src = Uniform(200, 100, bpp, 10, 20, 30, 255);
        // Fill colour: red 0x11, green 0x22, blue 0x33.
        FCPixelEdgeEffect edge(25, 0, 0, 1, 0, 0, 0x332211);
        const FCObjImage out = Applied(edge, src);
        for (int k = 0; k < 4; ++k) {
            // Tooth k covers rows 25k to 25k + 24, so its deepest row is the middle one: 12, 37,
            // 62 and 87. There it reaches 12 pixels in, columns 188 to 199, which is why 188 has
            // changed and 187 has not.
            const int tip = 12 + 25 * k;
            // Bytes lie in the order blue, green, red, the reverse of the COLORREF's.
            const BYTE* p = out.GetBits(199, tip);
            EXPECT_EQ(p[0], 0x33);
            EXPECT_EQ(p[1], 0x22);
            EXPECT_EQ(p[2], 0x11);
            if (bpp == 32)
                EXPECT_EQ(p[3], 0);
            EXPECT_NE(std::memcmp(out.GetBits(188, tip), src.GetBits(188, tip), 3), 0) << tip;
            EXPECT_EQ(std::memcmp(out.GetBits(187, tip), src.GetBits(187, tip), 3), 0) << tip;
            // Between two teeth the edge is untouched.
            EXPECT_EQ(std::memcmp(out.GetBits(190, 25 * k), src.GetBits(190, 25 * k), 3), 0);
        }
        int minX = 0;
        const int changed = CountChanged(out, src, minX);
        EXPECT_EQ(minX, 188) << bpp;
        // Pixels whose centres lie in a triangle of base 25 and height 12: 144 a tooth.
        EXPECT_EQ(changed, 4 * 144) << bpp;
    }
}

TEST(EdgeEffect, EverySideAndShapeStaysInsideItsBand)
{
    const FCObjImage src = Uniform(120, 90, 32, 10, 20, 30, 255);
    for (int shape = 0; shape <= 4; ++shape) {
        FCPixelEdgeEffect edge(20, 1, 1, 1, 1, shape, 0xFFFFFF);
        const FCObjImage out = Applied(edge, src);
        int changed = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                if (out.GetBits(x, y)[3] == 0) {
                    ++changed;
                    // Distance to the nearest side, 0 on the outermost pixels; it has to stay
                    // below the tooth width of 20.
                    const int depth = std::min({x, y, 119 - x, 89 - y});
                    ASSERT_LT(depth, 20) << "shape " << shape << " at " << x << "," << y;
                }
        EXPECT_GT(changed, 0) << shape;
    }
}

TEST(EdgeEffect, NoShapeNoSideOrShortSidesLeaveTheImage)
{
    const FCObjImage src = PatternImage(60, 40, 32);
    FCPixelEdgeEffect catalogue(25, 0, 0, 1, 1, -1, 0xFFFFFF);
    EXPECT_TRUE(SamePixels(Applied(catalogue, src), src));
    FCPixelEdgeEffect noSide(25, 0, 0, 0, 0, 0, 0xFFFFFF);
    EXPECT_TRUE(SamePixels(Applied(noSide, src), src));
    // A tooth of 100 is longer than either side of the 60 x 40 image, so none is cut.
    FCPixelEdgeEffect tooWide(100, 1, 1, 1, 1, 0, 0xFFFFFF);
    EXPECT_TRUE(SamePixels(Applied(tooWide, src), src));
    FCPixelEdgeEffect noWidth(0, 1, 1, 1, 1, 0, 0xFFFFFF);
    EXPECT_TRUE(SamePixels(Applied(noWidth, src), src));
}

TEST(EdgeEffect, CloneCarriesTheColourAndKeepsNothing)
{
    FCPixelEdgeEffect edge(10, 1, 0, 0, 0, 3, 0x0000FF);
    auto clone = edge.Clone();
    const FCObjImage src = Uniform(50, 40, 24, 0, 0, 0);
    const FCObjImage out = Applied(*clone, src);
    EXPECT_TRUE(SamePixels(out, Applied(edge, src)));
    EXPECT_EQ(dynamic_cast<FCPixelEdgeEffect&>(*clone).m_crColor, 0x0000FFu);
    int minX = 0;
    // Without this, two effects that both did nothing would pass the comparison above.
    EXPECT_GT(CountChanged(out, src, minX), 0);
    EXPECT_TRUE(edge.SaveToRegistry("Software\\Test\\Edge"));
    EXPECT_TRUE(edge.LoadFromRegistry("Software\\Test\\Edge"));
}
