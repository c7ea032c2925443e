#pragma once
// The capture primitives: a screen rectangle, a window (client area or whole), the desktop, the
// cursor alone, the open menus, a window's own drawing, and a window captured at a fixed size.
// Each returns a 24-bit image whose pixel (0, 0) is the top-left corner of the captured area;
// the caller owns it; null means nothing was captured. User-interface thread only.

#include "grab/ScreenBackEnd.h"
#include "imaging/FCObjImage.h"
#include "platform/base/WinTypes.h"
#include "platform/x11/X11Display.h"

#include <QImage>

#include <memory>
#include <vector>

class CCursorOptions;
class CExtendedWindowOptions;

// The grabs below cut to the root, which holds every monitor; the parts of the root that no
// monitor shows (beside a smaller monitor) are painted in the background colour.
constexpr COLORREF kUnshownBackground = 0xFFFFFF;

// The rectangle clipped to the screen (every monitor: the whole root), with the cursor when the
// options want one.
CapturedImage CaptureScreenRect(const RECT& rc, const CCursorOptions& cursor,
                                COLORREF background = kUnshownBackground);
// The rectangle (screen pixels) cut from a still of every monitor whose pixel (0, 0) is the
// screen's: as large as the rectangle, what lies outside the still or on no monitor painted in
// the background colour. Null when the still holds none of it. This is how a capture reads a
// Wayland desktop.
CapturedImage CutFromStill(const QImage& still, const RECT& rc,
                           const std::vector<screen::Monitor>& monitors,
                           COLORREF background = kUnshownBackground, int bits = 24);
// Paints the pixels of the image of a screen area (its pixel (0, 0) at the area's corner) that no
// monitor shows. Without monitors to go by (no RandR) the whole area counts as shown.
void PaintUnshown(FCObjImage& img, const RECT& area, const std::vector<screen::Monitor>& monitors,
                  COLORREF background);
// A window, or its client area (Shift forces the client area, Alt the whole window). An invalid
// window shows message 194.
CapturedImage CaptureWindowBitmap(x11::WindowId hWnd, bool bClient, const CCursorOptions& cursor,
                                  COLORREF background = kUnshownBackground);
// The desktop window, whole: the root over every monitor; 24 bits, or 32 (opaque) when asked.
CapturedImage CaptureDesktopBitmap(const CCursorOptions& cursor,
                                   COLORREF background = kUnshownBackground, int nColorBits = 24);
// One cursor cell filled with the background colour, holding the current cursor at (0, 0).
CapturedImage CaptureCursorImage(COLORREF background);
// Draws the options' cursor with its hot spot at pt (the image's coordinates).
void DrawCursorOnDC(FCObjImage& dc, POINT pt, x11::WindowId hWndUnder, const CCursorOptions& cursor);
// The screen rectangles of the foreground client's open popup menus: all of them bottom to
// top with bCascaded, else only the topmost one.
void GetOpenMenuRects(std::vector<RECT>& rects, bool bCascaded);
// The window as it draws itself (its inside: the X border and the frame are drawn by others),
// even where it is covered or off the screen.
CapturedImage CapturePrintWindow(x11::WindowId hWnd);
bool IsPrintWindowSupported();
// The active window, or the chosen one, captured at the options' size.
CapturedImage CaptureFixedSizeWindow(const CExtendedWindowOptions& options);
bool IsBrowserServerWindow(x11::WindowId hWnd);
// The image as 32 bits with every pixel outside all the rectangles (image coordinates) set to
// the colour, opaque when asked.
void MaskImageOutsideRects(FCObjImage& image, COLORREF colour, const std::vector<RECT>& rects,
                           bool opaque);
// The root's picture with the parts no monitor shows set to the colour (32 bits, opaque); false,
// and the picture unchanged, when the monitors show all of it.
bool MaskImageOutsideMonitors(FCObjImage& image, COLORREF colour);
