#pragma once
// The class library's per-application profile calls: values under
// current user\Software\<registry key>\<profile name>\<section>.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <vector>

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

// A value of a profile section as a table row sees it: a number, a text or raw bytes. An entry
// that is missing, or kept as another kind, reads as an invalid QVariant. A number kept as text
// reads as that text's number, as GetProfileInt reads it.
enum class ProfileType
{
    Number,
    Text,
    Bytes,
};
QVariant ReadProfileValue(const QString& section, const QString& entry, ProfileType type);
bool WriteProfileValue(const QString& section, const QString& entry, ProfileType type,
                       const QVariant& value);

// A window's or a module's own settings, said once: one row per entry, with how the object gives
// the value a save writes and takes the value a load read.
template <class T> struct ProfileField
{
    const char* entry;
    ProfileType type;
    // The value to write; an invalid one writes nothing.
    std::function<QVariant(const T&)> get;
    // Takes what was read: invalid when the entry is missing or not of the row's kind, so the row
    // decides what a missing or unreadable value leaves behind.
    std::function<void(T&, const QVariant&)> set;
    // The saves that write the row (a mask of the caller's own groups); 0: only ever read.
    unsigned groups = ~0u;

    ProfileField In(unsigned mask) const
    {
        ProfileField copy = *this;
        copy.groups = mask;
        return copy;
    }
};

template <class T> class ProfileFields
{
public:
    ProfileFields(std::initializer_list<ProfileField<T>> fields) : m_fields(fields) {}

    // Reads every row from the section, in table order.
    void Read(const QString& section, T& object) const
    {
        for (const ProfileField<T>& f : m_fields)
            f.set(object, ReadProfileValue(section, QString::fromLatin1(f.entry), f.type));
    }

    // Writes the rows of the groups asked for; false when the store refused one (the others are
    // written all the same).
    bool Write(const QString& section, const T& object, unsigned groups = ~0u) const
    {
        bool ok = true;
        for (const ProfileField<T>& f : m_fields) {
            if (!(f.groups & groups))
                continue;
            const QVariant value = f.get(object);
            if (value.isValid())
                ok = WriteProfileValue(section, QString::fromLatin1(f.entry), f.type, value) && ok;
        }
        return ok;
    }

private:
    std::vector<ProfileField<T>> m_fields;
};

// A number member; a missing entry keeps what the member holds.
template <class T, class M> ProfileField<T> NumberEntry(const char* entry, M T::*member)
{
    return {entry, ProfileType::Number, [member](const T& o) { return QVariant(int(o.*member)); },
            [member](T& o, const QVariant& v) {
                if (v.isValid())
                    o.*member = M(v.toInt());
            }};
}

// A text member; a missing entry keeps what the member holds.
template <class T> ProfileField<T> TextEntry(const char* entry, QString T::*member)
{
    return {entry, ProfileType::Text, [member](const T& o) { return QVariant(o.*member); },
            [member](T& o, const QVariant& v) {
                if (v.isValid())
                    o.*member = v.toString();
            }};
}

} // namespace appprofile
