/*
 * Registers the program's global hotkeys with the desktop's shortcuts portal, or with a fallback
 * registrar where the portal is not offered. While the desktop has not answered, keys are only
 * recorded in m_keys; Answered then binds them through the portal or hands them to the fallback,
 * and the choice is not changed afterwards. In the portal state each change queues one Bind of the
 * complete set. Presses come back as shortcut names, which Activated matches to the recorded
 * windows and ids.
 */
#include "grab/PortalHotkeyRegistrar.h"

#include "grab/InputHookLoader.h"
#include "platform/x11/X11KeyNames.h"
#include "settings/VirtualKeyTable.h"

#include <QDebug>
#include <QTimer>

#include <set>

bool PortalHotkeyRegistrar::Offered()
{
    return portal::GlobalShortcuts::Offered();
}

// Without a fallback there is nothing to choose between, so the portal state holds from the start
// and the desktop is not asked.
PortalHotkeyRegistrar::PortalHotkeyRegistrar(HotkeyDelivery delivery, IHotkeyRegistrar* fallback)
    : m_delivery(std::move(delivery)), m_fallback(fallback),
      m_state(fallback ? State::Asking : State::Portal)
{
    connect(&m_portal, &portal::GlobalShortcuts::activated, this, &PortalHotkeyRegistrar::Activated);
    connect(&m_portal, &portal::GlobalShortcuts::triggersChanged, this, &PortalHotkeyRegistrar::TellWindows);
    if (fallback)
        portal::GlobalShortcuts::AskOffered(this, [this](bool offered) { Answered(offered); });
}

void PortalHotkeyRegistrar::Answered(bool offered)
{
    // The callbacks run from the event loop, after the state below is set, so they see the
    // decision. The list is emptied first, and a callback still queued when this object is
    // destroyed is dropped.
    for (const std::function<void()>& then : std::exchange(m_whenDecided, {}))
        QTimer::singleShot(0, this, then);
    if (offered) {
        m_state = State::Portal;
        // With no keys recorded there is nothing to bind; the first registration will do it.
        if (!m_keys.empty())
            BindSoon();
        return;
    }
    m_state = State::Fallback;
    QString failed;
    std::set<HWND> windows;
    for (const auto& [key, entry] : m_keys) {
        windows.insert(key.first);
        // A failed key does not stop the rest. The failures are collected into one message instead
        // of one per key.
        if (!m_fallback->RegisterHotKey(key.first, key.second, entry.modifiers, entry.virtualKey))
            failed += GetHotKeyText(entry.virtualKey, entry.modifiers) + '\n';
    }
    // From here the fallback owns the keys, and later calls go straight to it.
    m_keys.clear();
    if (!failed.isEmpty())
        TellHotkeysNotRegistered(hotkeys::IDS_HOTKEY_FAILED, failed);
    if (m_delivery.triggersChanged)
        for (HWND window : windows)
            m_delivery.triggersChanged(window);
}

PortalHotkeyRegistrar::~PortalHotkeyRegistrar() = default;

QString PortalHotkeyRegistrar::ShortcutId(int id)
{
    return QStringLiteral("hotkey-%1").arg(id);
}

// Builds the trigger suggested to the desktop: Ctrl+Shift with the letter A gives CTRL+SHIFT+a.
// The result is empty when the key has no symbol name, which makes RegisterHotKey refuse it in the
// portal state.
QString PortalHotkeyRegistrar::PreferredTrigger(UINT modifiers, UINT virtualKey)
{
    unsigned long keysym = VirtualKeyToKeysym(virtualKey);
    // Letters are named by their lower-case symbols, as the keyboard sends them unshifted.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    const QString key = x11::KeysymName(keysym);
    if (key.isEmpty())
        return {};
    QStringList parts;
    if (modifiers & MOD_CONTROL)
        parts << QStringLiteral("CTRL");
    if (modifiers & MOD_ALT)
        parts << QStringLiteral("ALT");
    if (modifiers & MOD_SHIFT)
        parts << QStringLiteral("SHIFT");
    parts << key;
    return parts.join('+');
}

// The text by which the desktop can show the shortcut to the user. Ids in a range are numbered
// from 1: kVideoCaptureFirstId + 2 becomes "Video capture key 3". An id outside the ranges is
// shown as its plain number.
QString PortalHotkeyRegistrar::Description(int id)
{
    struct Range
    {
        int first, count;
        const char* text;
    };
    static const Range kRanges[] = {
        {hotkeys::kProfileHotkeyId, 1, "Capture with the current profile"},
        {hotkeys::kCommonFirstId, 1, "Capture"},
        {hotkeys::kCommonFirstId + 1, 1, "Show or hide the capture window"},
        {hotkeys::kCommonFirstId + 2, 1, "Repeat the last capture"},
        {hotkeys::kVideoCaptureFirstId, 50, "Video capture key %1"},
        {hotkeys::kScreenDrawFirstId, 50, "Screen drawing key %1"},
        {hotkeys::kOneClickImageFirstId, 100, "1-Click image capture %1"},
        {hotkeys::kOneClickTextFirstId, 100, "1-Click text capture %1"},
        {hotkeys::kOneClickVideoFirstId, 100, "1-Click video capture %1"},
    };
    for (const Range& r : kRanges)
        if (id >= r.first && id < r.first + r.count) {
            const QString text = QString::fromLatin1(r.text);
            return r.count > 1 ? text.arg(id - r.first + 1) : text;
        }
    return QStringLiteral("Quorvex key %1").arg(id);
}

// In the fallback state the result is the fallback's own. Otherwise true means only that the key
// was recorded: the desktop is asked later, and GivenTrigger tells what it assigned.
bool PortalHotkeyRegistrar::RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    if (m_state == State::Fallback)
        return m_fallback->RegisterHotKey(window, id, modifiers, virtualKey);
    // An id is registered once per window, as with grabbed keys. Until the desktop answers, a
    // key is held whatever the desktop could call it: the fallback may take it.
    if (m_keys.count({window, id}) ||
        (m_state == State::Portal && PreferredTrigger(modifiers, virtualKey).isEmpty()))
        return false;
    m_keys[{window, id}] = {modifiers, virtualKey};
    if (m_state == State::Portal)
        BindSoon();
    return true;
}

bool PortalHotkeyRegistrar::UnregisterHotKey(HWND window, int id)
{
    if (m_state == State::Fallback)
        return m_fallback->UnregisterHotKey(window, id);
    if (!m_keys.erase({window, id}))
        return false;
    // While the desktop is still being asked, dropping the record is enough, as nothing has been
    // bound yet.
    if (m_state == State::Portal)
        BindSoon();
    return true;
}

QString PortalHotkeyRegistrar::Unavailable() const
{
    return m_state == State::Fallback ? m_fallback->Unavailable() : QString();
}

QString PortalHotkeyRegistrar::NoGlobalKeys() const
{
    return m_state == State::Fallback ? m_fallback->NoGlobalKeys() : QString();
}

// Once decided, the callback runs at once, before this returns; until then it is kept for
// Answered.
void PortalHotkeyRegistrar::WhenDecided(std::function<void()> then)
{
    if (m_state == State::Asking)
        m_whenDecided.push_back(std::move(then));
    else
        then();
}

bool PortalHotkeyRegistrar::StartPrintScreenMonitor(HWND window)
{
    // The leading colons pick the free function; without them the name would mean this method.
    // Print Screen is watched this way in every state, apart from m_keys.
    return ::StartPrintScreenMonitor(window, m_delivery);
}

void PortalHotkeyRegistrar::StopPrintScreenMonitor(HWND window)
{
    ::StopPrintScreenMonitor(window);
}

QString PortalHotkeyRegistrar::GivenTrigger(HWND window, int id) const
{
    // Empty until the portal is chosen, and for a key this window has not registered.
    if (m_state != State::Portal || !m_keys.count({window, id}))
        return {};
    return m_portal.Trigger(ShortcutId(id));
}

void PortalHotkeyRegistrar::BindSoon()
{
    // Ten registrations in a row cause one Bind, not ten, as it reads m_keys only when the event
    // loop gets to it.
    if (m_bindPending)
        return;
    m_bindPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before Bind, so that a change made during it can queue another.
        m_bindPending = false;
        Bind();
    });
}

void PortalHotkeyRegistrar::Bind()
{
    // The desktop may take long to answer (it can ask the user); a change meanwhile binds again
    // after this answer.
    if (m_binding) {
        BindSoon();
        return;
    }
    m_binding = true;
    std::vector<portal::Shortcut> shortcuts;
    std::set<int> ids;
    for (const auto& [key, entry] : m_keys)
        if (ids.insert(key.second).second)
            shortcuts.push_back({ShortcutId(key.second), Description(key.second),
                                 PreferredTrigger(entry.modifiers, entry.virtualKey)});
    QString why;
    // A refusal is only logged and the keys stay recorded. The windows are told either way, so
    // they can ask for their triggers again.
    if (!m_portal.Bind(shortcuts, &why))
        qWarning().noquote() << "The desktop did not bind the program's shortcuts:" << why;
    m_binding = false;
    TellWindows();
}

void PortalHotkeyRegistrar::TellWindows()
{
    // Collecting the windows first tells each one once, however many keys it has, and lets a
    // callback change m_keys without disturbing this loop.
    std::set<HWND> windows;
    for (const auto& [key, entry] : m_keys)
        windows.insert(key.first);
    if (m_delivery.triggersChanged)
        for (HWND window : windows)
            m_delivery.triggersChanged(window);
}

// The desktop names only the shortcut, such as hotkey-12, so the press goes to each window that
// registered id 12, with that window's own key and modifiers.
void PortalHotkeyRegistrar::Activated(const QString& shortcut)
{
    if (!m_delivery.pressed)
        return;
    for (const auto& [key, entry] : m_keys)
        if (ShortcutId(key.second) == shortcut)
            m_delivery.pressed(key.first, key.second, HotkeyEntry{entry.modifiers, entry.virtualKey});
}
