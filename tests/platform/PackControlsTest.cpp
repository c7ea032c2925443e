// The pack's buttons, edits, lists and time controls.

#include "platform/framework/CWnd.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPDateTimeCtrl.h"
#include "platform/pack/CBCGPEdit.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "platform/pack/CBCGPListCtrl.h"
#include "platform/pack/CBCGPRibbonElements.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A dialog that keeps the WM_COMMAND notices of its controls.
class Owner : public CWnd
{
public:
    Owner() : widget(*new QWidget) // the window deletes it
    {
        widget.resize(400, 300);
        Attach(&widget);
    }
    // Each WM_COMMAND is noted before the base class handles it, and the message is then passed
    // on, so recording does not change how the window behaves. The low word of wParam is the
    // control's id, the high word the notification code.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            notices.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget& widget;
    // Pairs of control id and notification code, in the order they arrived.
    std::vector<std::pair<int, int>> notices;
};

} // namespace

TEST(MenuButton, KeepsTheLastCommandAndRepeatsItOnItsFace)
{
    Owner owner;
    CBCGPMenuButton button(&owner.widget);
    owner.SetDlgItem(12, &button);
    button.setText(QStringLiteral("Zoom"));
    button.resize(90, 26);
    QMenu menu;
    // The two entries get the command ids 32801 and 32802; the second is chosen below, so a button
    // that merely took the first would be noticed.
    for (UINT id : {32801u, 32802u})
        SetActionCommandId(menu.addAction(QStringLiteral("cmd %1").arg(id)), id);
    button.m_hMenu = &menu;
    button.m_bDefaultClick = TRUE;
    owner.widget.show();

    // Called directly in place of a pick from the open menu, so no popup has to run during the
    // test.
    button.ChooseCommand(32802);
    EXPECT_EQ(button.m_nMenuResult, 32802u);
    // The face (left of the arrow) repeats the kept command without a menu.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 13));
    EXPECT_EQ(button.m_nMenuResult, 32802u);
    // One notice comes from the choice and one from the click on the face. Both carry the button's
    // id 12 and not the command, which the owner has to read from m_nMenuResult.
    EXPECT_EQ(owner.notices,
              (std::vector<std::pair<int, int>>{{12, BN_CLICKED}, {12, BN_CLICKED}}));
}

TEST(ColorButton, AutomaticAndGridChoicesReachTheOwner)
{
    Owner owner;
    CBCGPColorButton button(&owner.widget);
    owner.SetDlgItem(1139, &button);
    button.EnableAutomaticButton(QStringLiteral("Automatic"), RGB(255, 255, 255));
    button.EnableOtherButton(QStringLiteral("Other Colors"));
    button.SetColumnsNumber(10);
    button.SetColor(RGB(1, 2, 3));
    // The caller owns the menu that BuildPopup returns. It is never shown: triggering its actions
    // is enough.
    std::unique_ptr<QMenu> popup(button.BuildPopup());
    popup->actions().first()->trigger();
    // The button keeps the marker CLR_AUTOMATIC and not the white behind it; the real colour has
    // to be asked for with GetAutomaticColor.
    EXPECT_EQ(button.GetColor(), CLR_AUTOMATIC);
    EXPECT_EQ(button.GetAutomaticColor(), RGB(255, 255, 255));
    // The one notice belongs to the triggered entry. SetColor above ran with the button already
    // registered and must not send any.
    EXPECT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(button.GetPalette().size(), 40);
}

// "Other colours" asks for a colour through Ask, starting at the current one: OK takes the
// answer, cancel keeps the colour. The ribbon's colour button asks the same way, titled with its
// entry's caption.
TEST(ColorButton, OtherColorsAsksForAColourStartingAtTheCurrentOne)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Owner owner;
        CBCGPColorButton button(&owner.widget);
        owner.SetDlgItem(1139, &button);
        button.EnableOtherButton(QStringLiteral("Other Colors"));
        button.SetColor(RGB(1, 2, 3));
        CBCGPRibbonColorButton ribbon(1001, QStringLiteral("Paper Color"));
        ribbon.EnableOtherButton(QStringLiteral("&More Colors..."));
        ribbon.SetColor(RGB(1, 2, 3));
        std::vector<PromptRequest> asked;
        // The answerer refers to locals of this pass, so the old one is put back before they go
        // out of scope, and before the first ASSERT that could leave the test early.
        PromptAnswerer old = SetPromptAnswerer([&](const PromptRequest& r) {
            asked.push_back(r);
            PromptAnswer a;
            a.result = ok ? IDOK : IDCANCEL;
            // The colour is filled in for cancel too, which proves that the result code decides
            // and not the presence of an answer.
            a.text = QStringLiteral("#123456");
            return a;
        });
        std::unique_ptr<QMenu> popup(button.BuildPopup());
        for (QAction* action : popup->actions())
            if (action->text() == "Other Colors")
                action->trigger();
        ribbon.OnMoreColors();
        SetPromptAnswerer(old);
        // Two requests are expected, the button's first and the ribbon's second; asked[1] below
        // relies on it.
        ASSERT_EQ(asked.size(), 2u);
        for (const PromptRequest& r : asked) {
            EXPECT_EQ(r.kind, PromptRequest::Color);
            // The starting colour travels in the path field as #rrggbb, so RGB(1, 2, 3) becomes
            // "#010203".
            EXPECT_EQ(r.path, "#010203");
        }
        // The caption is the entry's text without the ampersand that marks its shortcut key; the
        // dots stay.
        EXPECT_EQ(asked[1].caption, "More Colors...");
        const COLORREF expected = ok ? RGB(0x12, 0x34, 0x56) : RGB(1, 2, 3);
        EXPECT_EQ(button.GetColor(), expected);
        EXPECT_EQ(ribbon.GetColor(), expected);
    }
}

TEST(BrowseEdit, FileAndFolderPromptsFillTheEdit)
{
    struct Case
    {
        bool folder;
        bool answer;
        // The text the edit must hold at the end. In the answered cases it is also the path the
        // prompt returns.
        QString expected;
    } cases[] = {
        {false, true, QStringLiteral("/tmp/chosen.png")},
        {false, false, QStringLiteral("start")},
        {true, true, QStringLiteral("/tmp/folder")},
        {true, false, QStringLiteral("start")},
    };
    for (const Case& c : cases) {
        Owner owner;
        CBCGPEdit edit(&owner.widget);
        owner.SetDlgItem(1309, &edit);
        edit.setText(QStringLiteral("start"));
        if (c.folder)
            edit.EnableFolderBrowseButton();
        else
            edit.EnableFileBrowseButton(QStringLiteral("png"),
                                        QStringLiteral("PNG (*.png)|*.png||"));
        PromptRequest seen;
        PromptAnswerer old = SetPromptAnswerer([&](const PromptRequest& r) {
            seen = r;
            PromptAnswer a;
            // Without an answer the PromptAnswer goes back as constructed, which must count as a
            // cancel.
            if (c.answer) {
                a.result = IDOK;
                a.paths = {c.expected};
            }
            return a;
        });
        edit.GetBrowseAction()->trigger();
        SetPromptAnswerer(old);
        EXPECT_EQ(seen.kind, c.folder ? PromptRequest::Folder : PromptRequest::OpenFile);
        if (!c.folder)
            EXPECT_EQ(seen.filter, QStringLiteral("PNG (*.png)|*.png||"));
        EXPECT_EQ(edit.text(), c.expected);
        // Only an accepted prompt notifies, and just once. The setText that put "start" in the
        // edit must not have been reported.
        EXPECT_EQ(owner.notices.size(), c.answer ? 1u : 0u);
        if (c.answer)
            EXPECT_EQ(owner.notices[0], (std::pair<int, int>{1309, EN_CHANGE}));
    }
}

namespace {

class ColouredList : public CBCGPListCtrl
{
public:
    COLORREF OnGetCellBkColor(int row, int col) override
    {
        // Only the cell in row 1, column 1 is red. The others return COLORREF(-1), and the test
        // expects no red there.
        return row == 1 && col == 1 ? RGB(255, 0, 0) : COLORREF(-1);
    }
    COLORREF OnGetCellTextColor(int row, int col) override { return RGB(0, 0, 255); }
};

} // namespace

TEST(ListCtrl, CellsTakeTheColoursTheListGives)
{
    ColouredList list;
    list.InsertColumn(0, QStringLiteral("Color 1"), 100);
    list.InsertColumn(1, QStringLiteral("Color 2"), 100);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.InsertItem(i, QStringLiteral("row %1").arg(i)), i);
        list.SetItemText(i, 1, QStringLiteral("x"));
        list.SetItemData(i, DWORD_PTR(100 + i));
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemData(2), DWORD_PTR(102));
    // The list has rows 0 to 2, so row 5 is refused.
    EXPECT_FALSE(list.SetItemText(5, 0, QStringLiteral("none")));
    list.resize(260, 140);
    list.show();
    QApplication::processEvents();
    // The viewport is grabbed and not the whole list, because the item rectangles and column
    // positions below are in viewport coordinates.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect red = list.visualItemRect(list.topLevelItem(1));
    // 60 pixels into a column 100 wide lies well to the right of the short "x", so the pixel shows
    // background and not text.
    const QPoint inRedCell(list.columnViewportPosition(1) + 60, red.center().y());
    const QPoint inPlainCell(list.columnViewportPosition(1) + 60,
                             list.visualItemRect(list.topLevelItem(0)).center().y());
    EXPECT_EQ(QColor(shot.pixel(inRedCell)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shot.pixel(inPlainCell)), QColor(255, 0, 0));
    EXPECT_TRUE(list.DeleteItem(0));
    // Deleting row 0 moves the others up, and the data moves with its row: 101 was set on row 1.
    EXPECT_EQ(list.GetItemData(0), DWORD_PTR(101));
}

TEST(TimeControls, DatesAreOleDatesAndSpansRoundToSeconds)
{
    CBCGPDateTimeCtrl when;
    // Whole days count from 30 December 1899 and the fraction is the time of day: 0.75 of 24 hours
    // is 18:00.
    when.SetDate(45000.75); // 2023-03-15 18:00
    EXPECT_EQ(when.dateTime(), QDateTime(QDate(2023, 3, 15), QTime(18, 0)));
    EXPECT_DOUBLE_EQ(when.GetDate(), 45000.75);

    struct Case
    {
        double days;
        // 1.5 days are 129600 seconds, and 2.5 seconds round up to 3. A negative span becomes 0,
        // and 20000 days stop at the largest span, 9999 days and 23:59:59.
        qint64 seconds;
    } cases[] = {
        {1.5, 129600}, {2.5 / 86400, 3}, {-1.0, 0}, {0.0, 0}, {20000.0, 9999LL * 86400 + 86399},
    };
    CBCGPDurationCtrl span;
    for (const Case& c : cases) {
        span.SetDuration(c.days);
        EXPECT_EQ(span.GetTotalSeconds(), c.seconds) << c.days;
    }
    span.SetDuration(1.5);
    // The days box shows whole days only; the other 12 hours of 1.5 days do not round it up to 2.
    EXPECT_EQ(span.GetDaysBox()->value(), 1);
}

TEST(FontCombo, ListsFontsAndSelectsByName)
{
    CBCGPFontComboBox combo;
    EXPECT_TRUE(CBCGPFontComboBox::m_bDrawUsingFont);
    ASSERT_GT(combo.count(), 0);
    // The name is taken from the list itself, since the installed fonts differ between machines.
    const QString family = combo.itemText(combo.count() - 1);
    EXPECT_TRUE(combo.SelectFont(family));
    EXPECT_EQ(combo.GetSelFont(), family);
    EXPECT_FALSE(combo.SelectFont(QStringLiteral("No Such Font Family")));
}
