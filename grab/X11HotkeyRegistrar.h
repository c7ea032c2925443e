#pragma once
// Hotkeys on the X server for the common settings: a grab per key, and the delivery's `pressed`
// called at every press. User-interface thread only.

#include "settings/CommonSettings.h"

#include "platform/base/WinTypes.h"

#include <functional>
#include <map>
#include <utility>

// How a registrar reaches the windows that registered keys (the window is only a name here): the
// program posts them window messages (capturewindows/WindowNotices.h).
struct HotkeyDelivery
{
    // The window's key with the id was pressed; called on any thread (the X server's keys on the
    // input thread), the others on the user-interface thread.
    std::function<void(HWND window, int id, HotkeyEntry key)> pressed;
    // The desktop's choice of the window's keys may have changed.
    std::function<void(HWND window)> triggersChanged;
    // Print was pressed and the screen is on the clipboard.
    std::function<void(HWND window)> printScreen;
    // Whether the window still exists (a gone window's print-screen monitor copies nothing).
    std::function<bool(HWND window)> exists;
};

// The print-screen monitor of the window, reporting through the delivery.
bool StartPrintScreenMonitor(HWND window, const HotkeyDelivery& delivery);

class X11HotkeyRegistrar : public IHotkeyRegistrar
{
public:
    explicit X11HotkeyRegistrar(HotkeyDelivery delivery);
    ~X11HotkeyRegistrar() override;

    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) override;
    bool UnregisterHotKey(HWND window, int id) override;
    bool StartPrintScreenMonitor(HWND window) override;
    void StopPrintScreenMonitor(HWND window) override;
    // On a Wayland desktop without an X server (no Xwayland) no key can be grabbed.
    QString Unavailable() const override;
    // Keys grabbed on a Wayland desktop's X server reach the program only while one of that
    // server's windows has the keyboard.
    QString NoGlobalKeys() const override;

private:
    HotkeyDelivery m_delivery;
    std::map<std::pair<HWND, int>, int> m_grabs;
    bool m_noServer = false;
};
