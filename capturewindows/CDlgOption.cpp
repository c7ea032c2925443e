#include "capturewindows/CDlgOption.h"

#include "controls/PropertyBarList.h"
#include "grab/ScreenBackEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>
#include <QWidget>

#include <algorithm>

// The bar's window: a mouse move over it runs the placement, a resize lays the child out again.
class OptionBarWidget : public QWidget
{
public:
    explicit OptionBarWidget(CDlgOption* bar)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
          m_pBar(bar)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
    }
    CDlgOption* m_pBar;

protected:
    // The keys the desktop sends to the bar are the overlay's (see KeepKeysForTheOverlay).
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!ForwardToTheOverlay(e))
            QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!ForwardToTheOverlay(e))
            QWidget::keyReleaseEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_pBar)
            m_pBar->Place();
        QWidget::mouseMoveEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (m_pBar)
            m_pBar->LayoutChild();
    }

private:
    // Only a bar made the overlay's transient window hands keys on, and only to another window:
    // the editor's bars live inside the window they would hand them to.
    bool ForwardToTheOverlay(QKeyEvent* e)
    {
        QWidget* owner = m_pBar && m_pBar->m_bKeysToOverlay ? m_pBar->OverlayWidget() : nullptr;
        if (!owner || owner->window() == window())
            return false;
        QWidget* target = owner->window()->focusWidget() ? owner->window()->focusWidget() : owner;
        if (target->window() == window())
            return false;
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat());
        QCoreApplication::sendEvent(target, &copy);
        return true;
    }
};

namespace {

// Pixels between a point and a rectangle (0 inside it), per axis.
int AxisDistance(int v, int low, int high)
{
    return std::max({low - v, 0, v - high});
}

// The widget's rectangle in root pixels.
QRect RootRect(const QWidget* w)
{
    const qreal ratio = w->devicePixelRatioF();
    const QRect g = w->frameGeometry();
    return QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio),
                 qRound(g.height() * ratio));
}

QRect RectOfRect(const RECT& rc)
{
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

} // namespace

QPoint KeepAwayPosition(QPoint pointer, const QRect& bar, const QRect& screen)
{
    const int dx = AxisDistance(pointer.x(), bar.left(), bar.right());
    const int dy = AxisDistance(pointer.y(), bar.top(), bar.bottom());
    if (dx > CDlgOption::kKeepAwayDistance || dy > CDlgOption::kKeepAwayDistance)
        return bar.topLeft();
    const QPoint centre = screen.center();
    const int x = pointer.x() > centre.x() ? screen.left() : screen.right() + 1 - bar.width();
    const int y = pointer.y() > centre.y() ? screen.top() : screen.bottom() + 1 - bar.height();
    return QPoint(x, y);
}

CDlgOption::CDlgOption(CWnd* pAnchor) : m_pAnchor(pAnchor) {}

CDlgOption::~CDlgOption()
{
    if (auto* w = dynamic_cast<OptionBarWidget*>(GetSafeHwnd()))
        w->m_pBar = nullptr;
}

BOOL CDlgOption::Create(CWnd* pParent, UINT nTemplate, const QRect& rc, UINT nID)
{
    if (GetSafeHwnd())
        return FALSE;
    m_pParentWnd = pParent;
    auto* widget = new OptionBarWidget(this);
    widget->setObjectName(QStringLiteral("OptionBar%1").arg(nTemplate));
    widget->setAccessibleName(QStringLiteral("Zoom Window"));
    widget->setProperty("qvCtrlId", nID);
    widget->setGeometry(rc);
    Attach(widget);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, widget, [widget](QWindow* focus) {
        if (widget->m_pBar && focus && focus == widget->windowHandle())
            widget->m_pBar->KeepKeysForTheOverlay();
    });
    if (m_bKeepAway) {
        widget->setProperty(kCompactBarsProperty, true);
        SetTimer(kKeepAwayTimer, kKeepAwayInterval);
    }
    return TRUE;
}

QRect CDlgOption::PointerScreen(QPoint pointer)
{
    QRect nearest;
    for (const screen::Monitor& m : screen::Current().Monitors()) {
        const QRect r = RectOfRect(m.rect);
        if (r.contains(pointer))
            return r;
        if (nearest.isNull())
            nearest = r;
    }
    return nearest;
}

void CDlgOption::Place()
{
    QWidget* w = GetSafeHwnd();
    if (!w || !m_bKeepAway)
        return;
    if (m_pAnchor && m_pAnchor->GetSafeHwnd()) {
        const QRect anchor = m_pAnchor->GetSafeHwnd()->frameGeometry();
        w->move(anchor.right() + 1, anchor.top());
        w->show();
        w->raise();
        return;
    }
    // A bar that is hidden (the zoom window turned off) stays hidden wherever the pointer goes.
    if (!w->isVisible())
        return;
    POINT pt{0, 0};
    if (!screen::Current().Pointer(pt))
        return;
    const QPoint pointer(pt.x, pt.y);
    const QRect bar = RootRect(w);
    const QPoint to = KeepAwayPosition(pointer, bar, PointerScreen(pointer));
    if (to == bar.topLeft())
        return;
    const qreal ratio = w->devicePixelRatioF();
    w->move(qRound(to.x() / ratio), qRound(to.y() / ratio));
    w->raise();
}

void CDlgOption::Show(bool bShow)
{
    if (QWidget* w = GetSafeHwnd()) {
        w->setVisible(bShow);
        if (bShow)
            w->raise();
    }
}

// Some desktops (GNOME Shell) give the bar the keyboard as it shows, whatever the bar asks; others
// (sway) leave it with the full-screen overlay. The overlay is application-modal, so the keys sent
// to any other window of the program (Esc among them) would be dropped: once the bar has the
// keyboard it becomes the overlay's own transient window, which the overlay does not block, and
// hands its keys on. Made transient from the start, it would show above the overlay in the
// middle of the screen on a desktop that keeps it out of sight.
QWidget* CDlgOption::OverlayWidget() const
{
    return m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
}

void CDlgOption::KeepKeysForTheOverlay()
{
    QWidget* w = GetSafeHwnd();
    QWidget* owner = OverlayWidget();
    if (!w || !owner || screen::Current().PlacesWindows())
        return;
    QWindow* overlay = owner->window()->windowHandle();
    if (!overlay)
        return;
    w->winId();
    if (QWindow* bar = w->windowHandle(); bar && bar->transientParent() != overlay)
        bar->setTransientParent(overlay);
    m_bKeysToOverlay = true;
}

LRESULT CDlgOption::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_OPTION_HOST_CHILD) {
        HostChild(reinterpret_cast<CWnd*>(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDlgOption::HostChild(CWnd* pChild)
{
    m_pChild = pChild;
    QWidget* child = pChild ? pChild->GetSafeHwnd() : nullptr;
    m_childWidget = child;
    if (!child || !GetSafeHwnd())
        return;
    child->setParent(GetSafeHwnd());
    LayoutChild();
    child->raise();
    child->show();
}

CWnd* CDlgOption::GetHostedChild() const
{
    return m_childWidget && CWnd::FromHandle(m_childWidget.data()) == m_pChild ? m_pChild : nullptr;
}

void CDlgOption::LayoutChild()
{
    QWidget* child = GetHostedChild() ? m_childWidget.data() : nullptr;
    if (child && GetSafeHwnd() && child->parentWidget() == GetSafeHwnd())
        child->setGeometry(GetSafeHwnd()->rect());
}

void CDlgOption::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kKeepAwayTimer)
        Place();
}

void CDlgOption::OnDestroy()
{
    KillTimer(kKeepAwayTimer);
    // The hosted bar belongs to its view: it leaves before the bar's window goes.
    if (QWidget* child = GetHostedChild() ? m_childWidget.data() : nullptr) {
        child->hide();
        child->setParent(nullptr);
    }
    m_pChild = nullptr;
    m_childWidget = nullptr;
}
