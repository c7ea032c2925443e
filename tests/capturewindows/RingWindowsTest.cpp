// The frames and shaped windows on a real X server: the rings' shapes and colours as the screen
// shows them, clicks going through them, dragging by XTest, and staying above other windows
// under a window manager.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include "capturewindows/CWndHighlight.h"
#include "capturewindows/EngineSeams.h"
#include "capturewindows/CWndRecord.h"
#include "capturewindows/CWndTransparent.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"

#include "tests/common/XServer.h"

#include "tests/common/XTestWindows.h"
#include "tests/common/TestSupport.h"

#include <X11/keysym.h>

#include <functional>

namespace {

constexpr uint32_t kBackdrop = 0x204060;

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

// Lets the server and our windows finish what they were asked to do.
void Settle(Display* d, int ms = 300)
{
    XSync(d, False);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

uint32_t ScreenPixel(int x, int y)
{
    uint32_t rgb = 0;
    x11::GrabScreenRect(RECT{x, y, x + 1, y + 1},
                        [&](const x11::PixelView& v) { rgb = v.PixelRGB(0, 0); });
    return rgb;
}

using testsupport::ArtifactPath;

void SaveScreen(const RECT& rc, const QString& name)
{
    QImage img(rc.right - rc.left, rc.bottom - rc.top, QImage::Format_RGB32);
    x11::GrabScreenRect(rc, [&](const x11::PixelView& v) {
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                img.setPixel(x, y, 0xFF000000 | v.PixelRGB(x, y));
    });
    img.save(ArtifactPath(name));
}

class RingWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr) << "these tests need an X server";
        backdrop = x.Backdrop(kBackdrop);
    }
    void Click(int px, int py)
    {
        XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
    }

    xtest::Connection x;
    Window backdrop = 0;
};

TEST_F(RingWindowsTest, TheRecordFrameIsARingInTheStatesColourThatClicksGoThrough)
{
    const Window below = x.Create(xtest::Spec(150, 100, 500, 400));
    XSelectInput(x.d, below, ButtonPressMask);
    CWndRecord frame;
    ASSERT_TRUE(frame.Create(RECT{200, 150, 600, 450}, this));
    frame.SetState(1);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(198, 148) == 0xFF0000; }));
    // The ring lies just outside the rectangle: its inside and its outside show what is below.
    EXPECT_EQ(ScreenPixel(200, 150), xtest::Pattern(50, 50, 0x11));
    EXPECT_EQ(ScreenPixel(196, 146), xtest::Pattern(46, 46, 0x11));
    EXPECT_EQ(ScreenPixel(602, 452), 0xFF0000u);
    SaveScreen(RECT{180, 130, 620, 470}, "record-frame-ready.png");

    struct Case
    {
        UINT state;
        uint32_t colour;
    } cases[] = {{2, 0x00FF00}, {3, 0xFFFF00}, {1, 0xFF0000}};
    for (const Case& c : cases) {
        frame.SetState(c.state);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixel(400, 148) == c.colour; })) << c.state;
    }

    // A click inside the frame reaches the window below.
    Click(400, 300);
    Settle(x.d);
    XEvent ev;
    EXPECT_TRUE(XCheckWindowEvent(x.d, below, ButtonPressMask, &ev));

    // Full screen: hidden.
    frame.OnCommand(record_ids::ID_RECORD_FULLSCREEN);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(198, 148) != 0xFF0000; }));
}

TEST_F(RingWindowsTest, AHighlightOutlinesItsRegionInItsColour)
{
    ResetHighlightIds();
    SetEngineSeams({[](int) { return RECT{300, 200, 503, 301}; }});
    CWndHighlight* h = CreateHighlightWindow(3);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(298, 198) == 0xFF00FF; }));
    EXPECT_EQ(ScreenPixel(500 + 1, 300 + 1), 0xFF00FFu); // 200 x 100 inside
    EXPECT_EQ(ScreenPixel(400, 250), kBackdrop);
    SaveScreen(RECT{280, 180, 520, 320}, "highlight-region.png");
    CloseAllHighlights();
    SetEngineSeams({});
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(298, 198) == kBackdrop; }));
}

TEST_F(RingWindowsTest, AShapedWindowIsDraggedByAPressAndAMoveOnly)
{
    CWndTransparent wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, {}, {}, WS_POPUP | WS_VISIBLE,
                             RECT{0, 0, 0, 0}));
    QImage pic(80, 60, QImage::Format_RGB32);
    pic.fill(0x00FFFF);
    for (int y = 10; y < 50; ++y)
        for (int px = 10; px < 70; ++px)
            pic.setPixel(px, y, 0xFF0000);
    ASSERT_TRUE(wnd.SetBitmap(pic));
    wnd.GetSafeHwnd()->move(100, 100);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(140, 130) == 0xFF0000; }));
    // The key colour is not part of the window.
    EXPECT_EQ(ScreenPixel(102, 102), kBackdrop);

    // A press alone does not move it.
    XTestFakeMotionEvent(x.d, -1, 140, 130, CurrentTime);
    XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
    XSync(x.d, False);
    Settle(x.d);
    XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
    Settle(x.d);
    EXPECT_EQ(wnd.GetSafeHwnd()->pos(), QPoint(100, 100));

    // Press and move: dragged by the same amount.
    XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
    XSync(x.d, False);
    Settle(x.d, 100);
    for (int i = 1; i <= 5; ++i) {
        XTestFakeMotionEvent(x.d, -1, 140 + 10 * i, 130 + 6 * i, CurrentTime);
        XSync(x.d, False);
        Settle(x.d, 50);
    }
    XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
    Settle(x.d);
    EXPECT_EQ(wnd.GetSafeHwnd()->pos(), QPoint(150, 130));
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(190, 160) == 0xFF0000; }));
}

TEST_F(RingWindowsTest, UnderAWindowManagerTheFrameStaysOnItsRectangleAndAboveTheActiveWindow)
{
    ASSERT_EQ(testsupport::StartWindowManager(), QString());
    // The backdrop was made before openbox ran, so it lies above every window openbox stacks;
    // under a window manager it belongs below them.
    XLowerWindow(x.d, backdrop);
    XSync(x.d, False);
    CWndRecord frame;
    ASSERT_TRUE(frame.Create(RECT{200, 150, 600, 450}, this));
    frame.SetState(2);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(400, 148) == 0x00FF00; }));
    EXPECT_EQ(ScreenPixel(198, 300), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(602, 452), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(400, 300), kBackdrop);

    // Another program's window over the same place (where it asked to be), activated.
    xtest::WindowSpec spec = xtest::Spec(150, 100, 500, 400);
    spec.solid = true;
    spec.colour = 0x808080;
    spec.map = false;
    const Window w = x.Create(spec);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = 150;
    hints.y = 100;
    hints.width = 500;
    hints.height = 400;
    XSetWMNormalHints(x.d, w, &hints);
    XMapWindow(x.d, w);
    XSync(x.d, False);
    ASSERT_TRUE(x11::WaitForVisible(w, 5000));
    x11::SetForegroundWindow(w);
    ASSERT_TRUE(WaitFor([&] { return x11::GetForegroundWindow() == w; }));
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(400, 300) == 0x808080; }));
    Settle(x.d);
    EXPECT_EQ(ScreenPixel(400, 148), 0x00FF00u);
    SaveScreen(RECT{100, 50, 700, 550}, "record-frame-above-active-window.png");

    // Moved as the follow timer moves it: on its new rectangle, and the window stays active.
    RECT moved{300, 250, 700, 550};
    frame.SetRecordRect(moved);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(500, 248) == 0x00FF00; }));
    EXPECT_EQ(ScreenPixel(400, 148), 0x808080u);
    EXPECT_EQ(x11::GetForegroundWindow(), x11::WindowId(w));

    // Dragged by its border: the rectangle goes with the pointer.
    XTestFakeMotionEvent(x.d, -1, 500, 248, CurrentTime);
    XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
    XSync(x.d, False);
    Settle(x.d, 100);
    for (int i = 1; i <= 5; ++i) {
        XTestFakeMotionEvent(x.d, -1, 500 + 8 * i, 248 + 6 * i, CurrentTime);
        XSync(x.d, False);
        Settle(x.d, 50);
    }
    XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
    Settle(x.d);
    const RECT dragged = frame.GetRecordRect();
    EXPECT_EQ(dragged.left, 340);
    EXPECT_EQ(dragged.top, 280);
    EXPECT_EQ(dragged.right, 740);
    EXPECT_EQ(dragged.bottom, 580);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(540, 278) == 0x00FF00; }));
}

} // namespace
