#pragma once
// Switches this thread's registry wrapper to the settings-file class with both trees emptied for
// as long as the scope lives. The class in use before comes back however the caller leaves, so a
// failed load or save never leaves later settings code writing into the file tree; the trees are
// emptied again on the way out, so nothing of the file stays in memory.

#include "settings/CBCGPXMLSettings.h"

class SettingsFileScope
{
public:
    SettingsFileScope() : m_previous(CBCGPRegistrySP::GetRuntimeClass())
    {
        m_open = CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
        if (m_open)
            ClearSettingsTrees();
    }
    ~SettingsFileScope()
    {
        if (m_open)
            ClearSettingsTrees();
        CBCGPRegistrySP::SetRuntimeClass(m_previous);
    }
    SettingsFileScope(const SettingsFileScope&) = delete;
    SettingsFileScope& operator=(const SettingsFileScope&) = delete;

    bool IsOpen() const { return m_open; }

private:
    const CRuntimeClass* m_previous;
    bool m_open = false;
};
