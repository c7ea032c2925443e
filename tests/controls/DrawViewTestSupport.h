#pragma once
// What the draw-view tests share: the mouse and keys of the test's X server driven through
// XTest as a user's hand would, waiting for the program to see them, a check that no client
// holds the pointer, and where pictures go for a person to look at.

#include "platform/base/WinTypes.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QString>

// Xlib after Qt: its macros clash with Qt's headers.
#include "tests/common/WindowManagerSync.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib's macros clash with Qt and GoogleTest names.
#undef None
#undef CursorShape
#undef Bool
#undef Status
#undef Unsorted
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose

#include <functional>
#include <initializer_list>
#include <utility>

namespace drawtest {

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets the program handle what the server has sent so far, and what that caused.
inline void Settle()
{
    testsupport::SyncWithX();
}
// The count of rounds older callers name is not needed: one sync covers what any count hoped for.
inline void Settle(int) { Settle(); }

using testsupport::ArtifactPath;

// The hand on the mouse and keyboard: a connection of its own that sends XTest events.
class Hand
{
public:
    Hand() : d(XOpenDisplay(nullptr)) {}
    ~Hand()
    {
        if (d)
            XCloseDisplay(d);
    }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    bool Ok() const { return d != nullptr; }

    // Each call returns once the program has handled what it caused: a round trip through the
    // window manager (which may hold a press) and one through the server prove it. seen() names
    // what shows it to a reader; it is not waited on, since a move to where the pointer already
    // is causes nothing to see.
    void MoveTo(int x, int y, const std::function<bool()>& seen = {})
    {
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        Flush();
    }
    void Button(int button, bool down, const std::function<bool()>& seen = {})
    {
        XTestFakeButtonEvent(d, unsigned(button), down ? True : False, CurrentTime);
        Flush();
    }
    void Key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
        Flush();
    }
    void Tap(KeySym sym)
    {
        Key(sym, true);
        Key(sym, false);
    }
    // Several key presses and releases reaching the server before the program handles any: a
    // user typing faster than the program reads.
    void Keys(std::initializer_list<std::pair<KeySym, bool>> keys, const std::function<bool()>& seen)
    {
        for (const auto& [sym, down] : keys)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
        Flush();
    }
    // Two clicks reaching the server together, well within any double-click time.
    void DoubleClick(int button, const std::function<bool()>& seen = {})
    {
        for (int i = 0; i < 4; ++i)
            XTestFakeButtonEvent(d, unsigned(button), i % 2 == 0 ? True : False, CurrentTime);
        Flush();
    }
    // Wheel: button 4 forward, 5 back.
    void Wheel(bool forward)
    {
        Button(forward ? 4 : 5, true);
        Button(forward ? 4 : 5, false);
    }
    POINT Pointer() const
    {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return POINT{rx, ry};
    }

    // Whether another client can grab the pointer now (nobody else holds it).
    bool PointerFree() const
    {
        Settle();
        const int r = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                                   GrabModeAsync, 0L, 0L, CurrentTime);
        XUngrabPointer(d, CurrentTime);
        XSync(d, False);
        return r == GrabSuccess;
    }

private:
    void Flush()
    {
        XSync(d, False);
        testsupport::SyncWithWindowManager(d);
        Settle();
    }

    Display* d;
};

} // namespace drawtest
