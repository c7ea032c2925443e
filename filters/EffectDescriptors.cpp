/*
 * Holds the table of image effects: for each id a caption, a list group, parameters and the
 * functions that make its processor. MakeRows fills the table on first use, and the look-ups, the
 * grouping and AddEffectRow share that one deque. Parameter values travel as a flat list of ints
 * in the order of a row's parameters: ValuesOf reads them out of a processor, and the build
 * function of a common row turns such a list back into a new processor. Both directions must
 * therefore agree on order, count and units.
 */
#include "filters/EffectDescriptors.h"
#include "filters/FiltersSeams.h"

#include "drawing/CTextObj.h"
#include "effects/AutoLevels.h"
#include "effects/Blur.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "effects/DisplacementPattern.h"
#include "effects/Distort.h"
#include "effects/FCPixelClip.h"
#include "effects/FillGrid.h"
#include "effects/GlowShadow.h"
#include "effects/Ids.h"
#include "effects/LayOverPixel.h"
#include "effects/LensFlareTile.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "effects/QuarterTurns.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "effects/Watermark.h"
#include "filters/EdgeEffect.h"
#include "filters/FCPixelAddText.h"
#include "filters/Frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using std::make_unique;
using Kind = EffectParamKind;

// The orange the colour effects start from: red 254, green 168, blue 33.
constexpr RGBQUAD kToneColor{33, 168, 254, 255};
// The same orange with a fourth byte of 0. RGBQUAD runs blue, green, red, reserved, which is why
// 254 stands third.
constexpr RGBQUAD kBlindsColor{33, 168, 254, 0};
// The channel bits together: red 1, green 2 and blue 4 make 7.
constexpr int kAllChannels = 7;
// About 57.2958. Multiplying by it turns the radians a processor keeps into the degrees of the
// page, and dividing goes back: a whirl of 180 is built as about 3.1416.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Fractions reach the page rounded to the nearest whole number, so that a value typed on the
// page comes back as typed (a Lens of 113 is kept as 1.13).
int Round(double value)
{
    // lround takes the nearest whole number, halves away from zero. A plain cast would cut the
    // fraction off: 1.13 * 100.0 comes to 112.99999999999999 in a double, which a cast makes 112.
    return int(std::lround(value));
}

// The channel radios: "RGB" for all three channels, else the first channel set.
const std::vector<const char*> kChannelItems{"RGB", "R", "G", "B"};

// Turns the index of a channel radio into channel bits. The bits double from one channel to the
// next, so index 3 gives 4. Index 0 and all indexes outside 1 to 3 give all three channels.
int ChannelFlags(int option)
{
    switch (option) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return kAllChannels;
    }
}

// The way back from ChannelFlags, for the readers. The radios cannot show two channels at once, so
// such flags lose one: 3 (red and green) gives option 1, and a processor built from that option
// has flags 1. Flags without any of the three bits count as all channels.
int ChannelOption(int flags)
{
    // Tested before the single bits, as flags 7 would otherwise stop at red and give 1. The mask
    // keeps higher bits from spoiling the comparison.
    if ((flags & kAllChannels) == kAllChannels)
        return 0;
    if (flags & 1)
        return 1;
    if (flags & 2)
        return 2;
    if (flags & 4)
        return 3;
    return 0;
}

// A parameter of processor class T, read through read(processor).
template <class T>
EffectParam Param(Kind kind, const char* label, const char* stored, std::function<int(const T&)> read)
{
    EffectParam p;
    p.kind = kind;
    p.label = label;
    p.stored = stored;
    // Without a reader get stays empty, and ValuesOf then leaves the slot at 0 instead of failing.
    // Rows pass nullptr for a value that is not read from the processor, such as the opacity of
    // Add Text.
    if (read)
        p.get = [read](const FCSinglePixelProcessBase& proc, int* values) {
            // A processor that is neither a T nor derived from T gives null here. The false
            // returned for it makes ValuesOf give up the whole list.
            const T* typed = dynamic_cast<const T*>(&proc);
            if (typed)
                values[0] = read(*typed);
            return typed != nullptr;
        };
    return p;
}

// A whole number with its limits. The limits only describe the range: neither ValuesOf nor the
// build functions look at them, so a build that needs a floor or a ceiling sets it itself. T has
// to be written out at the call, as it cannot be deduced from a lambda.
template <class T>
EffectParam Number(const char* label, int low, int high, const char* stored, std::function<int(const T&)> read)
{
    EffectParam p = Param<T>(Kind::Number, label, stored, std::move(read));
    p.low = low;
    p.high = high;
    return p;
}

// The value is the index of the chosen item, so the order of the items carries meaning: with
// Sawtooth before Sine, 1 is Sine. Reordering them changes what readers and build functions mean
// by the same number.
template <class T>
EffectParam Choice(std::vector<const char*> items, const char* stored, std::function<int(const T&)> read)
{
    EffectParam p = Param<T>(Kind::Choice, "", stored, std::move(read));
    p.items = std::move(items);
    return p;
}

// Works for a T with GetChannels. The slot holds the radio index and not the channel bits, so a
// build function has to pass it through ChannelFlags first.
template <class T> EffectParam Channels()
{
    return Choice<T>(kChannelItems, nullptr, [](const T& p) { return ChannelOption(p.GetChannels()); });
}

// Has no reader and takes no slot in the value list, as Size gives 0 for it. It can stand among
// other parameters without moving the indexes a build function uses.
EffectParam Reset()
{
    EffectParam p;
    p.kind = Kind::Reset;
    p.label = "&Reset";
    return p;
}

// One parameter that fills 27 slots: 25 kernel cells, the divisor at 25 and the offset at 26. Size
// has to report the same 27, because the reader writes straight into the caller's list and does
// not know its length.
EffectParam Kernel()
{
    EffectParam p;
    p.kind = Kind::Kernel;
    p.get = [](const FCSinglePixelProcessBase& proc, int* values) {
        const auto* typed = dynamic_cast<const FCPixelConvolute*>(&proc);
        if (!typed)
            return false;
        const std::vector<int>& cells = typed->GetKernel();
        // Exactly 25 cells are written whatever the kernel holds. Nine cells, for instance, fill
        // slots 0 to 8 and are followed by sixteen zeros; cells beyond the 25th are left out.
        for (size_t i = 0; i < 25; ++i)
            values[i] = i < cells.size() ? cells[i] : 0;
        values[25] = typed->GetDivisor();
        values[26] = typed->GetOffset();
        return true;
    };
    return p;
}

// The style gets a text here so that a new effect does not start with an empty one; its other
// settings stay as ObjTextStyle sets them. The text object is handed to the processor through its
// unique_ptr.
EffectProcessor MakeAddText()
{
    ObjTextStyle style;
    style.Text = QStringLiteral("Quorvex");
    return make_unique<FCPixelAddText>(make_unique<CTextObj>(style), 1, 0);
}

// cells must point to at least 25 ints. The custom filter passes its whole value list, in which
// the cells come first, and takes scale and offset from slots 25 and 26.
EffectProcessor MakeKernel(const int* cells, int scale, int offset)
{
    auto proc = make_unique<FCPixelConvolute>();
    // AssignKernel gets a copy, so the caller's cells, which are const here, are out of its reach.
    // The 5 passed with it is the side of the square: 5 * 5 = 25 cells.
    int kernel[25];
    std::copy(cells, cells + 25, kernel);
    proc->AssignKernel(kernel, 5, scale, offset);
    return proc;
}

// For processors that have these three members and are set up through them instead of through a
// constructor. Perspective and Skew share it, so a change of the 50 percent moves the start of
// both.
template <class T> EffectProcessor MakePercent()
{
    auto proc = make_unique<T>();
    proc->m_nHorizontal = 50;
    proc->m_nVertical = 50;
    proc->m_nMode = 0;
    return proc;
}

// The pointer to member lets one helper read either offset of either class. All of these numbers
// end at 100; only the lower limit differs, -100 for Perspective and 0 for Skew.
template <class T> EffectParam Percent(const char* label, const char* stored, int low, int T::*member)
{
    return Number<T>(label, low, 100, stored, [member](const T& p) { return p.*member; });
}

// The groups, in the order the lists show them.
constexpr const char* kArtistic = "Artistic";
constexpr const char* kBlur = "Blur";
constexpr const char* kColour = "Color Effects";
constexpr const char* kDistort = "Distort";
constexpr const char* kEdge = "Edge";
constexpr const char* kLight = "Light";
constexpr const char* kPainting = "Painting";
constexpr const char* kTransform = "Transform";

// A row of an effect whose page shows nothing (or has a page of its own without parameters here).
EffectDescriptor Plain(int id, const char* caption, const char* group,
                       std::function<EffectProcessor()> make, std::vector<EffectParam> params = {})
{
    // page and build are left as a new descriptor has them. Common and OwnPage both begin with
    // such a row and set one of the two.
    EffectDescriptor d;
    d.id = id;
    d.caption = caption;
    d.group = group;
    d.make = std::move(make);
    d.params = std::move(params);
    return d;
}

// A row of the common page.
EffectDescriptor Common(int id, const char* caption, const char* group,
                        std::function<EffectProcessor()> make, std::vector<EffectParam> params,
                        std::function<EffectProcessor(const EffectValues&)> build)
{
    // build gets the values in the order of params. Its indexes count slots, not parameters: a
    // parameter placed after a kernel would start at 27.
    EffectDescriptor d = Plain(id, caption, group, std::move(make), std::move(params));
    d.build = std::move(build);
    return d;
}

// A row of an effect with a page of its own.
EffectDescriptor OwnPage(EffectPage page, EffectDescriptor d)
{
    // The row comes in by value, so it can be made inside the call and only its page changes. A
    // row from Plain still has no build afterwards; its starting values come from make alone.
    d.page = page;
    return d;
}

// The order of the rows is part of the result: EffectIndex returns the position of a row, and the
// first row of a group decides where the group stands in EffectGroups. In each row make gives the
// processor with its starting values, while build, where there is one, takes the values of the
// page. A parameter that is added, removed or moved shifts the indexes in the build of its row.
std::deque<EffectDescriptor> MakeRows()
{
    using namespace effectid;
    using V = const EffectValues&;
    std::deque<EffectDescriptor> rows;
    // The opacity is the text style's, kept with the text object under its own key.
    rows.push_back(OwnPage(EffectPage::AddText, Plain(AddText, "Add Text", kArtistic, MakeAddText,
                         {Number<FCPixelAddText>("Opacity:", 0, 255, nullptr, nullptr)})));
    rows.push_back(OwnPage(EffectPage::FillPattern, Plain(Watermark, "Watermark", kArtistic,
                         [] {
                             return make_unique<FCPixelFillPatternEx>(0, std::string(),
                                                                      kNewWatermarkAlpha, false, 0);
                         },
                         {Number<FCPixelFillPatternEx>("Opacity:", 0, 255, "Alpha",
                                                       [](const auto& p) { return p.m_nAlpha; })})));
    // The getter can be named directly as the reader, since a std::function calls a pointer to a
    // member function on its argument. A lambda is needed only where a value is a plain member or
    // has to be converted.
    rows.push_back(Common(Emboss, "Emboss", kArtistic, [] { return make_unique<FCPixelEmboss>(2); },
                          {Number<FCPixelEmboss>("", 0, 360, "Angle", &FCPixelEmboss::GetAngle)},
                          [](V v) { return make_unique<FCPixelEmboss>(v[0]); }));
    // The floor of 2 repeats the lower limit of the number, because that limit is not enforced on
    // the way here: a value of 0 is built as 2.
    rows.push_back(Common(Mosaic, "Mosaic", kArtistic, [] { return make_unique<FCPixelMosaic>(10); },
                          {Number<FCPixelMosaic>("", 2, 200, "Block", &FCPixelMosaic::GetBlock)},
                          [](V v) { return make_unique<FCPixelMosaic>(std::max(2, v[0])); }));
    // Only the size is held at 1 or more; the depth goes to the processor as it comes.
    rows.push_back(Common(Grid3D, "3D Grid", kArtistic, [] { return make_unique<FCPixel3DGrid>(10, 1); },
                          {Number<FCPixel3DGrid>("Size", 1, 800, "Size", &FCPixel3DGrid::GetSize),
                           Number<FCPixel3DGrid>("Depth", 1, 800, "Depth", &FCPixel3DGrid::GetDepth)},
                          [](V v) { return make_unique<FCPixel3DGrid>(std::max(1, v[0]), v[1]); }));
    {
        // Made before the row because Param takes no items. The value is the index of the item, so
        // 2 stands for 3x3, and the starting processor with 0 is a Grid.
        EffectParam type = Param<FCPixelVideo>(Kind::List, "Video type", "VideoType", &FCPixelVideo::GetVideoType);
        type.items = {"Grid", "Stripe", "3x3", "Dot"};
        rows.push_back(Common(Video, "Video", kArtistic, [] { return make_unique<FCPixelVideo>(0); }, {type},
                              [](V v) { return make_unique<FCPixelVideo>(v[0]); }));
    }
    // The page lists size, curvature and angle, but the constructor wants the angle first, hence
    // the indexes 2, 0, 1. Page values 40, 8, 45 are built as 45, 40, 8, which are the starting
    // values.
    rows.push_back(Common(
        TileReflection, "Tile Reflect", kArtistic, [] { return make_unique<FCPixelTileReflection>(45, 40, 8); },
        {Number<FCPixelTileReflection>("Size", 2, 200, "Size", &FCPixelTileReflection::GetSquareSize),
         Number<FCPixelTileReflection>("Count", -20, 20, "Curvature", &FCPixelTileReflection::GetCurvature),
         Number<FCPixelTileReflection>("Angle", -45, 45, "Angle", &FCPixelTileReflection::GetAngle)},
        [](V v) { return make_unique<FCPixelTileReflection>(v[2], v[0], v[1]); }));
    rows.push_back(OwnPage(EffectPage::FillGrid, Plain(FillGrid, "Fill Grid", kArtistic,
                         [] { return make_unique<FCPixelFillGridEx>(0xFF000000u, 0xFFFFFFFFu, 10, 125); },
                         {Number<FCPixelFillGridEx>("Opacity:", 0, 255, "Alpha", &FCPixelFillGridEx::GetAlpha)})));
    rows.push_back(Common(
        CustomFilter, "Custom Filter", kArtistic,
        [] {
            // Cell 12 is the middle of the 5 by 5 kernel: row 2, column 2 counted from 0, 2 * 5 +
            // 2. With a 1 there, zeros elsewhere, scale 1 and offset 0, each pixel keeps its own
            // value until the page changes the kernel.
            int identity[25] = {};
            identity[12] = 1;
            return MakeKernel(identity, 1, 0);
        },
        {Kernel()}, [](V v) { return MakeKernel(v.data(), v[25], v[26]); }));
    rows.push_back(Plain(Despeckle, "Despeckle", kBlur, [] { return make_unique<FCPixelMedianFilter>(3); }));
    // The second constructor argument is not a parameter of the page, so make and build both have
    // to give it, and both give false.
    rows.push_back(Common(Noisify, "Noisify", kBlur, [] { return make_unique<FCPixelNoisify>(100, false); },
                          {Number<FCPixelNoisify>("", 1, 100, "Level", &FCPixelNoisify::GetLevel)},
                          [](V v) { return make_unique<FCPixelNoisify>(v[0], false); }));
    // make and build differ on purpose in both arguments here: the starting processor has block 1
    // and false, one built from the page has a block of at least 2 and true.
    rows.push_back(Common(BoxBlur, "Box Blur", kBlur, [] { return make_unique<FCPixelBlur_Box>(1, false); },
                          {Number<FCPixelBlur_Box>("Blur", 2, 32, "Block", &FCPixelBlur_Box::GetBlockSize)},
                          [](V v) { return make_unique<FCPixelBlur_Box>(std::max(2, v[0]), true); }));
    // One number serves both directions. Only the horizontal size is read back, so a processor
    // with sizes 4 and 9 shows 4 and is rebuilt with 4 and 4.
    rows.push_back(Common(
        GaussIIRBlur, "Gauss Blur", kBlur, [] { return make_unique<FCPixelBlur_Gauss_IIR>(2, 2); },
        {Number<FCPixelBlur_Gauss_IIR>("", 2, 32, "Horz", &FCPixelBlur_Gauss_IIR::GetHorz)},
        [](V v) { return make_unique<FCPixelBlur_Gauss_IIR>(std::max(2, v[0]), std::max(2, v[0])); }));
    rows.push_back(Common(ZoomBlur, "Zoom Blur", kBlur, [] { return make_unique<FCPixelBlur_Zoom>(2); },
                          {Number<FCPixelBlur_Zoom>("", 1, 30, "Length", &FCPixelBlur_Zoom::GetLength)},
                          [](V v) { return make_unique<FCPixelBlur_Zoom>(std::max(0, v[0])); }));
    // The sign is dropped and whole turns are taken off: -90 is built as 90, 450 as 90 and 360 as
    // 0.
    rows.push_back(Common(RadialBlur, "Radial Blur", kBlur, [] { return make_unique<FCPixelBlur_Radial>(15); },
                          {Number<FCPixelBlur_Radial>("", 1, 90, "Angle", &FCPixelBlur_Radial::GetAngle)},
                          [](V v) { return make_unique<FCPixelBlur_Radial>(std::abs(v[0]) % 360); }));
    rows.push_back(OwnPage(EffectPage::MotionBlur, Plain(MotionBlur, "Motion Blur", kBlur, [] { return make_unique<FCPixelBlur_Motion>(3, 15); },
                         {Number<FCPixelBlur_Motion>("Width:", 0, 100, "m_nStep", &FCPixelBlur_Motion::GetStep)})));
    rows.push_back(Plain(Invert, "Invert", kColour, [] { return make_unique<FCPixelInvert>(kAllChannels); }));
    rows.push_back(Plain(Halftone, "Halftone", kColour, [] { return make_unique<FCPixelHalftoneM3>(); }));
    // No channel choice is offered, so build names all channels again, as make does. Solarize
    // below works the same way.
    rows.push_back(Common(Posterize, "Posterize", kColour, [] { return make_unique<FCPixelPosterize>(3, kAllChannels); },
                          {Number<FCPixelPosterize>("", 2, 20, "Level", &FCPixelPosterize::GetLevel)},
                          [](V v) { return make_unique<FCPixelPosterize>(std::max(2, v[0]), kAllChannels); }));
    rows.push_back(Common(
        Solarize, "Solarize", kColour, [] { return make_unique<FCPixelSolarize>(128, kAllChannels); },
        {Number<FCPixelSolarize>("", 0, 255, "Threshold", &FCPixelSolarize::GetThreshold)},
        [](V v) { return make_unique<FCPixelSolarize>(std::clamp(v[0], 0, 255), kAllChannels); }));
    // The whole colour goes through a single int slot. PackColour in the reader and UnpackColour
    // in build have to stay each other's inverse, or the tone changes when a processor is read and
    // rebuilt.
    rows.push_back(Common(ColorTone, "Color Tone", kColour, [] { return make_unique<FCPixelColorTone>(kToneColor); },
                          {Param<FCPixelColorTone>(Kind::Spectrum, "Tone color", "Tone",
                                                   [](const auto& p) { return PackColour(p.GetTone()); })},
                          [](V v) { return make_unique<FCPixelColorTone>(UnpackColour(v[0])); }));
    rows.push_back(Common(Threshold, "Threshold", kColour, [] { return make_unique<FCPixelThreshold>(128); },
                          {Number<FCPixelThreshold>("", 0, 255, "Level", &FCPixelThreshold::GetLevel)},
                          [](V v) { return make_unique<FCPixelThreshold>(std::clamp(v[0], 0, 255)); }));
    rows.push_back(Common(AdjustRGB, "Adjust RGB", kColour, [] { return make_unique<FCPixelAdjustRGB>(0, 0, 0); },
                          {Number<FCPixelAdjustRGB>("R", -128, 128, "Red", &FCPixelAdjustRGB::GetR),
                           Number<FCPixelAdjustRGB>("G", -128, 128, "Glue", &FCPixelAdjustRGB::GetG),
                           Number<FCPixelAdjustRGB>("B", -128, 128, "Blue", &FCPixelAdjustRGB::GetB)},
                          [](V v) { return make_unique<FCPixelAdjustRGB>(v[0], v[1], v[2]); }));
    rows.push_back(Common(
        HueSaturation, "Hue and Saturation", kColour, [] { return make_unique<FCPixelHueSaturationEx>(); },
        {Number<FCPixelHueSaturationEx>("Hue", 0, 200, "Hue", [](const auto& p) { return p.m_nHue; }),
         Number<FCPixelHueSaturationEx>("Saturation", 0, 200, "Saturation",
                                        [](const auto& p) { return p.m_nSaturation; })},
        [](V v) {
            // The constructor takes no values, so the two members are set afterwards. For the same
            // reason the values the page starts from are those the class gives itself.
            auto proc = make_unique<FCPixelHueSaturationEx>();
            proc->m_nHue = v[0];
            proc->m_nSaturation = v[1];
            return proc;
        }));
    // The page shows 100 divided by the stored inverse gamma.
    rows.push_back(Common(
        Gamma, "Gamma", kColour, [] { return make_unique<FCPixelGamma>(1.0, kAllChannels); },
        {Number<FCPixelGamma>("", 1, 200, "InvGamma",
                              [](const auto& p) {
                                  // The test keeps a zero from the division; an inverse gamma of 0
                                  // or less reads as 0. An inverse of 0.5 shows 100 / 0.5 = 200,
                                  // and build makes 200 / 100.0 = 2.0 of it, the gamma whose
                                  // inverse is 0.5.
                                  return p.GetInverseGamma() > 0 ? Round(100.0 / p.GetInverseGamma()) : 0;
                              }),
         Channels<FCPixelGamma>()},
        [](V v) { return make_unique<FCPixelGamma>(v[0] / 100.0, ChannelFlags(v[1])); }));
    // Made with automatic levels; the page makes its own without them, with the levels chosen.
    rows.push_back(Common(
        ColorLevel, "Color Level", kColour, [] { return make_unique<FCPixelColorLevel>(true, 0, 255, kAllChannels); },
        {Number<FCPixelColorLevel>("Down", 0, 255, "InputLow0", [](const auto& p) { return p.GetInputLow(0); }),
         Number<FCPixelColorLevel>("Up", 0, 255, "InputHigh0", [](const auto& p) { return p.GetInputHigh(0); }),
         Channels<FCPixelColorLevel>()},
        [](V v) { return make_unique<FCPixelColorLevel>(false, v[0], v[1], ChannelFlags(v[2])); }));
    // Five parameters fill slots 0 to 4, and Reset at the end adds none, so v[4] is the last slot
    // build may read. The tone region is the index of its radio: 0 shadow, 1 midtone, 2 highlight.
    rows.push_back(Common(
        ColorBalance, "Color Balance", kColour, [] { return make_unique<FCPixelColorBalanceEx>(); },
        {Number<FCPixelColorBalanceEx>("Cyan - Red", -100, 100, "cyan_red",
                                       [](const auto& p) { return p.m_nCyanRed; }),
         Number<FCPixelColorBalanceEx>("Magenta - Green", -100, 100, "magenta_green",
                                       [](const auto& p) { return p.m_nMagentaGreen; }),
         Number<FCPixelColorBalanceEx>("Yellow - Blue", -100, 100, "yellow_blue",
                                       [](const auto& p) { return p.m_nYellowBlue; }),
         Choice<FCPixelColorBalanceEx>({"&Shadow", "&Midtone", "&Highlight"}, "ToneRgn",
                                       [](const auto& p) { return p.m_nToneRegion; }),
         Param<FCPixelColorBalanceEx>(Kind::Check, "Preserve &Luminosity", "PreserveLuminosity",
                                      [](const auto& p) { return p.m_bPreserveLuminosity ? 1 : 0; }),
         Reset()},
        [](V v) {
            auto proc = make_unique<FCPixelColorBalanceEx>();
            proc->m_nCyanRed = v[0];
            proc->m_nMagentaGreen = v[1];
            proc->m_nYellowBlue = v[2];
            proc->m_nToneRegion = v[3];
            proc->m_bPreserveLuminosity = v[4] != 0;
            return proc;
        }));
    rows.push_back(Plain(Grayscale, "Grayscale", kColour, [] { return make_unique<FCPixelGrayscale>(); }));
    // Without automatic levels and with levels 0 and 255 it leaves the pixels as they are.
    rows.push_back(Plain(AutoColorLevel, "Auto Color Level", kColour,
                         [] { return make_unique<FCPixelColorLevel>(false, 0, 255, kAllChannels); }));
    rows.push_back(Plain(AutoContrast, "Auto Contrast", kColour, [] { return make_unique<FCPixelAutoContrast>(); }));
    rows.push_back(Plain(AutoColorEnhance, "Auto Color Enhance", kColour, [] { return make_unique<FCPixelAutoColorEnhance>(); }));
    // The processors keep the level less 100.
    rows.push_back(Common(Brightness, "Brightness", kColour, [] { return make_unique<FCPixelBrightness>(100, kAllChannels); },
                          {Number<FCPixelBrightness>("Brightness", 0, 200, "Level",
                                                     [](const auto& p) { return p.GetLevel() + 100; }),
                           Channels<FCPixelBrightness>()},
                          [](V v) { return make_unique<FCPixelBrightness>(v[0], ChannelFlags(v[1])); }));
    // The constructor takes the level on the scale of the page, so build passes it on unchanged
    // and only the reader adds 100: the starting 100 is kept as 0 and shown as 0 + 100.
    rows.push_back(Common(Contrast, "Contrast", kColour, [] { return make_unique<FCPixelContrast>(100, kAllChannels); },
                          {Number<FCPixelContrast>("Contrast", 0, 200, "Level",
                                                   [](const auto& p) { return p.GetLevel() + 100; }),
                           Channels<FCPixelContrast>()},
                          [](V v) { return make_unique<FCPixelContrast>(v[0], ChannelFlags(v[1])); }));
    // The constructor wants the direction first, then width, opacity and colour, while the page
    // has the direction third. The starting 1, 0, 100 is therefore vertical, width 0 and opacity
    // 100.
    rows.push_back(Common(
        Blinds, "Blind", kDistort, [] { return make_unique<FCPixelBlinds>(1, 0, 100, kBlindsColor); },
        {Number<FCPixelBlinds>("Width", 0, 100, "Saturation", &FCPixelBlinds::GetWidth),
         Number<FCPixelBlinds>("Opacity", 1, 100, "Opacity", &FCPixelBlinds::GetOpacity),
         Choice<FCPixelBlinds>({"horizonal", "Vertical"}, "Direct",
                               [](const auto& p) { return p.GetDirection() == 1 ? 1 : 0; }),
         Param<FCPixelBlinds>(Kind::Colour, "Color", nullptr, [](const auto& p) { return PackColour(p.GetColor()); })},
        [](V v) {
            // The opacity is held within 1 to 100, the limits of its number. The colour comes
            // last, in slot 3, packed into one int.
            return make_unique<FCPixelBlinds>(v[2], v[0], std::clamp(v[1], 1, 100), UnpackColour(v[3]));
        }));
    rows.push_back(Common(Shift, "Shift", kDistort, [] { return make_unique<FCPixelShift>(20); },
                          {Number<FCPixelShift>("", 1, 200, "Amount", &FCPixelShift::GetAmount)},
                          [](V v) { return make_unique<FCPixelShift>(v[0]); }));
    // Wavelength and amplitude are both held at 1 or more, so a 0 from the list never reaches the
    // processor. The last slot is the index of the wave form, where anything but 0 means a sine.
    rows.push_back(Common(
        Ripple, "Ripple", kDistort, [] { return make_unique<FCPixelRipple>(30, 10, true); },
        {Number<FCPixelRipple>("Wavelength", 1, 200, "Wavelength", &FCPixelRipple::GetWavelength),
         Number<FCPixelRipple>("Amplitude", 1, 200, "Amplitude", &FCPixelRipple::GetAmplitude),
         Choice<FCPixelRipple>({"Sawtooth", "Sine"}, "SinType", [](const auto& p) { return p.IsSine() ? 1 : 0; })},
        [](V v) { return make_unique<FCPixelRipple>(std::max(1, v[0]), std::max(1, v[1]), v[2] != 0); }));
    // The page shows half the stored wavelength.
    rows.push_back(Common(
        Wave, "Wave", kDistort, [] { return make_unique<FCPixelWave>(10, 30, 0.0); },
        {Number<FCPixelWave>("Amplitude", 1, 50, "Amplitude", &FCPixelWave::GetAmplitude),
         Number<FCPixelWave>("Wavelength", 1, 50, "Wavelength", [](const auto& p) { return p.GetWavelength() / 2; })},
        [](V v) { return make_unique<FCPixelWave>(std::max(1, v[1]), std::max(1, v[0]), 0.0); }));
    rows.push_back(Plain(Cylinder, "Cylinder", kDistort, [] { return make_unique<FCPixelCylinder>(); }));
    // The refraction is a factor shown a hundredfold, so the starting 1.5 reads as 150. build
    // divides by 100.0 because a division of ints would make 150 into 1; results under 1.0 are
    // raised to it.
    rows.push_back(Common(
        Lens, "Lens", kDistort, [] { return make_unique<FCPixelLens>(1.5, false); },
        {Number<FCPixelLens>("", 100, 300, "Refraction", [](const auto& p) { return Round(p.GetRefraction() * 100.0); }),
         Param<FCPixelLens>(Kind::Check, "Background", "KeepBk", [](const auto& p) { return p.GetKeepBk() ? 1 : 0; })},
        [](V v) { return make_unique<FCPixelLens>(std::max(1.0, v[0] / 100.0), v[1] != 0); }));
    rows.push_back(OwnPage(EffectPage::Perspective, Plain(Perspective, "Perspective", kDistort, MakePercent<FCPixelPerspectiveEx>,
                         {Percent("Horizontal: (%)", "Horizontal", -100, &FCPixelPerspectiveEx::m_nHorizontal),
                          Percent("Vertical: (%)", "Vertical", -100, &FCPixelPerspectiveEx::m_nVertical)})));
    rows.push_back(OwnPage(EffectPage::Skew, Plain(Skew, "Skew", kDistort, MakePercent<FCPixelSkewEx>,
                         {Percent("Horizontal Offset(%)", "Horizontal", 0, &FCPixelSkewEx::m_nHorizontal),
                          Percent("Vertical Offset(%)", "Vertical", 0, &FCPixelSkewEx::m_nVertical)})));
    // The constructor takes the swing before the frequency, so the two slots are passed crosswise:
    // a frequency of 25 and an amplitude of 35 on the page give the 35, 25 of make.
    rows.push_back(Common(Ribbon, "Stripe", kDistort, [] { return make_unique<FCPixelRibbon>(35, 25); },
                          {Number<FCPixelRibbon>("Frequency", 0, 100, "Freq", &FCPixelRibbon::GetFrequency),
                           Number<FCPixelRibbon>("Amplitude", 0, 100, "Swing", &FCPixelRibbon::GetSwing)},
                          [](V v) { return make_unique<FCPixelRibbon>(v[1], v[0]); }));
    // Made with 45 and 45, which the processor limits to a whole turn and 1.
    rows.push_back(Common(
        WhirlPinch, "Whirl and Pinch", kDistort, [] { return make_unique<FCPixelWhirlPinch>(45.0, 45.0); },
        {Number<FCPixelWhirlPinch>("Whirl", -360, 360, "Whirl",
                                   [](const auto& p) { return Round(p.GetWhirl() * kDegreesPerRadian); }),
         Number<FCPixelWhirlPinch>("Pinch", -100, 100, "Pinch",
                                   [](const auto& p) { return Round(p.GetPinch() * 100.0); })},
        [](V v) { return make_unique<FCPixelWhirlPinch>(v[0] / kDegreesPerRadian, v[1] / 100.0); }));
    // A depth under 1 is raised to 1; the upper limit of 4 is not applied here.
    rows.push_back(Common(FractalTrace, "Fractal", kDistort, [] { return make_unique<FCPixelFractalTrace>(3); },
                          {Number<FCPixelFractalTrace>("", 1, 4, "Depth", &FCPixelFractalTrace::GetDepth)},
                          [](V v) { return make_unique<FCPixelFractalTrace>(std::max(1, v[0])); }));
    rows.push_back(Common(Illusion, "Illusion", kDistort, [] { return make_unique<FCPixelIllusion>(3); },
                          {Number<FCPixelIllusion>("", 0, 10, "Amount", &FCPixelIllusion::GetAmount)},
                          [](V v) { return make_unique<FCPixelIllusion>(v[0]); }));
    rows.push_back(Plain(DetectEdges, "Detect Edges", kDistort, [] { return make_unique<FCPixelDetectEdges>(3); }));
    rows.push_back(Plain(SmoothEdge, "Smooth Edge", kEdge, [] { return make_unique<FCPixelSmoothEdge>(0); }));
    // The add-shadow page starts from values of its own and never reads the processor.
    rows.push_back(OwnPage(EffectPage::AddShadow, Plain(AddShadow, "Add Shadow", kEdge,
                         [] { return make_unique<FCPixelAddShadow>(10, 0xFF808080u, 75, 5, 5); },
                         {Number<FCPixelAddShadow>("Smooth", 2, 32, nullptr, nullptr),
                          Number<FCPixelAddShadow>("Dark", 1, 100, nullptr, nullptr)})));
    rows.push_back(OwnPage(EffectPage::MagicFrame, Plain(MagicFrame, "Magic Frame", kEdge,
                         [] { return make_unique<FCPixelClip>(std::string(), 0, false, true); },
                         {Number<FCPixelClip>("Opacity:", 0, 255, "Alpha", &FCPixelClip::GetAlpha)})));
    rows.push_back(OwnPage(EffectPage::Frame3D, Plain(Frame3D, "3D Frame", kEdge,
                         [] { return make_unique<FCPixelPatternFrameEx>(std::string(), 1, 1, 1, 1, 255, 0, 0); },
                         {Number<FCPixelPatternFrameEx>("Opacity", 0, 255, "Alpha",
                                                        [](const auto& p) { return p.m_nAlpha; })})));
    // The constructor gets no arguments, so opacity, width and shadow width start from what the
    // class sets, and a change there moves the starting values of the page too.
    rows.push_back(OwnPage(EffectPage::GradientFrame, Plain(Border, "Border", kEdge, [] { return make_unique<FCPixelFillGradientFrameEx>(); },
                         {Number<FCPixelFillGradientFrameEx>("Opacity:", 0, 255, "Alpha",
                                                             [](const auto& p) { return p.m_nAlpha; }),
                          Number<FCPixelFillGradientFrameEx>("Width:", 4, 100, "Width",
                                                             [](const auto& p) { return p.m_nWidth; }),
                          Number<FCPixelFillGradientFrameEx>("Shadow:", 2, 50, "ShadowWidth",
                                                             [](const auto& p) { return p.m_nShadowWidth; })})));
    // Shape -1 lies outside the tooth shapes 0 to 4, so the starting processor cuts no teeth,
    // although right and bottom are set to 1. Only the tooth width is read as a parameter.
    rows.push_back(OwnPage(EffectPage::EdgeEffect, Plain(EdgeEffect, "Edge Effect", kEdge,
                         [] { return make_unique<FCPixelEdgeEffect>(25, 0, 0, 1, 1, -1, RGB(255, 255, 255)); },
                         {Number<FCPixelEdgeEffect>("Width:", 1, 100, nullptr,
                                                    [](const auto& p) { return p.m_nToothWidth; })})));
    rows.push_back(Common(InnerBevel, "Inner bevel frame", kEdge, [] { return make_unique<FCPixelInnerBevel>(20, 10); },
                          {Number<FCPixelInnerBevel>("Width", 1, 100, "Size", &FCPixelInnerBevel::GetSize),
                           Number<FCPixelInnerBevel>("Smooth", 2, 64, "SmoothDepth", &FCPixelInnerBevel::GetSmoothDepth)},
                          [](V v) { return make_unique<FCPixelInnerBevel>(std::max(1, v[0]), v[1]); }));
    // The centre is read back as one point, so each reader picks a coordinate and casts it to the
    // int a slot holds.
    rows.push_back(Common(LensFlare, "Lens Flare", kLight, [] { return make_unique<FCPixelLensFlare>(8, 8); },
                          {Number<FCPixelLensFlare>("X", 1, 100, "CenterX", [](const auto& p) { return int(p.GetCenter().x); }),
                           Number<FCPixelLensFlare>("Y", 2, 64, "CenterY", [](const auto& p) { return int(p.GetCenter().y); })},
                          [](V v) { return make_unique<FCPixelLensFlare>(v[0], v[1]); }));
    // Page and constructor agree on the order here, radius, brightness, contrast, so the slots go
    // through as they are.
    rows.push_back(Common(SoftGlow, "Soft Glow", kLight, [] { return make_unique<FCPixelSoftGlow>(10, 100, 100); },
                          {Number<FCPixelSoftGlow>("Smooth", 2, 64, nullptr, &FCPixelSoftGlow::GetRadius),
                           Number<FCPixelSoftGlow>("Light", 0, 200, nullptr, &FCPixelSoftGlow::GetBrightness),
                           Number<FCPixelSoftGlow>("Contrast", 0, 200, nullptr, &FCPixelSoftGlow::GetContrast)},
                          [](V v) { return make_unique<FCPixelSoftGlow>(v[0], v[1], v[2]); }));
    rows.push_back(Common(OilPaint, "Oil Paint", kPainting, [] { return make_unique<FCPixelOilPaint>(2); },
                          {Number<FCPixelOilPaint>("", 1, 15, "Radius", &FCPixelOilPaint::GetRadius)},
                          [](V v) { return make_unique<FCPixelOilPaint>(v[0]); }));
    rows.push_back(Common(Splash, "Splash", kPainting, [] { return make_unique<FCPixelSplash>(5); },
                          {Number<FCPixelSplash>("", 3, 64, "Block", &FCPixelSplash::GetSize)},
                          [](V v) { return make_unique<FCPixelSplash>(v[0]); }));
    rows.push_back(Common(Sharp, "Sharp", kPainting, [] { return make_unique<FCPixelSharp>(8); },
                          {Number<FCPixelSharp>("", 1, 20, "Divisor", &FCPixelSharp::GetDivisor)},
                          [](V v) { return make_unique<FCPixelSharp>(v[0]); }));
    rows.push_back(Plain(Flip, "Flip", kTransform, [] { return make_unique<FCPixelFlip>(); }));
    rows.push_back(Plain(Mirror, "Mirror", kTransform, [] { return make_unique<FCPixelMirror>(); }));
    // Kept in whole degrees.
    rows.push_back(Common(
        Rotate, "Rotate", kTransform, [] { return make_unique<FCPixelRotate>(0); },
        {Number<FCPixelRotate>("Degree", 0, 359, "Angle",
                               [](const auto& p) { return Round(p.GetAngle() * kDegreesPerRadian); })},
        [](V v) { return make_unique<FCPixelRotate>(v[0]); }));
    // The quarter turns have processors of their own and need neither an angle nor a build.
    rows.push_back(Plain(Rotate90, "Rotate90", kTransform, [] { return make_unique<FCPixelRotate90>(); }));
    rows.push_back(Plain(Rotate270, "Rotate270", kTransform, [] { return make_unique<FCPixelRotate270>(); }));
    // A row without parameters: ValuesOf gives an empty list for it whatever processor it is
    // handed.
    rows.push_back(OwnPage(EffectPage::ImageSize, Plain(Resize, "Resize", kTransform, [] { return make_unique<FCPixelSize>(); })));
    return rows;
}

} // namespace

// The number of slots the parameter takes in the value list. It must match what the reader writes
// and what the build functions index: 27 is the 25 cells of a kernel with its divisor and offset.
// A kind not named here counts as one int.
int EffectParam::Size() const
{
    switch (kind) {
    case EffectParamKind::Kernel: return 27;
    case EffectParamKind::Reset: return 0;
    default: return 1;
    }
}

// Gives all values or none. An empty list means either that a reader met a processor of another
// class or that the row has no parameters, so a caller who must tell the two apart has to look at
// params. The values are not fitted to low and high: a new Box Blur reads 1 although its number
// starts at 2.
EffectValues EffectDescriptor::ValuesOf(const FCSinglePixelProcessBase& processor) const
{
    EffectValues values;
    // The list gets its full length before a reader runs, as the readers write through a bare
    // pointer and cannot extend it. The new slots are zeros.
    for (const EffectParam& p : params)
        values.resize(values.size() + size_t(p.Size()));
    size_t at = 0;
    for (const EffectParam& p : params) {
        // A parameter without a reader keeps its zero, so Add Shadow gives 0, 0. A reader that
        // fails throws away what was read before it.
        if (p.get && !p.get(processor, values.data() + at))
            return {};
        // Done for parameters without a reader as well, so that those after them keep their
        // places. In Color Balance the readers start at 0, 1, 2, 3 and 4.
        at += size_t(p.Size());
    }
    return values;
}

// Makes a processor only to read its values, so they cannot drift from what make sets up. The row
// must have a make that returns a processor, since the result is used without a test; the
// processor is destroyed on return.
EffectValues EffectDescriptor::Defaults() const
{
    const EffectProcessor fresh = make();
    return ValuesOf(*fresh);
}

namespace {

// The one table, built by MakeRows on the first call and kept until the program ends. All
// functions below go through it, so a row added later is seen by each of them. Being a reference
// to the table itself, it lets AddEffectRow change what the others read.
std::deque<EffectDescriptor>& EffectRows()
{
    static std::deque<EffectDescriptor> rows = MakeRows();
    return rows;
}

} // namespace

// The caller gets the table itself, not a copy, so a reference held for longer also shows rows
// added afterwards.
const std::deque<EffectDescriptor>& EffectDescriptors()
{
    return EffectRows();
}

// Searches from the front, so the first of several rows with the same id wins. The pointer leads
// into the table and stays valid when rows are added, because adding at the end of a deque does
// not move its elements.
const EffectDescriptor* FindEffect(int id)
{
    for (const EffectDescriptor& row : EffectRows())
        if (row.id == id)
            return &row;
    return nullptr;
}

// The position in the order of the table, with the same rule for repeated ids as FindEffect. Rows
// are added at the end, so a position once returned does not change; -1 means no such id.
int EffectIndex(int id)
{
    const auto& rows = EffectRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return int(i);
    return -1;
}

// Built anew from the table on each call. The groups come in the order of their first rows and the
// ids inside a group in row order. A row far from the others of its group still joins them.
std::vector<EffectGroup> EffectGroups()
{
    std::vector<EffectGroup> groups;
    for (const EffectDescriptor& row : EffectRows()) {
        // Names are compared by their text, not by address, so an added row joins an existing
        // group even when its group string is a different pointer. The group of a row must not be
        // null.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const EffectGroup& g) {
            return std::strcmp(g.name, row.group) == 0;
        });
        // insert returns the place of the new entry. That matters because the old iterator may no
        // longer be valid once the vector has grown; the id below then goes to the right group in
        // both cases.
        if (group == groups.end())
            group = groups.insert(groups.end(), EffectGroup{row.group, {}});
        group->ids.push_back(row.id);
    }
    return groups;
}

// Puts the row behind the built-in ones; a group name not yet in use becomes the last group. The
// id should be new: with one already present, FindEffect and EffectIndex keep giving the earlier
// row, while EffectGroups lists the id twice. Do not call it from a loop over the table, since
// adding to a deque invalidates its iterators, though not pointers to its rows. The group text has
// to live as long as the table, which keeps only the pointer.
void AddEffectRow(EffectDescriptor row)
{
    EffectRows().push_back(std::move(row));
}
