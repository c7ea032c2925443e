// The X window layer against a real server: the window list with and without the window
// manager's hints, titles and classes, the foreground window, the window under a point, the
// monitors and the two grab paths.

// GoogleTest and Qt before Xlib, whose macros (None, Bool) would break them.
#include <gtest/gtest.h>

#include "tests/common/LogCapture.h"

#include <QLoggingCategory>

#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"
#include "tests/common/XTestWindows.h"

#include <algorithm>

namespace {

class X11WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr) << "these tests need an X server";
        ASSERT_NE(x11::GetDisplay(), nullptr);
        m_untrapped = x11::UntrappedErrorCount();
    }
    void TearDown() override
    {
        for (const char* prop : {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING"})
            x.DeleteProperty(x.Root(), prop);
        EXPECT_EQ(x11::UntrappedErrorCount(), m_untrapped);
    }

    static xtest::WindowSpec At(int px, int py, int w = 40, int h = 30)
    {
        return xtest::Spec(px, py, w, h);
    }

    xtest::Connection x;
    int m_untrapped = 0;
};

TEST_F(X11WindowTest, StackingOrderFromTheWindowManagerOrFromTheTree)
{
    const Window a = x.Create(At(10, 10));
    const Window b = x.Create(At(20, 20));
    const Window hidden = x.Create([&] {
        auto s = At(30, 30);
        s.map = false;
        return s;
    }());
    std::vector<x11::WindowId> tree = x11::GetStackingOrder();
    auto pos = [&](x11::WindowId w) { return std::find(tree.begin(), tree.end(), w) - tree.begin(); };
    ASSERT_LT(pos(a), pos(b)) << "bottom to top";
    EXPECT_LT(pos(b), long(tree.size()));
    EXPECT_EQ(pos(hidden), long(tree.size())) << "unmapped windows are not listed";

    XRaiseWindow(x.d, a);
    XSync(x.d, False);
    tree = x11::GetStackingOrder();
    EXPECT_GT(pos(a), pos(b));

    x.SetCardinals(x.Root(), "_NET_CLIENT_LIST_STACKING", {b, hidden, a}, XA_WINDOW);
    EXPECT_EQ(x11::GetStackingOrder(), (std::vector<x11::WindowId>{b, hidden, a}));
}

TEST_F(X11WindowTest, TitlesAndClasses)
{
    const Window w = x.Create(At(50, 50));
    XStoreName(x.d, w, "Plain \xE9t\xE9");
    XSync(x.d, False);
    EXPECT_EQ(x11::GetWindowText(w), QString::fromUtf8("Plain été")) << "WM_NAME is Latin-1";
    x.SetString(w, "_NET_WM_NAME", "UTF8_STRING", "Ünïcode title");
    EXPECT_EQ(x11::GetWindowText(w), QString::fromUtf8("Ünïcode title"));

    XClassHint hint{const_cast<char*>("instance"), const_cast<char*>("Internet Explorer_Server")};
    XSetClassHint(x.d, w, &hint);
    XSync(x.d, False);
    EXPECT_EQ(x11::GetClassName(w), QStringLiteral("Internet Explorer_Server"));
    EXPECT_EQ(x11::GetClassName(x.Root()), QString());
}

TEST_F(X11WindowTest, ForegroundWindowFromTheHintOrTheFocus)
{
    const Window a = x.Create(At(100, 100));
    const Window b = x.Create(At(200, 100));
    x.SetCardinals(x.Root(), "_NET_ACTIVE_WINDOW", {a}, XA_WINDOW);
    EXPECT_EQ(x11::GetForegroundWindow(), a);

    // A stale hint is ignored; the focus decides, reported as its top-level window.
    XDestroyWindow(x.d, a);
    XSetWindowAttributes attrs{};
    const Window child = XCreateWindow(x.d, b, 5, 5, 10, 10, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, 0, &attrs);
    XMapWindow(x.d, child);
    XSetInputFocus(x.d, child, RevertToParent, CurrentTime);
    XSync(x.d, False);
    EXPECT_EQ(x11::GetForegroundWindow(), b);
}

// A window that is gone reads as no title; the server's error reply goes to the x11 log's debug
// lines, which the logging rules turn on.
TEST_F(X11WindowTest, AGoneWindowReadsAsNothingAndTheServersErrorIsLogged)
{
    const Window w = x.Create(At(50, 50));
    x.SetString(w, "_NET_WM_NAME", "UTF8_STRING", "soon gone");
    XDestroyWindow(x.d, w);
    XSync(x.d, False);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvex.x11.debug=true"));
    testsupport::LogCapture log("quorvex.x11");
    EXPECT_EQ(x11::GetWindowText(w), QString());
    QLoggingCategory::setFilterRules({});
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("error reply %1 ").arg(BadWindow)))
        << log.lines.first().toStdString();
    EXPECT_TRUE(log.lines.first().endsWith(QStringLiteral("0x%1").arg(w, 0, 16)))
        << log.lines.first().toStdString();
}

TEST_F(X11WindowTest, WindowUnderAPointIsTheDeepestMappedOne)
{
    const Window top = x.Create(At(300, 300, 100, 100));
    XSetWindowAttributes attrs{};
    const Window child = XCreateWindow(x.d, top, 10, 20, 30, 30, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, 0, &attrs);
    XMapWindow(x.d, child);
    const Window unmapped = XCreateWindow(x.d, top, 60, 60, 30, 30, 0, CopyFromParent,
                                          InputOutput, CopyFromParent, 0, &attrs);
    XSync(x.d, False);
    EXPECT_EQ(x11::WindowFromPoint(POINT{315, 325}), child);
    EXPECT_EQ(x11::WindowFromPoint(POINT{365, 365}), top) << "an unmapped child is skipped";
    EXPECT_EQ(x11::WindowFromPoint(POINT{301, 301}), top);
    EXPECT_EQ(x11::GetRootChildOf(child), top);
    EXPECT_TRUE(x11::IsSameClient(child, top));
    EXPECT_FALSE(x11::IsSameClient(child, x.Root()));
    (void)unmapped;
}

TEST_F(X11WindowTest, MonitorsAndThePrimaryScreen)
{
    const std::vector<x11::MonitorInfo> mons = x11::GetMonitors();
    ASSERT_FALSE(mons.empty());
    const RECT primary = x11::GetPrimaryScreenRect();
    EXPECT_EQ(primary.right - primary.left, 1920);
    EXPECT_EQ(primary.bottom - primary.top, 1080);
    EXPECT_EQ(x11::GetVirtualScreenSize().cx, 1920);
}

TEST_F(X11WindowTest, DrawablesAreReadThroughSharedMemoryOrDirectly)
{
    xtest::WindowSpec s = At(0, 0, 37, 23); // an odd width exercises the row tails
    s.tag = 0x5A;
    const Window w = x.Create(s);
    std::vector<uint8_t> row(37 * 3);
    bool seen = false;
    ASSERT_TRUE(x11::GrabScreenRect(RECT{0, 0, 37, 23}, [&](const x11::PixelView& v) {
        seen = true;
        for (int y = 0; y < v.height; ++y) {
            v.RowToBGR24(y, row.data());
            for (int px = 0; px < v.width; ++px) {
                const uint32_t want = xtest::Pattern(px, y, s.tag);
                ASSERT_EQ(v.PixelRGB(px, y), want);
                ASSERT_EQ(row[size_t(px) * 3], want & 0xFF);
                ASSERT_EQ(row[size_t(px) * 3 + 1], (want >> 8) & 0xFF);
                ASSERT_EQ(row[size_t(px) * 3 + 2], want >> 16);
            }
        }
    }));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(x11::IsSharedMemoryGrab()) << "Xvfb is local: the grab uses MIT-SHM";

    // The same rectangle again, after the screen changed there: the kept image shows the new
    // pixels, not the last grab's.
    xtest::WindowSpec above = At(0, 0, 37, 23);
    above.tag = 0x3C;
    const Window cover = x.Create(above);
    long wrong = 0;
    ASSERT_TRUE(x11::GrabScreenRect(RECT{0, 0, 37, 23}, [&](const x11::PixelView& v) {
        for (int y = 0; y < v.height; ++y)
            for (int px = 0; px < v.width; ++px)
                wrong += v.PixelRGB(px, y) != xtest::Pattern(px, y, above.tag);
    }));
    EXPECT_EQ(wrong, 0);
    XDestroyWindow(x.d, cover);
    XSync(x.d, False);

    // A rectangle past the drawable's edge is refused, a window can be read directly.
    EXPECT_FALSE(x11::GrabScreenRect(RECT{1900, 0, 1921, 10}, [](const x11::PixelView&) {}));
    EXPECT_TRUE(x11::GrabDrawable(w, RECT{1, 1, 5, 5}, [&](const x11::PixelView& v) {
        EXPECT_EQ(v.PixelRGB(0, 0), xtest::Pattern(1, 1, s.tag));
    }));
    XDestroyWindow(x.d, w);
    XSync(x.d, False);
    EXPECT_FALSE(x11::GrabDrawable(w, RECT{0, 0, 5, 5}, [](const x11::PixelView&) {}));

    // A pixmap has no visual, so its image carries no colour masks of its own.
    const Pixmap pm = XCreatePixmap(x.d, x.Root(), 8, 8, unsigned(DefaultDepth(x.d, DefaultScreen(x.d))));
    GC gc = XCreateGC(x.d, pm, 0, nullptr);
    XSetForeground(x.d, gc, 0x112233);
    XFillRectangle(x.d, pm, gc, 0, 0, 8, 8);
    XFreeGC(x.d, gc);
    XSync(x.d, False);
    EXPECT_TRUE(x11::GrabDrawable(pm, RECT{2, 2, 6, 6}, [](const x11::PixelView& v) {
        EXPECT_EQ(v.PixelRGB(3, 3), 0x112233u);
    }));
    XFreePixmap(x.d, pm);
    XSync(x.d, False);
}

// A tall rectangle comes in bands of whole rows, top band first, each band holding the screen's
// own rows; a short or narrow one in one band; a window that is gone gives no band.
TEST_F(X11WindowTest, ATallRectangleComesInBandsTopFirstEachHoldingItsOwnRows)
{
    xtest::WindowSpec s = At(0, 0, 1920, 1080);
    s.tag = 0x6B;
    const Window w = x.Create(s);
    struct Case
    {
        RECT rc;
        bool severalBands;
    };
    for (const Case& c : {Case{{0, 0, 1920, 1080}, true}, Case{{5, 3, 1917, 1079}, true},
                          Case{{100, 0, 101, 1080}, false}, Case{{0, 700, 1920, 701}, false}}) {
        SCOPED_TRACE(testing::Message() << c.rc.left << "," << c.rc.top << " to " << c.rc.right
                                        << "," << c.rc.bottom);
        int bands = 0, next = 0;
        long wrong = 0;
        ASSERT_TRUE(x11::GrabScreenRectInBands(c.rc, [&](const x11::PixelView& band, int top) {
            ++bands;
            EXPECT_EQ(top, next) << "bands come top first, none left out";
            EXPECT_EQ(band.width, c.rc.right - c.rc.left);
            next = top + band.height;
            for (int y = 0; y < band.height; ++y)
                for (int px = 0; px < band.width; ++px)
                    wrong += band.PixelRGB(px, y)
                             != xtest::Pattern(c.rc.left + px, c.rc.top + top + y, s.tag);
        }));
        EXPECT_EQ(next, c.rc.bottom - c.rc.top);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(bands > 1, c.severalBands) << bands << " bands";
    }
    EXPECT_TRUE(x11::IsSharedMemoryGrab());
    XDestroyWindow(x.d, w);
    XSync(x.d, False);
    int given = 0;
    EXPECT_FALSE(x11::GrabDrawableInBands(w, RECT{0, 0, 5, 5},
                                          [&](const x11::PixelView&, int) { ++given; }));
    EXPECT_EQ(given, 0);
}

} // namespace

namespace {

TEST(X11Cursor, StandardCursorsAreDrawnFromTheCursorFont)
{
    ASSERT_NE(x11::GetDisplay(), nullptr);
    const int ids[] = {x11::IDC_ARROW,    x11::IDC_IBEAM,    x11::IDC_WAIT,   x11::IDC_CROSS,
                       x11::IDC_UPARROW,  x11::IDC_SIZENWSE, x11::IDC_SIZENESW, x11::IDC_SIZEWE,
                       x11::IDC_SIZENS,   x11::IDC_SIZEALL};
    for (int id : ids) {
        SCOPED_TRACE(id);
        x11::CursorHandle c = x11::LoadStandardCursor(id);
        ASSERT_TRUE(c);
        ASSERT_GT(c->width, 4);
        ASSERT_EQ(c->argb.size(), size_t(c->width) * size_t(c->height));
        EXPECT_TRUE(c->xhot >= 0 && c->xhot < c->width && c->yhot >= 0 && c->yhot < c->height);
        // Black glyph on a white outline, transparent around it.
        int black = 0, white = 0, clear = 0, other = 0;
        for (uint32_t px : c->argb)
            ++(px == 0xFF000000u ? black : px == 0xFFFFFFFFu ? white : px == 0 ? clear : other);
        EXPECT_GT(black, 0);
        EXPECT_GT(white, 0);
        EXPECT_GT(clear, 0);
        EXPECT_EQ(other, 0);
    }
    EXPECT_EQ(x11::LoadStandardCursor(0), nullptr);
    // The arrow's hot spot is its tip: a drawn pixel.
    x11::CursorHandle arrow = x11::LoadStandardCursor(x11::IDC_ARROW);
    EXPECT_NE(arrow->argb[size_t(arrow->yhot * arrow->width + arrow->xhot)], 0u);
}

} // namespace

namespace {

// A server picture of blue, green, red, unused pixels in seeded noise, the unused byte too.
struct ServerPixels
{
    std::vector<uint8_t> bytes;
    x11::PixelView view;

    ServerPixels(int width, int height, int bytesPerLine, uint32_t seed)
        : bytes(size_t(bytesPerLine) * size_t(height))
    {
        for (uint8_t& b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            b = uint8_t(seed >> 24);
        }
        view.data = bytes.data();
        view.width = width;
        view.height = height;
        view.bytesPerLine = bytesPerLine;
        view.bitsPerPixel = 32;
        view.redMask = 0xFF0000;
        view.greenMask = 0xFF00;
        view.blueMask = 0xFF;
    }
};

// The number of bytes of row y converted at out that differ from the pixels' own blue, green and
// red as PixelRGB reads them.
long rowDifferences(const x11::PixelView& v, int y, const uint8_t* out)
{
    long wrong = 0;
    for (int px = 0; px < v.width; ++px) {
        const uint32_t rgb = v.PixelRGB(px, y);
        wrong += out[size_t(px) * 3] != uint8_t(rgb);
        wrong += out[size_t(px) * 3 + 1] != uint8_t(rgb >> 8);
        wrong += out[size_t(px) * 3 + 2] != uint8_t(rgb >> 16);
    }
    return wrong;
}

// Every conversion road this processor has, taken in turn: the widest one again when it goes.
class EachPackingRoad
{
public:
    EachPackingRoad()
    {
        for (const x11::PackingRoad r :
             {x11::PackingRoad::Plain, x11::PackingRoad::Ssse3, x11::PackingRoad::Avx2,
              x11::PackingRoad::Vbmi}) {
            x11::LimitPackingRoad(r);
            if (x11::PackingRoadInUse() == r)
                roads.push_back(r);
        }
    }
    ~EachPackingRoad() { x11::LimitPackingRoad(x11::PackingRoad::Vbmi); }
    EachPackingRoad(const EachPackingRoad&) = delete;
    EachPackingRoad& operator=(const EachPackingRoad&) = delete;

    std::vector<x11::PackingRoad> roads;
};

} // namespace

// Widths around every step of the conversion (16 and 64 pixels, a whole 64-byte store needing 22
// pixels of room) at every start within a 64-byte line, on every road: each pixel lands as its
// three bytes and no byte before or after the row is touched.
TEST(PixelViewRows, EveryWidthAndStartGivesThePixelsAndTouchesNothingElse)
{
    constexpr uint8_t kGuard = 0xA5;
    const EachPackingRoad each;
    EXPECT_GE(each.roads.size(), 1u);
    for (const x11::PackingRoad road : each.roads) {
        x11::LimitPackingRoad(road);
        SCOPED_TRACE(testing::Message() << "road " << int(road));
        for (const int width : {1,  5,  15, 16, 17,  21,  22,  23,  47,   63,
                                64, 65, 85, 86, 127, 128, 129, 255, 1920, 1931}) {
            const ServerPixels server(width, 2, width * 4 + 12, uint32_t(width));
            const size_t rowBytes = size_t(width) * 3;
            for (int start = 0; start < 64; ++start) {
                std::vector<uint8_t> out(64 + rowBytes + 64 + 64, kGuard);
                // On a 64-byte line from where the row starts at `start`.
                uint8_t* base = out.data() + (64 - reinterpret_cast<uintptr_t>(out.data()) % 64);
                uint8_t* row = base + start;
                server.view.RowToBGR24(1, row);
                ASSERT_EQ(rowDifferences(server.view, 1, row), 0) << width << " from " << start;
                ASSERT_EQ(std::count(out.data(), row, kGuard), row - out.data())
                    << width << " from " << start;
                ASSERT_EQ(std::count(row + rowBytes, out.data() + out.size(), kGuard),
                          out.data() + out.size() - (row + rowBytes))
                    << width << " from " << start;
            }
        }
    }
}

// A whole picture bottom row first, padded rows, on every road: small ones, one too big to stay
// in the caches (written around them), a pitch that is no multiple of 64, and a server format that
// takes the per-pixel road.
TEST(PixelViewRows, APictureIsWrittenBottomUpWithItsPaddingCleared)
{
    struct Case
    {
        int width, height, pitch;
        bool bgrx;
    };
    const EachPackingRoad each;
    for (const x11::PackingRoad road : each.roads) {
        x11::LimitPackingRoad(road);
        SCOPED_TRACE(testing::Message() << "road " << int(road));
        for (const Case c :
             {Case{1, 1, 4, true}, Case{37, 23, 112, true}, Case{1920, 1080, 5760, true},
              Case{1931, 1100, 5796, true}, Case{64, 3, 200, true}, Case{37, 23, 112, false}}) {
            ServerPixels server(c.width, c.height, c.width * 4, uint32_t(c.width + c.height));
            if (!c.bgrx) {
                // Red and blue swapped: not the server's usual order.
                server.view.redMask = 0xFF;
                server.view.blueMask = 0xFF0000;
            }
            const size_t bytes = size_t(c.pitch) * size_t(c.height);
            std::vector<uint8_t> out(bytes + 128, 0xA5);
            uint8_t* base = out.data() + (64 - reinterpret_cast<uintptr_t>(out.data()) % 64);
            server.view.ToBGR24BottomUp(base, size_t(c.pitch));
            long wrong = 0, padding = 0;
            for (int r = 0; r < c.height; ++r) {
                const uint8_t* row = base + size_t(r) * size_t(c.pitch);
                wrong += rowDifferences(server.view, c.height - 1 - r, row);
                padding += std::count_if(row + size_t(c.width) * 3, row + c.pitch,
                                         [](uint8_t b) { return b != 0; });
            }
            EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
            EXPECT_EQ(padding, 0) << c.width << "x" << c.height;
            EXPECT_EQ(std::count(base + bytes, out.data() + out.size(), 0xA5),
                      out.data() + out.size() - (base + bytes))
                << c.width << "x" << c.height;
        }
    }
}
