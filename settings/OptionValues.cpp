/*
 * Moves one option between a QVariant and an open registry object; text travels as a string and
 * every other field type as an int, in both directions.
 */
#include "settings/OptionValues.h"

bool WriteFieldValue(CBCGPRegistry& reg, const char* name, FieldType type, const QVariant& value)
{
    const QString n = QString::fromLatin1(name);
    if (type == FieldType::Text)
        return reg.Write(n, value.toString()) != FALSE;
    return reg.Write(n, value.toInt()) != FALSE;
}

bool ReadFieldValue(CBCGPRegistry& reg, const char* name, FieldType type, QVariant& value)
{
    const QString n = QString::fromLatin1(name);
    if (type == FieldType::Text) {
        // Reading into a local first leaves the caller's value untouched when the read fails.
        QString text;
        if (!reg.Read(n, text))
            return false;
        value = text;
        return true;
    }
    int number = 0;
    if (!reg.Read(n, number))
        return false;
    value = number;
    return true;
}
