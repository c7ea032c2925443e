#pragma once
// The frozen screen on the monitors beside the overlay's own. A Wayland desktop shows a
// full-screen window on one output only: each other output gets a frameless full-screen window of
// its own, showing its part of the still. They paint through the overlay's one view and hand it
// their pointer and keys: a point on any output is the view's client point its pixel stands for
// (the output's offset from the overlay's own output added), so a drag on any output, or across
// them, makes the one selection.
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
// top-left corner, so that the view's client points are the still's pixels on every output;
// null with one screen, or when no output lies at the corner.
QScreen* OverlayOwnScreen();

// The windows for every screen but the overlay's own (whose top-left pixel is the view's client
// origin), shown full screen and exposed; an output whose window does not show is left out.
std::vector<QPointer<OverlayOutputWindow>> ShowOnOtherOutputs(CDrawView* view, QWidget* owner);
