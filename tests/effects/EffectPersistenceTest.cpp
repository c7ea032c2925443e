// Every effect: Save -> Load -> run gives the pixels of the original object, and a clone is
// independent of later changes to its original.

#include "tests/effects/EffectTestSupport.h"

#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"

#include "effects/AutoLevels.h"
#include "effects/ColourAdjust.h"
#include "effects/DisplacementPattern.h"
#include "effects/LensFlareTile.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "effects/QuarterTurns.h"

using namespace effecttest;

namespace {

// Builds a factory that keeps the arguments by value, so it can be called again and again after
// this function has returned. Each call gives a new, separate object with the same parameters,
// which the tests below need for their references.
template <class T, class... A>
Factory Make(A... args)
{
    return [=] { return std::unique_ptr<FCSinglePixelProcessBase>(new T(args...)); };
}

// The custom filter's kernel is not among its stored values: both objects hold the same one.
std::unique_ptr<FCSinglePixelProcessBase> Kernel5x5(int divisor, int offset)
{
    auto proc = std::make_unique<FCPixelConvolute>();
    // The values repeat every five entries as -1, 1, 3, 0, 2, because i * 7 grows by 35 over five
    // steps. All rows are therefore equal and the kernel sums to 25; only divisor and offset tell
    // the two objects apart.
    int kernel[25];
    for (int i = 0; i < 25; ++i)
        kernel[i] = (i * 7) % 5 - 1;
    proc->AssignKernel(kernel, 5, divisor, offset);
    return proc;
}

// Each row holds a name, the effect under test, a second one with other values to load into, and
// sometimes a bit depth in place of the default. The name is part of the settings key, so it has
// to be unique. Five of the names are also compared as text in RefusedImagesAreNeverEntered;
// renaming one there or here alone breaks that test.
const EffectCase kEffects[] = {
    {"Brightness", Make<FCPixelBrightness>(160, 5), Make<FCPixelBrightness>(20, 7)},
    {"Contrast", Make<FCPixelContrast>(170, 3), Make<FCPixelContrast>(30, 7), 24},
    {"Gamma", Make<FCPixelGamma>(1.7, 7), Make<FCPixelGamma>(0.4, 2)},
    {"Invert", Make<FCPixelInvert>(7), Make<FCPixelInvert>(7)},
    {"Solarize", Make<FCPixelSolarize>(100, 6), Make<FCPixelSolarize>(200, 1)},
    {"Posterize", Make<FCPixelPosterize>(3, 7), Make<FCPixelPosterize>(6, 4)},
    {"Grayscale", Make<FCPixelGrayscale>(), Make<FCPixelGrayscale>()},
    {"Threshold", Make<FCPixelThreshold>(90), Make<FCPixelThreshold>(200)},
    {"AdjustRGB", Make<FCPixelAdjustRGB>(40, -20, 300), Make<FCPixelAdjustRGB>(0, 9, -9), 24},
    {"Halftone", Make<FCPixelHalftoneM3>(), Make<FCPixelHalftoneM3>()},
    {"Noisify", Make<FCPixelNoisify>(60, true), Make<FCPixelNoisify>(10, false)},
    {"AutoContrast", Make<FCPixelAutoContrast>(), Make<FCPixelAutoContrast>()},
    {"AutoColorEnhance", Make<FCPixelAutoColorEnhance>(), Make<FCPixelAutoColorEnhance>(), 24},
    {"ColorLevel", Make<FCPixelColorLevel>(false, 30, 190, 5), Make<FCPixelColorLevel>(true, 0, 255, 7)},
    {"AutoColorLevel", Make<FCPixelColorLevel>(true, 0, 255, 3), Make<FCPixelColorLevel>(false, 9, 99, 4)},
    {"ColorTone", Make<FCPixelColorTone>(RGBQUAD{20, 140, 230, 0}), Make<FCPixelColorTone>(RGBQUAD{200, 10, 0, 255})},
    {"Mirror", Make<FCPixelMirror>(), Make<FCPixelMirror>()},
    {"Flip", Make<FCPixelFlip>(), Make<FCPixelFlip>(), 24},
    {"Rotate90", Make<FCPixelRotate90>(), Make<FCPixelRotate90>()},
    {"Rotate270", Make<FCPixelRotate270>(), Make<FCPixelRotate270>(), 24},
    {"ConvertTo8BitGray", Make<FCPixelConvertTo8BitGray>(), Make<FCPixelConvertTo8BitGray>()},
    {"Shift", Make<FCPixelShift>(7), Make<FCPixelShift>(2)},
    {"Splash", Make<FCPixelSplash>(5), Make<FCPixelSplash>(9)},
    {"Illusion", Make<FCPixelIllusion>(3), Make<FCPixelIllusion>(8), 24},
    {"Blinds", Make<FCPixelBlinds>(1, 6, 70, RGBQUAD{1, 200, 90, 0}), Make<FCPixelBlinds>(0, 3, 20, RGBQUAD{}), 24},
    {"Video", Make<FCPixelVideo>(3), Make<FCPixelVideo>(0)},
    {"3DGrid", Make<FCPixel3DGrid>(6, 30), Make<FCPixel3DGrid>(4, -9)},
    {"Mosaic", Make<FCPixelMosaic>(4), Make<FCPixelMosaic>(7)},
    {"Emboss", Make<FCPixelEmboss>(135), Make<FCPixelEmboss>(10)},
    {"OilPaint", Make<FCPixelOilPaint>(2), Make<FCPixelOilPaint>(1), 24},
    {"Median", Make<FCPixelMedianFilter>(4), Make<FCPixelMedianFilter>(3)},
    {"CustomFilter", [] { return Kernel5x5(9, 4); }, [] { return Kernel5x5(1, 0); }},
    {"DetectEdges", Make<FCPixelDetectEdges>(2), Make<FCPixelDetectEdges>(1)},
    {"Sharp", Make<FCPixelSharp>(6), Make<FCPixelSharp>(2), 24},
    {"LensFlare", Make<FCPixelLensFlare>(5, 9), Make<FCPixelLensFlare>(20, 2)},
    {"TileReflection", Make<FCPixelTileReflection>(20, 6, -9), Make<FCPixelTileReflection>(-5, 3, 4)},
    {"TileReflection24", Make<FCPixelTileReflection>(-40, 9, 15), Make<FCPixelTileReflection>(0, 2, 1), 24},
};

class EffectPersistence : public ::testing::TestWithParam<EffectCase>
{
};

} // namespace

TEST_P(EffectPersistence, SaveLoadRunGivesTheOriginalPixels)
{
    const EffectCase& c = GetParam();
    const FCObjImage src = PatternImage(23, 17, c.bpp);
    auto original = c.make();
    const FCObjImage expected = Applied(*original, src);

    const std::string key = std::string("Software\\Quorvex\\Test\\") + c.name;
    ASSERT_TRUE(original->SaveToRegistry(key));
    // Built with the other parameters, so equal pixels can only come from the loaded values.
    // Effects without parameters use the same factory twice.
    auto loaded = c.makeOther();
    ASSERT_TRUE(loaded->LoadFromRegistry(key));
    EXPECT_TRUE(SamePixels(Applied(*loaded, src), expected));
    // Running again gives the same result: every run rebuilds its tables and backup.
    EXPECT_TRUE(SamePixels(Applied(*loaded, src), expected));
}

TEST_P(EffectPersistence, SaveLoadRunThroughASettingsFile)
{
    const EffectCase& c = GetParam();
    const FCObjImage src = PatternImage(17, 15, c.bpp);
    auto original = c.make();
    const FCObjImage expected = Applied(*original, src);

    // The same save and load code writes a settings file once the store is switched to it.
    const std::string key = std::string("Filters\\Filter0\\") + c.name;
    const QString path = testsupport::TempPath("effect.qvp");
    // This switches the store for the whole process, not just for this test, so it has to be
    // undone below on each path that gets past this line.
    ASSERT_TRUE(CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass()));
    ClearSettingsTrees();
    // The file is written only if the effect was saved into the tree first.
    const bool saved = original->SaveToRegistry(key) && SaveSettingsTreeToFile(FALSE, path);
    // Empties the tree between writing and reading; otherwise the load could find the values still
    // in memory and pass without the file.
    ClearSettingsTrees();
    const bool read = LoadSettingsTreeFromFile(FALSE, path);
    auto loaded = c.makeOther();
    const bool loadedOk = loaded->LoadFromRegistry(key);
    ClearSettingsTrees();
    // The switch is undone before the results are asserted. A failing ASSERT returns at once and
    // would leave the XML store active for the tests that follow, which is why the outcomes are
    // kept in variables until here.
    CBCGPRegistrySP::SetRuntimeClass(nullptr);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(read);
    ASSERT_TRUE(loadedOk);
    EXPECT_TRUE(SamePixels(Applied(*loaded, src), expected));
}

TEST_P(EffectPersistence, CloneIsIndependentOfLaterChanges)
{
    const EffectCase& c = GetParam();
    const FCObjImage src = PatternImage(19, 13, c.bpp);
    auto original = c.make();
    const FCObjImage expected = Applied(*original, src);
    // Taken after a run, so the original already holds whatever it built for a 19 by 13 image.
    auto clone = original->Clone();

    // Change the original by loading the other parameters into it, and run it on another image.
    const std::string other = std::string("Software\\Quorvex\\Test\\Other") + c.name;
    ASSERT_TRUE(c.makeOther()->SaveToRegistry(other));
    ASSERT_TRUE(original->LoadFromRegistry(other));
    // The size differs from the first image in both directions. Tables or a backup shared with the
    // clone would now be those of a 7 by 29 image and spoil the next comparison.
    Applied(*original, PatternImage(7, 29, c.bpp));
    EXPECT_TRUE(SamePixels(Applied(*clone, src), expected));
    // The opposite direction: the original must paint like a fresh object with the other values,
    // with nothing left over from its first parameters.
    EXPECT_TRUE(SamePixels(Applied(*original, src), Applied(*c.makeOther(), src)));
}

// A preview shows what the change will make: a copy, and one made anew with the same values,
// paint what the original painted, whatever was drawn from the random generator in between.
TEST_P(EffectPersistence, CopiesAndOnesMadeAnewPaintTheSamePicture)
{
    const EffectCase& c = GetParam();
    const FCObjImage src = PatternImage(21, 16, c.bpp);
    auto original = c.make();
    FCObjImage expected(src);
    // The run is asserted, because a refused image would stay a plain copy of the source and the
    // comparisons below would prove nothing.
    ASSERT_TRUE(expected.ApplyProcessor(*original));
    std::vector<std::unique_ptr<FCSinglePixelProcessBase>> again;
    again.push_back(original->Clone());
    again.push_back(c.make());
    for (const auto& proc : again) {
        // Moves the shared generator on. An effect that took its random numbers from there during
        // the run would now paint another picture than the first time.
        FCRandom::Draw(); // another effect's run
        FCObjImage img(src);
        ASSERT_TRUE(img.ApplyProcessor(*proc));
        EXPECT_TRUE(SamePixels(img, expected));
    }
}

TEST_P(EffectPersistence, LoadingFromAMissingKeyFailsAndChangesNothing)
{
    const EffectCase& c = GetParam();
    const FCObjImage src = PatternImage(11, 9, c.bpp);
    auto proc = c.make();
    const FCObjImage expected = Applied(*proc, src);
    // The pixels decide: the parameters set by the factory must still be in force after the
    // attempt.
    proc->LoadFromRegistry("Software\\Quorvex\\Test\\NoSuchKey");
    EXPECT_TRUE(SamePixels(Applied(*proc, src), expected));
}

TEST_P(EffectPersistence, RefusedImagesAreNeverEntered)
{
    const EffectCase& c = GetParam();
    auto proc = c.make();
    // An image without pixels has to be turned down by each effect and must not become valid
    // through the attempt.
    FCObjImage empty;
    EXPECT_FALSE(empty.ApplyProcessor(*proc));
    EXPECT_FALSE(empty.IsValidImage());

    // Below 24 bits only the processors that move pixels or convert to gray run.
    const std::string name = c.name;
    // Has to agree with the names in kEffects. An effect added there that accepts less than 24
    // bits belongs in this list too.
    const bool takesPalette = name == "Mirror" || name == "Flip" || name == "Rotate90" ||
                              name == "Rotate270" || name == "ConvertTo8BitGray";
    for (int bpp : {1, 8, 16}) {
        FCObjImage img(6, 5, bpp);
        // Marks the first byte of each row with 1, 38, 75, 112 and 149, so rows that were swapped
        // or overwritten can be told apart.
        for (int y = 0; y < 5; ++y)
            img.GetBits(0, y)[0] = BYTE(y * 37 + 1);
        const FCObjImage before(img);
        const bool ran = img.ApplyProcessor(*proc);
        // Moving pixels needs at least one whole byte per pixel, so at 1 bit only the conversion
        // to gray runs; at 8 and 16 bits all five do.
        EXPECT_EQ(ran, takesPalette && (bpp >= 8 || name == "ConvertTo8BitGray")) << bpp;
        if (!ran)
            EXPECT_TRUE(SamePixels(img, before)) << bpp;
    }
}

// Each row of the table goes through each TEST_P above, so a new effect needs only a new row.
INSTANTIATE_TEST_SUITE_P(Effects, EffectPersistence, ::testing::ValuesIn(kEffects), CaseName);
