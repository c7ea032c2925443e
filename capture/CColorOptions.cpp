/*
 * Turns a picked colour into text in one of nine notations and keeps the chosen notation with the
 * text profile's input settings. FormatColor switches on ColorFormat and calls ColorToHsl for the
 * one notation that needs converted values. A single field table drives saving, loading and the
 * dispatch table, so a setting added there reaches all three.
 */
#include "capture/CColorOptions.h"

#include "platform/registry/OptionFields.h"

#include <algorithm>

// The order must match the cases of FormatColor, because the same number picks the label and the
// notation.
const char* const kColorFormatLabels[kColorFormatCount] = {
    "HTML(#FFFFFF)",
    "RGB(0,0,0)",
    "HSL(0, 0.0000, 1.000)",
    " VB(&H00FFFFFF)",
    "VFP(0,0,0)",
    "JAVA(Color(0x00FFFFFF))",
    "DELPHI($00FFFFFF)",
    "NET(Color.FromARGB(0,0,0)",
    "VC(0X00FFFFFF)",
};

void CColorOptions::FormatColor(BYTE r, BYTE g, BYTE b, QString& text) const
{
    switch (ColorFormat) {
    case 0:
        // For red 255, green 10 and blue 0 this gives "#FF A 0", which the replacement at the end
        // turns into "#FF0A00".
        text = QString::asprintf("#%2X%2X%2X", r, g, b);
        break;
    case 1:
    case 4:
        text = QString::asprintf("RGB(%d,%d,%d)", r, g, b);
        break;
    case 2: {
        double h = 0, s = 0, l = 0;
        // All three values are fractions, hue included: pure red gives
        // "0.000000,1.000000,0.500000".
        ColorToHsl(RGB(r, g, b), h, s, l);
        text = QString::asprintf("%f,%f,%f", h, s, l);
        break;
    }
    case 3:
        text = QString::asprintf("&H00%2X%2X%2X", r, g, b);
        break;
    case 5:
        text = QString::asprintf("Color(0x00%2X%2X%2X)", r, g, b);
        break;
    case 6:
        text = QString::asprintf("$00%2X%2X%2X", r, g, b);
        break;
    case 7:
        text = QString::asprintf("Color.FromArgb(%d,%d,%d)", r, g, b);
        break;
    case 8:
        text = QString::asprintf("0x00%2X%2X%2X", r, g, b);
        break;
    default:
        break;
    }
    // "%2X" pads a single digit with a blank; the blank becomes the leading zero.
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
}

const OptionFields<CColorOptions>& CColorOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CColorOptions> fields{
        // A later addition: older keys load with the default.
        Field("ColorFormat", &CColorOptions::ColorFormat)
            .Optional()
            .Dispid(1)
            .Range(0, kColorFormatCount - 1),
    };
    return fields;
}

const DispatchTable<CColorOptions>& CColorOptions::Dispatch()
{
    static const DispatchTable<CColorOptions> table = Fields().Dispatch();
    return table;
}

void ColorToHsl(COLORREF color, double& hue, double& saturation, double& lightness)
{
    const double r = GetRValue(color) / 255.0;
    const double g = GetGValue(color) / 255.0;
    const double b = GetBValue(color) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    lightness = (mx + mn) / 2;
    // Greys leave here because delta would be 0 and is a divisor below; for white the saturation
    // divisor would be 0 as well.
    if (mx == mn) {
        hue = 0;
        saturation = 0;
        return;
    }
    const double delta = mx - mn;
    saturation = lightness < 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
    // The exact comparison works because mx is a copy of one of the three values. The sector
    // offsets 0, 2 and 4 become thirds of the circle after the division by 6: pure blue gives 4 /
    // 6, about 0.667.
    if (r == mx)
        hue = (g - b) / delta;
    else if (g == mx)
        hue = 2 + (b - r) / delta;
    else
        hue = 4 + (r - g) / delta;
    hue /= 6;
    // Reds that lean to blue come out negative: 255, 0, 128 gives about -0.084, which wraps to
    // 0.916.
    if (hue < 0)
        hue += 1;
}

BOOL CColorOptions::Save(const QString& key)
{
    return CInput::Save(key) && Fields().Save(key, *this);
}

BOOL CColorOptions::Load(const QString& key)
{
    return CInput::Load(key) && Fields().Load(key, *this);
}
