// The dialog kit: a control table becomes a dialog with ids, accessible names, buddies, tab order,
// boxes and grid cells as written; bound rows are exchanged by UpdateData (a refused number leaves
// its member alone); rules follow exchanges and clicks; the standard buttons carry the program's
// captions and run OK, Cancel and the other commands.

#include "platform/framework/CDialog.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/WindowMessages.h"
#include "resources/StringTable.h"
#include "tests/common/AnswerPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Only the first id is written out and the rest count up to IDC_MORE at 1012. The ids have to stay
// distinct, because the tests find controls by id alone.
enum : int
{
    IDC_NAME = 1001,
    IDC_COUNT,
    IDC_UPPER,
    IDC_SHAPE_SQUARE,
    IDC_SHAPE_ROUND,
    IDC_SIDE_LEFT,
    IDC_SIDE_RIGHT,
    IDC_SIDE_NONE,
    IDC_KIND,
    IDC_DETAIL,
    IDC_BOX,
    IDC_MORE,
};

// The starting values below are what the tests expect to see in the controls right after Create(),
// so changing one means changing the assertions too. The rows bind to these members and the rules
// capture this, so the dialog must stay where it is while its window lives.
class KitDialog : public CDialog
{
public:
    QString m_strName = "first";
    int m_nCount = 10;
    int m_bUpper = 0;
    // Zero-based place in the Square, Round group, so 1 starts with Round ticked.
    int m_nShape = 1;
    // -1 stands for no radio of the group being ticked. Picking the box's third radio turns it
    // into 2.
    int m_nSide = -1;
    int m_nKind = 2;
    bool m_bShowMore = false;
    std::vector<UINT> commands;

    BOOL OnInitDialog() override
    {
        // The table is built before the base OnInitDialog, which fills the controls from the
        // members; the other way round there would be no controls to fill. Rows without Beside()
        // start a new grid row: Name is row 0, Count 1, Upper 2, the shapes 3, the box 4, Detail 5
        // and More 6.
        kit::Build(this, {
            kit::Label("&Name:"),
            kit::Edit(IDC_NAME).Beside().Bind(kit::Text(m_strName)),
            kit::Label("C&ount:"),
            kit::Edit(IDC_COUNT).Beside().Bind(kit::Number(m_nCount, 1, 100)),
            kit::Check(IDC_UPPER, "Save && &Upper ").Bind(kit::Checked(m_bUpper)),
            kit::Radio(IDC_SHAPE_SQUARE, "&Square").Bind(kit::Choice(m_nShape)),
            kit::Radio(IDC_SHAPE_ROUND, "&Round").Beside(),
            kit::Group(IDC_BOX, "Side"),
                kit::Radio(IDC_SIDE_LEFT, "&Left").Bind(kit::Choice(m_nSide)),
                kit::Radio(IDC_SIDE_RIGHT, "R&ight").Beside(),
                kit::Radio(IDC_SIDE_NONE, "N&one").At(1, 0, 1, 2),
                kit::Combo(IDC_KIND, {"a", "b", "c"}, "Kind").Bind(kit::Index(m_nKind))
                    .EnableWhen([this] { return kit::Ticked(this, IDC_UPPER); }),
            kit::End(),
            kit::Edit(IDC_DETAIL, "Detail").ShowWhen([this] { return m_bShowMore; }),
            kit::Button(IDC_MORE, "&More").Action([this] { m_bShowMore = !m_bShowMore; }),
            kit::Stretch().Beside(),
            kit::Stretch(),
            kit::Buttons(kit::Ok | kit::Cancel | kit::Help),
        });
        return CDialog::OnInitDialog();
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class acts on it, so a command that ends the dialog is on record
        // as well.
        commands.push_back(UINT(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }

    template <class W>
    W* Item(int id) const
    {
        // The cast gives null for a control of another class, so a null check on the result tests
        // the control's type as well as its presence.
        return qobject_cast<W*>(GetDlgItem(id));
    }
};

// Where a control sits in its box's grid.
struct GridPlace
{
    int row, column, rowSpan, columnSpan;
    bool operator==(const GridPlace&) const = default;
    // GoogleTest prints a failed comparison through this operator; without it a mismatch would
    // show as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const GridPlace& p)
    {
        return out << "row " << p.row << " column " << p.column << " spans " << p.rowSpan << "x"
                   << p.columnSpan;
    }
};

// The cell is looked up in the layout of the widget's own parent, so a control in a group box is
// placed within that box and not within the window. The widget must not be null and must have a
// parent.
GridPlace PlaceOf(QWidget* w)
{
    auto* grid = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
    // A parent without a grid layout leaves these values, which match no place the tests expect.
    GridPlace p{-1, -1, 0, 0};
    if (grid)
        grid->getItemPosition(grid->indexOf(w), &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    return p;
}

TEST(DialogKit, BuildsTheTableWithIdsNamesBuddiesBoxesCellsAndTabOrder)
{
    KitDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* name = dlg.Item<QLineEdit>(IDC_NAME);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(dlg.Item<QCheckBox>(IDC_UPPER), nullptr);
    ASSERT_NE(dlg.Item<QComboBox>(IDC_KIND), nullptr);

    // Names come from captions with the mnemonic gone, or from the label before an input.
    EXPECT_EQ(name->accessibleName(), "Name:");
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_COUNT)->accessibleName(), "Count:");
    // The doubled mark becomes one, the single mark goes and the space at the end is cut. The text
    // on the button itself, checked next, stays exactly as the table wrote it.
    EXPECT_EQ(dlg.Item<QCheckBox>(IDC_UPPER)->accessibleName(), "Save & Upper");
    EXPECT_EQ(dlg.Item<QCheckBox>(IDC_UPPER)->text(), "Save && &Upper ");
    EXPECT_EQ(dlg.Item<QComboBox>(IDC_KIND)->accessibleName(), "Kind");
    const auto labels = dlg.GetSafeHwnd()->findChildren<QLabel*>();
    // Only the two kit::Label rows make labels. Kind and Detail are given their names as
    // arguments, which sets the accessible name without adding a QLabel.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->buddy(), name);

    // Boxes hold their rows; cells are as written or as the table places them.
    EXPECT_EQ(dlg.GetDlgItem(IDC_SIDE_LEFT)->parentWidget(), dlg.Item<QGroupBox>(IDC_BOX));
    EXPECT_EQ(PlaceOf(labels[0]), (GridPlace{0, 0, 1, 1}));
    EXPECT_EQ(PlaceOf(name), (GridPlace{0, 1, 1, 1}));
    EXPECT_EQ(PlaceOf(dlg.GetDlgItem(IDC_UPPER)), (GridPlace{2, 0, 1, 2})); // the whole width
    // Rows are counted afresh inside the box: Left takes 0,0 and Right stands beside it at 0,1.
    // None is put at row 1 by At(), and Kind, with no place written, follows in row 2 across both
    // columns.
    EXPECT_EQ(PlaceOf(dlg.GetDlgItem(IDC_SIDE_RIGHT)), (GridPlace{0, 1, 1, 1}));
    EXPECT_EQ(PlaceOf(dlg.GetDlgItem(IDC_SIDE_NONE)), (GridPlace{1, 0, 1, 2}));
    EXPECT_EQ(PlaceOf(dlg.GetDlgItem(IDC_KIND)), (GridPlace{2, 0, 1, 2}));
    // A stretch beside a button takes the spare width: the button keeps its own, on the left.
    EXPECT_EQ(PlaceOf(dlg.GetDlgItem(IDC_MORE)), (GridPlace{6, 0, 1, 1}));
    auto* grid = qobject_cast<QGridLayout*>(dlg.GetSafeHwnd()->layout());
    EXPECT_EQ(grid->columnStretch(1), 1);

    // Tab goes through the inputs in table order.
    const std::vector<int> order = {IDC_NAME,      IDC_COUNT,      IDC_UPPER,     IDC_SHAPE_SQUARE,
                                    IDC_SHAPE_ROUND, IDC_SIDE_LEFT, IDC_SIDE_RIGHT, IDC_SIDE_NONE,
                                    IDC_KIND,      IDC_DETAIL,     IDC_MORE};
    // The focus chain also runs through widgets the order list does not name, such as the standard
    // buttons, so this map picks out the ones that count.
    std::map<QWidget*, int> ids;
    for (int id : order)
        ids[dlg.GetDlgItem(id)] = id;
    std::vector<int> tabbed;
    QWidget* w = dlg.GetDlgItem(order[0]);
    // The focus chain is a ring, so the walk ends when it is back at the first input. The test
    // comes after the step because the walk starts on that same widget.
    do {
        if (ids.count(w))
            tabbed.push_back(ids[w]);
        w = w->nextInFocusChain();
    } while (w != dlg.GetDlgItem(order[0]));
    EXPECT_EQ(tabbed, order);
    dlg.DestroyWindow();
}

TEST(DialogKit, UpdateDataExchangesBoundRowsAndARefusedNumberLeavesItsMember)
{
    // Takes the place of the message box that the refused number below would raise, and keeps its
    // text for checking.
    testsupport::AnswerPrompts prompts;
    KitDialog dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_NAME)->text(), "first");
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_COUNT)->text(), "10");
    EXPECT_TRUE(dlg.Item<QRadioButton>(IDC_SHAPE_ROUND)->isChecked());
    EXPECT_FALSE(dlg.Item<QRadioButton>(IDC_SHAPE_SQUARE)->isChecked());
    for (int id : {IDC_SIDE_LEFT, IDC_SIDE_RIGHT, IDC_SIDE_NONE}) // -1: none of the group
        EXPECT_FALSE(dlg.Item<QRadioButton>(id)->isChecked()) << id;
    EXPECT_EQ(dlg.Item<QComboBox>(IDC_KIND)->currentIndex(), 2);

    dlg.Item<QLineEdit>(IDC_NAME)->setText("second");
    dlg.Item<QLineEdit>(IDC_COUNT)->setText("500");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Please enter an integer between 1 and 100.");
    EXPECT_EQ(dlg.m_nCount, 10);
    EXPECT_EQ(dlg.m_strName, "second"); // rows before the refused one are taken

    // Two radio groups: one in the window, one in the box; each exchanges its own index.
    dlg.Item<QLineEdit>(IDC_COUNT)->setText("42");
    dlg.Item<QRadioButton>(IDC_SHAPE_SQUARE)->setChecked(true);
    dlg.Item<QRadioButton>(IDC_SIDE_NONE)->setChecked(true);
    dlg.Item<QCheckBox>(IDC_UPPER)->setChecked(true);
    dlg.Item<QComboBox>(IDC_KIND)->setCurrentIndex(0);
    // OnOK makes the exchange itself: no UpdateData(TRUE) comes between the edits above and the
    // member checks below.
    dlg.OnOK();
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(dlg.m_nCount, 42);
    EXPECT_EQ(dlg.m_nShape, 0);
    // The box's group counts from its own first radio: Left 0, Right 1, None 2. Square and Round
    // in the window are not counted.
    EXPECT_EQ(dlg.m_nSide, 2);
    EXPECT_EQ(dlg.m_bUpper, 1);
    EXPECT_EQ(dlg.m_nKind, 0);
    dlg.DestroyWindow();
}

TEST(DialogKit, ABindingThroughOfFollowsItsObjectAndSkipsWhileThereIsNone)
{
    struct Options
    {
        QString host;
    } a{"a.example"}, b{"b.example"};
    Options* current = &a;
    CDialog dlg;
    ASSERT_TRUE(dlg.Create());
    // The function is asked for the object at each exchange, so the binding holds a member of
    // Options and not the address of one host string. That is why moving current from a to b is
    // enough to change what the edit shows.
    kit::Of<Options> o([&] { return current; });
    // This table is built after Create(), so the edit gets its text from the explicit
    // UpdateData(FALSE) that follows.
    kit::Build(&dlg, {kit::Edit(IDC_NAME, "Host").Bind(kit::Text(o(&Options::host)))});
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_NAME));
    dlg.UpdateData(FALSE);
    EXPECT_EQ(edit->text(), "a.example");
    current = &b;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(edit->text(), "b.example");
    edit->setText("c.example");
    current = nullptr;
    // With no object the row is skipped and the exchange still succeeds. The typed text stays in
    // the edit, so the later exchange, with current back at b, can still deliver it.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    current = &b;
    EXPECT_EQ(b.host, "b.example");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(b.host, "c.example");
    dlg.DestroyWindow();
}

TEST(DialogKit, RulesFollowExchangesAndTheUsersClicks)
{
    KitDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* kind = dlg.Item<QComboBox>(IDC_KIND);
    QWidget* detail = dlg.GetDlgItem(IDC_DETAIL);
    EXPECT_FALSE(kind->isEnabled());          // Upper is not ticked
    EXPECT_TRUE(detail->isHidden());          // nothing asked for more
    // isVisible() is true only when the parent window is shown too, so the window must be up
    // before Detail is checked with it. isHidden() above works without that.
    dlg.GetSafeHwnd()->show();
    // The check box spans the whole width, so a click at its centre could miss the mark and
    // caption; 6,6 aims at the left end.
    QTest::mouseClick(dlg.Item<QCheckBox>(IDC_UPPER), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(kind->isEnabled());
    QTest::mouseClick(dlg.Item<QPushButton>(IDC_MORE), Qt::LeftButton);
    EXPECT_TRUE(dlg.m_bShowMore);
    EXPECT_TRUE(detail->isVisible());
    dlg.m_bShowMore = false;
    dlg.m_bUpper = 0;
    // Setting members runs no rule by itself; the exchange does. Kind's rule reads the check box
    // and not m_bUpper, so the box must be unticked from the member before the rule is asked.
    dlg.UpdateData(FALSE);
    EXPECT_TRUE(detail->isHidden());
    EXPECT_FALSE(kind->isEnabled());
    dlg.DestroyWindow();
}

TEST(DialogKit, TheStandardButtonsCarryTheProgramsCaptionsAndRunTheirCommands)
{
    KitDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* row = dlg.GetSafeHwnd()->findChild<QDialogButtonBox*>();
    ASSERT_NE(row, nullptr);
    const struct
    {
        QDialogButtonBox::StandardButton standard;
        int id;
        UINT caption;
        const char* name;
    } buttons[] = {
        {QDialogButtonBox::Ok, IDOK, IDS_BUTTON_OK, "OK"},
        {QDialogButtonBox::Cancel, IDCANCEL, IDS_BUTTON_CANCEL, "Cancel"},
        {QDialogButtonBox::Help, IDHELP, IDS_BUTTON_HELP, "Help"},
    };
    for (const auto& b : buttons) {
        QPushButton* button = row->button(b.standard);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), LoadStringText(b.caption));
        EXPECT_EQ(button->accessibleName(), b.name);
        EXPECT_EQ(dlg.GetDlgItem(b.id), button);
        // The same button can be found from the button row alone, without the dialog.
        EXPECT_EQ(kit::StandardButton(row, b.id), button);
    }
    EXPECT_TRUE(row->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_EQ(row->button(QDialogButtonBox::Apply), nullptr);

    row->button(QDialogButtonBox::Help)->click();
    // The whole list is compared, so this also shows that building the dialog and looking up its
    // buttons sent no command.
    EXPECT_EQ(dlg.commands, std::vector<UINT>{UINT(IDHELP)});
    // -1 is the result of a dialog that has not ended: Help runs its command and leaves the dialog
    // open.
    EXPECT_EQ(dlg.GetModalResult(), -1);
    row->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dlg.GetModalResult(), IDCANCEL);
    dlg.DestroyWindow();

    // A relabelled button says its own caption and keeps its id and role.
    int pressed = 0;
    // No parent is passed, so the unique_ptr owns the row. Presses go to the function given here
    // instead of to a dialog.
    std::unique_ptr<QDialogButtonBox> answer(kit::StandardButtons(
        kit::Ok | kit::Cancel, [&](int id) { pressed = id; }, nullptr, {{kit::Ok, "&Yes"}, {kit::Cancel, "&No"}}));
    EXPECT_EQ(answer->button(QDialogButtonBox::Ok)->text(), "&Yes");
    EXPECT_EQ(answer->button(QDialogButtonBox::Ok)->accessibleName(), "Yes");
    EXPECT_EQ(answer->button(QDialogButtonBox::Cancel)->accessibleName(), "No");
    answer->button(QDialogButtonBox::Cancel)->click();
    // The button reads "No" but still reports IDCANCEL, since the id follows the role and not the
    // caption.
    EXPECT_EQ(pressed, IDCANCEL);
}

TEST(DialogKit, APlainCaptionLosesItsMnemonicMarkOnce)
{
    // The marks are handled in one pass. In "Save && &Quit" the "&" left over from the doubled
    // mark must survive; stripping the result again would lose it. A mark at the very end is
    // dropped, and the space before it is then trimmed.
    const struct
    {
        const char* caption;
        const char* plain;
    } cases[] = {
        {"&File", "File"},
        {"Save && &Quit", "Save & Quit"},
        {"Minimize to tray ", "Minimize to tray"},
        {"&&", "&"},
        {"Ends with &", "Ends with"},
        {"No mark", "No mark"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::PlainCaption(c.caption), c.plain) << c.caption;
}

} // namespace
