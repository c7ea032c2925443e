#pragma once
// Hotkeys on the X server for the common settings: a grab per key, and WM_HOTKEY posted to the
// registering window at every press (wParam the id, lParam the key in the high and the modifiers
// in the low 16 bits). User-interface thread only.

#include "settings/CommonSettings.h"

#include "platform/base/WinTypes.h"

#include <map>
#include <utility>

constexpr UINT WM_HOTKEY = 0x0312;

class X11HotkeyRegistrar : public IHotkeyRegistrar
{
public:
    ~X11HotkeyRegistrar() override;

    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) override;
    bool UnregisterHotKey(HWND window, int id) override;
    bool StartPrintScreenMonitor(HWND window) override;
    void StopPrintScreenMonitor(HWND window) override;
    // On a Wayland desktop without an X server (no Xwayland) no key can be grabbed.
    QString Unavailable() const override;

private:
    std::map<std::pair<HWND, int>, int> m_grabs;
    bool m_noServer = false;
};
