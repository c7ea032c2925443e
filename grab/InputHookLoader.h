#pragma once
// The input monitor: system-wide mouse and keyboard notices, read from the X server's raw input.
// A callback bound with InputHookLoader::Load is handed each notice: pointer moves (coalesced,
// one waiting per callback), left clicks with and without Ctrl, right clicks and Esc. The
// print-screen monitor puts the screen on the clipboard at a press of Print (Alt+Print: the
// active window) and then calls its callback.
// Notices are delivered on the user-interface thread; Load and Unload belong to it too. The
// windows that want them as messages bind through capturewindows/WindowNotices.h.

#include <functional>
#include <memory>

enum class InputNotice
{
    MouseMove,
    LButtonDownAndCtrl,
    LButtonDown,
    RButtonDown,
    Esc,
    ClickPrintScreen,
};

using InputHookNotice = std::function<void(InputNotice notice)>;

struct InputHookSubscription;

class InputHookLoader
{
public:
    InputHookLoader() = default;
    ~InputHookLoader();
    InputHookLoader(const InputHookLoader&) = delete;
    InputHookLoader& operator=(const InputHookLoader&) = delete;

    // Binds the callback; nonzero when the notices will arrive, 0 without an X server or XInput2.
    // While receiverAlive (when given) says no, the notices are dropped.
    int Load(InputHookNotice notice, std::function<bool()> receiverAlive = {});
    // Unbinds it: no notice reaches the callback afterwards.
    void Unload();

private:
    std::shared_ptr<InputHookSubscription> m_subscription;
};

// The print-screen monitor of an owner (any address that names it): after each copy to the
// clipboard `clicked` is called, unless `alive` (when given) says the owner is gone, in which
// case nothing is copied either. Starting it again for the owner replaces it. False when raw
// input cannot be read.
bool StartPrintScreenMonitor(const void* owner, std::function<void()> clicked,
                             std::function<bool()> alive = {});
void StopPrintScreenMonitor(const void* owner);
