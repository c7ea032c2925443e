#pragma once
// Windows of the X server as the capture code sees them: geometry with and without the frame,
// titles and classes, the stacking order, the active window, the window under a point, and
// showing, restoring and raising. Every call traps X errors: a window that vanished gives a
// false, empty or zero result.

#include "platform/base/WinTypes.h"
#include "platform/x11/X11Display.h"

#include <QString>

#include <vector>

namespace x11 {

// Whether the id names an existing window.
bool IsWindow(WindowId window);
// Mapped, and every ancestor mapped.
bool IsWindowVisible(WindowId window);
// Iconified: WM_STATE says so, or the window manager marks it hidden.
bool IsIconic(WindowId window);
bool IsZoomed(WindowId window);

// The area inside the window's border, in screen coordinates.
bool GetClientRect(WindowId window, RECT& rc);
// The whole window in screen coordinates: the client area, its X border and the frame the
// window manager gives it (_NET_FRAME_EXTENTS).
bool GetWindowRect(WindowId window, RECT& rc);

// _NET_WM_NAME, else WM_NAME.
QString GetWindowText(WindowId window);
// The class part of WM_CLASS.
QString GetClassName(WindowId window);
// The process id the window's owner published (_NET_WM_PID), 0 when unknown.
unsigned long GetWindowPid(WindowId window);

// The root window.
WindowId GetDesktopWindow();
// _NET_ACTIVE_WINDOW, else the top-level window holding the input focus; 0 when none.
WindowId GetForegroundWindow();
// The top-level (client) windows bottom to top: _NET_CLIENT_LIST_STACKING, else the mapped
// children of the root.
std::vector<WindowId> GetStackingOrder();
// The children of the root bottom to top, mapped or not (frames, popups, override-redirect).
std::vector<WindowId> GetRootChildren();
// The deepest mapped window containing the screen point, searched from the top.
WindowId WindowFromPoint(POINT pt);
// The same, passing over the listed children of the root (the program's own overlays).
WindowId WindowFromPointSkipping(POINT pt, const std::vector<WindowId>& skip);
// Whether a compositing manager owns the screen's _NET_WM_CM_S selection: only then do
// translucent windows look translucent.
bool IsCompositingManagerRunning();
// The child of the root that holds the window (its frame under a reparenting window manager).
WindowId GetRootChildOf(WindowId window);
WindowId GetParent(WindowId window);

bool IsOverrideRedirect(WindowId window);
// The window's bounding shape as rectangles relative to its top-left (XShape); empty when the
// window is a plain rectangle or gone.
std::vector<RECT> GetWindowShapeRects(WindowId window);
// Whether two windows were created by the same client connection.
bool IsSameClient(WindowId a, WindowId b);

enum class ShowCommand { Hide, Show, Restore };
bool ShowWindow(WindowId window, ShowCommand cmd);
// Waits until the server shows the window (at most timeoutMs); false when it did not.
bool WaitForVisible(WindowId window, int timeoutMs);
// Leaves the maximised state, if any.
bool Unmaximize(WindowId window);
// Keeps the window above others (the window manager's "above" state) or ends that.
void SetTopmost(WindowId window, bool topmost);
// Raises the window and asks the window manager to activate it.
void SetForegroundWindow(WindowId window);
// Puts the top-level window just under another one (its frame, under a window manager); for a
// window the manager does not manage (override-redirect). False when either is gone.
bool StackBelow(WindowId window, WindowId above);
// Clears the window and its children to their backgrounds and asks them to repaint.
void RedrawWindow(WindowId window);
// Moves and sizes the client area to the rectangle (screen coordinates).
bool MoveWindow(WindowId window, const RECT& rc);
// Sizes the client area, keeping its place.
bool SizeWindow(WindowId window, int width, int height);

// WM_NORMAL_HINTS, kept as the raw property so that it can be put back unchanged.
std::vector<long> GetSizeHints(WindowId window, bool& present);
void SetSizeHints(WindowId window, const std::vector<long>& hints, bool present);
// Drops the window's maximum size and aspect limits, so that it can be given any size.
void RemoveSizeLimits(WindowId window);

} // namespace x11
