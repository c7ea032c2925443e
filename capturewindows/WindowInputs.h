#pragma once
// The window inputs that may open a window of the capture in progress: the target window by the
// options' selection method (the frozen-screen overlay, the live pick, the window tree dialog, or
// one of the look-ups of grab/WindowPicking.h), and the scrolling inputs, which ask for the scroll
// arrows in a dialog when the options say so.
// User-interface thread only.

#include "grab/ScrollCapture.h"
#include "grab/WindowPicking.h"

class CAutoScrollOptions;

// The target window by the options' selection method; kPickCancelled when the user cancelled,
// 0 when there is none.
x11::WindowId PickWindow(const WindowChoice& options, BOOL bCapture);

// The window input with auto-scroll: picks the window by the choice (null when cancelled), asks
// for the scroll arrows when the options say so (Cancel scrolls with the wheel), and scrolls its
// client area in the directions the options ask for.
CapturedImage CaptureScrollingWindow(const WindowChoice& choice, const CAutoScrollOptions& options,
                                     COLORREF background);

// A window a Wayland desktop placed at the rectangle (screen pixels), scrolled as the window input
// with auto-scroll does, through the desktop's remote-desktop portal and screen stream.
CapturedImage CaptureScrollingWindowAt(const RECT& window, const CAutoScrollOptions& options,
                                       COLORREF background);

// The region input with auto-scroll: the window under the pointer scrolled and grabbed within the
// rectangle, in the one direction the options ask for (vertical first); on a Wayland desktop, what
// lies under the rectangle, through its remote-desktop portal and screen stream.
CapturedImage CaptureScrollingRegion(const RECT& rc, const CAutoScrollOptions& options,
                                     COLORREF background);
