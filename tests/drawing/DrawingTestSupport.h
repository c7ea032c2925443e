#pragma once
// Saving and loading through a real settings file, and reading single stored values back.

#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"

#include <QString>

namespace drawingtest {

// Switches this thread's registry wrapper to the settings-file class while it lives.
class SettingsFileScope
{
public:
    SettingsFileScope()
    {
        CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
        ClearSettingsTrees();
    }
    ~SettingsFileScope()
    {
        ClearSettingsTrees();
        CBCGPRegistrySP::SetRuntimeClass(nullptr);
    }
};

// save("Object") into a fresh tree, written to a file; the trees cleared; the file read back
// and load("Object") run on it.
template <class Save, class Load>
bool RoundTripThroughFile(Save save, Load load, const QString& file = QStringLiteral("obj.qvb"))
{
    SettingsFileScope scope;
    const QString path = testsupport::TempPath(file);
    if (!save(QStringLiteral("Object")) || !SaveSettingsTreeToFile(FALSE, path))
        return false;
    ClearSettingsTrees();
    return LoadSettingsTreeFromFile(FALSE, path) && load(QStringLiteral("Object"));
}

// A stored integer under a key of the current store; -999 when missing.
inline int StoredInt(const QString& key, const QString& name)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    int v = -999;
    if (!reg.Open(key) || !reg.ReadInt(name, v))
        return -999;
    return v;
}

inline bool KeyExists(const QString& key)
{
    CBCGPRegistrySP sp;
    return sp.Create(FALSE, TRUE).Open(key);
}

} // namespace drawingtest
