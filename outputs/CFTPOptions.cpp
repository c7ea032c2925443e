/*
 * Keeps the settings of one FTP destination and uploads captured files to it. Fields() ties the
 * members to their stored values, but the two passwords take a detour: a save writes what the
 * secret store returns, and Load turns that back into the password only after the other fields are
 * in, because the secret's id is built from user, host and port. Output hands the files to Upload,
 * which works out the logon once and uses it for each file inside one network job. Failures inside
 * the job are collected there and shown after it has ended.
 */
#include "outputs/CFTPOptions.h"

#include "options/CaptureResult.h"
#include "outputs/CFTPClient.h"
#include "outputs/Ids.h"
#include "outputs/NetTransfer.h"
#include "outputs/SecretStore.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "platform/registry/OptionFields.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Labels that go to the secret store with each password, on saving and on loading alike. They are
// converted with fromLatin1, so they have to stay within Latin-1.
const char* const kFtpPasswordLabel = "Quorvex FTP password";
const char* const kFirewallPasswordLabel = "Quorvex FTP firewall password";
} // namespace

CFTPOptions::CFTPOptions() : COutput(OutputKind::FTP) {}

COutput* CFTPOptions::Clone() const
{
    return new CFTPOptions(*this);
}

// A password belongs to the account it opens, so one keyring item serves every output that logs
// on to the same server as the same user.
QString CFTPOptions::PasswordId() const
{
    return QStringLiteral("ftp://%1@%2:%3").arg(m_strUsername, m_strHostname).arg(m_nHostPort);
}

QString CFTPOptions::FirewallPasswordId() const
{
    // The separate prefix keeps this item apart from the server's password even when user, host
    // and port are the same for both.
    return QStringLiteral("ftp-firewall://%1@%2:%3")
        .arg(m_strFirewallUsername, m_strFirewallHostname)
        .arg(m_nFirewallPort);
}

const OptionFields<CFTPOptions>& CFTPOptions::Fields()
{
    using namespace optionfields;
    using C = CFTPOptions;
    // The keyring holds the secret; the settings hold a reference to it, which Load turns back
    // into the secret.
    auto password = [](const char* stored, QString C::*secret, QString C::*reference,
                       QString (C::*id)() const, const char* label) {
        // The lambdas capture by value because the table is static: they are called long after
        // this helper and its parameters are gone.
        return Field<C>(
            nullptr, stored, FieldType::Text,
            [=](const C& o) {
                // The id is worked out at the moment of saving, so it follows the user, host and
                // port the object has then.
                return QVariant(secretstore::SettingsValueFor((o.*id)(), QString::fromLatin1(label),
                                                              o.*secret, o.*reference));
            },
            [=](C& o, const QVariant& v) { o.*reference = v.toString(); });
    };
    static const OptionFields<C> fields{
        Field("Hostname", &C::m_strHostname),
        Field("HostPort", &C::m_nHostPort),
        Field("Username", &C::m_strUsername),
        password("Password", &C::m_strPassword, &C::m_strPasswordReference, &C::PasswordId,
                 kFtpPasswordLabel),
        Field("Account", &C::m_strAccount),
        Field("Passive", &C::m_bPassive),
        Field("Firewall", &C::m_bFirewall),
        Field("FirewallHostname", &C::m_strFirewallHostname),
        Field("FirewallPort", &C::m_nFirewallPort),
        Field("FirewallUsername", &C::m_strFirewallUsername),
        password("FirewallPassword", &C::m_strFirewallPassword, &C::m_strFirewallPasswordReference,
                 &C::FirewallPasswordId, kFirewallPasswordLabel),
        Field("RemoteFullPath", &C::m_strRemoteFullPath),
        // Older settings have no firewall scheme: they start without one.
        Field("FirewallType", &C::m_nFirewallType).MissingAs(0),
        // Nor did they ever send a password without TLS unasked.
        Field("AllowPlainFtp", &C::m_bAllowPlainFtp).MissingAs(0),
    };
    return fields;
}

int CFTPOptions::Save(const QString& key)
{
    // The base part goes first; if it fails, the FTP fields are not written at all.
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CFTPOptions::Load(const QString& key)
{
    // A failure here returns before either password member is touched.
    if (!COutput::Load(key) || !Fields().Load(key, *this))
        return 0;
    // A clear-text password an older profile left moves into the keyring and out of the settings
    // here.
    m_strPassword = secretstore::SecretFromStoredValue(
        key, QStringLiteral("Password"), m_strPasswordReference, PasswordId(),
        QString::fromLatin1(kFtpPasswordLabel));
    m_strFirewallPassword = secretstore::SecretFromStoredValue(
        key, QStringLiteral("FirewallPassword"), m_strFirewallPasswordReference,
        FirewallPasswordId(), QString::fromLatin1(kFirewallPasswordLabel));
    return 1;
}

void CFTPOptions::GetLogonInfo(CFTPLogonInfo& info) const
{
    info.Hostname = m_strHostname;
    // The cast keeps the low 16 bits, so the member has to lie between 0 and 65535 to arrive
    // unchanged.
    info.HostPort = WORD(m_nHostPort);
    info.Username = m_strUsername;
    info.Password = m_strPassword;
    info.Account = m_strAccount;
    info.FirewallHostname = m_strFirewallHostname;
    info.FirewallUsername = m_strFirewallUsername;
    info.FirewallPassword = m_strFirewallPassword;
    info.FirewallPort = WORD(m_nFirewallPort);
    // The switch outranks the scheme: with m_bFirewall 0 and scheme 7 the record says 0, while the
    // member keeps 7 for when the firewall is switched on again.
    info.FirewallType = m_bFirewall ? m_nFirewallType : 0;
    info.AllowPlain = m_bAllowPlainFtp != 0;
}

namespace {

// The position is the scheme number, so "proxy OPEN" at index 3 belongs to
// FirewallScheme::ProxyOpen. A new scheme needs its entry at the matching place.
const char* const kSchemeNames[] = {
    "none",
    "SITE hostname",
    "USER after logon",
    "proxy OPEN",
    "transparent",
    "USER with no logon",
    "USER fireID@remotehost",
    "USER remoteID@remotehost fireID",
    "USER remoteID@fireID@remotehost",
};

} // namespace

QString JoinRemotePath(const QString& folder, const QString& name)
{
    QString path = folder;
    // Runs of slashes are collapsed in the folder only; the name is appended as it is. "in//out/"
    // and "a.png" give "in/out/a.png".
    path.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
    // This return has to come before the slash is added: "/a.png" would name the server's top
    // instead of the logon folder.
    if (path.isEmpty())
        return name;
    if (!path.endsWith('/'))
        path += '/';
    return path + name;
}

int CFTPOptions::Output(const CaptureResult& result)
{
    if (result.Files.isEmpty())
        return 1;
    return Upload(result.Files) ? 1 : 0;
}

bool CFTPOptions::Upload(const QStringList& files)
{
    CFTPLogonInfo info;
    GetLogonInfo(info);
    net::Session::FtpLogon logon;
    QString refusal;
    // A scheme that cannot be used ends the upload here, before any progress window or connection.
    if (!FtpConnectionFor(info, m_bPassive != 0, logon, refusal)) {
        AskMessage(refusal, MB_OK | MB_ICONERROR);
        return false;
    }
    // The job writes these three by reference and they are read after RunJob, so they must outlive
    // the job.
    QStringList refused;
    QString logonFailure;
    bool cancelled = false;
    net::RunJob(outputids::IDD_FTP_PROGRESS, QStringLiteral("FTP Server: Progress"),
                [&](net::Session& session) {
                    for (const QString& file : files) {
                        const QString remote =
                            JoinRemotePath(m_strRemoteFullPath, QFileInfo(file).fileName());
                        const net::Reply reply = session.FtpUpload(logon, remote, file);
                        // Tested before the success flag, so a Cancel noticed after a file was
                        // stored still stops the remaining ones.
                        if (reply.cancelled || session.Cancelled()) {
                            cancelled = true;
                            return;
                        }
                        if (reply.ok)
                            continue;
                        // Without a connection the next files would fail the same way, so the loop
                        // ends. A refusal of one file falls through instead: if the second of
                        // three is refused, the third is still tried and the result is false.
                        if (reply.notConnected) {
                            logonFailure = FtpFailureText(reply);
                            return;
                        }
                        refused << reply.error;
                    }
                });
    if (cancelled)
        return false;
    if (!logonFailure.isEmpty()) {
        AskMessage(LoadStringText(outputids::IDS_FTP_LOGON_FAILED) + QStringLiteral("\n\n") +
                       logonFailure,
                   MB_OK | MB_ICONERROR);
        return false;
    }
    for (const QString& error : refused)
        AskMessage(LoadStringText(outputids::IDS_FTP_UPLOAD_FAILED) + QStringLiteral("\n\n") +
                       error,
                   MB_OK | MB_ICONERROR);
    return refused.isEmpty();
}

QStringList FirewallSchemeNames()
{
    QStringList names;
    for (const char* name : kSchemeNames)
        names.append(QString::fromLatin1(name));
    return names;
}
