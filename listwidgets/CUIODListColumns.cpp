/*
 * Builds the list's columns from one "|"-separated heading string and keeps their order, widths
 * and the view settings in a stored section. InitColumns loads the section, makes the columns,
 * lays them out on the header and saves; AddColumn appends one and goes through the same save and
 * layout. LoadState and SaveState work through the StateFields and ColumnFields tables, so one
 * entry there describes both directions. m_widths and m_order hold the stored values, which reach
 * the header in ApplyColumnLayout. Without a section name nothing is loaded or saved.
 */
#include "listwidgets/CUIODListCtrl.h"

#include "listwidgets/CUIODListViews.h"
#include "platform/registry/OptionFields.h"

#include <QHeaderView>
#include <QTreeView>

using namespace explorerui;

namespace {

const char* const kStatePrefix = "Quorvex Explorer\\";
const char* const kHeadings = "Headings";
const char* const kStyle = "Style";
const char* const kRowSelection = "RowSelection";
const char* const kViewType = "ViewType";
const char* const kColumnSizing = "ColumnSizing";
const char* const kColumns = "Columns";
const char* const kSortColumn = "SortColumn";

constexpr int kDefaultColumnWidth = 100;

// One column's stored place and width, under names followed by its number (from 1). The width
// is written only while the list keeps widths.
struct ColumnState
{
    int order = 0;
    int width = 0;
    bool keepsWidth = true;
};

const OptionFields<ColumnState>& ColumnFields()
{
    using S = ColumnState;
    static const OptionFields<S> fields{
        optionfields::Entry("ColumnOrder", &S::order),
        optionfields::Entry<S>(
            "ColumnWidths", FieldType::Number,
            [](const S& c) { return c.keepsWidth ? QVariant(c.width) : QVariant(); },
            [](S& c, const QVariant& v) { c.width = v.toInt(); }),
    };
    return fields;
}

} // namespace

// Columns ----------------------------------------------------------------------------------------

int CUIODListCtrl::InitColumns(const QString& headings, const QString& section)
{
    return InitColumns(std::vector<UINT>{}, headings, section);
}

int CUIODListCtrl::InitColumns(UINT iconId, const QString& headings, const QString& section)
{
    return InitColumns(std::vector<UINT>{iconId}, headings, section);
}

int CUIODListCtrl::InitColumns(const std::vector<UINT>& iconIds, const QString& headings,
                               const QString& section)
{
    if (!section.isEmpty())
        SetSection(section);
    // Same headings keep columns and rows; other headings drop both, since the row data was made
    // for the old number of columns.
    if (m_nColumns > 0) {
        if (m_strHeadings == headings)
            return m_nColumns;
        DeleteAllItems();
        m_model->BeginReset();
        m_nColumns = 0;
        m_headingTexts.clear();
        m_model->EndReset();
        ResetColumns();
    }
    if (!m_strSection.isEmpty()) {
        LoadState();
        // LoadState has replaced m_strHeadings by the stored text. If the caller's headings
        // differ, they are stored at once; m_nColumns is still 0 here, so SaveState writes no
        // per-column entries.
        if (!m_strHeadings.isEmpty() && m_strHeadings != headings) {
            m_strHeadings = headings;
            SaveState();
        }
    }
    for (const UINT id : iconIds)
        if (id)
            AddIconResource(id);
    if (headings.isEmpty()) {
        ApplyExtendedStyle();
        return m_nColumns;
    }
    // Every "|" ends a heading; an empty first heading takes one column away from the end.
    QStringList texts = headings.left(511).split('|');
    if (texts.front().isEmpty() && texts.size() > 1)
        texts.pop_back();
    m_model->BeginReset();
    m_headingTexts = texts;
    m_nColumns = int(texts.size());
    m_formats.assign(size_t(m_nColumns), LVCFMT_RIGHT);
    m_model->EndReset();
    m_strHeadings = headings;
    if (m_widths.empty())
        m_widths.assign(size_t(m_nColumns), kDefaultColumnWidth);
    if (m_types.empty())
        m_types.assign(size_t(m_nColumns), 0);
    m_types.resize(size_t(m_nColumns), 0);
    ApplyColumnLayout();
    ApplyExtendedStyle();
    // Saved once the loaded order and widths are on the header, so that they are what is kept.
    SaveState();
    return m_nColumns;
}

void CUIODListCtrl::ApplyColumnLayout()
{
    if (!m_pTree)
        return;
    // Keeps the sectionResized handler of ConnectViews from taking these resizes for the user's.
    m_bLayingOut = true;
    QHeaderView* header = m_pTree->header();
    // A saved state may be stale (other headings then): widths and order count up to the smaller
    // of the two, and an order that is not a permutation of the columns is not applied.
    const int n = m_nColumns;
    for (int c = 0; c < n; ++c) {
        // Only the low 16 bits are the width, and 0 means the default of 100.
        const int saved = c < int(m_widths.size()) ? (m_widths[size_t(c)] & 0xFFFF) : 0;
        header->resizeSection(c, saved ? saved : kDefaultColumnWidth);
    }
    std::vector<int> order(m_order.begin(), m_order.begin() + std::min<size_t>(m_order.size(), size_t(n)));
    std::vector<int> check = order;
    std::sort(check.begin(), check.end());
    // With three columns {2, 0, 1} passes; {0, 0, 1} and {0, 1} do not.
    bool permutation = int(check.size()) == n;
    for (int i = 0; permutation && i < n; ++i)
        permutation = check[size_t(i)] == i;
    // Fills the positions from the left. Each move shifts other columns, so visualIndex is asked
    // anew: for {2, 1, 0} moving column 2 gives 2, 0, 1, then column 1 is found at position 2 and
    // moved to 1.
    if (permutation)
        for (int position = 0; position < n; ++position)
            header->moveSection(header->visualIndex(order[size_t(position)]), position);
    m_bLayingOut = false;
}

int CUIODListCtrl::AddColumn(const QString& heading)
{
    if (!heading.isEmpty()) {
        // Counting the bars passed gives the column of a heading that is already there: in
        // "Name|Size|Date", "size" is met after one bar, so 1 is returned and nothing is added. An
        // empty heading is not looked up.
        int bars = 0;
        for (qsizetype i = 0; i + heading.size() <= m_strHeadings.size(); ++i) {
            if (QStringView(m_strHeadings).mid(i, heading.size()).compare(heading, Qt::CaseInsensitive) == 0)
                return bars;
            if (m_strHeadings[i] == '|')
                ++bars;
        }
    }
    m_model->BeginReset();
    m_headingTexts.push_back(heading);
    m_formats.push_back(LVCFMT_LEFT);
    ++m_nColumns;
    m_model->EndReset();
    m_strHeadings += "|" + heading;
    m_types.resize(size_t(m_nColumns), 0);
    m_widths.resize(size_t(m_nColumns), kDefaultColumnWidth);
    // Saving first puts the header's present order into the section, so the load that follows does
    // not bring back a state without the new column.
    SaveState();
    LoadState();
    ApplyColumnLayout();
    return m_nColumns - 1;
}

void CUIODListCtrl::ResetColumns()
{
    // Frees the row data that m_rows points to, so the rows must be gone already; InitColumns
    // calls DeleteAllItems first.
    m_rowData->RemoveAll();
    m_widths.clear();
    m_order.clear();
    m_types.clear();
    m_formats.clear();
}

QString CUIODListCtrl::GetHeaderItemText(int column) const
{
    return column >= 0 && column < m_headingTexts.size() ? m_headingTexts[column] : QString();
}

int CUIODListCtrl::GetColumnWidth(int column) const
{
    return m_pTree && column >= 0 && column < m_nColumns ? m_pTree->header()->sectionSize(column) : 0;
}

void CUIODListCtrl::SetColumnWidth(int column, int width)
{
    if (m_pTree && column >= 0 && column < m_nColumns)
        m_pTree->header()->resizeSection(column, width);
}

std::vector<int> CUIODListCtrl::GetColumnOrderArray() const
{
    // Entry p is the column shown at position p, the same form that ApplyColumnLayout applies.
    std::vector<int> order(static_cast<size_t>(std::max(m_nColumns, 0)));
    for (int position = 0; position < m_nColumns; ++position)
        order[size_t(position)] = m_pTree ? m_pTree->header()->logicalIndex(position) : position;
    return order;
}

void CUIODListCtrl::ColumnResizedByUser(int column)
{
    // Posted, so that WindowProc reads the width after the header has finished its resize signal.
    PostMessage(WM_APP_COLUMN_WIDTH_CHANGED, 0, LPARAM(column));
}

// State ------------------------------------------------------------------------------------------

void CUIODListCtrl::SetSection(const QString& name)
{
    // A null name, unlike an empty one, ends the keeping of state, and nothing is saved on the
    // way.
    if (name.isNull()) {
        m_strSection.clear();
        return;
    }
    // The present columns are saved under the old name before it is replaced.
    SaveState();
    m_strSection = kStatePrefix + name;
}

const OptionFields<CUIODListCtrl>& CUIODListCtrl::StateFields()
{
    using namespace optionfields;
    using C = CUIODListCtrl;
    // A flag is kept as 0 or 1 whatever number was stored.
    auto flag = [](const char* entry, BOOL C::*member) {
        // The member pointer is captured by value because the static table outlives this call.
        return Entry<C>(entry, FieldType::Number, [member](const C& o) { return QVariant(int(o.*member)); },
                        [member](C& o, const QVariant& v) { o.*member = v.toInt() != 0; });
    };
    static const OptionFields<C> fields{
        Field(kHeadings, &C::m_strHeadings),
        Field(kStyle, &C::m_dwExStyle),
        flag(kRowSelection, &C::m_bFullRowSel),
        // The shown view's type; only the type bits are taken back, stored or not.
        Entry<C>(kViewType, FieldType::Number,
                 [](const C& o) { return QVariant(int(o.GetSafeHwnd() ? o.GetViewType() : o.m_dwCreateStyle)); },
                 [](C& o, const QVariant& v) {
                     // The type read here reaches the window's style through AdjustCreateStyle
                     // when the window is created.
                     o.m_dwCreateStyle = (v.isValid() ? DWORD(v.toInt()) : o.m_dwCreateStyle) & LVS_TYPEMASK;
                 })
            .OwnMissing(),
        flag(kColumnSizing, &C::m_bColumnSizing),
        // The columns are not made from the count: it says how many orders and widths to read.
        Entry<C>(kColumns, FieldType::Number, [](const C& o) { return QVariant(o.m_nColumns); },
                 [](C& o, const QVariant& v) { o.LoadColumnState(v.isValid() ? v.toInt() : 0); })
            .OwnMissing(),
        Field(kSortColumn, &C::m_nSortColumn),
    };
    return fields;
}

void CUIODListCtrl::LoadColumnState(int columns)
{
    // A count outside 1 to 512 leaves m_order and m_widths as they are, so a damaged entry cannot
    // ask for a huge allocation.
    if (columns <= 0 || columns > 512)
        return;
    m_order.assign(size_t(columns), 0);
    m_widths.assign(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        ColumnState stored;
        ColumnFields().ReadSectionItem(m_strSection, c + 1, stored);
        m_order[size_t(c)] = stored.order;
        m_widths[size_t(c)] = stored.width;
    }
}

void CUIODListCtrl::SaveState()
{
    if (m_strSection.isEmpty())
        return;
    const QString& s = m_strSection;
    StateFields().WriteSection(s, *this);
    if (m_nColumns == 0)
        return;
    // The header knows the order the user has dragged the columns into; before Create the loaded
    // order is kept.
    if (m_pTree)
        m_order = GetColumnOrderArray();
    // A column without a saved order gets its own number, one without a width 0, which
    // ApplyColumnLayout reads as the default.
    for (int c = 0; c < m_nColumns; ++c)
        ColumnFields().WriteSectionItem(s, c + 1,
                                        {c < int(m_order.size()) ? m_order[size_t(c)] : c,
                                         c < int(m_widths.size()) ? m_widths[size_t(c)] : 0,
                                         !m_widths.empty()});
}

void CUIODListCtrl::LoadState()
{
    if (m_strSection.isEmpty())
        return;
    StateFields().ReadSection(m_strSection, *this);
}
