#include "settings/OptionValues.h"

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
