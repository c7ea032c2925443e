#pragma once
// One settings key opened through the registry wrapper, for the style and object save and load
// code: the wrapper's current class decides whether it is the registry or a settings file.

#include "platform/base/WinTypes.h"
#include "platform/registry/CBCGPRegistry.h"

#include <QString>

class SettingsKey
{
public:
    enum Mode
    {
        ForWriting,
        ForReading
    };
    SettingsKey(const QString& path, Mode mode);

    bool IsOpen() const { return m_open; }
    bool WriteInt(const QString& name, int value) { return m_open && m_reg->WriteInt(name, value); }
    bool WriteString(const QString& name, const QString& value)
    {
        return m_open && m_reg->WriteString(name, value);
    }
    bool ReadInt(const QString& name, int& value) { return m_open && m_reg->ReadInt(name, value); }
    bool ReadString(const QString& name, QString& value)
    {
        return m_open && m_reg->ReadString(name, value);
    }

    // The path of a sub-key: the key's path followed by a name that begins with a backslash.
    static QString Sub(const QString& key, const char* sub) { return key + QLatin1String(sub); }

private:
    CBCGPRegistrySP m_sp;
    CBCGPRegistry* m_reg = nullptr;
    bool m_open = false;
};
