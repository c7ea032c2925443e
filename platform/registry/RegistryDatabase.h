#pragma once
// The registry: keys with backslash paths and case-insensitive names, holding typed values
// (string, 32-bit number, binary), kept in one SQLite database under the configuration folder.
// Every write is a transaction, so a crash loses nothing written before it and several
// processes share the same database. Safe to call from any thread.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace registry {

enum class Root { CurrentUser = 0, LocalMachine = 1, ClassesRoot = 2 };

enum class ValueType { String = 1, Binary = 3, Dword = 4 };

struct Value
{
    ValueType type = ValueType::String;
    QString text;     // String
    DWORD number = 0; // Dword
    QByteArray bytes; // Binary

    static Value String(const QString& s) { return {ValueType::String, s, 0, {}}; }
    static Value Dword(DWORD d) { return {ValueType::Dword, {}, d, {}}; }
    static Value Binary(const QByteArray& b) { return {ValueType::Binary, {}, 0, b}; }
};

// The database file; changes when QUORVEX_HOME changes.
QString DatabasePath();

// Creates the key and every missing key above it. Empty path names the root itself.
bool CreateKey(Root root, const QString& path);
bool KeyExists(Root root, const QString& path);
// Deletes the key with its whole subtree and values. Fails for a missing key or the root.
bool DeleteKey(Root root, const QString& path);

bool SetValue(Root root, const QString& path, const QString& name, const Value& value);
std::optional<Value> QueryValue(Root root, const QString& path, const QString& name);
bool DeleteValue(Root root, const QString& path, const QString& name);

// Names as they were first written, in the order they were created.
std::optional<QStringList> EnumKeys(Root root, const QString& path);
std::optional<QStringList> EnumValues(Root root, const QString& path);

// Splits a backslash path into its parts, dropping empty parts ("A\\\\B\\" -> A, B).
QStringList SplitPath(const QString& path);

} // namespace registry
