/*
 * Answers questions about X windows and acts on them over the connection GetDisplay() returns.
 * Reads go through a few helpers that turn a missing property, a vanished window or a missing
 * display into an empty or false result. Actions are direct requests to the server, client
 * messages to the root for a window manager to act on, or both. A reparenting window manager puts
 * the client window inside a frame, so the stacking functions first climb to the child of the
 * root, and the geometry functions allow for the frame extents. No window state is kept here: a
 * window may change or vanish between two calls.
 */
#include "platform/x11/X11Window.h"
#include "platform/x11/X11WindowTree.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace x11 {

namespace {

constexpr long kIconicState = 3;
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourcePager = 2;

// A property of 32-bit items (Xlib hands them over as longs), at most maxItems of them.
std::vector<unsigned long> cardinals(Window w, const char* prop, long maxItems = 1 << 16)
{
    std::vector<unsigned long> out;
    Display* d = GetDisplay();
    if (!d || !w)
        return out;
    ErrorTrap trap;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, GetAtom(prop), 0, maxItems, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success
        && data) {
        // Xlib returns 32-bit items as an array of longs even where a long has 64 bits, hence the
        // cast. Any other format leaves the result empty, which callers treat like a missing
        // property.
        if (format == 32) {
            auto* items = reinterpret_cast<unsigned long*>(data);
            out.assign(items, items + count);
        }
        XFree(data);
    }
    return out;
}

// A property of bytes and its type.
QByteArray bytes(Window w, Atom prop, Atom& type)
{
    QByteArray out;
    type = 0;
    Display* d = GetDisplay();
    if (!d || !w)
        return out;
    ErrorTrap trap;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so this reads at most 256 KiB of the property.
    if (XGetWindowProperty(d, w, prop, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success
        && data) {
        if (format == 8)
            out = QByteArray(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    return out;
}

// Callers may read attrs only after true. A window that is gone gives false through the failed
// status or the trapped error.
bool attributes(Window w, XWindowAttributes& attrs)
{
    Display* d = GetDisplay();
    if (!d || !w)
        return false;
    ErrorTrap trap;
    Status ok = XGetWindowAttributes(d, w, &attrs);
    return ok && !trap.HadError();
}

bool hasState(Window w, const char* state)
{
    const AtomId atom = GetAtom(state);
    for (unsigned long a : cardinals(w, "_NET_WM_STATE"))
        if (a == atom)
            return true;
    return false;
}

bool windowManagerRunning()
{
    std::vector<unsigned long> check = cardinals(GetRootWindow(), "_NET_SUPPORTING_WM_CHECK");
    // The property may outlive the window manager that set it, so the window it names must still
    // exist.
    return !check.empty() && check[0] && IsWindow(check[0]);
}

// The caller must have made sure that there is a display. The event names the window concerned but
// goes to the root with the substructure masks, which is where a window manager listens for such
// requests. Without a window manager nothing acts on it.
void sendRootMessage(Window w, const char* type, long a0, long a1 = 0, long a2 = 0)
{
    Display* d = GetDisplay();
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = GetAtom(type);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = a0;
    ev.xclient.data.l[1] = a1;
    ev.xclient.data.l[2] = a2;
    // _NET_WM_STATE carries the source of the request in this fourth item; for _NET_ACTIVE_WINDOW
    // callers pass the source as a0.
    ev.xclient.data.l[3] = kSourcePager;
    XSendEvent(d, GetRootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// The list runs bottom to top, as XQueryTree gives it. *parent is written only when the query
// succeeds, so the caller must set it beforehand.
std::vector<Window> children(Window w, Window* parent = nullptr)
{
    std::vector<Window> out;
    Display* d = GetDisplay();
    if (!d || !w)
        return out;
    ErrorTrap trap;
    Window root = 0, par = 0, *kids = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root, &par, &kids, &n)) {
        out.assign(kids, kids + n);
        if (kids)
            XFree(kids);
        if (parent)
            *parent = par;
    }
    if (trap.HadError())
        out.clear();
    return out;
}

// The window's frame extents: left, right, top, bottom.
std::vector<unsigned long> frameExtents(Window w)
{
    std::vector<unsigned long> ext = cardinals(w, "_NET_FRAME_EXTENTS");
    // A window without the property, or with a short one, counts as having no frame; callers can
    // then index all four items.
    if (ext.size() < 4)
        ext.assign(4, 0);
    return ext;
}

// Searches from the topmost child down and goes into the first one that contains the point; 0
// means that no child does. The recursion doesn't pass skip on, so it applies to the children of
// the first window only.
WindowId deepestAt(Window w, int x, int y, const std::vector<WindowId>& skip = {})
{
    // x, y relative to w's inside.
    std::vector<Window> kids = children(w);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (std::find(skip.begin(), skip.end(), *it) != skip.end())
            continue;
        XWindowAttributes a;
        if (!attributes(*it, a) || a.map_state != IsViewable || a.c_class == InputOnly)
            continue;
        const int bw = a.border_width;
        // a.x and a.y are the outer corner, border included, while the width leaves the border
        // out. With a.x = 100, a width of 200 and a border of 2, the child covers x from 100 to
        // 303, and a point at 150 becomes 48 inside it.
        if (x >= a.x && y >= a.y && x < a.x + a.width + 2 * bw && y < a.y + a.height + 2 * bw) {
            WindowId inner = deepestAt(*it, x - a.x - bw, y - a.y - bw);
            return inner ? inner : *it;
        }
    }
    return 0;
}

} // namespace

bool IsWindow(WindowId window)
{
    XWindowAttributes a;
    return attributes(window, a);
}

bool IsWindowVisible(WindowId window)
{
    XWindowAttributes a;
    return attributes(window, a) && a.map_state == IsViewable;
}

bool IsIconic(WindowId window)
{
    std::vector<unsigned long> state = cardinals(window, "WM_STATE");
    if (!state.empty() && long(state[0]) == kIconicState)
        return true;
    return hasState(window, "_NET_WM_STATE_HIDDEN");
}

bool IsZoomed(WindowId window)
{
    // One direction is enough: a window maximised only in height counts too.
    return hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT")
           || hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool GetClientRect(WindowId window, RECT& rc)
{
    XWindowAttributes a;
    if (!attributes(window, a))
        return false;
    Display* d = GetDisplay();
    ErrorTrap trap;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // inner origin is translated to the root instead.
    if (!XTranslateCoordinates(d, window, GetRootWindow(), 0, 0, &x, &y, &child)
        || trap.HadError())
        return false;
    rc = RECT{x, y, x + a.width, y + a.height};
    return true;
}

bool GetWindowRect(WindowId window, RECT& rc)
{
    XWindowAttributes a;
    if (!GetClientRect(window, rc) || !attributes(window, a))
        return false;
    const std::vector<unsigned long> ext = frameExtents(window);
    // For a client area of 100, 100, 500, 400 without a border and extents of 4, 4, 24, 4, the
    // result is 96, 76, 504, 404.
    rc.left -= a.border_width + LONG(ext[0]);
    rc.right += a.border_width + LONG(ext[1]);
    rc.top -= a.border_width + LONG(ext[2]);
    rc.bottom += a.border_width + LONG(ext[3]);
    return true;
}

QString GetWindowText(WindowId window)
{
    Atom type = 0;
    QByteArray name = bytes(window, GetAtom("_NET_WM_NAME"), type);
    if (!name.isEmpty())
        return QString::fromUtf8(name);
    name = bytes(window, XA_WM_NAME, type);
    // STRING properties are Latin-1 by convention; a name of another type is read as UTF-8.
    if (type == XA_STRING)
        return QString::fromLatin1(name);
    return QString::fromUtf8(name);
}

QString GetClassName(WindowId window)
{
    Atom type = 0;
    const QByteArray cls = bytes(window, XA_WM_CLASS, type);
    // WM_CLASS holds two zero-terminated strings, instance then class: "xterm\0XTerm\0" gives
    // "XTerm". Without a zero byte there is no second string, and the result is empty.
    const int split = cls.indexOf('\0');
    if (split < 0)
        return QString();
    QByteArray second = cls.mid(split + 1);
    const int end = second.indexOf('\0');
    if (end >= 0)
        second.truncate(end);
    return QString::fromLatin1(second);
}

unsigned long GetWindowPid(WindowId window)
{
    std::vector<unsigned long> pid = cardinals(window, "_NET_WM_PID");
    return pid.empty() ? 0 : pid[0];
}

WindowId GetDesktopWindow()
{
    return GetRootWindow();
}

WindowId GetForegroundWindow()
{
    Display* d = GetDisplay();
    if (!d)
        return 0;
    std::vector<unsigned long> active = cardinals(GetRootWindow(), "_NET_ACTIVE_WINDOW");
    // The property can still name a window that has just gone; the input focus decides then.
    if (!active.empty() && active[0] && IsWindow(active[0]))
        return active[0];
    Window focus = 0;
    int revert = 0;
    {
        ErrorTrap trap;
        XGetInputFocus(d, &focus, &revert);
    }
    // None and PointerRoot are special values, not windows, and focus on the root belongs to no
    // top-level window.
    if (focus == None || focus == PointerRoot || focus == GetRootWindow())
        return 0;
    // The client window is the one carrying WM_STATE; without a window manager, the child of
    // the root. A window manager parks the focus on a window of its own when no window is
    // active: that is no window of anybody's.
    const bool managed = windowManagerRunning();
    // The focus often sits on a widget deep inside the client window, so this climbs towards the
    // root. A window that vanishes on the way has parent 0, which ends the loop.
    for (Window w = focus; w && w != GetRootWindow(); w = GetParent(w)) {
        if (!cardinals(w, "WM_STATE").empty())
            return w;
        if (GetParent(w) == GetRootWindow())
            return managed ? 0 : w;
    }
    return 0;
}

std::vector<WindowId> GetStackingOrder()
{
    std::vector<unsigned long> list = cardinals(GetRootWindow(), "_NET_CLIENT_LIST_STACKING");
    if (!list.empty())
        return std::vector<WindowId>(list.begin(), list.end());
    std::vector<WindowId> out;
    for (WindowId w : GetRootChildren())
        if (IsWindowVisible(w))
            out.push_back(w);
    return out;
}

std::vector<WindowId> GetRootChildren()
{
    return GetChildren(GetRootWindow());
}

std::vector<WindowId> GetChildren(WindowId window)
{
    std::vector<Window> kids = children(Window(window));
    return std::vector<WindowId>(kids.begin(), kids.end());
}

bool HasWmState(WindowId window)
{
    return !cardinals(Window(window), "WM_STATE").empty();
}

QImage GetWindowIcon(WindowId window, int side)
{
    // Width, height and the pixels of each size in turn.
    const std::vector<unsigned long> values = cardinals(Window(window), "_NET_WM_ICON", 1 << 20);
    const size_t count = values.size();
    QImage best;
    for (size_t i = 0; i + 2 <= count;) {
        const size_t w = values[i], h = values[i + 1];
        // An entry that is empty, oversized or runs past the data ends the scan, and the best
        // image so far stands. The cap of 1024 also keeps w * h small enough not to overflow.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || i + 2 + w * h > count)
            break;
        // Only widths are compared, and a tie keeps the earlier image: for a side of 32, widths
        // 16, 48 and 24 differ by 16, 16 and 8, so 24 wins.
        if (best.isNull() || std::abs(int(w) - side) < std::abs(best.width() - side)) {
            // The property holds each pixel as a long: its low 32 bits are the ARGB value.
            QImage img(int(w), int(h), QImage::Format_ARGB32);
            const unsigned long* pixel = values.data() + i + 2;
            for (int y = 0; y < int(h); ++y) {
                auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
                std::transform(pixel, pixel + w, line, [](unsigned long v) { return uint32_t(v); });
                pixel += w;
            }
            best = img;
        }
        i += 2 + w * h;
    }
    return best;
}

WindowId WindowFromPoint(POINT pt)
{
    if (!GetDisplay())
        return 0;
    WindowId w = deepestAt(GetRootWindow(), pt.x, pt.y);
    return w ? w : GetRootWindow();
}

WindowId WindowFromPointSkipping(POINT pt, const std::vector<WindowId>& skip)
{
    if (!GetDisplay())
        return 0;
    WindowId w = deepestAt(GetRootWindow(), pt.x, pt.y, skip);
    return w ? w : GetRootWindow();
}

bool IsCompositingManagerRunning()
{
    Display* d = GetDisplay();
    if (!d)
        return false;
    // The selection is named after the screen number: _NET_WM_CM_S0 for screen 0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    return XGetSelectionOwner(d, GetAtom(name.constData())) != 0;
}

// Gives 0 for the root itself and for a window that is gone, which is what ends the climbing
// loops.
WindowId GetParent(WindowId window)
{
    Window parent = 0;
    children(window, &parent);
    return parent;
}

// Climbs parent by parent until the next step would be the root. The root itself, 0 and a window
// that is gone all give 0.
WindowId GetRootChildOf(WindowId window)
{
    const WindowId root = GetRootWindow();
    WindowId w = window;
    while (w && w != root) {
        WindowId parent = GetParent(w);
        if (parent == root)
            return w;
        w = parent;
    }
    return 0;
}

bool IsOverrideRedirect(WindowId window)
{
    XWindowAttributes a;
    return attributes(window, a) && a.override_redirect;
}

bool IsSameClient(WindowId a, WindowId b)
{
    Display* d = GetDisplay();
    if (!d || !a || !b)
        return false;
    // Every id a client creates shares the bits outside the server's resource id mask.
    const uint32_t mask = xcb_get_setup(XGetXCBConnection(d))->resource_id_mask;
    // With a mask of 0x1fffff, the ids 0x2400007 and 0x2400012 both reduce to 0x2400000: the same
    // client.
    return (a & ~WindowId(mask)) == (b & ~WindowId(mask));
}

bool ShowWindow(WindowId window, ShowCommand cmd)
{
    Display* d = GetDisplay();
    if (!d || !window)
        return false;
    ErrorTrap trap;
    switch (cmd) {
    case ShowCommand::Hide:
        // XWithdrawWindow unmaps the window and also tells the window manager through an event on
        // the root, so that it drops its frame. A direct child of the root without WM_STATE isn't
        // managed, and a plain unmap is enough.
        if (GetParent(window) != GetRootWindow() || !cardinals(window, "WM_STATE").empty())
            XWithdrawWindow(d, window, DefaultScreen(d));
        else
            XUnmapWindow(d, window);
        break;
    case ShowCommand::Show:
        XMapWindow(d, window);
        break;
    case ShowCommand::Restore:
        // Mapping brings an iconified window back under a window manager; the message then asks
        // for activation as well.
        XMapRaised(d, window);
        sendRootMessage(window, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime);
        break;
    }
    return !trap.HadError();
}

bool WaitForVisible(WindowId window, int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Visibility is tested before the time, so a time-out of 0 still checks once. A window
        // that has gone ends the wait early.
        if (IsWindowVisible(window))
            return true;
        if (!IsWindow(window) || clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Unmaximize(WindowId window)
{
    if (!GetDisplay() || !IsZoomed(window))
        return false;
    ErrorTrap trap;
    // One message removes both directions, matching IsZoomed, which accepts either. True means
    // only that the request went out without an error; the window manager may act on it later.
    sendRootMessage(window, "_NET_WM_STATE", kNetWmStateRemove,
                    long(GetAtom("_NET_WM_STATE_MAXIMIZED_VERT")),
                    long(GetAtom("_NET_WM_STATE_MAXIMIZED_HORZ")));
    return !trap.HadError();
}

void SetTopmost(WindowId window, bool topmost)
{
    Display* d = GetDisplay();
    if (!d || !window || window == GetRootWindow())
        return;
    ErrorTrap trap;
    sendRootMessage(window, "_NET_WM_STATE", topmost ? kNetWmStateAdd : kNetWmStateRemove,
                    long(GetAtom("_NET_WM_STATE_ABOVE")));
    // The frame is what competes with other top-level windows, so the child of the root is raised,
    // not the client window inside it. Ending the state doesn't lower the window.
    if (topmost)
        if (WindowId top = GetRootChildOf(window))
            XRaiseWindow(d, top);
}

void SetForegroundWindow(WindowId window)
{
    Display* d = GetDisplay();
    if (!d || !window || window == GetRootWindow())
        return;
    ErrorTrap trap;
    if (WindowId top = GetRootChildOf(window))
        XRaiseWindow(d, top);
    if (windowManagerRunning())
        sendRootMessage(window, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime);
    else if (IsWindowVisible(window))
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
}

bool StackBelow(WindowId window, WindowId above)
{
    Display* d = GetDisplay();
    if (!d || !window || !above)
        return false;
    // The server accepts a sibling only under the same parent, so both windows are replaced by
    // their children of the root. Two windows inside the same one can't be ordered this way, hence
    // the false.
    const WindowId top = GetRootChildOf(window), sibling = GetRootChildOf(above);
    if (!top || !sibling || top == sibling)
        return false;
    ErrorTrap trap;
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Below;
    XConfigureWindow(d, top, CWSibling | CWStackMode, &changes);
    return !trap.HadError();
}

void RedrawWindow(WindowId window)
{
    Display* d = GetDisplay();
    if (!d || !window)
        return;
    ErrorTrap trap;
    XWindowAttributes a;
    // Clearing an InputOnly window is a protocol error, and such a window can have only InputOnly
    // children, so the whole branch is left out.
    if (!attributes(window, a) || a.c_class == InputOnly)
        return;
    // A width and height of 0 reach to the window's edges, and True makes the server send Expose
    // events, which lead the owner to paint again.
    XClearArea(d, window, 0, 0, 0, 0, True);
    for (Window child : children(window))
        RedrawWindow(child);
}

bool MoveWindow(WindowId window, const RECT& rc)
{
    Display* d = GetDisplay();
    XWindowAttributes a;
    if (!d || !attributes(window, a) || IsRectEmpty(rc))
        return false;
    ErrorTrap trap;
    // Without a frame the request places the outer corner (border included); a window manager
    // places its frame there.
    LONG x = rc.left - a.border_width, y = rc.top - a.border_width;
    // A parent other than the root is taken for a frame. With rc.left = 100 and a left extent of
    // 4, the request asks for 96, so the client area lands at 100; without a frame and with a
    // border of 2 it asks for 98.
    if (GetParent(window) != GetRootWindow()) {
        const std::vector<unsigned long> ext = frameExtents(window);
        x = rc.left - LONG(ext[0]);
        y = rc.top - LONG(ext[2]);
    }
    XMoveResizeWindow(d, window, x, y, unsigned(rc.right - rc.left), unsigned(rc.bottom - rc.top));
    return !trap.HadError();
}

bool SizeWindow(WindowId window, int width, int height)
{
    Display* d = GetDisplay();
    // The server refuses a size of 0, and a negative one would turn into a huge unsigned number.
    if (!d || !window || width <= 0 || height <= 0)
        return false;
    ErrorTrap trap;
    XResizeWindow(d, window, unsigned(width), unsigned(height));
    return !trap.HadError();
}

std::vector<long> GetSizeHints(WindowId window, bool& present)
{
    std::vector<unsigned long> raw = cardinals(window, "WM_NORMAL_HINTS");
    // Keep present together with the list: SetSizeHints needs it to tell a window that had no
    // hints from one whose hints are to be written back.
    present = !raw.empty();
    return std::vector<long>(raw.begin(), raw.end());
}

void SetSizeHints(WindowId window, const std::vector<long>& hints, bool present)
{
    Display* d = GetDisplay();
    if (!d || !window)
        return;
    ErrorTrap trap;
    // A window that had no hints gets the property removed again rather than an empty one.
    if (!present) {
        XDeleteProperty(d, window, XA_WM_NORMAL_HINTS);
        return;
    }
    // Format 32 makes Xlib read an array of longs, which is why the hints are kept as long and not
    // as 32-bit integers.
    XChangeProperty(d, window, XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints.data()), int(hints.size()));
}

void RemoveSizeLimits(WindowId window)
{
    bool present = false;
    std::vector<long> hints = GetSizeHints(window, present);
    if (!present || hints.empty())
        return;
    // The first item holds the flags that say which fields count. Clearing the bits is enough; the
    // sizes stay in the property but no longer apply.
    hints[0] &= ~(PMinSize | PMaxSize | PAspect);
    SetSizeHints(window, hints, true);
}

std::vector<RECT> GetWindowShapeRects(WindowId window)
{
    std::vector<RECT> out;
    Display* d = GetDisplay();
    XWindowAttributes a;
    if (!d || !window || !attributes(window, a))
        return out;
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(d, &eventBase, &errorBase))
        return out;
    ErrorTrap trap;
    // A window without a shape of its own is its rectangle, border and all (the server's list
    // for it falls short of the border on the right and at the bottom).
    Bool boundingShaped = False, clipShaped = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    if (!XShapeQueryExtents(d, window, &boundingShaped, &bx, &by, &bw, &bh, &clipShaped, &cx, &cy,
                            &cw, &ch) ||
        trap.HadError() || !boundingShaped)
        return out;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, window, ShapeBounding, &count, &ordering);
    if (trap.HadError() || !rects) {
        if (rects)
            XFree(rects);
        return out;
    }
    // A shape that is just the window's inner rectangle is reported as no shape, so callers see an
    // empty list for it.
    const bool plain = count == 1 && rects[0].x == 0 && rects[0].y == 0 &&
                       rects[0].width == a.width && rects[0].height == a.height;
    if (!plain)
        for (int i = 0; i < count; ++i)
            out.push_back(RECT{rects[i].x, rects[i].y, rects[i].x + rects[i].width,
                               rects[i].y + rects[i].height});
    XFree(rects);
    return out;
}

} // namespace x11
