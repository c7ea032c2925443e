#pragma once
// The colour picker's list: rows of colour pairs, each cell painted in its colour with its text
// (the colour written in the list's format) in the inverse colour. Picking fills the first row
// with a free place in the column, else a new row.

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/pack/CBCGPListCtrl.h"

#include <optional>
#include <vector>

class CColorListCtrl : public CBCGPListCtrl
{
public:
    struct ColorPair
    {
        COLORREF color1 = 0;
        int hasColor1 = 0;
        COLORREF color2 = 0xFFFFFF;
        int hasColor2 = 0;
    };

    explicit CColorListCtrl(QWidget* parent = nullptr);
    ~CColorListCtrl() override;

    // Puts the colour in column 0 (colour 1) or 1 (colour 2) of the first row with room there;
    // returns the row.
    int AddColor(COLORREF color, int nColumn);
    // Appends the rows' colours as 0xAARRGGBB: every row (whatever the has-flags), or only the
    // rows whose two colours were both set.
    void GetColors(std::vector<Gdiplus::ARGB>& first, std::vector<Gdiplus::ARGB>& second,
                   bool bFullRowsOnly = false) const;
    // The row's record; none for a row without one.
    std::optional<ColorPair> GetPair(int nRow) const;
    void SetPair(int nRow, const ColorPair& pair);
    BOOL RemoveRow(int nRow);

    // The text format of the colours (the capture's colour formats); writing them again
    // follows a change.
    int GetFormat() const { return m_nFormat; }
    void SetFormat(int nFormat);
    QString FormatColor(COLORREF color) const;

    COLORREF OnGetCellTextColor(int nRow, int nColumn) override;
    COLORREF OnGetCellBkColor(int nRow, int nColumn) override;

private:
    void Rewrite(int nRow);
    int m_nFormat = 1;
};
