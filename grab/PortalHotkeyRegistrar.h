#pragma once
// Hotkeys on a Wayland desktop whose portal offers global shortcuts: every registered key is one
// shortcut of the program's session, bound with the key as its preferred trigger. The keys
// registered in one turn of events are bound together (the desktop may ask the user once for
// all). The desktop chooses the key in the end: GivenTrigger says which it gave, and each window
// holding a key is told through the delivery's `triggersChanged` when that may have changed. A
// shortcut the desktop sees pressed reaches the delivery's `pressed` as a grabbed key does.
// User-interface thread only.
//
// Made with a fallback (the program's X server grabs), it asks whether the desktop offers global
// shortcuts without waiting for the answer: keys registered meanwhile are held, then bound at
// the desktop once it says it offers them, or handed to the fallback when it says no or does not
// answer in time.

#include "grab/X11HotkeyRegistrar.h"
#include "settings/CommonSettings.h"

#include "platform/portal/PortalGlobalShortcuts.h"

#include <QObject>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class PortalHotkeyRegistrar : public QObject, public IHotkeyRegistrar
{
    Q_OBJECT
public:
    // Whether the desktop's portal answers for global shortcuts.
    static bool Offered();

    explicit PortalHotkeyRegistrar(HotkeyDelivery delivery, IHotkeyRegistrar* fallback = nullptr);
    ~PortalHotkeyRegistrar() override;

    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) override;
    bool UnregisterHotKey(HWND window, int id) override;
    // Only the X server lets a program watch every key: the monitor runs there (on Xwayland).
    bool StartPrintScreenMonitor(HWND window) override;
    void StopPrintScreenMonitor(HWND window) override;
    bool DesktopChoosesKeys() const override { return m_state != State::Fallback; }
    QString GivenTrigger(HWND window, int id) const override;
    QString Unavailable() const override;
    QString NoGlobalKeys() const override;
    void WhenDecided(std::function<void()> then) override;
    // Whether the desktop's answer came: its shortcuts are used, or the fallback.
    bool Decided() const { return m_state != State::Asking; }
    bool UsesFallback() const { return m_state == State::Fallback; }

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
    enum class State { Asking, Portal, Fallback };
    void Answered(bool offered);
    void BindSoon();
    void Bind();
    void Activated(const QString& shortcut);
    void TellWindows();

    HotkeyDelivery m_delivery;
    IHotkeyRegistrar* m_fallback;
    State m_state;
    portal::GlobalShortcuts m_portal;
    std::map<std::pair<HWND, int>, Key> m_keys;
    bool m_bindPending = false;
    bool m_binding = false;
    std::vector<std::function<void()>> m_whenDecided;
};
