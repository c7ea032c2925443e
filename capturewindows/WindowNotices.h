#pragma once
// The input monitor's notices and the global hotkeys as window messages: a window bound to the
// input monitor is sent the registered messages of resources/InputHookMessageNames.h, and a
// window that registered a hotkey is posted WM_HOTKEY at each press (wParam the id, lParam the
// key in the high and the modifiers in the low 16 bits), WM_HOTKEY_TRIGGERS when the desktop's
// choice of keys may have changed, and "UWM_ClickPrintScreen_" after Print put the screen on the
// clipboard. User-interface thread only.

#include "grab/InputHookLoader.h"
#include "grab/X11HotkeyRegistrar.h"
#include "platform/framework/WindowMessages.h"

constexpr UINT WM_HOTKEY = 0x0312;

// The registered number of the notice's message.
UINT InputHookMessage(InputNotice notice);
// Binds the loader to the window: the notices are sent to it while it exists. Nonzero when they
// will arrive, 0 without a window, an X server or XInput2.
int LoadInputHook(InputHookLoader& loader, HWND window);
// The delivery that posts a registrar's keys to their windows, as above.
HotkeyDelivery WindowHotkeyDelivery();
