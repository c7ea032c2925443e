#pragma once
// The capture window's global keys. For the window it is given it registers the common keys,
// the active one-click groups, the current profile's own key (id 0) and the print-screen
// monitor, and releases them; a key that arrives is mapped to the profile it captures with, and
// that profile is run. The window's view hands WM_HOTKEY, WM_HOTKEY_TRIGGERS and the
// print-screen notice to it.

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>

class CCapture;
class QWidget;
using HWND = QWidget*;

class CaptorHotkeys
{
public:
    // What a key does outside this object.
    struct Actions
    {
        // Captures with the window's current profile, as its Capture button does.
        std::function<void()> capture;
        // Runs a profile with the window's frame as its owner.
        std::function<void(CCapture*)> run;
        // Shows the window's frame when it is hidden (restored when minimised), hides it when
        // shown; it is not brought to the front.
        std::function<void()> showOrHide;
    };

    CaptorHotkeys(HWND window, Actions actions);
    CaptorHotkeys(const CaptorHotkeys&) = delete;
    CaptorHotkeys& operator=(const CaptorHotkeys&) = delete;

    // Takes every key of the common settings and starts the print-screen monitor when it is on.
    void Register();
    // Releases every key, the profile's own one included, and the monitor.
    void Unregister();
    bool IsRegistered() const { return m_bRegistered; }

    // Around a dialog that edits the keys: the common and one-click keys and the monitor are
    // released, then taken again as the settings say once it has closed (the profile's own key
    // stays; SetProfileKey sets it anew). Nothing is taken when the window took no keys (a
    // program started for a script).
    void Suspend();
    void Resume();
    // The same for one one-click group (hotkeys::kOneClickImage.. kOneClickVideo) while it is
    // active, with the print-screen monitor for the image group.
    void SuspendOneClick(int kind);
    void ResumeOneClick(int kind);

    // The current profile's key, taken as id 0 while the window holds its keys; none (0, 0)
    // releases it.
    void SetProfileKey(UINT virtualKey, UINT modifiers);
    // The desktop has answered which keys it gave.
    void OnTriggersGiven();

    // What the window's hotkey label shows: the profile's key, "(?)" after it when it is not
    // held, the common capture key with "(Default)" when the profile has none; where the desktop
    // chooses the keys, the key it gave once it has answered. Where keys do not reach the program
    // from everywhere, how to bind the capture commands in the desktop's settings (wrapped).
    struct Label
    {
        QString text;
        bool wrap = false;
    };
    Label ProfileKeyLabel() const;

    // A key arrived. A running repeated or scheduled capture is asked to stop after its round;
    // then the key's profile runs (ids outside the groups and unlisted one-click entries do
    // nothing).
    void OnHotKey(int id);
    // Print Screen was pressed while monitored: the one-click image profile captures the
    // clipboard, and keeps that input.
    void OnPrintScreen();

private:
    HWND m_window;
    Actions m_actions;
    bool m_bRegistered = false;
    QString m_profileKeyText;     // the profile's own key, empty for none
    bool m_bProfileKeyHeld = false;  // registered as id 0
    bool m_bProfileKeyBound = false; // and the desktop has answered since
};
