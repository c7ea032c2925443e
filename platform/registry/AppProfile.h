#pragma once
// The class library's per-application profile calls: values under
// current user\Software\<registry key>\<profile name>\<section>.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>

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

} // namespace appprofile
