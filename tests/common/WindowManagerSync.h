#pragma once
// Waiting for the window manager to pass input on. A window manager that focuses and raises a
// window on a click (openbox does) holds each button press in a passive grab and lets it go to
// the program only once it has handled it: until then the press, and everything the hand sends
// after it, waits in the server, and a marker the program sends itself comes back first. The
// window manager answers a frame-extents request in its turn, after the input it was sent
// before it, so its answer proves that input has gone on to the program. It brings Xlib:
// include it after Qt's headers.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <string>

namespace testsupport {

// Whether a window manager that answers frame-extents requests runs on the display's screen.
inline bool WindowManagerAnswersFrameRequests(Display* d)
{
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(d));
    if (XGetSelectionOwner(d, XInternAtom(d, selection.c_str(), False)) == 0)
        return false;
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), 0,
                           4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == request;
    }
    if (data)
        XFree(data);
    return found;
}

// Returns once the window manager, when one runs, has handled every event the requests sent on
// this connection so far caused (a press it held is with the program then). Fails the test if
// it does not answer within timeoutMs (a bound for a window manager that hangs, not a pause).
inline bool SyncWithWindowManager(Display* d, int timeoutMs = 10000)
{
    if (!WindowManagerAnswersFrameRequests(d))
        return true;
    const Window root = DefaultRootWindow(d);
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool answered = false;
    while (!answered) {
        XEvent got{};
        if (XCheckTypedWindowEvent(d, probe, PropertyNotify, &got)) {
            answered = got.xproperty.atom == extents;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        ::poll(&fd, 1, int(left));
        XEventsQueued(d, QueuedAfterReading);
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    if (!answered)
        ADD_FAILURE() << "waited " << timeoutMs << " ms for the window manager to pass input on";
    return answered;
}

} // namespace testsupport
