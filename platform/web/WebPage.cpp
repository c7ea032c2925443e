#include "platform/web/WebPage.h"

#include "platform/base/LibraryLogging.h"
#include "platform/base/LibraryOnUse.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebView.h"

#include <QCoreApplication>
#include <QDir>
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

// The browser module beside the program (where the quorvex-web package installs it), else, for
// a program run in the build tree, the one the build made.
QString ModulePath()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/modules/" QV_WEB_PAGE_NAME);
    if (QFileInfo::exists(beside))
        return beside;
    const QString built = QStringLiteral(QV_WEB_PAGE_BUILT);
    const QString tree = QDir(QStringLiteral(QV_BUILD_TREE)).canonicalPath();
    const QString program = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    if (!tree.isEmpty() && (program == tree || program.startsWith(tree + QLatin1Char('/'))))
        return built;
    return beside;
}

LibraryOnUse& Module()
{
    static LibraryOnUse library({ModulePath().toStdString()});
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
    if (!Module().Available()) {
        const QString install = QStringLiteral("Install the quorvex-web package (sudo apt install "
                                               "quorvex-web) and try again.");
        if (!QFileInfo::exists(ModulePath()))
            return fail(QStringLiteral("Web pages need the quorvex-web package, which is not "
                                       "installed. ") + install);
        return fail(QStringLiteral("The web browser module could not be loaded: %1\n\n%2")
                        .arg(QString::fromStdString(Module().Error()), install));
    }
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
