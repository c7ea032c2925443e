/*
 * Shares one raw input listener among many subscriptions. Dispatch receives each event, picks the
 * subscriptions it concerns and queues their callbacks on the user-interface thread through
 * Deliver. InputHookLoader and the print-screen monitor both enter and leave through Subscribe and
 * Unsubscribe; the first subscription installs the listener and the last one to go removes it. The
 * hub's lock guards the list and the listener's id, and is not held while callbacks run.
 */
#include "grab/InputHookLoader.h"

#include "options/CCursorOptions.h"
#include "grab/CaptureScreen.h"
#include "platform/x11/X11InputThread.h"
#include "platform/x11/X11Window.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/keysym.h>

#include <atomic>
#include <mutex>
#include <vector>

// Owned jointly by the hub's list, the loader and any queued call, so it outlives its removal
// until the last queued call is gone. The two flags are atomic because Dispatch and the queued
// calls need not run on the same thread.
struct InputHookSubscription
{
    InputHookNotice notice;
    std::function<bool()> receiverAlive;
    const void* owner = nullptr; // the print-screen monitor's owner, which stops it
    bool printScreen = false;
    std::atomic<bool> active{true};
    std::atomic<bool> movePending{false};
};

namespace {

struct Hub
{
    std::mutex lock;
    std::vector<std::shared_ptr<InputHookSubscription>> subscriptions;
    // The id of the installed listener, 0 while there is none.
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
            // Checked when the call runs, not when it is queued, because the subscription may end
            // in between.
            if (s->active && (!s->receiverAlive || s->receiverAlive()))
                fn();
        },
        Qt::QueuedConnection);
}

void Notify(const std::shared_ptr<InputHookSubscription>& s, InputNotice notice)
{
    Deliver(s, [s, notice] { s->notice(notice); });
}

// What the print key copies: the whole screen, or with Alt the active window.
void CopyScreenToClipboard(bool activeWindow)
{
    CCursorOptions noCursor;
    noCursor.CursorMethod = CCursorOptions::NoCursor;
    const x11::WindowId active = activeWindow ? x11::GetForegroundWindow() : 0;
    // With Alt but no foreground window, the id is 0 and the whole desktop is copied instead.
    CapturedImage image =
        active ? CaptureWindowBitmap(active, false, noCursor) : CaptureDesktopBitmap(noCursor);
    if (image)
        QGuiApplication::clipboard()->setImage(image->ToQImage());
}

void Dispatch(const x11::RawInputEvent& e)
{
    // Works on a copy, so the lock is free during delivery and a subscription removed meanwhile
    // stays valid.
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
                    // The copy comes first, so the callback finds the new picture already on the
                    // clipboard.
                    CopyScreenToClipboard(alt);
                    s->notice(InputNotice::ClickPrintScreen);
                });
            continue;
        }
        switch (e.type) {
        case x11::RawInputEvent::Motion:
            if (!s->movePending.exchange(true))
                Deliver(s, [s] {
                    // Cleared before the callback, so that a move arriving while it runs queues
                    // another notice.
                    s->movePending = false;
                    s->notice(InputNotice::MouseMove);
                });
            break;
        case x11::RawInputEvent::ButtonPress:
            // Ctrl with the left button gives LButtonDownAndCtrl alone, not a plain LButtonDown as
            // well; buttons other than 1 and 3 give nothing.
            if (e.button == 1)
                Notify(s, ctrl ? InputNotice::LButtonDownAndCtrl : InputNotice::LButtonDown);
            else if (e.button == 3)
                Notify(s, InputNotice::RButtonDown);
            break;
        case x11::RawInputEvent::KeyPress:
            if (e.keysym == XK_Escape)
                Notify(s, InputNotice::Esc);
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
    // A failed installation leaves the id at 0 and the list untouched, so a later Subscribe tries
    // again.
    if (!hub().listener)
        return nullptr;
    hub().subscriptions.push_back(s);
    return s;
}

void Unsubscribe(const std::shared_ptr<InputHookSubscription>& s)
{
    // Set first, so notices already queued are dropped even though they still hold the
    // subscription.
    s->active = false;
    int listener = 0;
    {
        std::lock_guard lock(hub().lock);
        auto& list = hub().subscriptions;
        std::erase(list, s);
        // Takes the id and leaves 0 in one step under the lock, so the next Subscribe installs a
        // new listener.
        if (list.empty())
            std::swap(listener, hub().listener);
    }
    // Done after the lock is released, because Dispatch takes the same lock and may be running.
    if (listener)
        x11::RemoveRawInputListener(listener);
}

} // namespace

InputHookLoader::~InputHookLoader()
{
    Unload();
}

int InputHookLoader::Load(InputHookNotice notice, std::function<bool()> receiverAlive)
{
    // An earlier binding ends here even if the new one then fails.
    Unload();
    auto s = std::make_shared<InputHookSubscription>();
    s->notice = std::move(notice);
    s->receiverAlive = std::move(receiverAlive);
    m_subscription = Subscribe(std::move(s));
    return m_subscription ? 1 : 0;
}

void InputHookLoader::Unload()
{
    if (m_subscription)
        Unsubscribe(m_subscription);
    m_subscription.reset();
}

bool StartPrintScreenMonitor(const void* owner, std::function<void()> clicked,
                             std::function<bool()> alive)
{
    // Runs before the arguments are checked, so a call with an empty callback still ends the
    // owner's current monitor and returns false.
    StopPrintScreenMonitor(owner);
    if (!owner || !clicked)
        return false;
    auto s = std::make_shared<InputHookSubscription>();
    s->owner = owner;
    s->printScreen = true;
    s->notice = [clicked = std::move(clicked)](InputNotice) { clicked(); };
    s->receiverAlive = std::move(alive);
    return Subscribe(std::move(s)) != nullptr;
}

void StopPrintScreenMonitor(const void* owner)
{
    // Gathered first and ended after the lock is released: Unsubscribe takes the same
    // non-recursive mutex and erases from the list being walked.
    std::vector<std::shared_ptr<InputHookSubscription>> found;
    {
        std::lock_guard lock(hub().lock);
        for (const auto& s : hub().subscriptions)
            if (s->printScreen && s->owner == owner)
                found.push_back(s);
    }
    for (const auto& s : found)
        Unsubscribe(s);
}
