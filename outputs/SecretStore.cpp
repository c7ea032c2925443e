/*
 * Keeps output passwords in the desktop keyring through libsecret and hands the settings a text
 * that points to them. Saving goes through SettingsValueFor, which stores the secret and returns
 * its reference; loading goes through SecretFromStoredValue, which follows a reference or moves an
 * old clear-text value across. Both rest on Store and Lookup, which use the same schema and the
 * same id attribute, so an item is found again only while those two stay unchanged.
 */
#include "outputs/SecretStore.h"

#include "platform/base/Ask.h"
#include "platform/base/LibraryOnUse.h"
#include "platform/registry/CBCGPRegistry.h"

// GLib names a member "signals", which Qt keeps as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <atomic>
#include <memory>

namespace {

// The keyring library and the desktop-bus libraries it brings are opened by the first secret
// stored or looked up (platform/base/LibraryOnUse.h); without them nothing is stored or found.
quorvex::LibraryOnUse& SecretLibrary()
{
    static quorvex::LibraryOnUse library({"libsecret-1.so.0"});
    return library;
}

} // namespace

// The second argument is what a call returns when the library cannot be opened. No GError is set
// then, so Store tests the returned flag and Lookup the pointer besides the error.
QV_CALL_ON_USE_OR(SecretLibrary(), FALSE, gboolean, secret_password_storev_sync,
                  (const SecretSchema* schema, GHashTable* attributes, const gchar* collection,
                   const gchar* label, const gchar* password, GCancellable* cancellable,
                   GError** error),
                  (schema, attributes, collection, label, password, cancellable, error))
QV_CALL_ON_USE_OR(SecretLibrary(), nullptr, gchar*, secret_password_lookupv_sync,
                  (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
                   GError** error),
                  (schema, attributes, cancellable, error))
QV_CALL_ON_USE_OR(SecretLibrary(), FALSE, gboolean, secret_password_clearv_sync,
                  (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
                   GError** error),
                  (schema, attributes, cancellable, error))
QV_CALL_ON_USE_OR(SecretLibrary(), , void, secret_password_free, (gchar* password), (password))

namespace {

// An array and not a pointer, because sizeof is used on it: 9 bytes with the closing zero, so
// sizeof - 1 cuts exactly the 8 characters of the prefix.
const char kPrefix[] = "keyring:";

const SecretSchema* Schema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.quorvex.OutputSecret";
        s.flags = SECRET_SCHEMA_NONE;
        // The table from Attributes must use this attribute name; the zeroed rest of the array
        // ends the list.
        s.attributes[0] = {"id", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The attributes that name a secret: its id.
std::unique_ptr<GHashTable, void (*)(GHashTable*)> Attributes(const QByteArray& id)
{
    // The table gets no destroy functions and only borrows the bytes of id, so the caller's
    // QByteArray has to outlive it.
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("id"), const_cast<char*>(id.constData()));
    return {table, g_hash_table_unref};
}

std::atomic<bool> g_toldNoKeyring{false};

void TellNoKeyring()
{
    // exchange returns the old value, so even with several threads just one caller shows the
    // message.
    if (!g_toldNoKeyring.exchange(true))
        AskMessage(QStringLiteral(
            "No keyring is available, so passwords and sign-in tokens of the outputs are not "
            "saved. Enter them again before the next upload."));
}

} // namespace

namespace secretstore {

bool IsReference(const QString& value)
{
    return value.startsWith(QLatin1String(kPrefix));
}

std::optional<QString> Store(const QString& id, const QString& label, const QString& secret)
{
    const QByteArray idUtf8 = id.toUtf8();
    GError* error = nullptr;
    if (secret.isEmpty()) {
        secret_password_clearv_sync(Schema(), Attributes(idUtf8).get(), nullptr, &error);
        // Only an error counts as failure: FALSE without one also comes back when there was no
        // item to remove.
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        return QString();
    }
    const gboolean ok = secret_password_storev_sync(
        Schema(), Attributes(idUtf8).get(), SECRET_COLLECTION_DEFAULT,
        label.toUtf8().constData(), secret.toUtf8().constData(), nullptr, &error);
    if (error)
        g_error_free(error);
    if (!ok)
        return std::nullopt;
    return QString::fromLatin1(kPrefix) + id;
}

std::optional<QString> Lookup(const QString& reference)
{
    if (!IsReference(reference))
        return std::nullopt;
    const QByteArray id = reference.mid(int(sizeof kPrefix) - 1).toUtf8();
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(Schema(), Attributes(id).get(), nullptr, &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (!secret)
        return std::nullopt;
    const QString text = QString::fromUtf8(secret);
    // text is a copy by now; memory from libsecret has to go back through its own release
    // function.
    secret_password_free(secret);
    return text;
}

QString SettingsValueFor(const QString& id, const QString& label, const QString& secret,
                         const QString& loadedReference)
{
    if (secret.isEmpty()) {
        // A secret the user cleared leaves the keyring too; nothing else reaches for the keyring
        // when there is no secret.
        if (IsReference(loadedReference))
            Store(loadedReference.mid(int(sizeof kPrefix) - 1), label, secret);
        return QString();
    }
    const auto reference = Store(id, label, secret);
    if (!reference) {
        TellNoKeyring();
        return QString();
    }
    return *reference;
}

QString SecretFromStoredValue(const QString& key, const QString& name, QString& storedValue,
                              const QString& id, const QString& label)
{
    if (storedValue.isEmpty())
        return QString();
    if (IsReference(storedValue))
        return Lookup(storedValue).value_or(QString());
    // An older profile kept it in clear text: it moves into the keyring and leaves the settings
    // in the same step, not at some later save.
    const QString secret = storedValue;
    const auto reference = Store(id, label, secret);
    if (!reference) {
        TellNoKeyring();
        return secret;
    }
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    // The reference is written only after the keyring took the secret. If the key or value cannot
    // be written, storedValue keeps the clear text and the next load tries again.
    if (reg.CreateKey(key) && reg.Write(name, *reference))
        storedValue = *reference;
    return secret;
}

} // namespace secretstore
