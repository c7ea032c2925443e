#pragma once
// The FTP output's settings. The two passwords are kept in the keyring; the settings hold only
// references to them.

#include "outputs/COutput.h"

#include <QStringList>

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
    // The password may go in the clear to a server that offers no TLS.
    bool AllowPlain = false;
};

class CFTPOptions : public COutput
{
public:
    CFTPOptions();
    COutput* Clone() const override;
    // Uploads the result's files; true at once for none.
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CFTPOptions>& Fields();

    void GetLogonInfo(CFTPLogonInfo& info) const;
    // Uploads every file into RemoteFullPath in one session with a progress window. A refused
    // file is reported (258) and the next one still tried; a failed logon is reported (257) and
    // ends it. True only when every file was stored.
    bool Upload(const QStringList& files);

    QString m_strHostname;
    int m_nHostPort = 21;
    QString m_strUsername;
    QString m_strPassword;
    QString m_strAccount;
    int m_bPassive = 1; // passive transfers pass the firewalls and address translation of today
    int m_bFirewall = 0;
    QString m_strFirewallHostname;
    int m_nFirewallPort = 21;
    QString m_strFirewallUsername;
    QString m_strFirewallPassword;
    int m_nFirewallType = 0; // "FirewallType"
    QString m_strRemoteFullPath = QStringLiteral("//incoming");
    // "AllowPlainFtp": a logon with a password may be sent to a server that offers no TLS, where
    // anyone on the way can read it. Off unless the user chose it.
    int m_bAllowPlainFtp = 0;

private:
    QString PasswordId() const;
    QString FirewallPasswordId() const;

    // The stored values as last loaded.
    QString m_strPasswordReference;
    QString m_strFirewallPasswordReference;
};

// The firewall logon schemes (FirewallType).
namespace FirewallScheme {
constexpr int None = 0;
constexpr int SiteHostname = 1;
constexpr int UserAfterLogon = 2;
constexpr int ProxyOpen = 3;
constexpr int Transparent = 4;
constexpr int UserWithNoLogon = 5;
constexpr int UserFireIdAtRemoteHost = 6;
constexpr int UserRemoteIdAtRemoteHostFireId = 7;
constexpr int UserRemoteIdAtFireIdAtRemoteHost = 8;
} // namespace FirewallScheme

// The names of the firewall logon schemes, in FirewallScheme order.
QStringList FirewallSchemeNames();

// The remote folder and a file name joined by one "/" ("//incoming" and "a.png" give
// "/incoming/a.png"); an empty folder is the logon folder.
QString JoinRemotePath(const QString& folder, const QString& name);
