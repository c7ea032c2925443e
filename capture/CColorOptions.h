#pragma once
// Input kind 6 of the text profile: how a colour picked from the screen becomes text.

#include "options/CInput.h"
#include "platform/base/DispatchProperties.h"

#include <QString>

class CColorOptions : public CInput
{
public:
    CColorOptions() : CInput(6) {}

    // The base values, then "ColorFormat"; an older key without it loads with the default.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;

    // Formats the colour by ColorFormat, then turns every blank into "0". An unknown format
    // leaves the text as it was (blanks replaced all the same).
    void FormatColor(BYTE r, BYTE g, BYTE b, QString& text) const;

    static const OptionFields<CColorOptions>& Fields();
    static const DispatchTable<CColorOptions>& Dispatch();

    int ColorFormat = 1;
};

// Hue, saturation and lightness, each 0 to 1, of a colour with red in the low byte.
void ColorToHsl(COLORREF color, double& hue, double& saturation, double& lightness);

// The colour formats as the option page lists them, index = ColorFormat.
constexpr int kColorFormatCount = 9;
extern const char* const kColorFormatLabels[kColorFormatCount];
