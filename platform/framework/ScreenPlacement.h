#pragma once
// Where a window that remembers its place opens. A place that a monitor of the desktop shows is
// kept as it is; a place none shows (a monitor unplugged since, a smaller desktop) moves to the
// monitor nearest to it, far enough in for the whole window to show there when it fits.

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner for a window of that frame size asked to open at topLeft.
QPoint PlaceOnNearestScreen(QPoint topLeft, QSize frameSize);
// True when some monitor shows part of the rectangle (every monitor of the desktop, not only the
// primary one).
bool IsOnSomeScreen(const QRect& rect);
