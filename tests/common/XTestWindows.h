/*
 * Builds windows with known pixels on the X server and drives their properties, the keyboard and
 * the pointer, so that a test can tell exactly what it should get back. A WindowSpec describes a
 * window; Connection::Create paints it into a pixmap, makes that the window's background and maps
 * it. Everything goes through one Display, opened by the constructor and closed by the destructor,
 * and the windows vanish with it. The methods that change the server end with XSync, so their
 * requests have been processed when they return.
 */
#pragma once
// Windows made by a test on its own X connection (another client, as a captured program would
// be). Their pixels come from a background pixmap, so the server paints them without the test
// having to answer exposures while the capture runs.

#include "platform/base/WinTypes.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

// The test pattern: red and green give the pixel's place inside its window, blue the window.
inline uint32_t Pattern(int x, int y, uint8_t tag)
{
    // Both coordinates wrap at 256: Pattern(300, 5, 0x11) gives 0x2C0511, since 300 & 0xFF is 44
    // (0x2C). Places 256 pixels apart look the same.
    return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | tag;
}

struct WindowSpec
{
    int x = 0, y = 0, width = 64, height = 48;
    uint8_t tag = 0x11;
    int border = 0;
    uint32_t borderColour = 0;
    // True keeps a window manager from framing, moving or delaying the map of the window.
    bool overrideRedirect = false;
    bool map = true;
    // A single colour instead of the pattern.
    bool solid = false;
    // Used as a raw pixel value, and only when solid is set; tag is then ignored.
    uint32_t colour = 0;
};

inline WindowSpec Spec(int x, int y, int width, int height)
{
    WindowSpec s;
    s.x = x;
    s.y = y;
    s.width = width;
    s.height = height;
    return s;
}

class Connection
{
public:
    // d is null when no server can be reached. Only the destructor allows for that, so d must be
    // checked before any other method is called.
    Connection() : d(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (d)
            XCloseDisplay(d);
    }
    // A copy would close the same Display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Window Root() const { return DefaultRootWindow(d); }

    Window Create(const WindowSpec& s)
    {
        const int screen = DefaultScreen(d);
        // A background pixmap must have the window's depth. The window copies its depth from the
        // root, so the pixmap takes the default depth too.
        Pixmap pm = XCreatePixmap(d, Root(), unsigned(s.width), unsigned(s.height),
                                  unsigned(DefaultDepth(d, screen)));
        GC gc = XCreateGC(d, pm, 0, nullptr);
        if (s.solid) {
            XSetForeground(d, gc, s.colour);
            XFillRectangle(d, pm, gc, 0, 0, unsigned(s.width), unsigned(s.height));
        } else {
            // One 32-bit word per pixel, rows without gaps: pixel (2, 1) of a 64 wide window is at
            // index 66.
            std::vector<uint32_t> pixels(size_t(s.width) * size_t(s.height));
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    pixels[size_t(y) * size_t(s.width) + size_t(x)] = Pattern(x, y, s.tag);
            XImage* img = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                       ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                                       unsigned(s.width), unsigned(s.height), 32, 0);
            XPutImage(d, pm, gc, img, 0, 0, 0, 0, unsigned(s.width), unsigned(s.height));
            // XDestroyImage frees the data it points to, but these pixels belong to the vector, so
            // they are detached first.
            img->data = nullptr;
            XDestroyImage(img);
        }
        XFreeGC(d, gc);
        XSetWindowAttributes a{};
        a.background_pixmap = pm;
        a.border_pixel = s.borderColour;
        a.override_redirect = s.overrideRedirect;
        Window w = XCreateWindow(d, Root(), s.x, s.y, unsigned(s.width), unsigned(s.height),
                                 unsigned(s.border), CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixmap | CWBorderPixel | CWOverrideRedirect, &a);
        // The server keeps the pixmap's contents for as long as the window uses them as
        // background; only our handle goes.
        XFreePixmap(d, pm);
        if (s.map)
            XMapWindow(d, w);
        XSync(d, False);
        return w;
    }

    // A window covering the whole screen in one colour, under everything else.
    Window Backdrop(uint32_t colour)
    {
        WindowSpec s;
        s.width = DisplayWidth(d, DefaultScreen(d));
        s.height = DisplayHeight(d, DefaultScreen(d));
        s.solid = true;
        s.colour = colour;
        // Without this a window manager could frame the backdrop or place it elsewhere. It is
        // mapped on top at first and lowered right after.
        s.overrideRedirect = true;
        Window w = Create(s);
        XLowerWindow(d, w);
        XSync(d, False);
        return w;
    }

    void SetCardinals(Window w, const char* prop, const std::vector<unsigned long>& values,
                      Atom type = XA_CARDINAL)
    {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits. The length
        // is counted in items, not bytes.
        std::vector<long> v(values.begin(), values.end());
        XChangeProperty(d, w, XInternAtom(d, prop, False), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(v.data()), int(v.size()));
        XSync(d, False);
    }
    void SetString(Window w, const char* prop, const char* type, const std::string& value)
    {
        XChangeProperty(d, w, XInternAtom(d, prop, False), XInternAtom(d, type, False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()),
                        int(value.size()));
        XSync(d, False);
    }
    void DeleteProperty(Window w, const char* prop)
    {
        XDeleteProperty(d, w, XInternAtom(d, prop, False));
        XSync(d, False);
    }

    // Control+Shift and the key, pressed and released through XTest.
    void Chord(KeySym key)
    {
        const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
        const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
        const KeyCode code = XKeysymToKeycode(d, key);
        // The modifiers go down first and come up last, so the key's press and release both carry
        // Control+Shift, as a key grab requires.
        XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
        XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XTestFakeKeyEvent(d, shift, False, CurrentTime);
        XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
        XSync(d, False);
    }

    // Whether another client holds Control+Shift and the key: grabbing it here is refused. A
    // grab that succeeds is given back at once.
    bool Grabbed(KeySym key)
    {
        // Static because Xlib's handler is a plain function pointer and its lambda cannot capture.
        // Hence it is reset on each call.
        static bool refused;
        refused = false;
        // Errors from earlier requests arrive here, at the previous handler, and are not mistaken
        // for a refused grab.
        XSync(d, False);
        auto previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
            if (e->error_code == BadAccess)
                refused = true;
            return 0;
        });
        const KeyCode code = XKeysymToKeycode(d, key);
        XGrabKey(d, code, ControlMask | ShiftMask, Root(), False, GrabModeAsync, GrabModeAsync);
        // XGrabKey returns before the server answers. This round trip brings in the BadAccess, if
        // there is one, before refused is read.
        XSync(d, False);
        if (!refused)
            XUngrabKey(d, code, ControlMask | ShiftMask, Root());
        XSync(d, False);
        XSetErrorHandler(previous);
        return refused;
    }

    // IsUnmapped, IsUnviewable or IsViewable; -1 when the attributes cannot be read.
    int MapState(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(d, w, &a) ? a.map_state : -1;
    }

    // A key pressed with down = true stays held on the server, for all clients, until a second
    // call releases it.
    void Key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down, CurrentTime);
        XSync(d, False);
    }
    void WarpPointer(int x, int y)
    {
        // With no source window the move is unconditional, and x and y count from the root's top
        // left corner.
        XWarpPointer(d, None, Root(), 0, 0, 0, 0, x, y);
        XSync(d, False);
    }

    Display* d;
};

} // namespace xtest
