#pragma once
// The frozen screen on the monitors beside the overlay's own. A Wayland desktop shows a
// full-screen window on one output only: each other output gets a frameless full-screen window of
// its own, showing its part of the still. They paint through the overlay's one view and hand it
// their pointer and keys: a point on any output is the view's client point its pixel stands for
// (the output's offset from the overlay's own output added, which is negative for an output
// above or left of it), so a drag on any output, or across them, makes the one selection. The
// view is scrolled to its own output's place in the still, so that its logical points are the
// still's pixels whatever the layout.
// User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <vector>

class CDrawView;
class QScreen;

class OverlayOutputWindow : public QWidget
{
public:
    // Shows the part of the view from the client point `offset` on the screen, over the overlay's
    // own window `owner` (which it is a transient of, so that the owner's modality spares it).
    OverlayOutputWindow(CDrawView* view, QWidget* owner, QScreen* screen, QPoint offset);

    QPoint ClientOffset() const { return m_offset; }
    // The view's client points the window shows; none while it is hidden.
    QRect ClientArea() const;
    // Whether the window shows the client point, and where (in its own points).
    bool ShowsClientPoint(POINT pt, QPointF& at) const;
    // The view asked for a repaint of a client rectangle (right and bottom exclusive); none: of
    // all of it.
    void ClientAreaChanged(const RECT* rc);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // The view's client point under a point of this window.
    POINT ClientPoint(const QMouseEvent* e) const;
    // This window's size in the screen's pixels.
    QSize PixelSize() const;

    CDrawView* m_pView;
    QPoint m_offset;
};

// The screen the overlay's own window goes to when there are several: the one at the still's
// top-left corner, where the view needs no scrolling, else the primary one; null with one screen.
QScreen* OverlayOwnScreen();
// Where the screen's top-left pixel lies in the still, from the still's corner.
QPoint StillOffsetOf(const QScreen* screen);

// The windows for every screen but the overlay's own (whose top-left pixel is the view's client
// origin), shown full screen and exposed; an output whose window does not show is left out.
std::vector<QPointer<OverlayOutputWindow>> ShowOnOtherOutputs(CDrawView* view, QWidget* owner);

// Where a step (dx, dy) from a client point takes the pointer over the client areas the overlay's
// windows show: to the step's end when that lies on one of them, else to the nearest point on the
// edge of the area it starts on (the first area when it starts on none), as a pointer stops at the
// edge of the desktop or of a monitor with no other beside it.
POINT StepOverAreas(POINT from, int dx, int dy, const std::vector<QRect>& areas);
