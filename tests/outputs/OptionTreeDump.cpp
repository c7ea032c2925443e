/*
 * Flattens a key tree into text so that two different stores can be compared with one expected
 * string. Both public functions walk down recursively from the key they are given and leave that
 * key's own path out, so a value Mode directly under it reads "\Mode=1". The registry walk asks
 * for values and sub-keys separately, while the file walk tells them apart by whether a node has
 * children.
 */
#include "tests/outputs/OptionTreeDump.h"

#include "platform/registry/RegistryDatabase.h"
#include "settings/CBCGPXMLSettings.h"

namespace {

void DumpRegistryKey(const QString& key, const QString& shown, QString& out)
{
    using namespace registry;
    // A key that cannot be listed counts as empty, so a missing key yields no text rather than an
    // error.
    for (const QString& name : EnumValues(Root::CurrentUser, key).value_or(QStringList())) {
        const auto value = QueryValue(Root::CurrentUser, key, name);
        const QString text =
            value->type == ValueType::Dword ? QString::number(int(value->number)) : value->text;
        out += shown + "\\" + name + "=" + text + "\n";
    }
    for (const QString& sub : EnumKeys(Root::CurrentUser, key).value_or(QStringList()))
        DumpRegistryKey(key + "\\" + sub, shown + "\\" + sub, out);
}

// A node without children is taken for a value, so a key with nothing in it would print as
// "name=".
void DumpNode(const CBCGPXMLNode& node, const QString& shown, QString& out)
{
    for (const auto& child : node.Children())
        if (child->Children().empty())
            out += shown + "\\" + child->GetName() + "=" + child->GetValue() + "\n";
    for (const auto& child : node.Children())
        if (!child->Children().empty())
            DumpNode(*child, shown + "\\" + child->GetName(), out);
}

} // namespace

namespace testsupport {

QString DumpRegistryTree(const QString& key)
{
    QString out;
    DumpRegistryKey(key, QString(), out);
    return out;
}

QString DumpSettingsFileTree(const QString& file, const QString& key)
{
    // Cleared first, so that what a test saved in memory cannot pass for what the file holds.
    ClearSettingsTrees();
    if (!LoadSettingsTreeFromFile(FALSE, file))
        return QStringLiteral("(unreadable)");
    const CBCGPXMLNode* node = &GetSettingsTreeRoot(FALSE);
    // The settings file keeps key names without their blanks.
    for (QString part : registry::SplitPath(key)) {
        node = node->FindChild(part.remove(' '));
        if (!node)
            return QStringLiteral("(no key)");
    }
    QString out;
    DumpNode(*node, QString(), out);
    return out;
}

} // namespace testsupport
