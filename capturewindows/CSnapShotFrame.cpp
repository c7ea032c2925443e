#include "capturewindows/CSnapShotFrame.h"

#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/OverlayOutputs.h"

#include "grab/ScreenBackEnd.h"
#include "platform/base/Ask.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <cstdlib>

namespace {

// How long the server may take to map the window, and another client to let go of the
// keyboard (a key held down as the hotkey fired), before the overlay gives up.
constexpr int kMapTimeoutMs = 3000;
constexpr int kGrabTimeoutMs = 1000;
constexpr int kGrabRetryMs = 20;

CSnapShotFrame* g_active = nullptr;

// The screen whose pixels hold the point (root pixels); the primary one when none does. A
// screen's top-left corner is the same in points and in pixels; its size is in points.
const QScreen* ScreenAtPixel(QPoint at)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qreal r = screen->devicePixelRatio();
        if (QRect(g.topLeft(), QSize(qRound(g.width() * r), qRound(g.height() * r))).contains(at))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

// The length in points that Qt turns into exactly the pixels asked for, where one does.
int PointsFor(int pixels, qreal ratio)
{
    const int guess = int(pixels / ratio);
    for (int points : {guess, guess + 1, guess - 1, guess + 2})
        if (qRound(points * ratio) == pixels)
            return points;
    return qRound(pixels / ratio);
}

// The screen Qt gives a window covering the root pixels: the one holding the middle pixel (the
// one left of and above the middle where the size is even), by the rule Qt applies again each
// time the server tells where the window is.
QScreen* ScreenForPixels(const RECT& rc)
{
    return const_cast<QScreen*>(ScreenAtPixel(
        QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)).center()));
}

// Qt places windows in points: the pixels of the screen that holds the window, over its scale
// factor, counted from the screen's corner. The rectangle in points that covers exactly the
// root pixels asked for on that screen, so that the overlay's pixels are the screen's.
QRect LogicalRect(const RECT& rc, const QScreen* screen)
{
    const qreal r = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint o = screen ? screen->geometry().topLeft() : QPoint(0, 0);
    const int left = o.x() + (rc.left >= o.x() ? 1 : -1) * PointsFor(std::abs(rc.left - o.x()), r);
    const int top = o.y() + (rc.top >= o.y() ? 1 : -1) * PointsFor(std::abs(rc.top - o.y()), r);
    return QRect(left, top, PointsFor(rc.right - rc.left, r), PointsFor(rc.bottom - rc.top, r));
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

} // namespace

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
    const Qt::WindowFlags flags = !screen::Current().PlacesWindows()
                                      ? Qt::WindowFlags(Qt::FramelessWindowHint)
                                      : Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                            Qt::X11BypassWindowManagerHint | Qt::Tool;
    auto* window = new QMainWindow(nullptr, flags);
    window->setObjectName(QStringLiteral("SnapShotFrame"));
    window->setAccessibleName(QStringLiteral("Capture Overlay"));
    // Placed in the points of the screen Qt keeps it on: the points of another screen would
    // put it elsewhere, at another scale, when monitors differ in scale.
    QScreen* screen = ScreenForPixels(m_rcScreen);
    if (screen)
        window->setScreen(screen);
    window->setGeometry(LogicalRect(m_rcScreen, screen));
    // With several outputs it shows on one of them; the others get windows of their own when it
    // shows.
    if (QScreen* own = screen::Current().PlacesWindows() ? nullptr : OverlayOwnScreen()) {
        window->setScreen(own);
        window->setGeometry(own->geometry());
    }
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

IFrozenScreenOverlay* CSnapShotFrame::CreateOverlayWithView()
{
    CCreateContext context;
    context.m_pNewViewClass = CSnapShotChildView::GetThisClass();
    context.m_pCurrentFrame = this;
    if (!CreateOverlay(&context))
        return nullptr;
    // The frame's one view is of the class it was made with.
    auto* view = static_cast<CSnapShotChildView*>(GetViews().value(0));
    if (!view) {
        DestroyWindow();
        return nullptr;
    }
    SetActiveView(view);
    view->SetHost(this);
    m_pView = view;
    return view;
}

QWidget* CSnapShotFrame::OverlayWindow() const
{
    return GetSafeHwnd();
}

bool CSnapShotFrame::IsOverlayShown() const
{
    return IsWindowVisible();
}

void CSnapShotFrame::CloseOverlay()
{
    PostMessage(WM_CLOSE);
}

bool CSnapShotFrame::ShowOverlay()
{
    QWidget* w = GetSafeHwnd();
    if (!w)
        return false;
    if (!screen::Current().PlacesWindows()) {
        // No grabs there: the desktop gives a full-screen window the keyboard and the pointer.
        w->showFullScreen();
        QWindow* window = w->windowHandle();
        if (!window || !WaitUntilExposed(window)) {
            PostMessage(WM_CLOSE);
            return false;
        }
        w->activateWindow();
        if (m_pView)
            for (const QPointer<OverlayOutputWindow>& other : m_pView->ShowOnOtherOutputs())
                if (other && other->windowHandle())
                    WaitUntilExposed(other->windowHandle());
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
    m_pStackingWatch = screen::Current().KeepOwnWindowAboveOthers(screen::WindowId(w->winId()), w);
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
    m_pView = nullptr;
    ReleaseInput();
    delete m_pScreenWatch.data();
    delete m_pStackingWatch.data();
    if (m_pOwnerFlag)
        *m_pOwnerFlag = 0;
    if (g_active == this)
        g_active = nullptr;
    CFrameWnd::OnDestroy();
}
