#include "capturewindows/CDlgOption.h"

#include "controls/PropertyBarList.h"
#include "grab/ScreenBackEnd.h"

#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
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
