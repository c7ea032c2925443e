/*
 * Sends mouse and key input over one X connection and reads back what it caused over the same one.
 * Move, Button and Key end in XSync, so the server has handled the input before they return,
 * though the program under test may not have reacted yet. That gap is what Until is for: it polls
 * a condition, such as a clipboard, title or screen check, until it holds. Screen copies the
 * pixels into a QImage, which Find can search for a patch. Desk also keeps a shared memory image
 * between calls.
 */
#pragma once
// A desktop driven from outside as a user drives it, for the benchmarks that time a whole task:
// XTest moves the pointer and presses keys, and the window manager's lists, the keyboard grab,
// the clipboard's owner and the screen's pixels tell what the programs did. Needs an X server on
// $DISPLAY.

#include "bench/ScreenWindowPeers.h"

#include <QImage>
#include <QRect>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Point
{
    int x = 0, y = 0;
};

// Waits for as long as the process takes to end, and it must be a child of this one for waitpid to
// reap it. The test on pid matters: kill with 0 or -1 would signal a whole group or nearly every
// process.
inline void Stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// Check Ok() before anything else, since the other methods hand the connection straight to Xlib.
// It can't be copied because it owns the connection and the shared segment.
class Desk
{
public:
    Desk() : d(XOpenDisplay(nullptr))
    {
        if (!d)
            return;
        // Never mapped: it exists only to own the clipboard, so that its id can be told from any
        // other owner's.
        m_clip = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(d, "CLIPBOARD", False);
    }
    ~Desk()
    {
        if (m_shared) {
            // The server lets go first, and the sync makes sure it has, before the memory is
            // unmapped here. The image then loses its pointer, so that destroying it can't touch
            // the unmapped segment.
            XShmDetach(d, &m_shm);
            XSync(d, False);
            shmdt(m_shm.shmaddr);
            m_shared->data = nullptr;
            XDestroyImage(m_shared);
        }
        if (d)
            XCloseDisplay(d);
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;
    bool Ok() const { return d != nullptr; }

    void Move(Point p)
    {
        // Screen -1 means the one the pointer is on.
        XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
        XSync(d, False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
        XSync(d, False);
    }
    void Click(Point p)
    {
        Move(p);
        Button(true);
        Button(false);
    }
    // Moves in eight steps, so that the program sees motion with the button down and not one jump.
    // From x = 100 to 200 the first step is 100 + 100 * 1 / 8 = 112 and the last exactly 200.
    void Drag(Point a, Point b)
    {
        Move(a);
        Button(true);
        for (int i = 1; i <= 8; ++i)
            Move(Point{a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8});
        Button(false);
    }
    // Modifiers go down in the order given and come up in reverse, around the key. A keysym is
    // turned into a physical key, so a symbol on a shifted level needs Shift among the modifiers.
    void Key(KeySym key, std::vector<KeySym> modifiers = {})
    {
        for (KeySym m : modifiers)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, CurrentTime);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, *m), False, CurrentTime);
        XSync(d, False);
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            // A capital becomes its small letter with Shift held: 'Q' is sent as Shift and q.
            // Other printable ASCII characters have the same number as their keysym; Shift is
            // added for A to Z alone.
            if (*c >= 'A' && *c <= 'Z')
                Key(KeySym(*c - 'A' + 'a'), {XK_Shift_L});
            else
                Key(*c == ' ' ? XK_space : KeySym(*c));
        }
    }

    bool KeyboardHeldByOthers()
    {
        // The only way to ask is to try: a grab that succeeds shows the keyboard was free and is
        // given back at once. Results other than the two below count as not held.
        const int r = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync,
                                    CurrentTime);
        if (r == GrabSuccess)
            XUngrabKeyboard(d, CurrentTime);
        XSync(d, False);
        return r == AlreadyGrabbed || r == GrabFrozen;
    }

    // The clipboard is taken here before a run; another owner afterwards means a copy.
    void TakeClipboard()
    {
        XSetSelectionOwner(d, m_clipboard, m_clip, CurrentTime);
        XSync(d, False);
    }
    bool ClipboardTakenByOthers()
    {
        const Window owner = XGetSelectionOwner(d, m_clipboard);
        // No owner at all is not a copy, so None gives false.
        return owner != None && owner != m_clip;
    }

    // Relies on the window manager keeping this property on the root; empty when it is absent or
    // no window is active.
    std::string ActiveTitle()
    {
        Window w = Cardinal(DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
        return w ? Title(w) : std::string();
    }
    std::string Title(Window w)
    {
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        // The length is in 32-bit units, so 1024 reads up to 4096 bytes of the UTF-8 title.
        if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &after,
                               &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), n);
            XFree(data);
        }
        // Older programs set only WM_NAME, which XFetchName reads.
        if (title.empty()) {
            char* name = nullptr;
            if (XFetchName(d, w, &name) && name) {
                title = name;
                XFree(name);
            }
        }
        return title;
    }
    // The client window of that title and its place on the screen.
    std::optional<std::pair<Window, QRect>> Client(const char* title)
    {
        for (Window w : Clients())
            if (Title(w) == title) {
                XWindowAttributes a;
                Window child;
                int x = 0, y = 0;
                // A window that isn't showing is passed over, and the search goes on to others of
                // the same title.
                if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
                    continue;
                // The attributes give a position relative to the parent, often the window
                // manager's frame, so the origin is translated to the root.
                XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
                return std::make_pair(w, QRect(x, y, a.width, a.height));
            }
        return std::nullopt;
    }
    // Only asks the window manager, through a message to the root; the sync doesn't wait for it to
    // act. Source 2 in the first field marks a direct user request.
    void Activate(Window w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(d, False);
    }

    // The screen as it shows. Through shared memory where the server offers it: a read over
    // the connection takes a good part of a second on a busy machine, which a benchmark that
    // reads the screen until something shows would add to its figures.
    QImage Screen()
    {
        const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
        if (XImage* shared = SharedScreen()) {
            if (!XShmGetImage(d, DefaultRootWindow(d), shared, 0, 0, AllPlanes))
                return {};
            // The next call overwrites the shared image, so the caller gets a copy of its own.
            return Copied(shared, w, h);
        }
        XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(w), unsigned(h), AllPlanes,
                                ZPixmap);
        if (!img)
            return {};
        QImage out = Copied(img, w, h);
        XDestroyImage(img);
        return out;
    }

    Display* d;

private:
    // Copied row by row, as the two images may pad their rows differently. It takes four bytes a
    // pixel: 7680 for a row of 1920.
    static QImage Copied(const XImage* img, int w, int h)
    {
        QImage out(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), img->data + y * img->bytes_per_line, size_t(w) * 4);
        return out;
    }
    // The screen-sized image in shared memory, made on first use; none without the extension.
    XImage* SharedScreen()
    {
        if (m_shared || m_noShared)
            return m_shared;
        // Set before the attempt and cleared only on success, so each early return below leaves it
        // set and later calls go straight to XGetImage.
        m_noShared = true;
        const int screen = DefaultScreen(d);
        if (!XShmQueryExtension(d) || DefaultDepth(d, screen) < 24)
            return nullptr;
        XImage* img = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                      ZPixmap, nullptr, &m_shm, unsigned(DisplayWidth(d, screen)),
                                      unsigned(DisplayHeight(d, screen)));
        if (!img || img->bits_per_pixel != 32)
            return nullptr;
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * size_t(img->height),
                             IPC_CREAT | 0600);
        if (m_shm.shmid < 0) {
            XDestroyImage(img);
            return nullptr;
        }
        m_shm.shmaddr = img->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        // The server writes the pixels into the segment, so it can't be attached read-only.
        m_shm.readOnly = False;
        // Gone with the last detach, so none is left behind whatever way this process ends.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        // shmat reports failure as -1, not null. The server attaches after the segment is marked
        // for removal, which Linux allows while this process still has it mapped.
        if (m_shm.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(d, &m_shm)) {
            img->data = nullptr;
            XDestroyImage(img);
            return nullptr;
        }
        XSync(d, False);
        m_noShared = false;
        return m_shared = img;
    }

    // Gives the first item of the property, or 0 when it is missing or empty. Xlib hands out
    // 32-bit items as unsigned long, eight bytes each on 64-bit Linux, hence the cast.
    Window Cardinal(Window w, const char* prop)
    {
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        Window value = 0;
        if (XGetWindowProperty(d, w, XInternAtom(d, prop, False), 0, 1, False, AnyPropertyType,
                               &type, &format, &n, &after, &data) == Success &&
            data && n == 1)
            value = Window(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return value;
    }
    std::vector<Window> Clients()
    {
        std::vector<Window> out;
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d),
                               XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False,
                               XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
            data) {
            auto* w = reinterpret_cast<unsigned long*>(data);
            out.assign(w, w + n);
            XFree(data);
        }
        return out;
    }

    Window m_clip = 0;
    Atom m_clipboard = 0;
    // The shared image keeps a pointer to this, so it has to live as long as m_shared.
    XShmSegmentInfo m_shm{};
    XImage* m_shared = nullptr;
    bool m_noShared = false;
};

// Runs until the condition holds; false after the give-up time.
inline bool Until(const std::function<bool()>& condition, double limit = 30)
{
    const auto t0 = Clock::now();
    // The condition is tested before the time, so it runs at least once. The limit is checked only
    // between calls, and a slow condition can overrun it.
    while (!condition()) {
        if (Since(t0) > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Where the patch stands on the screen (its top-left), other than at the place given.
inline std::optional<Point> Find(const QImage& screen, const QImage& patch, Point not_at)
{
    // Goes row by row from the top, so the topmost match wins, then the leftmost. A patch larger
    // than the screen picture finds nothing. Both pictures must have 32-bit pixels.
    for (int y = 0; y + patch.height() <= screen.height(); ++y)
        for (int x = 0; x + patch.width() <= screen.width(); ++x) {
            if (x == not_at.x && y == not_at.y)
                continue;
            bool same = true;
            // Every second row and column is compared: 300 of the 1200 pixels of a 40 x 30 patch.
            // The mask leaves out the top byte, which carries no colour.
            for (int py = 0; same && py < patch.height(); py += 2) {
                const auto* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y + py)) + x;
                const auto* p = reinterpret_cast<const QRgb*>(patch.constScanLine(py));
                for (int px = 0; px < patch.width(); px += 2)
                    if ((s[px] ^ p[px]) & 0xFFFFFF) {
                        same = false;
                        break;
                    }
            }
            if (same)
                return Point{x, y};
        }
    return std::nullopt;
}

} // namespace bench
