/*
 * Takes and releases the capture window's global keys and turns an arriving key id into a capture.
 * Register and Unregister bracket the whole time the keys are held, while the suspend and resume
 * pairs release them briefly without changing m_bRegistered. The profile's own key is kept apart
 * from the common ones: SetProfileKey takes it, OnTriggersGiven notes the desktop's answer, and
 * ProfileKeyLabel shows the result. OnHotKey and OnPrintScreen choose a profile and run it through
 * the actions given at construction.
 */
#include "captor/CaptorHotkeys.h"

#include "captor/Ids.h"
#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "settings/CommonSettings.h"
#include "settings/VirtualKeyTable.h"

using namespace captor_ids;

namespace {

constexpr int kPrintScreenInput = 12; // the clipboard

} // namespace

CaptorHotkeys::CaptorHotkeys(HWND window, Actions actions) : m_window(window), m_actions(std::move(actions)) {}

// The profile's own key is not marked as held here, so SetProfileKey has to be called after this
// to take it.
void CaptorHotkeys::Register()
{
    CommonSettings* common = CommonSettings::Instance();
    common->RegisterAllHotkeys(m_window);
    m_bRegistered = true;
    if (common->MonitorPrintScreen)
        common->LoadInputHook(m_window);
}

void CaptorHotkeys::Unregister()
{
    if (!m_bRegistered)
        return;
    CommonSettings* common = CommonSettings::Instance();
    common->UnregisterAllHotkeys(m_window);
    common->UnregisterProfileHotkey(m_window);
    // The setting is read anew and not remembered from Register, so it must not change in between
    // except inside a suspend and resume pair.
    if (common->MonitorPrintScreen)
        common->UnloadInputHook(m_window);
    m_bRegistered = false;
    m_bProfileKeyHeld = false;
    m_bProfileKeyBound = false;
}

// m_bRegistered stays true, which is how Resume knows that there are keys to take again.
void CaptorHotkeys::Suspend()
{
    if (!m_bRegistered)
        return;
    CommonSettings* common = CommonSettings::Instance();
    common->UnregisterAllHotkeys(m_window);
    if (common->MonitorPrintScreen)
        common->UnloadInputHook(m_window);
}

void CaptorHotkeys::Resume()
{
    if (!m_bRegistered)
        return;
    CommonSettings* common = CommonSettings::Instance();
    if (common->MonitorPrintScreen)
        common->LoadInputHook(m_window);
    common->RegisterAllHotkeys(m_window);
}

void CaptorHotkeys::SuspendOneClick(int kind)
{
    if (!m_bRegistered)
        return;
    CommonSettings* common = CommonSettings::Instance();
    if (common->OneClickActive(kind))
        common->UnregisterOneClickHotkeys(kind, m_window);
    if (kind == hotkeys::kOneClickImage && common->MonitorPrintScreen)
        common->UnloadInputHook(m_window);
}

// The settings are read again here: a group switched off in the dialog was released by
// SuspendOneClick and is not taken again, and one switched on is taken now.
void CaptorHotkeys::ResumeOneClick(int kind)
{
    if (!m_bRegistered)
        return;
    CommonSettings* common = CommonSettings::Instance();
    if (common->OneClickActive(kind))
        common->RegisterOneClickHotkeys(kind, m_window);
    if (kind == hotkeys::kOneClickImage && common->MonitorPrintScreen)
        common->LoadInputHook(m_window);
}

void CaptorHotkeys::SetProfileKey(UINT virtualKey, UINT modifiers)
{
    CommonSettings* common = CommonSettings::Instance();
    common->UnregisterProfileHotkey(m_window);
    // The text is kept even when the key can't be taken, so that the label can show it with "(?)".
    m_profileKeyText = GetHotKeyText(virtualKey, modifiers);
    m_bProfileKeyBound = false;
    // Nothing is requested for an empty key or while the window holds no keys, since the earlier
    // tests stop the expression before the call.
    m_bProfileKeyHeld = !m_profileKeyText.isEmpty() && m_bRegistered &&
                        common->RegisterProfileHotkey(m_window, virtualKey, modifiers);
}

void CaptorHotkeys::OnTriggersGiven()
{
    // An answer counts only for a key that is held; SetProfileKey clears the mark, so a new key
    // waits for a new answer.
    m_bProfileKeyBound = m_bProfileKeyHeld;
}

CaptorHotkeys::Label CaptorHotkeys::ProfileKeyLabel() const
{
    IHotkeyRegistrar& registrar = GetHotkeyRegistrar();
    // Keys that do not reach the program from everywhere are no hotkeys to show.
    if (const QString instead = registrar.NoGlobalKeys(); !instead.isEmpty())
        return {instead, true};
    if (m_profileKeyText.isEmpty()) {
        const QString given = registrar.GivenTrigger(m_window, HOTKEY_CAPTURE);
        return {(given.isEmpty() ? CommonSettings::Instance()->GetCaptureHotkeyText() : given) + "(Default)"};
    }
    if (!m_bProfileKeyHeld)
        return {m_profileKeyText + "(?)"};
    // Until the desktop has answered, the key that was asked for is shown plainly. After the
    // answer, an empty trigger means that none was given.
    if (registrar.DesktopChoosesKeys() && m_bProfileKeyBound) {
        const QString given = registrar.GivenTrigger(m_window, HOTKEY_PROFILE);
        return {given.isEmpty() ? m_profileKeyText + "(?)" : given};
    }
    return {m_profileKeyText};
}

void CaptorHotkeys::OnHotKey(int id)
{
    CaptureManager* manager = GetCaptureManager();
    // Only asks the running capture to stop repeating; the key's own action still follows below.
    if (manager && manager->Busy && manager->Current)
        manager->Current->CancelRepeat = 1;
    // A one-click group's entry i captures with the input kind at i of the group's list.
    struct OneClickGroup
    {
        int kind;
        int firstId;
        CCapture* (*profile)();
    };
    static const OneClickGroup groups[] = {
        {hotkeys::kOneClickImage, hotkeys::kOneClickImageFirstId, [] { return static_cast<CCapture*>(GetOneClickImageCapture()); }},
        {hotkeys::kOneClickText, hotkeys::kOneClickTextFirstId, [] { return static_cast<CCapture*>(GetOneClickTextCapture()); }},
        {hotkeys::kOneClickVideo, hotkeys::kOneClickVideoFirstId, [] { return static_cast<CCapture*>(GetOneClickVideoCapture()); }},
    };
    if (id == HOTKEY_PROFILE || id == HOTKEY_CAPTURE) {
        m_actions.capture();
    } else if (id == HOTKEY_SHOW_HIDE) {
        m_actions.showOrHide();
    } else if (id == HOTKEY_REPEAT) {
        // With no current capture to repeat, the key acts as the ordinary capture key.
        if (manager && manager->Current)
            manager->RepeatLastCapture(nullptr);
        else
            m_actions.capture();
    } else {
        for (const OneClickGroup& group : groups) {
            // Each group owns 100 ids from its first one, so firstId + 2 gives index 2 and picks
            // targets[2]. The range is checked before the subtraction, which keeps the index from
            // going negative.
            if (id < group.firstId || id >= group.firstId + 100)
                continue;
            const std::vector<int>& targets = CommonSettings::Instance()->OneClickTargets(group.kind);
            const size_t index = size_t(id - group.firstId);
            CCapture* profile = group.profile();
            if (profile && index < targets.size()) {
                // The input stays in the shared one-click profile after the run.
                profile->Input = targets[index];
                m_actions.run(profile);
            }
            return;
        }
    }
}

void CaptorHotkeys::OnPrintScreen()
{
    if (CImageCapture* profile = GetOneClickImageCapture()) {
        profile->Input = kPrintScreenInput;
        m_actions.run(profile);
    }
}
