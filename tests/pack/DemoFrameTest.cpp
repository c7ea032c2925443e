// The widget pack's demo frame driven as a user drives it, on a real X server: commands from
// every kind of ribbon element, update handlers, key tips, tooltips, collapsing panels, context
// categories, tool bars, the customise dialog, and each frame's state in its own section.

#include "tests/pack/DemoFrame.h"

#include "controls/CRibbonTooltipCtrl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/CBCGPToolbarCustomize.h"
#include "platform/pack/CBCGPVisualManager.h"
#include "platform/pack/PackIds.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/TestSupport.h"
#include "tests/common/NamedWidget.h"
#include "tests/pack/Popups.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace demo;

namespace {

using packtest::activePopup;
using packtest::closePopups;
using testsupport::ArtifactPath;
using testsupport::ShownNamed;

class DemoFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CBCGPDockingControlBar::SetSlideDuration(0);
        RegisterResources();
        app = std::make_unique<DemoApp>();
        app->SetRegistryBase("Captor Settings");
        CBCGPToolTipParams params;
        params.m_bVislManagerTheme = TRUE;
        CBCGPTooltipManager::GetInstance()->SetTooltipParams(packids::BCGP_TOOLTIP_TYPE_ALL,
                                                             CRibbonTooltipCtrl::GetThisClass(), &params);
    }
    void TearDown() override
    {
        closePopups();
        closeFrame();
        app.reset();
    }

    CDemoFrame* openFrame()
    {
        frame = new CDemoFrame;
        if (!frame->LoadFrame(0)) {
            frame = nullptr; // the failed frame deleted itself
            return nullptr;
        }
        frame->ShowWindow(SW_SHOW);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
        window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
        frame->UpdateCmdUI(TRUE);
        return frame;
    }
    void closeFrame()
    {
        if (frame)
            frame->DestroyWindow();
        frame = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QMainWindow* window() const { return frame->GetMainWindow(); }
    CBCGPRibbonBar* ribbon() const { return frame->Ribbon(); }
    QWidget* page() const { return ribbon()->GetActiveCategory()->GetPage(); }
    void update() { frame->UpdateCmdUI(TRUE); }

    std::unique_ptr<DemoApp> app;
    CDemoFrame* frame = nullptr;
};

TEST_F(DemoFrameTest, EachClickReachesItsHandler)
{
    ASSERT_TRUE(openFrame());
    struct Click
    {
        const char* where; // "page", "qat", "tabs" or "status"
        const char* name;
        UINT expected;
    };
    const Click clicks[] = {
        {"page", "Large", ID_LARGE},          {"page", "Screen", ID_SCREEN},
        {"page", "Small", ID_SMALL},          {"page", "Split", ID_SPLIT},
        {"page", "Undo", ID_UNDO},            {"page", "Bold", ID_GROUP_A},
        {"page", "Zoom", ID_GROUP_B},         {"page", "Buttons Launcher", ID_LAUNCH},
        {"qat", "Open", ID_OPEN},             {"qat", "Large", ID_LARGE},
        {"tabs", "About", ID_ABOUT},          {"status", "Zoom In", ID_ZOOM},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        QWidget* root = QString(c.where) == "page"  ? page()
                        : QString(c.where) == "qat" ? ribbon()->GetQuickAccessToolbar()
                        : QString(c.where) == "tabs" ? static_cast<QWidget*>(ribbon())
                                                     : static_cast<QWidget*>(frame->StatusBar());
        auto* button = ShownNamed<QAbstractButton>(root, c.name);
        ASSERT_NE(button, nullptr);
        frame->commands.clear();
        // The face of a split button is its left part.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        EXPECT_EQ(frame->commands, QList<UINT>{c.expected});
    }
    // The status bar's slider moved one step and FindByID reads it.
    EXPECT_EQ(static_cast<CBCGPRibbonSlider*>(frame->StatusBar()->FindByID(ID_ZOOM))->GetPos(), 17);
    // An update handler renamed the status pane from the commands seen.
    update();
    EXPECT_EQ(ShownNamed<QLabel>(frame->StatusBar(), "Page")->text(), QString("Page %1").arg(frame->commands.size() + 1));

    // Main menu: its items, a sub-menu's item, the bottom button.
    QMenu* main = ribbon()->GetMainMenu();
    ASSERT_NE(main, nullptr);
    frame->commands.clear();
    for (QAction* a : main->actions())
        if (a->text() == "&Open")
            a->trigger();
    for (QAction* a : main->actions())
        if (a->text() == "Opt&ions")
            a->trigger();
    EXPECT_EQ(frame->commands, (QList<UINT>{ID_OPEN, ID_BOTTOM}));

    // The accelerator runs its command; a tool-bar button its own.
    frame->commands.clear();
    QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier);
    auto* toolbar = window()->findChild<CBCGPToolBar*>("ToolBar-4701");
    ASSERT_NE(toolbar, nullptr);
    toolbar->GetButtonAction(ID_TOOL_A)->trigger();
    EXPECT_EQ(frame->commands, (QList<UINT>{ID_ACCEL, ID_TOOL_A}));
}

TEST_F(DemoFrameTest, UpdateHandlersCheckDisableAndRenameAndHandlerlessElementsAreDisabled)
{
    ASSERT_TRUE(openFrame());
    auto* check = ShownNamed<QCheckBox>(page(), "Check");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    update();
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(frame->commands, QList<UINT>{ID_CHECK});

    EXPECT_NE(ShownNamed<QCheckBox>(page(), "To Be Renamed"), nullptr); // the name it was built with
    EXPECT_EQ(ribbon()->FindByID(ID_RENAMED)->GetAction()->text(), "Renamed");
    EXPECT_FALSE(ribbon()->FindByID(ID_DISABLED)->IsEnabled());
    EXPECT_FALSE(ShownNamed(page(), "Disabled")->isEnabled());
    // Nobody handles "Send Feedback": disabled; the menu button holding it sends nothing and stays.
    EXPECT_FALSE(ribbon()->FindByID(ID_NO_HANDLER)->IsEnabled());
    EXPECT_TRUE(ShownNamed(page(), "Website")->isEnabled());
    // The look commands of the style menu have no handler in this frame either.
    EXPECT_FALSE(ribbon()->FindByID(packids::ID_VIEW_APPLOOK_XP)->IsEnabled());
    // A missing icon leaves the text alone.
    EXPECT_EQ(ShownNamed<QToolButton>(page(), "Website")->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_NE(ShownNamed<QToolButton>(page(), "Large")->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(DemoFrameTest, ComboEnterEditsSpinAndSliderAreReadWithFindByID)
{
    ASSERT_TRUE(openFrame());
    auto* combo = ShownNamed<QComboBox>(page(), "Size");
    ASSERT_NE(combo, nullptr);
    auto* comboElement = static_cast<CBCGPRibbonComboBox*>(ribbon()->FindByID(ID_COMBO));
    EXPECT_EQ(comboElement->GetEditText(), "11");
    // Keys go to the combo box, which hands them to its edit field.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "25");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_COMBO});
    EXPECT_EQ(comboElement->GetEditText(), "25");
    // Enter on an entry's text runs the command once.
    frame->commands.clear();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "9");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_COMBO});
    EXPECT_EQ(comboElement->GetCurSel(), 1);

    frame->commands.clear();
    auto* slider = ShownNamed<QSlider>(page(), "Slider");
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(frame->commands, (QList<UINT>{ID_SLIDER, ID_SLIDER}));
    EXPECT_EQ(static_cast<CBCGPRibbonSlider*>(ribbon()->FindByID(ID_SLIDER))->GetPos(), 18);

    frame->commands.clear();
    auto* spin = ShownNamed<QSpinBox>(page(), "Spin");
    QTest::keyClick(spin, Qt::Key_Up);
    auto* edit = ShownNamed<QLineEdit>(page(), "Edit");
    QTest::keyClicks(edit, "hello");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(frame->commands, (QList<UINT>{ID_SPIN, ID_EDIT}));
    EXPECT_EQ(static_cast<CBCGPRibbonEdit*>(ribbon()->FindByID(ID_SPIN))->GetEditText(), "6");
    EXPECT_EQ(static_cast<CBCGPRibbonEdit*>(ribbon()->FindByID(ID_EDIT))->GetEditText(), "hello");
    // The font combo lists the fonts, each in its own font.
    auto* fonts = ShownNamed<QComboBox>(page(), QString::number(ID_FONT));
    ASSERT_NE(fonts, nullptr);
    ASSERT_GT(fonts->count(), 0);
    EXPECT_EQ(fonts->itemData(0, Qt::FontRole).value<QFont>().family(), fonts->itemText(0));
}

TEST_F(DemoFrameTest, ColourHoverSendsHighlightNoticesThenMinusOne)
{
    ASSERT_TRUE(openFrame());
    auto* button = ShownNamed<QToolButton>(page(), "Paper Color");
    ASSERT_NE(button, nullptr);
    // The button runs its palette in a loop of its own; the test opens it the same way without one.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    QWidget* popup = activePopup();
    ASSERT_NE(popup, nullptr);
    // The groups, then the document's colours the frame gave.
    auto* red = ShownNamed<QToolButton>(popup, "#ff0000");    // COLORREF 0x0000FF
    auto* green = ShownNamed<QToolButton>(popup, "#00ff00");  // 0x00FF00
    auto* document = ShownNamed<QToolButton>(popup, "#332211"); // 0x112233
    ASSERT_TRUE(red && green && document);
    EXPECT_NE(ShownNamed(popup, "Automatic"), nullptr);
    EXPECT_NE(ShownNamed(popup, "More Colors..."), nullptr);
    QTest::mouseMove(red);
    QTest::mouseMove(green);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->highlights.size() == 2; }, 5000));
    EXPECT_EQ(frame->highlights[0], std::make_pair(2, COLORREF(0x0000FF)));
    EXPECT_EQ(frame->highlights[1], std::make_pair(3, COLORREF(0x00FF00)));
    // Leaving the palette: -1.
    QTest::mouseMove(window(), QPoint(5, window()->height() - 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->highlights.size() > 2 && frame->highlights.last().first == -1; }, 5000));
    EXPECT_EQ(frame->highlights.last().second, COLORREF(-1));

    // Picking a colour stores it and sends the command.
    QTest::mouseMove(document);
    QTest::mouseClick(document, Qt::LeftButton);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_COLOR});
    EXPECT_EQ(static_cast<CBCGPRibbonColorButton*>(ribbon()->FindByID(ID_COLOR))->GetColor(), 0x112233u);
    EXPECT_EQ(frame->highlights.last().first, -1);
}

TEST_F(DemoFrameTest, KeyTipsRunCommandsByLettersAndShowKeyTipsZeroTurnsThemOff)
{
    ASSERT_TRUE(openFrame());
    QTest::keyPress(window(), Qt::Key_Alt);
    QTest::keyRelease(window(), Qt::Key_Alt);
    ASSERT_TRUE(ribbon()->IsKeyTipMode());
    QStringList shown;
    for (QLabel* l : ribbon()->GetKeyTipLabels())
        shown.append(l->text());
    EXPECT_EQ(shown, (QStringList{"H", "V"})); // the context category is hidden
    QTest::keyClick(window(), Qt::Key_H);
    QTest::keyClick(window(), Qt::Key_L);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_LARGE});
    EXPECT_FALSE(ribbon()->IsKeyTipMode());

    // F10, another category, a letter that matches nothing, then the element.
    frame->commands.clear();
    QTest::keyClick(window(), Qt::Key_F10);
    QTest::keyClick(window(), Qt::Key_V);
    EXPECT_EQ(ribbon()->GetActiveCategory()->GetName(), "View");
    QTest::keyClick(window(), Qt::Key_Q);
    EXPECT_TRUE(ribbon()->IsKeyTipMode());
    QTest::keyClick(window(), Qt::Key_I);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_GROUP_B});

    // A check box by its letter; Esc steps back and out.
    frame->commands.clear();
    QTest::keyClick(window(), Qt::Key_F10);
    QTest::keyClick(window(), Qt::Key_H);
    QTest::keyClick(window(), Qt::Key_C);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_CHECK});
    QTest::keyClick(window(), Qt::Key_F10);
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_FALSE(ribbon()->IsKeyTipMode());

    closeFrame();
    appprofile::WriteProfileInt("Settings", "ShowKeyTips", 0);
    ASSERT_TRUE(openFrame());
    QTest::keyPress(window(), Qt::Key_Alt);
    QTest::keyRelease(window(), Qt::Key_Alt);
    QTest::keyClick(window(), Qt::Key_F10);
    EXPECT_FALSE(ribbon()->IsKeyTipMode());
    EXPECT_TRUE(ribbon()->GetKeyTipLabels().isEmpty());
    QTest::keyClick(window(), Qt::Key_H);
    EXPECT_TRUE(frame->commands.isEmpty());
}

TEST_F(DemoFrameTest, TooltipsFollowTheTwoSettingsAndKnowTheCommandUnderThePointer)
{
    const QString description =
        "Screen input will capture the whole desktop (everything seen on the screen).";
    struct Case
    {
        int showToolTips;
        int showDescription;
        bool tip;
        QString description;
    };
    const Case cases[] = {{1, 1, true, description}, {1, 0, true, {}}, {0, 1, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showToolTips * 10 + c.showDescription);
        appprofile::WriteProfileInt("Settings", "ShowToolTips", c.showToolTips);
        appprofile::WriteProfileInt("Settings", "bShowToolTipDescr", c.showDescription);
        ASSERT_TRUE(openFrame());
        QWidget* screen = ShownNamed(page(), "Screen");
        ASSERT_NE(screen, nullptr);
        QTest::mouseMove(screen);
        QHelpEvent help(QEvent::ToolTip, screen->rect().center(), screen->mapToGlobal(screen->rect().center()));
        QApplication::sendEvent(screen, &help);
        CBCGPToolTipCtrl* tip = ribbon()->GetToolTip();
        EXPECT_EQ(tip && tip->IsVisible(), c.tip);
        if (c.tip) {
            EXPECT_EQ(tip->GetTitle(), "Screen"); // the prompt's second line
            EXPECT_EQ(tip->GetDescription(), c.description);
            // The application's tooltip class found the element under the pointer.
            auto* ribbonTip = dynamic_cast<CRibbonTooltipCtrl*>(tip);
            ASSERT_NE(ribbonTip, nullptr);
            EXPECT_EQ(ribbonTip->GetCommandId(), UINT(ID_SCREEN));
            EXPECT_EQ(ribbonTip->GetRibbonBar(), ribbon());
            if (c.showDescription)
                tip->GetTipWindow()->grab().save(ArtifactPath("pack-ribbon-tooltip.png"));
        }
        closeFrame();
    }
}

TEST_F(DemoFrameTest, PanelsCollapseInTheTablesOrderOverWidths)
{
    ASSERT_TRUE(openFrame());
    CBCGPRibbonCategory* home = ribbon()->GetActiveCategory();
    ASSERT_EQ(home->GetName(), "Home");
    // Narrowing a few pixels at a time: the panels collapse Others (2), then Choices (1) as the order
    // says (a step each), then what is left from the right; widening undoes it in reverse.
    auto state = [&] {
        QString s;
        for (int i = 0; i < 3; ++i)
            s += home->GetPanel(i)->IsCollapsed() ? 'c' : '-';
        return s;
    };
    QStringList seen;
    QList<int> firstWidth;
    for (int width = 1600; width >= 60; width -= 8) {
        home->RecalcLayout(width);
        if (seen.isEmpty() || seen.last() != state()) {
            seen.append(state());
            firstWidth.append(width);
        }
    }
    EXPECT_EQ(seen, (QStringList{"---", "--c", "-cc", "ccc"}));
    QStringList widened;
    for (int width = 60; width <= 1600; width += 8) {
        home->RecalcLayout(width);
        if (widened.isEmpty() || widened.first() != state())
            widened.prepend(state());
    }
    EXPECT_EQ(widened, seen);
    ASSERT_EQ(firstWidth.size(), 4);

    // The frame made narrow collapses its panels by itself; a collapsed panel opens as a pop-up.
    // The width is mid-way through the band where only Others is collapsed (the font box's width
    // may shift a little once the frame is laid out again).
    window()->resize((firstWidth[1] + firstWidth[2]) / 2 + window()->width() - ribbon()->width(), window()->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == "--c"; }, 5000))
        << state().toStdString() << " at " << ribbon()->width();
    QTest::mouseClick(home->GetPanel(2)->GetCollapsedButton(), Qt::LeftButton);
    CBCGPRibbonPanelMenuBar* popup = home->GetPanel(2)->GetPopup();
    ASSERT_NE(popup, nullptr);
    QWidget* paper = ShownNamed(popup, "Paper Color");
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(popup->HitTest(paper->mapTo(popup, paper->rect().center()))->GetID(), UINT(ID_COLOR));
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ShownNamed(page(), "Paper Color"));

    // The frame closed while the pop-up is open takes the pop-up with it.
    QTest::mouseClick(home->GetPanel(2)->GetCollapsedButton(), Qt::LeftButton);
    ASSERT_NE(home->GetPanel(2)->GetPopup(), nullptr);
    closeFrame();
}

TEST_F(DemoFrameTest, AnActiveContextCategoryIsNotShownAgain)
{
    ASSERT_TRUE(openFrame());
    CBCGPRibbonCategory* context = ribbon()->GetCategory(2);
    EXPECT_FALSE(context->GetTab()->isVisible());
    EXPECT_TRUE(ribbon()->ShowContextCategories(1));
    EXPECT_TRUE(context->GetTab()->isVisible());
    EXPECT_TRUE(ribbon()->ActivateContextCategory(1));
    EXPECT_EQ(ribbon()->GetActiveCategory(), context);
    const int changes = ribbon()->GetContextChangeCount();
    EXPECT_FALSE(ribbon()->ShowContextCategories(1)); // nothing hidden and shown again
    EXPECT_EQ(ribbon()->GetContextChangeCount(), changes);
    EXPECT_EQ(ribbon()->GetActiveCategory(), context);
    QTest::mouseClick(ShownNamed<QAbstractButton>(page(), "Output"), Qt::LeftButton);
    EXPECT_EQ(frame->commands, QList<UINT>{ID_CONTEXT});
    EXPECT_TRUE(ribbon()->HideAllContextCategories());
    EXPECT_EQ(ribbon()->GetActiveCategory()->GetName(), "Home");
    EXPECT_FALSE(ribbon()->HideAllContextCategories());
}

TEST_F(DemoFrameTest, StateSurvivesRecreationPerSectionAndADamagedLayoutGivesTheDefault)
{
    ASSERT_TRUE(openFrame());
    const QList<UINT> defaultQat = ribbon()->GetQuickAccessCommands();
    EXPECT_EQ(defaultQat, (QList<UINT>{ID_OPEN, ID_LARGE, ID_UNDO})); // 57601 names no element
    // The user edits the quick-access bar by right-click, minimises the ribbon, floats the pane.
    QWidget* small = ShownNamed(page(), "Small");
    QTimer::singleShot(0, [] {
        if (QWidget* menu = activePopup())
            for (QAction* a : static_cast<QMenu*>(menu)->actions())
                if (a->text() == "&Add to Quick Access Toolbar")
                    a->trigger();
        closePopups();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, small->rect().center(), small->mapToGlobal(small->rect().center()));
    QApplication::sendEvent(small, &rightClick);
    EXPECT_EQ(ribbon()->GetQuickAccessCommands(), (QList<UINT>{ID_OPEN, ID_LARGE, ID_UNDO, ID_SMALL}));
    ribbon()->RemoveFromQuickAccess(ID_LARGE);
    ribbon()->ToggleMimimizeMode();
    frame->Pane(0)->FloatControlBar(TRUE);
    frame->Pane(1)->SetAutoHideMode(TRUE);
    closeFrame();

    // Another frame's section keeps its own state.
    app->SetRegistryBase("Painter Settings");
    ASSERT_TRUE(openFrame());
    EXPECT_EQ(ribbon()->GetQuickAccessCommands(), defaultQat);
    EXPECT_FALSE(ribbon()->IsMinimized());
    EXPECT_FALSE(frame->Pane(0)->IsFloating());
    EXPECT_FALSE(frame->Pane(1)->IsAutoHideMode());
    closeFrame();

    app->SetRegistryBase("Captor Settings");
    ASSERT_TRUE(openFrame());
    EXPECT_EQ(ribbon()->GetQuickAccessCommands(), (QList<UINT>{ID_OPEN, ID_UNDO, ID_SMALL}));
    EXPECT_TRUE(ribbon()->IsMinimized());
    EXPECT_TRUE(frame->Pane(0)->IsFloating());
    EXPECT_TRUE(frame->Pane(1)->IsAutoHideMode());
    // A minimised ribbon drops a page down for a tab click and folds it after a command.
    QTest::mouseClick(ShownNamed<QAbstractButton>(ribbon(), "Home"), Qt::LeftButton);
    QAbstractButton* large = ShownNamed<QAbstractButton>(page(), "Large");
    ASSERT_NE(large, nullptr);
    QTest::mouseClick(large, Qt::LeftButton);
    EXPECT_FALSE(page()->isVisible());
    closeFrame();

    // Damaged layout and quick-access values: their defaults; the minimised ribbon is kept.
    CBCGPRegistry reg(FALSE, FALSE);
    ASSERT_TRUE(reg.Open(app->GetRegSectionPath("Workspace")));
    reg.Write(CBCGPFrameImpl::kValueLayout, QByteArray("not a layout at all"));
    reg.Write(CBCGPFrameImpl::kValueQat, QString("33721,banana"));
    reg.Close();
    ASSERT_TRUE(openFrame());
    EXPECT_EQ(ribbon()->GetQuickAccessCommands(), defaultQat);
    EXPECT_FALSE(frame->Pane(0)->IsFloating());
    EXPECT_TRUE(ribbon()->IsMinimized());
    EXPECT_TRUE(frame->Pane(1)->IsAutoHideMode()); // its own value was sound
    EXPECT_EQ(app->beforeLoadStateCalls, 1);
}

TEST_F(DemoFrameTest, ATableNamingAnUnknownMenuFailsTheFrameNamingIt)
{
    CDemoFrame::s_bBrokenTable = true;
    EXPECT_EQ(openFrame(), nullptr);
    CDemoFrame::s_bBrokenTable = false;
    EXPECT_TRUE(CBCGPFrameImpl::GetLastCreationError().contains("menu 4242"))
        << CBCGPFrameImpl::GetLastCreationError().toStdString();
}

TEST_F(DemoFrameTest, ToolBarsResetMenusAndTheCustomiseDialog)
{
    ASSERT_TRUE(openFrame());
    EXPECT_EQ(frame->resetToolbars, QList<UINT>{IDR_DEMO_TOOLBAR});
    CBCGPToolBar* bar = frame->GetFrameImpl().FindToolBar(IDR_DEMO_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    // The reset handler swapped the last button for a drop-down menu button.
    auto* menuButton = ShownNamed<QToolButton>(bar, "Drop Menu");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_EQ(bar->CommandToIndex(ID_TOOL_MENU), -1);
    // Command images reach the menus: "Tool A" shows the tool bar's first image.
    EXPECT_FALSE(CBCGPToolBar::GetCommandImage(ID_TOOL_A).isNull());
    QAction* toolA = menuButton->menu()->actions().last();
    EXPECT_FALSE(toolA->icon().isNull());
    toolA->trigger();
    EXPECT_EQ(frame->commands, QList<UINT>{ID_TOOL_A});

    // Right-click: the frame is asked first, then the pack's list of tool bars shows.
    QTimer::singleShot(0, [] {
        QWidget* popup = activePopup();
        bool listed = false;
        if (popup)
            for (QAction* a : static_cast<QMenu*>(popup)->actions())
                listed |= a->text() == "Demo Tools";
        EXPECT_TRUE(listed);
        closePopups();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(bar, &rightClick);
    EXPECT_EQ(frame->toolbarMenus, 1);
    testsupport::SyncWithX();

    // The customise dialog makes a user tool bar with the first user id.
    frame->GetFrameImpl().Customize();
    CBCGPToolbarCustomize* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->accessibleName() == "Customize" && w->isVisible())
            dialog = dynamic_cast<CBCGPToolbarCustomize*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetPageCount(), 3); // commands, tool bars, quick access
    // The command list shows each command's image: the tool bar's, else its ribbon element's.
    auto* commands = ShownNamed<QListWidget>(dialog, "Commands");
    ASSERT_NE(commands, nullptr);
    auto listed = [&](UINT id) -> QListWidgetItem* {
        for (int i = 0; i < commands->count(); ++i)
            if (commands->item(i)->data(Qt::UserRole).toUInt() == id)
                return commands->item(i);
        return nullptr;
    };
    for (UINT id : {UINT(ID_TOOL_A), UINT(ID_LARGE), UINT(ID_SPLIT)}) {
        QListWidgetItem* item = listed(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    }
    dialog->GetTabs()->setCurrentIndex(1);
    QTest::keyClicks(ShownNamed<QLineEdit>(dialog, "Toolbar name"), "Mine");
    QTest::mouseClick(ShownNamed<QAbstractButton>(dialog, "New..."), Qt::LeftButton);
    ASSERT_EQ(frame->GetFrameImpl().GetUserToolbars().size(), 1);
    CBCGPToolBar* mine = frame->GetFrameImpl().GetUserToolbars().first();
    EXPECT_EQ(mine->property("qvToolbarId").toUInt(), packids::ID_USER_TOOLBAR_FIRST);
    EXPECT_TRUE(dialog->AddCommandToToolbar(ID_LARGE, 1));
    dialog->grab().save(ArtifactPath("pack-customize-dialog.png"));
    // Quick-access page: add a command.
    EXPECT_TRUE(dialog->AddToQuickAccess(ID_SPLIT));
    EXPECT_TRUE(ribbon()->GetQuickAccessCommands().contains(ID_SPLIT));
    dialog->close();
    closeFrame();

    // The user tool bar comes back with its button.
    ASSERT_TRUE(openFrame());
    ASSERT_EQ(frame->GetFrameImpl().GetUserToolbars().size(), 1);
    EXPECT_EQ(frame->GetFrameImpl().GetUserToolbars().first()->windowTitle(), "Mine");
    EXPECT_EQ(frame->GetFrameImpl().GetUserToolbars().first()->GetButtonIds(), QList<UINT>{ID_LARGE});
}

TEST_F(DemoFrameTest, OutlookTaskAndPropertyPanesInTheFrame)
{
    ASSERT_TRUE(openFrame());
    // The outlook bar: each page's label arrives by message 1580, from the page inside the bar,
    // to the bar, or to its inner window; a page that does not exist takes none.
    CBCGPOutlookBar* bar = frame->Outlook();
    CBCGPOutlookWnd* outlook = bar->GetUnderlinedWindow();
    const QString labels[3] = {"Input > Region", "Effect > None", "Output > File"};
    EXPECT_EQ(::SendMessage(frame->OutlookPage(0)->parentWidget(), WM_SET_OUTLOOK_LABEL, 0, LPARAM(&labels[0])),
              TRUE);
    EXPECT_EQ(bar->SendMessage(WM_SET_OUTLOOK_LABEL, 1, LPARAM(&labels[1])), TRUE);
    EXPECT_EQ(outlook->SendMessage(WM_SET_OUTLOOK_LABEL, 2, LPARAM(&labels[2])), TRUE);
    const QString stray = "stray";
    EXPECT_EQ(bar->SendMessage(WM_SET_OUTLOOK_LABEL, 3, LPARAM(&stray)), FALSE);
    QWidget* outlookDock = bar->GetDockWidget();
    for (const QString& label : labels)
        EXPECT_NE(ShownNamed<QToolButton>(outlookDock, label), nullptr) << label.toStdString();
    EXPECT_EQ(ShownNamed<QLabel>(outlookDock, "Outlook page heading")->text(), labels[0]);
    QTest::mouseClick(ShownNamed<QToolButton>(outlookDock, labels[2]), Qt::LeftButton);
    EXPECT_EQ(outlook->GetActiveTab(), 2);
    EXPECT_EQ(ShownNamed<QLabel>(outlookDock, "Outlook page heading")->text(), labels[2]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->OutlookPage(2)->isVisible(); }, 5000));
    EXPECT_FALSE(frame->OutlookPage(0)->isVisible());

    // The task pane, a tab beside the demo pane: a task sends its command to the frame, a group
    // folds away with its window.
    CBCGPTasksPane* tasks = frame->Tasks();
    EXPECT_EQ(window()->tabifiedDockWidgets(tasks->GetDockWidget()), QList<QDockWidget*>{frame->Pane(0)->GetDockWidget()});
    tasks->GetDockWidget()->raise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks->GetDockWidget()->visibleRegion().isEmpty(); }, 5000));
    QTest::mouseClick(ShownNamed<QAbstractButton>(tasks->GetDockWidget(), "Blur Task"), Qt::LeftButton);
    QTest::mouseClick(ShownNamed<QAbstractButton>(tasks->GetDockWidget(), "Open Task"), Qt::LeftButton);
    EXPECT_EQ(frame->commands, (QList<UINT>{ID_TASK_BLUR, ID_TASK_OPEN}));
    QLabel* groupWindow = ShownNamed<QLabel>(tasks->GetDockWidget(), "A window in a group");
    ASSERT_NE(groupWindow, nullptr);
    QTest::mouseClick(ShownNamed<QToolButton>(tasks->GetDockWidget(), "Effects"), Qt::LeftButton);
    EXPECT_TRUE(tasks->IsGroupCollapsed(1));
    EXPECT_FALSE(groupWindow->isVisible());

    // The layer grid: its rows, one notice per edit, the Size group closed to edits, and a notice
    // for every step of the opacity slider.
    layergrid::LayerGrid& grid = frame->Grid();
    EXPECT_EQ(layergrid::GridRows(grid),
              (QStringList{"General=", "  Name=Layer 1", "  Type=Image Layer", "  Visible=True",
                           "  Limited=False", "  Locked=False", "  Alpha=100", "Position=10, 20",
                           "  X=10", "  Y=20", "Size=640, 480", "  Width=640", "  Height=480"}));
    QTreeWidget* tree = grid.GetTree();
    const auto clickValue = [&](const char* name) {
        CBCGPProp* p = grid.FindItemByName(name);
        tree->scrollToItem(p->GetItem());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(tree->columnViewportPosition(1) + 5, tree->visualItemRect(p->GetItem()).center().y()));
        return p;
    };
    CBCGPProp* x = clickValue("X");
    auto* edit = qobject_cast<QLineEdit*>(x->GetInPlaceWnd());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "-35");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(frame->layer.x, -35);
    EXPECT_EQ(grid.FindItemByName("Position")->FormatProperty(), "-35, 20");
    for (const char* name : {"Width", "Height"}) {
        EXPECT_EQ(clickValue(name)->GetInPlaceWnd(), nullptr) << name;
        EXPECT_FALSE(grid.EditItem(grid.FindItemByName(name))) << name;
    }
    EXPECT_FALSE(grid.FindItemByName("Size")->IsEnabled());
    CBCGPProp* alpha = clickValue("Alpha");
    auto* slider = qobject_cast<QSlider*>(alpha->GetInPlaceWnd());
    ASSERT_NE(slider, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(frame->layer.alpha, 97);
    EXPECT_EQ(grid.notices, (QStringList{"X", "Alpha", "Alpha", "Alpha"}));
}

TEST_F(DemoFrameTest, MdiTabsAndTheClassicStatusBar)
{
    auto* mdi = new CBCGPMDIFrameWnd;
    ASSERT_TRUE(mdi->LoadFrame(0));
    QMainWindow* main = mdi->GetMainWindow();
    main->resize(700, 450);
    mdi->EnableMDITabs();
    EXPECT_TRUE(mdi->AreMDITabs());
    QList<CMDIChildWnd*> children;
    for (const char* title : {"One.png", "Two.png", "Three.png"}) {
        auto* child = new CMDIChildWnd;
        ASSERT_TRUE(child->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, mdi));
        child->SetWindowText(title);
        child->ActivateFrame(SW_SHOW);
        children.append(child);
    }
    // The classic status bar: one pane per indicator, the first taking the free width.
    auto* status = new CBCGPStatusBar(main);
    ASSERT_TRUE(status->Create(mdi));
    ASSERT_TRUE(status->SetIndicators({0, 57345, 4711}));
    mdi->ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));

    // Each child is a tab; a click on one brings its child forward, a tab's close button closes it.
    QPointer<QTabBar> tabs = mdi->GetMdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{"One.png", "Two.png", "Three.png"}));
    EXPECT_EQ(mdi->MDIGetActive(), children[2]);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(mdi->MDIGetActive(), children[0]);
    QWidget* close = tabs->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mdi->GetChildFrames().size() == 2; }, 5000));
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Three.png");
    // Tabs off: the children are windows of the area again.
    mdi->EnableMDITabs(FALSE);
    EXPECT_FALSE(mdi->AreMDITabs());
    EXPECT_TRUE(!tabs || !tabs->isVisible());

    EXPECT_EQ(main->statusBar(), status);
    EXPECT_EQ(status->GetCount(), 3);
    EXPECT_EQ(status->GetPaneText(1), "Ready"); // an indicator starts with its string
    EXPECT_EQ(status->GetPaneText(2), "");
    EXPECT_EQ(status->CommandToIndex(4711), 2);
    EXPECT_EQ(status->CommandToIndex(4712), -1);
    EXPECT_EQ(status->GetItemID(1), 57345u);
    EXPECT_TRUE(status->SetPaneText(2, "Zoom 100%"));
    EXPECT_FALSE(status->SetPaneText(3, "nowhere"));
    EXPECT_EQ(ShownNamed<QLabel>(status, "Pane 2")->text(), "Zoom 100%");
    QApplication::processEvents();
    EXPECT_GT(status->GetPane(0)->width(), main->width() / 2);
    mdi->DestroyWindow();
}

TEST_F(DemoFrameTest, NamedContextMenusSendTheirCommandsToTheOwner)
{
    ASSERT_TRUE(openFrame());
    EXPECT_EQ(app->GetContextMenuManager()->GetMenuByName("Demo Context menu"), UINT(IDR_DEMO_MENU));
    QMenu* menu = app->GetContextMenuManager()->CreatePopupMenu(IDR_DEMO_MENU, frame, window());
    ASSERT_NE(menu, nullptr);
    menu->actions().first()->trigger();
    EXPECT_EQ(frame->commands, QList<UINT>{ID_MENU_ITEM});
    EXPECT_EQ(app->GetContextMenuManager()->CreatePopupMenu(163, frame, window()), nullptr); // never added
    delete menu;
}

// How far the button's farthest pixel from its middle-left ground lies: its caption's ink.
int CaptionContrast(QPushButton& button)
{
    const QImage shot = button.grab().toImage();
    const QColor ground = shot.pixelColor(4, shot.height() / 2);
    int farthest = 0;
    for (int y = 4; y < shot.height() - 4; ++y)
        for (int x = 4; x < shot.width() - 4; ++x) {
            const QColor c = shot.pixelColor(x, y);
            farthest = std::max(farthest, std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                                              + std::abs(c.blue() - ground.blue()));
        }
    return farthest;
}

TEST_F(DemoFrameTest, ScreenshotsInTwoLooks)
{
    ASSERT_TRUE(openFrame());
    ribbon()->ShowContextCategories(1);
    for (int i = 0; i < 3; ++i) {
        const QString label = QString(kOutlookPages[i]) + " > None";
        frame->Outlook()->SendMessage(WM_SET_OUTLOOK_LABEL, WPARAM(i), LPARAM(&label));
    }
    struct Look
    {
        UINT id;
        const char* file;
    };
    for (const Look& look : {Look{packids::ID_VIEW_APPLOOK_2007_BLACK, "pack-demo-frame-black.png"},
                             Look{packids::ID_VIEW_APPLOOK_2007_BLUE, "pack-demo-frame-blue.png"}}) {
        CBCGPVisualManager::GetInstance()->SetLook(look.id, 0, 0);
        testsupport::SyncWithX("the new look painted");
        const QImage shot = window()->grab().toImage();
        EXPECT_TRUE(shot.save(ArtifactPath(look.file)));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  CBCGPVisualManager::LookPalette(look.id, 0, 0).color(QPalette::Window));
        // A greyed button reads as greyed: its caption is drawn much fainter than an enabled one's.
        QPushButton enabled("< Back");
        QPushButton greyed("< Back");
        greyed.setEnabled(false);
        for (QPushButton* button : {&enabled, &greyed}) {
            button->resize(90, 26);
            button->ensurePolished();
        }
        EXPECT_LT(CaptionContrast(greyed) * 3, CaptionContrast(enabled) * 2) << look.file;
    }
}

} // namespace
