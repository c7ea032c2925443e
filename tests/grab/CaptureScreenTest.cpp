// The capture primitives against a real X server: windows painted with a known pattern at known
// places, grabbed through the screen, window, desktop, cursor, menu and off-screen paths.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "grab/CaptureScreen.h"
#include "grab/ResizeHook.h"

#include "options/CCursorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "platform/framework/Prompts.h"
#include "tests/common/AnswerPrompts.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"
#include "tests/common/XTestWindows.h"

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

constexpr uint32_t kBackdrop = 0x204060;
constexpr uint32_t kBorder = 0x123456;

using Expected = std::function<uint32_t(int, int)>;

// Every pixel of the image against the expected colour at its place (opaque at 32 bits).
testing::AssertionResult PixelsAre(const FCObjImage* img, int width, int height,
                                   const Expected& want, int bits = 24)
{
    if (!img)
        return testing::AssertionFailure() << "no image";
    if (img->ColorBits() != bits || img->Width() != width || img->Height() != height)
        return testing::AssertionFailure()
               << "image is " << img->Width() << "x" << img->Height() << "x" << img->ColorBits()
               << ", expected " << width << "x" << height << "x" << bits;
    const uint32_t alpha = bits == 32 ? 0xFF000000u : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (img->GetPixelData(x, y) != (want(x, y) | alpha))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex
                       << img->GetPixelData(x, y) << ", expected " << want(x, y);
    return testing::AssertionSuccess();
}

CCursorOptions NoCursor()
{
    CCursorOptions o;
    o.CursorMethod = CCursorOptions::NoCursor;
    return o;
}

class CaptureScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr) << "these tests need an X server";
        ASSERT_NE(x11::GetDisplay(), nullptr);
        x.Backdrop(kBackdrop);
        m_previous = SetPromptAnswerer([this](const PromptRequest& r) {
            messages.push_back(r.text);
            PromptAnswer a;
            a.result = IDOK;
            return a;
        });
        m_untrapped = x11::UntrappedErrorCount();
    }
    void TearDown() override
    {
        x.Key(XK_Shift_L, false);
        x.Key(XK_Alt_L, false);
        for (const char* prop : {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING"})
            x.DeleteProperty(x.Root(), prop);
        SetPromptAnswerer(m_previous);
        EXPECT_EQ(x11::UntrappedErrorCount(), m_untrapped) << "an X error escaped its trap";
    }

    // The pattern of a window whose client area starts at (wx, wy), seen from the screen
    // rectangle starting at (ox, oy); the backdrop elsewhere.
    static Expected WindowOnBackdrop(const xtest::WindowSpec& s, int ox, int oy)
    {
        return [s, ox, oy](int x, int y) {
            const int sx = x + ox - s.x - s.border, sy = y + oy - s.y - s.border;
            if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
                return xtest::Pattern(sx, sy, s.tag);
            if (sx >= -s.border && sy >= -s.border && sx < s.width + s.border
                && sy < s.height + s.border)
                return s.borderColour;
            return kBackdrop;
        };
    }

    xtest::Connection x;
    std::vector<QString> messages;
    int m_untrapped = 0;
    PromptAnswerer m_previous;
};

TEST_F(CaptureScreenTest, ScreenRectanglesAreClippedToTheScreen)
{
    xtest::WindowSpec s = xtest::Spec(1880, 1040, 60, 50);
    x.Create(s);
    struct Case
    {
        RECT request;
        RECT expected; // the clipped area, empty when nothing is captured
    } cases[] = {
        {{1870, 1030, 1900, 1060}, {1870, 1030, 1900, 1060}},
        {{1900, 1000, 1960, 1100}, {1900, 1000, 1920, 1080}}, // past the right and bottom
        {{-10, -5, 30, 20}, {0, 0, 30, 20}},                  // before the left and top
        {{1920, 0, 2000, 10}, {0, 0, 0, 0}},                  // wholly off the screen
        {{100, 100, 100, 200}, {0, 0, 0, 0}},                 // zero width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request.left << "," << c.request.top);
        CapturedImage img = CaptureScreenRect(c.request, NoCursor());
        if (IsRectEmpty(c.expected)) {
            EXPECT_EQ(img, nullptr);
            continue;
        }
        EXPECT_TRUE(PixelsAre(img.get(), c.expected.right - c.expected.left,
                              c.expected.bottom - c.expected.top,
                              WindowOnBackdrop(s, c.expected.left, c.expected.top)));
    }
    EXPECT_TRUE(messages.empty());
}

// A Wayland desktop's still holds the screen from its (0, 0); a monitor left of it or a still
// smaller than the monitors leaves parts of the rectangle that the still does not hold. The cut
// is the part of the rectangle the still holds, each pixel in its place, and what no monitor
// shows has the background.
TEST(CutFromStill, ThePartTheStillHoldsWithWhatNoMonitorShowsInTheBackground)
{
    QImage still(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x)
            still.setPixel(x, y, 0xFF000000u | xtest::Pattern(x, y, 7));
    const COLORREF background = RGB(0x11, 0x22, 0x33);
    // A monitor left of the still's origin over the top half, one over the still's top half,
    // and one under it that ends at x 60 (the still's bottom right is on no monitor); the last
    // case's monitor is wider than the still.
    const std::vector<screen::Monitor> three{{RECT{-40, 0, 0, 50}, 1.0, false, "left"},
                                             {RECT{0, 0, 100, 50}, 1.0, true, "top"},
                                             {RECT{0, 50, 60, 100}, 1.0, false, "bottom"}};
    const std::vector<screen::Monitor> wide{{RECT{0, 0, 140, 100}, 1.0, true, "wide"}};
    struct Case
    {
        RECT rc;
        const std::vector<screen::Monitor>* monitors;
    } cases[] = {
        {{-20, 30, 100, 100}, &three}, // starts left of the still
        {{10, 10, 90, 90}, &three},    // within the still
        {{50, 20, 140, 80}, &wide},    // past the still's right edge
    };
    // The desktop's own still (RGB32) is read in place; another format is converted first. Both
    // give 24- and 32-bit pictures.
    const struct
    {
        QImage still;
        int bits;
    } kinds[] = {{still, 24}, {still, 32}, {still.convertToFormat(QImage::Format_RGB888), 24},
                 {still.convertToFormat(QImage::Format_RGB888), 32}};
    for (const auto& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.rc.left << "," << c.rc.top << " format "
                                            << kind.still.format() << " bits " << kind.bits);
            const CapturedImage img = CutFromStill(kind.still, c.rc, *c.monitors, background, kind.bits);
            const RECT held{std::max(c.rc.left, LONG{0}), std::max(c.rc.top, LONG{0}), std::min(c.rc.right, LONG{100}),
                            std::min(c.rc.bottom, LONG{100})};
            const Expected want = [&](int x, int y) -> uint32_t {
                const POINT pt{held.left + x, held.top + y};
                const bool shown = std::any_of(c.monitors->begin(), c.monitors->end(),
                                               [&](const screen::Monitor& m) { return PtInRect(m.rect, pt); });
                if (!shown)
                    return 0x112233;
                return xtest::Pattern(pt.x, pt.y, 7);
            };
            EXPECT_TRUE(PixelsAre(img.get(), held.right - held.left, held.bottom - held.top, want,
                                  kind.bits));
        }
    }
    EXPECT_EQ(CutFromStill(still, RECT{100, 0, 140, 50}, wide, background), nullptr)
        << "a rectangle the still holds none of is no picture";
}

TEST_F(CaptureScreenTest, WindowClientAreaAndWholeWindowWithItsBorder)
{
    xtest::WindowSpec s = xtest::Spec(300, 200, 90, 70);
    s.border = 4;
    s.borderColour = kBorder;
    const Window w = x.Create(s);

    CapturedImage client = CaptureWindowBitmap(w, true, NoCursor());
    EXPECT_TRUE(PixelsAre(client.get(), 90, 70, [&](int px, int py) { return xtest::Pattern(px, py, s.tag); }));
    CapturedImage whole = CaptureWindowBitmap(w, false, NoCursor());
    EXPECT_TRUE(PixelsAre(whole.get(), 98, 78, WindowOnBackdrop(s, 300, 200)));

    // A window manager's frame around the window belongs to the whole window.
    x.SetCardinals(w, "_NET_FRAME_EXTENTS", {3, 5, 20, 2});
    CapturedImage framed = CaptureWindowBitmap(w, false, NoCursor());
    EXPECT_TRUE(PixelsAre(framed.get(), 98 + 8, 78 + 22, WindowOnBackdrop(s, 300 - 3, 200 - 20)));
    RECT rc;
    ASSERT_TRUE(x11::GetWindowRect(w, rc));
    EXPECT_EQ(rc.left, 300 - 3);
    EXPECT_EQ(rc.top, 200 - 20);
    EXPECT_EQ(rc.right, 300 + 98 + 5);
    EXPECT_EQ(rc.bottom, 200 + 78 + 2);
}

TEST_F(CaptureScreenTest, ShiftForcesTheClientAreaAndAltTheWholeWindow)
{
    xtest::WindowSpec s = xtest::Spec(500, 400, 40, 30);
    s.border = 2;
    s.borderColour = kBorder;
    const Window w = x.Create(s);

    x.Key(XK_Shift_L, true);
    CapturedImage shifted = CaptureWindowBitmap(w, false, NoCursor());
    x.Key(XK_Shift_L, false);
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->Width(), 40);
    EXPECT_EQ(shifted->Height(), 30);

    x.Key(XK_Alt_L, true);
    CapturedImage alt = CaptureWindowBitmap(w, true, NoCursor());
    x.Key(XK_Alt_L, false);
    EXPECT_TRUE(PixelsAre(alt.get(), 44, 34, WindowOnBackdrop(s, 500, 400)));
}

TEST_F(CaptureScreenTest, WindowsPartlyLeftOfOrAboveTheScreenGiveTheirVisiblePart)
{
    struct Case
    {
        int x, y;
    } cases[] = {{-30, 100}, {200, -25}, {-12, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        xtest::WindowSpec s = xtest::Spec(c.x, c.y, 80, 60);
        const Window w = x.Create(s);
        CapturedImage img = CaptureWindowBitmap(w, true, NoCursor());
        const int cutX = c.x < 0 ? -c.x : 0, cutY = c.y < 0 ? -c.y : 0;
        EXPECT_TRUE(PixelsAre(img.get(), 80 - cutX, 60 - cutY, [&](int px, int py) {
            return xtest::Pattern(px + cutX, py + cutY, s.tag);
        }));
        XDestroyWindow(x.d, w);
        XSync(x.d, False);
    }
}

TEST_F(CaptureScreenTest, DesktopIsTheWholeScreen)
{
    xtest::WindowSpec s = xtest::Spec(700, 500, 33, 21);
    x.Create(s);
    // At 32 bits (the overlay's layer) the same pixels, opaque.
    for (const int bits : {24, 32}) {
        CapturedImage img = CaptureDesktopBitmap(NoCursor(), kUnshownBackground, bits);
        EXPECT_TRUE(PixelsAre(img.get(), 1920, 1080, WindowOnBackdrop(s, 0, 0), bits));
    }
}

// A screen full of rows that differ: a big grab, read and converted band by band, has every
// row in its place, at the screen's edges and away from them.
TEST_F(CaptureScreenTest, EveryRowOfABigGrabIsInItsPlace)
{
    xtest::WindowSpec s = xtest::Spec(0, 0, 1920, 1080);
    s.tag = 0x4D;
    x.Create(s);
    for (const RECT& rc : {RECT{0, 0, 1920, 1080}, RECT{7, 2, 1913, 1077}, RECT{0, 333, 1920, 402}}) {
        SCOPED_TRACE(testing::Message() << rc.left << "," << rc.top);
        CapturedImage img = CaptureScreenRect(rc, NoCursor());
        EXPECT_TRUE(PixelsAre(img.get(), rc.right - rc.left, rc.bottom - rc.top,
                              WindowOnBackdrop(s, rc.left, rc.top)));
    }
}

TEST_F(CaptureScreenTest, HiddenWindowIsShownForTheGrabAndHiddenAgain)
{
    xtest::WindowSpec s = xtest::Spec(50, 60, 70, 40);
    s.map = false;
    const Window w = x.Create(s);
    ASSERT_EQ(x.MapState(w), IsUnmapped);
    CapturedImage img = CaptureWindowBitmap(w, true, NoCursor());
    EXPECT_TRUE(PixelsAre(img.get(), 70, 40, [&](int px, int py) { return xtest::Pattern(px, py, s.tag); }));
    XSync(x.d, False);
    EXPECT_EQ(x.MapState(w), IsUnmapped);
}

TEST_F(CaptureScreenTest, MinimisedWindowIsRestoredBeforeTheGrab)
{
    xtest::WindowSpec s = xtest::Spec(80, 90, 50, 30);
    s.map = false;
    const Window w = x.Create(s);
    const Atom wmState = XInternAtom(x.d, "WM_STATE", False);
    std::vector<long> iconic{3, 0};
    XChangeProperty(x.d, w, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic.data()), 2);
    XSync(x.d, False);
    ASSERT_TRUE(x11::IsIconic(w));
    CapturedImage img = CaptureWindowBitmap(w, true, NoCursor());
    EXPECT_TRUE(PixelsAre(img.get(), 50, 30, [&](int px, int py) { return xtest::Pattern(px, py, s.tag); }));
    XSync(x.d, False);
    EXPECT_EQ(x.MapState(w), IsViewable) << "a restored window stays restored";
}

TEST_F(CaptureScreenTest, InvalidWindowShowsMessage194)
{
    const Window w = x.Create(xtest::WindowSpec{});
    XDestroyWindow(x.d, w);
    XSync(x.d, False);
    for (x11::WindowId id : {x11::WindowId(w), x11::WindowId(0)}) {
        messages.clear();
        EXPECT_EQ(CaptureWindowBitmap(id, false, NoCursor()), nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QStringLiteral("Failed to capture specified window."));
    }
    EXPECT_EQ(CapturePrintWindow(w), nullptr);
}

TEST_F(CaptureScreenTest, WindowVanishingDuringTheCaptureRaisesNoError)
{
    xtest::WindowSpec s;
    s.map = false;
    const Window w = x.Create(s);
    // Another client destroys the window as soon as the capture has shown it.
    std::thread killer([w] {
        xtest::Connection other;
        XSelectInput(other.d, w, StructureNotifyMask);
        XSync(other.d, False);
        XEvent ev;
        for (;;) {
            XWindowEvent(other.d, w, StructureNotifyMask, &ev);
            if (ev.type == MapNotify)
                break;
        }
        XDestroyWindow(other.d, w);
        XSync(other.d, False);
    });
    // Give the other client time to select its events: wait until it has (its request is
    // visible as the window's event mask).
    for (;;) {
        XWindowAttributes a;
        XGetWindowAttributes(x.d, w, &a);
        if (a.all_event_masks & StructureNotifyMask)
            break;
        std::this_thread::yield();
    }
    CapturedImage img = CaptureWindowBitmap(w, true, NoCursor());
    killer.join();
    // Whether the grab came before or after the window went, the capture ends cleanly.
    if (img) {
        EXPECT_EQ(img->Width(), s.width);
    }
    EXPECT_FALSE(x11::IsWindow(w));
}

TEST_F(CaptureScreenTest, ActualCursorLandsAtItsPositionMinusTheAreaCorner)
{
    xtest::WindowSpec s = xtest::Spec(100, 100, 200, 150);
    const Window w = x.Create(s);
    // An 8x8 cursor: red left half, blue right half, hot spot (2, 3).
    const char bits[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
    const char mask[8] = {char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    Pixmap src = XCreateBitmapFromData(x.d, w, bits, 8, 8);
    Pixmap msk = XCreateBitmapFromData(x.d, w, mask, 8, 8);
    XColor red{}, blue{};
    red.red = 0xFFFF;
    blue.blue = 0xFFFF;
    Cursor cur = XCreatePixmapCursor(x.d, src, msk, &red, &blue, 2, 3);
    XDefineCursor(x.d, w, cur);
    x.WarpPointer(150, 140);

    CCursorOptions actual; // method 1 by default
    const RECT area{120, 120, 220, 200};
    CapturedImage img = CaptureScreenRect(area, actual);
    const int left = 150 - 2 - 120, top = 140 - 3 - 120;
    const Expected background = WindowOnBackdrop(s, 120, 120);
    EXPECT_TRUE(PixelsAre(img.get(), 100, 80, [&](int px, int py) -> uint32_t {
        const int cx = px - left, cy = py - top;
        if (cx >= 0 && cy >= 0 && cx < 8 && cy < 8)
            return cx < 4 ? 0xFF0000 : 0x0000FF;
        return background(px, py);
    }));

    // The same cursor, alone in a cell on the background colour, without hot-spot correction.
    CapturedImage cell = CaptureCursorImage(RGB(0x10, 0x20, 0x30));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Width(), x11::GetCursorCellSize());
    EXPECT_TRUE(PixelsAre(cell.get(), cell->Width(), cell->Height(), [](int px, int py) -> uint32_t {
        if (px < 8 && py < 8)
            return px < 4 ? 0xFF0000 : 0x0000FF;
        return 0x102030;
    }));

    // A window capture puts it at the same place relative to the window.
    CapturedImage win = CaptureWindowBitmap(w, true, actual);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->GetPixelData(150 - 2 - 100, 140 - 3 - 100), 0xFF0000u);
    EXPECT_EQ(win->GetPixelData(150 - 2 - 100 + 4, 140 - 3 - 100), 0x0000FFu);
    XFreeCursor(x.d, cur);
    XFreePixmap(x.d, src);
    XFreePixmap(x.d, msk);
}

TEST_F(CaptureScreenTest, OpenMenusAreTheForegroundClientsPopups)
{
    xtest::WindowSpec main = xtest::Spec(100, 100, 300, 200);
    const Window app = x.Create(main);
    auto popup = [](int px, int py) {
        xtest::WindowSpec s = xtest::Spec(px, py, 120, 90);
        s.border = 1;
        s.overrideRedirect = true;
        return s;
    };

    std::vector<RECT> rects;
    x.SetCardinals(x.Root(), "_NET_ACTIVE_WINDOW", {app}, XA_WINDOW);
    GetOpenMenuRects(rects, true);
    EXPECT_TRUE(rects.empty()) << "no menu is open";

    x.Create(popup(150, 150));
    x.Create(popup(271, 170));
    xtest::Connection other; // another program's popup above them is not a menu of the app
    other.Create(popup(600, 600));

    GetOpenMenuRects(rects, true);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].left, 150);
    EXPECT_EQ(rects[0].right, 150 + 122);
    EXPECT_EQ(rects[1].left, 271);
    EXPECT_EQ(rects[1].bottom, 170 + 92);

    rects.clear();
    GetOpenMenuRects(rects, false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 271);

    // Without the window manager's hint, the window with the input focus is the foreground.
    x.DeleteProperty(x.Root(), "_NET_ACTIVE_WINDOW");
    XSetInputFocus(x.d, app, RevertToParent, CurrentTime);
    XSync(x.d, False);
    rects.clear();
    GetOpenMenuRects(rects, true);
    EXPECT_EQ(rects.size(), 2u);
}

TEST_F(CaptureScreenTest, PrintWindowReadsTheWindowsOwnDrawingWhereItIsCoveredOrOffScreen)
{
    ASSERT_TRUE(IsPrintWindowSupported()) << "Xvfb has the Composite extension";
    xtest::WindowSpec s = xtest::Spec(1800, 300, 200, 100);
    s.border = 3;
    s.borderColour = kBorder;
    const Window w = x.Create(s);
    xtest::WindowSpec cover = xtest::Spec(1820, 320, 64, 48);
    cover.solid = true;
    cover.colour = 0xABCDEF;
    x.Create(cover);

    CapturedImage img = CapturePrintWindow(w);
    EXPECT_TRUE(PixelsAre(img.get(), 200, 100, [&](int px, int py) { return xtest::Pattern(px, py, s.tag); }));
}

TEST_F(CaptureScreenTest, FixedSizeCaptureResizesTheActiveWindowAndPutsItBack)
{
    xtest::WindowSpec s = xtest::Spec(40, 50, 100, 80);
    const Window w = x.Create(s);
    // The window limits itself to 150x150.
    XSizeHints hints{};
    hints.flags = PMaxSize;
    hints.max_width = 150;
    hints.max_height = 150;
    XSetWMNormalHints(x.d, w, &hints);
    x.SetCardinals(x.Root(), "_NET_ACTIVE_WINDOW", {w}, XA_WINDOW);

    CExtendedWindowOptions opts;
    opts.SelectExtendedWindow = 1;
    opts.PreviewExtendedWindow = 0;
    opts.Width = 300;
    opts.Height = 200;
    // The capture is made before the extended-window prompt is asked; cancelling it keeps the
    // capture.
    testsupport::AnswerPrompts prompts;
    CapturedImage img = CaptureFixedSizeWindow(opts);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::ExtendedWindow);
    EXPECT_EQ(prompts.asked[0].window, w);
    // The background tiles the window's new area.
    EXPECT_TRUE(PixelsAre(img.get(), 300, 200, [&](int px, int py) {
        return xtest::Pattern(px % 100, py % 80, s.tag);
    }));

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x.d, w, &a));
    EXPECT_EQ(a.x, 40);
    EXPECT_EQ(a.y, 50);
    EXPECT_EQ(a.width, 100);
    EXPECT_EQ(a.height, 80);
    XSizeHints back{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x.d, w, &back, &supplied));
    EXPECT_TRUE(back.flags & PMaxSize);
    EXPECT_EQ(back.max_width, 150);
}

} // namespace
