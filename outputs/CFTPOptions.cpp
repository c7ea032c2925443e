#include "outputs/CFTPOptions.h"

#include "capture/options/CaptureResult.h"
#include "outputs/CFTPClient.h"
#include "outputs/Ids.h"
#include "outputs/NetTransfer.h"
#include "outputs/SecretStore.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/OptionValues.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const char* const kPassword = "Password";
const char* const kFirewallPassword = "FirewallPassword";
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
    return QStringLiteral("ftp-firewall://%1@%2:%3")
        .arg(m_strFirewallUsername, m_strFirewallHostname)
        .arg(m_nFirewallPort);
}

int CFTPOptions::Save(const QString& key)
{
    if (!COutput::Save(key))
        return 0;
    QString password =
        secretstore::SettingsValueFor(PasswordId(), QStringLiteral("Quorvex FTP password"),
                                      m_strPassword, m_strPasswordReference);
    QString firewallPassword = secretstore::SettingsValueFor(
        FirewallPasswordId(), QStringLiteral("Quorvex FTP firewall password"),
        m_strFirewallPassword, m_strFirewallPasswordReference);
    return SaveOptionValues(key, {{"Hostname", &m_strHostname},
                                  {"HostPort", &m_nHostPort},
                                  {"Username", &m_strUsername},
                                  {kPassword, &password},
                                  {"Account", &m_strAccount},
                                  {"Passive", &m_bPassive},
                                  {"Firewall", &m_bFirewall},
                                  {"FirewallHostname", &m_strFirewallHostname},
                                  {"FirewallPort", &m_nFirewallPort},
                                  {"FirewallUsername", &m_strFirewallUsername},
                                  {kFirewallPassword, &firewallPassword},
                                  {"RemoteFullPath", &m_strRemoteFullPath},
                                  {"FirewallType", &m_nFirewallType}});
}

int CFTPOptions::Load(const QString& key)
{
    if (!COutput::Load(key))
        return 0;
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    if (!reg.Open(key))
        return 0;
    QString stored;
    if (!ReadOptionValues(reg, {{"Hostname", &m_strHostname},
                                {"HostPort", &m_nHostPort},
                                {"Username", &m_strUsername},
                                {kPassword, &stored}}))
        return 0;
    m_strPassword = secretstore::SecretFromSettingsValue(stored, PasswordId(),
                                                         QStringLiteral("Quorvex FTP password"));
    m_strPasswordReference = stored;
    if (!ReadOptionValues(reg, {{"Account", &m_strAccount},
                                {"Passive", &m_bPassive},
                                {"Firewall", &m_bFirewall},
                                {"FirewallHostname", &m_strFirewallHostname},
                                {"FirewallPort", &m_nFirewallPort},
                                {"FirewallUsername", &m_strFirewallUsername},
                                {kFirewallPassword, &stored}}))
        return 0;
    m_strFirewallPassword = secretstore::SecretFromSettingsValue(
        stored, FirewallPasswordId(), QStringLiteral("Quorvex FTP firewall password"));
    m_strFirewallPasswordReference = stored;
    if (!ReadOptionValues(reg, {{"RemoteFullPath", &m_strRemoteFullPath}}))
        return 0;
    // Older settings have no firewall scheme: they start without one.
    if (!reg.Read("FirewallType", m_nFirewallType))
        m_nFirewallType = 0;
    return 1;
}

void CFTPOptions::GetLogonInfo(CFTPLogonInfo& info) const
{
    info.Hostname = m_strHostname;
    info.HostPort = WORD(m_nHostPort);
    info.Username = m_strUsername;
    info.Password = m_strPassword;
    info.Account = m_strAccount;
    info.FirewallHostname = m_strFirewallHostname;
    info.FirewallUsername = m_strFirewallUsername;
    info.FirewallPassword = m_strFirewallPassword;
    info.FirewallPort = WORD(m_nFirewallPort);
    info.FirewallType = m_bFirewall ? m_nFirewallType : 0;
}

namespace {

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
    path.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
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
    if (!FtpConnectionFor(info, m_bPassive != 0, logon, refusal)) {
        AskMessage(refusal, MB_OK | MB_ICONERROR);
        return false;
    }
    QStringList refused;
    QString logonFailure;
    bool cancelled = false;
    net::RunJob(outputids::IDD_FTP_PROGRESS, QStringLiteral("FTP Server: Progress"),
                [&](net::Session& session) {
                    for (const QString& file : files) {
                        const QString remote =
                            JoinRemotePath(m_strRemoteFullPath, QFileInfo(file).fileName());
                        const net::Reply reply = session.FtpUpload(logon, remote, file);
                        if (reply.cancelled || session.Cancelled()) {
                            cancelled = true;
                            return;
                        }
                        if (reply.ok)
                            continue;
                        if (reply.notConnected) {
                            logonFailure = reply.error;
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
