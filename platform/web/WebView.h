#pragma once
// A web page shown in a window of the program, as a child widget. Like the off-screen page it is
// made by the browser module, opened the first time a view or a page is wanted, and it downloads
// nothing, opens no pop-ups, shows no script dialogs and keeps nothing on disk; run as root only
// loopback and file pages load. User-interface thread only.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace quorvex {

class WebView
{
public:
    // What the view tells its owner; any of them may be empty.
    struct Events
    {
        // The top page is about to go to the address (a link, a load, back or forward): false
        // cancels the navigation.
        std::function<bool(const QUrl&)> navigating;
        // The top page finished loading (ok false: it failed or was stopped).
        std::function<void(const QUrl&, bool ok)> loaded;
        // Whether going back and going forward are possible now.
        std::function<void(bool back, bool forward)> history;
    };

    virtual ~WebView() = default;

    // The view's widget, a child of the parent it was made with (gone with that parent).
    virtual QWidget* Widget() const = 0;
    virtual void Load(const QUrl& url) = 0;
    // Shows a page of plain text (escaped, never read as markup).
    virtual void ShowText(const QString& text) = 0;
    virtual QUrl Url() const = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual void Stop() = 0;
    // The script's value as JSON text (JSON.stringify of it); empty when the script failed or
    // did not answer within the time. Waits with the program's events running.
    virtual QByteArray RunScript(const QString& script, int timeoutMs) = 0;
};

// A new view inside the parent, or null with the reason (the browser module missing, no display).
std::unique_ptr<WebView> CreateWebView(QWidget* parent, WebView::Events events, QString* error = nullptr);

} // namespace quorvex
