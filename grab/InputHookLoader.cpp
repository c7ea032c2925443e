#include "grab/InputHookLoader.h"

#include "options/CCursorOptions.h"
#include "grab/CaptureScreen.h"
#include "platform/x11/X11InputThread.h"
#include "platform/x11/X11Window.h"
#include "resources/InputHookMessageNames.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/keysym.h>

#include <atomic>
#include <mutex>
#include <vector>

struct InputHookSubscription
{
    InputHookNotice notice;
    std::function<bool()> receiverAlive;
    HWND window = nullptr; // the print-screen monitor's window, which stops it
    bool printScreen = false;
    std::atomic<bool> active{true};
    std::atomic<bool> movePending{false};
};

namespace {

struct Hub
{
    std::mutex lock;
    std::vector<std::shared_ptr<InputHookSubscription>> subscriptions;
    int listener = 0;
};

Hub& hub()
{
    static Hub h;
    return h;
}

// Runs the function on the user-interface thread, unless the subscription ended meanwhile.
void Deliver(const std::shared_ptr<InputHookSubscription>& s, std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [s, fn = std::move(fn)] {
            if (s->active && (!s->receiverAlive || s->receiverAlive()))
                fn();
        },
        Qt::QueuedConnection);
}

void Notify(const std::shared_ptr<InputHookSubscription>& s, const char* name)
{
    const UINT message = InputHookMessage(name);
    Deliver(s, [s, message] { s->notice(message); });
}

// What the print key copies: the whole screen, or with Alt the active window.
void CopyScreenToClipboard(bool activeWindow)
{
    CCursorOptions noCursor;
    noCursor.CursorMethod = CCursorOptions::NoCursor;
    const x11::WindowId active = activeWindow ? x11::GetForegroundWindow() : 0;
    CapturedImage image =
        active ? CaptureWindowBitmap(active, false, noCursor) : CaptureDesktopBitmap(noCursor);
    if (image)
        QGuiApplication::clipboard()->setImage(image->ToQImage());
}

void Dispatch(const x11::RawInputEvent& e)
{
    std::vector<std::shared_ptr<InputHookSubscription>> subscriptions;
    {
        std::lock_guard lock(hub().lock);
        subscriptions = hub().subscriptions;
    }
    const bool ctrl = e.modifierState & x11::kControlMask;
    const bool alt = e.modifierState & x11::kAltMask;
    for (const auto& s : subscriptions) {
        if (s->printScreen) {
            if (e.type == x11::RawInputEvent::KeyPress && e.keysym == XK_Print)
                Deliver(s, [s, alt] {
                    CopyScreenToClipboard(alt);
                    s->notice(InputHookMessage(msgnames::kClickPrintScreen));
                });
            continue;
        }
        switch (e.type) {
        case x11::RawInputEvent::Motion:
            if (!s->movePending.exchange(true))
                Deliver(s, [s] {
                    s->movePending = false;
                    s->notice(InputHookMessage(msgnames::kMouseMove));
                });
            break;
        case x11::RawInputEvent::ButtonPress:
            if (e.button == 1)
                Notify(s, ctrl ? msgnames::kLButtonDownAndCtrl : msgnames::kLButtonDown);
            else if (e.button == 3)
                Notify(s, msgnames::kRButtonDown);
            break;
        case x11::RawInputEvent::KeyPress:
            if (e.keysym == XK_Escape)
                Notify(s, msgnames::kEsc);
            break;
        }
    }
}

std::shared_ptr<InputHookSubscription> Subscribe(std::shared_ptr<InputHookSubscription> s)
{
    if (!s->notice || !x11::IsRawInputAvailable())
        return nullptr;
    std::lock_guard lock(hub().lock);
    if (!hub().listener)
        hub().listener = x11::AddRawInputListener(Dispatch);
    if (!hub().listener)
        return nullptr;
    hub().subscriptions.push_back(s);
    return s;
}

void Unsubscribe(const std::shared_ptr<InputHookSubscription>& s)
{
    s->active = false;
    int listener = 0;
    {
        std::lock_guard lock(hub().lock);
        auto& list = hub().subscriptions;
        std::erase(list, s);
        if (list.empty())
            std::swap(listener, hub().listener);
    }
    if (listener)
        x11::RemoveRawInputListener(listener);
}

} // namespace

UINT InputHookMessage(const char* name)
{
    return RegisterWindowMessage(QString::fromLatin1(name));
}

InputHookLoader::~InputHookLoader()
{
    Unload();
}

int InputHookLoader::Load(InputHookNotice notice)
{
    Unload();
    auto s = std::make_shared<InputHookSubscription>();
    s->notice = std::move(notice);
    m_subscription = Subscribe(std::move(s));
    return m_subscription ? 1 : 0;
}

int InputHookLoader::Load(HWND hWnd, BOOL bInstall)
{
    Unload();
    if (!hWnd)
        return 0;
    auto s = std::make_shared<InputHookSubscription>();
    s->notice = [hWnd](UINT message) { ::SendMessage(hWnd, message, 0, 0); };
    s->receiverAlive = [hWnd] { return ::IsWindow(hWnd) != FALSE; };
    m_subscription = Subscribe(std::move(s));
    return m_subscription ? 1 : 0;
}

void InputHookLoader::Unload()
{
    if (m_subscription)
        Unsubscribe(m_subscription);
    m_subscription.reset();
}

bool StartPrintScreenMonitor(HWND hWnd)
{
    StopPrintScreenMonitor(hWnd);
    if (!hWnd)
        return false;
    auto s = std::make_shared<InputHookSubscription>();
    s->window = hWnd;
    s->printScreen = true;
    s->notice = [hWnd](UINT message) { ::PostMessage(hWnd, message); };
    s->receiverAlive = [hWnd] { return ::IsWindow(hWnd) != FALSE; };
    return Subscribe(std::move(s)) != nullptr;
}

void StopPrintScreenMonitor(HWND hWnd)
{
    std::vector<std::shared_ptr<InputHookSubscription>> found;
    {
        std::lock_guard lock(hub().lock);
        for (const auto& s : hub().subscriptions)
            if (s->printScreen && s->window == hWnd)
                found.push_back(s);
    }
    for (const auto& s : found)
        Unsubscribe(s);
}
