/*
 * Keeps the per-column looks of list rows in tables and deletes rows together with the data they
 * own. SetColumnCount, called by the constructor, sizes the tables; the setters and getters then
 * check a column against the one table they touch. Text colours, fonts and drawers have spare
 * slots and background colours have none, so one setter may accept a column that another refuses.
 * Extra data is deleted by CUIObjList, not by the row's destructor, so a row destroyed outside the
 * list leaves that object alone.
 */
#include "shellitems/ListRowData.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

constexpr int kMinSlots = 50;

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// -1 fails here, so a method that gives it a meaning must test for it first.
bool InRange(int column, size_t size)
{
    return column >= 0 && size_t(column) < size;
}

} // namespace

COLORREF RowWindowColor()
{
    return FromQColor(QGuiApplication::palette().color(QPalette::Base));
}

COLORREF RowWindowTextColor()
{
    return FromQColor(QGuiApplication::palette().color(QPalette::Text));
}

CUIListCtrlData::CUIListCtrlData(int columns)
{
    SetColumnCount(columns);
}

CUIListCtrlData::~CUIListCtrlData()
{
    m_drawers.clear();
    m_fonts.clear();
}

// With count 3 there are 50 text colours, fonts and drawers but 3 background colours, so column 10
// takes a text colour and refuses a background one. A later call resets the colours of the first
// count columns but keeps the fonts and drawers in the slots that remain.
void CUIListCtrlData::SetColumnCount(int count)
{
    // A negative count would become a huge size_t in the assign below.
    count = std::max(count, 0);
    const size_t slotCount = size_t(std::max(count, kMinSlots));
    m_fonts.resize(slotCount);
    m_drawers.resize(slotCount);
    m_textColors.resize(slotCount, 0);
    m_bkColors.assign(size_t(count), RowWindowColor());
    std::fill_n(m_textColors.begin(), count, RowWindowTextColor());
    m_pExtData = nullptr;
    m_bExtDataOwned = false;
    m_bDeleted = false;
}

COLORREF CUIListCtrlData::SetTextColor(COLORREF color, int column)
{
    if (column == -1) {
        std::fill(m_textColors.begin(), m_textColors.end(), color);
        return COLORREF(m_textColors.size());
    }
    if (!InRange(column, m_textColors.size()))
        return CLR_INVALID;
    return m_textColors[size_t(column)] = color;
}

COLORREF CUIListCtrlData::SetBkColor(COLORREF color, int column)
{
    if (column == -1) {
        std::fill(m_bkColors.begin(), m_bkColors.end(), color);
        return COLORREF(m_bkColors.size());
    }
    if (!InRange(column, m_bkColors.size()))
        return CLR_INVALID;
    return m_bkColors[size_t(column)] = color;
}

COLORREF CUIListCtrlData::GetTextColor(int column) const
{
    return InRange(column, m_textColors.size()) ? m_textColors[size_t(column)] : CLR_INVALID;
}

COLORREF CUIListCtrlData::GetBkColor(int column) const
{
    return InRange(column, m_bkColors.size()) ? m_bkColors[size_t(column)] : CLR_INVALID;
}

bool CUIListCtrlData::HasFont(int column) const
{
    // Spare slots count too: a 3-column row with fonts in columns 0 to 2 still answers false.
    if (column == -1)
        return std::all_of(m_fonts.begin(), m_fonts.end(), [](const auto& f) { return bool(f); });
    return InRange(column, m_fonts.size()) && m_fonts[size_t(column)];
}

const QFont* CUIListCtrlData::GetFont(int column) const
{
    return InRange(column, m_fonts.size()) ? m_fonts[size_t(column)].get() : nullptr;
}

bool CUIListCtrlData::SetFont(const QFont* font, int column)
{
    if (!font)
        return false;
    return SetFontIndirect(column, *font);
}

bool CUIListCtrlData::SetFontIndirect(int column, const QFont& font)
{
    if (column == -1) {
        for (auto& slot : m_fonts)
            slot = std::make_unique<QFont>(font);
        return true;
    }
    if (!InRange(column, m_fonts.size()))
        return false;
    m_fonts[size_t(column)] = std::make_unique<QFont>(font);
    return true;
}

bool CUIListCtrlData::SetCellDrawer(int column, std::unique_ptr<CCellDrawer> drawer)
{
    if (!InRange(column, m_drawers.size()))
        return false;
    m_drawers[size_t(column)] = std::move(drawer);
    return true;
}

CCellDrawer* CUIListCtrlData::GetCellDrawer(int column) const
{
    return InRange(column, m_drawers.size()) ? m_drawers[size_t(column)].get() : nullptr;
}

// The text table is sized here once; a later SetColumnCount does not change it.
CUIStrListCtrlData::CUIStrListCtrlData(int columns)
    : CUIListCtrlData(columns), m_texts(size_t(std::max(columns, 0)))
{
}

QString CUIStrListCtrlData::GetText(int column) const
{
    return InRange(column, m_texts.size()) ? m_texts[size_t(column)] : QString();
}

int CUIStrListCtrlData::SetText(int column, const QString& text)
{
    if (!InRange(column, m_texts.size()))
        return 0;
    const bool had = !m_texts[size_t(column)].isEmpty();
    m_texts[size_t(column)] = text;
    return had ? 1 : 0;
}

CUIObjList::~CUIObjList()
{
    RemoveAll();
}

void CUIObjList::DeleteRow(std::unique_ptr<CUIListCtrlData>& row)
{
    // The row holds the pointer and the ownership flag, so the data has to go before the row.
    if (row && row->IsExtDataOwned())
        delete row->GetExtData();
    row.reset();
}

bool CUIObjList::Remove(CUIListCtrlData* row)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->get() == row) {
            // DeleteRow leaves a null entry for erase to take out; the loop must end here because
            // the iterator is then invalid.
            DeleteRow(*it);
            m_rows.erase(it);
            return true;
        }
    }
    return false;
}

void CUIObjList::RemoveAll()
{
    while (!m_rows.empty()) {
        DeleteRow(m_rows.front());
        m_rows.pop_front();
    }
}
