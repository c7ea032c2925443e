#pragma once
// Passwords and tokens of the outputs live in the desktop's keyring (the Secret Service), never
// in the settings: the settings hold only a reference ("keyring:" and an id). Where no keyring
// is reachable the secret is not stored at all, and the user is told so once.

#include <QString>

#include <optional>

namespace secretstore {

// Whether a stored settings value is a reference rather than an old clear-text secret.
bool IsReference(const QString& value);

// Stores the secret under the id and gives the reference to put in the settings; none when no
// keyring could take it. An empty secret removes the item and gives an empty reference.
std::optional<QString> Store(const QString& id, const QString& label, const QString& secret);

// The secret that a reference names; none when the keyring cannot be reached or has no item.
std::optional<QString> Lookup(const QString& reference);

// The settings value to write for a secret: its reference, or empty (with the one-time notice to
// the user) when there is no keyring. An empty secret removes the item that the settings value
// read last (loadedReference) named.
QString SettingsValueFor(const QString& id, const QString& label, const QString& secret,
                         const QString& loadedReference = QString());

// Turns the settings value stored as name under key back into the secret. A clear-text value from
// an older profile is taken as the secret and moved into the keyring, and the reference replaces
// it in the settings at once; storedValue then holds that reference. Without a keyring the clear
// text stays where it is.
QString SecretFromStoredValue(const QString& key, const QString& name, QString& storedValue,
                              const QString& id, const QString& label);

} // namespace secretstore
