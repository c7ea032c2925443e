/*
 * Carries out HTTP, FTP and SMTP transfers with libcurl, one handle for each Session. A transfer
 * method calls Prepare, adds its own options and calls Perform, which turns libcurl's result into
 * a Reply; the HTTP methods then also judge the status. Prepare resets the handle, so it has to
 * come before any other option. RunJob moves a job to a worker thread when it is called on the
 * application's thread, where a timer shows progress meanwhile. The two threads meet only in the
 * atomics and the locked text of Session::Impl.
 */
#include "outputs/NetTransfer.h"

#include "outputs/NetLog.h"
#include "outputs/TransferProgress.h"
#include "platform/net/Curl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace net {

namespace {

// Guards g_limits, which transfers read from worker threads. GetLimits hands out a copy, so no
// transfer keeps a reference to it.
std::mutex g_limitsLock;
Limits g_limits;

// libcurl's global setup has to come before the first handle, and sessions may be created on
// several threads, hence call_once.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host a URL names, for messages.
QString HostOf(const QString& url)
{
    // port() is -1 when the address names none. User name, path and query are left out, so they
    // reach neither messages nor the log.
    const QUrl u(url);
    return u.port() > 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
}

// A short printable excerpt of a reply, for a message.
QString Excerpt(const QByteArray& body)
{
    // The limit counts bytes, not characters. Line breaks and runs of blanks shrink to single
    // blanks, so the excerpt fits on one line.
    QString text = QString::fromUtf8(body.left(300)).simplified();
    if (body.size() > 300)
        text += QStringLiteral("...");
    return text;
}

// The pointer libcurl passes back to the read and seek callbacks. It does not own the file, and
// both have to outlive Perform.
struct Upload
{
    QFile* file = nullptr;
};

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qint64 n = upload->file->read(buffer, qint64(size * count));
    // 0 at the end of the file tells libcurl that the upload is complete, so a read error needs
    // its own value to avoid sending a shortened file as a whole one.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// A logon that is negotiated sends the body again from the start.
int SeekInFile(void* user, curl_off_t offset, int origin)
{
    auto* upload = static_cast<Upload*>(user);
    // Only offsets from the start are served, which is enough for a rewind.
    if (origin != SEEK_SET || !upload->file->seek(qint64(offset)))
        return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

} // namespace

// The handle, body and error text belong to the thread that performs the transfer. The atomics and
// the text under textLock are what the application's thread may touch while a job runs.
struct Session::Impl
{
    CURL* handle = nullptr;
    // libcurl writes here during a transfer, so the buffer lives as long as the handle does.
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray body;
    bool overflow = false;
    qint64 cap = 0;
    // When set, it replaces the program-wide limits as a whole in Prepare, not value by value.
    std::optional<Limits> own;
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::mutex textLock;
    QString text;

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        // With a cap of 1000, 900 bytes held and 200 arriving, 100 are kept. Returning 0 for a
        // non-empty block makes libcurl end the transfer with a write error, and overflow tells
        // that case from a real one.
        if (self->body.size() + qint64(n) > self->cap) {
            // What fits is kept (a listing shows its first part), and the transfer ends.
            self->body.append(data, qsizetype(self->cap - self->body.size()));
            self->overflow = true;
            return 0;
        }
        self->body.append(data, qsizetype(n));
        return n;
    }

    static int Progress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                        curl_off_t upNow)
    {
        auto* self = static_cast<Impl*>(user);
        // An upload with a known size shows its own count; everything else shows the download. The
        // total stays 0 while libcurl does not know it.
        self->done = upTotal > 0 ? qint64(upNow) : qint64(downNow);
        self->total = upTotal > 0 ? qint64(upTotal) : qint64(downTotal);
        // Anything but 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. This is how Abort
        // takes effect.
        return self->cancel ? 1 : 0;
    }

    void SetText(const QString& t)
    {
        std::lock_guard lock(textLock);
        text = t;
    }

    // The options every transfer has; the caller adds its own and performs.
    void Prepare(const QString& url, const char* protocols)
    {
        // Clears all options of the previous transfer but keeps open connections for reuse.
        // Therefore every option has to be set again each time, the callbacks and certificate
        // checks included.
        curl_easy_reset(handle);
        body.clear();
        overflow = false;
        errorText[0] = 0;
        done = 0;
        total = 0;
        const Limits limits = own ? *own : GetLimits();
        cap = limits.maxReplyBytes;
        // libcurl copies string options, so the temporary may go at once. Header lists, recipient
        // lists and the post body are not copied.
        curl_easy_setopt(handle, CURLOPT_URL, url.toUtf8().constData());
        // Restricts the handle to the protocols the calling method means to speak, whatever the
        // address says.
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
        // Transfers run on worker threads, where timeouts based on signals must not be used.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
        // A transfer ends when it stays below this speed for the given time. There is no limit on
        // the total time, so a large file may take as long as it keeps moving.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
        // A redirect is not followed; its 3xx status comes back as the answer, and JudgeHttp makes
        // it a failure.
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        // Both checks are needed: the certificate must come from a known authority, and it must
        // name this host.
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limits.caFile.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, limits.caFile.toUtf8().constData());
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Impl::Write);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        // Without this libcurl would not call Progress, and with it cancelling would stop working.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Impl::Progress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    }

    // Streams the file as the upload body; false (with the reason) when it cannot be read.
    bool UploadFrom(QFile& file, Upload& upload, Reply& reply)
    {
        // Call it after Prepare, which would wipe these options. On false nothing has been sent,
        // and the reply holds the reason.
        if (!file.open(QIODevice::ReadOnly)) {
            reply.error = QStringLiteral("%1 could not be read: %2").arg(file.fileName(), file.errorString());
            qCWarning(lcNet).noquote() << reply.error;
            return false;
        }
        upload.file = &file;
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadFromFile);
        curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
        curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, &SeekInFile);
        curl_easy_setopt(handle, CURLOPT_SEEKDATA, &upload);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        return true;
    }

    // Performs and fills the reply; ok when libcurl completed (the caller judges the status).
    Reply Perform(const QString& url)
    {
        Reply reply;
        const CURLcode code = curl_easy_perform(handle);
        // Stays 0 when the server never answered, which is what the test for notConnected relies
        // on.
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        // The body is handed over on failure too, as a cut listing and the text of an error page
        // are still useful.
        reply.body = body;
        reply.tooLarge = overflow;
        // A cancel can also surface as some other error, so the flag counts whenever the transfer
        // failed. A transfer that completed before the cancel took effect is not reported as
        // cancelled.
        reply.cancelled = code == CURLE_ABORTED_BY_CALLBACK || (code != CURLE_OK && cancel);
        // Before the server said anything, or when it refused the logon; a data connection that
        // fails later is a failed transfer, not a failed logon.
        // TLS refused ends the session before the logon, whatever the server answered.
        reply.notConnected =
            code == CURLE_LOGIN_DENIED || code == CURLE_USE_SSL_FAILED ||
            (status == 0 && (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                             code == CURLE_COULDNT_RESOLVE_PROXY ||
                             code == CURLE_OPERATION_TIMEDOUT || code == CURLE_SSL_CONNECT_ERROR ||
                             code == CURLE_PEER_FAILED_VERIFICATION ||
                             code == CURLE_FTP_WEIRD_SERVER_REPLY ||
                             // dropped before the greeting
                             code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR ||
                             code == CURLE_GOT_NOTHING));
        if (code == CURLE_OK) {
            reply.ok = true;
            return reply;
        }
        reply.tlsRefused = code == CURLE_USE_SSL_FAILED;
        QString why;
        // The order matters: a cancel and an overflow show up as general libcurl errors, so they
        // are named before libcurl's own text is used.
        if (reply.cancelled)
            why = QStringLiteral("cancelled");
        else if (reply.tlsRefused)
            why = QStringLiteral("the server offers no TLS, and the password is not sent in the "
                                 "clear");
        else if (overflow)
            why = QStringLiteral("the answer is larger than %1 bytes").arg(cap);
        // libcurl gives up on a header line past its limit as if memory had run out.
        else if (code == CURLE_OUT_OF_MEMORY)
            why = QStringLiteral("the server's answer has a header too large to read");
        else
            why = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        // Adds the server's last status, as in "(answer 530)", unless this side ended the
        // transfer.
        if (status > 0 && !overflow && !reply.cancelled)
            why += QStringLiteral(" (answer %1)").arg(status);
        reply.error = QStringLiteral("%1: %2").arg(HostOf(url), why);
        qCWarning(lcNet).noquote() << reply.error;
        return reply;
    }
};

void SetLimits(const Limits& limits)
{
    std::lock_guard lock(g_limitsLock);
    g_limits = limits;
}

Limits GetLimits()
{
    std::lock_guard lock(g_limitsLock);
    return g_limits;
}

Session::Session() : d(new Impl)
{
    GlobalInit();
    d->handle = curl_easy_init();
}

Session::~Session()
{
    // Closes the connections the handle kept open between transfers.
    if (d->handle)
        curl_easy_cleanup(d->handle);
    delete d;
}

bool Session::Cancelled() const
{
    return d->cancel;
}

// Only sets a flag and returns at once; the transfer may go on until libcurl next calls Progress.
void Session::Abort()
{
    d->cancel = true; // the transfer's progress check ends it
}

QString EncodePath(const QString& path)
{
    // Slashes stay as separators: "a b/c" becomes "a%20b/c". A "%" becomes "%25", so a path must
    // not be encoded twice.
    return QString::fromLatin1(path.toUtf8().toPercentEncoding("/"));
}

namespace {

// An HTTP reply counts as accepted only with a 2xx status.
void JudgeHttp(Reply& reply, const QString& url)
{
    // A transfer that already failed keeps the reason Perform gave it.
    if (!reply.ok)
        return;
    if (reply.status >= 200 && reply.status < 300)
        return;
    // For libcurl a 404 page is a completed transfer, so the refusal has to be recorded here.
    reply.ok = false;
    QString text = Excerpt(reply.body);
    reply.error = QStringLiteral("%1 answered %2").arg(HostOf(url)).arg(reply.status);
    if (!text.isEmpty())
        reply.error += QStringLiteral(": ") + text;
}

} // namespace

Reply Session::HttpPut(const QString& url, const QString& file, const QString& user,
                       const QString& password)
{
    d->Prepare(url, "http,https");
    d->SetText(file);
    QFile source(file);
    Upload upload;
    Reply failed;
    // Leaves before the header list exists, so there is nothing to free.
    if (!d->UploadFrom(source, upload, failed))
        return failed;
    curl_easy_setopt(d->handle, CURLOPT_USERAGENT, "Quorvex");
    // No "Expect: 100-continue" wait: the server answers the whole request.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    // libcurl keeps only the pointer, so the list may be freed only after Perform.
    curl_easy_setopt(d->handle, CURLOPT_HTTPHEADER, headers);
    if (!user.isEmpty()) {
        curl_easy_setopt(d->handle, CURLOPT_USERNAME, user.toUtf8().constData());
        curl_easy_setopt(d->handle, CURLOPT_PASSWORD, password.toUtf8().constData());
        const bool secure = QUrl(url).scheme() == QLatin1String("https");
        // Over https any logon method will do. Over plain http Basic is ruled out, because it
        // would send the password readable to anyone on the way.
        curl_easy_setopt(d->handle, CURLOPT_HTTPAUTH, secure ? CURLAUTH_ANY : CURLAUTH_ANYSAFE);
    }
    Reply reply = d->Perform(url);
    curl_slist_free_all(headers);
    JudgeHttp(reply, url);
    return reply;
}

void Session::SetOwnLimits(const Limits& limits)
{
    d->own = limits;
}

Reply Session::HttpGet(const QString& url)
{
    d->Prepare(url, "http,https");
    curl_easy_setopt(d->handle, CURLOPT_USERAGENT, "Quorvex");
    Reply reply = d->Perform(url);
    JudgeHttp(reply, url);
    return reply;
}

Reply Session::HttpPost(const QString& url, const QByteArray& body, const QByteArray& contentType)
{
    d->Prepare(url, "http,https");
    curl_easy_setopt(d->handle, CURLOPT_USERAGENT, "Quorvex");
    // The size is given explicitly because the body may hold zero bytes, as image data does.
    curl_easy_setopt(d->handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    // Makes the request a POST. The data is not copied, so the caller's body must last until
    // Perform returns.
    curl_easy_setopt(d->handle, CURLOPT_POSTFIELDS, body.constData());
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).constData());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(d->handle, CURLOPT_HTTPHEADER, headers);
    Reply reply = d->Perform(url);
    curl_slist_free_all(headers);
    JudgeHttp(reply, url);
    return reply;
}

namespace {

QString FtpUrl(const Session::FtpLogon& logon, const QString& absolutePath)
{
    // "%2F" makes the path absolute; without a leading "/" it is below the logon folder.
    QString path = absolutePath;
    // "/pub/a b.txt" ends up as "%2Fpub/a%20b.txt" and "pub/x" as "pub/x". Several leading slashes
    // count as one.
    const bool absolute = path.startsWith('/');
    while (path.startsWith('/'))
        path.remove(0, 1);
    // The last two texts go in with a single arg call on purpose: they contain "%2F" or "%20",
    // which a further arg call would take for place markers.
    return QStringLiteral("ftp://%1:%2/%3%4")
        .arg(logon.host)
        .arg(logon.port)
        .arg(absolute ? QStringLiteral("%2F") : QString(), EncodePath(path));
}

// A logon anyone may use: its password is no secret.
bool AnonymousLogon(const QString& user)
{
    // An empty name counts as anonymous, so such a logon may go on without TLS.
    return user.isEmpty() || user.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0
           || user.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

void FtpLogonOptions(CURL* handle, const Session::FtpLogon& logon)
{
    curl_easy_setopt(handle, CURLOPT_USERNAME, logon.user.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, logon.password.toUtf8().constData());
    if (!logon.account.isEmpty())
        curl_easy_setopt(handle, CURLOPT_FTP_ACCOUNT, logon.account.toUtf8().constData());
    // TLS whenever the server offers it; a certificate that does not verify ends the logon. A
    // password goes in the clear only where the output allows it.
    const bool plainAllowed = logon.allowPlain || AnonymousLogon(logon.user);
    // TRY goes on unencrypted when the server has no TLS. ALL gives up with CURLE_USE_SSL_FAILED,
    // which Perform reports as tlsRefused.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    // Active mode: the server connects back to this machine, and "-" lets libcurl choose the
    // address. Otherwise libcurl's passive default stays.
    if (!logon.passive)
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
    // Changes to the target folder with one command instead of one for each level of the path.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // A server that stops answering commands is given up as one that stops sending data.
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, GetLimits().lowSpeedSeconds);
}

} // namespace

Reply Session::FtpUpload(const FtpLogon& logon, const QString& remotePath, const QString& file)
{
    const QString url = FtpUrl(logon, remotePath);
    d->Prepare(url, "ftp");
    d->SetText(file);
    FtpLogonOptions(d->handle, logon);
    QFile source(file);
    Upload upload;
    Reply failed;
    if (!d->UploadFrom(source, upload, failed))
        return failed;
    return d->Perform(url);
}

Reply Session::FtpLogin(const FtpLogon& logon)
{
    const QString url = FtpUrl(logon, QString());
    d->Prepare(url, "ftp");
    FtpLogonOptions(d->handle, logon);
    // Logs on without listing or fetching anything.
    curl_easy_setopt(d->handle, CURLOPT_NOBODY, 1L);
    Reply reply = d->Perform(url);
    // Whatever ended a logon that was not cancelled means the server did not take it.
    if (!reply.ok && !reply.cancelled)
        reply.notConnected = true;
    return reply;
}

namespace {

// A name a folder list can show and a path can carry.
bool UsableName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains('/'))
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// "type=dir;modify=...; name": the facts, one space, the name.
void FoldersFromMlsd(const QList<QByteArray>& lines, QStringList& folders)
{
    for (const QByteArray& line : lines) {
        // The first blank ends the facts, so later ones belong to the name: "type=dir;size=0; My
        // Docs" gives "My Docs".
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        bool folder = false;
        // Compares whole facts regardless of case, so the entries for the folder itself and its
        // parent, "type=cdir" and "type=pdir", are not taken.
        for (const QByteArray& fact : line.left(space).split(';'))
            if (fact.toLower() == "type=dir")
                folder = true;
        const QString name = QString::fromUtf8(line.mid(space + 1));
        if (folder && UsableName(name))
            folders << name;
    }
}

// Unix ("drwxr-xr-x 2 owner group 4096 Jan  1 00:00 name") and DOS ("01-01-24  10:00AM  <DIR>
// name") listing lines; links and files are left out.
void FoldersFromList(const QList<QByteArray>& lines, QStringList& folders)
{
    // The leading "d" admits folders only. Eight columns are skipped, then exactly one blank, so a
    // name keeps its inner and leading blanks.
    static const QRegularExpression unixLine(
        QStringLiteral("^d\\S*\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s(.+)$"));
    static const QRegularExpression dos(
        QStringLiteral("^\\d\\d-\\d\\d-\\d\\d+\\s+\\S+\\s+<DIR>\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QByteArray& line : lines) {
        const QString text = QString::fromUtf8(line);
        QRegularExpressionMatch match = unixLine.match(text);
        if (!match.hasMatch())
            match = dos.match(text);
        if (match.hasMatch() && UsableName(match.captured(1)))
            folders << match.captured(1);
    }
}

// The whole lines of a listing; a listing cut at the cap loses its last, partial line.
QList<QByteArray> ListingLines(QByteArray body, bool cut)
{
    // "a\r\nb\r\nc" is cut to "a\r\nb\r\n". Without any line break lastIndexOf gives -1, and the
    // listing becomes empty.
    if (cut)
        body.truncate(body.lastIndexOf('\n') + 1);
    QList<QByteArray> lines;
    for (const QByteArray& line : body.split('\n')) {
        QByteArray text = line;
        if (text.endsWith('\r'))
            text.chop(1);
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

} // namespace

// Names are appended to the caller's list, which is not cleared first.
Reply Session::FtpListFolders(const FtpLogon& logon, const QString& remoteFolder,
                              QStringList& folders)
{
    QString folder = remoteFolder;
    // The slash at the end makes libcurl list the folder instead of fetching a file of that name.
    // An empty folder becomes "/", the root.
    if (!folder.endsWith('/'))
        folder += '/';
    const QString url = FtpUrl(logon, folder);
    // MLSD comes first because its facts have a fixed form, while the layout of LIST is up to the
    // server.
    for (const char* command : {"MLSD", "LIST"}) {
        d->Prepare(url, "ftp");
        FtpLogonOptions(d->handle, logon);
        curl_easy_setopt(d->handle, CURLOPT_CUSTOMREQUEST, command);
        Reply reply = d->Perform(url);
        // Running over the cap is a failure to libcurl, but the part received is still a usable
        // list.
        const bool cut = d->overflow && !reply.cancelled;
        // A server without MLSD says so with a syntax or not-implemented answer.
        if (!reply.ok && !cut && command == std::string_view("MLSD") && reply.status >= 500 &&
            reply.status <= 504)
            continue;
        if (!reply.ok && !cut)
            return reply;
        // A cut listing counts as success; tooLarge stays set so that the caller can tell it is
        // incomplete.
        reply.ok = true;
        reply.error.clear();
        const QList<QByteArray> lines = ListingLines(reply.body, cut);
        if (command == std::string_view("MLSD"))
            FoldersFromMlsd(lines, folders);
        else
            FoldersFromList(lines, folders);
        return reply;
    }
    // The LIST round returns in every case, so this line only completes the function.
    return Reply();
}

Reply Session::SendMail(const Mail& mail)
{
    // With smtps the connection is encrypted from the first byte; with smtp it starts plain and
    // may switch to TLS later.
    const QString scheme = mail.security == Mail::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QString url = QStringLiteral("%1://%2:%3").arg(scheme, mail.server).arg(mail.port);
    d->Prepare(url, "smtp,smtps");
    d->SetText(mail.messageFile);
    if (mail.security == Mail::StartTls)
        // Never a password in the clear: with a logon the session must turn to TLS.
        curl_easy_setopt(d->handle, CURLOPT_USE_SSL,
                         long(mail.user.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!mail.user.isEmpty()) {
        curl_easy_setopt(d->handle, CURLOPT_USERNAME, mail.user.toUtf8().constData());
        curl_easy_setopt(d->handle, CURLOPT_PASSWORD, mail.password.toUtf8().constData());
    }
    const QByteArray from = "<" + mail.from.toUtf8() + ">";
    curl_easy_setopt(d->handle, CURLOPT_MAIL_FROM, from.constData());
    // The list stays ours and must last until Perform is done. It is freed even when the message
    // file could not be opened and nothing was sent.
    curl_slist* rcpt = nullptr;
    for (const QString& to : mail.to)
        rcpt = curl_slist_append(rcpt, ("<" + to.toUtf8() + ">").constData());
    curl_easy_setopt(d->handle, CURLOPT_MAIL_RCPT, rcpt);
    QFile source(mail.messageFile);
    Upload upload;
    Reply reply;
    if (d->UploadFrom(source, upload, reply))
        reply = d->Perform(url);
    curl_slist_free_all(rcpt);
    return reply;
}

void RunJob(UINT dialogId, const QString& caption, const std::function<void(Session&)>& job)
{
    Session session;
    RunJob(session, dialogId, caption, job);
}

void RunJob(Session& session, UINT dialogId, const QString& caption,
            const std::function<void(Session&)>& job)
{
    // Cleared once for each job and not in Prepare, so a cancel also ends the transfers that the
    // same job starts afterwards.
    session.d->cancel = false;
    QCoreApplication* app = QCoreApplication::instance();
    // Off the application's thread, or without an application, the job runs right here with no
    // window. Either way the call returns only after the job has ended.
    if (!app || QThread::currentThread() != app->thread()) {
        job(session);
        return;
    }
    std::unique_ptr<TransferProgressWindow> window = MakeTransferProgressWindow(dialogId, caption);
    QEventLoop loop;
    std::atomic<bool> finished{false};
    // The flag is set before the quit request, and the request is queued because the loop belongs
    // to the other thread.
    std::thread worker([&] {
        job(session);
        finished = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // There may be no window for this dialog id; the job then runs without a display.
        if (!window)
            return;
        QString text;
        {
            // The lock is held only for the copy, so the worker does not wait while the window
            // redraws.
            std::lock_guard lock(session.d->textLock);
            text = session.d->text;
        }
        window->Update(text, session.d->done, session.d->total);
        if (window->Cancelled() && !session.d->cancel)
            session.Abort();
    });
    timer.start(50);
    // A job that is already done needs no loop. If it ends between this test and exec, the queued
    // quit is still waiting and ends the loop as soon as it runs.
    if (!finished)
        loop.exec();
    // The worker uses the job, the flag and the loop of this call, so none of them may go before
    // it has ended.
    worker.join();
}

} // namespace net
