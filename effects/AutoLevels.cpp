/*
 * Adjusts colours pixel by pixel in four ways: contrast stretch, colour enhancement, input levels
 * and toning. The first two, and the levels in automatic mode, must see the image in
 * OnEnterProcess before pixels are processed, because that scan fills the members the pixel step
 * reads. Channels are handled in the pixel's byte order, blue, green, red, and a fourth byte is
 * left alone. Levels and tone also save and load their options through a table of named fields.
 */
#include "effects/AutoLevels.h"

#include "effects/ColourModel.h"
#include "effects/ImageHistogram.h"
#include "effects/LayOverPixel.h"
#include "effects/LookupTableAdjust.h"
#include "effects/RowProcess.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>

namespace {
// These strings name the stored options, so changing one cuts the link to values saved under the
// former name.
constexpr char kOutputLow[] = "OutputLow";
constexpr char kOutputHigh[] = "OutputHigh";
constexpr char kAuto[] = "Auto";
constexpr char kChannelR[] = "ChannelR";
constexpr char kChannelG[] = "ChannelG";
constexpr char kChannelB[] = "ChannelB";
constexpr const char* kInputLow[3] = {"InputLow0", "InputLow1", "InputLow2"};
constexpr const char* kInputHigh[3] = {"InputHigh0", "InputHigh1", "InputHigh2"};
constexpr char kTone[] = "Tone";

// Calls fn with the address of each pixel, row by row. The address is fetched anew for each row,
// so no assumption is made about padding or row order. The callers read three bytes, which needs
// an image of 24 or 32 bits.
template <class Fn>
void ForEachPixel(const FCObjImage& img, Fn fn)
{
    const int span = img.ColorBits() / 8;
    for (int y = 0; y < img.Height(); ++y) {
        const BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x, p += span)
            fn(p);
    }
}
} // namespace

// --- auto contrast ------------------------------------------------------------------------

void FCPixelAutoContrast::OnEnterProcess(FCObjImage& img)
{
    // The limits start reversed so that the first pixel sets both of them.
    int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
    ForEachPixel(img, [&](const BYTE* p) {
        for (int c = 0; c < 3; ++c) {
            mn[c] = std::min<int>(mn[c], p[c]);
            mx[c] = std::max<int>(mx[c], p[c]);
        }
    });
    for (int c = 0; c < 3; ++c) {
        // A channel with a single value has no range to divide by; its value maps to itself.
        if (mx[c] == mn[c]) {
            m_LUT[mn[c]][c] = BYTE(mn[c]);
            continue;
        }
        // Stretches the channel's range to 0..255, rounding down: with limits 50 and 200, 100
        // becomes 50 * 255 / 150 = 85. Only entries between the limits are written, which covers
        // every value of the scanned image.
        for (int k = mn[c]; k <= mx[c]; ++k)
            m_LUT[k][c] = BYTE((k - mn[c]) * 255 / (mx[c] - mn[c]));
    }
}

// Relies on OnEnterProcess having scanned this same image, since table entries outside the scanned
// range hold no stretched value.
void FCPixelAutoContrast::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    p[0] = m_LUT[p[0]][0];
    p[1] = m_LUT[p[1]][1];
    p[2] = m_LUT[p[2]][2];
}

// The copy takes the filled table along, so a clone made after the scan can process pixels without
// another one.
std::unique_ptr<FCSinglePixelProcessBase> FCPixelAutoContrast::Clone() const
{
    return std::make_unique<FCPixelAutoContrast>(*this);
}

// --- auto colour enhance ------------------------------------------------------------------

namespace {
// The black share k and the colour shares left after it, in blue, green, red order.
int ColourShares(const BYTE* p, BYTE* shares)
{
    // k is the distance of the brightest channel from 255, so at least one share is 0. Blue 200,
    // green 100, red 50 give k = 55 and shares 0, 100, 150; a gray gives three zeros.
    const int k = std::min({255 - p[0], 255 - p[1], 255 - p[2]});
    for (int c = 0; c < 3; ++c)
        shares[c] = BYTE(255 - p[c] - k);
    return k;
}
} // namespace

void FCPixelAutoColorEnhance::OnEnterProcess(FCObjImage& img)
{
    // Starts the range afresh, or limits from an earlier image would remain in it.
    m_dLargest = 0;
    m_dSmallest = 1;
    ForEachPixel(img, [&](const BYTE* p) {
        BYTE shares[3];
        ColourShares(p, shares);
        double h, s, v;
        RgbToHsv(shares, h, s, v);
        m_dLargest = std::max(m_dLargest, v);
        m_dSmallest = std::min(m_dSmallest, v);
    });
}

void FCPixelAutoColorEnhance::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    BYTE shares[3];
    const int k = ColourShares(p, shares);
    double h, s, v;
    RgbToHsv(shares, h, s, v);
    // Stretches the value over the range found in the scan: with limits 0.1 and 0.5, 0.3 becomes
    // 0.5. When the limits are equal the value stays, which avoids a division by zero.
    if (m_dLargest != m_dSmallest)
        v = (v - m_dSmallest) / (m_dLargest - m_dSmallest);
    const RGBQUAD c = HsvToRgb(h, s, v);
    const int enhanced[3] = {c.rgbBlue, c.rgbGreen, c.rgbRed};
    // Turns shares back into a colour. A stretched share can push the sum past 255, which would
    // wrap in a byte, so it ends at 0: k = 55 with share 150 gives 50, with share 220 it gives 0.
    for (int i = 0; i < 3; ++i)
        p[i] = BYTE(k + enhanced[i] < 256 ? 255 - (k + enhanced[i]) : 0);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelAutoColorEnhance::Clone() const
{
    return std::make_unique<FCPixelAutoColorEnhance>(*this);
}

// --- colour level -------------------------------------------------------------------------

FCPixelColorLevel::FCPixelColorLevel(bool bAuto, int nInLow, int nInHigh, int nChannel)
    : m_bAuto(bAuto), m_bChannelR(nChannel & 1), m_bChannelG(nChannel & 2),
      m_bChannelB(nChannel & 4)
{
    // The three channels start with the same clamped range; the automatic scan or loaded options
    // can set them apart later.
    for (int i = 0; i < 3; ++i) {
        m_InputLow[i] = FClamp0255(nInLow);
        m_InputHigh[i] = FClamp0255(nInHigh);
    }
}

// Adds up pixel counts from each end and stops where taking in the next level would move the sum
// further from the wanted share. With 1000 pixels and counts 2, 3, 4 at levels 0 to 2, the sums
// are 2, 5, 9; 5 is nearest to 6, so the low level becomes 2. nChannel selects the histogram
// channel, index the matching slot in blue, green, red order.
void FCPixelColorLevel::SetAutoRange(const ImageHistogram& hist, int nChannel, int index)
{
    const int n = hist.CountRange(nChannel);
    // Without counts the shares below would divide by zero.
    if (n == 0) {
        m_InputLow[index] = m_InputHigh[index] = 0;
        return;
    }
    // About 0.6 % of the pixels fall below the low and above the high level.
    constexpr double kClip = 0.006;
    const auto count = [&](int i) { return hist.GetCount(i, nChannel); };
    // These values stand if a loop ends without a break, as the low one does when all pixels are
    // at level 0.
    m_InputLow[index] = 0;
    m_InputHigh[index] = 255;
    double s = 0;
    for (int i = 0; i < 255; ++i) {
        s += count(i);
        if (std::fabs((s + count(i + 1)) / n - kClip) > std::fabs(s / n - kClip)) {
            m_InputLow[index] = i + 1;
            break;
        }
    }
    s = 0;
    for (int i = 255; i >= 1; --i) {
        s += count(i);
        if (std::fabs((s + count(i - 1)) / n - kClip) > std::fabs(s / n - kClip)) {
            m_InputHigh[index] = i - 1;
            break;
        }
    }
}

void FCPixelColorLevel::OnEnterProcess(FCObjImage& img)
{
    // Manual levels stay as set; automatic mode overwrites them, so the getters then return the
    // levels found.
    if (!m_bAuto)
        return;
    const ImageHistogram histogram(img);
    SetAutoRange(histogram, ImageHistogram::CHANNEL_RED, 2);
    SetAutoRange(histogram, ImageHistogram::CHANNEL_GREEN, 1);
    SetAutoRange(histogram, ImageHistogram::CHANNEL_BLUE, 0);
}

BYTE FCPixelColorLevel::LevelOf(int c, int value) const
{
    // In doubles, so that no stored level can overflow the arithmetic.
    const double low = m_InputLow[c], high = m_InputHigh[c];
    double v = value - low;
    // With equal levels the division is skipped and the range acts as a threshold: for 100 and
    // 100, value 100 gives 0 and 101 gives 255.
    if (high != low)
        v /= high - low;
    v *= 255.0;
    // The half added away from zero makes the cast round to nearest: levels 50 and 200 turn 101
    // into 86.7 and then 87.
    return BYTE(FClampDouble0255(v > 0 ? v + 0.5 : v - 0.5));
}

void FCPixelColorLevel::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // The flags are reordered to match the bytes of a pixel.
    const bool selected[3] = {m_bChannelB, m_bChannelG, m_bChannelR};
    for (int c = 0; c < 3; ++c)
        if (selected[c])
            p[c] = LevelOf(c, p[c]);
}

void FCPixelColorLevel::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    // A channel's level depends on its own value alone: one table per selected channel.
    const bool selected[3] = {m_bChannelB, m_bChannelG, m_bChannelR};
    BYTE table[3][256];
    // An entry left null marks a channel that is not selected. At most 768 levels are computed,
    // however large the image is.
    const BYTE* tables[3] = {};
    for (int c = 0; c < 3; ++c) {
        if (!selected[c])
            continue;
        for (int v = 0; v < 256; ++v)
            table[c][v] = LevelOf(c, v);
        tables[c] = table[c];
    }
    ForEachPixelRow(img, progress, [&](BYTE* row, int count, int span) {
        ApplyChannelTables(row, count, span, tables);
    });
}

const OptionFields<FCPixelColorLevel>& FCPixelColorLevel::Fields()
{
    using namespace processorfields;
    using C = FCPixelColorLevel;
    static const OptionFields<C> fields(
        {
            Value(kOutputLow, &C::m_nOutputLow),
            Value(kOutputHigh, &C::m_nOutputHigh),
            Value(kAuto, &C::m_bAuto),
            Value(kChannelR, &C::m_bChannelR),
            Value(kChannelG, &C::m_bChannelG),
            Value(kChannelB, &C::m_bChannelB),
            Element(kInputLow[0], &C::m_InputLow, 0),
            Element(kInputHigh[0], &C::m_InputHigh, 0),
            Element(kInputLow[1], &C::m_InputLow, 1),
            Element(kInputHigh[1], &C::m_InputHigh, 1),
            Element(kInputLow[2], &C::m_InputLow, 2),
            Element(kInputHigh[2], &C::m_InputHigh, 2),
        });
    return fields;
}

bool FCPixelColorLevel::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelColorLevel::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelColorLevel::Clone() const
{
    return std::make_unique<FCPixelColorLevel>(*this);
}

// --- colour tone --------------------------------------------------------------------------

FCPixelColorTone::FCPixelColorTone(RGBQUAD crTone)
{
    SetTone(crTone);
}

// Sets the colour and its hue together, as ProcessPixel reads only the hue. The tone's own
// lightness and saturation are dropped.
void FCPixelColorTone::SetTone(RGBQUAD cr)
{
    m_crTone = cr;
    const BYTE bgr[3] = {cr.rgbBlue, cr.rgbGreen, cr.rgbRed};
    double l, s;
    RgbToHls(bgr, m_dHue, l, s);
}

void FCPixelColorTone::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // A gray with a warm bias, then given the tone's hue.
    const double g = FGrayValue(p) / 255.0;
    // A plain gray has no saturation, so a new hue would not show on it. The exponents lower blue
    // and raise red: g = 0.5 gives 110, 127, 146, while black and white stay neutral.
    const BYTE warm[3] = {BYTE(std::pow(g, 1.2) * 255), BYTE(g * 255), BYTE(std::pow(g, 0.8) * 255)};
    double h, l, s;
    RgbToHls(warm, h, l, s);
    // Lightness and saturation come from the warm gray, the latter raised by half.
    const RGBQUAD c = HlsToRgb(m_dHue, l, s * 150 / 100);
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
}

const OptionFields<FCPixelColorTone>& FCPixelColorTone::Fields()
{
    using namespace processorfields;
    using C = FCPixelColorTone;
    // Loading goes through SetTone so that the hue is derived again; writing the colour member
    // directly would leave the former hue in use.
    static const OptionFields<C> fields(
        {
            // One 32-bit number: blue in the low byte, alpha in the high one.
            Number<C>(
            kTone,
            [](const C& p) { return PackColour(p.m_crTone); },
            [](C& p, int tone) { p.SetTone(UnpackColour(tone)); }),
        });
    return fields;
}

bool FCPixelColorTone::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelColorTone::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelColorTone::Clone() const
{
    return std::make_unique<FCPixelColorTone>(*this);
}
