#pragma once
// A photo-like picture on the X server's root window (so that a PNG of the screen costs what a
// real desktop's does), for the benchmarks that grab the screen. Needs $DISPLAY.

#include "bench/BenchSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace bench {

// Puts a photo-like picture on the root window of its own connection, kept open while it lives.
class PhotoOnRoot
{
public:
    // Another seed paints another picture.
    explicit PhotoOnRoot(uint32_t seed = 4242)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        const int w = DisplayWidth(m_display, screen), h = DisplayHeight(m_display, screen);
        const int depth = DefaultDepth(m_display, screen);
        if (depth != 24 && depth != 32)
            return;
        m_width = w;
        m_pixels.assign(size_t(w) * size_t(h) * 4, 0);
        std::vector<char>& pixels = m_pixels;
        PaintPhotoLike(w, h, 4, seed, [&](int y) {
            return reinterpret_cast<uint8_t*>(pixels.data() + size_t(y) * size_t(w) * 4);
        });
        XImage* img = XCreateImage(m_display, DefaultVisual(m_display, screen), unsigned(depth),
                                   ZPixmap, 0, pixels.data(), unsigned(w), unsigned(h), 32, w * 4);
        const Pixmap pm = XCreatePixmap(m_display, root, unsigned(w), unsigned(h), unsigned(depth));
        XPutImage(m_display, pm, DefaultGC(m_display, screen), img, 0, 0, 0, 0, unsigned(w),
                  unsigned(h));
        img->data = nullptr;
        XDestroyImage(img);
        XSetWindowBackgroundPixmap(m_display, root, pm);
        XClearWindow(m_display, root);
        XFreePixmap(m_display, pm);
        XSync(m_display, False);
        m_ok = true;
    }
    ~PhotoOnRoot()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Ok() const { return m_ok; }
    Display* display() const { return m_display; }
    // The picture's pixel (0xRRGGBB), whatever a window shows over it.
    uint32_t Pixel(int x, int y) const
    {
        uint32_t p = 0;
        std::memcpy(&p, m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4, 4);
        return p & 0xFFFFFF;
    }

private:
    Display* m_display = nullptr;
    bool m_ok = false;
    int m_width = 0;
    std::vector<char> m_pixels;
};

} // namespace bench
