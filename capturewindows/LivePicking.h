#pragma once
// Pointing at a window, an object or a region on the live screen before it is captured. The
// picking loops run on the user-interface thread and end on the input monitor's notices
// (Ctrl+click takes, Esc cancels); while they run the pointer and the keyboard are ours, so the
// last click and Esc never reach the window below. Feedback is one dimming window over every
// monitor with a hole at the candidate and a coloured frame around it; where no compositing
// manager runs, the dimming window is only the frame and the hint.

#include "grab/WindowPicking.h"

#include <QString>

#include <optional>

class QWidget;

namespace pickids {
constexpr UINT IDS_PICK_CAPTURE_HINT = 806;
constexpr UINT IDS_PICK_OUTPUT_HINT = 810;
} // namespace pickids

// Live picks; kPickCancelled / an empty rectangle when cancelled or when the input monitor is
// unavailable.
x11::WindowId HookPickWindow(BOOL bCapture);
RECT HookPickObject();
// The object pick of a text capture: a red frame, with the capture hint on large objects,
// follows the object under the pointer and goes away over nothing; Ctrl+click gives the point
// clicked, Esc (or no input monitor) none.
std::optional<POINT> HookPickObjectPoint();
RECT HookPickRegion();

// The dimming window.
void SelectionOverlay();
void CloseSelectionOverlay();
QWidget* GetSelectionOverlay();
void SetOverlayHoleRect(const RECT& rc);
void HighlightWindowInOverlay(x11::WindowId window, COLORREF colour, const QString& hint);
void HighlightRectInOverlay(const RECT& rc, COLORREF colour, const QString& hint);
// A one-pixel frame over a foreign window's edge, with the hint; EraseWindowHighlight takes it
// away and has the window repaint.
void HighlightWindowFrame(x11::WindowId window, COLORREF colour, const QString& hint);
void EraseWindowHighlight(x11::WindowId window);
// A plain translucent window (with a one-pixel border when asked), never taking input.
QWidget* CreateTransparentWindow(int x, int y, int width, int height, BOOL bBorder);
