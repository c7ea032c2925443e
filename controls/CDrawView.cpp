/*
 * Connects a scrolling Qt widget to the view: paints, pointer events, wheel turns and keys arrive
 * at the widget and leave as calls to the view's handlers, with Windows-style flags, key codes and
 * client points. The scroll bars hold the scroll position, and the conversions between client,
 * logical, picture and screen coordinates read it from there. View and widget point at each other,
 * and either may go first: the view holds a guarded pointer that turns null, and the view's
 * destructor detaches the widget. Client points count widget points or device pixels, so code that
 * mixes them with Qt positions must go through the ratio.
 */
#include "controls/CDrawView.h"

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjSelect.h"
#include "canvas/ZoomScale.h"
#include "controls/CDrawViewStretch.h"
#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "platform/codecs/DibImage.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_QV_DYNCREATE(CDrawView, 0)

namespace {

// Looks up the named keys first, then the keypad digits, then the printable range; 0 means the key
// has no code here. The keypad flag picks between two codes for one Qt key: an arrow on the keypad
// gives the VK_NUMPAD code, the separate arrow key gives VK_LEFT and its like.
UINT VirtualKeyFor(const QKeyEvent* e)
{
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        return keypad ? VK_NUMPAD4 : VK_LEFT;
    case Qt::Key_Up:
        return keypad ? VK_NUMPAD8 : VK_UP;
    case Qt::Key_Right:
        return keypad ? VK_NUMPAD6 : VK_RIGHT;
    case Qt::Key_Down:
        return keypad ? VK_NUMPAD2 : VK_DOWN;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : UINT('+');
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : UINT('-');
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : UINT('*');
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : UINT('/');
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        break;
    }
    // Must come before the printable test, because Qt's digit codes 0x30 to 0x39 lie inside that
    // range too. Keypad 7 gives 0x67, the 7 of the main block 0x37.
    if (keypad && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
        return 0x60 + UINT(e->key() - Qt::Key_0);
    if (e->key() >= 0x20 && e->key() <= 0x5A)
        return UINT(e->key());
    return 0;
}

} // namespace

// Qt's buttons() is the state after the event, so a release comes without the flag of the button
// just let go, while a press includes its own.
UINT DrawViewMouseFlags(const QMouseEvent* e)
{
    return DrawViewMouseFlags(e->buttons(), e->modifiers());
}

UINT DrawViewMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The viewport: every event of the view's client area goes to the view.
class DrawViewport : public QWidget
{
public:
    DrawViewport(CDrawView* view, QWidget* parent) : QWidget(parent), m_pView(view)
    {
        // Qt no longer clears the viewport before a paint, which avoids flicker but obliges the
        // paint event to fill every exposed pixel.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking, Qt sends moves only while a button is held, and the view would get no
        // OnMouseMove for a hovering pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    CDrawView* m_pView;
};

class DrawViewWidget : public QAbstractScrollArea
{
public:
    DrawViewWidget(CDrawView* view, QWidget* parent) : QAbstractScrollArea(parent), m_pView(view)
    {
        setViewport(new DrawViewport(view, this));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Each bar runs from 0 to the part of the drawing that does not fit: a total width of 1000 in
    // a viewport of 400 gives 0 to 600, and a drawing that fits gives 0 to 0. Steps are at least
    // 1, which also covers sizes that were never set. Needed after a change of the total size or
    // of the viewport.
    void UpdateRanges()
    {
        if (!m_pView)
            return;
        const QSize vp = viewport()->size();
        const QSize total = m_pView->m_totalSize;
        horizontalScrollBar()->setRange(0, std::max(0, total.width() - vp.width()));
        verticalScrollBar()->setRange(0, std::max(0, total.height() - vp.height()));
        horizontalScrollBar()->setPageStep(std::max(1, m_page.width()));
        verticalScrollBar()->setPageStep(std::max(1, m_page.height()));
        horizontalScrollBar()->setSingleStep(std::max(1, m_line.width()));
        verticalScrollBar()->setSingleStep(std::max(1, m_line.height()));
    }

    // The view is going: its widget may outlive it for a moment and must not call it.
    void Detach() { m_pView = nullptr; }

    QSize sizeHint() const override
    {
        if (!m_pView)
            return QAbstractScrollArea::sizeHint();
        // Room for the whole drawing, within reason, so a new frame opens showing it.
        const QSize total = m_pView->m_totalSize;
        return QSize(std::clamp(total.width(), 200, 1600), std::clamp(total.height(), 150, 1000));
    }

    QSize m_page, m_line;
    // The last pointer event seen by the window: its place in window points and its time stamp.
    // They mean something only while m_bWindowPoint is true.
    QPointer<QWindow> m_pWatchedWindow;
    QPointF m_windowPoint;
    quint64 m_windowEventTime = 0;
    bool m_bWindowPoint = false;

protected:
    // Qt hands a widget the pointer's place rounded to whole points; its window gets it as the
    // server gave it. A view in device pixels reads the window's, so that a point between two
    // whole points still names its own pixel.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_pWatchedWindow) {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel: {
                auto* p = static_cast<QSinglePointEvent*>(e);
                // The filter runs before the window passes the event on to its widgets, so the
                // exact place is already noted when the viewport gets its own event with the same
                // time stamp. The event itself is not held back.
                m_windowPoint = p->position();
                m_windowEventTime = p->timestamp();
                m_bWindowPoint = true;
                break;
            }
            default:
                break;
            }
        }
        return QAbstractScrollArea::eventFilter(watched, e);
    }

    // Called on show and again for pointer events, since the native window may not exist yet or
    // the widget may have moved to another one; for the window already watched it does nothing.
    // The noted point is dropped on a change because it was measured in the old window.
    void WatchWindow()
    {
        QWindow* window = viewport()->window()->windowHandle();
        if (window && window != m_pWatchedWindow) {
            if (m_pWatchedWindow)
                m_pWatchedWindow->removeEventFilter(this);
            m_pWatchedWindow = window;
            window->installEventFilter(this);
            m_bWindowPoint = false;
        }
    }

    // Uses the window's point only when its time stamp matches this event's, else falls back to
    // the widget's own position. With a ratio of 2, a window point of 100.5 and the viewport at
    // 20, the result is 80.5 points, pixel 161; rounded to 81 points it would have named pixel
    // 162.
    POINT ClientPoint(const QSinglePointEvent* e)
    {
        CDrawView* v = m_pView;
        QPointF at = e->position();
        if (v->IsClientInDevicePixels()) {
            WatchWindow();
            if (m_bWindowPoint && m_windowEventTime == e->timestamp())
                at = m_windowPoint - QPointF(viewport()->mapTo(viewport()->window(), QPoint(0, 0)));
        }
        return v->ClientPointFromWidget(at);
    }

    // Paint, button, move and wheel events end here, even for buttons the view has no handler for.
    // Show and resize also go on to the base, which needs them for its own layout. After Detach
    // everything goes to the base.
    bool viewportEvent(QEvent* e) override
    {
        CDrawView* v = m_pView;
        if (!v)
            return QAbstractScrollArea::viewportEvent(e);
        switch (e->type()) {
        case QEvent::Paint:
            v->PaintViewport(static_cast<QPaintEvent*>(e)->region());
            return true;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            viewport()->setFocus(Qt::MouseFocusReason);
            if (m->button() == Qt::LeftButton)
                v->OnLButtonDown(DrawViewMouseFlags(m), ClientPoint(m));
            else if (m->button() == Qt::RightButton)
                v->OnRButtonDown(DrawViewMouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                v->OnLButtonUp(DrawViewMouseFlags(m), ClientPoint(m));
            else if (m->button() == Qt::RightButton)
                v->OnRButtonUp(DrawViewMouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                v->OnLButtonDblClk(DrawViewMouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            v->OnMouseMove(DrawViewMouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            UINT flags = 0;
            if (w->modifiers() & Qt::ShiftModifier)
                flags |= MK_SHIFT;
            if (w->modifiers() & Qt::ControlModifier)
                flags |= MK_CONTROL;
            // Some platforms report a wheel turned with Alt held as horizontal, so the horizontal
            // turn stands in when there is no vertical one.
            const int delta = w->angleDelta().y() ? w->angleDelta().y() : w->angleDelta().x();
            v->OnMouseWheel(flags, delta, ClientPoint(w));
            return true; // the wheel never scrolls the view by itself
        }
        case QEvent::Show:
            if (v->IsClientInDevicePixels())
                WatchWindow();
            return QAbstractScrollArea::viewportEvent(e);
        case QEvent::Resize:
            // The ranges come first: narrowing them may pull the scroll position back, and
            // OnViewportResized should read the final one.
            UpdateRanges();
            v->OnViewportResized();
            return QAbstractScrollArea::viewportEvent(e);
        default:
            return QAbstractScrollArea::viewportEvent(e);
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const UINT vk = VirtualKeyFor(e);
        if (vk && m_pView) {
            CDrawView* view = m_pView;
            view->m_keyControl = bool(e->modifiers() & Qt::ControlModifier);
            // The guard turns null if the widget is deleted during OnKeyDown, and it is tested
            // first so that m_pView is not read from a dead widget. The local view pointer is only
            // compared until both tests have passed.
            const QPointer<DrawViewWidget> alive(this);
            // The repeat count only tells a first press (1) from an auto-repeat (2); it is not a
            // number of presses.
            view->OnKeyDown(vk, UINT(e->isAutoRepeat() ? 2 : 1), 0);
            // The key may have closed the view.
            if (alive && m_pView == view)
                view->m_keyControl.reset();
        } else
            QAbstractScrollArea::keyPressEvent(e);
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        // Unlike a press, a release reaches the view even when the key has no code, so OnKeyUp
        // must accept 0.
        if (m_pView)
            m_pView->OnKeyUp(VirtualKeyFor(e), 1, 0);
    }

    // Repaints the whole viewport at the new scroll position instead of shifting the pixels
    // already shown.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    CDrawView* m_pView;
};

void UndoEntry::DeleteCommands()
{
    // The pointer value -1 is a marker, not an object, and must not be deleted. The two commands
    // must be separate objects, since each is deleted on its own; clearing both makes a second
    // call harmless.
    auto* none = reinterpret_cast<FCCmdArtPrider*>(intptr_t(-1));
    if (pUndo && pUndo != none)
        delete pUndo;
    if (pRedo && pRedo != none)
        delete pRedo;
    pUndo = pRedo = nullptr;
}

// --- CDrawView ------------------------------------------------------------------------------------

CDrawView::CDrawView() : m_pTransformTool(std::make_unique<CTransformTool>(this, CUR_PAN))
{
    // The preview outline of objects being drawn needs the shared preview pen.
    if (!GetPreviewPen())
        CreatePreviewPen(kDefaultPreviewColor, kDefaultWireMode);
}

CDrawView::~CDrawView()
{
    // Tracking ends while the tools and the widget still exist. Virtual calls made from here reach
    // this class's versions, not a subclass's, so OnDestroy cancels as well, while the whole
    // object is alive.
    CancelTracking();
    if (m_pWidget)
        m_pWidget->Detach();
    m_pCurrentTool.reset();
    m_pTransformTool.reset();
    m_PropertyBars.DestroyBars();
}

QWidget* CDrawView::CreateViewWidget(QWidget* parent)
{
    // A widget with a parent belongs to that parent, so the view does not delete it. UpdateRanges
    // picks up a total size set before the widget existed.
    m_pWidget = new DrawViewWidget(this, parent);
    m_pWidget->UpdateRanges();
    m_nToolKind = 0; // the window exists
    return m_pWidget;
}

QWidget* CDrawView::GetViewport() const
{
    return m_pWidget ? m_pWidget->viewport() : nullptr;
}

void CDrawView::OnDestroy()
{
    // A view going while a tool tracks must not leave the pointer grabbed.
    CancelTracking();
    CScrollView::OnDestroy();
}

void CDrawView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    GetPropertyBarList().AttachView(this);
    SelectTool(m_nToolKind);
}

// --- scrolling and coordinates ----------------------------------------------------------------------

void CDrawView::SetScrollSizes(int nMapMode, QSize total, QSize page, QSize line)
{
    m_totalSize = total;
    CScrollView::SetScrollSizes(nMapMode, total);
    if (m_pWidget) {
        // A missing or empty page becomes a tenth of the total and a missing or empty line a
        // hundredth: a total of 1000 × 800 gives pages of 100 × 80 and lines of 10 × 8.
        m_pWidget->m_page = page.isValid() && !page.isEmpty() ? page : total / 10;
        m_pWidget->m_line = line.isValid() && !line.isEmpty() ? line : total / 100;
        m_pWidget->UpdateRanges();
    }
}

QPoint CDrawView::GetScrollPosition() const
{
    if (!m_pWidget)
        return {};
    return QPoint(m_pWidget->horizontalScrollBar()->value(),
                  m_pWidget->verticalScrollBar()->value());
}

void CDrawView::ScrollToPosition(QPoint pos)
{
    if (!m_pWidget)
        return;
    // The bars clamp the value to their range, so the position reached may differ from the one
    // asked for; read it back where it matters.
    m_pWidget->horizontalScrollBar()->setValue(pos.x());
    m_pWidget->verticalScrollBar()->setValue(pos.y());
}

QSize CDrawView::GetClientSize() const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return QSize();
    if (!m_bDevicePixels)
        return vp->size();
    // The size is invalid, not zero, without a viewport. In device pixels it is rounded: 101
    // points at a ratio of 1.5 make 152 pixels.
    const qreal r = ClientPixelRatio();
    return QSize(qRound(vp->width() * r), qRound(vp->height() * r));
}

void CDrawView::SetClientInDevicePixels(bool b)
{
    m_bDevicePixels = b;
    // The switch changes the unit of the client size, so the buffer is dropped and the whole
    // viewport repainted.
    m_pBackBuffer.reset();
    if (QWidget* vp = GetViewport())
        vp->update();
}

qreal CDrawView::ClientPixelRatio() const
{
    QWidget* vp = GetViewport();
    return m_bDevicePixels && vp ? vp->devicePixelRatioF() : 1.0;
}

POINT CDrawView::ClientPointFromWidget(const QPointF& p) const
{
    return PixelUnderPoint(p, ClientPixelRatio());
}

POINT PixelUnderPoint(const QPointF& p, qreal r)
{
    // The server reports the pointer on whole screen pixels; in points that is a pixel over the
    // ratio, which the product brings back to the pixel within rounding.
    const qreal slack = r == 1.0 ? 0.0 : 1e-3;
    // At a ratio of 1.5, pixel 100 may arrive as 66.6666 points, which multiply to 99.9999; the
    // slack lifts that over 100 before the floor. Floor rather than truncation keeps points left
    // of or above the viewport on their own negative pixel: -0.5 gives -1, not 0.
    return POINT{LONG(std::floor(p.x() * r + slack)), LONG(std::floor(p.y() * r + slack))};
}

QRect CDrawView::WidgetRectFromClient(const QRect& rc) const
{
    const qreal r = ClientPixelRatio();
    if (r == 1.0)
        return rc;
    // Rounds outwards so that no client pixel is left uncovered. At a ratio of 1.5, a left of 100
    // and a width of 10 give the points 66 to 74. The far edges come from left plus width because
    // QRect::right() is one less.
    const int left = int(std::floor(rc.left() / r)), top = int(std::floor(rc.top() / r));
    const int right = int(std::ceil((rc.left() + rc.width()) / r));
    const int bottom = int(std::ceil((rc.top() + rc.height()) / r));
    return QRect(left, top, right - left, bottom - top);
}

POINT CDrawView::ClientToLogical(POINT pt) const
{
    const QPoint s = GetScrollPosition();
    return POINT{pt.x + s.x(), pt.y + s.y()};
}

RECT CDrawView::ClientToLogicalRect(const RECT& rc) const
{
    const QPoint s = GetScrollPosition();
    return RECT{rc.left + s.x(), rc.top + s.y(), rc.right + s.x(), rc.bottom + s.y()};
}

int CDrawView::GetZoom()
{
    FCObjCanvas* canvas = GetCanvas();
    return canvas ? canvas->GetZoomScale() : 1;
}

POINT CDrawView::ViewToImagePoint(POINT pt)
{
    // The origin is in zoomed coordinates, so it is taken off before the zoom is undone.
    return ToImagePoint(GetZoom(), POINT{pt.x - m_ptImageOrigin.x, pt.y - m_ptImageOrigin.y});
}

RECT CDrawView::ViewToImageRect(const RECT& rc)
{
    const POINT a = ViewToImagePoint(POINT{rc.left, rc.top});
    const POINT b = ViewToImagePoint(POINT{rc.right, rc.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

void CDrawView::ObjectClientToLogical(CObj* pObj) const
{
    const QPoint s = GetScrollPosition();
    // Moves the object itself, not a copy, so each call must be paired with ObjectLogicalToClient
    // at the same scroll position to bring it back.
    if (pObj)
        pObj->Offset(s.x(), s.y());
}

void CDrawView::ObjectLogicalToClient(CObj* pObj) const
{
    const QPoint s = GetScrollPosition();
    if (pObj)
        pObj->Offset(-s.x(), -s.y());
}

void CDrawView::ObjectViewToImage(CObj* pObj)
{
    if (!pObj)
        return;
    const double f = zoomscale::Factor(GetZoom());
    pObj->Offset(-m_ptImageOrigin.x, -m_ptImageOrigin.y);
    // A hair over 1 / f, so that a view point whose picture point is whole (3 at 150 %) is not
    // truncated to the one before it by the float's rounding.
    const float back = float(1.0 / f * (1.0 + 1e-6));
    if (f != 1.0)
        pObj->Scale(back, back);
}

void CDrawView::ObjectImageToView(CObj* pObj)
{
    if (!pObj)
        return;
    // Scales first and shifts afterwards, the reverse of ObjectViewToImage. With a factor of 1.5
    // and an origin of 10, picture point 2 becomes 3 and then 13; shifting first would give 18.
    const float f = float(zoomscale::Factor(GetZoom()));
    if (f != 1.0f)
        pObj->Scale(f, f);
    pObj->Offset(m_ptImageOrigin.x, m_ptImageOrigin.y);
}

namespace {

// Where the viewport's top-left pixel lies on the root, for a view in device pixels: its window's
// place as the server has it, plus the viewport's offset in the window at the window's ratio.
QPoint ViewportRootOrigin(QWidget* vp)
{
    QWidget* top = vp->window();
    RECT rc{0, 0, 0, 0};
    // The created flag is tested first because winId() would otherwise create a native window as a
    // side effect. With no window, or when the server gives no rectangle, the origin is taken as
    // (0, 0).
    if (!top->testAttribute(Qt::WA_WState_Created) ||
        !x11::GetClientRect(x11::WindowId(top->winId()), rc))
        return QPoint(0, 0);
    const QPoint inside = vp->mapTo(top, QPoint(0, 0));
    const qreal r = vp->devicePixelRatioF();
    // The window's place is already in pixels and only the inner offset is in points, so only that
    // is multiplied: a window at 300 and an offset of 20 at a ratio of 1.5 give 330.
    return QPoint(rc.left + qRound(inside.x() * r), rc.top + qRound(inside.y() * r));
}

} // namespace

POINT CDrawView::ClientToScreen(POINT pt) const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return pt;
    // Qt's global mapping works in points, so a view in device pixels adds the root origin itself.
    // Without a viewport the point comes back unchanged.
    if (m_bDevicePixels) {
        const QPoint o = ViewportRootOrigin(vp);
        return POINT{pt.x + o.x(), pt.y + o.y()};
    }
    const QPoint g = vp->mapToGlobal(QPoint(pt.x, pt.y));
    return POINT{g.x(), g.y()};
}

POINT CDrawView::ScreenToClient(POINT pt) const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return pt;
    // Subtracts the origin that ClientToScreen adds, so the two undo each other as long as the
    // window has not moved in between.
    if (m_bDevicePixels) {
        const QPoint o = ViewportRootOrigin(vp);
        return POINT{pt.x - o.x(), pt.y - o.y()};
    }
    const QPoint c = vp->mapFromGlobal(QPoint(pt.x, pt.y));
    return POINT{c.x(), c.y()};
}

bool CDrawView::IsShiftDown()
{
    return x11::GetModifierState().shift;
}

bool CDrawView::IsControlDown()
{
    return x11::GetModifierState().control;
}

bool CDrawView::IsControlDownForKey() const
{
    // The stored state is set by the widget's key press event alone, so a direct call to OnKeyDown
    // reads the server's state.
    return m_keyControl ? *m_keyControl : IsControlDown();
}
