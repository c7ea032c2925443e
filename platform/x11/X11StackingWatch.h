#pragma once
// Keeps one window above every other client's window. A window that bypasses the window manager
// stays where it was stacked; a window another client maps or raises later goes above it. The
// watch listens on a connection of its own for the root's children being mapped or restacked and,
// when a window that is not the program's own shows above the kept window, raises the kept window
// again and then the program's own windows that were above it (its menus and bars), in their
// order. User-interface thread only.

#include "platform/x11/X11Display.h"

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace x11 {

// Raises keep above every viewable child of the root that isOwn does not claim, keeping the own
// ones that were above it above it; true when it had to.
bool RaiseAboveOthers(WindowId keep, const std::function<bool(WindowId)>& isOwn);

class StackingWatch : public QObject
{
public:
    // isOwn tells whether a child of the root belongs to the program (asked at each change).
    StackingWatch(WindowId keep, std::function<bool(WindowId)> isOwn, QObject* parent);
    ~StackingWatch() override;
    StackingWatch(const StackingWatch&) = delete;
    StackingWatch& operator=(const StackingWatch&) = delete;

    // Whether the watch has its connection (false without an X server).
    bool IsWatching() const { return m_pDisplay != nullptr; }

private:
    void OnEvents();

    _XDisplay* m_pDisplay = nullptr;
    QSocketNotifier* m_pNotifier = nullptr;
    WindowId m_keep;
    std::function<bool(WindowId)> m_isOwn;
};

} // namespace x11
