#pragma once
// Which addresses a page may load; shared by the program and the browser module, which checks
// every request a page makes with it.

#include <QString>
#include <QUrl>

#include <unistd.h>

namespace quorvex::webaddress {

inline bool IsLoopbackHost(const QString& host)
{
    const QString h = host.toLower();
    return h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost"))
           || h.startsWith(QLatin1String("127.")) || h == QLatin1String("::1")
           || h == QLatin1String("[::1]");
}

// Run as root the browser runs without its sandbox, so it is kept to this machine's own pages.
inline bool LoopbackOnly()
{
    return geteuid() == 0;
}

// Empty when the address may be loaded, else why not.
inline QString Refusal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
                           && scheme != QLatin1String("file")))
        return QStringLiteral("Only http, https and file addresses can be captured as a web page: %1")
            .arg(url.toDisplayString());
    if (scheme != QLatin1String("file") && LoopbackOnly() && !IsLoopbackHost(url.host()))
        return QStringLiteral("Run as root, the program captures web pages of this computer only "
                              "(localhost, 127.0.0.1, file): %1")
            .arg(url.toDisplayString());
    return {};
}

// Requests a loaded page may make besides its own: data and blob parts of the page itself too.
inline bool RequestAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")
        || scheme == QLatin1String("about"))
        return true;
    return Refusal(url).isEmpty();
}

} // namespace quorvex::webaddress
