/*
 * Keeps colour pairs in list rows. The ColorPair stored in a row's item data is the source from
 * which both texts and cell colours are made: AddColor and SetPair change it, Rewrite turns it
 * into text, and the two OnGetCell methods read it for the cell colours.
 */
#include "editor/bars/CColorListCtrl.h"

#include "capture/CColorOptions.h"

namespace {

// The list keeps each row's record in its item data.
constexpr int kRecordRole = Qt::UserRole + 7;

// COLORREF holds red in its lowest byte and ARGB holds blue there, so the two swap places:
// 0xFF0000FF becomes 0xFFFF0000. The top byte is kept, so a plain COLORREF gives alpha 0.
Gdiplus::ARGB ToArgb(COLORREF c)
{
    return (c & 0xFF000000u) | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) |
           GetBValue(c);
}

} // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent) : CBCGPListCtrl(parent) {}

CColorListCtrl::~CColorListCtrl() = default;

std::optional<CColorListCtrl::ColorPair> CColorListCtrl::GetPair(int nRow) const
{
    QTreeWidgetItem* item = topLevelItem(nRow);
    // A row number out of range gives a null item and ends here as well.
    if (!item || !item->data(0, kRecordRole).isValid())
        return std::nullopt;
    return item->data(0, kRecordRole).value<ColorPair>();
}

void CColorListCtrl::SetPair(int nRow, const ColorPair& pair)
{
    if (QTreeWidgetItem* item = topLevelItem(nRow)) {
        item->setData(0, kRecordRole, QVariant::fromValue(pair));
        Rewrite(nRow);
    }
}

QString CColorListCtrl::FormatColor(COLORREF color) const
{
    CColorOptions options;
    options.ColorFormat = m_nFormat;
    QString text;
    options.FormatColor(GetRValue(color), GetGValue(color), GetBValue(color), text);
    return text;
}

int CColorListCtrl::AddColor(COLORREF color, int nColumn)
{
    int row = -1;
    for (int i = 0; i < GetItemCount() && row < 0; ++i) {
        const std::optional<ColorPair> pair = GetPair(i);
        if (pair && (nColumn == 1 ? !pair->hasColor2 : !pair->hasColor1))
            row = i;
    }
    if (row < 0) {
        row = InsertItem(GetItemCount(), FormatColor(color));
        // The new row needs an empty record at once, because GetPair is dereferenced below without
        // a check.
        topLevelItem(row)->setData(0, kRecordRole, QVariant::fromValue(ColorPair{}));
    }
    ColorPair pair = *GetPair(row);
    if (nColumn == 1) {
        pair.color2 = color;
        pair.hasColor2 = 1;
    } else {
        pair.color1 = color;
        pair.hasColor1 = 1;
    }
    SetPair(row, pair);
    scrollToItem(topLevelItem(row));
    return row;
}

void CColorListCtrl::Rewrite(int nRow)
{
    const std::optional<ColorPair> pair = GetPair(nRow);
    if (!pair)
        return;
    // A half that was not set keeps its present cell text, so the record's default colours are not
    // written out.
    if (pair->hasColor1)
        SetItemText(nRow, 0, FormatColor(pair->color1));
    if (pair->hasColor2)
        SetItemText(nRow, 1, FormatColor(pair->color2));
    viewport()->update();
}

void CColorListCtrl::SetFormat(int nFormat)
{
    m_nFormat = nFormat;
    for (int i = 0; i < GetItemCount(); ++i)
        Rewrite(i);
}

BOOL CColorListCtrl::RemoveRow(int nRow)
{
    return DeleteItem(nRow);
}

// Both vectors grow by one for each row taken, so equal indexes stay a pair. Without bFullRowsOnly
// an unset half gives its default: a row with only colour 1 adds 0x00FFFFFF to second.
void CColorListCtrl::GetColors(std::vector<Gdiplus::ARGB>& first,
                               std::vector<Gdiplus::ARGB>& second, bool bFullRowsOnly) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (const std::optional<ColorPair> pair = GetPair(i)) {
            if (bFullRowsOnly && !(pair->hasColor1 && pair->hasColor2))
                continue;
            first.push_back(ToArgb(pair->color1));
            second.push_back(ToArgb(pair->color2));
        }
}

COLORREF CColorListCtrl::OnGetCellTextColor(int nRow, int nColumn)
{
    const COLORREF back = OnGetCellBkColor(nRow, nColumn);
    // Flipping the 24 colour bits turns 0x0000FF into 0xFFFF00. The value -1, given for a row
    // without a record, is passed through uninverted.
    return back == COLORREF(-1) ? back : (back ^ 0xFFFFFF) & 0xFFFFFF;
}

COLORREF CColorListCtrl::OnGetCellBkColor(int nRow, int nColumn)
{
    const std::optional<ColorPair> pair = GetPair(nRow);
    if (!pair)
        return COLORREF(-1);
    // Masking off the top byte keeps a stored colour from ever equalling the -1 used above.
    return (nColumn == 0 ? pair->color1 : pair->color2) & 0xFFFFFF;
}
