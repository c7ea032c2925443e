#pragma once
// A web page rendered off the screen: loaded from an address at a viewport size, asked by script,
// and grabbed one viewport at a time. The browser engine is a module of its own, opened the first
// time a page is made: it brings a whole browser with it, and a program that never captures a web
// page should not load it.
//
// The page downloads nothing, opens no pop-ups, shows no script dialogs and keeps nothing on disk.
// Run as root (where the browser's sandbox cannot run) only loopback and file pages are loaded, by
// the page and by everything it asks for. User-interface thread only; every call waits with the
// program's events running.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quorvex {

class WebPage
{
public:
    virtual ~WebPage() = default;

    // Loads the address with the viewport of that size. Empty when the page finished loading,
    // else the reason: the page failed, it did not finish within the time (ms), or cancelled()
    // said true first (then "cancelled").
    virtual QString Load(const QUrl& url, QSize viewport, int timeoutMs,
                         const std::function<bool()>& cancelled) = 0;
    // The script's value as JSON text (JSON.stringify of it); empty when the script failed or
    // did not answer within the time.
    virtual QByteArray RunScript(const QString& script, int timeoutMs) = 0;
    // The viewport as it shows now, from its top-left; taken after the page has drawn two frames
    // (at most 2 s). Null when nothing could be grabbed.
    virtual QImage Grab() = 0;
};

// The text of a page that failed because it was cancelled.
inline QString WebPageCancelled()
{
    return QStringLiteral("cancelled");
}

// Why the address may not be loaded, or empty when it may: only http, https and file addresses;
// run as root, only loopback and file ones.
QString CheckWebAddress(const QUrl& url);

// A new page, or null with the reason (the browser module missing, no display).
std::unique_ptr<WebPage> CreateWebPage(QString* error = nullptr);

} // namespace quorvex
