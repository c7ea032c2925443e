#pragma once
// A font list whose names are drawn in their own fonts (m_bDrawUsingFont, on by default for
// every font combo of the program).

#include "platform/base/WinTypes.h"

#include <QFontComboBox>

constexpr int DEVICE_FONTTYPE = 0x2;
constexpr int RASTER_FONTTYPE = 0x1;
constexpr int TRUETYPE_FONTTYPE = 0x4;

class CBCGPFontComboBox : public QFontComboBox
{
public:
    explicit CBCGPFontComboBox(QWidget* parent = nullptr);

    static BOOL m_bDrawUsingFont;

    // Lists the fonts of those types (the desktop's scalable fonts for TrueType and device).
    BOOL Setup(int nFontType = DEVICE_FONTTYPE | RASTER_FONTTYPE | TRUETYPE_FONTTYPE);
    // Selects the family; FALSE when it is not listed.
    BOOL SelectFont(const QString& family);
    QString GetSelFont() const { return currentText(); }
};
