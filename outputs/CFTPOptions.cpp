#include "outputs/CFTPOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"
#include "outputs/SecretStore.h"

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
                                  {"RemoteFullPath", &m_strRemoteFullPath}});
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
    // The firewall scheme has no stored value: a loaded object starts without one.
    m_nFirewallType = 0;
    return ReadOptionValues(reg, {{"RemoteFullPath", &m_strRemoteFullPath}});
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
