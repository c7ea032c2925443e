#pragma once
// A key tree of the settings store as text, as the stored-options fixtures hold it: each key's
// values in the order they were made, then its sub-keys.

#include "platform/registry/RegistryDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The key at path, headed by the name shownAs (its sub-keys below it).
inline void DumpKey(const QString& path, const QString& shownAs, QByteArray& out)
{
    using namespace registry;
    out += "[" + shownAs.toUtf8() + "]\n";
    for (const QString& name : EnumValues(Root::CurrentUser, path).value_or(QStringList())) {
        const auto value = QueryValue(Root::CurrentUser, path, name);
        out += name.toUtf8() + "=";
        switch (value->type) {
        case ValueType::Dword:
            out += "dword:" + QByteArray::number(value->number, 16).rightJustified(8, '0');
            break;
        case ValueType::String:
            out += "sz:" + value->text.toUtf8().toPercentEncoding(" /\\:;,.()!?'@#$&*+=<>[]{}");
            break;
        case ValueType::Binary:
            out += "hex:" + value->bytes.toHex();
            break;
        }
        out += "\n";
    }
    for (const QString& sub : EnumKeys(Root::CurrentUser, path).value_or(QStringList()))
        DumpKey(path + "\\" + sub, shownAs + "\\" + sub, out);
}

} // namespace testsupport
