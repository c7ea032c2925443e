// The overlay's keys, pointer and context menu: the keys its widgets hand it, the steps of the
// pointer a Wayland desktop does not let it make, the presses, the moves and the menus.

#include "capturewindows/CSnapShotChildView.h"

#include "capturewindows/CDlgOption.h"
#include "capturewindows/COverlayProfile.h"
#include "controls/CTool.h"
#include "grab/ScreenBackEnd.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Keys the overlay acts on (virtual-key codes).
constexpr UINT kVkReturn = 0x0D;
constexpr UINT kVkShift = 0x10;
constexpr UINT kVkControl = 0x11;
constexpr UINT kVkEscape = 0x1B;
constexpr UINT kVkSpace = 0x20;
constexpr UINT kVkQ = 0x51;
constexpr UINT kVkF2 = 0x71;

LPARAM PackPoint(POINT pt)
{
    return LPARAM(DWORD(WORD(pt.x)) | DWORD(WORD(pt.y)) << 16);
}

// A left press the keyboard asks for: lParam the point, or, with wParam 1, wherever the pointer
// is when the message comes.
constexpr UINT kMsgKeyboardPress = 0x0201;
// An arrow key's step of the pointer on a Wayland desktop: wParam dx, lParam dy.
constexpr UINT kMsgKeyboardNudge = 0x0620;
// The marching ants move this often while a selection shows.
constexpr int kAntsIntervalMs = 250;

// The keys the draw view leaves to its subclass: the overlay takes them from its widgets.
UINT OverlayKeyFor(int key)
{
    switch (key) {
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Shift: return kVkShift;
    case Qt::Key_Control: return kVkControl;
    case Qt::Key_F2: return kVkF2;
    default: return 0;
    }
}

UINT g_nextAutoScroll = overlaycmd::AutoScrollFirst;
UINT g_nextScrollRegion = overlaycmd::ScrollRegionFirst;

} // namespace

// Hands the overlay's own keys to the view before the draw view's widget ignores them.
class OverlayKeyFilter : public QObject
{
public:
    // The filter lives as long as the widget, which the loop deletes some time after the view:
    // once the view's alive token is gone the keys pass through untouched.
    OverlayKeyFilter(CSnapShotChildView* view, QObject* alive, QObject* parent)
        : QObject(parent), m_pView(view), m_alive(alive)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        if (!m_alive)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const UINT vk = OverlayKeyFor(k->key());
        if (!vk)
            return false;
        if (e->type() == QEvent::KeyPress)
            m_pView->OnKeyDown(vk, k->isAutoRepeat() ? 2 : 1, 0);
        else
            m_pView->OnKeyUp(vk, 1, 0);
        return true;
    }

private:
    CSnapShotChildView* m_pView;
    QPointer<QObject> m_alive;
};
QWidget* CSnapShotChildView::CreateViewWidget(QWidget* parent)
{
    QWidget* w = CDrawView::CreateViewWidget(parent);
    // The frozen screen is shown and read one screen pixel to one picture pixel, whatever the
    // scale factor: the view's points are the screen's pixels.
    SetClientInDevicePixels(true);
    // The frozen screen fills the view exactly: nothing to scroll.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (!m_pAlive)
        m_pAlive = std::make_unique<QObject>();
    auto* keys = new OverlayKeyFilter(this, m_pAlive.get(), w);
    w->installEventFilter(keys);
    if (QWidget* vp = GetViewport())
        vp->installEventFilter(keys);
    // The marching ants' timer ends with the view, not with the widget the loop deletes later.
    // They step once a tick, however many windows paint them.
    auto* ants = new QTimer(m_pAlive.get());
    QObject::connect(ants, &QTimer::timeout, m_pAlive.get(), [this] {
        if (m_Overlay.GetCanvas().HasSelection()) {
            m_Overlay.GetCanvas().GetSelection().AdvanceEdgePhase();
            if (QWidget* vp = GetViewport())
                vp->update();
            OnRepaintAsked(nullptr);
        }
    });
    ants->start(kAntsIntervalMs);
    return w;
}


UINT CSnapShotChildView::GetNextAutoScrollCommand()
{
    return g_nextAutoScroll;
}

UINT CSnapShotChildView::GetNextScrollRegionCommand()
{
    return g_nextScrollRegion;
}


// --- keys, mouse, menu ----------------------------------------------------------------------------

void CSnapShotChildView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case kVkReturn:
    case kVkSpace:
        if (!screen::Current().MovesPointer()) {
            // The arrow keys' steps are messages too (NudgePointer): the press comes after the
            // steps of the keys before it and before those of the keys after it, however many
            // keys a busy program reads at once.
            PostMessage(kMsgKeyboardPress, 1, 0);
        } else {
            PostMessage(kMsgKeyboardPress, 0, PackPoint(CursorClientPoint()));
        }
        break;
    case kVkShift:
        if (GetCurrentTool())
            SetViewCursor(GetCurrentTool()->GetCursor());
        break;
    case kVkControl:
        if (m_pProfile && m_pProfile->IsForegroundScrollWindow()) {
            ApplyScrollCommand(g_nextAutoScroll);
            g_nextAutoScroll = NextOverlayScrollCommand(g_nextAutoScroll);
        } else if (m_pProfile && m_pProfile->IsForegroundScrollRegion()) {
            ApplyScrollCommand(g_nextScrollRegion);
            g_nextScrollRegion = NextOverlayScrollCommand(g_nextScrollRegion);
        }
        break;
    case kVkEscape:
    case kVkQ:
    case kVkF2:
        if (IsToolTracking()) {
            CancelTracking();
            RefreshDisplay();
        } else {
            OnAbortCapture();
        }
        break;
    default:
        break;
    }
    CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
}

bool CSnapShotChildView::NudgePointer(int dx, int dy)
{
    if (screen::Current().MovesPointer())
        return CDrawView::NudgePointer(dx, dy);
    // A Wayland desktop lets no program move the pointer: the key moves the point the overlay
    // takes for it, over every output as the pointer would go, and the tool follows it there,
    // in the order of the keys (Return's press is a message: see OnKeyDown).
    PostMessage(kMsgKeyboardNudge, WPARAM(intptr_t(dx)), LPARAM(intptr_t(dy)));
    return true;
}

void CSnapShotChildView::StepPointer(int dx, int dy)
{
    std::vector<QRect> areas{GetClientRect()};
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w && !w->ClientArea().isEmpty())
            areas.push_back(w->ClientArea());
    const POINT to = StepOverAreas(CursorClientPoint(), dx, dy, areas);
    OnMouseMove(
        DrawViewMouseFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
        to);
}

void CSnapShotChildView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == kVkShift && GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
    CDrawView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CSnapShotChildView::ShowCursorInfo(POINT client)
{
    if (!m_pOptionBar)
        return;
    const POINT at = ClientToImage(client);
    const FCObjLayer* layer = m_Overlay.GetCanvas().GetCurrentLayer();
    CToolDialogBar* bar = GetPropertyBarList().GetCurrentBar();
    if (!layer || !bar || at.x < 0 || at.y < 0 || at.x >= layer->Width() || at.y >= layer->Height())
        return;
    const FCObjImage& shown = ShownImage();
    const BYTE* px = shown.IsValidImage() && at.x < shown.Width() && at.y < shown.Height()
                         ? shown.GetBits(at.x, at.y)
                         : nullptr;
    if (px)
        bar->SendMessage(WM_CURSOR_INFO, WPARAM(RGB(px[2], px[1], px[0])), PackPoint(at));
}

void CSnapShotChildView::OnMouseMove(UINT nFlags, POINT point)
{
    m_ptLastPointer = point;
    ShowCursorInfo(point);
    CDrawView::OnMouseMove(nFlags, point);
    UpdateDimming();
    if (QWidget* vp = GetViewport(); vp && !vp->hasFocus())
        vp->setFocus(Qt::MouseFocusReason);
}

void CSnapShotChildView::OnLButtonDown(UINT nFlags, POINT point)
{
    m_ptLastPointer = point;
    m_ptButton = point;
    CDrawView::OnLButtonDown(nFlags, point);
    m_ptButton.reset();
    UpdateDimming();
}

void CSnapShotChildView::OnLButtonUp(UINT nFlags, POINT point)
{
    m_ptLastPointer = point;
    m_ptButton = point;
    CDrawView::OnLButtonUp(nFlags, point);
    m_ptButton.reset();
    UpdateDimming();
}

void CSnapShotChildView::OnRButtonDown(UINT nFlags, POINT point)
{
    m_bRightTaken = IsToolTracking();
    CDrawView::OnRButtonDown(nFlags, point);
}

void CSnapShotChildView::OnRButtonUp(UINT nFlags, POINT point)
{
    CDrawView::OnRButtonUp(nFlags, point);
    if (!m_bRightTaken && !IsToolTracking())
        ShowContextMenu(point);
    m_bRightTaken = false;
}

UINT CSnapShotChildView::GetContextMenuId()
{
    const bool scrollWindow = m_pProfile && m_pProfile->IsForegroundScrollWindow();
    const bool scrollRegion = m_pProfile && m_pProfile->IsForegroundScrollRegion();
    return OverlayContextMenu(m_nMode, scrollWindow, scrollRegion,
                              m_pProfile ? m_pProfile->GetMode() : 0);
}

void CSnapShotChildView::ShowContextMenu(POINT point)
{
    const std::vector<OverlayMenuItem> items = OverlayMenuItems(GetContextMenuId());
    QWidget* vp = GetViewport();
    if (items.empty() || !vp)
        return;
    // The menu shows on the output the point lies on.
    QWidget* host = vp;
    const qreal ratio = ClientPixelRatio();
    QPointF at(point.x / ratio, point.y / ratio);
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w && w->ShowsClientPoint(point, at)) {
            host = w;
            break;
        }
    QMenu menu(host);
    menu.setObjectName(QStringLiteral("OverlayContextMenu"));
    for (const OverlayMenuItem& item : items) {
        if (!item.id) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        if (item.checkable) {
            action->setCheckable(true);
            if (item.id == overlaycmd::MultipleAreas)
                action->setChecked(MultipleAreas());
            else if (item.id == overlaycmd::ZoomWindow)
                action->setChecked(m_pOptionBar && m_pOptionBar->IsWindowVisible());
            else
                action->setChecked(IsToolCommandChecked(item.id));
        }
    }
    m_bMenuTracking = true;
    QAction* chosen = menu.exec(host->mapToGlobal(at).toPoint());
    m_bMenuTracking = false;
    if (m_pHost)
        m_pHost->RestoreInputGrab();
    if (chosen)
        SendMessage(WM_COMMAND, chosen->data().toUInt(), 0);
}

LRESULT CSnapShotChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgKeyboardPress) {
        const POINT pt = wParam ? CursorClientPoint()
                                : POINT{short(LOWORD(uintptr_t(lParam))), short(HIWORD(uintptr_t(lParam)))};
        OnLButtonDown(MK_LBUTTON, pt);
        return 0;
    }
    if (message == kMsgKeyboardNudge) {
        StepPointer(int(intptr_t(wParam)), int(intptr_t(lParam)));
        return 0;
    }
    if (message == WM_TOOL_POINT) {
        const POINT pt{short(LOWORD(uintptr_t(wParam))), short(HIWORD(uintptr_t(wParam)))};
        OnToolPoint(pt, HIWORD(uintptr_t(lParam)));
        return 0;
    }
    return CDrawView::WindowProc(message, wParam, lParam);
}
