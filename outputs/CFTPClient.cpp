/*
 * Logs on to an FTP server, directly or through a firewall, and lists its folders over one network
 * session. Login builds m_logon from the user's settings, and ListFolders reuses it once a logon
 * has succeeded. Both go through Run, which executes a command as a job with progress and leaves
 * the failure text in m_strError. Logout destroys the session, after which Run refuses.
 */
#include "outputs/CFTPClient.h"

#include "outputs/Ids.h"

CFTPClient::CFTPClient() : m_session(std::make_unique<net::Session>()) {}

CFTPClient::~CFTPClient()
{
    Abort();
}

bool CFTPClient::Run(const std::function<net::Reply(net::Session&)>& command)
{
    m_strError.clear();
    if (!m_session) {
        m_strError = QStringLiteral("Not logged on.");
        return false;
    }
    net::Reply reply;
    // The command writes into the local reply by reference, and the lines below read it as soon as
    // RunJob returns.
    net::RunJob(*m_session, outputids::IDD_FTP_PROGRESS, QStringLiteral("FTP Server: Progress"),
                [&](net::Session& session) { reply = command(session); });
    if (reply.ok)
        return true;
    // After a cancel m_strError stays empty, so the caller has no failure to show.
    if (!reply.cancelled && !m_session->Cancelled())
        m_strError = FtpFailureText(reply);
    return false;
}

bool CFTPClient::Login(const CFTPLogonInfo& info, bool passive)
{
    // Reset first, so a failed second logon does not leave ListFolders working on the earlier one.
    m_bLoggedOn = false;
    m_strError.clear();
    if (!FtpConnectionFor(info, passive, m_logon, m_strError))
        return false;
    m_bLoggedOn = Run([this](net::Session& s) { return s.FtpLogin(m_logon); });
    return m_bLoggedOn;
}

bool CFTPClient::ListFolders(const QString& folder, QStringList& folders)
{
    // Cleared before the logon check, so a refused call does not leave the previous list behind.
    folders.clear();
    if (!m_bLoggedOn) {
        m_strError = QStringLiteral("Not logged on.");
        return false;
    }
    return Run([&](net::Session& s) { return s.FtpListFolders(m_logon, folder, folders); });
}

void CFTPClient::Logout()
{
    m_bLoggedOn = false;
    m_session.reset(); // closing the handle says QUIT on a connection still open
}

void CFTPClient::Abort()
{
    if (m_session)
        m_session->Abort();
}

QString FtpFailureText(const net::Reply& reply)
{
    if (!reply.tlsRefused)
        return reply.error;
    return reply.error + QStringLiteral(".\n\nTo send it anyway, allow plain FTP on the output's "
                                        "FTP page.");
}

bool FtpConnectionFor(const CFTPLogonInfo& info, bool passive, net::Session::FtpLogon& logon,
                      QString& refusal)
{
    // Starts from a blank logon, so nothing from an earlier call survives in a field that this
    // path does not set.
    logon = net::Session::FtpLogon();
    logon.passive = passive;
    logon.account = info.Account;
    logon.allowPlain = info.AllowPlain;
    // Port 21 is the FTP default and is left out; host "files" on port 2121 becomes "files:2121".
    const QString remote = info.HostPort == 21
                               ? info.Hostname
                               : QStringLiteral("%1:%2").arg(info.Hostname).arg(info.HostPort);
    switch (info.FirewallType) {
    case FirewallScheme::None:
        logon.host = info.Hostname;
        logon.port = info.HostPort;
        logon.user = info.Username;
        logon.password = info.Password;
        return true;
    case FirewallScheme::UserWithNoLogon:
        logon.user = info.Username + '@' + remote;
        logon.password = info.Password;
        break;
    case FirewallScheme::UserRemoteIdAtFireIdAtRemoteHost:
        // With user "u", firewall user "f" and host "files" this sends "u@f@files"; the password
        // joins its two parts in the same order.
        logon.user = info.Username + '@' + info.FirewallUsername + '@' + remote;
        logon.password = info.Password + '@' + info.FirewallPassword;
        break;
    default: {
        const QStringList names = FirewallSchemeNames();
        const int scheme = info.FirewallType;
        // A number outside the name table is shown as the number itself.
        const QString name = scheme > 0 && scheme < names.size() ? names[scheme]
                                                                 : QString::number(scheme);
        refusal = QStringLiteral("The firewall logon \"%1\" cannot be used; nothing was sent to "
                                 "%2. Choose no firewall or a USER logon form.")
                      .arg(name, info.Hostname);
        return false;
    }
    }
    // The connection goes to the firewall; the real server is named just in the user text built
    // above.
    logon.host = info.FirewallHostname;
    logon.port = info.FirewallPort;
    return true;
}
