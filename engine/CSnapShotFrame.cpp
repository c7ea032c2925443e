#include "engine/CSnapShotFrame.h"

#include "engine/ScreenBackEnd.h"
#include "platform/base/Ask.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11StackingWatch.h"
#include "platform/x11/X11Window.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {

// How long the server may take to map the window, and another client to let go of the
// keyboard (a key held down as the hotkey fired), before the overlay gives up.
constexpr int kMapTimeoutMs = 3000;
constexpr int kGrabTimeoutMs = 1000;
constexpr int kGrabRetryMs = 20;

CSnapShotFrame* g_active = nullptr;

// Qt places windows in device-independent pixels: the root's pixels over the scale factor.
QRect LogicalRect(const RECT& rc)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return QRect(qRound(rc.left / ratio), qRound(rc.top / ratio),
                 qRound((rc.right - rc.left) / ratio), qRound((rc.bottom - rc.top) / ratio));
}

bool WaitUntilExposed(QWindow* window)
{
    const QDeadlineTimer deadline(kMapTimeoutMs);
    while (!window->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window->isExposed();
}

// Keyboard first: without it Esc would reach another window.
bool GrabInput(QWindow* window)
{
    const QDeadlineTimer deadline(kGrabTimeoutMs);
    for (;;) {
        if (window->setKeyboardGrabEnabled(true)) {
            if (window->setMouseGrabEnabled(true))
                return true;
            window->setKeyboardGrabEnabled(false);
        }
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kGrabRetryMs);
        QThread::msleep(kGrabRetryMs);
    }
}

// Whether a child of the root holds one of the program's windows (its menus, bars and dialogs,
// which may show above the overlay).
bool IsOwnRootChild(x11::WindowId child)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && x11::GetRootChildOf(x11::WindowId(window->winId())) == child)
            return true;
    return false;
}

} // namespace

void CaptureEvent::Set()
{
    m_bSet = true;
    if (m_onSet)
        m_onSet();
}

bool CaptureEvent::Take()
{
    const bool was = m_bSet;
    m_bSet = false;
    return was;
}

bool PumpUntilEvent(CaptureEvent& event, QWidget* window)
{
    if (event.Take())
        return true;
    if (!window)
        return false;
    QEventLoop loop;
    QPointer<QWidget> alive(window);
    const auto onSet = std::exchange(event.m_onSet, [&loop] { loop.quit(); });
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (alive)
        loop.exec();
    event.m_onSet = onSet;
    return event.Take();
}

CSnapShotFrame::CSnapShotFrame(const RECT& rcScreen) : m_rcScreen(rcScreen)
{
    if (IsRectEmpty(m_rcScreen))
        m_rcScreen = screen::ScreenBounds();
}

CSnapShotFrame::~CSnapShotFrame()
{
    if (g_active == this)
        g_active = nullptr;
}

CSnapShotFrame* CSnapShotFrame::GetActive()
{
    return g_active;
}

QWidget* CSnapShotFrame::CreateFrameWidget(CWnd*)
{
    if (IsRectEmpty(m_rcScreen))
        return nullptr;
    // A Wayland desktop places no window where a program asks: the overlay is a full-screen
    // window there, which the desktop puts over the output and gives the keyboard.
    const Qt::WindowFlags flags =
        screen::IsPortal() ? Qt::WindowFlags(Qt::FramelessWindowHint)
                           : Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::X11BypassWindowManagerHint | Qt::Tool;
    auto* window = new QMainWindow(nullptr, flags);
    window->setObjectName(QStringLiteral("SnapShotFrame"));
    window->setAccessibleName(QStringLiteral("Capture Overlay"));
    window->setGeometry(LogicalRect(m_rcScreen));
    window->setContentsMargins(0, 0, 0, 0);
    // Shown from a modal dialog (a region drawn for a page of a settings sheet), the overlay
    // must not be one of the windows that dialog blocks.
    window->setWindowModality(Qt::ApplicationModal);
    return window;
}

BOOL CSnapShotFrame::CreateOverlay(CCreateContext* pContext)
{
    if (!LoadFrame(kResourceId, 0, nullptr, pContext))
        return FALSE;
    g_active = this;
    // A monitor that comes, goes or changes while the overlay shows makes its picture wrong.
    auto* watch = new QObject(GetSafeHwnd());
    m_pScreenWatch = watch;
    auto abort = [this] { Abort(); };
    QObject::connect(qApp, &QGuiApplication::screenAdded, watch, abort);
    QObject::connect(qApp, &QGuiApplication::screenRemoved, watch, abort);
    for (QScreen* screen : QGuiApplication::screens())
        QObject::connect(screen, &QScreen::geometryChanged, watch, abort);
    return TRUE;
}

bool CSnapShotFrame::ShowOverlay()
{
    QWidget* w = GetSafeHwnd();
    if (!w)
        return false;
    if (screen::IsPortal()) {
        // No grabs there: the desktop gives a full-screen window the keyboard and the pointer.
        w->showFullScreen();
        QWindow* window = w->windowHandle();
        if (!window || !WaitUntilExposed(window)) {
            PostMessage(WM_CLOSE);
            return false;
        }
        w->activateWindow();
        return true;
    }
    w->show();
    w->raise();
    QWindow* window = w->windowHandle();
    if (!window || !WaitUntilExposed(window) || !GrabInput(window)) {
        AskMessage(QStringLiteral("Another program holds the keyboard or the mouse, so the "
                                  "screen cannot be captured now."),
                   MB_OK | MB_ICONINFORMATION);
        PostMessage(WM_CLOSE);
        return false;
    }
    m_bGrabbed = true;
    w->activateWindow();
    // Another client's window mapped or raised later would go above the overlay.
    m_pStackingWatch = new x11::StackingWatch(x11::WindowId(w->winId()), IsOwnRootChild, w);
    return true;
}

bool CSnapShotFrame::ShowWithoutGrab()
{
    QWidget* w = GetSafeHwnd();
    if (!w)
        return false;
    w->setWindowModality(Qt::NonModal);
    w->show();
    w->raise();
    QWindow* window = w->windowHandle();
    if (!window || !WaitUntilExposed(window)) {
        PostMessage(WM_CLOSE);
        return false;
    }
    // The window manager gives no focus to this window: it takes it, so that the text tool and
    // Esc reach the view while the pointer is over it.
    w->activateWindow();
    return true;
}

void CSnapShotFrame::RestoreInputGrab()
{
    if (!m_bGrabbed)
        return;
    if (QWidget* w = GetSafeHwnd())
        if (QWindow* window = w->windowHandle()) {
            window->setKeyboardGrabEnabled(true);
            window->setMouseGrabEnabled(true);
        }
}

void CSnapShotFrame::Abort()
{
    if (m_onAbort)
        m_onAbort();
    else
        PostMessage(WM_CLOSE);
}

void CSnapShotFrame::ReleaseInput()
{
    if (!m_bGrabbed)
        return;
    m_bGrabbed = false;
    if (QWidget* w = GetSafeHwnd())
        if (QWindow* window = w->windowHandle()) {
            window->setMouseGrabEnabled(false);
            window->setKeyboardGrabEnabled(false);
        }
}

void CSnapShotFrame::OnDestroy()
{
    ReleaseInput();
    delete m_pScreenWatch.data();
    delete m_pStackingWatch.data();
    if (m_pOwnerFlag)
        *m_pOwnerFlag = 0;
    if (g_active == this)
        g_active = nullptr;
    CFrameWnd::OnDestroy();
}
