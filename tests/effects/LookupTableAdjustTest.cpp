/*
 * Tests effects that replace each channel byte by a table entry: brightness, contrast, gamma,
 * posterize, solarize and invert. MapLevel reduces a processor run to one input and one output
 * level, which lets a table of cases pin exact rounding. The other tests cover channel selection,
 * settings read from the registry, images that are refused, and several routines combined in one
 * pass. Stored settings may have been edited by hand, so the limits applied on loading are checked
 * separately from those in the constructors.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/LookupTableAdjust.h"
#include "platform/registry/CBCGPRegistry.h"

using namespace effecttest;

namespace {

// Maps one level through a processor run over a 24-bit pixel of that level in every channel.
int MapLevel(FCPixelLUTRoutine& proc, int level)
{
    // Three equal channels make the result independent of byte order, but only red is returned. A
    // routine that leaves red unselected would look like the identity here.
    FCObjImage img = Uniform(1, 1, 24, BYTE(level), BYTE(level), BYTE(level));
    img.ApplyProcessor(proc);
    return img.GetBits(0, 0)[2];
}

struct LevelCase
{
    const char* what;
    std::function<std::unique_ptr<FCPixelLUTRoutine>()> make;
    std::vector<std::pair<int, int>> mapping; // input level -> output level
};

std::unique_ptr<FCPixelLUTRoutine> Brightness(int v) { return std::make_unique<FCPixelBrightness>(v); }
std::unique_ptr<FCPixelLUTRoutine> Contrast(int v) { return std::make_unique<FCPixelContrast>(v); }
std::unique_ptr<FCPixelLUTRoutine> Gamma(double g) { return std::make_unique<FCPixelGamma>(g); }
std::unique_ptr<FCPixelLUTRoutine> Posterize(int n) { return std::make_unique<FCPixelPosterize>(n); }
std::unique_ptr<FCPixelLUTRoutine> Solarize(int t) { return std::make_unique<FCPixelSolarize>(t); }

// Brightness 0 halves a level, rounding up (255 to 128, 1 to 1), and 200 adds 127 to that half:
// 128 gives 64 + 127 = 191. Gamma 2 takes 64 to 255 * sqrt(64 / 255) = 127.7, stored as 128.
// Posterize picks the nearest of n even steps; with 3 they are 127.5 apart, so the output switches
// between 63 and 64 and again between 191 and 192. Solarize inverts levels from the threshold
// upwards, so at 255 only 255 itself changes.
const LevelCase kLevels[] = {
    {"brightness 200", [] { return Brightness(200); }, {{0, 127}, {1, 128}, {128, 191}, {255, 255}}},
    {"brightness 0", [] { return Brightness(0); }, {{255, 128}, {128, 64}, {2, 1}, {1, 1}, {0, 0}}},
    {"brightness clamps 300 to 200", [] { return Brightness(300); }, {{0, 127}}},
    {"contrast 0", [] { return Contrast(0); }, {{0, 127}, {1, 127}, {128, 127}, {255, 127}}},
    {"contrast 200", [] { return Contrast(200); },
     {{0, 0}, {1, 0}, {126, 28}, {127, 77}, {128, 177}, {129, 226}, {254, 255}, {255, 255}}},
    {"gamma 2", [] { return Gamma(2.0); }, {{64, 128}, {128, 181}, {0, 0}, {255, 255}}},
    {"gamma 0.5", [] { return Gamma(0.5); }, {{64, 16}, {128, 64}}},
    {"posterize 2", [] { return Posterize(2); }, {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
    {"posterize 3", [] { return Posterize(3); },
     {{63, 0}, {64, 128}, {191, 128}, {192, 255}, {255, 255}}},
    {"posterize 4", [] { return Posterize(4); }, {{0, 0}, {85, 85}, {170, 170}, {255, 255}}},
    {"posterize 1 runs as 2", [] { return Posterize(1); }, {{127, 0}, {128, 255}}},
    {"solarize 0", [] { return Solarize(0); }, {{0, 255}, {100, 155}, {255, 0}}},
    {"solarize 255", [] { return Solarize(255); }, {{0, 0}, {254, 254}, {255, 0}}},
    {"invert", [] { return std::unique_ptr<FCPixelLUTRoutine>(new FCPixelInvert); },
     {{0, 255}, {1, 254}, {255, 0}}},
};

} // namespace

TEST(LookupTableAdjust, MapsLevelsExactly)
{
    for (const auto& c : kLevels) {
        auto proc = c.make();
        for (auto [in, out] : c.mapping)
            EXPECT_EQ(MapLevel(*proc, in), out) << c.what << " at " << in;
    }
}

TEST(LookupTableAdjust, NeutralSettingsAreTheIdentityForEveryLevel)
{
    // 100 is neutral for brightness and contrast, 1.0 for gamma. Every level is tried because a
    // rounding slip might move only a few of them.
    FCPixelBrightness brightness(100);
    FCPixelContrast contrast(100);
    FCPixelGamma gamma(1.0);
    for (FCPixelLUTRoutine* proc : std::initializer_list<FCPixelLUTRoutine*>{&brightness, &contrast, &gamma})
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(MapLevel(*proc, v), v);
}

TEST(LookupTableAdjust, OnlySelectedChannelsChangeAndAlphaStays)
{
    const FCObjImage src = PatternImage(9, 7, 32);
    struct
    {
        // A bit mask: 1 selects red, 2 green and 4 blue, the reverse of the byte order in a pixel.
        // 0 selects nothing and must leave the image as it is.
        int channels;
        bool b, g, r;
    } cases[] = {{0, false, false, false}, {1, false, false, true}, {2, false, true, false},
                 {4, true, false, false}, {7, true, true, true}};
    for (const auto& c : cases) {
        FCPixelInvert invert(c.channels);
        FCObjImage img = Applied(invert, src);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const BYTE* s = const_cast<FCObjImage&>(src).GetBits(x, y);
                const BYTE* d = img.GetBits(x, y);
                EXPECT_EQ(d[0], c.b ? 255 - s[0] : s[0]);
                EXPECT_EQ(d[1], c.g ? 255 - s[1] : s[1]);
                EXPECT_EQ(d[2], c.r ? 255 - s[2] : s[2]);
                ASSERT_EQ(d[3], s[3]);
            }
    }
}

TEST(LookupTableAdjust, StoredValuesUseTheirNamesAndGammaReloadsEqual)
{
    const std::string key = "Software\\Quorvex\\Test\\Lut";
    FCPixelGamma gamma(2.0, 5); // inverse gamma 0.5
    ASSERT_TRUE(gamma.SaveToRegistry(key));
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open(QString::fromStdString(key)));
    // Starting from -1 keeps a value that was not read apart from a stored 0. Each channel is
    // stored as its own bit rather than as a flag, so selection 5 is written as 1, 0 and 4.
    int r = -1, g = -1, b = -1;
    EXPECT_TRUE(reg.Read("ChannelR", r) && reg.Read("ChannelG", g) && reg.Read("ChannelB", b));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 4);

    FCPixelGamma loaded(1.0);
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_EQ(loaded.GetInverseGamma(), 0.5);
    EXPECT_EQ(MapLevel(loaded, 64), 128);

    // A value written by older versions, truncated to an integer, still reads.
    CBCGPRegistrySP wsp;
    CBCGPRegistry& w = wsp.Create(FALSE, FALSE);
    ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
    ASSERT_TRUE(w.Write("InvGamma", 2));
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_EQ(loaded.GetInverseGamma(), 2.0);
}

TEST(LookupTableAdjust, HandEditedValuesAreLimitedToWhatTheTablesCanUse)
{
    const std::string key = "Software\\Quorvex\\Test\\LutEdited";
    CBCGPRegistrySP sp;
    CBCGPRegistry& w = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
    for (const char* name : {"ChannelR", "ChannelG", "ChannelB"})
        ASSERT_TRUE(w.Write(name, 1));
    ASSERT_TRUE(w.Write("Level", 1));
    ASSERT_TRUE(w.Write("InvGamma", QString("-3")));

    FCPixelPosterize posterize(5);
    ASSERT_TRUE(posterize.LoadFromRegistry(key));
    // The stored 1 is raised to 2, and with two levels 200 lies in the upper half and becomes 255.
    EXPECT_EQ(posterize.GetLevel(), 2); // one level would divide by zero
    EXPECT_EQ(MapLevel(posterize, 200), 255);

    FCPixelGamma gamma(1.0);
    ASSERT_TRUE(gamma.LoadFromRegistry(key));
    // The stored text -3 is limited to 0 on loading, so a negative exponent does not reach the
    // table.
    EXPECT_EQ(gamma.GetInverseGamma(), 0.0);

    ASSERT_TRUE(w.Write("Level", 5000));
    FCPixelBrightness brightness(100);
    FCPixelContrast contrast(100);
    ASSERT_TRUE(brightness.LoadFromRegistry(key));
    ASSERT_TRUE(contrast.LoadFromRegistry(key));
    // GetLevel counts from the neutral setting, so its upper limit of 100 corresponds to a
    // constructor argument of 200. The stored 5000 ends there, and contrast then maps 129 to 226,
    // as it does in the level table for 200.
    EXPECT_EQ(brightness.GetLevel(), 100);
    EXPECT_EQ(contrast.GetLevel(), 100);
    EXPECT_EQ(MapLevel(contrast, 129), 226);
}

TEST(LookupTableAdjust, LoadingFromAMissingKeyFailsExceptForInvert)
{
    const std::string missing = "Software\\Quorvex\\Test\\Missing";
    FCPixelBrightness brightness(150, 1);
    FCPixelGamma gamma(2.0);
    FCPixelInvert invert;
    EXPECT_FALSE(brightness.LoadFromRegistry(missing));
    EXPECT_FALSE(gamma.LoadFromRegistry(missing));
    EXPECT_TRUE(invert.LoadFromRegistry(missing));
    // A failed load must leave the earlier settings in place: 150 is still held as 150 - 100 = 50,
    // and gamma 2.0 as its inverse, 0.5.
    EXPECT_EQ(brightness.GetLevel(), 50);
    EXPECT_EQ(gamma.GetInverseGamma(), 0.5);
}

TEST(LookupTableAdjust, GammaOfZeroOrLessRefusesTheImage)
{
    const FCObjImage src = PatternImage(5, 5, 24);
    // The inverse of 0 does not exist, and a negative gamma has no usable curve, so the run
    // reports failure before it changes any pixel.
    for (double g : {0.0, -1.0}) {
        FCPixelGamma gamma(g);
        FCObjImage img(src);
        EXPECT_FALSE(img.ApplyProcessor(gamma));
        EXPECT_TRUE(SamePixels(img, src));
    }
}

TEST(LookupTableAdjust, RefusesImagesBelow24Bits)
{
    FCObjImage img(4, 4, 8);
    *img.GetBits(1, 1) = 10;
    FCPixelInvert invert;
    EXPECT_FALSE(img.ApplyProcessor(invert));
    EXPECT_EQ(*img.GetBits(1, 1), 10);
    // An image without pixels is refused in the same way, and the call returns false instead of
    // reaching for a row.
    FCObjImage empty;
    EXPECT_FALSE(empty.ApplyProcessor(invert));
}

TEST(LookupTableAdjust, RoutinesInTurnInOnePassLeaveThePixelsOfEachAppliedInTurn)
{
    for (int bpp : {24, 32}) {
        const FCObjImage src = PatternImage(67, 5, bpp);
        FCPixelBrightness brightness(150, 5); // red and blue
        FCPixelContrast contrast(160);
        // This routine refuses to run, and it sits in the middle on purpose: the combined pass has
        // to skip it and still apply the ones that follow.
        FCPixelGamma refused(0.0);
        FCPixelSolarize solarize(90, 2); // green alone
        FCPixelPosterize posterize(5, 4); // blue alone
        FCObjImage want(src);
        // The reference result makes one full pass per routine. Order matters, since each table
        // takes the previous output as its input; solarizing before the contrast change, for
        // example, would give other greens.
        for (FCPixelLUTRoutine* r : std::initializer_list<FCPixelLUTRoutine*>{
                 &brightness, &contrast, &refused, &solarize, &posterize})
            want.ApplyProcessor(*r);
        // If the routines together changed nothing, the comparison below would also succeed for a
        // combined pass that did no work.
        ASSERT_FALSE(SamePixels(want, src));
        FCObjImage got(src);
        ApplyLookupTablesInTurn(got, {&brightness, &contrast, &refused, &solarize, &posterize});
        EXPECT_TRUE(SamePixels(got, want)) << bpp;
    }
    // Nothing runs on an image the routines refuse.
    FCObjImage gray(4, 4, 8);
    *gray.GetBits(1, 1) = 10;
    FCPixelInvert invert;
    ApplyLookupTablesInTurn(gray, {&invert});
    EXPECT_EQ(*gray.GetBits(1, 1), 10);
}
