/*
 * Builds the application's key from two process-wide names and reads and writes typed values in
 * the sections below it, under the current user. SetRegistryKey and SetProfileName must run before
 * the first read or write, because each call builds its key afresh from the names as they stand.
 * No call here goes through a CBCGPRegistry object, so the class set by SetRuntimeClass has no
 * effect on them.
 */
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"

#include "platform/registry/RegistryDatabase.h"

#include <mutex>

namespace appprofile {

namespace {

struct Names
{
    std::mutex lock;
    QString company;
    QString application;
};

Names& names()
{
    static Names n;
    return n;
}

constexpr auto kRoot = registry::Root::CurrentUser;

} // namespace

void SetRegistryKey(const QString& company)
{
    std::lock_guard lock(names().lock);
    names().company = company;
}

void SetProfileName(const QString& application)
{
    std::lock_guard lock(names().lock);
    names().application = application;
}

QString ApplicationKey()
{
    // Both names are read under one lock, so a setter on another thread can't change a string
    // while it is being joined.
    std::lock_guard lock(names().lock);
    return "Software\\" + names().company + "\\" + names().application;
}

QString SectionKey(const QString& section)
{
    return ApplicationKey() + "\\" + section;
}

UINT GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    const QVariant v = ReadProfileValue(section, entry, FieldType::Number);
    // The default covers only an invalid read: stored text that is no number gives 0. A default of
    // -1 comes back as 4294967295, since the result is unsigned.
    return UINT(v.isValid() ? v.toInt() : defaultValue);
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return registry::SetValue(kRoot, SectionKey(section), entry, registry::Value::Dword(DWORD(value)));
}

QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    const QVariant v = ReadProfileValue(section, entry, FieldType::Text);
    return v.isValid() ? v.toString() : defaultValue;
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return registry::SetValue(kRoot, SectionKey(section), entry, registry::Value::String(value));
}

bool GetProfileBinary(const QString& section, const QString& entry, QByteArray& bytes)
{
    const QVariant v = ReadProfileValue(section, entry, FieldType::Bytes);
    // On failure the caller's bytes keep their contents.
    if (!v.isValid())
        return false;
    bytes = v.toByteArray();
    return true;
}

bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& bytes)
{
    return registry::SetValue(kRoot, SectionKey(section), entry, registry::Value::Binary(bytes));
}

} // namespace appprofile
