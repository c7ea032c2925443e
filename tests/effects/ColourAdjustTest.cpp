/*
 * Runs the grey, threshold, offset, halftone and noise processors on small images and compares the
 * resulting bytes with exact expectations. The noise tests depend on the generator behind
 * FCRandom, which is shared state: entering a process seeds it, the test takes its own draws, and
 * the real run then seeds it again and must repeat them. The order of those calls therefore
 * matters. The last two tests go through the registry and pin down the value names under which
 * settings are stored.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/ColourAdjust.h"
#include "platform/registry/CBCGPRegistry.h"

using namespace effecttest;

namespace {
// Pushes one 24-bit pixel through the processor and returns its bytes in memory order: blue,
// green, red. They are widened to int so that a failure prints numbers instead of characters.
std::array<int, 3> Bgr(FCInterface_PixelProcess& proc, BYTE b, BYTE g, BYTE r)
{
    FCObjImage img = Uniform(1, 1, 24, b, g, r);
    img.ApplyProcessor(proc);
    const BYTE* p = img.GetBits(0, 0);
    return {p[0], p[1], p[2]};
}
using BGR = std::array<int, 3>;
} // namespace

TEST(ColourAdjust, GrayThresholdAndOffsetsGiveExactPixels)
{
    FCPixelGrayscale gray;
    // A pixel turns white only when its grey is strictly above the level: at 100, grey 100 goes
    // black and 101 goes white. Level 255 therefore blackens even pure white.
    FCPixelThreshold black(255), white(0), mid(100);
    // The arguments are in the order red, green, blue while the pixels are blue first. For {10,
    // 77, 200}, blue 10 - 300 stops at 0 and red 200 + 300 stops at 255.
    FCPixelAdjustRGB offsets(300, 0, -300);
    struct
    {
        const char* what;
        FCInterface_PixelProcess* proc;
        BGR in, out;
    } cases[] = {
        {"gray of white", &gray, {255, 255, 255}, {255, 255, 255}},
        {"gray of black", &gray, {0, 0, 0}, {0, 0, 0}},
        {"gray of pure red", &gray, {0, 0, 255}, {76, 76, 76}},
        {"gray of pure blue", &gray, {255, 0, 0}, {28, 28, 28}},
        {"threshold 255 of white", &black, {255, 255, 255}, {0, 0, 0}},
        {"threshold 0 of gray 1", &white, {1, 1, 1}, {255, 255, 255}},
        {"threshold 0 of black", &white, {0, 0, 0}, {0, 0, 0}},
        {"threshold 100 of gray 100", &mid, {100, 100, 100}, {0, 0, 0}},
        {"threshold 100 of gray 101", &mid, {101, 101, 101}, {255, 255, 255}},
        {"offsets saturate", &offsets, {10, 77, 200}, {0, 77, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bgr(*c.proc, BYTE(c.in[0]), BYTE(c.in[1]), BYTE(c.in[2])), c.out) << c.what;
    // Levels outside 0 to 255 are already limited by the constructor, with no run needed.
    EXPECT_EQ(FCPixelThreshold(400).GetLevel(), 255);
    EXPECT_EQ(FCPixelThreshold(-4).GetLevel(), 0);
}

TEST(ColourAdjust, HalftoneOfGray128WhitensExactlyTheCellsBelow32)
{
    // Of these 64 thresholds exactly 32 lie below 32, so a grey of 128 whitens half of a tile.
    static const int kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    FCPixelHalftoneM3 halftone;
    FCObjImage img = Applied(halftone, Uniform(16, 16, 32, 128, 128, 128, 9));
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const BYTE* p = img.GetBits(x, y);
            // The matrix is indexed by row first and tiles from the image's origin, so pixel (9,
            // 2) uses row 2, column 1.
            const BYTE expected = kBayer[y % 8][x % 8] < 32 ? 255 : 0;
            ASSERT_EQ(p[0], expected);
            ASSERT_EQ(p[1], expected);
            ASSERT_EQ(p[2], expected);
            ASSERT_EQ(p[3], 9);
            white += expected == 255;
        }
    // A 16 x 16 image holds four 8 x 8 tiles with 32 white cells each.
    EXPECT_EQ(white, 4 * 32);
}

TEST(ColourAdjust, AlphaIsNeverTouched)
{
    const FCObjImage src = PatternImage(13, 11, 32);
    FCPixelGrayscale a;
    FCPixelThreshold b(50);
    FCPixelAdjustRGB c(9, -200, 90);
    FCPixelHalftoneM3 d;
    FCPixelNoisify e(100, true);
    // The element type is spelled out because the five addresses have different types and no
    // common one can be deduced.
    for (FCInterface_PixelProcess* proc : std::initializer_list<FCInterface_PixelProcess*>{&a, &b, &c, &d, &e}) {
        FCObjImage img = Applied(*proc, src);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(img.GetBits(x, y)[3], src.GetBits(x, y)[3]);
    }
}

TEST(ColourAdjust, NoiseOfLevelZeroChangesNothingButStillDraws)
{
    const FCObjImage src = PatternImage(5, 4, 24);
    struct
    {
        bool perChannel;
        // Shared noise takes 4 draws per pixel; separate noise takes 4 for each of 3 channels,
        // hence 12. The 20 pixels use 80 or 240 draws.
        int drawsPerPixel;
    } cases[] = {{false, 4}, {true, 12}};
    for (const auto& c : cases) {
        FCPixelNoisify noise(0, c.perChannel);
        FCObjImage img(src);
        // The draws a run makes: the generator seeded as the run seeds it.
        noise.OnEnterProcess(img);
        for (int i = 0; i < 20 * c.drawsPerPixel; ++i)
            FCRandom::Draw();
        // This is the draw that follows a complete run. If the run takes more or fewer draws than
        // counted, the draw after it no longer matches.
        const int next = FCRandom::Draw();
        img.ApplyProcessor(noise);
        EXPECT_TRUE(SamePixels(img, src));
        EXPECT_EQ(FCRandom::Draw(), next);
    }
}

TEST(ColourAdjust, NoiseFollowsItsFormulaForFixedDraws)
{
    FCPixelNoisify noise(100, false);
    FCObjImage img = Uniform(3, 1, 24, 128, 128, 128);
    noise.OnEnterProcess(img); // seeds the generator as the run does
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i) {
        const int sum = FCRandom::Draw() + FCRandom::Draw() + FCRandom::Draw() + FCRandom::Draw();
        // The bracket is zero at a sum of 65534; larger sums brighten and smaller ones darken. A
        // sum of 0 gives -439 after truncation, which the clamp below turns into black.
        const int n = int(100 * (sum * 0.0000528596089837 - 3.46410161514) * 127 / 100);
        expected.push_back(std::clamp(128 + n, 0, 255));
    }
    img.ApplyProcessor(noise);
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(img.GetBits(x, 0)[c], expected[x]);
}

TEST(ColourAdjust, StoredMonochromeNoiseReloadsAsMonochrome)
{
    const std::string key = "Software\\Quorvex\\Test\\Noisify";
    {
        // The writing registry object goes out of scope before the processor loads the key.
        CBCGPRegistrySP sp;
        CBCGPRegistry& w = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
        ASSERT_TRUE(w.Write("Level", 50));
        // The spelling is part of the stored format. The processor below starts with the flag on,
        // so reading it as off shows that this value was found.
        ASSERT_TRUE(w.Write("Radom", 0));
    }
    FCPixelNoisify noise(10, true);
    ASSERT_TRUE(noise.LoadFromRegistry(key));
    EXPECT_EQ(noise.GetLevel(), 50);
    EXPECT_FALSE(noise.IsRandom());
    FCObjImage img = Applied(noise, Uniform(8, 8, 24, 100, 100, 100));
    bool changed = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const BYTE* p = img.GetBits(x, y);
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            // Equal channels alone would also hold for an untouched image, so at least one pixel
            // has to differ from 100.
            changed |= p[0] != 100;
        }
    EXPECT_TRUE(changed);
}

TEST(ColourAdjust, StoredValuesKeepTheirNames)
{
    const std::string key = "Software\\Quorvex\\Test\\AdjustRGB";
    ASSERT_TRUE(FCPixelAdjustRGB(1, 2, 3).SaveToRegistry(key));
    CBCGPRegistrySP sp;
    CBCGPRegistry& r = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(r.Open(QString::fromStdString(key)));
    int red = 0, green = 0, blue = 0;
    // Green is stored under "Glue". A failed read skips the ones after it.
    EXPECT_TRUE(r.Read("Red", red) && r.Read("Glue", green) && r.Read("Blue", blue));
    // The three digits expose swapped channels: 1, 2, 3 must come back as 123.
    EXPECT_EQ(red * 100 + green * 10 + blue, 123);
}
