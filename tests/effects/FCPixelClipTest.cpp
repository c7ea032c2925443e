/*
 * Runs the picture-mask processor on small images and compares exact pixel bytes. Each mask is
 * built in memory, saved as a picture by MaskFile and handed to the processor by path, so it
 * travels through a real file before it reaches the image. Applied works on a copy, which lets one
 * source image serve several runs. The last test also sends the settings through the registry,
 * where a save has to come before the load that reads it.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/FCPixelClip.h"
#include "tests/common/TestSupport.h"

#include <QString>

using namespace effecttest;

namespace {
// Writes a mask picture (24 bits) and returns its path.
std::string MaskFile(const char* name, const FCObjImage& mask)
{
    const std::string path = testsupport::TempPath(name).toStdString();
    EXPECT_TRUE(mask.Save(path));
    return path;
}

// Returns ints rather than bytes so that the fourth entry can be -1 for an image without alpha.
// That matches no real alpha value, so a result left at 24 bits fails the comparison.
std::array<int, 4> Bytes(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return {p[0], p[1], p[2], img.ColorBits() == 32 ? p[3] : -1};
}
} // namespace

TEST(FCPixelClip, BlackKeepsWhiteClearsAndTransparencyScalesAlpha)
{
    const std::string black = MaskFile("black.png", Uniform(4, 4, 24, 0, 0, 0));
    const std::string white = MaskFile("white.png", Uniform(4, 4, 24, 255, 255, 255));
    const FCObjImage src = Uniform(8, 6, 32, 10, 20, 30, 7);
    // The weight of a pixel is 255 minus the mask level, or the level itself when inverted. Black
    // with transparency 51 gives alpha 255 - 51 = 204. The source alpha of 7 appears in none of
    // the results, because the new alpha replaces it.
    struct
    {
        const std::string& path;
        int alpha;
        bool invert;
        std::array<int, 4> expected;
    } cases[] = {
        {black, 0, false, {10, 20, 30, 255}},
        {white, 0, false, {255, 255, 255, 0}},
        {black, 255, false, {10, 20, 30, 0}},
        {black, 51, false, {10, 20, 30, 204}},
        {white, 0, true, {10, 20, 30, 255}},
    };
    for (const auto& c : cases) {
        FCPixelClip clip(c.path, c.alpha, false, c.invert);
        const FCObjImage out = Applied(clip, src);
        ASSERT_EQ(out.Width(), 8);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Bytes(out, x, y), c.expected) << c.path << " " << c.alpha;
    }
}

TEST(FCPixelClip, MissingPictureLeavesTheImage)
{
    const FCObjImage src = PatternImage(5, 5, 32);
    for (const char* path : {"", "/nonexistent/mask.png"}) {
        FCPixelClip clip(path, 0, false, false);
        EXPECT_TRUE(SamePixels(Applied(clip, src), src));
    }
}

TEST(FCPixelClip, GrayFadesTowardWhiteAndTheMaskIsFittedToTheImage)
{
    // Left half black, right half white, at a quarter of the image's size.
    const std::string half = MaskFile("half.png", MakeImage(10, 4, 24, [](int x, int, BYTE* p) {
        p[0] = p[1] = p[2] = x < 5 ? 0 : 255;
    }));
    FCPixelClip clip(half, 0, false, false);
    const FCObjImage out = Applied(clip, Uniform(40, 16, 32, 0, 0, 0, 255));
    // Each mask pixel covers 4 x 4 image pixels, so the seam falls at x = 20. Columns 2 and 37 are
    // well away from it, so the result does not depend on how the resize treats the seam.
    EXPECT_EQ(Bytes(out, 2, 8), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Bytes(out, 37, 8), (std::array<int, 4>{255, 255, 255, 0}));

    // L = 255 - 128 = 127: c = (c × 127 + 255 × 128) / 255, alpha 127.
    const std::string gray = MaskFile("gray.png", Uniform(3, 3, 24, 128, 128, 128));
    FCPixelClip fade(gray, 0, false, false);
    const FCObjImage faded = Applied(fade, Uniform(3, 3, 32, 0, 100, 255, 255));
    EXPECT_EQ(Bytes(faded, 1, 1), (std::array<int, 4>{128, (100 * 127 + 255 * 128) / 255, 255, 127}));
}

TEST(FCPixelClip, TwentyFourBitImagesAreComposedAtThirtyTwo)
{
    const std::string black = MaskFile("black.png", Uniform(2, 2, 24, 0, 0, 0));
    for (bool onlyMask : {false, true}) {
        FCObjImage src = Uniform(6, 4, 24, 40, 50, 60);
        src.SetGraphObjPos(3, 4);
        FCPixelClip clip(black, 0, onlyMask, false);
        const FCObjImage out = Applied(clip, src);
        ASSERT_EQ(out.ColorBits(), 32) << onlyMask;
        EXPECT_EQ(Bytes(out, 5, 3), (std::array<int, 4>{40, 50, 60, 255}));
        // Replacing the image puts it at (0, 0); writing into its pixels keeps its place.
        EXPECT_EQ(out.GetGraphObjPos().x, onlyMask ? 3 : 0);
        EXPECT_EQ(out.GetGraphObjPos().y, onlyMask ? 4 : 0);
    }
}

TEST(FCPixelClip, SaveLoadRunAndCloneIndependence)
{
    const std::string gray = MaskFile("ramp.png", MakeImage(16, 16, 24, [](int x, int y, BYTE* p) {
        p[0] = p[1] = p[2] = BYTE(16 * x);
    }));
    const std::string key = "Software\\Quorvex\\Test\\Clip";
    const FCObjImage src = PatternImage(16, 12, 32);
    FCPixelClip clip(gray, 30, true, true);
    const FCObjImage expected = Applied(clip, src);
    ASSERT_TRUE(clip.SaveToRegistry(key));
    FCPixelClip loaded("", 0, false, false);
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_EQ(loaded.GetPath(), gray);
    EXPECT_TRUE(SamePixels(Applied(loaded, src), expected));

    auto clone = loaded.Clone();
    // Overwrites the stored settings and reloads them, which turns the loaded processor into one
    // that leaves the image alone. The clone must still give the earlier pixels, which shows that
    // it kept its own settings and mask.
    ASSERT_TRUE(FCPixelClip("", 0, false, false).SaveToRegistry(key));
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_TRUE(SamePixels(Applied(*clone, src), expected));
    EXPECT_TRUE(SamePixels(Applied(loaded, src), src));
}
