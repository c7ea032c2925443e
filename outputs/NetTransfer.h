#pragma once
// The one network client of the outputs (FTP, HTTP, SMTP, the photo service), over libcurl.
// Every transfer: a connect time-out, an abort when the server sends or takes less than one byte
// a second for a while, replies capped in size, uploads streamed from disk, no redirects followed,
// certificates verified, proxies from the environment. A transfer runs on a worker thread; a
// caller on the user-interface thread waits in a local event loop with the progress window,
// whose Cancel aborts it. Callers still see one call that returns when it is over.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace net {

struct Limits
{
    long connectTimeoutSeconds = 30;
    long lowSpeedSeconds = 30; // abort when below lowSpeedBytes a second for this long
    long lowSpeedBytes = 1;
    qint64 maxReplyBytes = 1 << 20;
    QString caFile; // extra certificate authorities to trust (tests use a throwaway one)
};
// Process-wide; tests shorten the times.
void SetLimits(const Limits& limits);
Limits GetLimits();

// How one transfer went.
struct Reply
{
    bool ok = false;       // the transfer completed and the server accepted it
    long status = 0;       // the server's last answer code (HTTP status, FTP or SMTP reply)
    QByteArray body;       // what the server sent back, at most the cap
    QString error;         // for the user: the server and what went wrong
    bool cancelled = false;
    bool notConnected = false; // no connection, or the logon was refused
    bool tlsRefused = false;   // the server offers no TLS, and the logon was not sent without it
    bool tooLarge = false;     // the answer went past the cap (body holds what fit)
};

// One session of a job: transfers share the connection where the protocol allows.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // HTTP PUT of a file, streamed from disk. user empty: no logon. On plain http only a logon
    // that does not show the password (digest and the like) is offered.
    Reply HttpPut(const QString& url, const QString& file, const QString& user,
                  const QString& password);
    // HTTP GET and POST with a body in memory.
    Reply HttpGet(const QString& url);
    Reply HttpPost(const QString& url, const QByteArray& body, const QByteArray& contentType);

    struct FtpLogon
    {
        QString host; // the host to connect to (the firewall host for a USER form)
        int port = 21;
        QString user;
        QString password;
        QString account;
        bool passive = true;
        // A password may go in the clear to a server that offers no TLS. Anonymous logons
        // ("anonymous", "ftp" or no user) always may.
        bool allowPlain = false;
    };
    // Stores a file at the remote path ("/incoming/a b.png"; without the leading "/" below the
    // logon folder), TLS when the server offers it. A logon with a password is not sent to a
    // server without TLS unless allowPlain says so (tlsRefused).
    Reply FtpUpload(const FtpLogon& logon, const QString& remotePath, const QString& file);
    // Logs on and sends no data: whether the server takes the logon.
    Reply FtpLogin(const FtpLogon& logon);
    // The folders in a remote folder: MLSD, or LIST where the server does not know it. A
    // listing past the reply cap is cut at its last whole line; names holding control
    // characters or "/", and "." and "..", are left out.
    Reply FtpListFolders(const FtpLogon& logon, const QString& remoteFolder, QStringList& folders);

    struct Mail
    {
        QString server;
        int port = 587;
        enum Security { StartTls, Tls, Plain } security = StartTls;
        QString user;
        QString password;
        QString from;         // envelope sender
        QStringList to;       // envelope recipients
        QString messageFile;  // the whole message, streamed from disk
    };
    Reply SendMail(const Mail& mail);

    // Limits of this session's own in place of the process-wide ones.
    void SetOwnLimits(const Limits& limits);

    // Whether Cancel was pressed during this session's last job.
    bool Cancelled() const;
    // Ends the current transfer (within its next progress check, well under a second) and marks
    // the session cancelled; any thread.
    void Abort();

private:
    friend void RunJob(Session&, UINT, const QString&, const std::function<void(Session&)>&);
    struct Impl;
    Impl* d;
};

// Runs the job on a worker thread with a progress window of the dialog resource; returns when
// it is done. The job reports progress through the session. Without a user-interface thread to
// wait on (a worker calling) the job runs on the caller's thread.
void RunJob(UINT dialogId, const QString& caption, const std::function<void(Session&)>& job);
// The same on a session that lives longer than one job (an FTP browse keeps its connection).
// The session's cancelled mark is cleared first.
void RunJob(Session& session, UINT dialogId, const QString& caption,
            const std::function<void(Session&)>& job);

// The URL-path form of a remote path: every byte but unreserved ones and "/" percent-encoded.
QString EncodePath(const QString& path);

} // namespace net
