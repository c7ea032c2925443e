#include "platform/framework/CWnd.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <mutex>
#include <unordered_map>

namespace {

const char* const kWndProperty = "qvWnd";
const char* const kCtrlIdProperty = "qvCtrlId";

QEvent::Type messageEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

struct MessageEvent : QEvent
{
    MessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(messageEventType()), message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Live windows by handle, for posting from any thread.
std::mutex& handleLock()
{
    static std::mutex m;
    return m;
}

std::unordered_map<HWND, QObject*>& handleTable()
{
    static std::unordered_map<HWND, QObject*> t;
    return t;
}

} // namespace

// Receives the window's posted messages and watches its widget for closing, activation and
// changes of state.
class WndEventFilter : public QObject
{
public:
    explicit WndEventFilter(CWnd* wnd) : m_pWnd(wnd) {}

    CWnd* m_pWnd;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == messageEventType()) {
            auto* m = static_cast<MessageEvent*>(e);
            if (m_pWnd)
                m_pWnd->WindowProc(m->message, m->wParam, m->lParam);
            return true;
        }
        return QObject::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!m_pWnd || watched != m_pWnd->GetSafeHwnd())
            return false;
        switch (e->type()) {
        case QEvent::Close:
            // The window decides in OnClose, outside the widget's own event handling.
            e->ignore();
            m_pWnd->PostMessage(WM_CLOSE);
            return true;
        case QEvent::WindowActivate:
            m_pWnd->OnActivate(TRUE);
            break;
        case QEvent::WindowDeactivate:
            m_pWnd->OnActivate(FALSE);
            break;
        case QEvent::WindowStateChange:
            if (m_pWnd->GetSafeHwnd()->isMinimized())
                m_pWnd->OnSysCommand(SC_MINIMIZE, 0);
            m_pWnd->OnShowStateChanged();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            m_pWnd->OnShowStateChanged();
            break;
        default:
            break;
        }
        return false;
    }
};

CWnd::CWnd() : m_filter(std::make_unique<WndEventFilter>(this)) {}

CWnd::~CWnd()
{
    m_timers.clear();
    if (m_hWnd)
        detachWidget();
    if (m_filter) {
        static_cast<WndEventFilter*>(m_filter.get())->m_pWnd = nullptr;
        // Pending posted messages may still be queued for it; let the loop drop them.
        m_filter.release()->deleteLater();
    }
}

void CWnd::Attach(QWidget* widget)
{
    if (m_hWnd)
        detachWidget();
    m_hWnd = widget;
    if (!widget)
        return;
    widget->setProperty(kWndProperty, QVariant::fromValue(quintptr(this)));
    widget->installEventFilter(m_filter.get());
    std::lock_guard lock(handleLock());
    handleTable()[widget] = m_filter.get();
}

void CWnd::detachWidget()
{
    QWidget* widget = m_hWnd;
    {
        std::lock_guard lock(handleLock());
        handleTable().erase(widget);
    }
    m_hWnd = nullptr;
    widget->removeEventFilter(m_filter.get());
    widget->setProperty(kWndProperty, QVariant());
    widget->hide();
    // The widget may be in the middle of its own event handling; let the loop delete it.
    widget->deleteLater();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    return reinterpret_cast<CWnd*>(hWnd->property(kWndProperty).value<quintptr>());
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (DispatchMessageMap(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_SYSCOMMAND:
        OnSysCommand(UINT(wParam), lParam);
        return 0;
    default:
        return 0;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    if (!m_hWnd)
        return 0;
    auto& timer = m_timers[nIDEvent];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, m_filter.get(),
                         [this, nIDEvent] { SendMessage(WM_TIMER, nIDEvent, 0); });
    }
    timer->start(int(nElapse));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_timers.erase(nIDEvent) ? TRUE : FALSE;
}

void CWnd::OnClose()
{
    DestroyWindow();
}

void CWnd::OnSysCommand(UINT nID, LPARAM)
{
    if (!m_hWnd)
        return;
    switch (nID & 0xFFF0) {
    case SC_MINIMIZE:
        if (!m_hWnd->isMinimized())
            m_hWnd->showMinimized();
        break;
    case SC_MAXIMIZE: m_hWnd->showMaximized(); break;
    case SC_RESTORE: m_hWnd->showNormal(); break;
    case SC_CLOSE: PostMessage(WM_CLOSE); break;
    default: break;
    }
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    OnDestroy();
    m_timers.clear();
    if (m_hWnd)
        detachWidget();
    // The loop ends with the main window.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        app->PostQuitMessage(0);
    }
    PostNcDestroy(); // may delete this
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasVisible = m_hWnd->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        // A window hidden and shown again comes back where it stood. The window manager places
        // a window again at every map unless the program gave its position, and a window placed
        // by the manager or moved by the user has none: give it the one it has now.
        // (QWidget::move to where it stands does nothing; the window handle's own does.)
        if (QWindow* handle = m_hWnd->windowHandle(); handle && wasVisible && m_hWnd->isWindow()
            && !m_hWnd->isMaximized() && !m_hWnd->isFullScreen())
            handle->setPosition(handle->position());
        m_hWnd->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_hWnd->showMinimized(); break;
    case SW_SHOWMAXIMIZED: m_hWnd->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: m_hWnd->showNormal(); break;
    default: m_hWnd->show(); break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_hWnd->isVisible();
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd && m_hWnd->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    return m_hWnd && m_hWnd->isMaximized();
}

void CWnd::BringWindowToTop()
{
    if (m_hWnd)
        m_hWnd->raise();
}

void CWnd::SetForegroundWindow()
{
    if (!m_hWnd)
        return;
    m_hWnd->raise();
    m_hWnd->activateWindow();
}

void CWnd::RedrawWindow()
{
    if (m_hWnd)
        m_hWnd->repaint();
}

void CWnd::Invalidate()
{
    if (m_hWnd)
        m_hWnd->update();
}

void CWnd::SetWindowText(const QString& text)
{
    if (m_hWnd)
        m_hWnd->setWindowTitle(text);
}

QString CWnd::GetWindowText() const
{
    return m_hWnd ? m_hWnd->windowTitle() : QString();
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = m_pParentWnd; p; p = p->m_pParentWnd)
        if (auto* frame = dynamic_cast<CFrameWnd*>(p))
            return frame;
    return nullptr;
}

void CWnd::SetDlgItem(int nID, QWidget* control)
{
    if (control)
        control->setProperty(kCtrlIdProperty, nID);
}

QWidget* CWnd::GetDlgItem(int nID) const
{
    if (!m_hWnd)
        return nullptr;
    const auto children = m_hWnd->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant id = child->property(kCtrlIdProperty);
        if (id.isValid() && id.toInt() == nID)
            return child;
    }
    return nullptr;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // Setting a control's value notifies its owner, and a reflecting control answers by reading
    // every control back. Inside an exchange that would read controls not yet set and overwrite
    // the values being shown, so an exchange already running for this window is left to finish.
    static thread_local QSet<const CWnd*> exchanging;
    if (exchanging.contains(this))
        return TRUE;
    exchanging.insert(this);
    CDataExchange dx(this, bSaveAndValidate);
    kit::ExchangeRows(this, &dx);
    DoDataExchange(&dx);
    kit::ApplyRules(this);
    exchanging.remove(this);
    return !dx.m_bFailed;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    return wnd ? wnd->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd)
        return FALSE;
    // Held while posting, so the window cannot go away between the look-up and the post.
    std::lock_guard lock(handleLock());
    const auto it = handleTable().find(hWnd);
    if (it == handleTable().end())
        return FALSE;
    QCoreApplication::postEvent(it->second, new MessageEvent(message, wParam, lParam));
    return TRUE;
}

int GetDlgCtrlID(HWND hWnd)
{
    return hWnd ? hWnd->property(kCtrlIdProperty).toInt() : 0;
}

BOOL IsWindow(HWND hWnd)
{
    std::lock_guard lock(handleLock());
    return handleTable().count(hWnd) ? TRUE : FALSE;
}

void GrabMouseWhereAllowed(QWidget* widget, const QCursor* cursor)
{
    if (!widget)
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        widget->window()->windowType() != Qt::Popup)
        return;
    if (cursor)
        widget->grabMouse(*cursor);
    else
        widget->grabMouse();
}
