#pragma once
// What the overlay comparisons share: a watch on the root from a connection of its own (a
// screen-sized window mapped, the keyboard or the pointer held by another client, keys pressed
// through XTest), and the peers' region selections started as a user starts them and timed
// from outside the same way. Needs an X server on $DISPLAY; flameshot wants a D-Bus session.

#include "bench/BenchSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

class RootWatch
{
public:
    RootWatch() : m_d(XOpenDisplay(nullptr))
    {
        if (m_d)
            XSelectInput(m_d, DefaultRootWindow(m_d), SubstructureNotifyMask);
    }
    ~RootWatch()
    {
        if (m_d)
            XCloseDisplay(m_d);
    }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;

    bool Ok() const { return m_d != nullptr; }
    Display* d() const { return m_d; }
    // Forgets the events so far and the last map seen.
    void Reset()
    {
        XSync(m_d, False);
        while (XPending(m_d)) {
            XEvent e;
            XNextEvent(m_d, &e);
        }
        m_mapped = false;
    }
    // Reads the events so far; true once a window of the screen's size has been mapped.
    bool ScreenWindowMapped()
    {
        while (XPending(m_d)) {
            XEvent e;
            XNextEvent(m_d, &e);
            if (e.type == MapNotify) {
                XWindowAttributes a;
                if (XGetWindowAttributes(m_d, e.xmap.window, &a) &&
                    a.width >= DisplayWidth(m_d, DefaultScreen(m_d)) &&
                    a.height >= DisplayHeight(m_d, DefaultScreen(m_d)))
                    m_mapped = true;
            }
        }
        return m_mapped;
    }
    bool KeyboardHeldByOthers()
    {
        const int r = XGrabKeyboard(m_d, DefaultRootWindow(m_d), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime);
        if (r == GrabSuccess)
            XUngrabKeyboard(m_d, CurrentTime);
        XSync(m_d, False);
        return r == AlreadyGrabbed || r == GrabFrozen;
    }
    bool PointerHeldByOthers()
    {
        const int r = XGrabPointer(m_d, DefaultRootWindow(m_d), False, ButtonPressMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (r == GrabSuccess)
            XUngrabPointer(m_d, CurrentTime);
        XSync(m_d, False);
        return r == AlreadyGrabbed || r == GrabFrozen;
    }
    // Presses and lets go of the keys, in order, through XTest.
    void Press(const std::vector<KeySym>& keys)
    {
        for (KeySym k : keys)
            XTestFakeKeyEvent(m_d, XKeysymToKeycode(m_d, k), True, CurrentTime);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            XTestFakeKeyEvent(m_d, XKeysymToKeycode(m_d, *k), False, CurrentTime);
        XSync(m_d, False);
    }
    void PressEscape() { Press({XK_Escape}); }

private:
    Display* m_d;
    bool m_mapped = false;
};

// Seconds from t0 until a screen-sized window is mapped; -1 when none is within 10 s.
inline double UntilScreenWindowMapped(RootWatch& watch, Clock::time_point t0)
{
    while (Since(t0) < 10) {
        if (watch.ScreenWindowMapped())
            return Since(t0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// One "flameshot gui" request to the running daemon: seconds until its screen window is mapped;
// then Esc ends it. flameshot takes the keyboard only by focus, never by a grab: its figure is
// the map alone, which favours it.
inline double FlameshotOnce(RootWatch& watch)
{
    watch.Reset();
    const auto t0 = Clock::now();
    QProcess::startDetached("flameshot", {"gui"});
    const double ready = UntilScreenWindowMapped(watch, t0);
    // Esc reaches it once it has the focus.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    watch.PressEscape();
    return ready;
}

// One "ksnip -r" (a new process for each request): seconds until its screen window is mapped;
// then the process is ended.
inline double KsnipOnce(RootWatch& watch)
{
    watch.Reset();
    QProcess ksnip;
    const auto t0 = Clock::now();
    ksnip.start("ksnip", {"-r"});
    const double ready = UntilScreenWindowMapped(watch, t0);
    ksnip.kill();
    ksnip.waitForFinished(3000);
    return ready;
}

inline bool Installed(const char* program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The flameshot daemon "flameshot gui" talks to, for as long as this lives.
class FlameshotDaemon
{
public:
    FlameshotDaemon()
    {
        m_daemon.start("flameshot", {});
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    ~FlameshotDaemon()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }

private:
    QProcess m_daemon;
};

// Whether another client holds Control+Shift and the key: grabbing it here is refused.
inline bool HotkeyHeld(Display* d, KeySym key)
{
    static bool refused;
    refused = false;
    XSync(d, False);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
        if (e->error_code == BadAccess)
            refused = true;
        return 0;
    });
    const KeyCode code = XKeysymToKeycode(d, key);
    XGrabKey(d, code, ControlMask | ShiftMask, DefaultRootWindow(d), False, GrabModeAsync,
             GrabModeAsync);
    XSync(d, False);
    if (!refused)
        XUngrabKey(d, code, ControlMask | ShiftMask, DefaultRootWindow(d));
    XSync(d, False);
    XSetErrorHandler(previous);
    return refused;
}

} // namespace bench
