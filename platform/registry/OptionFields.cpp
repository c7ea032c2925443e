/*
 * Converts between a field's QVariant and its stored form, by field type. WriteFieldValue and
 * ReadFieldValue work on a registry object that is already open, so they follow the thread's
 * registry class; the profile pair reads and writes sections of the application's key directly.
 * The forms must agree in both directions, or saved options will not load back.
 */
#include "platform/registry/OptionFields.h"

#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"

bool WriteFieldValue(CBCGPRegistry& reg, const char* name, FieldType type, const QVariant& value)
{
    const QString n = QString::fromLatin1(name);
    switch (type) {
    case FieldType::Text:
        return reg.Write(n, value.toString()) != FALSE;
    case FieldType::Bytes:
        return reg.Write(n, value.toByteArray()) != FALSE;
    case FieldType::Fraction:
        // Seventeen significant digits are enough for any double to reload equal: 0.1 is written
        // as 0.10000000000000001.
        return reg.Write(n, QString::number(value.toDouble(), 'g', 17)) != FALSE;
    case FieldType::Number:
        break;
    }
    // Numbers leave the switch to be written here as int, which picks the 32-bit overload.
    return reg.Write(n, value.toInt()) != FALSE;
}

bool ReadFieldValue(CBCGPRegistry& reg, const char* name, FieldType type, QVariant& value)
{
    const QString n = QString::fromLatin1(name);
    if (type == FieldType::Text) {
        QString text;
        if (!reg.Read(n, text))
            return false;
        value = text;
        return true;
    }
    if (type == FieldType::Fraction) {
        QString text;
        // Text is tried first because it is the form written now; a value that isn't text, or
        // doesn't parse, goes on to the integer read below.
        if (reg.Read(n, text)) {
            bool parsed = false;
            const double v = text.trimmed().toDouble(&parsed);
            if (parsed) {
                value = v;
                return true;
            }
        }
        // Older versions stored the value truncated to an integer.
        int number = 0;
        if (!reg.Read(n, number))
            return false;
        value = double(number);
        return true;
    }
    if (type == FieldType::Bytes) {
        QByteArray bytes;
        if (!reg.Read(n, bytes))
            return false;
        value = bytes;
        return true;
    }
    int number = 0;
    if (!reg.Read(n, number))
        return false;
    value = number;
    return true;
}

namespace appprofile {

QVariant ReadProfileValue(const QString& section, const QString& entry, FieldType type)
{
    const auto v = registry::QueryValue(registry::Root::CurrentUser, SectionKey(section), entry);
    if (!v)
        return {};
    switch (type) {
    case FieldType::Number:
        if (v->type == registry::ValueType::Dword)
            return int(v->number);
        // Text that is no number gives a valid 0, not an invalid value, so a caller's default or
        // ifMissing does not apply.
        if (v->type == registry::ValueType::String)
            return v->text.toInt();
        return {};
    case FieldType::Text:
        return v->type == registry::ValueType::String ? QVariant(v->text) : QVariant();
    case FieldType::Bytes:
        return v->type == registry::ValueType::Binary ? QVariant(v->bytes) : QVariant();
    case FieldType::Fraction:
        if (v->type == registry::ValueType::String) {
            bool parsed = false;
            const double d = v->text.trimmed().toDouble(&parsed);
            return parsed ? QVariant(d) : QVariant();
        }
        // The cast to int restores the sign before widening: a stored 4294967295 reads as -1.0.
        return v->type == registry::ValueType::Dword ? QVariant(double(int(v->number))) : QVariant();
    }
    return {};
}

bool WriteProfileValue(const QString& section, const QString& entry, FieldType type,
                       const QVariant& value)
{
    switch (type) {
    case FieldType::Number:
        return WriteProfileInt(section, entry, value.toInt());
    case FieldType::Text:
        return WriteProfileString(section, entry, value.toString());
    case FieldType::Bytes:
        return WriteProfileBinary(section, entry, value.toByteArray());
    case FieldType::Fraction:
        // Must use the same text form as WriteFieldValue, since ReadProfileValue parses it back.
        return WriteProfileString(section, entry, QString::number(value.toDouble(), 'g', 17));
    }
    return false;
}

} // namespace appprofile
