#include "platform/x11/X11ScreenSaver.h"

#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>

#include <atomic>

namespace {

// The time-out in force before the screen saver was switched off here; -1 for the server's own
// default.
std::atomic<int> g_savedTimeout{-1};

} // namespace

namespace x11 {

bool IsScreenSaverActive()
{
    Display* d = GetDisplay();
    if (!d)
        return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    return timeout > 0;
}

bool SetScreenSaverActive(bool active)
{
    Display* d = GetDisplay();
    if (!d)
        return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    if (active) {
        timeout = g_savedTimeout.exchange(-1);
    } else {
        if (timeout > 0)
            g_savedTimeout = timeout;
        timeout = 0;
    }
    XSetScreenSaver(d, timeout, interval, blanking, exposures);
    XFlush(d);
    return true;
}

} // namespace x11
