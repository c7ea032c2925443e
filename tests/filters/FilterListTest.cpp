// The effect catalogue, filters and filter lists: every effect id, persistence into the registry
// and into settings files, preset files, the two chain runs and the custom filter file.

#include "tests/effects/EffectTestSupport.h"

#include "drawing/CTextObj.h"
#include "drawing/DrawSurfaces.h"
#include "effects/AutoLevels.h"
#include "effects/Blur.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "filters/CFilters.h"
#include "effects/CustomFilterFile.h"
#include "effects/DisplacementPattern.h"
#include "effects/Distort.h"
#include "filters/EdgeEffect.h"
#include "filters/EffectCatalogue.h"
#include "filters/FCPixelAddText.h"
#include "effects/FCPixelClip.h"
#include "effects/FillGrid.h"
#include "filters/Frames.h"
#include "effects/GlowShadow.h"
#include "effects/Ids.h"
#include "effects/LensFlareTile.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "effects/QuarterTurns.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "effects/Watermark.h"
#include "platform/base/Ask.h"
#include "platform/registry/CBCGPRegistry.h"
#include "resources/StringTable.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QImage>

#include <fstream>
#include <typeindex>

using namespace effecttest;

namespace {

// One expected catalogue row: an effect id, the name the string table must hold under that number,
// and the class the factory must make for it. std::type_index is used because it can be stored in
// an array and compared, while std::type_info cannot be copied.
struct CatalogueEntry
{
    int id;
    const char* name;
    std::type_index type;
};

// typeid(cls) names a type and creates no object, so the table can list classes with very
// different constructors. Defined for this table alone and undefined after it.
#define ENTRY(id, name, cls)                                                                       \
    {                                                                                              \
        id, name, std::type_index(typeid(cls))                                                     \
    }
// The ids run without a gap from 19006 to 19069, which makes 64 rows. FillWithEveryEffect adds
// filters in this order, so a list index there is the id minus 19006; Fill Grid, 19013, sits at
// index 7. Color Level and Auto Color Level share one class, so a class does not identify an id.
const CatalogueEntry kCatalogue[] = {
    ENTRY(19006, "Add Text", FCPixelAddText),
    ENTRY(19007, "Watermark", FCPixelFillPatternEx),
    ENTRY(19008, "Emboss", FCPixelEmboss),
    ENTRY(19009, "Mosaic", FCPixelMosaic),
    ENTRY(19010, "3DGrid", FCPixel3DGrid),
    ENTRY(19011, "Video", FCPixelVideo),
    ENTRY(19012, "Tile Reflection", FCPixelTileReflection),
    ENTRY(19013, "Fill Grid", FCPixelFillGridEx),
    ENTRY(19014, "Custom Filter", FCPixelConvolute),
    ENTRY(19015, "Despeckle", FCPixelMedianFilter),
    ENTRY(19016, "Noisify", FCPixelNoisify),
    ENTRY(19017, "Box Blur", FCPixelBlur_Box),
    ENTRY(19018, "Gauss IIR Blur", FCPixelBlur_Gauss_IIR),
    ENTRY(19019, "Zoom Blur", FCPixelBlur_Zoom),
    ENTRY(19020, "Radial Blur", FCPixelBlur_Radial),
    ENTRY(19021, "Motion Blur", FCPixelBlur_Motion),
    ENTRY(19022, "Invert", FCPixelInvert),
    ENTRY(19023, "Halftone", FCPixelHalftoneM3),
    ENTRY(19024, "Posterize", FCPixelPosterize),
    ENTRY(19025, "Solarize", FCPixelSolarize),
    ENTRY(19026, "Color Tone", FCPixelColorTone),
    ENTRY(19027, "Threshold", FCPixelThreshold),
    ENTRY(19028, "Adjust RGB", FCPixelAdjustRGB),
    ENTRY(19029, "Hue Saturation", FCPixelHueSaturationEx),
    ENTRY(19030, "Gamma", FCPixelGamma),
    ENTRY(19031, "Color Level", FCPixelColorLevel),
    ENTRY(19032, "Color Balance", FCPixelColorBalanceEx),
    ENTRY(19033, "Grayscale", FCPixelGrayscale),
    ENTRY(19034, "Auto Color Level", FCPixelColorLevel),
    ENTRY(19035, "Auto Contrast", FCPixelAutoContrast),
    ENTRY(19036, "Auto Color Enhance", FCPixelAutoColorEnhance),
    ENTRY(19037, "Brightness", FCPixelBrightness),
    ENTRY(19038, "Contrast", FCPixelContrast),
    ENTRY(19039, "Blinds", FCPixelBlinds),
    ENTRY(19040, "Shift", FCPixelShift),
    ENTRY(19041, "Ripple", FCPixelRipple),
    ENTRY(19042, "Wave", FCPixelWave),
    ENTRY(19043, "Cylinder", FCPixelCylinder),
    ENTRY(19044, "Lens", FCPixelLens),
    ENTRY(19045, "Perspective", FCPixelPerspectiveEx),
    ENTRY(19046, "Skew", FCPixelSkewEx),
    ENTRY(19047, "Ribbon", FCPixelRibbon),
    ENTRY(19048, "Whirl Pinch", FCPixelWhirlPinch),
    ENTRY(19049, "Fractal Trace", FCPixelFractalTrace),
    ENTRY(19050, "Illusion", FCPixelIllusion),
    ENTRY(19051, "Detect Edges", FCPixelDetectEdges),
    ENTRY(19052, "Smooth Edge", FCPixelSmoothEdge),
    ENTRY(19053, "Add Shadow", FCPixelAddShadow),
    ENTRY(19054, "Magic Frame", FCPixelClip),
    ENTRY(19055, "3D Frame", FCPixelPatternFrameEx),
    ENTRY(19056, "Border", FCPixelFillGradientFrameEx),
    ENTRY(19057, "Edge Effect", FCPixelEdgeEffect),
    ENTRY(19058, "Inner Bevel", FCPixelInnerBevel),
    ENTRY(19059, "Lens Flare", FCPixelLensFlare),
    ENTRY(19060, "Soft Glow", FCPixelSoftGlow),
    ENTRY(19061, "Oil Paint", FCPixelOilPaint),
    ENTRY(19062, "Splash", FCPixelSplash),
    ENTRY(19063, "Sharp", FCPixelSharp),
    ENTRY(19064, "Flip", FCPixelFlip),
    ENTRY(19065, "Mirror", FCPixelMirror),
    ENTRY(19066, "Rotate", FCPixelRotate),
    ENTRY(19067, "Rotate90", FCPixelRotate90),
    ENTRY(19068, "Rotate270", FCPixelRotate270),
    ENTRY(19069, "Resize", FCPixelSize),
};
#undef ENTRY

// Gives null both for an index without a filter and for a filter that is not a CFilterImage. The
// pointer is borrowed: the processor was handed to its filter as a unique_ptr, so the caller must
// not delete it or use it after the list is gone.
FCSinglePixelProcessBase* ProcessorOf(const CFilters& list, int index)
{
    auto* f = dynamic_cast<CFilterImage*>(list.GetFilter(index));
    return f ? f->GetProcessor() : nullptr;
}

// A failed save is recorded by EXPECT_TRUE but the path is still returned, so the later checks run
// as well. A second call with the same name gives the same path and overwrites the picture, hence
// the different names in the tests.
std::string WritePatternPicture(const char* name, int w, int h)
{
    const QString path = testsupport::TempPath(name);
    EXPECT_TRUE(PatternImage(w, h, 24).Save(path.toStdString()));
    return path.toStdString();
}

// Every effect in one Result list; the effects that read a picture get one.
void FillWithEveryEffect(CImageFilters& list)
{
    const std::string picture = WritePatternPicture("picture.png", 12, 6);
    for (const CatalogueEntry& e : kCatalogue) {
        std::unique_ptr<FCSinglePixelProcessBase> proc;
        // Anchor 4 is the centre, 160 the opacity out of 255, and texture is off. These three
        // branches bypass the factory to supply the path, so their settings are the ones written
        // here, not the factory's.
        if (e.id == effectid::Watermark)
            proc = std::make_unique<FCPixelFillPatternEx>(4, picture, 160, false, 0);
        else if (e.id == effectid::MagicFrame)
            proc = std::make_unique<FCPixelClip>(picture, 40, true, false);
        else if (e.id == effectid::Frame3D)
            proc = std::make_unique<FCPixelPatternFrameEx>(picture, 1, 1, 1, 1, 200, 0, 0);
        else
            proc = CreateEffectProcessor(e.id);
        // The id goes in beside the processor because it cannot be worked out from the class:
        // 19031 and 19034 both carry an FCPixelColorLevel.
        list.AddFilter(std::make_unique<CFilterImage>(e.id, std::move(proc)));
    }
}

// Switches this thread's settings objects to the settings file for the test's duration.
struct SettingsFileSwitch
{
    SettingsFileSwitch()
    {
        // From here on the objects that CBCGPRegistrySP creates are CBCGPXMLSettings, so Save and
        // Load code written for the registry works on a settings tree without change.
        CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
        // Empties what an earlier switch left in memory. Without it, a test that saves in one
        // scope and loads in the next could read back the old tree instead of the file.
        ClearSettingsTrees();
    }
    // Goes back to null, not to the class that was set before, so two of these switches must not
    // be nested: the inner one would end the outer one too.
    ~SettingsFileSwitch() { CBCGPRegistrySP::SetRuntimeClass(nullptr); }
};

// Returns -12345 when the key or the value cannot be read, so a missing entry shows up as a failed
// comparison in the caller. It reads from the registry or from the settings tree, whichever is
// switched on at the time.
int ReadInt(const QString& key, const char* name)
{
    // The smart pointer owns the object behind the reference, so it has to stay in scope for as
    // long as reg is used.
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    int v = -12345;
    if (!reg.Open(key) || !reg.Read(name, v))
        return -12345;
    return v;
}

// Plants or alters a single stored value, so a test can damage data that Save wrote correctly. It
// returns void because the ASSERT macros need that, and a failed one leaves this helper alone; the
// calling test goes on.
void WriteInt(const QString& key, const char* name, int value)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey(key));
    ASSERT_TRUE(reg.Write(name, value));
}

// The ids in list order, which lets one comparison cover count, order and kind. Settings are not
// compared; tests that care about them compare pixels.
std::vector<int> Ids(const CFilters& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetFilter(i)->GetFilterId());
    return ids;
}

} // namespace

// --- catalogue ------------------------------------------------------------------------------

TEST(EffectCatalogue, EveryIdCreatesItsClassWithItsName)
{
    // Checked first because the loop sees just the rows of this table. An effect added to the
    // catalogue without a row here would otherwise go untested.
    ASSERT_EQ(std::size(kCatalogue), size_t(effectid::Count));
    for (const CatalogueEntry& e : kCatalogue) {
        auto proc = CreateEffectProcessor(e.id);
        ASSERT_NE(proc, nullptr) << e.id;
        // typeid on the dereferenced pointer gives the exact class of the object. A dynamic_cast
        // would also accept a derived class, and so would miss a factory that makes the wrong
        // variant.
        EXPECT_EQ(std::type_index(typeid(*proc)), e.type) << e.id;
        EXPECT_EQ(LoadStringText(UINT(e.id)), QString::fromUtf8(e.name)) << e.id;
    }
    // The numbers directly below and above the range, 19005 and 19070, must give null and not the
    // nearest effect.
    EXPECT_EQ(CreateEffectProcessor(19005), nullptr);
    EXPECT_EQ(CreateEffectProcessor(19070), nullptr);
}

TEST(EffectCatalogue, FactoryValues)
{
    auto whirl = CreateEffectProcessor(effectid::WhirlPinch);
    // The angle is checked through what the effect stores, so the test covers the factory value
    // and its precision in storage together.
    ASSERT_TRUE(whirl->SaveToRegistry("Software\\Test\\Whirl"));
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Software\\Test\\Whirl"));
    QString whirlText;
    // Stored as text of full precision.
    double whirlValue = 0;
    // Tries the value as a number first and reads it as text only if that fails. An empty
    // whirlText therefore means that whirlValue already holds the result.
    ASSERT_TRUE(reg.Read("Whirl", whirlValue) || reg.Read("Whirl", whirlText));
    if (!whirlText.isEmpty())
        whirlValue = whirlText.toDouble();
    // One full turn, 2 times pi. EXPECT_DOUBLE_EQ allows a difference of 4 units in the last
    // place, so text cut to six digits, 6.28319, would fail.
    EXPECT_DOUBLE_EQ(whirlValue, 6.283185307179586);

    auto border = CreateEffectProcessor(effectid::Border);
    auto* frame = dynamic_cast<FCPixelFillGradientFrameEx*>(border.get());
    ASSERT_NE(frame, nullptr);
    // Width 8 with a shadow width of 2 and style 2 gives two outer rows, four rows of colour 1 and
    // two inner rows. BorderFrame.CatalogueBandsOnEverySide checks the same values as pixels.
    EXPECT_EQ(frame->m_nWidth, 8);
    EXPECT_EQ(frame->m_nShadowWidth, 2);
    EXPECT_EQ(frame->m_crColor1, 0xFFC0C0C0u);
    EXPECT_EQ(frame->m_nStyle, 2);

    auto text = CreateEffectProcessor(effectid::AddText);
    auto* stamp = dynamic_cast<FCPixelAddText*>(text.get());
    // Both conditions sit in one ASSERT because the next lines follow both pointers; a failure has
    // to end the test here.
    ASSERT_TRUE(stamp && stamp->GetTextObj());
    EXPECT_EQ(stamp->GetTextObj()->GetTextStyle()->Text, QStringLiteral("Quorvex"));
    EXPECT_EQ(stamp->m_nSmoothMode, 1);
}

// --- filters --------------------------------------------------------------------------------

TEST(FilterImage, SaveWritesIdAndNameAndLoadTakesTheStoredId)
{
    CFilterImage blur(effectid::MotionBlur, std::make_unique<FCPixelBlur_Motion>(5, 9));
    ASSERT_TRUE(blur.Save("Software\\Test\\F"));
    {
        // The inner block gives up the registry object before the filter is created from the same
        // key.
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        ASSERT_TRUE(reg.Open("Software\\Test\\F"));
        QString desc;
        ASSERT_TRUE(reg.Read("Desc", desc));
        EXPECT_EQ(desc, QStringLiteral("Motion Blur"));
    }
    // No id is passed in: the kind says which family of filters to look in, and the number stored
    // under "Filter" picks the effect.
    auto made = CreateFilterFromKey(FILTERS_IMAGE, "Software\\Test\\F");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFilterId(), effectid::MotionBlur);
    const FCObjImage src = PatternImage(30, 20, 32);
    // Equal pixels stand in for equal settings. If 5 and 9 were lost on the way, the two blurs
    // would differ although the id matched.
    EXPECT_TRUE(SamePixels(Applied(*static_cast<CFilterImage&>(*made).GetProcessor(), src),
                           Applied(*blur.GetProcessor(), src)));

    // Unknown ids and kinds make nothing; a missing key neither.
    WriteInt("Software\\Test\\Bad", "Filter", 19070);
    EXPECT_EQ(CreateFilterFromKey(FILTERS_IMAGE, "Software\\Test\\Bad"), nullptr);
    // The key holds a good image filter, so it is the unknown kind 7 alone that makes this null.
    EXPECT_EQ(CreateFilterFromKey(7, "Software\\Test\\F"), nullptr);
    EXPECT_EQ(CreateFilterFromKey(FILTERS_IMAGE, "Software\\Test\\Missing"), nullptr);
    WriteInt("Software\\Test\\T", "Filter", 1);
    // The filter is a temporary that lives until the end of the statement. Comparing the cast
    // pointer with null is fine; keeping it for later would not be.
    EXPECT_NE(dynamic_cast<CFilterTextCaption*>(
                  CreateFilterFromKey(FILTERS_TEXT, "Software\\Test\\T").get()),
              nullptr);
    // Ids belong to their kind: the key stores the Motion Blur id, which means nothing among the
    // text filters.
    EXPECT_EQ(CreateFilterFromKey(FILTERS_TEXT, "Software\\Test\\F"), nullptr);
}

namespace {

// The video filter drawn into a black frame of that size.
QImage DrawnOverBlack(CWatermarkOptions& filter, int width, int height)
{
    Gdiplus::Bitmap frame(width, height, Gdiplus::PixelFormat32bppARGB);
    // Gives the frame known, opaque contents, so a pixel the filter leaves alone reads as exactly
    // black.
    frame.Surface().fill(Qt::black);
    CDC dc(&frame);
    // Prepare, Draw and Release have to run in this order with the same frame size, since the
    // position found in Prepare depends on it. GetPosition still answers after Release, which the
    // placement test uses.
    EXPECT_TRUE(filter.Prepare(&dc, width, height));
    filter.Draw(&dc, width, height);
    filter.Release();
    return frame.ToQImage();
}

// The filter saved and read back as a new one; null when it does not come back as a watermark.
std::unique_ptr<CWatermarkOptions> SavedAndLoaded(CWatermarkOptions& filter)
{
    // The same key is used for each call, so a second save replaces the first; tests should finish
    // with one result's stored form before they ask for the next.
    EXPECT_TRUE(filter.Save("Software\\Test\\W"));
    std::unique_ptr<CFilter> loaded = CreateFilterFromKey(FILTERS_VIDEO, "Software\\Test\\W");
    // The type is checked while loaded still owns the filter. Releasing first and testing
    // afterwards would leak the object when the cast fails.
    if (!dynamic_cast<CWatermarkOptions*>(loaded.get()))
        return nullptr;
    return std::unique_ptr<CWatermarkOptions>(static_cast<CWatermarkOptions*>(loaded.release()));
}

} // namespace

// A watermark the user adds, as an effect or as a video filter, shows its picture as it is; a
// profile that stored another opacity keeps it.
TEST(WatermarkOptions, ANewWatermarkIsFullyOpaqueAndAStoredOpacityStays)
{
    const QString red = testsupport::TempPath("red-mark.png");
    QImage mark(8, 6, QImage::Format_ARGB32);
    mark.fill(qRgb(220, 30, 40));
    ASSERT_TRUE(mark.save(red));

    auto effect = CreateEffectProcessor(effectid::Watermark);
    auto* pattern = dynamic_cast<FCPixelFillPatternEx*>(effect.get());
    ASSERT_NE(pattern, nullptr);
    // Just the path is set, so the opacity under test is the one the factory gave.
    pattern->m_strPath = red.toStdString();
    FCObjImage image = Uniform(20, 10, 32, 0, 0, 0);
    image.ApplyProcessor(*pattern);
    // The point lies inside the 8 by 6 mark at the top left. At an opacity of 160, for instance,
    // red over black would come out near 220 * 160 / 255 = 138 instead of 220.
    EXPECT_EQ(image.ToQImage().pixel(2, 2), qRgb(220, 30, 40)) << "at the top-left anchor, unblended";

    CWatermarkOptions filter;
    filter.m_strWatermark = red;
    // Relies on a new filter placing its mark at the top left as well: centred in 30 by 20 the
    // mark would begin at x 11 and y 7, and this pixel would stay black.
    EXPECT_EQ(DrawnOverBlack(filter, 30, 20).pixel(3, 3), qRgb(220, 30, 40));

    // 100 differs from full opacity, so a load that fell back to the value of a new filter would
    // be noticed.
    filter.Alpha = 100;
    EXPECT_EQ(SavedAndLoaded(filter)->Alpha, 100);
}

TEST(WatermarkOptions, SaveLoadCloneAndPlacement)
{
    const std::string picture = WritePatternPicture("wm.png", 40, 20);
    CWatermarkOptions wm;
    wm.Alpha = 128;
    wm.m_strWatermark = QString::fromStdString(picture);
    wm.Direction = 8;
    const std::unique_ptr<CWatermarkOptions> loaded = SavedAndLoaded(wm);
    CWatermarkOptions* w = loaded.get();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Alpha, 128);
    EXPECT_EQ(w->m_strWatermark, wm.m_strWatermark);
    EXPECT_EQ(w->Direction, 8u);

    // Drawn into a frame: bottom-right, with the picture's alpha scaled by 128 / 255.
    const QImage shown = DrawnOverBlack(*w, 100, 60);
    // Direction 8 puts the 40 by 20 picture against the far corner: 100 - 40 = 60 and 60 - 20 =
    // 40. So (10, 10) below lies outside the mark and (70, 50) inside it.
    EXPECT_EQ(w->GetPosition().x, 60);
    EXPECT_EQ(w->GetPosition().y, 40);
    // A second frame that just supplies a device context for the Prepare calls below; nothing is
    // drawn into it.
    Gdiplus::Bitmap frame(100, 60, Gdiplus::PixelFormat32bppARGB);
    CDC dc(&frame);
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_NE(shown.pixel(70, 50), qRgb(0, 0, 0));

    // Centre: negative x for a picture wider than the frame; an empty path draws nothing.
    auto clone = w->Clone();
    auto* c = static_cast<CWatermarkOptions*>(clone.get());
    c->Direction = 4;
    EXPECT_TRUE(c->Prepare(&dc, 30, 60));
    // Half the frame less half the picture: 15 - 20 = -5 across and 30 - 10 = 20 down. The
    // negative x is kept, so a wide picture loses the same amount on both sides.
    EXPECT_EQ(c->GetPosition().x, 15 - 20);
    EXPECT_EQ(c->GetPosition().y, 30 - 10);
    c->Release();
    c->m_strWatermark.clear();
    // No picture counts as success with nothing to draw. Callers have to ask IsPrepared, because
    // the return value does not tell the two cases apart.
    EXPECT_TRUE(c->Prepare(&dc, 30, 60));
    EXPECT_FALSE(c->IsPrepared());
}

TEST(TextFilters, CaptionsAreAskedAndAppliedInOrder)
{
    std::vector<QString> answers{QStringLiteral("first"), QStringLiteral("second")};
    size_t asked = 0;
    // The lambda stands in for the input dialog and holds references to answers and asked. It must
    // be taken out again before these locals go, which the empty answerer further down does.
    SetPromptAnswerer([&](const PromptRequest& r) {
        EXPECT_EQ(r.kind, PromptRequest::Text);
        EXPECT_EQ(r.caption, QStringLiteral("Input String"));
        PromptAnswer a;
        // Once the two answers are used up, the default answer goes back without IDOK. That counts
        // as a cancelled prompt, and the part with the single filter below depends on it.
        if (asked >= answers.size())
            return a;
        a.result = IDOK;
        a.text = answers[asked++];
        return a;
    });
    CTextFilters list;
    EXPECT_EQ(list.GetDefaultCount(), 1);
    list.AddFilter(std::make_unique<CFilterTextCaption>());
    // The list takes ownership of what it is given, so the default filter is cloned and stays in
    // the list's own set of defaults.
    list.AddFilter(list.GetDefaultFilter(0)->Clone());
    QString text = QStringLiteral("captured");
    EXPECT_EQ(ApplyTextFilters(list, text), 1);
    // Each caption goes in front of the text so far: the first filter makes "first >>>
    // \ncaptured", and the second then puts its line above that. The last filter in the list
    // therefore ends up on top.
    EXPECT_EQ(text, QStringLiteral("second >>> \nfirst >>> \ncaptured"));
    // Cancelled: the caption is empty.
    QString more = QStringLiteral("x");
    CTextFilters one;
    one.AddFilter(std::make_unique<CFilterTextCaption>());
    ApplyTextFilters(one, more);
    // Cancelling does not skip the filter; the separator and the line break are still added before
    // the text.
    EXPECT_EQ(more, QStringLiteral(" >>> \nx"));
    SetPromptAnswerer({});

    QString names, lines;
    list.GetDescriptions(names, lines);
    EXPECT_EQ(names, QStringLiteral("Caption;Caption;"));
    EXPECT_EQ(list.MapCommandToFilter(32890), 1);
    EXPECT_EQ(list.GetFilterState(1), 0);
    list.ToggleFilterState(1);
    EXPECT_EQ(list.GetFilterState(1), 1);
}

// --- lists ----------------------------------------------------------------------------------

TEST(ImageFilters, ApplyRunsTheResultListInOrder)
{
    CImageFilters list;
    // There are two lists in one object: the defaults, one for each of the 64 catalogue ids, and
    // the result chain, which starts empty and is the one GetCount measures.
    EXPECT_EQ(list.GetDefaultCount(), 64);
    EXPECT_EQ(list.GetCount(), 0);
    list.AddFilter(
        std::make_unique<CFilterImage>(effectid::Rotate90, std::make_unique<FCPixelRotate90>()));
    list.AddFilter(
        std::make_unique<CFilterImage>(effectid::Invert, std::make_unique<FCPixelInvert>(7)));
    // Added last but inserted at 0, so it runs first; the expected ids below confirm the shift of
    // the other two.
    list.InsertFilter(0, std::make_unique<CFilterImage>(
                             effectid::Brightness, std::make_unique<FCPixelBrightness>(160, 7)));
    // Index 9 is beyond the three entries. The insert is ignored rather than turned into an
    // append, so Flip is missing from the ids that follow.
    list.InsertFilter(
        9, std::make_unique<CFilterImage>(effectid::Flip, std::make_unique<FCPixelFlip>()));
    EXPECT_EQ(Ids(list),
              (std::vector<int>{effectid::Brightness, effectid::Rotate90, effectid::Invert}));

    const FCObjImage src = PatternImage(20, 12, 32);
    // The expected picture is made by running the same three processors by hand, without any list.
    // ApplyFilters is thus compared with something that does not share its loop.
    FCObjImage want(src);
    FCPixelBrightness p(160, 7);
    FCPixelRotate90 r;
    FCPixelInvert i(7);
    want.ApplyProcessor(p);
    want.ApplyProcessor(r);
    want.ApplyProcessor(i);
    FCObjImage img(src);
    EXPECT_EQ(ApplyFilters(list, img), 1);
    // The source is 20 by 12, so a width of 12 shows that the quarter turn ran and that the image
    // took over the new size.
    EXPECT_EQ(img.Width(), 12);
    EXPECT_TRUE(SamePixels(img, want));

    // Order matters: swapping two steps changes the result.
    list.SwapFilters(0, 2);
    // Starts again from the source because ApplyFilters changes the image it is given.
    FCObjImage swapped(src);
    ApplyFilters(list, swapped);
    EXPECT_FALSE(SamePixels(swapped, want));

    // The names begin with a prefix to show that GetDescriptions appends to what the caller passes
    // in. Each name ends with a semicolon in one string and with a line break in the other.
    QString names = QStringLiteral("Effect > "), lines;
    list.GetDescriptions(names, lines);
    EXPECT_EQ(names, QStringLiteral("Effect > Invert;Rotate90;Brightness;"));
    EXPECT_EQ(lines, QStringLiteral("Invert\nRotate90\nBrightness\n"));

    // With three entries the valid indices are 0 to 2, so -1 and 3 lie just outside on either side
    // and must remove nothing.
    list.RemoveFilter(-1);
    list.RemoveFilter(3);
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveFilter(1);
    EXPECT_EQ(Ids(list), (std::vector<int>{effectid::Invert, effectid::Brightness}));
    EXPECT_EQ(list.MapCommandToFilter(32310), 57);
    // An unknown command gives 0, so that result alone does not show that a command was
    // recognised.
    EXPECT_EQ(list.MapCommandToFilter(12345), 0);
}

TEST(ImageFilters, EveryEffectRoundTripsThroughASettingsFile)
{
    CImageFilters list;
    FillWithEveryEffect(list);
    const QString file = testsupport::TempPath("all.qvp");
    {
        SettingsFileSwitch scope;
        ASSERT_TRUE(list.Save("Profile\\Filters"));
        // The list was saved into the settings tree in memory; this writes the tree to disk. It
        // has to happen inside the scope, while the switch is still on.
        ASSERT_TRUE(SaveSettingsTreeToFile(FALSE, file));
    }
    CImageFilters loaded;
    {
        SettingsFileSwitch scope;
        ASSERT_TRUE(LoadSettingsTreeFromFile(FALSE, file));
        // Looks at the stored layout before loading: Mode tells image lists from text lists, and
        // the 64 defaults are saved next to the result chain.
        EXPECT_EQ(ReadInt("Profile\\Filters", "Mode"), 1);
        EXPECT_EQ(ReadInt("Profile\\Filters\\Default", "Size"), 64);
        ASSERT_TRUE(loaded.Load("Profile\\Filters"));
    }
    // An ASSERT because the loop below pairs the lists by index and would follow a null processor
    // if one were shorter.
    ASSERT_EQ(Ids(loaded), Ids(list));
    const FCObjImage src = PatternImage(48, 32, 32);
    // Effects are compared one at a time first, so a failure names the effect that lost a setting.
    // A difference in the whole chain would not say where it arose.
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_TRUE(
            SamePixels(Applied(*ProcessorOf(loaded, i), src), Applied(*ProcessorOf(list, i), src)))
            << LoadStringText(UINT(list.GetFilter(i)->GetFilterId())).toStdString();

    // The whole chain gives the same picture too.
    FCObjImage a(src), b(src);
    // Effects that draw from FCRandom need the same sequence in both runs, so the seed is set
    // again before the second one. Otherwise equal settings could still give different pixels.
    FCRandom::Seed(7);
    ApplyFilters(list, a);
    FCRandom::Seed(7);
    ApplyFilters(loaded, b);
    EXPECT_TRUE(SamePixels(a, b));
    // Guards the comparison above: two chains that did nothing at all would also match each other.
    EXPECT_FALSE(SamePixels(a, src));

    // A copy of the list clones every filter.
    CImageFilters copy;
    copy = list;
    ASSERT_EQ(Ids(copy), Ids(list));
    // Different pointers show that assignment made new filters. Both lists own their entries, so
    // sharing one would mean freeing it twice.
    EXPECT_NE(copy.GetFilter(0), list.GetFilter(0));
}

TEST(ImageFilters, LoadRefusesAnotherModeAndStopsAtUnknownIds)
{
    CImageFilters list;
    list.AddFilter(
        std::make_unique<CFilterImage>(effectid::Invert, CreateEffectProcessor(effectid::Invert)));
    list.AddFilter(
        std::make_unique<CFilterImage>(effectid::Sharp, CreateEffectProcessor(effectid::Sharp)));
    ASSERT_TRUE(list.Save("Software\\Test\\L"));
    EXPECT_EQ(ReadInt("Software\\Test\\L\\Result", "Size"), 2);

    CTextFilters text;
    text.AddFilter(std::make_unique<CFilterTextCaption>());
    // The stored mode is that of an image list. The refusal comes before the list is touched, so
    // the one caption is still there.
    EXPECT_FALSE(text.Load("Software\\Test\\L"));
    EXPECT_EQ(text.GetCount(), 1);

    // An id the catalogue does not know ends the load there; the entry before it stays.
    WriteInt("Software\\Test\\L\\Result\\Filter1", "Filter", 19999);
    // Filter0 is still Invert and Filter1 now holds an unknown id. Load returns false but keeps
    // what it had read, so a caller that wants all or nothing must load into a spare list.
    CImageFilters broken;
    EXPECT_FALSE(broken.Load("Software\\Test\\L"));
    EXPECT_EQ(Ids(broken), (std::vector<int>{effectid::Invert}));

    // A Default list of another size keeps the factory settings and the load still succeeds.
    auto* grid = dynamic_cast<FCPixelFillGridEx*>(
        static_cast<CFilterImage*>(list.GetDefaultFilter(effectid::FillGrid - effectid::First))
            ->GetProcessor());
    ASSERT_NE(grid, nullptr);
    // Puts the good id back, so that the wrong size of the Default list is the one thing left to
    // test.
    WriteInt("Software\\Test\\L\\Result\\Filter1", "Filter", effectid::Sharp);
    WriteInt("Software\\Test\\L\\Default", "Size", 63);
    // A marker: index 7 is Fill Grid, 19013 - 19006. If the 63 stored defaults were read after
    // all, its alpha would be 3 and not the factory's 125.
    WriteInt("Software\\Test\\L\\Default\\Filter7", "Alpha", 3);
    CImageFilters fresh;
    EXPECT_TRUE(fresh.Load("Software\\Test\\L"));
    auto* freshGrid = dynamic_cast<FCPixelFillGridEx*>(
        static_cast<CFilterImage*>(fresh.GetDefaultFilter(7))->GetProcessor());
    EXPECT_EQ(freshGrid->GetAlpha(), 125);
}

TEST(FilterPresets, ExportImportReproducesTheChain)
{
    CImageFilters list;
    list.AddFilter(std::make_unique<CFilterImage>(effectid::MotionBlur,
                                                  std::make_unique<FCPixelBlur_Motion>(5, 9)));
    list.AddFilter(std::make_unique<CFilterImage>(effectid::Posterize,
                                                  std::make_unique<FCPixelPosterize>(5, 3)));
    // An alpha of 77 is far from the factory's 125, so an import that restored just the ids and
    // took factory settings would change the picture.
    list.AddFilter(std::make_unique<CFilterImage>(
        effectid::FillGrid, std::make_unique<FCPixelFillGridEx>(0xFF0000FFu, 0xFF00FF00u, 3, 77)));
    const QString preset = testsupport::TempPath("chain.qif");
    ASSERT_TRUE(list.ExportToFile(preset));
    // The switch to the settings file ends with the export.
    EXPECT_EQ(CBCGPRegistrySP::GetRuntimeClass(), nullptr);

    CImageFilters imported;
    ASSERT_TRUE(imported.ImportFromFile(preset));
    ASSERT_EQ(Ids(imported), Ids(list));
    const FCObjImage src = PatternImage(40, 30, 32);
    FCObjImage a(src), b(src);
    ApplyFilters(list, a);
    ApplyFilters(imported, b);
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_FALSE(SamePixels(a, src));
}

TEST(FilterPresets, ABrokenPresetChangesNothingAndSaysSo)
{
    CImageFilters list;
    list.AddFilter(
        std::make_unique<CFilterImage>(effectid::Invert, CreateEffectProcessor(effectid::Invert)));
    list.AddFilter(
        std::make_unique<CFilterImage>(effectid::Sharp, CreateEffectProcessor(effectid::Sharp)));
    // The expected ids are taken once, before the loop, so damage done by one bad file would show
    // for the later ones too.
    const std::vector<int> before = Ids(list);

    const QString garbage = testsupport::TempPath("broken.qif");
    {
        // The inner block closes the stream, so the bytes are on disk before the import opens the
        // file.
        std::ofstream out(garbage.toStdString(), std::ios::binary);
        out << "\x01\x02 not a settings file <<<";
    }
    // A readable file whose chain names an effect nobody knows.
    CImageFilters other;
    other.AddFilter(
        std::make_unique<CFilterImage>(effectid::Mirror, CreateEffectProcessor(effectid::Mirror)));
    const QString unknown = testsupport::TempPath("unknown.qif");
    ASSERT_TRUE(other.ExportToFile(unknown));
    {
        // Starts from a correct export and changes one number, so the file parses well and fails
        // only when the chain is built. That is a later stage than the garbage file reaches.
        SettingsFileSwitch scope;
        ASSERT_TRUE(LoadSettingsTreeFromFile(FALSE, unknown));
        WriteInt("Filters\\Filter0", "Filter", 4242);
        ASSERT_TRUE(SaveSettingsTreeToFile(FALSE, unknown));
    }
    // The third path is not written by this test, which covers a file that cannot be opened.
    for (const QString& path : {garbage, unknown, testsupport::TempPath("absent.qif")}) {
        EXPECT_FALSE(list.ImportFromFile(path)) << path.toStdString();
        // The list must not be emptied before the whole preset has been read, or a failed import
        // would cost the user the current chain.
        EXPECT_EQ(Ids(list), before) << path.toStdString();
        // The switch must be undone on the failing paths too; left on, later settings would go to
        // the settings tree instead of the registry.
        EXPECT_EQ(CBCGPRegistrySP::GetRuntimeClass(), nullptr);
    }
}

// --- custom filter file ---------------------------------------------------------------------

TEST(CustomFilterFile, WrittenAndReadBackEqual)
{
    std::vector<int> values;
    // Gives -32500 for i = 0 up to 32500 for i = 26, which spans nearly the whole signed 16-bit
    // range. The last two are then replaced by 1, whose high byte is zero, and by -32768, the
    // lowest value that fits.
    for (int i = 0; i < 27; ++i)
        values.push_back((i - 13) * 2500);
    values[25] = 1;
    values[26] = -32768;
    const std::filesystem::path path = testsupport::TempPath("kernel.acf").toStdString();
    ASSERT_TRUE(WriteCustomFilterFile(path, values));
    // 27 values of two bytes each, with no header.
    EXPECT_EQ(std::filesystem::file_size(path), 54u);
    {
        std::ifstream in(path, std::ios::binary);
        unsigned char head[2];
        in.read(reinterpret_cast<char*>(head), 2);
        // -32500 high byte first.
        EXPECT_EQ(head[0], 0x81);
        EXPECT_EQ(head[1], 0x0C);
    }
    // Starts with a value of its own, so a reader that appended would give 28 entries and fail.
    std::vector<int> back{99};
    ASSERT_TRUE(ReadCustomFilterFile(path, back));
    EXPECT_EQ(back, values);

    // One value short of 27 is refused, even though the path can be written. The next check has
    // the right count and fails because the directory does not exist.
    EXPECT_FALSE(WriteCustomFilterFile(path, std::vector<int>(26, 1)));
    EXPECT_FALSE(
        WriteCustomFilterFile(testsupport::TempPath("no/such/dir/k.acf").toStdString(), values));
}

TEST(CustomFilterFile, OtherLengthsAreRefused)
{
    // An empty file, one byte either side of the required 54, and exactly twice that length. The
    // last one catches a reader that takes the first 54 bytes and ignores the rest.
    for (size_t size : {size_t(0), size_t(53), size_t(55), size_t(108)}) {
        const std::filesystem::path path =
            testsupport::TempPath(QString("len%1.acf").arg(size)).toStdString();
        {
            std::ofstream out(path, std::ios::binary);
            out << std::string(size, '\x01');
        }
        // Filled beforehand so that the check for an empty result means something: a refused read
        // clears the caller's values and does not leave old ones standing.
        std::vector<int> values{5, 6};
        EXPECT_FALSE(ReadCustomFilterFile(path, values)) << size;
        EXPECT_TRUE(values.empty());
    }
    std::vector<int> values;
    EXPECT_FALSE(ReadCustomFilterFile(testsupport::TempPath("missing.acf").toStdString(), values));
}
