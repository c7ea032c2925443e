#pragma once
// The program's common options and every table of global hotkeys, one object for the process.
// The hotkeys reach the system through the program's registrar (SettingsServices; without one
// every key is refused and there is no print-screen monitor); the failure messages are message
// boxes asked through Ask.
// User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;
using HWND = QWidget*;

struct HotkeyEntry
{
    UINT modifiers = 0;  // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4
    UINT virtualKey = 0; // 0 for no key

    bool IsEmpty() const { return modifiers == 0 && virtualKey == 0; }
    // The stored form: the key in the high 16 bits, the modifiers in the low 16.
    DWORD Packed() const { return DWORD(virtualKey & 0xFFFF) << 16 | (modifiers & 0xFFFF); }
    static HotkeyEntry FromPacked(DWORD value) { return {value & 0xFFFF, value >> 16}; }
    bool operator==(const HotkeyEntry&) const = default;
};

using HotkeyTable = std::vector<HotkeyEntry>;

// What registering a hotkey means on this desktop.
class IHotkeyRegistrar
{
public:
    virtual ~IHotkeyRegistrar() = default;
    // The window receives WM_HOTKEY with the id while the key is held; false when refused.
    virtual bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) = 0;
    virtual bool UnregisterHotKey(HWND window, int id) = 0;
    // The print-screen monitor; false when it cannot run (no input monitoring on this server).
    virtual bool StartPrintScreenMonitor(HWND window) = 0;
    virtual void StopPrintScreenMonitor(HWND window) = 0;
    // Where the desktop chooses the keys: the key it gave the registered id, in its own words, or
    // empty when it gave none (or the desktop does not choose). The window is sent
    // WM_HOTKEY_TRIGGERS each time the desktop's choice may have changed.
    virtual bool DesktopChoosesKeys() const { return false; }
    virtual QString GivenTrigger(HWND /*window*/, int /*id*/) const { return {}; }
    // Where this desktop lets no key be registered at all: one sentence saying so and what to do
    // instead; empty otherwise.
    virtual QString Unavailable() const { return {}; }
    // Where the registered keys do not reach the program from everywhere on the desktop: one
    // sentence saying how to bind the capture commands in the desktop's keyboard settings
    // instead; empty where they do, and while the desktop has not yet said.
    virtual QString NoGlobalKeys() const { return {}; }
    // Runs `then` once the desktop has said whether it gives global keys (at once where nothing
    // is asked of it).
    virtual void WhenDecided(std::function<void()> then) { then(); }
};

constexpr UINT WM_HOTKEY_TRIGGERS = 0x8000 + 3001; // wParam, lParam 0

// The program's registrar, else one that refuses every key.
IHotkeyRegistrar& GetHotkeyRegistrar();
// Tells the user that the keys (one GetHotKeyText a line) could not be registered, in the
// message of that string id; where the registrar says no key can be registered on this desktop,
// its sentence instead, once while the program runs.
void TellHotkeysNotRegistered(UINT messageId, const QString& keys);

// Hotkey ids, string ids and the groups' sizes.
namespace hotkeys {
constexpr int kProfileHotkeyId = 0;
constexpr int kCommonFirstId = 1;
constexpr int kVideoCaptureFirstId = 200;
constexpr int kScreenDrawFirstId = 250;
constexpr int kOneClickImageFirstId = 300;
constexpr int kOneClickTextFirstId = 400;
constexpr int kOneClickVideoFirstId = 500;
constexpr UINT IDS_HOTKEY_FAILED = 510;
constexpr UINT IDS_COMMON_HOTKEY_FAILED = 513;
constexpr UINT IDS_ONECLICK_IMAGE_HOTKEY_FAILED = 517;
constexpr UINT IDS_ONECLICK_TEXT_HOTKEY_FAILED = 518;
constexpr UINT IDS_ONECLICK_VIDEO_HOTKEY_FAILED = 520;
constexpr UINT IDS_FAILED_TO_LOAD = 821;
constexpr int kOneClickImage = 1;
constexpr int kOneClickText = 2;
constexpr int kOneClickVideo = 3;
} // namespace hotkeys

// Registers every entry with both fields set, ids counting up from firstId; one message (the
// string with every refused key's text) when any was refused. 1 when none was, else 0.
int RegisterHotkeyTable(int firstId, HWND window, const HotkeyTable& table, UINT messageId);

// Whether a one-click entry may be registered: a key that types a character is not grabbed
// without a modifier (the grab would take it from every program), and modifiers without a key
// would grab every key.
bool IsGrabbableOneClickEntry(const HotkeyEntry& entry);

class CommonSettings
{
public:
    // The process-wide object, created and loaded on first use.
    static CommonSettings* Instance();
    // Saves and destroys the object when there is one.
    static void Release();

    CommonSettings();
    ~CommonSettings();
    CommonSettings(const CommonSettings&) = delete;
    CommonSettings& operator=(const CommonSettings&) = delete;

    void Load();
    void Save();

    static void SetDefaultCommonHotkeys(HotkeyTable& table);
    static void SetDefaultVideoCaptureHotkeys(HotkeyTable& table);
    static void SetDefaultScreenDrawHotkeys(HotkeyTable& table);
    // kind: 1 image, 2 text, 3 video.
    static void SetDefaultOneClickHotkeys(int kind, HotkeyTable& table);

    static int UnregisterHotkeyTable(int firstId, HWND window, const HotkeyTable& table);

    int RegisterCommonHotkeys(HWND window);
    void UnregisterCommonHotkeys(HWND window);
    int RegisterVideoCaptureHotkeys(HWND window);
    void UnregisterVideoCaptureHotkeys(HWND window);
    int RegisterScreenDrawHotkeys(HWND window);
    void UnregisterScreenDrawHotkeys(HWND window);
    void RegisterOneClickHotkeys(int kind, HWND window);
    void UnregisterOneClickHotkeys(int kind, HWND window);
    void RegisterAllHotkeys(HWND window);
    void UnregisterAllHotkeys(HWND window);
    BOOL RegisterProfileHotkey(HWND window, UINT virtualKey, UINT modifiers);
    void UnregisterProfileHotkey(HWND window);

    QString GetCaptureHotkeyText() const;

    // The print-screen monitor; false (and message 821) when it cannot run.
    BOOL LoadInputHook(HWND window);
    void UnloadInputHook(HWND window);
    bool IsInputHookLoaded() const { return m_inputHookLoaded; }

    // The one-click group of a kind (1 image, 2 text, 3 video) with its marks and targets.
    HotkeyTable& OneClickTable(int kind);
    std::vector<int>& OneClickMarks(int kind);
    const std::vector<int>& OneClickTargets(int kind) const;
    int& OneClickActive(int kind);

    int PreviewForeground = 1;
    int RootStart = 1;
    int UseTray = 1;
    int UseZoomWindow = 1;
    int AssertTextWnd = 0;
    int PlayAudio = 0;
    int MonitorPrintScreen = 1;
    HotkeyTable CommonHotkeys;
    int ActiveCommonHotkeys = 1;
    HotkeyTable VCHotkeys;
    int ActiveVCHotkeys = 1;
    HotkeyTable SDHotkeys;
    int ActiveScreenDrawHotkeys = 1;
    HotkeyTable OneClickHotkeysImage;
    std::vector<int> OneClickImageRegistered;
    int ActiveOneClickHotkeysImage = 1;
    HotkeyTable OneClickHotkeysText;
    std::vector<int> OneClickTextRegistered;
    int ActiveOneClickHotkeysText = 1;
    HotkeyTable OneClickHotkeysVideo;
    std::vector<int> OneClickVideoRegistered;
    int ActiveOneClickHotkeysVidoe = 0;
    std::vector<int> OneClickImageTargets;
    std::vector<int> OneClickTextTargets;
    std::vector<int> OneClickVideoTargets;

private:
    bool m_inputHookLoaded = false;
};

// The registry key of the common settings, below the current user.
QString CommonSettingsKey();

// Starting at log-on is a desktop entry in the XDG autostart folder. It counts when it has a
// non-empty Exec and is not marked Hidden.
QString AutoStartEntryPath();
bool ReadAutoStartEntry();
// Removes the entry and, when enabled, writes one that starts the program. False when the
// file could not be written.
bool WriteAutoStartEntry(bool enabled, const QString& programPath);
