// The owner-draw list without an X server: typed cell texts, sorting by column type, the column
// set, the kept state, and the Delete key's request.

#include "shellitems/ListRowData.h"
#include "listwidgets/CUIODListCtrl.h"
#include "platform/registry/AppProfile.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace explorerui;

namespace {

// Parent widget for the lists of a test. Each test declares it before its lists, so they are
// destroyed first and their parent outlives them.
struct Shown
{
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
};

std::unique_ptr<CUIODListCtrl> MakeList(QWidget* host, DWORD style = LVS_REPORT)
{
    auto list = std::make_unique<CUIODListCtrl>();
    list->Create(style, host);
    list->GetWidget()->resize(400, 300);
    return list;
}

// Appends one row per text. Column 0 is filled first, so with column 0 as the target the second
// call overwrites the "row ..." text and the cell ends up with the bare text.
void AddRows(CUIODListCtrl& list, int column, int type, const QStringList& texts)
{
    for (const QString& text : texts) {
        const int row = list.AddTextItem();
        list.SetCellText(row, 0, "row " + text, 0);
        list.SetCellText(row, column, text, type);
    }
}

// Reads the column from top to bottom in the current row order, so comparing the result checks the
// sort. The texts are the shown ones: a type 3 "1000" comes back as "1,000".
QStringList Column(const CUIODListCtrl& list, int column)
{
    QStringList out;
    for (int row = 0; row < list.GetItemCount(); ++row)
        out << list.GetItemText(row, column);
    return out;
}

} // namespace

TEST(ListCtrlTexts, ThousandsAndDurationsAreShownByTheColumnType)
{
    struct Case
    {
        int type;
        const char* given;
        const char* shown;
    };
    // Types 3 and 7 group the whole part only and leave sign and fraction alone: "1234.5678" gives
    // "1,234.5678". Type 4 is minutes and seconds without padding or hours: 65 gives "1:5", 3600
    // gives "60:0", and the fraction of 125.9 is dropped. The type 8 zero stays "0" rather than
    // becoming "0:0".
    const Case cases[] = {
        {3, "1234567", "1,234,567"},  {3, "123", "123"},       {7, "-1234.56", "-1,234.56"},
        {3, "-123.5", "-123.5"},      {3, "1234.5678", "1,234.5678"},
        {4, "65", "1:5"},            {8, "0", "0"},           {4, "125.9", "2:5"},
        {0, "1234567", "1234567"},    {4, "3600", "60:0"},
    };
    Shown shown;
    auto list = MakeList(shown.host.get());
    list->InitColumns("Name|Value");
    for (const Case& c : cases) {
        const int row = list->AddTextItem();
        // The same column takes cells of different types here, so the type passed with each cell
        // decides how its text is shown.
        list->SetCellText(row, 1, c.given, c.type);
        EXPECT_EQ(list->GetItemText(row, 1), c.shown) << c.type << " " << c.given;
    }
}

TEST(ListCtrlSort, EachColumnTypeSortsByItsValueAndASecondClickReverses)
{
    struct Case
    {
        int type;
        QStringList given;
        QStringList ascending;
    };
    // The inputs are picked so that text order and value order differ. As text "10" comes before
    // "2.5" (type 0), but as numbers 9 comes before 10 (type 1), $300 before $1,200 (type 2) and
    // -1e1, which is -10, before 2.5 (type 5). Type 6 compares the number behind the leading
    // letter, so "v2.25" precedes "v10.5".
    const Case cases[] = {
        {0, {"b", "10", "A", "2.5"}, {"10", "2.5", "A", "b"}},
        {1, {"10", "9", "-3", "100"}, {"-3", "9", "10", "100"}},
        {2, {"$1,200", "$300", "-$5"}, {"-$5", "$300", "$1,200"}},
        {5, {"10", "2.5", "-1e1"}, {"-1e1", "2.5", "10"}},
        {6, {"v10.5", "v2.25", "v-1"}, {"v-1", "v2.25", "v10.5"}},
        // Type 3 shows grouped digits and sorts the shown text.
        {3, {"1000", "999"}, {"1,000", "999"}},
    };
    Shown shown;
    for (const Case& c : cases) {
        // A new list for each case starts with no sorted column, so the first click must give
        // ascending order.
        auto list = MakeList(shown.host.get());
        list->InitColumns("Name|Value");
        AddRows(*list, 1, c.type, c.given);
        // The first click goes through the real header. Ten pixels past the column's left edge
        // keeps it off the border, where a press would start a resize instead of a sort.
        QTest::mouseClick(list->GetDetailsView()->header()->viewport(), Qt::LeftButton, {},
                          QPoint(list->GetDetailsView()->header()->sectionViewportPosition(1) + 10, 5));
        EXPECT_EQ(Column(*list, 1), c.ascending) << "type " << c.type;
        EXPECT_EQ(list->GetDetailsView()->header()->sortIndicatorSection(), 1);
        EXPECT_EQ(list->GetDetailsView()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        list->OnColumnClick(1);
        QStringList descending = c.ascending;
        // Reversing the expected list is valid only because no case holds two equal values; ties
        // need not swap places.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(Column(*list, 1), descending) << "type " << c.type;
        EXPECT_EQ(list->GetDetailsView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
}

TEST(ListCtrlSort, SortingKeepsTheSelectionOnItsRows)
{
    Shown shown;
    auto list = MakeList(shown.host.get());
    list->InitColumns("Name|Size");
    AddRows(*list, 1, 1, {"30", "10", "20"});
    list->SetCurSel(0); // "30"
    list->OnColumnClick(1);
    ASSERT_EQ(Column(*list, 1), QStringList({"10", "20", "30"}));
    // "30" moved from row 0 to row 2. A selection kept by index alone would now sit on "10".
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{2});
}

TEST(ListCtrlSort, ARowShorterThanTheSortColumnSortsAsAnEmptyText)
{
    Shown shown;
    auto list = MakeList(shown.host.get());
    list->InitColumns("Name");
    AddRows(*list, 0, 0, {"b", "a"});
    // Rows made before the column came have no text there.
    ASSERT_EQ(list->AddColumn("Comment"), 1);
    const int row = list->AddTextItem();
    list->SetCellText(row, 0, "c", 0);
    list->SetCellText(row, 1, "note", 0);
    list->OnColumnClick(1);
    EXPECT_EQ(Column(*list, 1), QStringList({"", "", "note"}));
    list->OnColumnClick(1);
    // Only the front is checked, since the two empty cells behind it are equal.
    EXPECT_EQ(Column(*list, 1).front(), "note");
}

TEST(ListCtrlSort, DatesSortByTimeAndUnreadableDatesDoNotCrashTheSort)
{
    Shown shown;
    auto list = MakeList(shown.host.get());
    list->InitColumns("Name|Date");
    const QLocale locale;
    const QDateTime base(QDate(2024, 3, 5), QTime(10, 0));
    // The texts are written in the default locale's short format, which has no seconds; the base
    // time of 10:00 loses nothing by that. The empty date is expected ahead of the real ones.
    AddRows(*list, 1, 9,
            {locale.toString(base.addDays(2), QLocale::ShortFormat),
             locale.toString(base, QLocale::ShortFormat), ""});
    list->OnColumnClick(1);
    EXPECT_EQ(Column(*list, 1),
              QStringList({"", locale.toString(base, QLocale::ShortFormat),
                           locale.toString(base.addDays(2), QLocale::ShortFormat)}));
    // Every third text is a date, the rest unreadable, which gives the sort many ties. A
    // comparison that orders such pairs inconsistently can go unnoticed with three rows.
    for (int i = 0; i < 200; ++i)
        AddRows(*list, 1, 9, {i % 3 ? "not a date" : locale.toString(base.addDays(i), QLocale::ShortFormat)});
    list->OnColumnClick(1);
    EXPECT_EQ(list->GetItemCount(), 203);
}

TEST(ListCtrlColumns, HeadingStringsMakeTheColumnsAndTheSameHeadingsKeepTheRows)
{
    struct Case
    {
        const char* headings;
        QStringList columns;
    };
    // A trailing bar adds a last column with an empty heading, while an empty first heading ends
    // the list at once: "|Name" makes one unnamed column.
    const Case cases[] = {
        {"Name|Size|Type", {"Name", "Size", "Type"}},
        {"Name|Size|", {"Name", "Size", ""}},
        {"|Name", {""}},
        {"Name", {"Name"}},
    };
    Shown shown;
    for (const Case& c : cases) {
        auto list = MakeList(shown.host.get());
        EXPECT_EQ(list->InitColumns(c.headings), c.columns.size()) << c.headings;
        QStringList headings;
        for (int i = 0; i < list->GetColumnCount(); ++i)
            headings << list->GetDetailsView()->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(headings, c.columns) << c.headings;
    }
    auto list = MakeList(shown.host.get());
    list->InitColumns("Name|Size");
    AddRows(*list, 1, 0, {"1", "2"});
    EXPECT_EQ(list->InitColumns("Name|Size"), 2);
    EXPECT_EQ(list->GetItemCount(), 2);
    // Different headings rebuild the columns and drop the rows, unlike the repeated call above.
    EXPECT_EQ(list->InitColumns("Name|Size|Type"), 3);
    EXPECT_EQ(list->GetItemCount(), 0);
    // An existing heading is matched without regard to case, so "size" returns index 1 and adds
    // nothing; "Date" is new and goes to the end.
    EXPECT_EQ(list->AddColumn("size"), 1);
    EXPECT_EQ(list->AddColumn("Date"), 3);
    EXPECT_EQ(list->GetHeadings(), "Name|Size|Type|Date");
}

TEST(ListCtrlState, ViewOrderWidthsAndSortComeBackAndAStaleStateIsUsedUpToTheColumns)
{
    Shown shown;
    {
        auto list = MakeList(shown.host.get(), LVS_ICON);
        list->InitColumns("Name|Size|Type", "Files");
        list->SetViewType(LVS_REPORT);
        QHeaderView* header = list->GetDetailsView()->header();
        // Moves the third column to the front, so the shown order becomes 2, 0, 1. The width below
        // is set by column index, not by position.
        header->moveSection(2, 0);
        header->resizeSection(1, 173);
        QApplication::processEvents();
        list->OnColumnClick(2);
        list->SaveState();
    }
    const QString section = "Quorvex Explorer\\Files";
    EXPECT_EQ(appprofile::GetProfileString(section, "Headings"), "Name|Size|Type");
    EXPECT_EQ(appprofile::GetProfileInt(section, "ViewType", -1), 1u);
    // The saved keys count from 1: ColumnOrder1 holds the column shown first, and ColumnWidths2
    // the width of column 1.
    EXPECT_EQ(appprofile::GetProfileInt(section, "ColumnOrder1", -1), 2u);
    EXPECT_EQ(appprofile::GetProfileInt(section, "ColumnWidths2", -1), 173u);
    {
        // Not made with MakeList, because the section has to be set before Create. The icon style
        // is passed on purpose: report view can then only come from the saved state.
        auto list = std::make_unique<CUIODListCtrl>();
        list->SetSection("Files");
        list->Create(LVS_ICON, shown.host.get());
        list->InitColumns("Name|Size|Type", "Files");
        EXPECT_EQ(list->GetViewType(), LVS_REPORT);
        EXPECT_EQ(list->GetColumnOrderArray(), std::vector<int>({2, 0, 1}));
        EXPECT_EQ(list->GetColumnWidth(1), 173);
        EXPECT_EQ(list->GetSortColumn(), 2);
    }
    // Saved for five columns with an order that is no longer a permutation of three.
    appprofile::WriteProfileInt(section, "Columns", 5);
    // The first three entries are 4, 3 and 0, and a list of three columns has no 3 or 4. The order
    // therefore falls back to 0, 1, 2, while the widths still apply column by column, 60 + 2 = 62
    // for the last.
    const int order[] = {4, 3, 0, 1, 2};
    for (int i = 0; i < 5; ++i) {
        appprofile::WriteProfileInt(section, QString("ColumnOrder%1").arg(i + 1), order[i]);
        appprofile::WriteProfileInt(section, QString("ColumnWidths%1").arg(i + 1), 60 + i);
    }
    auto list = std::make_unique<CUIODListCtrl>();
    list->SetSection("Files");
    list->Create(LVS_REPORT, shown.host.get());
    EXPECT_EQ(list->InitColumns("Name|Size|Type", "Files"), 3);
    EXPECT_EQ(list->GetColumnOrderArray(), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(list->GetColumnWidth(2), 62);
    AddRows(*list, 1, 1, {"2", "1"});
    list->OnColumnClick(1);
    EXPECT_EQ(Column(*list, 1), QStringList({"1", "2"}));
}

namespace {

// Lets every row go except those whose first cell reads "keep".
class DeletingList : public CUIODListCtrl
{
public:
    bool CanDeleteItem(int row) override { return GetItemText(row, 0) != "keep"; }
};

} // namespace

TEST(ListCtrlKeys, DeleteRemovesOnlyRowsTheListLetsGoAndSelectsTheRowAtTheLastIndex)
{
    Shown shown;
    auto base = MakeList(shown.host.get());
    base->InitColumns("Name");
    AddRows(*base, 0, 0, {"a", "b", "c", "d", "e"});
    base->SetCurSel(1);
    base->SetCurSel(3);
    base->GetDetailsView()->setFocus();
    QTest::keyClick(base->GetDetailsView(), Qt::Key_Delete);
    // Runs whatever the key press left queued, so the checks see the final state. The plain list
    // lets no row go, and all five stay.
    QApplication::processEvents();
    EXPECT_EQ(base->GetItemCount(), 5);
    EXPECT_EQ(base->GetSelectedRows(), std::vector<int>{3});
    EXPECT_EQ(base->GetDetailsView()->currentIndex().row(), 3);

    DeletingList list;
    list.Create(LVS_REPORT, shown.host.get());
    list.InitColumns("Name");
    AddRows(list, 0, 0, {"a", "keep", "c", "d"});
    list.SelectAll();
    // Sends the request directly, without the key. With all four rows selected, "a", "c" and "d"
    // go, and "keep" moves from row 1 to row 0, where it must be selected.
    list.SendMessage(WM_APP_DELETE_ITEMS);
    EXPECT_EQ(Column(list, 0), QStringList({"keep"}));
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
}
