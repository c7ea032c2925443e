// The browser module: the one place that uses the browser engine. It makes pages for
// platform/web, which opens this module the first time a page is wanted.

#include "platform/web/WebAddress.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace {

constexpr int kPollMs = 50;
constexpr int kFramesMs = 2000;
// How long a grab waits for a frame still on its way before it is taken again.
constexpr int kSettleMs = 150;

// Keeps a page to the addresses it may load (run as root, this machine's own).
class AddressGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!quorvex::webaddress::RequestAllowed(info.requestUrl()))
            info.block(true);
    }
};

// A page that asks the user nothing: script dialogs are answered "no" unseen, and a page's own
// certificate errors are refused. Its owner may cancel a navigation of the top page.
class QuietPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<bool(const QUrl&)> navigating;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !isMainFrame || !navigating || navigating(url);
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// One profile for every page: kept in memory only, with nothing downloaded.
QWebEngineProfile* Profile()
{
    static QWebEngineProfile* profile = [] {
        // A fresh page's first frames are held back for half a second unless told otherwise;
        // the grab waits for frames, and need not wait for that.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --disable-features=PaintHolding");
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->setUrlRequestInterceptor(new AddressGuard(p));
        QObject::connect(p, &QWebEngineProfile::downloadRequested,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        return p;
    }();
    return profile;
}

// A quiet page of the shared profile for the view: no windows, clipboard, plug-ins or screen
// capture for its scripts.
QuietPage* MakePage(QWebEngineView* view, bool scrollBars)
{
    auto* page = new QuietPage(Profile(), view);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::ShowScrollBars, scrollBars);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    QObject::connect(page, &QWebEnginePage::newWindowRequested, [](QWebEngineNewWindowRequest&) {});
    view->setPage(page);
    return page;
}

// The script's value as JSON text; empty when it failed or did not answer within the time.
QByteArray RunScriptOn(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    QEventLoop loop;
    QByteArray result;
    bool answered = false;
    // The loop may be gone when a late answer comes: the answer is dropped then.
    auto alive = std::make_shared<bool>(true);
    page->runJavaScript(QStringLiteral("JSON.stringify((function(){ return (%1); })())").arg(script),
                        [&, alive](const QVariant& value) {
                            if (!*alive)
                                return;
                            answered = true;
                            if (value.typeId() == QMetaType::QString)
                                result = value.toString().toUtf8();
                            loop.quit();
                        });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!answered)
        loop.exec();
    *alive = false;
    return result;
}

class OffscreenPage : public quorvex::WebPage
{
public:
    OffscreenPage()
    {
        // Off the screen: a window no window manager sees, beyond every monitor. (A view that is
        // never shown at all is never drawn, and grabs blank.)
        m_view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                              | Qt::WindowDoesNotAcceptFocus);
        m_view.setAttribute(Qt::WA_ShowWithoutActivating);
        MakePage(&m_view, false);
    }

    void CountRenders()
    {
        if (m_counting)
            return;
        if (QQuickWidget* drawn = m_view.findChild<QQuickWidget*>()) {
            // The view draws on this thread; the draws of a grab itself do not count.
            QObject::connect(drawn->quickWindow(), &QQuickWindow::afterRendering, &m_view,
                             [this] {
                                 if (!m_grabbing)
                                     ++m_renders;
                             },
                             Qt::DirectConnection);
            m_counting = true;
        }
    }

    QString Load(const QUrl& url, QSize viewport, int timeoutMs,
                 const std::function<bool()>& cancelled) override
    {
        const QString refusal = quorvex::webaddress::Refusal(url);
        if (!refusal.isEmpty())
            return refusal;
        QRect outside(QPoint(0, 0), viewport);
        for (const QScreen* screen : QGuiApplication::screens())
            outside.moveLeft(std::max(outside.left(), screen->virtualGeometry().right() + 1));
        m_view.setGeometry(outside);
        m_view.show();
        CountRenders();
        m_rendersBefore = m_renders;
        QEventLoop loop;
        bool finished = false;
        bool ok = false;
        const auto connection =
            QObject::connect(m_view.page(), &QWebEnginePage::loadFinished, &loop, [&](bool success) {
                finished = true;
                ok = success;
                CountRenders();
                loop.quit();
            });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (cancelled && cancelled())
                loop.quit();
        });
        poll.start(kPollMs);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        m_view.load(url);
        loop.exec();
        QObject::disconnect(connection);
        if (!finished) {
            m_view.page()->triggerAction(QWebEnginePage::Stop);
            if (cancelled && cancelled())
                return quorvex::WebPageCancelled();
            return QStringLiteral("The page did not finish loading within %1 seconds: %2")
                .arg(timeoutMs / 1000)
                .arg(url.toDisplayString());
        }
        if (!ok)
            return QStringLiteral("The page could not be loaded: %1").arg(url.toDisplayString());
        return {};
    }

    QByteArray RunScript(const QString& script, int timeoutMs) override
    {
        CountRenders();
        m_rendersBefore = m_renders;
        return Script(script, timeoutMs);
    }

    QImage Grab() override
    {
        QElapsedTimer waited;
        waited.start();
        CountRenders();
        WaitFrames();
        // The browser hands its frames over a while after drawing them (the first one after a
        // load takes longest): the grab waits for the view to have drawn one since the last
        // script, which is what changed the page, and then for two grabs in a row to agree.
        while (m_renders == m_rendersBefore && waited.elapsed() < kFramesMs)
            Pause(10);
        QImage picture = GrabView();
        while (waited.elapsed() < kFramesMs) {
            const quint64 renders = m_renders;
            for (int i = 0; i < kSettleMs / 10 && m_renders == renders; ++i)
                Pause(10);
            QImage again = GrabView();
            if (again == picture)
                break;
            picture = std::move(again);
        }
        return picture;
    }

private:
    QImage GrabView()
    {
        QQuickWidget* drawn = m_view.findChild<QQuickWidget*>();
        if (!drawn)
            return {};
        m_grabbing = true;
        QImage picture = drawn->grabFramebuffer();
        m_grabbing = false;
        return picture;
    }

    static void Pause(int ms)
    {
        QEventLoop pause;
        QTimer::singleShot(ms, &pause, &QEventLoop::quit);
        pause.exec();
    }

    QByteArray Script(const QString& script, int timeoutMs) { return RunScriptOn(m_view.page(), script, timeoutMs); }

    // The page has drawn what the last change asked for once two animation frames have passed.
    void WaitFrames()
    {
        Script(QStringLiteral("(window.__quorvexFrames = 0, requestAnimationFrame(() => "
                                 "requestAnimationFrame(() => window.__quorvexFrames = 2)), 0)"),
                  kFramesMs);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kFramesMs) {
            const int left = int(kFramesMs - waited.elapsed());
            if (Script(QStringLiteral("window.__quorvexFrames"), left) == "2")
                break;
            Pause(10);
        }
    }

    QWebEngineView m_view;
    // Frames the view has drawn, and how many it had when the last script ran.
    quint64 m_renders = 0;
    quint64 m_rendersBefore = 0;
    bool m_counting = false;
    bool m_grabbing = false;
};

class ChildView : public quorvex::WebView
{
public:
    ChildView(QWidget* parent, quorvex::WebView::Events events) : m_events(std::move(events))
    {
        m_view = new QWebEngineView(parent);
        QuietPage* page = MakePage(m_view, true);
        page->navigating = [this](const QUrl& url) { return !m_events.navigating || m_events.navigating(url); };
        QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
            if (m_events.loaded)
                m_events.loaded(m_view->url(), ok);
            tellHistory();
        });
        QObject::connect(page, &QWebEnginePage::urlChanged, m_view, [this] { tellHistory(); });
    }
    ~ChildView() override { delete m_view.data(); }

    QWidget* Widget() const override { return m_view; }
    void Load(const QUrl& url) override { m_view->load(url); }
    void ShowText(const QString& text) override
    {
        m_view->setHtml(QStringLiteral("<html><body><p>%1</p></body></html>").arg(text.toHtmlEscaped()));
    }
    QUrl Url() const override { return m_view->url(); }
    void Back() override { m_view->back(); }
    void Forward() override { m_view->forward(); }
    void Reload() override { m_view->reload(); }
    void Stop() override { m_view->stop(); }
    QByteArray RunScript(const QString& script, int timeoutMs) override
    {
        return RunScriptOn(m_view->page(), script, timeoutMs);
    }

private:
    void tellHistory()
    {
        if (m_events.history)
            m_events.history(m_view->history()->canGoBack(), m_view->history()->canGoForward());
    }

    quorvex::WebView::Events m_events;
    QPointer<QWebEngineView> m_view;
};

} // namespace

extern "C" __attribute__((visibility("default"))) quorvex::WebPage* QuorvexCreateWebPage()
{
    return new OffscreenPage;
}

extern "C" __attribute__((visibility("default"))) quorvex::WebView*
QuorvexCreateWebView(QWidget* parent, quorvex::WebView::Events* events)
{
    return new ChildView(parent, std::move(*events));
}
