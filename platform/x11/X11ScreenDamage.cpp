#include "platform/x11/X11ScreenDamage.h"

#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

namespace x11 {

ScreenDamageWatch::ScreenDamageWatch()
{
    // The program's error handler is installed with its own connection; without it an error on
    // this one would end the process.
    if (!GetDisplay())
        return;
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay)
        return;
    int errorBase = 0;
    if (!XDamageQueryExtension(m_pDisplay, &m_eventBase, &errorBase))
        return;
    // One event each time the damage goes from empty to not empty; TakeDrawing empties it.
    m_damage = XDamageCreate(m_pDisplay, DefaultRootWindow(m_pDisplay), XDamageReportNonEmpty);
    // The damage must exist on the server before the caller changes the screen.
    XSync(m_pDisplay, False);
}

ScreenDamageWatch::~ScreenDamageWatch()
{
    if (!m_pDisplay)
        return;
    if (m_damage)
        XDamageDestroy(m_pDisplay, m_damage);
    XCloseDisplay(m_pDisplay);
}

bool ScreenDamageWatch::TakeDrawing(int waitMs)
{
    if (!m_damage)
        return false;
    XFlush(m_pDisplay);
    if (!XPending(m_pDisplay) && waitMs > 0) {
        pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
        poll(&fd, 1, waitMs);
    }
    bool drawn = false;
    while (XPending(m_pDisplay)) {
        XEvent e;
        XNextEvent(m_pDisplay, &e);
        drawn = drawn || e.type == m_eventBase + XDamageNotify;
    }
    if (drawn) {
        XDamageSubtract(m_pDisplay, m_damage, 0, 0);
        XFlush(m_pDisplay);
    }
    return drawn;
}

bool ScreenDamageWatch::TakeDrawingSoFar()
{
    if (!m_damage)
        return false;
    // The reply comes after the events of everything the server did before it.
    XSync(m_pDisplay, False);
    return TakeDrawing(0);
}

} // namespace x11
