#pragma once
// Pointing at a window, an object or a region on the live screen before it is captured. The
// picking loops run on the user-interface thread and end on the input monitor's notices
// (Ctrl+click takes, Esc cancels); while they run the pointer and the keyboard are ours, so the
// last click and Esc never reach the window below. Feedback is one dimming window over every
// monitor with a hole at the candidate and a coloured frame around it; where no compositing
// manager runs, the dimming window is only the frame and the hint.

#include "platform/base/WinTypes.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/x11/X11Display.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// A pick the user cancelled.
inline constexpr x11::WindowId kPickCancelled = x11::WindowId(-1);

namespace pickids {
constexpr UINT IDS_PICK_CAPTURE_HINT = 806;
constexpr UINT IDS_PICK_OUTPUT_HINT = 810;
} // namespace pickids

// How the window options choose their window (the same fields and meanings as theirs): the
// capture layer fills one from its options.
struct WindowChoice
{
    int SelectionMethod = 0; // 0 frozen screen, 1 live pick, 2 window tree, 3 active, 4 application,
                             // 5 the window at a point, 6 a stored window id
    int MSOfficeWindow = 0;
    int XPos = 0;
    int YPos = 0;
    int Handle = 0;
};

// The target window by the options' selection method, for the methods that open no window of
// the capture in progress (all but the frozen screen, 0, and the window tree, 2, which
// capturewindows/WindowInputs.h adds); kPickCancelled when the user cancelled, 0 when there is
// none or the method is not one of these.
x11::WindowId FindWindowByChoice(const WindowChoice& options, BOOL bCapture);
// Live picks; kPickCancelled / an empty rectangle when cancelled or when the input monitor is
// unavailable.
x11::WindowId HookPickWindow(BOOL bCapture);
RECT HookPickObject();
// The object pick of a text capture: a red frame, with the capture hint on large objects,
// follows the object under the pointer and goes away over nothing; Ctrl+click gives the point
// clicked, Esc (or no input monitor) none.
std::optional<POINT> HookPickObjectPoint();
// The screen rectangle of the accessible object at the point, in the program whose window is on
// top there; FALSE and an empty rectangle when there is none.
BOOL GetAccessibleRectAtPoint(POINT pt, RECT& rc);
// The process whose window is on top at the point (our own overlays looked through); 0 for none.
qint64 GetProgramAtPoint(POINT pt);
RECT HookPickRegion();

// An application by kind (0 Writer, 1 Calc, 3 Impress, 4 Base, 6 Draw, 8 GIMP), found by its
// window class or started from its desktop entry: the window, 0 when it did not appear within
// ten seconds, kPickCancelled when it was neither found nor started.
x11::WindowId FindApplicationWindow(int kind);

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

bool IsValidOtherWindow(x11::WindowId reference, x11::WindowId window);
QString GetWindowClassString(x11::WindowId window);
QString GetWindowTextString(x11::WindowId window);
