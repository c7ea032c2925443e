#pragma once
// The window tree of the X server as the window finder shows it: a window's children, whether a
// window is a managed client (WM_STATE), and its own icon. Every call traps X errors: a window
// that vanished gives an empty or false result.

#include "platform/x11/X11Display.h"

#include <QImage>

#include <vector>

namespace x11 {

// The children of a window bottom to top; none for a window that is gone.
std::vector<WindowId> GetChildren(WindowId window);
// Whether the window carries WM_STATE, as the client windows a window manager manages do.
bool HasWmState(WindowId window);
// The window's own icon (_NET_WM_ICON) of the size nearest side pixels; null when it has none.
QImage GetWindowIcon(WindowId window, int side);

} // namespace x11
