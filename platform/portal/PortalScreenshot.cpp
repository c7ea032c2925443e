#include "platform/portal/PortalScreenshot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace portal {

namespace {

const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kScreenshot = "org.freedesktop.portal.Screenshot";
const char* const kRequest = "org.freedesktop.portal.Request";

// The path the portal gives the request with this token: the caller's unique name without its
// colon, dots as underscores. Listening there before asking catches an answer that comes at once.
QString RequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

void RequestAnswer::Response(uint code, const QVariantMap& values)
{
    answered = true;
    response = code;
    results = values;
    emit done();
}

bool HasScreenshotPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString::fromLatin1(kScreenshot) << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

Still TakeStill(int timeoutMs)
{
    Still still;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        still.reason = QStringLiteral("no session bus");
        return still;
    }
    static std::atomic<int> counter{0};
    const QString token = QStringLiteral("quorvex%1").arg(++counter);
    const QString path = RequestPath(bus, token);
    RequestAnswer answer;
    bus.connect(kService, path, kRequest, QStringLiteral("Response"), &answer,
                SLOT(Response(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    call << QString() << options;
    QEventLoop loop;
    QObject::connect(&answer, &RequestAnswer::done, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &answer,
                       SLOT(Response(uint, QVariantMap)));
        still.reason = reply.errorMessage();
        return still;
    }
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path) {
        // An older portal that chose its own path: listen there instead.
        bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &answer,
                       SLOT(Response(uint, QVariantMap)));
        bus.connect(kService, handle, kRequest, QStringLiteral("Response"), &answer,
                    SLOT(Response(uint, QVariantMap)));
    }
    if (!answer.answered) {
        timer.start(timeoutMs);
        loop.exec();
    }
    bus.disconnect(kService, handle.isEmpty() ? path : handle, kRequest,
                   QStringLiteral("Response"), &answer, SLOT(Response(uint, QVariantMap)));
    if (!answer.answered) {
        still.reason = QStringLiteral("the desktop did not answer");
        return still;
    }
    if (answer.response != 0) {
        // 1: the user cancelled; 2: the desktop refused or failed.
        still.outcome = Still::Refused;
        still.reason = answer.response == 1 ? QStringLiteral("cancelled")
                                            : QStringLiteral("refused");
        return still;
    }
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    const QString file = uri.toLocalFile();
    if (file.isEmpty() || !still.image.load(file)) {
        still.reason = QStringLiteral("the still could not be read: ") + uri.toString();
        if (!file.isEmpty())
            QFile::remove(file);
        return still;
    }
    QFile::remove(file);
    still.outcome = Still::Taken;
    return still;
}

} // namespace portal
