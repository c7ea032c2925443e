/*
 * Extends the overlay's single view over the other monitors. ShowOnOtherOutputs gives each other
 * screen a window with a fixed offset from the own screen's top-left pixel, and that offset links
 * the two coordinate systems: it is added to pointer positions going to the view, and subtracted
 * when a client rectangle must be repainted or a client point found. Windows count in logical
 * points and the view in pixels, so the device pixel ratio is applied at the same crossings.
 * OverlayOwnScreen, StillOffsetOf and StepOverAreas work out the layout and hold no state.
 */
#include "capturewindows/OverlayOutputs.h"

#include "controls/CDrawView.h"
#include "grab/ScreenBackEnd.h"
#include "platform/gdiplus/GdiplusImage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The screen's top-left pixel, where the still holds it.
QPoint PixelCorner(const QScreen* screen)
{
    // The back end's monitor of the same name gives the corner in pixels. Without a match it is
    // worked out from Qt's logical position: x 1280 at a ratio of 1.5 gives 1920.
    for (const screen::Monitor& m : screen::Current().Monitors())
        if (m.name == screen->name())
            return QPoint(m.rect.left, m.rect.top);
    const qreal r = screen->devicePixelRatio();
    return QPoint(qRound(screen->geometry().x() * r), qRound(screen->geometry().y() * r));
}

} // namespace

OverlayOutputWindow::OverlayOutputWindow(CDrawView* view, QWidget* owner, QScreen* screen,
                                         QPoint offset)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_pView(view), m_offset(offset)
{
    setObjectName(QStringLiteral("SnapShotOutput"));
    setAccessibleName(QStringLiteral("Capture Overlay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves would arrive only while a button is down, and the view could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setScreen(screen);
    setGeometry(screen->geometry());
}

QSize OverlayOutputWindow::PixelSize() const
{
    const qreal r = devicePixelRatioF();
    return QSize(qRound(width() * r), qRound(height() * r));
}

POINT OverlayOutputWindow::ClientPoint(const QMouseEvent* e) const
{
    const POINT at = PixelUnderPoint(e->position(), devicePixelRatioF());
    return POINT{at.x + m_offset.x(), at.y + m_offset.y()};
}

QRect OverlayOutputWindow::ClientArea() const
{
    return isVisible() ? QRect(m_offset, PixelSize()) : QRect();
}

// Leaves `at` untouched when it returns false. With an offset of -1920 and a ratio of 2, client x
// -1000 is pixel 920 of this window and its point 460.
bool OverlayOutputWindow::ShowsClientPoint(POINT pt, QPointF& at) const
{
    const QPoint pixel(pt.x - m_offset.x(), pt.y - m_offset.y());
    if (!isVisible() || !QRect(QPoint(0, 0), PixelSize()).contains(pixel))
        return false;
    at = QPointF(pixel) / devicePixelRatioF();
    return true;
}

void OverlayOutputWindow::ClientAreaChanged(const RECT* rc)
{
    if (!rc) {
        update();
        return;
    }
    const QRect pixels = QRect(rc->left - m_offset.x(), rc->top - m_offset.y(),
                               rc->right - rc->left, rc->bottom - rc->top)
                             .intersected(QRect(QPoint(0, 0), PixelSize()));
    if (pixels.isEmpty())
        return;
    const qreal r = devicePixelRatioF();
    // Rounds outwards so that no partly covered point is missed: at a ratio of 1.5, pixels 10 to
    // 19 cover points 6 to 14.
    update(QRect(QPoint(int(std::floor(pixels.left() / r)), int(std::floor(pixels.top() / r))),
                 QPoint(int(std::ceil((pixels.right() + 1) / r)),
                        int(std::ceil((pixels.bottom() + 1) / r)))));
}

void OverlayOutputWindow::paintEvent(QPaintEvent* e)
{
    // The screen pixels under the exposed points, drawn by the view one to one.
    const qreal r = devicePixelRatioF();
    const QRect points = e->region().boundingRect();
    // Rounds outwards again, now from points to pixels: points 6 to 14 at a ratio of 1.5 become
    // pixels 9 to 22. The part beyond the window's edge is cut off.
    const QRect area =
        QRect(QPoint(int(std::floor(points.left() * r)), int(std::floor(points.top() * r))),
              QPoint(int(std::ceil((points.right() + 1) * r)) - 1,
                     int(std::ceil((points.bottom() + 1) * r)) - 1))
            .intersected(QRect(QPoint(0, 0), PixelSize()));
    if (area.isEmpty())
        return;
    Gdiplus::Bitmap part(area.width(), area.height(), Gdiplus::PixelFormat32bppRGB);
    if (part.Surface().isNull())
        return;
    // Tells the bitmap which client point its first pixel stands for, so the view can draw in its
    // usual coordinates.
    part.SetOrigin(m_offset + area.topLeft());
    m_pView->RenderPart(part);
    // Wraps the bitmap's memory without copying it, so `part` must live until the drawing is done.
    QImage shown(part.Surface().constBits(), area.width(), area.height(),
                 part.Surface().bytesPerLine(), part.Surface().format());
    // With the screen's ratio set, one image pixel lands on one screen pixel and the still is not
    // scaled.
    shown.setDevicePixelRatio(r);
    QPainter(this).drawImage(QPointF(area.left() / r, area.top() / r), shown);
}

void OverlayOutputWindow::mousePressEvent(QMouseEvent* e)
{
    // Buttons other than left and right are not passed on.
    if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonDown(DrawViewMouseFlags(e), ClientPoint(e));
    else if (e->button() == Qt::RightButton)
        m_pView->OnRButtonDown(DrawViewMouseFlags(e), ClientPoint(e));
}

void OverlayOutputWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonUp(DrawViewMouseFlags(e), ClientPoint(e));
    else if (e->button() == Qt::RightButton)
        m_pView->OnRButtonUp(DrawViewMouseFlags(e), ClientPoint(e));
}

void OverlayOutputWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonDblClk(DrawViewMouseFlags(e), ClientPoint(e));
}

void OverlayOutputWindow::mouseMoveEvent(QMouseEvent* e)
{
    // The tools set the view's cursor.
    if (QWidget* vp = m_pView->GetViewport(); vp && cursor().shape() != vp->cursor().shape())
        setCursor(vp->cursor());
    m_pView->OnMouseMove(DrawViewMouseFlags(e), ClientPoint(e));
}

void OverlayOutputWindow::keyPressEvent(QKeyEvent* e)
{
    // Keys go to the viewport as events, so they take the same path as keys pressed on the
    // overlay's own window.
    if (QWidget* vp = m_pView->GetViewport())
        QCoreApplication::sendEvent(vp, e);
}

void OverlayOutputWindow::keyReleaseEvent(QKeyEvent* e)
{
    if (QWidget* vp = m_pView->GetViewport())
        QCoreApplication::sendEvent(vp, e);
}

QScreen* OverlayOwnScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return nullptr;
    const RECT all = screen::ScreenBounds();
    for (QScreen* s : screens)
        if (PixelCorner(s) == QPoint(all.left, all.top))
            return s;
    // Reached when no screen sits at the corner of the bounds: with monitors at (0, 500) and
    // (1920, 0) the corner is (0, 0), which belongs to neither.
    return QGuiApplication::primaryScreen();
}

QPoint StillOffsetOf(const QScreen* screen)
{
    const RECT all = screen::ScreenBounds();
    return screen ? PixelCorner(screen) - QPoint(all.left, all.top) : QPoint(0, 0);
}

std::vector<QPointer<OverlayOutputWindow>> ShowOnOtherOutputs(CDrawView* view, QWidget* owner)
{
    std::vector<QPointer<OverlayOutputWindow>> shown;
    // The owner must already have its native window, since that names the own screen; without it
    // the list is empty.
    const QScreen* own = owner && owner->windowHandle() ? owner->windowHandle()->screen() : nullptr;
    if (!view || !own)
        return shown;
    // The view's client origin is the own output's top-left pixel.
    const QPoint origin = PixelCorner(own);
    for (QScreen* s : QGuiApplication::screens()) {
        if (s == own)
            continue;
        // The owner is the parent and deletes the window with itself; the weak pointers in the
        // list then turn null. A screen 1920 pixels to the left gets an offset of -1920.
        auto* window = new OverlayOutputWindow(view, owner, s, PixelCorner(s) - origin);
        window->showFullScreen();
        shown.emplace_back(window);
    }
    return shown;
}

POINT StepOverAreas(POINT from, int dx, int dy, const std::vector<QRect>& areas)
{
    const QPoint start(from.x, from.y), end(from.x + dx, from.y + dy);
    if (areas.empty())
        return POINT{end.x(), end.y()};
    // The first area holding the start is kept, while the loop goes on looking for one that holds
    // the end. With areas of x 0 to 1919 and 1920 to 3839, a step of 10 from x 1919 crosses over,
    // and a step of -10 from x 0 stays at 0.
    const QRect* on = &areas.front();
    for (const QRect& a : areas) {
        if (a.contains(end))
            return POINT{end.x(), end.y()};
        if (a.contains(start) && !on->contains(start))
            on = &a;
    }
    // An empty area has its right edge one below its left; the max keeps the bounds in order, as
    // std::clamp requires.
    return POINT{std::clamp(end.x(), on->left(), std::max(on->left(), on->right())),
                 std::clamp(end.y(), on->top(), std::max(on->top(), on->bottom()))};
}
