// Picking on the live screen against a real X server: XTest moves the pointer and clicks as a
// user would while the picking loop runs; the test reads the dimming window's shape from the
// server.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "controls/CWindowTreeCtrl.h"
#include "capturewindows/CShowWindowTreeDlg.h"
#include "capturewindows/CWndHighlight.h"
#include "capturewindows/LivePicking.h"
#include "capturewindows/WindowInputs.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/AnswerPrompts.h"
#include "platform/x11/X11Window.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include "tests/common/XTestWindows.h"
#include "tests/common/ModalSteps.h"

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <functional>
#include <vector>

namespace {

// The bounding box of a window's shape, as the server holds it.
QRect ShapeBounds(Display* d, Window w)
{
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, w, ShapeBounding, &count, &ordering);
    QRect box;
    for (int i = 0; i < count; ++i)
        box |= QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    return box;
}

// Runs the event loop until the condition holds; false after five seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Steps run one after the other from the event loop while a pick runs: each waits for its
// condition, however long a busy machine takes to meet it, then acts.
class Script
{
public:
    struct Step
    {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(20);
    }
    bool Finished() const { return m_next == m_steps.size(); }

private:
    void Tick()
    {
        if (Finished())
            return;
        Step& step = m_steps[m_next];
        if (step.ready && !step.ready())
            return;
        if (step.act)
            step.act();
        ++m_next;
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

class WindowPickingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr) << "these tests need an X server";
        ASSERT_EQ(testsupport::StartWindowManager(), QString());
    }
    // A window the window manager leaves alone, so its place is exactly as asked.
    Window Target(int left, int top, int width, int height)
    {
        xtest::WindowSpec spec = xtest::Spec(left, top, width, height);
        spec.overrideRedirect = true;
        return x.Create(spec);
    }
    void Move(int px, int py)
    {
        XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
        XSync(x.d, False);
    }
    void CtrlClick()
    {
        x.Key(XK_Control_L, true);
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
        x.Key(XK_Control_L, false);
    }
    void Esc()
    {
        x.Key(XK_Escape, true);
        x.Key(XK_Escape, false);
    }
    // The overlay's shape, or an empty box while there is none.
    QRect OverlayShape()
    {
        QWidget* overlay = GetSelectionOverlay();
        return overlay && overlay->isVisible() ? ShapeBounds(x.d, Window(overlay->winId()))
                                               : QRect();
    }
    std::function<bool()> ShapeIs(QRect want)
    {
        return [this, want] { return OverlayShape() == want; };
    }
    // A region pick's stretch window, not yet stretched, stands at the point.
    static std::function<bool()> StretchStartsAt(QPoint at)
    {
        return [at] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->geometry() == QRect(at, QSize(1, 1)))
                    return true;
            return false;
        };
    }

    xtest::Connection x;
};

TEST_F(WindowPickingTest, TheFrameFollowsTheWindowUnderThePointerAndCtrlClickTakesIt)
{
    const Window a = Target(100, 100, 300, 200);
    const Window b = Target(600, 300, 150, 100);
    XSelectInput(x.d, b, ButtonPressMask);
    XSync(x.d, False);
    // A is big enough for the hint box at the screen's corner; B is not.
    const QRect ringA = QRect(98, 98, 304, 204);
    const QRect ringB = QRect(598, 298, 154, 104);
    QRect hintBoxPlusA;
    Script script(
        {
               {"overlay up", [] { return GetSelectionOverlay() != nullptr; },
                [&] { Move(200, 150); }},
               {"frame on A",
                [&] { return OverlayShape().intersects(ringA) && OverlayShape().contains(ringA); },
                [&] {
                    hintBoxPlusA = OverlayShape();
                    EXPECT_EQ(hintBoxPlusA.topLeft(), QPoint(1, 1)); // the hint
                    Move(250, 200);
                }},
               {"same window", nullptr, [] {}},
               {"frame unchanged", [&] { return OverlayShape() == hintBoxPlusA; },
                [&] { Move(650, 350); }},
               {"frame on B", ShapeIs(ringB), [&] { CtrlClick(); }},
           });
    const x11::WindowId picked = HookPickWindow(TRUE);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(picked, x11::WindowId(b));
    EXPECT_EQ(GetSelectionOverlay(), nullptr);
    // The Ctrl+click was ours: B never saw it.
    XEvent ev;
    XSync(x.d, False);
    EXPECT_FALSE(XCheckWindowEvent(x.d, b, ButtonPressMask, &ev));
    (void)a;
}

TEST_F(WindowPickingTest, EscCancelsAndLeavesNoWindow)
{
    Target(100, 100, 300, 200);
    Script script({{"overlay up", [] { return GetSelectionOverlay() != nullptr; },
                       [&] { Move(200, 150); }},
                      {"frame", [&] { return !OverlayShape().isEmpty(); }, [&] { Esc(); }}});
    EXPECT_EQ(HookPickWindow(FALSE), kPickCancelled);
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();

    // Esc before the first Ctrl+click of a region.
    Script region(
        {{"overlay up", [] { return GetSelectionOverlay() != nullptr; }, [&] { Esc(); }}});
    const RECT rc = HookPickRegion();
    EXPECT_EQ(rc.right - rc.left, 0);
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
}

TEST_F(WindowPickingTest, ARegionDrawnUpAndLeftIsPositive)
{
    Script script(
        {
               {"overlay up", [] { return GetSelectionOverlay() != nullptr; },
                [&] { Move(500, 400); }},
               {"moved", nullptr, [&] { CtrlClick(); }},
               // The program reads where the region starts as it takes the Ctrl+click: the
               // pointer stays there until the stretch window shows it has.
               {"started", StretchStartsAt(QPoint(500, 400)), [&] { Move(300, 250); }},
               // The frame around 300, 250 - 500, 400 and the hint box at the screen's corner.
               {"stretched", ShapeIs(QRect(QPoint(1, 1), QPoint(501, 401))), [&] { CtrlClick(); }},
           });
    const RECT rc = HookPickRegion();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(rc.left, 300);
    EXPECT_EQ(rc.top, 250);
    EXPECT_EQ(rc.right, 500);
    EXPECT_EQ(rc.bottom, 400);
}

TEST_F(WindowPickingTest, AnObjectPickTakesTheWidgetUnderTheCtrlClickAndAHighlightOutlinesIt)
{
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start(QStringLiteral(ACCESS_WIDGETS)), "");
    const QRect field = bus.rects[testsupport::AccessibilityBus::Field];
    const QRect button = bus.rects[testsupport::AccessibilityBus::Button];
    auto toRect = [](const RECT& rc) { return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)); };
    // The program publishes its widgets a little after it shows them.
    RECT found{};
    ASSERT_TRUE(WaitFor([&] {
        return GetAccessibleRectAtPoint(POINT{button.center().x(), button.center().y()}, found);
    }));
    EXPECT_EQ(toRect(found), button);

    // The black frame follows the widget under the pointer; Ctrl+click takes it.
    Script pick({{"overlay up", [] { return GetSelectionOverlay() != nullptr; },
                     [&] { Move(button.center().x(), button.center().y()); }},
                    {"on the button", ShapeIs(button.adjusted(-2, -2, 2, 2)),
                     [&] { Move(field.center().x(), field.center().y()); }},
                    {"on the field", ShapeIs(field.adjusted(-2, -2, 2, 2)), [&] { CtrlClick(); }}});
    EXPECT_EQ(toRect(HookPickObject()), field);
    EXPECT_TRUE(pick.Finished());

    // Where no program publishes anything the pick ends at once with nothing.
    Script nothing({{"overlay up", [] { return GetSelectionOverlay() != nullptr; },
                        [&] { Move(1500, 900); }}});
    EXPECT_EQ(toRect(HookPickObject()), QRect());
    EXPECT_TRUE(nothing.Finished());

    // Highlight Object outlines the picked widget.
    Script highlight({{"overlay up", [] { return GetSelectionOverlay() != nullptr; },
                          [&] { Move(button.center().x(), button.center().y()); }},
                         {"on the button", ShapeIs(button.adjusted(-2, -2, 2, 2)), [&] { CtrlClick(); }}});
    CWndHighlight* ring = CreateHighlightWindow(2);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(toRect(ring->GetRecordRect()), button);
    CloseAllHighlights();
}

TEST_F(WindowPickingTest, MethodsThatNeedNoPick)
{
    const Window a = Target(100, 100, 300, 200);
    WindowChoice options;
    options.SelectionMethod = 5;
    options.XPos = 150;
    options.YPos = 150;
    EXPECT_EQ(PickWindow(options, TRUE), x11::WindowId(a));

    options.SelectionMethod = 6;
    options.Handle = int(a);
    EXPECT_EQ(PickWindow(options, TRUE), x11::WindowId(a));
    options.Handle = 0x7FFFFF0; // names nothing
    EXPECT_EQ(PickWindow(options, TRUE), 0u);

    // With no window active the window manager keeps the focus on a window of its own, which
    // is nobody's window to capture.
    options.SelectionMethod = 3;
    EXPECT_EQ(PickWindow(options, TRUE), 0u);

    // The active window: one the window manager may activate.
    const Window active = x.Create(xtest::Spec(500, 400, 200, 100));
    // Activated once the window manager shows it: a request for a window it has not taken
    // yet is lost.
    ASSERT_TRUE(x11::WaitForVisible(active, 5000));
    x11::SetForegroundWindow(active);
    QElapsedTimer waited;
    waited.start();
    while (x11::GetForegroundWindow() != active && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(PickWindow(options, TRUE), x11::WindowId(active));

    options.SelectionMethod = 9;
    EXPECT_EQ(PickWindow(options, TRUE), 0u);
}

TEST_F(WindowPickingTest, AnApplicationIsStartedFromItsDesktopEntryAndFoundByClass)
{
    const QString data = testsupport::TempPath("share");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    QDir().mkpath(data + "/applications");
    const auto writeEntry = [&](const QString& name, const QString& body) {
        QFile f(data + "/applications/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
    };
    writeEntry("libreoffice-calc.desktop",
               QString("Exec=\"%1\" libreoffice-calc %U\n").arg(PICK_TEST_APP));
    writeEntry("libreoffice-writer.desktop", "Name=no Exec\n");

    EXPECT_EQ(FindApplicationWindow(0), kPickCancelled); // no Exec
    EXPECT_EQ(FindApplicationWindow(2), kPickCancelled); // no such application here
    EXPECT_EQ(FindApplicationWindow(6), kPickCancelled); // no entry

    const x11::WindowId calc = FindApplicationWindow(1);
    ASSERT_NE(calc, 0u);
    ASSERT_NE(calc, kPickCancelled);
    EXPECT_EQ(GetWindowClassString(calc), "libreoffice-calc");
    // Running already: found without starting another.
    EXPECT_EQ(FindApplicationWindow(1), calc);
    XKillClient(x.d, calc);
    XSync(x.d, False);
    qunsetenv("XDG_DATA_HOME");
}

// Method 2: the window tree dialog. The finder tool is pressed and dragged onto a window that
// appeared after the tree was filled; the release selects it in the refilled tree, and OK gives
// it to the caller.
TEST_F(WindowPickingTest, TheWindowTreeFinderPicksANewWindowAndOkGivesIt)
{
    auto dialog = [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); };
    auto child = [&](const char* name) -> QWidget* {
        for (QWidget* w : dialog()->findChildren<QWidget*>())
            if (w->accessibleName() == QLatin1String(name))
                return w;
        return nullptr;
    };
    auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    auto current = [&] {
        auto* tree = dialog()->findChild<CWindowTreeCtrl*>();
        return tree ? CWindowTreeCtrl::GetItemData(tree->currentItem()) : 0;
    };
    Window target = 0;
    Script script(
        {
               {"dialog up",
                [&] { return dialog() && dialog()->isVisible() && child("Finder Tool"); },
                [&] { target = Target(100, 100, 300, 200); }},
               // Placed and activated by the window manager, so the tool is where Qt says.
               {"window shown",
                [&] { return x11::IsWindowVisible(target) && dialog()->isActiveWindow(); },
                [&] {
                    const QPoint at = centre(child("Finder Tool"));
                    Move(at.x(), at.y());
                    XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
                    XSync(x.d, False);
                }},
               {"dragging", [] { return QWidget::mouseGrabber() != nullptr; }, [&] { Move(200, 150); }},
               {"over the window",
                [&] { return GetSelectedWindow() == x11::WindowId(target); },
                [&] {
                    XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
                    XSync(x.d, False);
                }},
               {"selected in the tree", [&] { return current() == x11::WindowId(target); },
                [&] { static_cast<QPushButton*>(child("OK"))->click(); }},
           });
    WindowChoice options;
    options.SelectionMethod = 2;
    const x11::WindowId picked = PickWindow(options, TRUE);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(picked, x11::WindowId(target));

    // Cancel gives the cancelled pick.
    Script cancel({{"dialog up", [&] { return dialog() && dialog()->isVisible(); },
                       [&] { dialog()->reject(); }}});
    EXPECT_EQ(PickWindow(options, TRUE), kPickCancelled);
}

// The dialog's own commands on the windows of the tree: the finder selects the window under
// the pointer, Show/Hide hides and shows a window (its picture follows), refuses the dialog itself and marks
// a window that has gone.
TEST_F(WindowPickingTest, TheWindowTreeShowsHidesAndMarksWindowsThatAreGone)
{
    const Window target = Target(100, 100, 300, 200);
    testsupport::AnswerPrompts prompts;
    CShowWindowTreeDlg dlg;
    ASSERT_TRUE(dlg.Create(wndtree_ids::IDD_WINDOW_TREE));
    QWidget* window = dlg.GetSafeHwnd();
    window->move(700, 300);
    window->show();
    // Placed and activated by the window manager, so the dialog is where Qt says.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    CWindowTreeCtrl* tree = dlg.GetTree();

    dlg.BeginFinderDrag();
    dlg.FinderMove(QPoint(150, 150));
    EXPECT_EQ(GetSelectedWindow(), x11::WindowId(target));
    EXPECT_TRUE(dlg.GetInfoText().startsWith(QString::asprintf("Window Handle == 0x%08X.", unsigned(target))));
    EXPECT_TRUE(dlg.GetInfoText().endsWith("Location : (100, 100, 400, 300)"));
    dlg.EndFinderDrag();
    ASSERT_EQ(CWindowTreeCtrl::GetItemData(tree->currentItem()), x11::WindowId(target));
    window->grab().save(testsupport::ArtifactPath("window-tree-dialog.png"));

    dlg.OnShowHide();
    EXPECT_TRUE(WaitFor([&] { return !x11::IsWindowVisible(target); }));
    EXPECT_EQ(CWindowTreeCtrl::GetItemImage(tree->currentItem()), wndtree_ids::kImageHidden);
    dlg.OnShowHide();
    EXPECT_TRUE(WaitFor([&] { return x11::IsWindowVisible(target); }));
    EXPECT_EQ(CWindowTreeCtrl::GetItemImage(tree->currentItem()), wndtree_ids::kImageVisible);

    XDestroyWindow(x.d, target);
    XSync(x.d, False);
    dlg.OnShowHide();
    EXPECT_EQ(CWindowTreeCtrl::GetItemImage(tree->currentItem()), wndtree_ids::kImageGone);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text, "The window is not existed.\n");

    // The dialog's own item: Show/Hide refuses.
    dlg.OnRefreshTree();
    ASSERT_TRUE(tree->SelectItemByData(tree->topLevelItem(0), x11::WindowId(window->winId())));
    dlg.OnShowHide();
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 2u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[1].text, "Don't hide the window.\n");
    EXPECT_TRUE(window->isVisible());
    dlg.DestroyWindow();
}


QWidget* Named(QWidget* parent, const QString& name)
{
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// Find Window selects a window of the tree by its class; Resize Window moves and sizes the
// selected window, and with both "retain" boxes on leaves it as it was.
TEST_F(WindowPickingTest, TheWindowTreeFindsAWindowByClassAndResizesIt)
{
    const Window target = Target(100, 100, 300, 200);
    XStoreName(x.d, target, "Target");
    XClassHint hint{const_cast<char*>("target"), const_cast<char*>("TargetClass")};
    XSetClassHint(x.d, target, &hint);
    XSync(x.d, False);
    testsupport::AnswerPrompts prompts;
    CShowWindowTreeDlg dlg;
    ASSERT_TRUE(dlg.Create(wndtree_ids::IDD_WINDOW_TREE));
    CWindowTreeCtrl* tree = dlg.GetTree();

    testsupport::OnNextModal([](QDialog* find) {
        static_cast<QRadioButton*>(Named(find, "Class"))->setChecked(true);
        static_cast<QLineEdit*>(Named(find, "Class Text"))->setText("TargetClass");
        find->findChild<QDialogButtonBox*>()->buttons().first()->click(); // Search Now
    }, 5000);
    dlg.OnFindWindow();
    ASSERT_EQ(CWindowTreeCtrl::GetItemData(tree->currentItem()), x11::WindowId(target));
    EXPECT_EQ(GetSelectedWindow(), x11::WindowId(target));

    testsupport::OnNextModal([](QDialog* find) {
        static_cast<QRadioButton*>(Named(find, "Caption"))->setChecked(true);
        static_cast<QLineEdit*>(Named(find, "Caption Text"))->setText("no such window");
        find->findChild<QDialogButtonBox*>()->buttons().first()->click();
    }, 5000);
    dlg.OnFindWindow();
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text, "Cannot find window which matchs search criteria.");

    testsupport::OnNextModal([](QDialog* sizer) {
        auto* x = static_cast<QLineEdit*>(Named(sizer, "X"));
        EXPECT_EQ(x->text(), "100");
        x->setText("150");
        static_cast<QLineEdit*>(Named(sizer, "CY"))->setText("120");
        sizer->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }, 5000);
    dlg.OnResizeWindow();
    RECT rc{};
    EXPECT_TRUE(WaitFor([&] { return x11::GetWindowRect(target, rc) && rc.left == 150 && rc.bottom == 220; }));
    EXPECT_EQ(rc.top, 100);
    EXPECT_EQ(rc.right, 450);

    // Both boxes on: the values typed are ignored and the window stays.
    testsupport::OnNextModal([](QDialog* sizer) {
        static_cast<QLineEdit*>(Named(sizer, "X"))->setText("10");
        static_cast<QLineEdit*>(Named(sizer, "CX"))->setText("10");
        for (const char* box : {"Retains the current position (ignores X and Y parameters).",
                                "Retains the current size (ignores the cx and cy parameters)."})
            static_cast<QCheckBox*>(Named(sizer, box))->click();
        EXPECT_FALSE(Named(sizer, "X")->isEnabled());
        EXPECT_FALSE(Named(sizer, "CX")->isEnabled());
        sizer->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }, 5000);
    dlg.OnResizeWindow();
    QTest::qWait(100);
    ASSERT_TRUE(x11::GetWindowRect(target, rc));
    EXPECT_EQ(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), QRect(150, 100, 300, 120));
    dlg.DestroyWindow();
}

TEST(DesktopExec, SplitsLikeTheDesktopEntryRules)
{
    struct Case
    {
        const char* exec;
        QStringList args;
    } cases[] = {
        {"gimp-2.10 %U", {"gimp-2.10"}},
        {"\"/opt/my app/run\" --new %f", {"/opt/my app/run", "--new"}},
        {"prog \"a \\\"quoted\\\" word\" 100%%", {"prog", "a \"quoted\" word", "100%"}},
        {"prog ; rm -rf ~", {"prog", ";", "rm", "-rf", "~"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDesktopExec(c.exec), c.args) << c.exec;
}

} // namespace
