#pragma once
// What the settings need from the program above them: the desktop's hotkey registrar. The
// program installs it once at start-up, on the user-interface thread, before any hotkey is
// registered; tests install their own.

#include "platform/base/ProcessWide.h"

class IHotkeyRegistrar;

struct SettingsServices
{
    // Registers the global hotkeys and runs the print-screen monitor (not owned). Without it
    // every hotkey is refused and there is no print-screen monitor.
    IHotkeyRegistrar* hotkeyRegistrar = nullptr;
};

inline void SetSettingsServices(SettingsServices services)
{
    ProcessWide<SettingsServices>() = services;
}
inline const SettingsServices& GetSettingsServices()
{
    return ProcessWide<SettingsServices>();
}
