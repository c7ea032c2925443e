#pragma once
// The input monitor: system-wide mouse and keyboard notices for the program's windows, read from
// the X server's raw input. A window bound with InputHookLoader::Load receives the registered
// messages "UWM_MOUSEMOVE_", "UWM_LBUTTONDOWN_AND_CTRL_", "UWM_ESC_", "UWM_LBUTTONDOWN_" and
// "UWM_RBUTTONDOWN_" (their parameters carry nothing); moves are coalesced, one waiting per
// window. The print-screen monitor puts the screen on the clipboard at a press of Print
// (Alt+Print: the active window) and then posts "UWM_ClickPrintScreen_".
// Notices are delivered on the user-interface thread; Load and Unload belong to it too. A
// receiver is either a callback, handed the notice's registered number, or a window.

#include "platform/framework/WindowMessages.h"

#include <functional>
#include <memory>

// Receives one notice: its registered number (see InputHookMessage).
using InputHookNotice = std::function<void(UINT message)>;

struct InputHookSubscription;

class InputHookLoader
{
public:
    InputHookLoader() = default;
    ~InputHookLoader();
    InputHookLoader(const InputHookLoader&) = delete;
    InputHookLoader& operator=(const InputHookLoader&) = delete;

    // Binds the callback; nonzero when the notices will arrive, 0 without an X server or XInput2.
    int Load(InputHookNotice notice);
    // Binds the window: the notices are sent to it while it exists.
    int Load(HWND hWnd, BOOL bInstall = TRUE);
    // Unbinds it: no notice reaches the window afterwards.
    void Unload();

private:
    std::shared_ptr<InputHookSubscription> m_subscription;
};

// The print-screen monitor for a window; false when raw input cannot be read.
bool StartPrintScreenMonitor(HWND hWnd);
void StopPrintScreenMonitor(HWND hWnd);

// The registered numbers of the notices.
UINT InputHookMessage(const char* name);
