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

bool WriteOptionValues(CBCGPRegistry& reg, std::initializer_list<OptionValue> values)
{
    for (const OptionValue& v : values) {
        const bool ok = std::visit(
            [&](auto* field) { return reg.Write(QString::fromLatin1(v.name), *field) != FALSE; },
            v.field);
        if (!ok)
            return false;
    }
    return true;
}

bool ReadOptionValues(CBCGPRegistry& reg, std::initializer_list<OptionValue> values)
{
    for (const OptionValue& v : values) {
        const bool ok = std::visit(
            [&](auto* field) { return reg.Read(QString::fromLatin1(v.name), *field) != FALSE; },
            v.field);
        if (!ok)
            return false;
    }
    return true;
}

bool SaveOptionValues(const QString& key, std::initializer_list<OptionValue> values)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    return reg.CreateKey(key) && WriteOptionValues(reg, values);
}

bool LoadOptionValues(const QString& key, std::initializer_list<OptionValue> values)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    return reg.Open(key) && ReadOptionValues(reg, values);
}
