/*
 * Exercises the lens flare and the tiled reflection through their geometry, pixels and stored
 * settings. The flare works out its reflections from the image size while it runs, so the tests
 * apply it before they ask for a reflection. The tile effect derives sine, cosine, frequency and
 * strength from its arguments, and those derived values are what the tests compare. Registry
 * checks load into an object built with different values, so that agreement has to come from the
 * load.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/LensFlareTile.h"
#include "platform/registry/CBCGPRegistry.h"

#include <cmath>
#include <cstring>

using namespace effecttest;

TEST(LensFlare, ReflectionsLieOnTheLineThroughTheImageCentre)
{
    FCPixelLensFlare centred(50, 30);
    // The returned image is dropped; the run is needed to place the reflections. With the flare on
    // the image centre the line shrinks to a point, so every reflection falls on (50, 30).
    Applied(centred, Uniform(100, 60, 24, 0, 0, 0));
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(centred.GetReflection(k).x, 50);
        EXPECT_EQ(centred.GetReflection(k).y, 30);
    }
    FCPixelLensFlare off(10, 20);
    Applied(off, Uniform(100, 60, 24, 0, 0, 0));
    EXPECT_EQ(off.GetReflection(13).x, 90); // exactly 2 cx - centre x
    EXPECT_EQ(off.GetReflection(13).y, 40);
    // The offset from flare to image centre is 50 - 10 = 40, and 40 * 0.6699 = 26.796, so x is
    // 76.796 cut to 76. Rounding to the nearest pixel would give 77.
    EXPECT_EQ(off.GetReflection(0).x, int(50 + 40 * 0.6699));
    EXPECT_EQ(off.GetReflection(0).kind, 1);
    EXPECT_DOUBLE_EQ(off.GetReflection(11).size, 50.0);
}

TEST(LensFlare, CoreIsFullAtTheCentreAndFarPixelsAreUnchanged)
{
    const int w = 400, h = 300;
    FCPixelLensFlare flare(60, 80);
    const FCObjImage src = Uniform(w, h, 32, 0, 0, 0, 90);
    const FCObjImage out = Applied(flare, src);
    // The core alone lifts black to 239 at the centre; the glow and rings add more.
    const BYTE* c = out.GetBits(60, 80);
    EXPECT_GE(c[0], 239);
    EXPECT_GE(c[1], 239);
    EXPECT_GE(c[2], 239);

    // Every pixel outside the reach of the core, glow, rings, halo and each reflection stays.
    const double outer = w * 0.3359375, halo = w * 0.084375;
    int untouched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - 60.0, y - 80.0);
            bool reached = d < outer || std::fabs(d - halo) < halo * 0.07;
            for (int k = 0; k < 19 && !reached; ++k) {
                const auto& r = flare.GetReflection(k);
                const double dist = std::hypot(double(x - r.x), double(y - r.y));
                // Kind 4 is a thin ring, touching only pixels within 4% of its radius, while the
                // other kinds fill a disc. Pixels inside such a ring must therefore stay unchanged
                // unless something else covers them.
                reached = r.kind == 4 ? std::fabs(dist - r.size) < r.size * 0.04 : dist < r.size;
            }
            if (!reached) {
                ASSERT_EQ(std::memcmp(out.GetBits(x, y), src.GetBits(x, y), 4), 0) << x << "," << y;
                ++untouched;
            }
            ASSERT_EQ(out.GetBits(x, y)[3], 90);
        }
    // Guards the loop above against passing without checking anything: at least a quarter of the
    // 120000 pixels must have been found out of reach.
    EXPECT_GT(untouched, w * h / 4);
}

TEST(LensFlare, TheCentreIsKeptWithTheProfile)
{
    const std::string key = "Software\\Quorvex\\Test\\Flare";
    ASSERT_TRUE(FCPixelLensFlare(12, 34).SaveToRegistry(key));
    FCPixelLensFlare loaded(0, 0);
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_EQ(loaded.GetCenter().x, 12);
    EXPECT_EQ(loaded.GetCenter().y, 34);
    // A profile from before holds no centre: the flare keeps the one it was built with.
    FCPixelLensFlare old(5, 6);
    EXPECT_TRUE(old.LoadFromRegistry("Software\\Quorvex\\Test\\NoFlare"));
    EXPECT_EQ(old.GetCenter().x, 5);
}

TEST(TileReflection, ArgumentsAreLimited)
{
    // The angle is held to -45..45, the size to 2..200 and the curvature to -20..20, where 0
    // becomes 1. The last row is within the limits and passes through as given. Exact comparison
    // works because both objects compute from the same limited arguments.
    struct
    {
        int angle, size, curvature;
        int asAngle, asSize, asCurvature;
    } cases[] = {{90, 1, 0, 45, 2, 1}, {-90, 500, -30, -45, 200, -20}, {10, 20, 5, 10, 20, 5}};
    for (const auto& c : cases) {
        const FCPixelTileReflection given(c.angle, c.size, c.curvature);
        const FCPixelTileReflection limited(c.asAngle, c.asSize, c.asCurvature);
        EXPECT_EQ(given.GetSin(), limited.GetSin());
        EXPECT_EQ(given.GetCos(), limited.GetCos());
        EXPECT_EQ(given.GetFrequency(), limited.GetFrequency());
        EXPECT_EQ(given.GetStrength(), limited.GetStrength());
    }
    EXPECT_DOUBLE_EQ(FCPixelTileReflection(0, 10, -5).GetStrength(), -2.5);
    EXPECT_DOUBLE_EQ(FCPixelTileReflection(0, 10, 20).GetFrequency(), 3.141592653589793 / 10);
}

TEST(TileReflection, UniformStaysUniformAndPixelsComeFromTheImage)
{
    for (int bpp : {24, 32}) {
        FCPixelTileReflection tiles(30, 16, 12);
        const FCObjImage flat = Uniform(40, 30, bpp, 10, 20, 30, 40);
        // A flat image hides where samples come from, so any difference would reveal a change in
        // brightness or alpha, or a read outside the pixels.
        EXPECT_TRUE(SamePixels(Applied(tiles, flat), flat)) << bpp;
    }
    // Strong curvature pushes many samples off the image: they read edge pixels, never beyond.
    FCPixelTileReflection strong(45, 2, 20);
    const FCObjImage src = PatternImage(31, 17, 32);
    const FCObjImage out = Applied(strong, src);
    EXPECT_EQ(out.Width(), 31);
    // The patterned image must change, or an effect that did nothing would satisfy the uniform
    // check above.
    EXPECT_FALSE(SamePixels(out, src));
}

TEST(TileReflection, SettingsAreKeptWithTheProfile)
{
    const std::string key = "Software\\Quorvex\\Test\\Tiles";
    const FCPixelTileReflection original(-20, 33, -7);
    ASSERT_TRUE(const_cast<FCPixelTileReflection&>(original).SaveToRegistry(key));
    FCPixelTileReflection loaded(0, 10, 1);
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_EQ(loaded.GetSin(), original.GetSin());
    EXPECT_EQ(loaded.GetFrequency(), original.GetFrequency());
    EXPECT_EQ(loaded.GetStrength(), original.GetStrength());
}
