// Row data: table sizes, refused columns, texts and ownership of the extra data.

#include "shellitems/ListRowData.h"

#include <gtest/gtest.h>

namespace {

// Adds one to the caller's counter when it is deleted, so a test can tell how many were freed. The
// counter is held by reference and must outlive the object.
struct Counted : CObject
{
    explicit Counted(int& deaths) : m_deaths(deaths) {}
    ~Counted() override { ++m_deaths; }
    int& m_deaths;
};

} // namespace

TEST(ListRowData, TablesAndRefusedColumns)
{
    CUIListCtrlData row(3);
    // The calls run in order while this array is being built; the loop then compares what came
    // back (accepted) with what was expected (ok).
    struct Case
    {
        const char* what;
        bool accepted;
        bool ok;
    } cases[] = {
        {"text colour of column 10 (50 slots)", row.SetTextColor(RGB(1, 2, 3), 10) == RGB(1, 2, 3),
         true},
        {"text colour of column 49", row.SetTextColor(RGB(1, 2, 3), 49) != CLR_INVALID, true},
        {"text colour of column 50", row.SetTextColor(RGB(1, 2, 3), 50) != CLR_INVALID, false},
        {"background of column 2", row.SetBkColor(RGB(4, 5, 6), 2) != CLR_INVALID, true},
        {"background of column 10", row.SetBkColor(RGB(4, 5, 6), 10) != CLR_INVALID, false},
        {"background of column -2", row.SetBkColor(RGB(4, 5, 6), -2) != CLR_INVALID, false},
        {"font of column 10", row.SetFontIndirect(10, QFont("DejaVu Sans", 9)), true},
        {"font of column 50", row.SetFontIndirect(50, QFont()), false},
        {"drawer of column 60", row.SetCellDrawer(60, nullptr), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, c.ok) << c.what;
    // A refused call changed nothing.
    EXPECT_EQ(row.GetBkColor(0), RowWindowColor());
    EXPECT_EQ(row.GetColumnCount(), 3);
    EXPECT_EQ(row.GetTextColor(0), RowWindowTextColor());
    // Column 3 has a slot among the 50 but lies outside the row's three columns, so it reads 0 and
    // not the window's text colour.
    EXPECT_EQ(row.GetTextColor(3), 0u);
    // Column -1 stands for the whole table, and the result is the number of slots set: 3
    // backgrounds, 50 text colours.
    EXPECT_EQ(row.SetBkColor(RGB(9, 9, 9), -1), 3u);
    EXPECT_EQ(row.GetBkColor(2), RGB(9, 9, 9));
    EXPECT_EQ(row.SetTextColor(RGB(9, 9, 9), -1), 50u);

    EXPECT_FALSE(row.HasFont(-1));
    EXPECT_TRUE(row.HasFont(10));
    const QFont bold("DejaVu Sans", 10, 700);
    ASSERT_TRUE(row.SetFont(&bold, -1));
    EXPECT_TRUE(row.HasFont(-1));
    EXPECT_EQ(row.GetFont(49)->weight(), QFont::Bold);
}

TEST(ListRowData, TextsAndOwnedExtraData)
{
    CUIStrListCtrlData text(2);
    EXPECT_EQ(text.SetText(0, "a"), 0);
    EXPECT_EQ(text.SetText(0, "b"), 1);
    // For texts -1 is just a refused column. A refusal gives 0, the same value as the first text
    // stored.
    EXPECT_EQ(text.SetText(-1, "x"), 0);
    EXPECT_EQ(text.SetText(2, "x"), 0);
    EXPECT_EQ(text.GetText(0), "b");
    EXPECT_EQ(text.GetText(2), "");

    int deaths = 0;
    Counted* kept = new Counted(deaths);
    {
        CUIObjList rows;
        auto owned = std::make_unique<CUIListCtrlData>(1);
        owned->SetExtData(new Counted(deaths), true);
        auto notOwned = std::make_unique<CUIListCtrlData>(1);
        notOwned->SetExtData(kept, false);
        rows.AddTail(std::move(owned));
        rows.AddTail(std::move(notOwned));
        EXPECT_EQ(rows.GetCount(), 2);
    }
    // Leaving the block destroyed the list and both rows. One death means the row given true
    // deleted its object and the row given false left kept alone, so the test deletes that one
    // itself.
    EXPECT_EQ(deaths, 1);
    delete kept;
}
