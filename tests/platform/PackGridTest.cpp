// The property grid as the image editor's layer dialog builds it, the list-look sheet and the
// fill-effect dialog.

#include "platform/framework/CPropertyPage.h"
#include "platform/framework/Prompts.h"
#include "platform/gdiplus/GdiplusGraphics.h"
#include "platform/pack/CBCGPControlBar.h"
#include "platform/pack/CBCGPPropList.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "platform/pack/CButtonBrush.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/LayerGrid.h"
#include "tests/platform/PackTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace layergrid;

namespace {

// Each test gets a fresh grid filled from a fresh layer. Edits made through the grid land in the
// layer and are noted in grid.notices, so a test can check both sides. The host is declared before
// the grid and so outlives it, which matters because the grid's window becomes its child.
class LayerGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(360, 420);
        // Created without a parent and moved into the host on the next line. A failed ASSERT in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(grid.Create(0, QRect(4, 4, 350, 410), nullptr, 1067));
        grid.GetSafeHwnd()->setParent(&host);
        grid.EnableHeaderCtrl(TRUE, QStringLiteral("Property"), QStringLiteral("Value"));
        grid.EnableDescriptionArea();
        grid.SetVSDotNetLook(FALSE);
        // Needed for the bold font that EditsChangeTheLayerWithOneNoticeEach looks for on changed
        // values.
        grid.MarkModifiedProperties();
        // The grid is given the layer's address, so the tests read the results of their edits
        // straight from the member.
        grid.Fill(&layer);
        host.show();
        // Lets the pending show and layout events run, so that the item rectangles used for mouse
        // clicks are valid.
        QApplication::processEvents();
    }

    QStringList Rows() const { return GridRows(grid); }

    QWidget host;
    LayerGrid grid;
    Layer layer;
};

} // namespace

TEST_F(LayerGridTest, ShowsTheLayerInThreeGroups)
{
    // Each row reads name=value, with children indented by two spaces. A group's value is made
    // from its children, as in "10, 20" from X and Y, while General has none.
    EXPECT_EQ(Rows(),
              (QStringList{"General=", "  Name=Layer 1", "  Type=Image Layer", "  Visible=True",
                           "  Limited=False", "  Locked=False", "  Alpha=100", "Position=10, 20",
                           "  X=10", "  Y=20", "Size=640, 480", "  Width=640", "  Height=480"}));
    EXPECT_FALSE(grid.GetTree()->isHeaderHidden());
    EXPECT_EQ(grid.GetTree()->headerItem()->text(0), QStringLiteral("Property"));
    // The description area names the chosen property and says what it is.
    grid.SetCurSel(grid.FindItemByName(QStringLiteral("Locked")));
    EXPECT_TRUE(grid.GetDescriptionText().contains("Specifies whether or not the layer is Locked"));
    EXPECT_TRUE(grid.GetDescriptionText().contains("Locked"));
}

TEST_F(LayerGridTest, EditsChangeTheLayerWithOneNoticeEach)
{
    // Typed in place, as a user does: a click on the value, the text, Enter.
    CBCGPProp* name = grid.FindItemByName(QStringLiteral("Name"));
    QTreeWidget* tree = grid.GetTree();
    // The click goes 5 pixels into column 1, the value column, at half the height of the row.
    QRect cell = tree->visualItemRect(name->GetItem());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(tree->columnViewportPosition(1) + 5, cell.center().y()));
    auto* edit = qobject_cast<QLineEdit*>(name->GetInPlaceWnd());
    ASSERT_NE(edit, nullptr);
    // Selects the old text so that the typed keys replace it and are not added to "Layer 1".
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Sky"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(layer.name, QStringLiteral("Sky"));

    // Booleans from their list, integers typed, negative positions too.
    struct Case
    {
        const char* prop;
        const char* text;
    } cases[] = {
        {"Locked", "True"}, {"Visible", "False"}, {"Limited", "True"}, {"X", "-35"}, {"Y", "7"}};
    for (const Case& c : cases) {
        CBCGPProp* p = grid.FindItemByName(QString::fromLatin1(c.prop));
        ASSERT_TRUE(grid.EditItem(p)) << c.prop;
        // The kind of editor depends on the property: the booleans open a combo box, the integers
        // a line edit.
        if (auto* combo = qobject_cast<QComboBox*>(p->GetInPlaceWnd())) {
            combo->setCurrentText(QString::fromLatin1(c.text));
            // Qt sends activated only when a user picks an entry, not when code changes the text,
            // so the signal is sent by hand to commit the choice.
            emit combo->activated(combo->currentIndex());
        } else {
            auto* e = qobject_cast<QLineEdit*>(p->GetInPlaceWnd());
            ASSERT_NE(e, nullptr) << c.prop;
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(c.text));
            QTest::keyClick(e, Qt::Key_Return);
        }
    }
    EXPECT_TRUE(layer.locked);
    EXPECT_FALSE(layer.visible);
    EXPECT_TRUE(layer.limited);
    EXPECT_EQ(layer.x, -35);
    EXPECT_EQ(layer.y, 7);
    // One entry for each property in the order of editing. Typing "-35" takes three keys but gives
    // a single "X", so the notice belongs to the commit and not to the keystroke.
    EXPECT_EQ(grid.notices, (QStringList{"Name", "Locked", "Visible", "Limited", "X", "Y"}));
    // The group's text follows its children without having been edited itself.
    EXPECT_EQ(grid.FindItemByName(QStringLiteral("Position"))->FormatProperty(),
              QStringLiteral("-35, 7"));
    // Changed values are marked.
    EXPECT_TRUE(grid.FindItemByName(QStringLiteral("X"))->GetItem()->font(1).bold());
    // Alpha was not touched, so marking goes by property and not for the whole grid.
    EXPECT_FALSE(grid.FindItemByName(QStringLiteral("Alpha"))->GetItem()->font(1).bold());

    // Text that is not a number changes nothing and tells nobody.
    CBCGPProp* x = grid.FindItemByName(QStringLiteral("X"));
    ASSERT_TRUE(grid.EditItem(x));
    auto* e = qobject_cast<QLineEdit*>(x->GetInPlaceWnd());
    e->setText(QStringLiteral("abc"));
    // Called directly instead of pressing Enter, so that the refusal can be read from the return
    // value.
    EXPECT_FALSE(x->OnUpdateValue());
    EXPECT_EQ(layer.x, -35);
    // Still the six notices of the edits above.
    EXPECT_EQ(grid.notices.size(), 6);
}

TEST_F(LayerGridTest, SizeGroupAndTypeCannotBeEdited)
{
    for (const char* name : {"Type", "Width", "Height", "Size"}) {
        CBCGPProp* p = grid.FindItemByName(QString::fromLatin1(name));
        ASSERT_NE(p, nullptr);
        // A refused edit must also leave no editor behind, which the next check covers.
        EXPECT_FALSE(grid.EditItem(p)) << name;
        EXPECT_EQ(p->GetInPlaceWnd(), nullptr) << name;
    }
    EXPECT_FALSE(grid.FindItemByName(QStringLiteral("Height"))->IsEnabled());
    EXPECT_TRUE(grid.FindItemByName(QStringLiteral("Height"))->GetItem()->isDisabled());
    // A click on a disabled value opens nothing.
    CBCGPProp* width = grid.FindItemByName(QStringLiteral("Width"));
    QTreeWidget* tree = grid.GetTree();
    // The same click that opens the editor for Name in EditsChangeTheLayerWithOneNoticeEach, here
    // on a disabled row.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(tree->columnViewportPosition(1) + 5,
                             tree->visualItemRect(width->GetItem()).center().y()));
    EXPECT_EQ(width->GetInPlaceWnd(), nullptr);
    EXPECT_EQ(grid.FindItemByName(QStringLiteral("Height"))->GetSpinMax(), 1000);
    EXPECT_TRUE(grid.notices.isEmpty());
}

TEST_F(LayerGridTest, TheOpacitySliderTellsEveryStep)
{
    CBCGPProp* alpha = grid.FindItemByName(QStringLiteral("Alpha"));
    ASSERT_TRUE(grid.EditItem(alpha));
    auto* slider = qobject_cast<QSlider*>(alpha->GetInPlaceWnd());
    ASSERT_NE(slider, nullptr);
    // The slider sits right of a square the height of the row, and 5 pixels more.
    const QRect row = grid.GetTree()->visualItemRect(alpha->GetItem());
    // With a row 20 pixels high, for example, the slider would start 25 pixels into the value
    // column.
    EXPECT_EQ(slider->geometry().left(),
              grid.GetTree()->columnViewportPosition(1) + row.height() + 5);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(slider, Qt::Key_Left);
    // The slider has no commit step as the text editors do: ten key presses give ten notices, and
    // each press lowers the opacity by one, from 100 to 90.
    EXPECT_EQ(grid.notices, QStringList(10, QStringLiteral("Alpha")));
    EXPECT_EQ(layer.alpha, 90);
    // The top-level window is the host, so the saved picture shows the grid inside it.
    QWidget* shot = grid.GetSafeHwnd()->window();
    EXPECT_TRUE(shot->grab().save(ArtifactPath(QStringLiteral("pack-layer-grid.png"))));
}

TEST_F(LayerGridTest, RefillingEmptiesTheGrid)
{
    grid.RemoveAll();
    EXPECT_EQ(grid.GetPropertyCount(), 0);
    EXPECT_EQ(grid.GetTree()->topLevelItemCount(), 0);
    grid.Fill(&layer);
    // Only the groups General, Position and Size are counted, not the 13 rows they show in all.
    EXPECT_EQ(grid.GetPropertyCount(), 3);
}

// The list-look sheet.

namespace {

// A page with a label naming it, which can be told to refuse being left. The sheet tests use it to
// see what happens to the list or the tabs when a change of page is turned down.
class Page : public CPropertyPage
{
public:
    explicit Page(const QString& caption, bool refuseLeave = false) : m_refuse(refuseLeave)
    {
        SetCaption(caption);
    }
    BOOL OnInitDialog() override
    {
        // The page's window exists by the time OnInitDialog runs, so it can be the parent of the
        // label and delete it later.
        auto* label = new QLabel(QStringLiteral("Options of ") + GetCaption(), GetSafeHwnd());
        label->move(10, 10);
        GetSafeHwnd()->setMinimumSize(300, 220);
        return CPropertyPage::OnInitDialog();
    }
    // FALSE tells the sheet to stay on this page; otherwise the base class decides.
    BOOL OnKillActive() override { return m_refuse ? FALSE : CPropertyPage::OnKillActive(); }
    // Public so that a test can switch the refusal on and off while the sheet is open.
    bool m_refuse;
};

} // namespace

TEST(ListLookSheet, PagesAreListedInOrderInTheNavigationColumn)
{
    Page file(QStringLiteral("File")), clip(QStringLiteral("Clipboard")),
        mail(QStringLiteral("Mail"));
    CBCGPPropertySheet sheet(QStringLiteral("Output"));
    sheet.SetLook(CBCGPPropertySheet::PropSheetLook_List, 100);
    sheet.AddPage(&file);
    sheet.AddPage(&clip);
    ASSERT_TRUE(sheet.Create());
    sheet.AddPage(&mail); // a page added to a live sheet is listed too
    QWidget* w = sheet.GetSafeHwnd();
    w->resize(520, 340);
    w->show();
    QApplication::processEvents();

    QListWidget* list = sheet.GetNavigationControl();
    ASSERT_NE(list, nullptr);
    QStringList order;
    for (int i = 0; i < list->count(); ++i)
        order << list->item(i)->text();
    EXPECT_EQ(order, (QStringList{"File", "Clipboard", "Mail"}));
    // The tab control still holds the pages in this look, but its own tabs stay hidden because the
    // list takes their place.
    EXPECT_FALSE(sheet.GetTabControl()->tabBar()->isVisible());

    const QRect nav = sheet.GetNavigationRect();
    EXPECT_EQ(nav.width(), 100);
    // The rectangle is in the sheet's coordinates, so the list's corner is mapped to the sheet
    // before comparing.
    EXPECT_EQ(nav.topLeft(), list->mapTo(w, QPoint(0, 0)));
    // The column ends before the tab control begins, so the two do not overlap.
    EXPECT_LT(nav.right(), sheet.GetTabControl()->mapTo(w, QPoint(0, 0)).x());
    EXPECT_GT(nav.height(), 100);

    // A click on a caption shows that page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    QApplication::processEvents();
    // The window is tested before it is used, so a page that was never created fails the check and
    // does not crash the test.
    EXPECT_TRUE(mail.GetSafeHwnd() && mail.GetSafeHwnd()->isVisible());
    EXPECT_TRUE(w->grab().save(ArtifactPath(QStringLiteral("pack-list-look-sheet.png"))));

    // A page that refuses to be left keeps both the page and the list's choice.
    mail.m_refuse = true;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    // A click moves the list's highlight by itself, so after a refusal the sheet has to bring it
    // back to row 2, or the list and the visible page would disagree.
    EXPECT_EQ(list->currentRow(), 2);
    mail.m_refuse = false;
    sheet.DestroyWindow();
}

TEST(TabsLookSheet, APageThatRefusesToBeLeftKeepsItsTab)
{
    Page first(QStringLiteral("First"), true), second(QStringLiteral("Second"));
    CBCGPPropertySheet sheet(QStringLiteral("Tabs"));
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    sheet.GetSafeHwnd()->show();
    QApplication::processEvents();
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    // The first page refuses from the start, so this click on the second tab must have no effect.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // The tab bar is checked apart from the sheet, because it could show the second tab while the
    // first page is still the active one.
    EXPECT_EQ(bar->currentIndex(), 0);
    first.m_refuse = false;
    // The same click works once the page gives way, so an earlier refusal leaves nothing blocked.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    sheet.DestroyWindow();
}

TEST(ListLookSheet, EmbeddedSheetIsAChildWithoutButtons)
{
    QWidget& pane = *new QWidget; // the window deletes it
    pane.resize(400, 300);
    CWnd owner;
    owner.Attach(&pane);
    Page region(QStringLiteral("Region")), one(QStringLiteral("One"));
    CBCGPPropertySheet sheet(QStringLiteral("Input"));
    sheet.SetLook(CBCGPPropertySheet::PropSheetLook_List, 100);
    sheet.AddPage(&region);
    // WS_CHILD together with an owner makes the sheet a plain child widget of the pane, where the
    // other tests get a window of its own.
    ASSERT_TRUE(sheet.Create(&owner, WS_CHILD | WS_VISIBLE));
    EXPECT_TRUE(sheet.IsEmbedded());
    EXPECT_FALSE(sheet.GetSafeHwnd()->isWindow());
    EXPECT_EQ(sheet.GetSafeHwnd()->parentWidget(), &pane);
    // The pane is never shown, so isVisible would be false for any button box. isVisibleTo asks
    // whether the box would appear once the sheet does, and so tells whether it was really hidden.
    EXPECT_FALSE(sheet.GetButtonBox()->isVisibleTo(sheet.GetSafeHwnd()));
    EXPECT_EQ(sheet.GetNavigationRect().width(), 100);
    // Tabs look: no navigation column.
    CBCGPPropertySheet tabs(QStringLiteral("Tabs"));
    tabs.AddPage(&one);
    ASSERT_TRUE(tabs.Create());
    // Without SetLook the sheet has tabs, so callers must expect a null list and an empty
    // rectangle.
    EXPECT_EQ(tabs.GetNavigationControl(), nullptr);
    EXPECT_TRUE(tabs.GetNavigationRect().isEmpty());
    tabs.DestroyWindow();
    // The sheet goes while its parent pane still exists; the owner, declared earlier, is destroyed
    // after it.
    sheet.DestroyWindow();
}

// Fill effect.

TEST(FillEffect, EachTabMakesItsKindOfBrush)
{
    using namespace Gdiplus;
    CFillEffectDialog dlg;
    ASSERT_TRUE(dlg.Create());
    QWidget* w = dlg.GetSafeHwnd();
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    // The tab order has to match the dialog's enum, whose values are used as tab indexes below.
    EXPECT_EQ(names, (QStringList{"Solid", "Pattern", "Gradient", "Texture"}));

    auto brush = dlg.CreateBrush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->GetType(), BrushTypeSolidColor);

    tabs->setCurrentIndex(CFillEffectDialog::Hatch);
    QListWidget* patterns = nullptr;
    // The list is picked by its accessible name, so other lists in the dialog cannot be mistaken
    // for it.
    for (auto* l : w->findChildren<QListWidget*>())
        if (l->accessibleName() == "Patterns")
            patterns = l;
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(patterns->count(), 53);
    // Rows stand for the hatch styles in numerical order: 53 of them, 0 to 52, so the last row
    // gives HatchStyleSolidDiamond.
    patterns->setCurrentRow(52);
    brush = dlg.CreateBrush();
    // An ASSERT, because the cast on the next line is valid only for a hatch brush.
    ASSERT_EQ(brush->GetType(), BrushTypeHatchFill);
    EXPECT_EQ(static_cast<HatchBrush*>(brush.get())->GetHatchStyle(), HatchStyleSolidDiamond);

    tabs->setCurrentIndex(CFillEffectDialog::Gradient);
    dlg.m_clrFore = RGB(255, 0, 0);
    dlg.m_clrBack = RGB(0, 0, 255);
    brush = dlg.CreateBrush();
    ASSERT_EQ(brush->GetType(), BrushTypeLinearGradient);
    // The preview runs from the first colour on the left to the second on the right.
    const QImage preview = dlg.RenderPreview(QSize(100, 20));
    // One pixel in from each end the colours are already slightly mixed, so the test asks for more
    // than 200 and not for the full 255.
    EXPECT_GT(qRed(preview.pixel(1, 10)), 200);
    EXPECT_GT(qBlue(preview.pixel(98, 10)), 200);

    // The texture comes from the file prompt; a cancelled prompt changes nothing.
    tabs->setCurrentIndex(CFillEffectDialog::Texture);
    // No picture has been chosen yet, so there is no brush to make and the caller gets null.
    EXPECT_EQ(dlg.CreateBrush(), nullptr);
    const QString file = testsupport::TempPath(QStringLiteral("tex.png"));
    QImage tex(4, 4, QImage::Format_RGB32);
    tex.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(tex.save(file));
    PromptAnswerer old = SetPromptAnswerer([&](const PromptRequest& r) {
        PromptAnswer a;
        if (r.kind == PromptRequest::OpenFile) {
            a.result = IDOK;
            a.paths = {file};
        }
        return a;
    });
    EXPECT_TRUE(dlg.BrowseTexture());
    brush = dlg.CreateBrush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->GetType(), BrushTypeTextureFill);
    // The picture is 4 by 4, so pixel (5, 5) lies outside its first copy: the texture has to fill
    // the whole preview.
    EXPECT_EQ(dlg.RenderPreview(QSize(8, 8)).pixel(5, 5), qRgb(0, 200, 0));
    // An answer left as constructed counts as a cancel. The returned answerer is not kept here, so
    // that old still holds the one from before the test.
    SetPromptAnswerer([](const PromptRequest&) { return PromptAnswer{}; });
    EXPECT_FALSE(dlg.BrowseTexture());
    EXPECT_EQ(dlg.m_strTexture, file);
    SetPromptAnswerer(old);

    tabs->setCurrentIndex(CFillEffectDialog::Hatch);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(ArtifactPath(QStringLiteral("pack-fill-effect.png"))));
    dlg.DestroyWindow();
}

TEST(BrushButton, GridColoursAreSolidBrushesAndFillEffectsAreKept)
{
    using namespace Gdiplus;
    CButtonBrush button;
    button.EnableAutomaticButton(QStringLiteral("Automatic"), RGB(0, 0, 0));
    button.EnableOtherButton(QStringLiteral("Other Colors"));
    button.EnableFillEffectButton(QStringLiteral("Fill Effect"));
    button.SetColumnsNumber(8);
    // The popup belongs to the test, which deletes it after the click below.
    QMenu* popup = button.BuildPopup();
    QStringList entries;
    for (QAction* a : popup->actions())
        if (!a->text().isEmpty())
            entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Automatic", "Other Colors", "Fill Effect"}));
    // A grid cell.
    QToolButton* red = nullptr;
    for (auto* b : popup->findChildren<QToolButton*>())
        if (b->accessibleName() == "#ff0000")
            red = b;
    ASSERT_NE(red, nullptr);
    red->click();
    ASSERT_EQ(button.GetBrush()->GetType(), BrushTypeSolidColor);
    Color c;
    static_cast<const SolidBrush*>(button.GetBrush())->GetColor(&c);
    // The GDI+ value is alpha, red, green, blue: the top FF is full opacity, which the grid's
    // plain colour does not carry.
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    delete popup;

    HatchBrush hatch(HatchStyleCross, Color(0xFF00FF00), Color(0xFFFFFFFF));
    button.SetBrush(&hatch);
    // CloneBrush hands over a brush that the caller must delete, unlike GetBrush, whose result is
    // only looked at above.
    std::unique_ptr<Brush> copy(button.CloneBrush());
    ASSERT_EQ(copy->GetType(), BrushTypeHatchFill);
    // The style is compared as well as the type, so a clone that fell back to some other hatch
    // would be noticed.
    EXPECT_EQ(static_cast<HatchBrush*>(copy.get())->GetHatchStyle(), HatchStyleCross);
}
