#pragma once
// Hotkeys on a Wayland desktop whose portal offers global shortcuts: every registered key is one
// shortcut of the program's session, bound with the key as its preferred trigger. The keys
// registered in one turn of events are bound together (the desktop may ask the user once for
// all). The desktop chooses the key in the end: GivenTrigger says which it gave, and each window
// holding a key is told through the delivery's `triggersChanged` when that may have changed. A
// shortcut the desktop sees pressed reaches the delivery's `pressed` as a grabbed key does.
// User-interface thread only.

#include "grab/X11HotkeyRegistrar.h"
#include "settings/CommonSettings.h"

#include "platform/portal/PortalGlobalShortcuts.h"

#include <QObject>

#include <map>
#include <utility>

class PortalHotkeyRegistrar : public QObject, public IHotkeyRegistrar
{
    Q_OBJECT
public:
    // Whether the desktop's portal answers for global shortcuts.
    static bool Offered();

    explicit PortalHotkeyRegistrar(HotkeyDelivery delivery);
    ~PortalHotkeyRegistrar() override;

    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) override;
    bool UnregisterHotKey(HWND window, int id) override;
    // Only the X server lets a program watch every key: the monitor runs there (on Xwayland).
    bool StartPrintScreenMonitor(HWND window) override;
    void StopPrintScreenMonitor(HWND window) override;
    bool DesktopChoosesKeys() const override { return true; }
    QString GivenTrigger(HWND window, int id) const override;

    // The shortcut's name with the desktop ("hotkey-0" for id 0).
    static QString ShortcutId(int id);
    // The key as the portal's triggers are written ("CTRL+SHIFT+j"); empty for an unknown key.
    static QString PreferredTrigger(UINT modifiers, UINT virtualKey);
    // What the desktop's settings show for the shortcut.
    static QString Description(int id);

private:
    struct Key
    {
        UINT modifiers = 0;
        UINT virtualKey = 0;
    };
    void BindSoon();
    void Bind();
    void Activated(const QString& shortcut);
    void TellWindows();

    HotkeyDelivery m_delivery;
    portal::GlobalShortcuts m_portal;
    std::map<std::pair<HWND, int>, Key> m_keys;
    bool m_bindPending = false;
    bool m_binding = false;
};
