/*
 * Registers global hotkeys by grabbing keys on the X server and passes each press to the
 * delivery's callback. Grabs are kept in a map from window and id to the grab's handle, which
 * UnregisterHotKey and the destructor use to release them. Each registration attempt that reaches
 * the server also records whether there was one, and Unavailable builds its message from that and
 * the current screen kind. Print-screen monitoring is forwarded to free functions, with the
 * delivery's callbacks bound to the window.
 */
#include "grab/X11HotkeyRegistrar.h"

#include "grab/InputHookLoader.h"
#include "grab/ScreenBackEnd.h"
#include "platform/x11/X11InputThread.h"
#include "settings/VirtualKeyTable.h"

bool StartPrintScreenMonitor(HWND window, const HotkeyDelivery& delivery)
{
    if (!window || !delivery.printScreen)
        return false;
    // Stays empty when the delivery has no exists callback, so the monitor gets no way to ask
    // about the window.
    std::function<bool()> alive;
    if (delivery.exists)
        alive = [exists = delivery.exists, window] { return exists(window); };
    // The callbacks are copied into the lambdas, so the monitor does not depend on the delivery
    // object staying alive.
    return ::StartPrintScreenMonitor(
        window, [printScreen = delivery.printScreen, window] { printScreen(window); },
        std::move(alive));
}

X11HotkeyRegistrar::X11HotkeyRegistrar(HotkeyDelivery delivery) : m_delivery(std::move(delivery)) {}

X11HotkeyRegistrar::~X11HotkeyRegistrar()
{
    for (const auto& [key, handle] : m_grabs)
        x11::UngrabHotKey(handle);
}

bool X11HotkeyRegistrar::RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    // An id is registered once per window, as the system has it.
    if (m_grabs.count({window, id}))
        return false;
    unsigned mask = 0;
    if (modifiers & MOD_SHIFT)
        mask |= x11::kShiftMask;
    if (modifiers & MOD_CONTROL)
        mask |= x11::kControlMask;
    if (modifiers & MOD_ALT)
        mask |= x11::kAltMask;
    // Keeps the modifiers and virtual key as the caller gave them, because the press is reported
    // in those terms and not as keysym and mask.
    const HotkeyEntry key{modifiers, virtualKey};
    int handle = 0;
    // The lambda runs on the input thread, so it holds copies and never touches this object or its
    // map.
    const auto result = x11::GrabHotKey(
        VirtualKeyToKeysym(virtualKey), mask,
        [pressed = m_delivery.pressed, window, id, key] {
            if (pressed)
                pressed(window, id, key);
        },
        handle);
    // Reflects the latest attempt only: a later grab that finds a server clears it. A key refused
    // for another reason does not set it.
    m_noServer = result == x11::GrabResult::NoServer;
    if (result != x11::GrabResult::Grabbed)
        return false;
    m_grabs[{window, id}] = handle;
    return true;
}

bool X11HotkeyRegistrar::UnregisterHotKey(HWND window, int id)
{
    const auto it = m_grabs.find({window, id});
    if (it == m_grabs.end())
        return false;
    x11::UngrabHotKey(it->second);
    m_grabs.erase(it);
    return true;
}

QString X11HotkeyRegistrar::Unavailable() const
{
    // Both conditions are needed, so this stays empty until a registration has failed for lack of
    // a server.
    if (!m_noServer || screen::CurrentKind() != screen::Kind::Portal)
        return {};
    return QStringLiteral("This desktop offers programs no global shortcuts "
                          "(org.freedesktop.portal.GlobalShortcuts) and no X server to grab keys "
                          "on, so Quorvex's hotkeys do not work here. Bind commands such as "
                          "'quorvex --capture=region' to keys in the desktop's keyboard settings "
                          "instead.");
}

QString X11HotkeyRegistrar::NoGlobalKeys() const
{
    if (screen::CurrentKind() != screen::Kind::Portal)
        return {};
    return QStringLiteral("This desktop offers programs no global shortcuts "
                          "(org.freedesktop.portal.GlobalShortcuts), so Quorvex's hotkeys do not "
                          "reach it from everywhere. To capture from anywhere on the desktop, bind "
                          "commands such as 'quorvex --capture=region' to keys in the desktop's "
                          "keyboard settings.");
}

bool X11HotkeyRegistrar::StartPrintScreenMonitor(HWND window)
{
    // The qualifier reaches the two-argument free function, which this member's name would
    // otherwise hide.
    return ::StartPrintScreenMonitor(window, m_delivery);
}

// Without the leading :: the call inside would name this member again and recurse without end.
void X11HotkeyRegistrar::StopPrintScreenMonitor(HWND window)
{
    ::StopPrintScreenMonitor(window);
}
