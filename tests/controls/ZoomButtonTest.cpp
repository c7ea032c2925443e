// The zoom button against a real X server: a known pattern on the root window, magnified.

// GoogleTest and Qt before Xlib, whose macros would break them.
#include <gtest/gtest.h>

#include "controls/PreviewButtons.h"

#include <QApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QRgb Pattern(int x, int y)
{
    return qRgb((x * 8) & 0xFF, (y * 8) & 0xFF, ((x + y) % 2) ? 255 : 40);
}

// Tiles the root window's background with a 64 x 64 pattern.
class RootPattern
{
public:
    RootPattern()
    {
        d = XOpenDisplay(nullptr);
        if (!d)
            return;
        const int screen = DefaultScreen(d);
        root = RootWindow(d, screen);
        const int depth = DefaultDepth(d, screen);
        pixmap = XCreatePixmap(d, root, 64, 64, unsigned(depth));
        std::vector<uint32_t> pixels(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels[size_t(y * 64 + x)] = Pattern(x, y) & 0xFFFFFF;
        // XDestroyImage frees the data: give it a copy.
        auto* data = static_cast<char*>(std::malloc(pixels.size() * 4));
        std::memcpy(data, pixels.data(), pixels.size() * 4);
        XImage* img = XCreateImage(d, DefaultVisual(d, screen), unsigned(depth), ZPixmap, 0, data,
                                   64, 64, 32, 0);
        GC gc = XCreateGC(d, pixmap, 0, nullptr);
        XPutImage(d, pixmap, gc, img, 0, 0, 0, 0, 64, 64);
        XFreeGC(d, gc);
        XDestroyImage(img);
        XSetWindowBackgroundPixmap(d, root, pixmap);
        XClearWindow(d, root);
        XSync(d, False);
    }
    ~RootPattern()
    {
        if (!d)
            return;
        XSetWindowBackground(d, root, BlackPixel(d, DefaultScreen(d)));
        XClearWindow(d, root);
        XFreePixmap(d, pixmap);
        XCloseDisplay(d);
    }
    Display* d = nullptr;
    Window root = 0;
    Pixmap pixmap = 0;
};

} // namespace

TEST(ZoomButtonX11, MagnifiesTheScreenCornerThreeTimesWithTheCrossHairThere)
{
    RootPattern pattern;
    ASSERT_NE(pattern.d, nullptr) << "this test needs an X server";
    CZoomButton zoom;
    zoom.resize(90, 40); // only the width counts
    const QImage view = zoom.RenderZoom(QPoint(0, 0));
    ASSERT_EQ(view.size(), QSize(90, 90));
    // Every screen pixel is a 3 x 3 block; away from the cross-hair they show the pattern.
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    ASSERT_EQ(view.pixel(3 * x + dx, 3 * y + dy), Pattern(x, y) | 0xFF000000)
                        << x << "," << y;
    // The cross-hair sits on the top-left cell: black bands through it, the cell outlined white.
    EXPECT_EQ(view.pixel(2, 60), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(60, 2), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(3, 0), qRgb(255, 255, 255));

    // Near the far corner the square stays on the screen.
    const QSize screen = QApplication::primaryScreen()
                             ? QSize(DisplayWidth(pattern.d, 0), DisplayHeight(pattern.d, 0))
                             : QSize();
    const QImage corner = zoom.RenderZoom(QPoint(screen.width() - 1, screen.height() - 1));
    ASSERT_FALSE(corner.isNull());
    const int left = screen.width() - 30, top = screen.height() - 30;
    EXPECT_EQ(corner.pixel(3 * 5 + 1, 3 * 5 + 1),
              Pattern((left + 5) % 64, (top + 5) % 64) | 0xFF000000);
}
