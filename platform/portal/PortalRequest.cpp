/*
 * Turns the portal's two-step exchange, a method reply followed by a Response signal, into one
 * call that returns an Answer. Ask subscribes to the request path it works out from its own token,
 * sends the call, then runs a local event loop until the reply and the signal are in or the
 * deadline passes. RequestAnswer holds what the signal brought, so a signal that overtakes the
 * reply is kept until Ask looks for it.
 */
#include "platform/portal/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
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
    // A unique name of ":1.42" becomes "1_42", so token "t" gives a path ending in
    // "request/1_42/t".
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

// The fields are set before done is emitted, because done ends the loop in Ask, which then reads
// them.
void RequestAnswer::Response(uint code, const QVariantMap& values)
{
    answered = true;
    response = code;
    results = values;
    emit done();
}

QString NewToken()
{
    // The process id and a rising count keep tokens distinct: process 900 gets "quorvex900_1",
    // then "quorvex900_2".
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvex%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

QString SessionHandle(const QVariantMap& results)
{
    const QVariant value = results.value(QStringLiteral("session_handle"));
    const QString text = value.toString();
    // With neither a string nor a path the result is empty, which the callers take as no session.
    return text.isEmpty() ? value.value<QDBusObjectPath>().path() : text;
}

// The outcome starts as Failed and changes only once a Response has come, so Failed means no bus,
// an error reply or silence.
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
    // One deadline for the call's reply and the answer after it; the program's events go on
    // while either is awaited, so a portal that never replies leaves the program answering.
    QEventLoop loop;
    QObject::connect(&answer, &RequestAnswer::done, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    QDBusPendingCallWatcher pending(bus.asyncCall(call, timeoutMs));
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // The loop can also be ended by a Response that outruns the reply; the condition then sends it
    // round again. The second wait below is skipped in that case, as answered is already true.
    while (!pending.isFinished() && timer.isActive())
        loop.exec();
    // Captures by reference, so it disconnects from whichever path is current when it is called.
    // The seconds are rounded up: 1500 ms is reported as 2.
    const auto silent = [&] {
        bus.disconnect(kService, path, kRequest, signal, &answer, slot);
        result.timedOut = true;
        result.reason = QStringLiteral("no answer within %1 seconds")
                            .arg((timeoutMs + 999) / 1000);
        return result;
    };
    if (!pending.isFinished())
        return silent();
    const QDBusMessage reply = pending.reply();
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
    // The timer was not restarted: if the reply took 2 of 10 seconds, 8 are left here.
    while (!answer.answered && timer.isActive())
        loop.exec();
    if (!answer.answered)
        return silent();
    bus.disconnect(kService, path, kRequest, signal, &answer, slot);
    result.results = answer.results;
    // 1: the user cancelled; 2: the desktop refused or failed.
    result.outcome = answer.response == 0 ? Answer::Granted
                     : answer.response == 1 ? Answer::Cancelled : Answer::Refused;
    if (result.outcome != Answer::Granted)
        result.reason = answer.response == 1 ? QStringLiteral("cancelled") : QStringLiteral("refused");
    return result;
}

} // namespace portal
