/*
 * Keeps the mail server settings and writes a mail as a MIME file for a later transfer. Settings
 * pass through the field table in Fields, while the password takes a detour through secretstore
 * under a name built from user, server and port. WriteMailMessage writes the headers, then the
 * body, then each attachment block by block, all content in base64. Addresses go into the header
 * lines unencoded, so they have to pass IsSafeHeaderText beforehand.
 */
#include "outputs/MailMessage.h"

#include "outputs/SecretStore.h"
#include "platform/registry/OptionFields.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

const QString kMailKey = QStringLiteral("Mail");
const QString kPasswordLabel = QStringLiteral("Quorvex mail password");

// Names the keyring entry. Loading and saving must build the same string, so a change of user,
// server or port leads to another entry.
QString PasswordId(const MailServerSettings& s)
{
    return QStringLiteral("smtp://%1@%2:%3").arg(s.User, s.Server).arg(s.Port);
}

// A header value: as it is in plain ASCII, else an RFC 2047 encoded word.
QByteArray HeaderText(const QString& text)
{
    bool ascii = true;
    // Control characters count as not plain, so a line break in a subject or name ends up inside
    // the base64 and cannot start a new header line.
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray Mailbox(const QString& name, const QString& address)
{
    if (name.isEmpty())
        return "<" + address.toUtf8() + ">";
    QString quoted = name;
    // Backslashes are doubled first; done second, this would also double the ones just put before
    // the quotes. The name a"b becomes a\"b.
    quoted.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    const QByteArray shown = HeaderText(quoted);
    // An encoded word must stand outside quotes, because mail readers do not decode it inside a
    // quoted string.
    return (shown.startsWith("=?") ? shown : "\"" + shown + "\"") + " <" + address.toUtf8() + ">";
}

QByteArray AddressList(const QStringList& addresses)
{
    QByteArrayList items;
    for (const QString& a : addresses)
        items << "<" + a.toUtf8() + ">";
    return items.join(", ");
}

// Base64 in lines of 76 characters, CRLF after each.
bool WriteBase64(QFile& out, QIODevice& in)
{
    // 57 bytes make exactly 76 base64 characters, so a full block of 58,368 bytes gives 1,024 full
    // lines. Padding can then appear only at the end of the file, not between two blocks.
    constexpr qint64 kChunk = 57 * 1024; // a whole number of 57-byte lines
    while (true) {
        const QByteArray block = in.read(kChunk);
        // An empty block means either the end of the file or a failed read, and atEnd tells the
        // two apart.
        if (block.isEmpty())
            return in.atEnd();
        const QByteArray encoded = block.toBase64();
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            if (out.write(encoded.mid(at, 76) + "\r\n") < 0)
                return false;
    }
}

// A file name parameter: plain when it is safe ASCII, else in RFC 2231 form.
QByteArray FileNameParameter(const QString& name)
{
    // A blank is not plain either: "my file.txt" becomes filename*=UTF-8''my%20file.txt.
    bool plain = true;
    for (QChar c : name)
        plain = plain && c.unicode() > 0x20 && c.unicode() < 0x7F && c != '"' && c != '\\';
    if (plain)
        return "filename=\"" + name.toLatin1() + "\"";
    return "filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

} // namespace

bool MailServerSettings::Load()
{
    return Load(kMailKey);
}

bool MailServerSettings::Save()
{
    return Save(kMailKey);
}

// Every value may be missing (the field keeps its default). The settings hold a reference to the
// password, which Load turns back into the password once the server, port and user, which name
// its keyring entry, are read.
const OptionFields<MailServerSettings>& MailServerSettings::Fields()
{
    using namespace optionfields;
    using M = MailServerSettings;
    // Built on first use and shared by all objects; the entries refer to members, not to one
    // object's values.
    static const OptionFields<M> fields{
        Field("Server", &M::Server).Optional(),
        Field("Port", &M::Port).Optional(),
        Field("Security", "Security", &M::SecurityMode).Optional(),
        Field("User", &M::User).Optional(),
        Field<M>(
            "Password", "Password", FieldType::Text,
            [](const M& o) {
                // Runs while saving, so the entry's name comes from the server, port and user the
                // object holds at that moment.
                return QVariant(secretstore::SettingsValueFor(PasswordId(o), kPasswordLabel,
                                                              o.Password, o.m_passwordReference));
            },
            [](M& o, const QVariant& v) { o.m_passwordReference = v.toString(); })
            .Optional(),
        Field("Sender", &M::Sender).Optional(),
    };
    return fields;
}

bool MailServerSettings::Load(const QString& key)
{
    // Password is left untouched on this path. On success it is resolved only now, since
    // PasswordId needs the fields just read.
    if (!Fields().Load(key, *this))
        return false;
    // A clear-text password an older profile left moves into the keyring and out of the settings
    // here.
    Password = secretstore::SecretFromStoredValue(key, QStringLiteral("Password"),
                                                  m_passwordReference, PasswordId(*this),
                                                  kPasswordLabel);
    return true;
}

bool MailServerSettings::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

bool IsSafeHeaderText(const QString& text)
{
    return !text.contains('\r') && !text.contains('\n');
}

// When this returns false, a partly written file may remain at the path, and it must not be sent.
bool WriteMailMessage(const MailMessageParts& parts, const QString& path, QString& failure)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failure = QStringLiteral("%1 could not be written: %2").arg(path, out.errorString());
        return false;
    }
    // Base64 has no "-", so no content line can look like a delimiter, and the random part makes
    // each message's boundary its own.
    const QByteArray boundary = "quorvex-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray head;
    head += "From: " + Mailbox(parts.fromName, parts.fromAddress) + "\r\n";
    head += "To: " + AddressList(parts.to) + "\r\n";
    if (!parts.cc.isEmpty())
        head += "Cc: " + AddressList(parts.cc) + "\r\n";
    head += "Subject: " + HeaderText(parts.subject) + "\r\n";
    head += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@quorvex>\r\n";
    head += "MIME-Version: 1.0\r\n";
    head += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    head += "--" + boundary + "\r\n";
    head += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out.write(head);
    QByteArray body = parts.body.toUtf8();
    // Each 57-byte slice becomes one line: 100 bytes give lines of 76 and 60 characters. Slices
    // are cut from the UTF-8 bytes, so a character may span two lines and is whole again after
    // decoding.
    for (qsizetype at = 0; at < body.size(); at += 57)
        out.write(body.mid(at, 57).toBase64() + "\r\n");
    // The first attachment that cannot be read ends the whole message rather than being left out.
    for (const QString& file : parts.attachments) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("%1 could not be read: %2").arg(file, in.errorString());
            return false;
        }
        out.write("--" + boundary + "\r\n");
        out.write("Content-Type: application/octet-stream\r\n"
                  "Content-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; " +
                  FileNameParameter(QFileInfo(file).fileName()) + "\r\n\r\n");
        if (!WriteBase64(out, in)) {
            failure = QStringLiteral("%1 could not be read: %2").arg(file, in.errorString());
            return false;
        }
    }
    // The two dashes after the boundary mark the end of the last part.
    out.write("--" + boundary + "--\r\n");
    // Writes are buffered and may fail only when they reach the disk, for example when it is full,
    // so success is reported after the flush.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        failure = QStringLiteral("%1 could not be written: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}
