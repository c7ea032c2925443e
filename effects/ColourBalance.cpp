/*
 * Recolours pixels by way of 256-entry tables that OnEnterProcess derives from the current
 * settings. The balance processor looks each channel up directly and can then put the pixel's old
 * lightness back through HLS. The hue and saturation processor converts to HLS first and looks up
 * those two components. Both need OnEnterProcess before the first pixel, since the tables start
 * zeroed and go stale when a setting changes.
 */
#include "effects/ColourBalance.h"

#include "effects/ColourModel.h"
#include "effects/RowProcess.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>

namespace {

// Rises from 0.075 at 0 to about 1.016 at 255, steeply at first.
double Hyperbola(double i)
{
    return 1.075 - 1 / (i / 16 + 1);
}

// Peaks at 0.667 for level 127 and falls to 0 at levels 0 and 254; at 255 it is slightly negative,
// about -0.01.
double Parabola(double i)
{
    const double t = (i - 127) / 127;
    return 0.667 * (1 - t * t);
}

// The transfer curve of a tone region for a shift of sign v.
double Curve(int region, int v, int n)
{
    // Raising shadows and lowering highlights use the parabola, which leaves black and nearly all
    // of white in place. Lowering shadows mirrors the hyperbola so that dark levels move most;
    // raising highlights uses it unmirrored so that bright levels do.
    switch (region) {
    case FCPixelColorBalanceEx::kShadows:
        return v >= 1 ? Parabola(n) : Hyperbola(255 - n);
    case FCPixelColorBalanceEx::kMidtones:
        return Parabola(n);
    default:
        return v >= 1 ? Hyperbola(n) : Parabola(n);
    }
}

void BuildBalanceTable(const int shifts[3], BYTE* table)
{
    // Each region works on the level left by the one before, and a shift of 0 passes it through. A
    // midtone shift of 100 takes level 127 by 66.7, truncated to 66, to 193.
    for (int i = 0; i < 256; ++i) {
        int n = i;
        for (int region = 0; region < 3; ++region) {
            // Beyond +-1024 the level is clamped anyway; the limit keeps the conversion defined.
            const double delta = std::clamp(shifts[region] * Curve(region, shifts[region], n),
                                            -1024.0, 1024.0);
            n = FClamp0255(n + int(delta));
        }
        table[i] = BYTE(n);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Colour balance

void FCPixelColorBalanceEx::OnEnterProcess(FCObjImage& img)
{
    // shift[channel][region]; a tone region outside the three adjusts nothing.
    int red[3] = {0, 0, 0}, green[3] = {0, 0, 0}, blue[3] = {0, 0, 0};
    // The region comes straight from a public field or the registry, so this test also keeps the
    // array index in range.
    if (m_nToneRegion >= kShadows && m_nToneRegion <= kHighlights) {
        red[m_nToneRegion] = m_nCyanRed;
        green[m_nToneRegion] = m_nMagentaGreen;
        blue[m_nToneRegion] = m_nYellowBlue;
    }
    BuildBalanceTable(red, m_RedTable);
    BuildBalanceTable(green, m_GreenTable);
    BuildBalanceTable(blue, m_BlueTable);
}

void FCPixelColorBalanceEx::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    // Pixel bytes run blue, green, red. The result is gathered in a separate buffer because the
    // old bytes are still needed for the lightness below.
    BYTE out[3] = {m_BlueTable[pPixel[0]], m_GreenTable[pPixel[1]], m_RedTable[pPixel[2]]};
    if (m_bPreserveLuminosity) {
        double h, l, s;
        RgbToHls(out, h, l, s);
        const int mx = std::max({pPixel[0], pPixel[1], pPixel[2]});
        const int mn = std::min({pPixel[0], pPixel[1], pPixel[2]});
        // Hue and saturation come from the shifted colour, lightness from the untouched pixel by
        // the same (max + min) / 2 that RgbToHls uses.
        const RGBQUAD rgb = HlsToRgb(h, (mx + mn) / 2.0 / 255, s);
        out[0] = rgb.rgbBlue;
        out[1] = rgb.rgbGreen;
        out[2] = rgb.rgbRed;
    }
    std::copy(out, out + 3, pPixel);
}

void FCPixelColorBalanceEx::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    // Restoring lightness needs all three channels together, so it goes pixel by pixel; otherwise
    // the channels are independent and whole rows go through the tables. ProcessPixel ignores x
    // and y, so passing 0 for the row does no harm.
    if (m_bPreserveLuminosity) {
        ForEachPixelRow(img, progress, [&](BYTE* row, int count, int span) {
            for (int x = 0; x < count; ++x, row += span)
                ProcessPixel(img, x, 0, row);
        });
        return;
    }
    // The order must match the byte order of a pixel: blue, green, red.
    const BYTE* const tables[3] = {m_BlueTable, m_GreenTable, m_RedTable};
    ForEachPixelRow(img, progress, [&](BYTE* row, int count, int span) {
        ApplyChannelTables(row, count, span, tables);
    });
}

const OptionFields<FCPixelColorBalanceEx>& FCPixelColorBalanceEx::Fields()
{
    using namespace processorfields;
    using C = FCPixelColorBalanceEx;
    // Built on the first call and shared by all instances. Save and Load use the same list, so
    // renaming an entry cuts it off from values stored earlier.
    static const OptionFields<C> fields(
        {
            Value("PreserveLuminosity", &C::m_bPreserveLuminosity),
            Value("ToneRgn", &C::m_nToneRegion),
            Value("cyan_red", &C::m_nCyanRed),
            Value("magenta_green", &C::m_nMagentaGreen),
            Value("yellow_blue", &C::m_nYellowBlue),
        });
    return fields;
}

bool FCPixelColorBalanceEx::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelColorBalanceEx::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelColorBalanceEx::Clone() const
{
    return std::make_unique<FCPixelColorBalanceEx>(*this);
}

// ---------------------------------------------------------------------------------------------
// Hue and saturation

void FCPixelHueSaturationEx::OnEnterProcess(FCObjImage& img)
{
    // Maps 0..200 to -180..180 degrees; 150 gives 90.
    const int shift = (std::clamp(m_nHue, 0, 200) - 100) * 180 / 100;
    const int s = std::clamp(m_nSaturation, 0, 200) - 100;
    // Maps saturation to -255..255, so 0 empties the table (grey) and 100 gives the identity.
    const int e = std::clamp(s * 255 / 100, -255, 255);
    for (int j = 0; j < 256; ++j) {
        // The wrap is by 255, not 256.
        const int d = shift * 255 / 360 + j;
        // The shift is at most 127 steps either way, so one wrap always suffices. With hue 150 the
        // shift is 63 steps, and entry 200 becomes 263 - 255 = 8.
        m_HueTable[j] = d < 0 ? d + 255 : (d > 255 ? d - 255 : d);
        m_SaturationTable[j] = FClamp0255((e + 255) * j / 255);
    }
}

void FCPixelHueSaturationEx::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    double h, l, s;
    RgbToHls(pPixel, h, l, s);
    // Hue and saturation are rounded down to table indices; lightness passes through at full
    // precision.
    const int hi = FClamp0255(int(h * 255)), si = FClamp0255(int(s * 255));
    const RGBQUAD rgb = HlsToRgb(m_HueTable[hi] / 255.0, l, m_SaturationTable[si] / 255.0);
    pPixel[0] = rgb.rgbBlue;
    pPixel[1] = rgb.rgbGreen;
    pPixel[2] = rgb.rgbRed;
}

const OptionFields<FCPixelHueSaturationEx>& FCPixelHueSaturationEx::Fields()
{
    using namespace processorfields;
    using C = FCPixelHueSaturationEx;
    static const OptionFields<C> fields(
        {
            Value("Hue", &C::m_nHue),
            Value("Saturation", &C::m_nSaturation),
        });
    return fields;
}

bool FCPixelHueSaturationEx::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelHueSaturationEx::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelHueSaturationEx::Clone() const
{
    auto p = std::make_unique<FCPixelHueSaturationEx>();
    // Only the settings are carried over; the clone's tables stay zero until its own
    // OnEnterProcess.
    p->m_nHue = m_nHue;
    p->m_nSaturation = m_nSaturation;
    return p;
}
