/*
 * Paints a picture on the root window and publishes its pixmap under the two properties that other
 * programs read to find the wallpaper. Each change uses a short-lived connection of its own and
 * happens while the server is grabbed, so other clients do not see the old pixmap gone and the new
 * one not yet named. The pixmap outlives its connection through the retain mode, and the next call
 * finds it by the properties and frees it. Failures that can be told beforehand return before the
 * old background is touched.
 */
#include "platform/x11/X11RootBackground.h"

#include "platform/x11/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace x11 {

namespace {

constexpr const char* kRootPmap = "_XROOTPMAP_ID";
constexpr const char* kEsetroot = "ESETROOT_PMAP_ID";

// The pixmap a root property names; 0 when it names none.
Pixmap PropertyPixmap(Display* dpy, Window root, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap id = 0;
    // Asks for one 32-bit item. Xlib reports success for a missing property or another type as
    // well, so type, format and count are checked before the data is read.
    if (XGetWindowProperty(dpy, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        id = *reinterpret_cast<Pixmap*>(data);
    // Xlib may return a buffer even when the checks failed, so it is freed either way.
    if (data)
        XFree(data);
    return id;
}

// Frees the pixmap an earlier setter left behind: when both properties name the same one it
// belongs to a retained client of its own, whose resources go with it.
void FreeOldBackground(Display* dpy, Window root)
{
    // True asks only for existing atoms. If either name is unknown to the server, no root property
    // can bear it, so there is no matching pair to free.
    const Atom rootPmap = XInternAtom(dpy, kRootPmap, True);
    const Atom esetroot = XInternAtom(dpy, kEsetroot, True);
    if (rootPmap == 0 || esetroot == 0)
        return;
    const Pixmap a = PropertyPixmap(dpy, root, rootPmap);
    const Pixmap b = PropertyPixmap(dpy, root, esetroot);
    // Killing by the pixmap's id ends the retained client that made it and so frees what it left.
    // The caller holds the server grab, so the properties cannot change between reading and
    // killing.
    if (a && a == b)
        XKillClient(dpy, a);
    XDeleteProperty(dpy, root, rootPmap);
    XDeleteProperty(dpy, root, esetroot);
}

// Fills the server image from the picture, fast when the visual is the usual 0xRRGGBB.
void FillImage(XImage* xi, const QImage& rgb)
{
    const bool plain = xi->bits_per_pixel == 32 && xi->red_mask == 0xFF0000 &&
                       xi->green_mask == 0xFF00 && xi->blue_mask == 0xFF &&
                       xi->byte_order == LSBFirst;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        if (plain) {
            std::memcpy(xi->data + size_t(y) * xi->bytes_per_line, row, size_t(rgb.width()) * 4);
            continue;
        }
        for (int x = 0; x < rgb.width(); ++x) {
            const auto channel = [](unsigned v, unsigned long mask) {
                // Without this an empty mask would keep the search for its lowest bit from ending.
                if (!mask)
                    return 0ul;
                int shift = 0;
                while (!((mask >> shift) & 1))
                    ++shift;
                unsigned long width = 0;
                while ((mask >> (shift + width)) & 1)
                    ++width;
                // Keeps the channel's top bits and moves them under the mask. For red 200 and mask
                // 0xF800, shift is 11 and width 5: 200 >> 3 is 25, and 25 << 11 is 0xC800.
                return ((v >> (8 - std::min<unsigned long>(8, width))) << shift) & mask;
            };
            const QRgb c = row[x];
            XPutPixel(xi, x, y,
                      channel(qRed(c), xi->red_mask) | channel(qGreen(c), xi->green_mask) |
                          channel(qBlue(c), xi->blue_mask));
        }
    }
}

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

} // namespace

QSize RootSize()
{
    Display* dpy = GetDisplay();
    if (!dpy)
        return {};
    const int screen = DefaultScreen(dpy);
    return {DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
}

bool SetRootBackground(const QImage& screenImage, QString* reason)
{
    if (screenImage.isNull()) {
        SetReason(reason, QStringLiteral("no picture"));
        return false;
    }
    // A connection of its own, closed in retain mode so that the pixmap stays after it. The
    // program's connection comes first: it installs the error handler that keeps an error on
    // this one (an old pixmap already gone) from ending the process.
    Display* dpy = GetDisplay() ? XOpenDisplay(nullptr) : nullptr;
    if (!dpy) {
        SetReason(reason, QStringLiteral("no X server"));
        return false;
    }
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    Visual* visual = DefaultVisual(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    // FillImage builds pixels from the visual's colour masks, which a palette visual does not
    // offer.
    if (visual->c_class != TrueColor || depth < 15) {
        XCloseDisplay(dpy);
        SetReason(reason, QStringLiteral("the screen has no true-colour visual"));
        return false;
    }
    const QImage rgb = screenImage.convertToFormat(QImage::Format_RGB32);
    // Rows are padded to 32 bits and Xlib works out their length: 3 pixels of 16 bits take 6 bytes
    // and are stored in 8. That is why the buffer is sized by bytes_per_line and not by the width.
    XImage* xi = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0, nullptr,
                              unsigned(rgb.width()), unsigned(rgb.height()), 32, 0);
    if (!xi) {
        XCloseDisplay(dpy);
        SetReason(reason, QStringLiteral("no memory for the picture"));
        return false;
    }
    // From the C heap because XDestroyImage releases the data with free; it must not be freed
    // separately.
    xi->data = static_cast<char*>(std::calloc(size_t(xi->bytes_per_line), size_t(rgb.height())));
    if (!xi->data) {
        XDestroyImage(xi);
        XCloseDisplay(dpy);
        SetReason(reason, QStringLiteral("no memory for the picture"));
        return false;
    }
    FillImage(xi, rgb);

    XGrabServer(dpy);
    FreeOldBackground(dpy, root);
    const Pixmap pixmap =
        XCreatePixmap(dpy, root, unsigned(rgb.width()), unsigned(rgb.height()), unsigned(depth));
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XPutImage(dpy, pixmap, gc, xi, 0, 0, 0, 0, unsigned(rgb.width()), unsigned(rgb.height()));
    XFreeGC(dpy, gc);
    XDestroyImage(xi);

    const Atom rootPmap = XInternAtom(dpy, kRootPmap, False);
    const Atom esetroot = XInternAtom(dpy, kEsetroot, False);
    XChangeProperty(dpy, root, rootPmap, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(dpy, root, esetroot, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    // The server keeps its own hold on the background, but the new picture shows only once the
    // window is cleared.
    XSetWindowBackgroundPixmap(dpy, root, pixmap);
    XClearWindow(dpy, root);
    XUngrabServer(dpy);
    // Must be set before closing, or the server would free the pixmap with the connection while
    // the properties still name it.
    XSetCloseDownMode(dpy, RetainPermanent);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

bool ClearRootBackground(QString* reason)
{
    Display* dpy = GetDisplay() ? XOpenDisplay(nullptr) : nullptr;
    if (!dpy) {
        SetReason(reason, QStringLiteral("no X server"));
        return false;
    }
    const Window root = DefaultRootWindow(dpy);
    XGrabServer(dpy);
    FreeOldBackground(dpy, root);
    // A plain colour belongs to the window and needs no pixmap, so this connection can close in
    // the normal mode and leave nothing behind.
    XSetWindowBackground(dpy, root, BlackPixel(dpy, DefaultScreen(dpy)));
    XClearWindow(dpy, root);
    XUngrabServer(dpy);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

} // namespace x11
