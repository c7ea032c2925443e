#pragma once
// Where a window that remembers its place opens. A place that a monitor of the desktop shows is
// kept as it is; a place none shows (a monitor unplugged since, a smaller desktop) moves to the
// monitor nearest to it, far enough in for the whole window to show there when it fits.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner for a window of that frame size asked to open at topLeft.
QPoint PlaceOnNearestScreen(QPoint topLeft, QSize frameSize);
// A window's place kept in a section of the application's settings: "Width" holds its left edge
// and "Height" its top edge, the names it has always been stored under. A place never stored is
// the fallback (an edge stored alone keeps the fallback's other edge).
QPoint ReadStoredPlace(const char* section, QPoint fallback);
void WriteStoredPlace(const char* section, QPoint topLeft);

// True when some monitor shows part of the rectangle (every monitor of the desktop, not only the
// primary one).
bool IsOnSomeScreen(const QRect& rect);

// The window's frame (its rectangle with the window manager's border and title) moved in and,
// where it is larger, made smaller so that the whole of it lies inside the area; the window's
// own rectangle, without the frame, is returned. A window already inside is left as it is.
QRect FitInside(const QRect& window, const QMargins& frame, const QRect& area);

// Every decorated window and dialog of the program opens wholly on the screen that holds it,
// where it fits: one whose stored or default place or size reaches past the screen's edges is
// moved in and made smaller as it is shown. Windows without a frame (overlays, pads, the
// count-down) and full-screen or maximised ones are left alone. AfxWinMain installs it.
void InstallOnScreenKeeper();
