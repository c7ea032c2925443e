#pragma once
// The FTP client the FTP option page browses with: one logged-on session whose commands run on a
// worker with the progress window (Cancel aborts), so the user-interface thread never waits on
// the server without a way out.

#include "outputs/CFTPOptions.h"
#include "outputs/NetTransfer.h"

#include <QString>
#include <QStringList>

#include <memory>

class CFTPClient
{
public:
    CFTPClient();
    // Aborts a command still running and logs out.
    ~CFTPClient();
    CFTPClient(const CFTPClient&) = delete;
    CFTPClient& operator=(const CFTPClient&) = delete;

    // Logs on as the record says (through its firewall scheme). False when the server refused or
    // did not answer, the scheme cannot be used, or Cancel was pressed; LastError says why
    // (empty after Cancel).
    bool Login(const CFTPLogonInfo& info, bool passive);
    // The folders in a remote folder ("/" the server's top); false as for Login.
    bool ListFolders(const QString& folder, QStringList& folders);
    // Ends the session; commands after it fail.
    void Logout();
    // Ends the running command at once; any thread.
    void Abort();

    bool IsLoggedOn() const { return m_bLoggedOn; }
    QString LastError() const { return m_strError; }

private:
    bool Run(const std::function<net::Reply(net::Session&)>& command);

    std::unique_ptr<net::Session> m_session;
    net::Session::FtpLogon m_logon;
    bool m_bLoggedOn = false;
    QString m_strError;
};

// The connection a logon record asks for. Firewall schemes that are one USER/PASS pair to the
// firewall host are made here; the others need commands of their own before the logon, and are
// refused (with the reason for the user) rather than passed by with a direct logon the user did
// not ask for.
bool FtpConnectionFor(const CFTPLogonInfo& info, bool passive, net::Session::FtpLogon& logon,
                      QString& refusal);

// What the user reads about a failed FTP command: the reply's error, and for a server without TLS
// how the password could still be sent.
QString FtpFailureText(const net::Reply& reply);
