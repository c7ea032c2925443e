// The frozen screen's window and its zoom bar on a real X server under a window manager: the
// window covers the root unmanaged and on top, holds the keyboard and the pointer, ignores the
// window manager's commands, gives way to a client that holds the keyboard, and ends the wait of
// a capture when it goes; the zoom bar stays above it and jumps away from the pointer.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "capturewindows/CDlgOption.h"
#include "capturewindows/CSnapShotFrame.h"
#include "platform/x11/X11Window.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/XServer.h"

#include "tests/common/XTestWindows.h"
#include "tests/common/TestSupport.h"

#include <functional>

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The root's children bottom to top.
std::vector<Window> Stacking(Display* d)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    std::vector<Window> order;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        order.assign(children, children + n);
        XFree(children);
    }
    return order;
}

int StackIndex(Display* d, Window w)
{
    const std::vector<Window> order = Stacking(d);
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == w)
            return int(i);
    return -1;
}

class SnapShotFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_EQ(testsupport::StartWindowManager(), "");
    }
    xtest::Connection x;
};

TEST_F(SnapShotFrame, CoversTheRootUnmanagedOnTopAndHoldsTheInput)
{
    // A managed window that asks to stay on top.
    xtest::WindowSpec s = xtest::Spec(100, 100, 200, 100);
    const Window other = x.Create(s);
    XRaiseWindow(x.d, other);
    XSync(x.d, False);

    auto* frame = new CSnapShotFrame();
    ASSERT_TRUE(frame->CreateOverlay());
    ASSERT_TRUE(frame->ShowOverlay());
    QPointer<QWidget> widget = frame->GetSafeHwnd();
    const Window id = Window(widget->winId());

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x.d, id, &a));
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, 1920);
    EXPECT_EQ(a.height, 1080);
    EXPECT_GT(StackIndex(x.d, id), StackIndex(x.d, x11::GetRootChildOf(other)));
    EXPECT_TRUE(frame->IsInputGrabbed());
    // Another client cannot take the keyboard or the pointer while the overlay shows.
    EXPECT_EQ(XGrabKeyboard(x.d, DefaultRootWindow(x.d), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              AlreadyGrabbed);
    EXPECT_EQ(XGrabPointer(x.d, DefaultRootWindow(x.d), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, 0, 0, CurrentTime),
              AlreadyGrabbed);

    // The window manager's commands (close, minimise, move) do nothing.
    for (UINT sc : {SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE})
        frame->SendMessage(WM_SYSCOMMAND, sc, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(widget->isMinimized());

    frame->PostMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return widget.isNull(); }));
    EXPECT_EQ(CSnapShotFrame::GetActive(), nullptr);
    // The input is free again.
    EXPECT_EQ(XGrabKeyboard(x.d, DefaultRootWindow(x.d), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(x.d, CurrentTime);
    XSync(x.d, False);
}

TEST_F(SnapShotFrame, AKeyboardHeldByAnotherClientMeansNoOverlay)
{
    ASSERT_EQ(XGrabKeyboard(x.d, DefaultRootWindow(x.d), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(x.d, False);
    testsupport::AnswerPrompts prompts;
    int ownerFlag = 1;
    auto* frame = new CSnapShotFrame();
    frame->SetOwnerFlag(&ownerFlag);
    ASSERT_TRUE(frame->CreateOverlay());
    QPointer<QWidget> widget = frame->GetSafeHwnd();
    EXPECT_FALSE(frame->ShowOverlay());
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return widget.isNull(); }));
    EXPECT_EQ(ownerFlag, 0);
    XUngrabKeyboard(x.d, CurrentTime);
    XSync(x.d, False);
}

TEST_F(SnapShotFrame, TheWaitEndsWhenTheEventIsSetOrTheWindowGoes)
{
    CaptureEvent event;
    auto* frame = new CSnapShotFrame();
    ASSERT_TRUE(frame->CreateOverlay());
    QTimer::singleShot(50, [&] { event.Set(); });
    EXPECT_TRUE(PumpUntilEvent(event, frame->GetSafeHwnd()));
    // Auto-reset: taken by the wait.
    EXPECT_FALSE(event.Take());

    QTimer::singleShot(50, [frame] { frame->DestroyWindow(); });
    QWidget* widget = frame->GetSafeHwnd();
    EXPECT_FALSE(PumpUntilEvent(event, widget));
}

TEST_F(SnapShotFrame, TheZoomBarStaysAboveTheOverlayAndJumpsAwayFromThePointer)
{
    auto* frame = new CSnapShotFrame();
    ASSERT_TRUE(frame->CreateOverlay());
    ASSERT_TRUE(frame->ShowOverlay());
    CDlgOption bar;
    bar.m_bKeepAway = 1;
    ASSERT_TRUE(bar.Create(frame, CDlgOption::kTemplate, QRect(0, 0, 230, 300), 3012));
    QWidget* w = bar.GetSafeHwnd();
    // Hidden (the zoom window turned off), it stays hidden and in place with the pointer on it.
    XTestFakeMotionEvent(x.d, -1, 100, 100, CurrentTime);
    XSync(x.d, False);
    bar.Place();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    bar.Show(true);
    ASSERT_TRUE(WaitFor([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
    const Window overlay = Window(frame->GetSafeHwnd()->winId());
    EXPECT_GT(StackIndex(x.d, Window(w->winId())), StackIndex(x.d, overlay));

    // The pointer comes near the top-left bar: it jumps to the bottom-right corner.
    XTestFakeMotionEvent(x.d, -1, 250, 200, CurrentTime);
    XSync(x.d, False);
    ASSERT_TRUE(WaitFor([&] { return w->pos() == QPoint(1920 - 230, 1080 - 300); }, 3000))
        << w->pos().x() << "," << w->pos().y();
    EXPECT_GT(StackIndex(x.d, Window(w->winId())), StackIndex(x.d, overlay));

    w->grab().save(testsupport::ArtifactPath("overlay-zoom-bar.png"));

    bar.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(SnapShotFrame, WindowsMappedOrRaisedAfterTheFreezeStayUnderTheOverlayAndItsBar)
{
    auto* frame = new CSnapShotFrame();
    ASSERT_TRUE(frame->CreateOverlay());
    ASSERT_TRUE(frame->ShowOverlay());
    CDlgOption bar;
    ASSERT_TRUE(bar.Create(frame, CDlgOption::kTemplate, QRect(0, 0, 230, 300), 3012));
    bar.Show(true);
    QWidget* w = bar.GetSafeHwnd();
    ASSERT_TRUE(WaitFor([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
    const Window overlay = Window(frame->GetSafeHwnd()->winId());
    const Window barWindow = x11::GetRootChildOf(x11::WindowId(w->winId()));

    // One window the window manager maps and raises, one that bypasses it.
    const Window managed = x.Create(xtest::Spec(300, 300, 200, 100));
    xtest::WindowSpec s = xtest::Spec(500, 500, 100, 100);
    s.overrideRedirect = true;
    const Window popup = x.Create(s);
    XRaiseWindow(x.d, popup);
    XSync(x.d, False);
    ASSERT_TRUE(WaitFor([&] {
        return x11::IsWindowVisible(managed) && x11::GetRootChildOf(managed) != managed;
    }));
    const Window frameOfManaged = x11::GetRootChildOf(managed);
    auto underTheOverlay = [&] {
        const int o = StackIndex(x.d, overlay);
        return o > StackIndex(x.d, frameOfManaged) && o > StackIndex(x.d, popup) &&
               StackIndex(x.d, barWindow) > o;
    };
    EXPECT_TRUE(WaitFor(underTheOverlay));

    // Raised again later, they go back under it.
    XRaiseWindow(x.d, popup);
    XRaiseWindow(x.d, managed);
    XSync(x.d, False);
    EXPECT_TRUE(WaitFor(underTheOverlay));

    bar.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
