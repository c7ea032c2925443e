/*
 * Runs the effects of Distort.h and SkewRotate.h on small synthetic images and checks the pixels,
 * sizes, source points and clamped parameters that come out. The tests start at the bilinear mix
 * of four neighbouring pixels, go on to the in-place distortions and end with skew, perspective
 * and rotation, which can change the image size. As a rule a processor and a constant source go to
 * Applied and the result is compared; where inner numbers matter, OnEnterProcess runs first and
 * the source points or corners are read afterwards. The persistence tests store an effect under a
 * key, load it into an object built with other values and compare the two.
 */
#include "effects/Distort.h"
#include "effects/SkewRotate.h"

#include "tests/effects/SaveLoadRun.h"

#include <cmath>
#include <numbers>

using namespace effecttest;

namespace {

constexpr double kPi = std::numbers::pi;

// Exposes the mapping of a distortion after its preparation, so tests can check source points.
template <class T>
struct MappingOf : T
{
    using T::T;
    // The base depends on T, so without this-> the compiler would not look for GetSourcePoint
    // there. OnEnterProcess has to run on an image before the first call. For the whirl, false
    // means that the pixel keeps its place.
    bool Map(int x, int y, double& sx, double& sy) { return this->GetSourcePoint(x, y, sx, sy); }
};

} // namespace

// --- the shared bilinear sampling ------------------------------------------------------------

struct BilinearCase
{
    const char* what;
    // The four neighbours that get mixed. fx weighs p[0] against p[1]: with fx 0.5 and fy 0, a
    // channel of 0 beside 255 gives 127.5, stored as 127.
    BYTE p[4][4];
    double fx, fy;
    // Bytes per pixel: 3 for 24 bits, 4 for 32 bits. With 4, the last byte is alpha and weighs the
    // colours; with 3, a fourth byte in p or want plays no part.
    int span;
    BYTE want[4];
};

class BilinearSampling : public ::testing::TestWithParam<BilinearCase>
{
};

TEST_P(BilinearSampling, GivesTheExpectedPixel)
{
    const BilinearCase& c = GetParam();
    // The output starts with known bytes so that a stray write shows: a 3-byte sample has to leave
    // the 4 at the end alone.
    BYTE out[4] = {1, 2, 3, 4};
    FCPixelBilinearDistord::InterpolateBilinear(c.p[0], c.p[1], c.p[2], c.p[3], c.fx, c.fy, c.span,
                                                out);
    // Only span bytes are compared, so want[3] of a 24-bit case is a filler.
    for (int i = 0; i < c.span; ++i)
        EXPECT_EQ(out[i], c.want[i]) << c.what << " byte " << i;
    if (c.span == 3)
        EXPECT_EQ(out[3], 4) << "a 24-bit sample writes three bytes only";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BilinearSampling,
    ::testing::Values(
        // Fractions below the threshold copy p0 exactly, alpha included.
        BilinearCase{"tiny fraction",
                     {{10, 20, 30, 40}, {200, 200, 200, 200}, {0, 0, 0, 0}, {9, 9, 9, 9}},
                     1e-8, 1e-8, 4, {10, 20, 30, 40}},
        // Halfway between an opaque pixel and the white out-of-range colour at 24 bits.
        BilinearCase{"24-bit towards white",
                     {{0, 100, 200, 0}, {255, 255, 255, 0}, {0, 100, 200, 0}, {255, 255, 255, 0}},
                     0.5, 0.0, 3, {127, 177, 227, 0}},
        // At 32 bits the transparent neighbour adds no colour, only transparency.
        BilinearCase{"32-bit towards transparent",
                     {{0, 100, 200, 255}, {255, 255, 255, 0}, {0, 100, 200, 255}, {255, 255, 255, 0}},
                     0.5, 0.0, 4, {0, 100, 200, 127}},
        // Interpolated alpha 0 gives white with alpha 0.
        BilinearCase{"all transparent",
                     {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}},
                     0.5, 0.5, 4, {255, 255, 255, 0}},
        // Opaque neighbours: plain lerp of each channel, truncated.
        BilinearCase{"opaque lerp",
                     {{0, 0, 0, 255}, {100, 50, 11, 255}, {200, 100, 21, 255}, {255, 150, 31, 255}},
                     0.5, 0.5, 4, {138, 75, 15, 255}},
        // A tiny alpha with a bright colour must not wrap the byte.
        BilinearCase{"weighted colour stays a byte",
                     {{255, 255, 255, 2}, {255, 255, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 1}},
                     0.1, 0.1, 4, {255, 255, 255, 1}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- validation and the in-place distortions ---------------------------------------------------

TEST(BilinearDistortion, AcceptsTwoByTwoAndRefusesSingleLines)
{
    FCPixelCylinder cylinder;
    // Two by two is the smallest size accepted here; one pixel less in either direction is refused
    // below.
    FCObjImage small = PatternImage(2, 2, 24);
    EXPECT_TRUE(cylinder.ValidateImage(small));
    for (auto [w, h] : {std::pair{1, 5}, std::pair{5, 1}}) {
        const FCObjImage line = PatternImage(w, h, 32);
        // Work on a copy, so that the untouched line is still there to prove that a refused run
        // changed nothing.
        FCObjImage img(line);
        EXPECT_FALSE(img.ApplyProcessor(cylinder));
        EXPECT_TRUE(SamePixels(img, line));
    }
    // Images of 8 bits are refused whatever their size, since their bytes are not colour channels
    // that could be mixed.
    FCObjImage gray(4, 4, 8);
    EXPECT_FALSE(cylinder.ValidateImage(gray));
}

TEST(BilinearDistortion, WhirlPinchAtZeroIsTheIdentityAndLeavesTheRimAlone)
{
    const FCObjImage src = PatternImage(40, 40, 32);
    // With whirl and pinch both 0 each source point is its own target, so the copy has to match
    // byte for byte.
    FCPixelWhirlPinch none(0.0, 0.0);
    EXPECT_TRUE(SamePixels(Applied(none, src), src));

    MappingOf<FCPixelWhirlPinch> whirl(2.0, 0.5);
    FCObjImage img(src);
    // Map needs the centre and radius of this image, so the preparation is run by hand here. For
    // 40 by 40 the centre is (20, 20) and the radius 20: (0, 0) lies about 28.3 away and stays,
    // while (21, 20) at distance 1 moves.
    whirl.OnEnterProcess(img);
    double sx, sy;
    EXPECT_FALSE(whirl.Map(20, 20, sx, sy)) << "the centre of an even image stays";
    EXPECT_FALSE(whirl.Map(0, 20, sx, sy)) << "distance 20 = max(w/2, h/2) stays";
    EXPECT_FALSE(whirl.Map(0, 0, sx, sy));
    EXPECT_TRUE(whirl.Map(21, 20, sx, sy));

    // The same rule seen from the pixels: places for which the mapping says no keep all four
    // bytes. (39, 39) is about 26.9 from the centre, well beyond 20.
    const FCObjImage out = Applied(whirl, src);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 39}, std::pair{0, 20}, std::pair{20, 20}})
        EXPECT_EQ(0, std::memcmp(out.GetBits(x, y), src.GetBits(x, y), 4)) << x << "," << y;
}

TEST(BilinearDistortion, WaveSamplesOnlyInsideTheImage)
{
    // An opaque 32-bit image stays opaque: no out-of-range neighbour ever takes part.
    const FCObjImage src = MakeImage(37, 23, 32, [](int x, int y, BYTE* p) {
        // Neither product wraps: 36 * 7 = 252 and 22 * 11 = 242, so the colours rise smoothly over
        // the whole image.
        p[0] = BYTE(x * 7);
        p[1] = BYTE(y * 11);
        p[2] = 90;
        // Out-of-range samples carry alpha 0, so a single one in the mix would pull the result
        // below 255. That makes alpha the witness for the bounds.
        p[3] = 255;
    });
    FCPixelWave wave(3, 25, 0.7);
    const FCObjImage out = Applied(wave, src);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            ASSERT_EQ(out.GetBits(x, y)[3], 255) << x << "," << y;
    // Guards the loop above against a wave that moves nothing, which would keep alpha at 255 as
    // well.
    EXPECT_FALSE(SamePixels(out, src));
}

TEST(BilinearDistortion, RibbonSwingZeroIsIdentityAndFullSwingBlanksTheTop)
{
    const FCObjImage src = PatternImage(30, 40, 24);
    // A swing of 0 removes the shift whatever the frequency, so 25 must have no effect.
    FCPixelRibbon flat(0, 25);
    EXPECT_TRUE(SamePixels(Applied(flat, src), src));

    // Swing 100 with frequency 0: shift = 40 * 0.75 = 30, every column reads row y + 30.
    FCPixelRibbon full(100, 0);
    const FCObjImage out = Applied(full, src);
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(0, std::memcmp(out.GetBits(x, 0), src.GetBits(x, 30), 3)) << x;
        // Row 9 is the last one with a source: 9 + 30 = 39, the bottom row of 40. Row 20 would
        // read row 50, hence the white checked next.
        EXPECT_EQ(0, std::memcmp(out.GetBits(x, 9), src.GetBits(x, 39), 3)) << x;
        // Rows whose source lies below the image are white.
        const BYTE* below = out.GetBits(x, 20);
        EXPECT_EQ(below[0], 255);
        EXPECT_EQ(below[1], 255);
        EXPECT_EQ(below[2], 255);
    }
}

TEST(BilinearDistortion, ColumnTablesFollowTheImageOfEachRun)
{
    const FCObjImage narrow = PatternImage(100, 20, 32);
    const FCObjImage wide = PatternImage(300, 20, 32);
    FCPixelCylinder cylinder;
    FCPixelRibbon ribbon(35, 25);
    // The result is dropped; the run only leaves both objects with tables for 100 columns. If
    // those were kept for the 300-column image below, columns 100 to 299 would have no valid
    // entry.
    Applied(cylinder, narrow);
    Applied(ribbon, narrow);
    // Objects that never saw another image supply the reference for the reused ones.
    FCPixelCylinder freshCylinder;
    FCPixelRibbon freshRibbon(35, 25);
    EXPECT_TRUE(SamePixels(Applied(cylinder, wide), Applied(freshCylinder, wide)));
    EXPECT_TRUE(SamePixels(Applied(ribbon, wide), Applied(freshRibbon, wide)));
}

TEST(BilinearDistortion, RippleOffsetsFollowTheWave)
{
    // Wavelength 8, amplitude 4, triangle instead of sine. At y = 1 the wave is |0.5 - 2| - 1 =
    // 0.5, times 4 gives 2; at y = 4 it is 0 - 1, giving -4. The ninth entry checks that the
    // period starts again at y = 8.
    FCPixelRipple triangle(8, 4, false);
    // floor((|(y mod 8) / 8 * 4 - 2| - 1) * 4)
    const int want[] = {4, 2, 0, -2, -4, -2, 0, 2, 4};
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(triangle.GetRippleOffset(y), want[y]) << y;
    FCPixelRipple sine(8, 4, true);
    // A quarter and three quarters of the period, where the sine is 1 and -1. The tolerance
    // absorbs the rounding of pi.
    EXPECT_NEAR(sine.GetRippleOffset(2), 4.0, 1e-12);
    EXPECT_NEAR(sine.GetRippleOffset(6), -4.0, 1e-12);
}

TEST(BilinearDistortion, LensKeepsOrClearsTheBackground)
{
    // One colour everywhere: mixing equal pixels gives the same pixel, so the check inside the
    // lens does not depend on the exact magnification.
    const FCObjImage src = Uniform(40, 20, 32, 10, 20, 30);
    FCPixelLens keep(1.5, true), clearing(1.5, false);
    const FCObjImage kept = Applied(keep, src), cleared = Applied(clearing, src);
    // The corner lies outside the lens ellipse.
    EXPECT_EQ(0, std::memcmp(kept.GetBits(0, 0), src.GetBits(0, 0), 4));
    // Cleared background is white with alpha 0, the same value that uncovered pixels get after a
    // rotation.
    const BYTE white[4] = {255, 255, 255, 0};
    EXPECT_EQ(0, std::memcmp(cleared.GetBits(0, 0), white, 4));
    // Inside, a uniform image stays uniform.
    EXPECT_EQ(0, std::memcmp(cleared.GetBits(20, 10), src.GetBits(20, 10), 4));
}

TEST(BilinearDistortion, ConstructorsClampTheirParameters)
{
    // In these two wavelength checks the getter returns twice the first argument once it is raised
    // to at least 1: 10 gives 20 and 0 gives 2. The next test depends on this.
    EXPECT_EQ(FCPixelWave(10, 30).GetWavelength(), 20);
    EXPECT_EQ(FCPixelWave(0, 0).GetWavelength(), 2);
    EXPECT_EQ(FCPixelWave(0, 0).GetAmplitude(), 1);
    FCPixelWhirlPinch factory(45.0, 45.0);
    EXPECT_EQ(factory.GetWhirl(), 2 * kPi);
    EXPECT_EQ(factory.GetPinch(), 1.0);
    EXPECT_EQ(FCPixelWhirlPinch(-9.0, -3.0).GetPinch(), -1.0);
    EXPECT_EQ(FCPixelFractalTrace(0).GetDepth(), 1);
    EXPECT_EQ(FCPixelLens(0.2, false).GetRefraction(), 1.0);
    EXPECT_EQ(FCPixelRibbon(150, -3).GetSwing(), 100);
    EXPECT_EQ(FCPixelRibbon(150, -3).GetFrequency(), 0);
}

TEST(BilinearDistortion, WaveCloneKeepsItsWavelength)
{
    FCPixelWave wave(10, 30, 0.25);
    // The stored wavelength is already 20. A clone that passed it through the constructor again
    // would end up with 40, so the value is read back through a save and a load.
    auto clone = wave.Clone();
    ASSERT_TRUE(clone->SaveToRegistry("Software\\Test\\Clone"));
    FCPixelWave loaded(1, 1);
    ASSERT_TRUE(loaded.LoadFromRegistry("Software\\Test\\Clone"));
    EXPECT_EQ(loaded.GetWavelength(), 20);
    EXPECT_EQ(loaded.GetPhase(), 0.25);
}

TEST(BilinearDistortion, FractionalParametersReloadEqual)
{
    // 1.25 and 0.5 have exact binary forms, so the reloaded values can be compared without a
    // tolerance.
    FCPixelWhirlPinch whirl(1.25, 0.5);
    ASSERT_TRUE(whirl.SaveToRegistry("Software\\Test\\Whirl"));
    FCPixelWhirlPinch loaded(0.0, 0.0);
    ASSERT_TRUE(loaded.LoadFromRegistry("Software\\Test\\Whirl"));
    EXPECT_EQ(loaded.GetPinch(), 0.5);
    EXPECT_EQ(loaded.GetWhirl(), 1.25);
    // A missing key makes the load return false and leaves the earlier values standing.
    EXPECT_FALSE(loaded.LoadFromRegistry("Software\\Test\\Missing"));
    EXPECT_EQ(loaded.GetPinch(), 0.5);
}

TEST(BilinearDistortion, LoadedParametersAreClampedToRunnableValues)
{
    const std::string key = "Software\\Test\\Bad";
    // One key serves several effects, as each picks out the names it knows. The values are out of
    // range on purpose; the NaN phase matters most, because NaN compares false with both limits
    // and would slip through a plain range clamp.
    ASSERT_TRUE(FCProcessorSettingsWriter(key)
                    .Text("Phase", "nan")
                    .Int("Amplitude", -5)
                    .Int("Wavelength", 0)
                    .Text("Whirl", "1e300")
                    .Text("Pinch", "-7")
                    .Int("Depth", -1)
                    .Int("SinType", 0)
                    .Int("Swing", 900)
                    .Int("Freq", -4)
                    .Text("Refraction", "0")
                    .Ok());
    FCPixelWave wave(5, 5);
    ASSERT_TRUE(wave.LoadFromRegistry(key));
    // Loading clamps to 1, not to the 2 that the constructor gives for 0, because a stored
    // wavelength is taken as it is.
    EXPECT_EQ(wave.GetWavelength(), 1);
    EXPECT_EQ(wave.GetAmplitude(), 1);
    EXPECT_EQ(wave.GetPhase(), 0.0);
    FCPixelWhirlPinch whirl(0, 0);
    ASSERT_TRUE(whirl.LoadFromRegistry(key));
    EXPECT_EQ(whirl.GetWhirl(), 2 * kPi);
    EXPECT_EQ(whirl.GetPinch(), -1.0);
    FCPixelFractalTrace fractal(3);
    ASSERT_TRUE(fractal.LoadFromRegistry(key));
    EXPECT_EQ(fractal.GetDepth(), 1);
    FCPixelRibbon ribbon(1, 1);
    // False does not mean untouched here: the swing and frequency that were found are taken over
    // and clamped, 900 to 100 and -4 to 0, although a value is missing.
    EXPECT_FALSE(ribbon.LoadFromRegistry(key)) << "\"Delta\" is missing";
    EXPECT_EQ(ribbon.GetSwing(), 100);
    EXPECT_EQ(ribbon.GetFrequency(), 0);
    const FCObjImage src = PatternImage(16, 12, 32);
    // No pixels are compared; the clamped values only have to let both effects run to the end.
    Applied(wave, src);
    Applied(whirl, src);
}

// --- skew, perspective and rotation -------------------------------------------------------------

struct RotateSize
{
    // The angle, the source size and the expected size. For 30 degrees and 100 by 50 the width is
    // 86.6 + 25 = 111.6, rounded up to 112, and the height 50 + 43.3 = 93.3, rounded up to 94. At
    // quarter turns the cosine is not quite 0 in floating point, and that remainder must not add a
    // column or row.
    int degrees, w, h, nw, nh;
};

class RotateSizes : public ::testing::TestWithParam<RotateSize>
{
};

TEST_P(RotateSizes, GiveTheBoundingBoxOfTheTurnedImage)
{
    const RotateSize& c = GetParam();
    FCPixelRotate rotate(c.degrees);
    const FCObjImage out = Applied(rotate, PatternImage(c.w, c.h, 24));
    EXPECT_EQ(out.Width(), c.nw);
    EXPECT_EQ(out.Height(), c.nh);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateSizes,
                         ::testing::Values(RotateSize{0, 100, 50, 100, 50},
                                           RotateSize{360, 100, 50, 100, 50},
                                           RotateSize{-360, 100, 50, 100, 50},
                                           RotateSize{90, 100, 50, 50, 100},
                                           RotateSize{-90, 100, 50, 50, 100},
                                           RotateSize{180, 100, 50, 100, 50},
                                           RotateSize{45, 100, 100, 142, 142},
                                           RotateSize{30, 100, 50, 112, 94},
                                           RotateSize{270, 100, 50, 50, 100}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Rotate, FullTurnsKeepEveryChannelWithinOne)
{
    // The inverse angle 2 pi puts each source point a hair off its target.
    const FCObjImage src = MakeImage(31, 17, 32, [](int x, int y, BYTE* p) {
        // Horizontal neighbours differ by 11 in this channel and vertical ones by 13 in the next,
        // modulo 256, so a picture displaced by one pixel cannot pass with a tolerance of 1.
        p[0] = BYTE(x * 11 + y * 3);
        p[1] = BYTE(x * 5 + y * 13 + 40);
        p[2] = BYTE((x * y * 7) ^ 0x5A);
        p[3] = 255;
    });
    for (int degrees : {0, 360, -360}) {
        FCPixelRotate rotate(degrees);
        const FCObjImage out = Applied(rotate, src);
        // The size comes first, since the loops below address the output with the source's width
        // and height.
        ASSERT_EQ(out.Width(), 31);
        ASSERT_EQ(out.Height(), 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 31; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_LE(std::abs(out.GetBits(x, y)[c] - src.GetBits(x, y)[c]), 1)
                        << degrees << ": " << x << "," << y << "," << c;
    }
}

TEST(Rotate, QuarterTurnShowsTheLeftColumnBottomUp)
{
    const FCObjImage src = PatternImage(100, 50, 24);
    FCPixelRotate rotate(90);
    const FCObjImage out = Applied(rotate, src);
    ASSERT_EQ(out.Width(), 50);
    // Column 1 shows source row 48 and column 48 shows row 1; the two end columns are left out.
    // The tolerance of 1 allows for a channel truncated just below its value.
    for (int x = 1; x < 49; ++x) {
        const BYTE* got = out.GetBits(x, 0);
        const BYTE* want = src.GetBits(0, 49 - x);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 1) << x;
    }
}

TEST(Rotate, UncoveredCornersAreWhiteAndTransparentAt32Bits)
{
    for (int bpp : {24, 32}) {
        FCPixelRotate rotate(45);
        // A black source sets the image apart from the white filling. The turned square is 142
        // wide, so 141 is the last valid index.
        const FCObjImage out = Applied(rotate, Uniform(100, 100, bpp, 0, 0, 0));
        for (auto [x, y] : {std::pair{0, 0}, std::pair{141, 0}, std::pair{0, 141}}) {
            const BYTE* p = out.GetBits(x, y);
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], 255);
            EXPECT_EQ(p[2], 255);
            // A 24-bit pixel has no fourth byte; p[3] would belong to its neighbour.
            if (bpp == 32)
                EXPECT_EQ(p[3], 0);
        }
        EXPECT_EQ(out.GetBits(71, 71)[0], 0) << "the middle shows the image";
    }
}

TEST(Rotate, CloneAndReloadTurnByTheSameAngle)
{
    FCPixelRotate rotate(30);
    auto clone = rotate.Clone();
    const FCObjImage src = PatternImage(40, 30, 32);
    EXPECT_TRUE(SamePixels(Applied(*clone, src), Applied(rotate, src)));
    ASSERT_TRUE(rotate.SaveToRegistry("Software\\Test\\Rotate"));
    // Starts at 0 degrees, so both the angle and its inverse have to come from the load. With the
    // old inverse the source points would still be those of an unturned image.
    FCPixelRotate loaded(0);
    ASSERT_TRUE(loaded.LoadFromRegistry("Software\\Test\\Rotate"));
    EXPECT_EQ(loaded.GetAngle(), rotate.GetAngle());
    EXPECT_EQ(loaded.GetInvAngle(), rotate.GetInvAngle());
    EXPECT_TRUE(SamePixels(Applied(loaded, src), Applied(rotate, src)));
}

TEST(Skew, ShiftsTheTopRowAndFallsLinearlyToTheBottom)
{
    const FCObjImage src = PatternImage(40, 20, 24);
    FCPixelSkew skew;
    // Corners go top left, top right, bottom right, bottom left. The bottom left lies 20 to the
    // left of the top left, so the output grows from 40 to 60 and the top row starts at column 20.
    // Shifts by whole pixels copy exactly, hence memcmp.
    skew.SetCorners({0, 0}, {40, 0}, {60, 20}, {-20, 20});
    const FCObjImage out = Applied(skew, src);
    ASSERT_EQ(out.Width(), 60);
    ASSERT_EQ(out.Height(), 20);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(0, std::memcmp(out.GetBits(x + 20, 0), src.GetBits(x, 0), 3)) << x;
    // Row 10 is shifted by half as much: 20 * (20 - 10) / 20 = 10.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(0, std::memcmp(out.GetBits(x + 10, 10), src.GetBits(x, 10), 3)) << x;
}

TEST(Skew, DegenerateCornersLeaveTheImage)
{
    const FCObjImage src = PatternImage(20, 10, 32);
    // No corners are set on this one; the next has a height of 10 but no width. Neither describes
    // an area, so the source has to come back unchanged.
    FCPixelSkew zero;
    EXPECT_TRUE(SamePixels(Applied(zero, src), src));
    FCPixelPerspective flat;
    flat.SetCorners({0, 0}, {0, 0}, {0, 10}, {0, 10});
    EXPECT_TRUE(SamePixels(Applied(flat, src), src));
}

TEST(Perspective, ShortTopEdgeNarrowsTheTopRowsSymmetrically)
{
    const FCObjImage src = Uniform(40, 20, 32, 0, 0, 0);
    FCPixelPerspective persp;
    // The top edge runs from 10 to 30, the bottom edge over the full 40. At row 19 the left side
    // is at 10 * (20 - 19) / 20 = 0.5, which is why column 1 is tested there and not column 0.
    persp.SetCorners({10, 0}, {30, 0}, {40, 20}, {0, 20});
    const FCObjImage out = Applied(persp, src);
    ASSERT_EQ(out.Width(), 40);
    ASSERT_EQ(out.Height(), 20);
    // Top row: the image covers 10..29, the sides are white; the bottom row is full.
    EXPECT_EQ(out.GetBits(5, 0)[3], 0);
    EXPECT_EQ(out.GetBits(34, 0)[3], 0);
    EXPECT_EQ(out.GetBits(20, 0)[3], 255);
    EXPECT_EQ(out.GetBits(11, 0)[3], 255);
    EXPECT_EQ(out.GetBits(28, 0)[3], 255);
    EXPECT_EQ(out.GetBits(1, 19)[3], 255);
    EXPECT_EQ(out.GetBits(38, 19)[3], 255);
}

struct CornerCase
{
    bool perspective;
    int mode, h, v;
    POINT corners[4];
};

class CornerTables : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P(CornerTables, FollowTheModeAndPercentages)
{
    const CornerCase& c = GetParam();
    FCObjImage img = PatternImage(200, 100, 24);
    // Held through the common base so that one loop can read the corners of both kinds; the mode
    // and percentages are set on the concrete type before the move.
    std::unique_ptr<FCPixelCornerDistord> proc;
    if (c.perspective) {
        auto p = std::make_unique<FCPixelPerspectiveEx>();
        p->m_nHorizontal = c.h;
        p->m_nVertical = c.v;
        p->m_nMode = c.mode;
        proc = std::move(p);
    } else {
        auto p = std::make_unique<FCPixelSkewEx>();
        p->m_nHorizontal = c.h;
        p->m_nVertical = c.v;
        p->m_nMode = c.mode;
        proc = std::move(p);
    }
    // The corners depend on the image size, so they exist only after this call. No pixels are
    // processed.
    proc->OnEnterProcess(img);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(proc->GetCorner(i).x, c.corners[i].x) << "corner " << i;
        EXPECT_EQ(proc->GetCorner(i).y, c.corners[i].y) << "corner " << i;
    }
}

// For skew mode 0 with h = 50, a is 0.5 and 200 * 0.5 = 100 is added on both sides of the bottom
// edge; h = 33 gives 66. For perspective mode 0 with 25 and 10, the bottom corners move out by 200
// * 0.5 = 100 and down by 100 * 0.2 = 20. Mode 7 matches no case and leaves the four corners at
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CornerTables,
    ::testing::Values(
        // W = 200, H = 100; skew a = h / 100, perspective a = h / 50, b = v / 50.
        CornerCase{false, 0, 50, 50, {{0, 0}, {200, 0}, {300, 100}, {-100, 100}}},
        CornerCase{false, 1, 50, 50, {{0, 0}, {200, -50}, {200, 150}, {0, 100}}},
        CornerCase{false, 2, 50, 50, {{0, -50}, {200, 0}, {200, 100}, {0, 150}}},
        CornerCase{false, 3, 50, 50, {{-100, 0}, {300, 0}, {200, 100}, {0, 100}}},
        CornerCase{false, 0, 0, 0, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}},
        CornerCase{false, 7, 50, 50, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        CornerCase{true, 0, 25, 10, {{0, 0}, {200, 0}, {300, 120}, {-100, 120}}},
        CornerCase{true, 1, 25, 10, {{0, 0}, {300, 20}, {300, 120}, {0, 100}}},
        CornerCase{true, 2, 25, 10, {{-100, -50}, {200, 0}, {200, 100}, {-100, 120}}},
        CornerCase{true, 3, 25, 10, {{-40, -50}, {-100, -20}, {200, 100}, {0, 100}}},
        CornerCase{false, 0, 33, 0, {{0, 0}, {200, 0}, {266, 100}, {-66, 100}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SkewEx, CatalogueSkewWidensTheImage)
{
    FCPixelSkewEx skew;
    skew.m_nHorizontal = 50;
    skew.m_nVertical = 50;
    const FCObjImage out = Applied(skew, PatternImage(200, 100, 32));
    EXPECT_EQ(out.Width(), 300);
    EXPECT_EQ(out.Height(), 100);
    auto clone = skew.Clone();
    // Clone returns a base pointer. The cast yields null if the clone is of another class, and the
    // assertion stops the test before it is used.
    auto* cloned = dynamic_cast<FCPixelSkewEx*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    // The original has already run and holds its own corners, so the 0 shows that only the
    // settings were copied.
    EXPECT_EQ(cloned->GetCorner(2).x, 0) << "corners are worked out at the clone's own run";
    EXPECT_EQ(cloned->m_nHorizontal, 50);
}

TEST(PerspectiveEx, ZeroPercentagesKeepTheImage)
{
    // Relies on both percentages being zero after construction, which puts the corners on those of
    // the image.
    FCPixelPerspectiveEx persp;
    const FCObjImage src = PatternImage(30, 20, 32);
    EXPECT_TRUE(SamePixels(Applied(persp, src), src));
}

// --- persistence: save, load into another object, run -----------------------------------------

class DistortPersistence : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P(DistortPersistence, SaveLoadRunGivesTheSamePixels)
{
    ExpectSaveLoadRunSame(GetParam());
}

// The first factory makes the effect to save, the second the object to load into. Their values
// differ wherever there are any, so a value that is not stored or not read shows up in the pixels.
INSTANTIATE_TEST_SUITE_P(
    Effects, DistortPersistence,
    ::testing::Values(
        EffectCase{"Cylinder", [] { return std::make_unique<FCPixelCylinder>(); },
                   [] { return std::make_unique<FCPixelCylinder>(); }},
        EffectCase{"Wave", [] { return std::make_unique<FCPixelWave>(7, 4, 0.3); },
                   [] { return std::make_unique<FCPixelWave>(1, 1, 0.0); }},
        EffectCase{"WhirlPinch", [] { return std::make_unique<FCPixelWhirlPinch>(2.5, 0.35); },
                   [] { return std::make_unique<FCPixelWhirlPinch>(0.0, 0.0); }},
        EffectCase{"FractalTrace", [] { return std::make_unique<FCPixelFractalTrace>(3); },
                   [] { return std::make_unique<FCPixelFractalTrace>(1); }},
        EffectCase{"Lens", [] { return std::make_unique<FCPixelLens>(1.7, true); },
                   [] { return std::make_unique<FCPixelLens>(1.0, false); }},
        EffectCase{"Ripple", [] { return std::make_unique<FCPixelRipple>(9, 3, false); },
                   [] { return std::make_unique<FCPixelRipple>(30, 10, true); }},
        EffectCase{"Ribbon", [] { return std::make_unique<FCPixelRibbon>(35, 25); },
                   [] { return std::make_unique<FCPixelRibbon>(0, 0); }},
        EffectCase{"Rotate", [] { return std::make_unique<FCPixelRotate>(-75); },
                   [] { return std::make_unique<FCPixelRotate>(0); }},
        EffectCase{"Skew",
                   [] {
                       auto p = std::make_unique<FCPixelSkew>();
                       // Both upright edges are 29 high, from 0 to 29 and from -9 to 20, so the
                       // figure is a true parallelogram.
                       p->SetCorners({0, 0}, {41, -9}, {41, 20}, {0, 29});
                       return p;
                   },
                   [] { return std::make_unique<FCPixelSkew>(); }},
        EffectCase{"Perspective",
                   [] {
                       auto p = std::make_unique<FCPixelPerspective>();
                       // The right edge is 24 - 5 = 19 high against 29 on the left, so the image
                       // narrows to the right.
                       p->SetCorners({0, 0}, {41, 5}, {41, 24}, {0, 29});
                       return p;
                   },
                   [] { return std::make_unique<FCPixelPerspective>(); }},
        EffectCase{"SkewEx",
                   [] {
                       auto p = std::make_unique<FCPixelSkewEx>();
                       p->m_nHorizontal = 30;
                       return p;
                   },
                   [] { return std::make_unique<FCPixelSkewEx>(); }},
        EffectCase{"PerspectiveEx",
                   [] {
                       auto p = std::make_unique<FCPixelPerspectiveEx>();
                       p->m_nHorizontal = 20;
                       p->m_nVertical = 10;
                       return p;
                   },
                   [] { return std::make_unique<FCPixelPerspectiveEx>(); }}),
    CaseName);
