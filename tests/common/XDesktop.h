#pragma once
// The desktop as a test sees it from outside the program it drives: the window manager's list of
// managed windows, their titles, kinds and states, the tray's docked icons, and what a user does
// with the pointer and the keys. For tests that start the program as a process of its own.

// Qt's headers come before the X11 ones XTestWindows.h brings (X11 defines Status and Bool).
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QThread>

#include "tests/common/XTestWindows.h"

#include <poll.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

constexpr Window kNoWindow = 0;

// Waits for the condition at most the time given, polling every 20 ms.
inline bool Poll(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class Desktop
{
public:
    explicit Desktop(Connection& x) : d(x.d), x(x) { SurviveGoneWindows(); }

    // A window listed a moment ago may be gone when it is read: the read then finds nothing
    // instead of ending the test (Xlib's own handler exits). Other errors go to that handler.
    static void SurviveGoneWindows()
    {
        static XErrorHandler previous = nullptr;
        static const bool installed = [] {
            previous = XSetErrorHandler([](Display* display, XErrorEvent* e) {
                return e->error_code == BadWindow ? 0 : previous(display, e);
            });
            return true;
        }();
        (void)installed;
    }

    std::string ClassOf(Window w)
    {
        XClassHint hint{};
        std::string cls;
        if (XGetClassHint(d, w, &hint)) {
            cls = std::string(hint.res_name ? hint.res_name : "") + "/" +
                  (hint.res_class ? hint.res_class : "");
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return cls;
    }

    std::vector<Window> Children(Window w)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        std::vector<Window> list;
        if (XQueryTree(d, w, &root, &parent, &children, &n)) {
            list.assign(children, children + n);
            XFree(children);
        }
        return list;
    }

    // The first window below top, depth first, that matches.
    Window Find(Window top, const std::function<bool(Window)>& match)
    {
        for (Window child : Children(top)) {
            if (match(child))
                return child;
            if (Window found = Find(child, match))
                return found;
        }
        return kNoWindow;
    }

    // A 32-bit property's values (windows, atoms, cardinals).
    std::vector<unsigned long> Property(Window w, const char* name, Atom type)
    {
        Atom actual;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual,
                               &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* v = reinterpret_cast<unsigned long*>(data);
            values.assign(v, v + count);
        }
        if (data)
            XFree(data);
        return values;
    }
    Window WindowProperty(Window w, const char* name)
    {
        const auto values = Property(w, name, XA_WINDOW);
        return values.size() == 1 ? Window(values.front()) : kNoWindow;
    }

    // The windows the window manager manages, and their titles as it shows them.
    std::vector<Window> Clients()
    {
        std::vector<Window> list;
        for (unsigned long w : Property(x.Root(), "_NET_CLIENT_LIST", XA_WINDOW))
            list.push_back(Window(w));
        return list;
    }
    std::string Title(Window w)
    {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                               XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data)
            title.assign(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        return title;
    }
    // The first shown managed window whose title contains the text.
    Window FindClient(const std::string& text)
    {
        for (Window w : Clients())
            if (Title(w).find(text) != std::string::npos && x.MapState(w) == IsViewable)
                return w;
        return kNoWindow;
    }
    bool IsDialog(Window w)
    {
        const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        for (unsigned long type : Property(w, "_NET_WM_WINDOW_TYPE", XA_ATOM))
            if (Atom(type) == dialog)
                return true;
        return false;
    }
    long WmState(Window w)
    {
        const auto state = Property(w, "WM_STATE", XInternAtom(d, "WM_STATE", False));
        return state.empty() ? 0 /* withdrawn */ : long(state.front());
    }

    // The process that made the window; 0 when it does not say or the window is gone.
    long PidOf(Window w)
    {
        const auto owner = Property(w, "_NET_WM_PID", XA_CARDINAL);
        return owner.size() == 1 ? long(owner.front()) : 0;
    }

    // The windows of the process that can be pinged: its managed windows, the shown ones first,
    // then any other in the tree (a window being withdrawn is neither managed nor back below the
    // root for a moment).
    std::vector<Window> WindowsOf(long pid)
    {
        std::vector<Window> list, hidden;
        for (Window w : Clients())
            if (PidOf(w) == pid)
                (x.MapState(w) == IsViewable ? list : hidden).push_back(w);
        list.insert(list.end(), hidden.begin(), hidden.end());
        Find(x.Root(), [&](Window w) {
            if (PidOf(w) == pid && std::find(list.begin(), list.end(), w) == list.end())
                list.push_back(w);
            return false;
        });
        return list;
    }

    // The processes of the shown managed windows that answer pings, each once.
    std::vector<long> PingedPids()
    {
        const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
        std::vector<long> pids;
        for (Window w : Clients()) {
            const long pid = PidOf(w);
            Atom* atoms = nullptr;
            int count = 0;
            bool pinged = false;
            if (pid && x.MapState(w) == IsViewable && XGetWMProtocols(d, w, &atoms, &count))
                pinged = std::find(atoms, atoms + count, ping) != atoms + count;
            if (atoms)
                XFree(atoms);
            if (pinged && std::find(pids.begin(), pids.end(), pid) == pids.end())
                pids.push_back(pid);
        }
        return pids;
    }

    // Proves that the process has handled everything the server sent it so far, the clicks and
    // keys of this test included, and that what it drew meanwhile has reached the screen: its
    // window is pinged (_NET_WM_PING) and answers from its event loop, whose earlier requests reach
    // the server before the answer. The program answers a ping as it reads it, before it hands
    // the input read with it to its widgets, and a widget paints on the next turn of the loop:
    // three round trips cover the input, the handler and its painting. A window that goes away
    // meanwhile is replaced by another of the process. Empty when it answered, else what was
    // waited for.
    std::string Answered(long pid, int ms = 30000, int rounds = 3)
    {
        Pinger& pinger = PingConnection();
        if (!pinger.d)
            return "no connection for pinging the program";
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < rounds;) {
            Window w = kNoWindow;
            for (Window candidate : WindowsOf(pid))
                if (w == kNoWindow && pinger.Lists(candidate))
                    w = candidate;
            if (w == kNoWindow)
                return "a window of process " + std::to_string(pid) + " that lists _NET_WM_PING in WM_PROTOCOLS";
            switch (pinger.RoundTrip(w, ms - int(clock.elapsed()))) {
            case Pinger::Answer: ++round; break;
            case Pinger::Gone: break; // ping another of its windows
            case Pinger::Late:
                return "the answer of process " + std::to_string(pid) + " to a ping of its window " +
                       std::to_string(w) + " in " + std::to_string(ms / 1000) + " s";
            }
        }
        return {};
    }

    // How long the window's program takes to answer a ping, which its event loop answers; -1 when
    // no answer came in the time given.
    int PingMs(Window w, int ms = 5000)
    {
        Pinger& pinger = PingConnection();
        QElapsedTimer clock;
        clock.start();
        return pinger.d && pinger.RoundTrip(w, ms) == Pinger::Answer ? int(clock.elapsed()) : -1;
    }

    Window Active() { return WindowProperty(x.Root(), "_NET_ACTIVE_WINDOW"); }
    // What a task bar does when the window's button is clicked, until the window is active.
    bool MakeActive(Window w)
    {
        return Poll(
            [&] {
                if (Active() == w)
                    return true;
                XEvent e{};
                e.xclient.type = ClientMessage;
                e.xclient.window = w;
                e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
                e.xclient.format = 32;
                e.xclient.data.l[0] = 2;
                e.xclient.data.l[1] = CurrentTime;
                XSendEvent(d, x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                           &e);
                XSync(d, False);
                QThread::msleep(100);
                return false;
            },
            15000);
    }

    Window TrayOwner()
    {
        return XGetSelectionOwner(d, XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False));
    }
    // The program's icon window docked inside the tray's window.
    Window TrayIcon()
    {
        auto ours = [&](Window w) {
            return QString::fromStdString(ClassOf(w)).toLower().startsWith("quorvex/") &&
                   x.MapState(w) == IsViewable;
        };
        Window icon = kNoWindow;
        Find(x.Root(), [&](Window w) {
            if (!QString::fromStdString(ClassOf(w)).toLower().endsWith("/trayer"))
                return false;
            icon = Find(w, ours);
            return icon != kNoWindow;
        });
        return icon;
    }

    // A menu the program pops up: its shown unmanaged window straight below the root.
    Window ProgramPopup()
    {
        for (Window w : Children(x.Root())) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, w, &a) && a.override_redirect &&
                a.map_state == IsViewable &&
                QString::fromStdString(ClassOf(w)).toLower().startsWith("quorvex/"))
                return w;
        }
        return kNoWindow;
    }

    // A click of the button at a point of the window (its middle without one).
    void Click(Window w, int px = -1, int py = -1, unsigned button = 1)
    {
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d, w, x.Root(), px < 0 ? a.width / 2 : px, py < 0 ? a.height / 2 : py,
                              &rx, &ry, &child);
        XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XSync(d, False);
    }
    // A key, with a modifier held when one is given.
    void Press(KeySym key, KeySym modifier = 0)
    {
        if (modifier)
            x.Key(modifier, true);
        x.Key(key, true);
        x.Key(key, false);
        if (modifier)
            x.Key(modifier, false);
    }
    // Types plain text as keys: letters, digits and the signs of paths, addresses and quoted
    // lists of file names.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            switch (c.unicode()) {
            case ':': Press(XK_colon, XK_Shift_L); break;
            case '"': Press(XK_quotedbl, XK_Shift_L); break;
            case '_': Press(XK_underscore, XK_Shift_L); break;
            case '/': Press(XK_slash); break;
            case '.': Press(XK_period); break;
            case '-': Press(XK_minus); break;
            case ' ': Press(XK_space); break;
            default:
                Press(XStringToKeysym(QString(c.toLower()).toLatin1().constData()), c.isUpper() ? XK_Shift_L : 0);
            }
        }
    }
    void Chord(KeySym key) { x.Chord(key); }
    bool Grabbed(KeySym key) { return x.Grabbed(key); }

    // The window manager is asked to iconify the client, as its minimise button does.
    void Minimise(Window w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_CHANGE_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = IconicState;
        XSendEvent(d, x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(d, False);
    }

    // What the window shows on the screen (the root: the whole screen).
    QImage Grab(Window w)
    {
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d, w, x.Root(), 0, 0, &rx, &ry, &child);
        XImage* img = XGetImage(d, x.Root(), rx, ry, unsigned(a.width), unsigned(a.height),
                                AllPlanes, ZPixmap);
        if (!img)
            return {};
        QImage copy(a.width, a.height, QImage::Format_RGB32);
        for (int yy = 0; yy < a.height; ++yy)
            for (int xx = 0; xx < a.width; ++xx)
                copy.setPixel(xx, yy, QRgb(XGetPixel(img, xx, yy)) | 0xFF000000u);
        XDestroyImage(img);
        return copy;
    }

    Display* d;
    Connection& x;

    // Proves that the window manager has handled everything sent to it so far (the moves and
    // maps the programs asked for included): it is asked for the frame a new window would get,
    // and sets it on that window. Empty when it answered, else what was waited for.
    std::string WindowManagerAnswered(int ms = 30000)
    {
        Pinger& pinger = PingConnection();
        if (!pinger.d)
            return "no connection for asking the window manager";
        Display* own = pinger.d;
        const Atom extents = XInternAtom(own, "_NET_FRAME_EXTENTS", False);
        const Window probe = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 8, 8, 0, 0, 0);
        XSelectInput(own, probe, PropertyChangeMask);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = probe;
        e.xclient.message_type = XInternAtom(own, "_NET_REQUEST_FRAME_EXTENTS", False);
        e.xclient.format = 32;
        XSendEvent(own, DefaultRootWindow(own), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(own, False);
        const bool answered = pinger.Await([&](const XEvent& got) {
            return got.type == PropertyNotify && got.xproperty.window == probe && got.xproperty.atom == extents;
        }, ms) == Pinger::Answer;
        XDestroyWindow(own, probe);
        XSync(own, False);
        return answered ? std::string() : "the window manager's frame for a new window in " + std::to_string(ms / 1000) + " s";
    }

private:
    // A connection of its own for the pings and their answers: the answers go to the root window
    // with the events of every other window, which it reads and drops.
    struct Pinger
    {
        enum Outcome { Answer, Gone, Late };

        Pinger() : d(XOpenDisplay(nullptr))
        {
            if (!d)
                return;
            protocols = XInternAtom(d, "WM_PROTOCOLS", False);
            ping = XInternAtom(d, "_NET_WM_PING", False);
            XSelectInput(d, DefaultRootWindow(d), StructureNotifyMask | SubstructureNotifyMask);
            XSync(d, False);
        }
        bool Lists(Window w)
        {
            Atom* atoms = nullptr;
            int count = 0;
            bool found = false;
            if (Checked([&] { return XGetWMProtocols(d, w, &atoms, &count); }))
                for (int i = 0; i < count; ++i)
                    found = found || atoms[i] == ping;
            if (atoms)
                XFree(atoms);
            return found;
        }

        Outcome RoundTrip(Window w, int ms)
        {
            const long token = ++sent;
            const bool sentToIt = Checked([&] {
                XSelectInput(d, w, StructureNotifyMask);
                XEvent e{};
                e.xclient.type = ClientMessage;
                e.xclient.window = w;
                e.xclient.message_type = protocols;
                e.xclient.format = 32;
                e.xclient.data.l[0] = long(ping);
                e.xclient.data.l[1] = token;
                e.xclient.data.l[2] = long(w);
                return XSendEvent(d, w, False, NoEventMask, &e);
            });
            if (!sentToIt)
                return Gone;
            return Await([&](const XEvent& e) {
                return e.type == ClientMessage && e.xclient.message_type == protocols &&
                       Atom(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == token;
            }, ms, w);
        }

        // Reads the events until one matches (Answer), the window given is destroyed (Gone), or
        // the time is up (Late).
        Outcome Await(const std::function<bool(const XEvent&)>& match, int ms, Window watched = 0)
        {
            QElapsedTimer clock;
            clock.start();
            for (;;) {
                while (XPending(d)) {
                    XEvent e;
                    XNextEvent(d, &e);
                    if (watched && e.type == DestroyNotify && e.xdestroywindow.window == watched)
                        return Gone;
                    if (match(e))
                        return Answer;
                }
                const int left = ms - int(clock.elapsed());
                if (left <= 0)
                    return Late;
                pollfd fd{ConnectionNumber(d), POLLIN, 0};
                poll(&fd, 1, left);
            }
        }

        // Runs the requests and tells whether the server took them (a window may go at any time).
        bool Checked(const std::function<Status()>& requests)
        {
            static bool failed;
            failed = false;
            auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
                failed = true;
                return 0;
            });
            const Status status = requests();
            XSync(d, False);
            XSetErrorHandler(previous);
            return status && !failed;
        }

        Display* d;
        Atom protocols = 0, ping = 0;
        long sent = 0;
    };

    // Kept until the process ends: closed at exit, it could outlive the X server the test main
    // ends first.
    static Pinger& PingConnection()
    {
        static Pinger* pinger = new Pinger;
        return *pinger;
    }
};

} // namespace xtest
