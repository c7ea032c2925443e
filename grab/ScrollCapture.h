#pragma once
// The scrolling capture: grabs more of a window than the screen shows by scrolling it step by
// step and stitching what each step revealed. How far a step moved is measured on the screen,
// by comparing each grab with the one before (ScrollStitcher); the window is scrolled with the
// mouse wheel over it, or by clicks on its scroll arrows when their points are given (on a
// Wayland desktop, through its remote-desktop portal, reading the frames of its stream). The
// capture waits on what the screen shows, the delay being the longest wait: a step is grabbed as
// soon as the window has drawn a change (on X, seen through the Damage extension), on its way when
// it scrolls smoothly, and the next is sent while the window is no more than a few notches behind;
// where only the scroll bar's thumb tells how far a view moved (a blank stretch), it is grabbed
// where the window comes to rest. A step that changes nothing is checked with a notch the other
// way, which a window at its start or end answers with a change. It ends there, when steps stop
// changing the content and the scroll bar's thumb, when the picture reaches ScrollStitcher's
// limit, or at Esc, and keeps what it took; the log says which. User-interface thread only; the program's events run during the waits.

#include "grab/CaptureScreen.h"

// 1 once Esc ended a scrolling capture; cleared when the next one starts.
int ScrollAbortFlag();

struct ScrollArrows
{
    POINT vertical{-1, -1};
    POINT horizontal{-1, -1};
};

// Scrolls the window (null: the one at the rectangle's top-left) and stitches its client area,
// cut to the rectangle when one is given. With a rectangle, or in one direction only, one
// direction is taken (vertical first); otherwise the whole area in both, as columns of vertical
// strips. Null when there is no window or nothing to grab.
CapturedImage ScrollCapture(x11::WindowId hWnd, const RECT& rc, bool vertical, bool fromTop,
                            bool horizontal, bool fromLeft, int delayMs, bool useClicks,
                            const ScrollArrows& arrows, COLORREF background = kUnshownBackground);

// On a Wayland desktop: scrolls what lies under the area (screen pixels, the whole of a window
// when wholeWindow) with the wheel through the desktop's remote-desktop portal, and reads the area
// from the screen stream of the same session; otherwise as ScrollCapture. Null after the user was
// told why where the desktop offers no remote-desktop portal or shares no screen.
CapturedImage ScrollStreamCapture(const RECT& area, bool wholeWindow, bool vertical, bool fromTop,
                                  bool horizontal, bool fromLeft, int delayMs,
                                  COLORREF background = kUnshownBackground);

// The directions a window can scroll in: X windows do not tell, so every window counts as
// scrollable both ways and a direction that does not move ends after one step.
int GetScrollableDirections(x11::WindowId hWnd);

// The screen area to grab: the client area, cut to the rectangle when it is not empty and to the
// screen. Shows "Invalid Rectangle" and gives an empty area when the window has no client area.
RECT GetScrollViewArea(x11::WindowId hWnd, const RECT& rc);
