#include "platform/web/WebPage.h"

#include "platform/base/LibraryLogging.h"
#include "platform/base/LibraryOnUse.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>


// Qt keeps one context every shared one is made from; the application makes it at start when
// asked (Qt::AA_ShareOpenGLContexts), which loads the GL driver into every run. The setter is
// exported by Qt's GUI library but declared only in its private headers.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace quorvex {

namespace {

// The browser draws through contexts shared with that one: it is made here, the first time a
// page is, instead of at every start of the program.
void ShareContextsOnFirstUse()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

// The browser module beside the program, else the one the build made.
LibraryOnUse& Module()
{
    static LibraryOnUse library({[] {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/" QV_WEB_PAGE_NAME);
        return QFileInfo::exists(beside) ? beside.toStdString() : std::string(QV_WEB_PAGE_BUILT);
    }()});
    return library;
}

} // namespace

QString CheckWebAddress(const QUrl& url)
{
    return webaddress::Refusal(url);
}

namespace {

// Opens the browser module; false with the reason when it cannot be.
bool OpenModule(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(QStringLiteral("Web pages need the program's windows."));
    // The browser's sandbox needs user namespaces that root, and the test machines, do not give.
    if (webaddress::LoopbackOnly() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The browser logs to standard error by itself; only when the libraries' messages are
    // asked for.
    static const bool quiet = [] {
        if (!lcLibraries().isDebugEnabled())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --log-level=3");
        return true;
    }();
    (void)quiet;
    ShareContextsOnFirstUse();
    if (!Module().Available())
        return fail(QStringLiteral("The web browser module could not be loaded: %1")
                        .arg(QString::fromStdString(Module().Error())));
    return true;
}

} // namespace

std::unique_ptr<WebPage> CreateWebPage(QString* error)
{
    if (!OpenModule(error))
        return {};
    using Create = WebPage* (*)();
    static const Create create = reinterpret_cast<Create>(Module().Function("QuorvexCreateWebPage"));
    return std::unique_ptr<WebPage>(create());
}

std::unique_ptr<WebView> CreateWebView(QWidget* parent, WebView::Events events, QString* error)
{
    if (!OpenModule(error))
        return {};
    using Create = WebView* (*)(QWidget*, WebView::Events*);
    static const Create create = reinterpret_cast<Create>(Module().Function("QuorvexCreateWebView"));
    return std::unique_ptr<WebView>(create(parent, &events));
}

} // namespace quorvex
