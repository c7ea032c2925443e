/*
 * Writes cell texts into the list's rows, formats numbers and durations for display, and sorts the
 * rows by a column. SetCellText records the column's type in m_types as it stores the text, and
 * CompareRows later reads the stored text back by that type, so the type given while filling a
 * column decides how it sorts. Sort and OnColumnClick share m_nSortColumn and m_bAscending and
 * both end in SortRows, which reorders m_rows and then tells the model. Neither of them sorts
 * while m_types is empty.
 */
#include "listwidgets/CUIODListCtrl.h"

#include "listwidgets/CUIODListViews.h"

#include <QCollator>
#include <QHeaderView>
#include <QDateTime>
#include <QLocale>
#include <QTreeView>

#include <cstdlib>

using namespace explorerui;

namespace {

constexpr int kMaxNumberChars = 255;

// atoi: leading blanks, a sign, then digits; anything else ends the number.
long long LeadingInteger(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::strtoll(bytes.constData(), nullptr, 10);
}

// strtod on the text with the locale's decimal separator read as a point.
double LeadingReal(const QString& text)
{
    QString plain = text;
    const QString separator = QLocale().decimalPoint();
    if (separator != ".")
        plain.replace(separator, ".");
    const QByteArray bytes = plain.toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

// The user's short date and time; an empty text is the zero date, one that does not parse has
// no value.
std::optional<double> ParseDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const QLocale locale;
    // Each format is tried as date and time before date alone. A date alone counts as the start of
    // its day, so days and full timestamps compare on one scale, milliseconds since 1970.
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime when = locale.toDateTime(text, format);
        if (when.isValid())
            return double(when.toMSecsSinceEpoch());
        const QDate day = locale.toDate(text, format);
        if (day.isValid())
            return double(day.startOfDay().toMSecsSinceEpoch());
    }
    return std::nullopt;
}

int Sign(double v)
{
    // A NaN, such as infinity minus infinity, fails both tests and counts as equal.
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

QCollator& TextCollator()
{
    // Only the user-interface thread sorts.
    static QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

// Cell texts -------------------------------------------------------------------------------------

int CUIODListCtrl::SetCellText(int row, int column, const QString& text, int columnType)
{
    if (m_rows.empty() || column < 0 || column >= m_nColumns)
        return 0;
    m_types.resize(size_t(m_nColumns), 0);
    // Types are kept per column, so the last call for a column sets the type its whole sort uses,
    // even when the row below turns out to hold no texts.
    m_types[size_t(column)] = columnType;
    QString shown = text;
    if (columnType == 3 || columnType == 7)
        FormatThousands(shown);
    else if (columnType == 4 || columnType == 8)
        FormatDuration(shown);
    auto* textRow = dynamic_cast<CUIStrListCtrlData*>(GetItemData(row));
    if (!textRow)
        return 0;
    const int answer = textRow->SetText(column, shown);
    RedrawRow(row);
    return answer;
}

int CUIODListCtrl::SetCellInt(int row, int column, int value, int columnType)
{
    return SetCellText(row, column, QString::number(value), columnType);
}

int CUIODListCtrl::SetCellReal(int row, int column, double value, int columnType)
{
    return SetCellText(row, column, QString::number(value, 'g', 32), columnType);
}

void CUIODListCtrl::FormatThousands(QString& text) const
{
    // Splits the text into sign, whole part and fraction and puts separators into the whole part
    // alone. Fewer than four digits, more than 128, or a locale without a group separator leave
    // the text as it came.
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString negative = locale.negativeSign();
    const QString group = locale.groupSeparator();
    const qsizetype d = decimal.isEmpty() ? -1 : text.indexOf(decimal);
    const QString fraction = d >= 0 ? text.mid(d) : QString();
    const QString number = d >= 0 ? text.left(d) : text;
    const bool hasSign = !negative.isEmpty() && number.startsWith(negative);
    const QString sign = hasSign ? number.left(negative.size()) : QString();
    const QString digits = hasSign ? number.mid(negative.size()) : number;
    if (digits.size() < 4 || digits.size() > 128 || group.isEmpty())
        return;
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        grouped += digits[i];
        // A separator follows a digit when the number of digits still to come is a multiple of
        // three: in "1234567" that is after 1 (six left) and after 4 (three left), giving
        // "1,234,567" with a comma.
        const qsizetype fromEnd = n - 1 - i;
        if (fromEnd > 0 && fromEnd % 3 == 0)
            grouped += group[0];
    }
    text = sign + grouped + fraction;
}

// Divides by 60 and shows quotient and remainder, so 135 becomes "2:15". A fraction is cut off
// first; a zero, or text that starts with no number, is left as it came.
void CUIODListCtrl::FormatDuration(QString& text) const
{
    const QString decimal = QLocale().decimalPoint();
    const long long value = !decimal.isEmpty() && text.contains(decimal)
                                ? static_cast<long long>(LeadingReal(text))
                                : LeadingInteger(text);
    if (value == 0)
        return;
    text = QString("%1:%2").arg(value / 60).arg(value % 60);
}

QString CUIODListCtrl::KeepNumberChars(const QString& text, int mode)
{
    // Drops group separators, blanks and units so that a formatted number can be read again:
    // "1,234 KB" becomes "1234". Mode 5 keeps points too, so "1,234.50" becomes "1234.50".
    QString kept;
    for (const QChar c : text) {
        if (kept.size() >= kMaxNumberChars)
            break;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || (mode == 5 && c == '.'))
            kept += c;
    }
    return kept;
}

int CUIODListCtrl::GetColumnType(int column) const
{
    // Type 0 for an unknown column makes CompareRows compare texts.
    return column >= 0 && column < int(m_types.size()) ? m_types[size_t(column)] : 0;
}

// Sorting ----------------------------------------------------------------------------------------

int CUIODListCtrl::CompareRows(const CUIListCtrlData* row1, const CUIListCtrlData* row2,
                               const CUIODListCtrlSortInfo& info)
{
    auto* a = dynamic_cast<const CUIStrListCtrlData*>(row1);
    auto* b = dynamic_cast<const CUIStrListCtrlData*>(row2);
    if (!a || !b)
        return 0;
    // A row may have fewer texts than the sort column: its text there is empty.
    const QString t1 = a->GetText(info.column);
    const QString t2 = b->GetText(info.column);
    int answer = 0;
    switch (info.columnType) {
    case 1: {
        const long long v1 = LeadingInteger(t1), v2 = LeadingInteger(t2);
        // Compared instead of subtracted, because a difference of two large values could overflow.
        answer = v1 < v2 ? -1 : v1 > v2 ? 1 : 0;
        break;
    }
    case 2: {
        const long long v1 = LeadingInteger(KeepNumberChars(t1)), v2 = LeadingInteger(KeepNumberChars(t2));
        answer = v1 < v2 ? -1 : v1 > v2 ? 1 : 0;
        break;
    }
    case 5:
        answer = Sign(LeadingReal(t1) - LeadingReal(t2));
        break;
    case 6:
        answer = Sign(std::strtod(KeepNumberChars(t1, 5).toLatin1().constData(), nullptr)
                      - std::strtod(KeepNumberChars(t2, 5).toLatin1().constData(), nullptr));
        break;
    case 9: {
        const auto d1 = ParseDate(t1), d2 = ParseDate(t2);
        answer = d1 && d2 ? Sign(*d1 - *d2) : 0;
        break;
    }
    default:
        answer = Sign(TextCollator().compare(t1, t2));
        break;
    }
    // Only the sign is turned for descending order, so equal rows stay equal and the stable sort
    // leaves them in their present order in both directions.
    return info.ascending ? answer : -answer;
}

void CUIODListCtrl::SortRows(const CUIODListCtrlSortInfo& info)
{
    const PFNLVCOMPARE compare = GetCompareFunc();
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // A merge sort stays inside the rows even when a comparison is not consistent (dates that do
    // not parse are equal to everything).
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return compare(m_rows[size_t(x)].data, m_rows[size_t(y)].data, info) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newOfOld(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Row entries only point at their data, which m_rowData owns, so copying them moves no
        // data.
        sorted.push_back(m_rows[size_t(order[i])]);
        // The inverse of order: order {2, 0, 1} gives newOfOld {1, 2, 0}, that is, old row 0 is
        // now row 1.
        newOfOld[size_t(order[i])] = int(i);
    }
    m_rows.swap(sorted);
    m_model->Reorder(newOfOld);
}

BOOL CUIODListCtrl::OnColumnClick(int column)
{
    // A new column starts ascending; a second click on the same column turns the direction. Both
    // fields and the header's arrow change even when there is nothing to sort by.
    m_bAscending = column != m_nSortColumn ? TRUE : !m_bAscending;
    m_nSortColumn = column;
    if (m_pTree) {
        m_pTree->header()->setSortIndicatorShown(true);
        m_pTree->header()->setSortIndicator(column, m_bAscending ? Qt::AscendingOrder
                                                                 : Qt::DescendingOrder);
    }
    if (m_types.empty())
        return FALSE;
    SortRows({m_bAscending, column, GetColumnType(column)});
    const int first = GetFirstSelected();
    if (first >= 0)
        EnsureVisible(first);
    return TRUE;
}

void CUIODListCtrl::Sort()
{
    if (m_types.empty())
        return;
    SortRows({m_bAscending, m_nSortColumn, GetColumnType(m_nSortColumn)});
    if (m_pTree) {
        m_pTree->header()->setSortIndicatorShown(true);
        m_pTree->header()->setSortIndicator(m_nSortColumn, m_bAscending ? Qt::AscendingOrder
                                                                        : Qt::DescendingOrder);
    }
}
