#pragma once
// Key trees as text, one line per value ("path\name=value"), a key's values before its sub-keys,
// each in stored order: from the registry, or from a settings file read back.

#include <QString>

namespace testsupport {

QString DumpRegistryTree(const QString& key);
// Loads the file into this thread's user tree and dumps the key below its root.
QString DumpSettingsFileTree(const QString& file, const QString& key);

} // namespace testsupport
