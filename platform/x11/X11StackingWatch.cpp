/*
 * Puts a window back on top when another client's window shows above it. Events on the watch's own
 * connection wake OnEvents through Qt's socket notifier; it drains the queue, then calls
 * RaiseAboveOthers at most once, and that works on the connection of GetDisplay(). The raise
 * brings new events in turn, but once no intruder is left the next pass sends nothing, so the
 * cycle ends.
 */
#include "platform/x11/X11StackingWatch.h"

#include "platform/x11/X11Window.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <algorithm>

namespace x11 {

bool RaiseAboveOthers(WindowId keep, const std::function<bool(WindowId)>& isOwn)
{
    Display* d = GetDisplay();
    if (!d || !keep)
        return false;
    const std::vector<WindowId> order = GetRootChildren();
    const auto at = std::find(order.begin(), order.end(), keep);
    if (at == order.end())
        return false;
    std::vector<WindowId> own;
    bool intruder = false;
    // The list runs bottom to top, so what follows keep lies above it.
    for (auto it = at + 1; it != order.end(); ++it) {
        if (isOwn && isOwn(*it))
            own.push_back(*it);
        else if (IsWindowVisible(*it))
            intruder = true;
    }
    if (!intruder)
        return false;
    ErrorTrap trap;
    // Each raise goes to the very top, so raising keep first and then own in its old order turns
    // keep, A, X, B into X, keep, A, B.
    XRaiseWindow(d, Window(keep));
    for (WindowId w : own)
        XRaiseWindow(d, Window(w));
    XFlush(d);
    trap.HadError(); // an own window may have gone meanwhile
    return true;
}

StackingWatch::StackingWatch(WindowId keep, std::function<bool(WindowId)> isOwn, QObject* parent)
    : QObject(parent), m_keep(keep), m_isOwn(std::move(isOwn))
{
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay)
        return;
    // Map, configure (restacking included) and circulate of the root's children.
    XSelectInput(m_pDisplay, DefaultRootWindow(m_pDisplay), SubstructureNotifyMask);
    XFlush(m_pDisplay);
    m_pNotifier = new QSocketNotifier(ConnectionNumber(m_pDisplay), QSocketNotifier::Read, this);
    QObject::connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnEvents(); });
    // A window that went above between the map and the watch's start.
    RaiseAboveOthers(m_keep, m_isOwn);
}

StackingWatch::~StackingWatch()
{
    // The notifier goes first because it watches the descriptor that XCloseDisplay closes.
    delete m_pNotifier;
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
}

void StackingWatch::OnEvents()
{
    bool changed = false;
    while (XPending(m_pDisplay)) {
        XEvent e;
        XNextEvent(m_pDisplay, &e);
        switch (e.type) {
        case MapNotify:
        case ConfigureNotify:
        case CirculateNotify:
            changed = true;
            break;
        default:
            break;
        }
    }
    if (changed)
        RaiseAboveOthers(m_keep, m_isOwn);
}

} // namespace x11
