/*
 * Implements the screen back end on top of the x11 helpers, mostly by turning their types into the
 * back end's own. A still picture is read from the server in bands, converted into a Picture as
 * they arrive, and then finished with the background colour using the monitor layout. Window
 * look-ups, pointer and key state are asked afresh on each call, so the class keeps no state.
 * Streaming is refused, and MakeX11BackEnd is the way to get an instance.
 */
#include "grab/ScreenBackEnd.h"

#include "grab/CaptureScreen.h"
#include "grab/ScreenPicture.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11ScreenDamage.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"

#include <algorithm>

namespace screen {

namespace {

// Adapts the damage watch to the DrawingWatch interface; watching lasts as long as this object,
// which owns the watch.
class X11DrawingWatch : public DrawingWatch
{
public:
    bool TakeDrawing(int waitMs) override { return m_damage.TakeDrawing(waitMs); }
    bool IsWatching() const override { return m_damage.IsWatching(); }

private:
    x11::ScreenDamageWatch m_damage;
};

// The X server: one root holding every monitor, read straight from the server; every window of
// every program known by its place, name and process; the program's windows where it puts them.
class X11BackEnd : public BackEnd
{
public:
    Kind GetKind() const override { return Kind::X11; }
    bool Can(Ability) const override { return true; }

    std::vector<Monitor> Monitors() const override
    {
        std::vector<Monitor> monitors;
        // The scale is a constant 1.0, so monitor rectangles are passed on in the server's own
        // pixels.
        for (const x11::MonitorInfo& m : x11::GetMonitors())
            monitors.push_back(Monitor{m.rect, 1.0, m.primary, m.name});
        return monitors;
    }

    RECT Bounds() const override
    {
        const SIZE root = x11::GetVirtualScreenSize();
        return RECT{0, 0, root.cx, root.cy};
    }

    CapturedImage Still(const RECT& rc, COLORREF background, int bits) override
    {
        // The band callback writes into this local by reference, so the grab has to finish before
        // Take hands the image over. A failed grab drops the bands already put and returns null.
        Picture picture(rc.right - rc.left, rc.bottom - rc.top, bits);
        // Each band converted as it comes, while the server copies the next.
        if (!x11::GrabScreenRectInBands(
                rc, [&picture](const x11::PixelView& band, int top) { picture.Put(band, top); }))
            return nullptr;
        CapturedImage img = picture.Take();
        // Monitors of different sizes leave parts of the root that none of them shows. For
        // example, 1280x1024 beside 1920x1080 with tops aligned leaves a strip 56 pixels high
        // under the smaller one.
        if (img)
            PaintUnshown(*img, rc, Monitors(), background);
        return img;
    }

    std::vector<DesktopWindow> Windows() const override
    {
        std::vector<DesktopWindow> windows;
        const std::vector<x11::WindowId> stack = x11::GetStackingOrder();
        // Walked backwards, so the last window in the server helper's stacking order comes first
        // in the result.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            DesktopWindow w;
            // Also fills w.rect. A window whose rectangle cannot be read, for instance because it
            // closed after the list was taken, is left out.
            if (!x11::IsWindowVisible(*it) || !x11::GetWindowRect(*it, w.rect))
                continue;
            w.title = x11::GetWindowText(*it);
            w.pid = qint64(x11::GetWindowPid(*it));
            w.id = quint64(*it);
            windows.push_back(w);
        }
        return windows;
    }

    WindowId WindowIdAt(POINT pt, const std::vector<WindowId>& skip) const override
    {
        // Without windows to skip, the plain look-up is enough.
        return skip.empty() ? x11::WindowFromPoint(pt) : x11::WindowFromPointSkipping(pt, skip);
    }

    bool WindowRect(WindowId window, RECT& rc, bool client) const override
    {
        // client chooses the inner area instead of the window's whole rectangle; false means that
        // rc was not obtained.
        return client ? x11::GetClientRect(window, rc) : x11::GetWindowRect(window, rc);
    }

    std::vector<RECT> WindowShape(WindowId window) const override
    {
        return x11::GetWindowShapeRects(window);
    }

    void Redraw(WindowId window) const override { x11::RedrawWindow(window); }

    bool Pointer(POINT& pt) const override { return x11::GetCursorPos(pt); }

    HeldKeys Keys() const override
    {
        const x11::ModifierState state = x11::GetModifierState();
        return HeldKeys{state.shift, state.control, state.alt};
    }

    std::unique_ptr<DrawingWatch> WatchDrawing() const override
    {
        return std::make_unique<X11DrawingWatch>();
    }
    bool PlacesWindows() const override { return true; }
    bool MovesPointer() const override { return true; }
    bool Streams() const override { return false; }
    // Agrees with Streams() being false: the result is null whatever the options, and the reason
    // is written only if the caller passed a place for it.
    std::shared_ptr<Stream> OpenStream(const Stream::Options&, QString* why) const override
    {
        if (why)
            *why = QStringLiteral("the X server's screen is read directly, not streamed");
        return nullptr;
    }
};

} // namespace

std::unique_ptr<BackEnd> MakeX11BackEnd()
{
    return std::make_unique<X11BackEnd>();
}

} // namespace screen
