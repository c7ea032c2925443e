#include "platform/portal/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>

namespace portal {

const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";

namespace {

const char* const kRequest = "org.freedesktop.portal.Request";

// The path the portal gives the request with this token: the caller's unique name without its
// colon, dots as underscores.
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

QString NewToken()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvex%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

QString SessionHandle(const QVariantMap& results)
{
    const QVariant value = results.value(QStringLiteral("session_handle"));
    const QString text = value.toString();
    return text.isEmpty() ? value.value<QDBusObjectPath>().path() : text;
}

Answer Ask(const char* interface, const QString& method, QVariantList arguments,
           QVariantMap options, int timeoutMs)
{
    Answer result;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        result.reason = QStringLiteral("no session bus");
        return result;
    }
    const QString token = NewToken();
    QString path = RequestPath(bus, token);
    RequestAnswer answer;
    const QString signal = QStringLiteral("Response");
    const char* slot = SLOT(Response(uint, QVariantMap));
    bus.connect(kService, path, kRequest, signal, &answer, slot);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    call.setArguments(arguments);
    QEventLoop loop;
    QObject::connect(&answer, &RequestAnswer::done, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QDBusMessage reply = bus.call(call, QDBus::Block, std::min(timeoutMs, 30000));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect(kService, path, kRequest, signal, &answer, slot);
        result.reason = reply.errorMessage();
        return result;
    }
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path) {
        // An older portal that chose its own path: listen there instead.
        bus.disconnect(kService, path, kRequest, signal, &answer, slot);
        path = handle;
        bus.connect(kService, path, kRequest, signal, &answer, slot);
    }
    if (!answer.answered) {
        timer.start(timeoutMs);
        loop.exec();
    }
    bus.disconnect(kService, path, kRequest, signal, &answer, slot);
    if (!answer.answered) {
        result.reason = QStringLiteral("the desktop did not answer");
        return result;
    }
    result.results = answer.results;
    // 1: the user cancelled; 2: the desktop refused or failed.
    result.outcome = answer.response == 0 ? Answer::Granted
                     : answer.response == 1 ? Answer::Cancelled : Answer::Refused;
    if (result.outcome != Answer::Granted)
        result.reason = answer.response == 1 ? QStringLiteral("cancelled") : QStringLiteral("refused");
    return result;
}

} // namespace portal
