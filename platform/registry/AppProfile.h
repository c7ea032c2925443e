#pragma once
// The class library's per-application profile calls: values under
// current user\Software\<registry key>\<profile name>\<section>.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace appprofile {

void SetRegistryKey(const QString& company);
void SetProfileName(const QString& application);
// "Software\<registry key>\<profile name>", the application's key below the current user.
QString ApplicationKey();
QString SectionKey(const QString& section);

UINT GetProfileInt(const QString& section, const QString& entry, int defaultValue);
bool WriteProfileInt(const QString& section, const QString& entry, int value);
QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue = {});
bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
bool GetProfileBinary(const QString& section, const QString& entry, QByteArray& bytes);
bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& bytes);

// A window's own settings, said once: the entry each number member is kept under.
template <class T> struct ProfileNumber
{
    const char* entry;
    int T::*member;
};

// Reads every entry of the section into its member; a missing entry keeps what the member holds.
template <class T, size_t N>
void ReadProfileNumbers(const QString& section, T& object, const ProfileNumber<T> (&fields)[N])
{
    for (const ProfileNumber<T>& f : fields)
        object.*f.member = int(GetProfileInt(section, f.entry, object.*f.member));
}

// Writes every member under its entry; false when the store refused one.
template <class T, size_t N>
bool WriteProfileNumbers(const QString& section, const T& object, const ProfileNumber<T> (&fields)[N])
{
    bool ok = true;
    for (const ProfileNumber<T>& f : fields)
        ok = WriteProfileInt(section, f.entry, object.*f.member) && ok;
    return ok;
}

} // namespace appprofile
