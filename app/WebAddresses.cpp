/*
 * Finds the program's web pages, opens them in the browser, and compares a version read from the
 * server with ours. OpenWebAddress gets its address from GetWebAddress, while CheckForUpdate is
 * given the home address by its caller. The server's answer goes through ParseVersionLine, and a
 * failure at any step returns early with a reason and the kind still Failed.
 */
#include "app/WebAddresses.h"

#include "outputs/NetTransfer.h"
#include "platform/registry/AppProfile.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#ifndef QUORVEX_HOME_PAGE
#define QUORVEX_HOME_PAGE ""
#endif
#ifndef QUORVEX_SUPPORT_PAGE
#define QUORVEX_SUPPORT_PAGE ""
#endif
#ifndef QUORVEX_CONTACT_PAGE
#define QUORVEX_CONTACT_PAGE ""
#endif
#ifndef QUORVEX_TUTORIALS_PAGE
#define QUORVEX_TUTORIALS_PAGE ""
#endif
#ifndef QUORVEX_DOWNLOAD_PAGE
#define QUORVEX_DOWNLOAD_PAGE ""
#endif

namespace {

const char* const kSectionSettings = "Settings";

struct Address
{
    const char* value;
    const char* byDefault;
};

// GetWebAddress indexes this by the number of the WebPage: keep the rows in the enumerators'
// order, or a page gets another's address.
const Address kAddresses[] = {
    {"HomePage", QUORVEX_HOME_PAGE},
    {"SupportPage", QUORVEX_SUPPORT_PAGE},
    {"ContactPage", QUORVEX_CONTACT_PAGE},
    {"TutorialsPage", QUORVEX_TUTORIALS_PAGE},
    {"DownloadPage", QUORVEX_DOWNLOAD_PAGE},
};

constexpr UINT kCheckProgressDialog = 0;
constexpr qint64 kVersionFileCap = 4096;
constexpr long kConnectSeconds = 10;

} // namespace

QString GetWebAddress(WebPage page)
{
    const Address& a = kAddresses[int(page)];
    return appprofile::GetProfileString(kSectionSettings, a.value, QString::fromUtf8(a.byDefault)).trimmed();
}

bool OpenWebAddress(WebPage page)
{
    const QString address = GetWebAddress(page);
    return !address.isEmpty() && QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

// Writes version only on success. "7.2" gives 7, 2, 0, 0; "7.70000" fits the form but fails the
// range check.
bool ParseVersionLine(const QByteArray& body, VersionParts& version)
{
    // Without a line break the whole body is the line. Trimming also drops the carriage return of
    // a CRLF ending.
    const QByteArray line = body.left(body.indexOf('\n') < 0 ? body.size() : body.indexOf('\n')).trimmed();
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})(?:\\.(\\d{1,5})){0,3}$"));
    const QString text = QString::fromLatin1(line);
    if (!form.match(text).hasMatch())
        return false;
    // The form lets through one to four pieces of at most five digits, so the index stays inside
    // the array and toInt cannot overflow.
    VersionParts parts{};
    const QStringList pieces = text.split('.');
    for (int i = 0; i < pieces.size(); ++i) {
        parts[size_t(i)] = pieces[i].toInt();
        if (parts[size_t(i)] > 65535)
            return false;
    }
    version = parts;
    return true;
}

UpdateCheckResult CheckForUpdate(const QString& homeAddress, const VersionParts& ours)
{
    UpdateCheckResult result;
    QUrl home = QUrl::fromUserInput(homeAddress);
    if (!home.isValid() || homeAddress.trimmed().isEmpty()) {
        result.reason = QStringLiteral("The program has no home address to ask.");
        return result;
    }
    // Resolving replaces whatever follows the last slash: without this, a home path of /app would
    // give /version.txt instead of /app/version.txt.
    if (!home.path().endsWith('/'))
        home.setPath(home.path() + '/');
    const QString url = home.resolved(QUrl(QStringLiteral("version.txt"))).toString();
    net::Reply reply;
    net::RunJob(kCheckProgressDialog, QStringLiteral("Check for Update"), [&](net::Session& session) {
        net::Limits limits = net::GetLimits();
        limits.maxReplyBytes = kVersionFileCap;
        limits.connectTimeoutSeconds = kConnectSeconds;
        limits.lowSpeedSeconds = kConnectSeconds;
        session.SetOwnLimits(limits);
        reply = session.HttpGet(url);
    });
    // Tested before ok, so that an oversized file is reported with its own reason.
    if (reply.tooLarge) {
        result.reason = QStringLiteral("No version in the server's file (it is larger than %1 bytes).").arg(kVersionFileCap);
        return result;
    }
    if (!reply.ok) {
        result.reason = reply.cancelled ? QStringLiteral("The check was cancelled.") : reply.error;
        return result;
    }
    if (!ParseVersionLine(reply.body, result.server)) {
        result.reason = QStringLiteral("No version in the server's file %1.").arg(url);
        return result;
    }
    result.kind = result.server > ours ? UpdateCheckResult::Newer : UpdateCheckResult::Latest;
    return result;
}
