#pragma once
// The FTP output's settings. The two passwords are kept in the keyring; the settings hold only
// references to them.

#include "outputs/COutput.h"

// The FTP client's logon record.
struct CFTPLogonInfo
{
    QString Hostname;
    WORD HostPort = 21;
    QString Username;
    QString Password;
    QString Account;
    QString FirewallHostname;
    QString FirewallUsername;
    QString FirewallPassword;
    WORD FirewallPort = 21;
    int FirewallType = 0; // 0 no firewall
};

class CFTPOptions : public COutput
{
public:
    CFTPOptions();
    COutput* Clone() const override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;

    void GetLogonInfo(CFTPLogonInfo& info) const;

    QString m_strHostname;
    int m_nHostPort = 21;
    QString m_strUsername;
    QString m_strPassword;
    QString m_strAccount;
    int m_bPassive = 0;
    int m_bFirewall = 0;
    QString m_strFirewallHostname;
    int m_nFirewallPort = 21;
    QString m_strFirewallUsername;
    QString m_strFirewallPassword;
    int m_nFirewallType = 0; // not stored
    QString m_strRemoteFullPath = QStringLiteral("//incoming");

private:
    QString PasswordId() const;
    QString FirewallPasswordId() const;

    // The stored values as last loaded.
    QString m_strPasswordReference;
    QString m_strFirewallPasswordReference;
};
