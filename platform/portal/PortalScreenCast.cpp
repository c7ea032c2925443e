/*
 * Leads the portal through the steps that start a screen cast and hands back the streams, a
 * restore token and a PipeWire descriptor. StartScreenCast runs CreateSession, SelectDevices when
 * the pointer is to be controlled, SelectSources, Start and OpenPipeWireRemote in that order, all
 * on one session; a step that fails closes the session and ends the run. Steps answered by a
 * Response signal go through Ask, while property reads, the descriptor and pointer input use a
 * plain blocking Call. MovePointer and ScrollPointer then act on a session made with pointer
 * control.
 */
#include "platform/portal/PortalScreenCast.h"

#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <fcntl.h>
#include <unistd.h>

namespace portal {

namespace {

const char* const kScreenCast = "org.freedesktop.portal.ScreenCast";
const char* const kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";

// The portal's source types and pointer modes.
constexpr uint kMonitor = 1, kWindow = 2;
// These are bits: the portal reports the modes it has as a mask, while exactly one is sent back.
// The uint type matters as well, since it decides the type the value has on the bus.
constexpr uint kPointerHidden = 1, kPointerEmbedded = 2, kPointerMetadata = 4;
constexpr uint kDevicePointer = 2;
constexpr uint kPersistUntilRevoked = 2;

// Blocks the thread without running its events, so it suits only methods that answer in their own
// reply. An error or a timeout comes back as a message of another type than ReplyMessage.
QDBusMessage Call(const char* interface, const QString& method, const QVariantList& arguments,
                  int timeoutMs = 10000)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
}

QVariant Property(const char* interface, const char* name)
{
    const QDBusMessage reply = Call("org.freedesktop.DBus.Properties", QStringLiteral("Get"),
                                    {QString::fromLatin1(interface), QString::fromLatin1(name)}, 5000);
    // An invalid variant stands for any failure: HasRemoteDesktopPortal reads it as false, and the
    // cursor modes become 0.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// A pair of integers, (ii), as it comes inside a{sv}.
bool ReadPair(const QVariant& value, int& a, int& b)
{
    // On false, a and b are left as they were.
    if (!value.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> a >> b;
    argument.endStructure();
    return true;
}

// The streams, a(ua{sv}), of Start's results.
std::vector<CastStream> ReadStreams(const QVariant& value)
{
    std::vector<CastStream> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    // Must be const: that selects the reading overloads of beginArray and beginStructure, where a
    // non-const object would select the writing ones.
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        CastStream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.node >> properties;
        argument.endStructure();
        int x = 0, y = 0, w = 0, h = 0;
        // The flag tells a stream truly placed at 0,0 from one whose position was not sent.
        if (ReadPair(properties.value(QStringLiteral("position")), x, y)) {
            stream.placed = true;
            stream.position = QPoint(x, y);
        }
        if (ReadPair(properties.value(QStringLiteral("size")), w, h))
            stream.size = QSize(w, h);
        stream.sourceType = properties.value(QStringLiteral("source_type")).toUInt();
        streams.push_back(stream);
    }
    argument.endArray();
    return streams;
}

// Works on its own copy of the cast and returns it with the session closed and cleared. A
// cancelled request counts as Refused here; only an answer of Failed stays Failed. The step's name
// leads the reason, as in "Start: cancelled".
Cast Fail(Cast cast, const Answer& answer, const char* step)
{
    cast.outcome = answer.outcome == Answer::Failed ? Cast::Failed : Cast::Refused;
    cast.reason = QStringLiteral("%1: %2").arg(QLatin1String(step), answer.reason);
    if (!cast.session.isEmpty())
        CloseSession(cast.session);
    cast.session.clear();
    return cast;
}

} // namespace

bool HasRemoteDesktopPortal()
{
    return Property(kRemoteDesktop, "version").isValid();
}

// On Started the caller owns both the session, to be ended with CloseSession, and remoteFd. The
// given timeout covers only Start; the earlier requests have 30 seconds each.
Cast StartScreenCast(const CastRequest& request, int timeoutMs)
{
    Cast cast;
    // With pointer control the session is created and started through RemoteDesktop, yet its
    // sources are still chosen through ScreenCast on the same session.
    const char* const owner = request.controlPointer ? kRemoteDesktop : kScreenCast;
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), NewToken());
    Answer answer = Ask(owner, QStringLiteral("CreateSession"), {}, options, 30000);
    if (answer.outcome != Answer::Granted)
        return Fail(cast, answer, "CreateSession");
    cast.session = SessionHandle(answer.results);
    if (cast.session.isEmpty()) {
        // The answer was granted, so it is rewritten as a failure before Fail turns it into the
        // cast's outcome.
        answer.outcome = Answer::Failed;
        answer.reason = QStringLiteral("no session in the answer");
        return Fail(cast, answer, "CreateSession");
    }
    const QDBusObjectPath session(cast.session);

    // The token goes to the interface that owns the session.
    QVariantMap keep;
    keep.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
    // Without a token from an earlier cast the key is left out.
    if (!request.restoreToken.isEmpty())
        keep.insert(QStringLiteral("restore_token"), request.restoreToken);
    if (request.controlPointer) {
        QVariantMap devices = keep;
        devices.insert(QStringLiteral("types"), kDevicePointer);
        answer = Ask(kRemoteDesktop, QStringLiteral("SelectDevices"),
                     {QVariant::fromValue(session)}, devices, 30000);
        if (answer.outcome != Answer::Granted)
            return Fail(cast, answer, "SelectDevices");
    }

    // The first fitting mode wins. With hidden and embedded offered (mask 3) and the pointer not
    // wanted in the frames, metadata is not available, so pointerHidden gives hidden and otherwise
    // embedded is taken. When metadata is offered it comes before hidden.
    const uint modes = Property(kScreenCast, "AvailableCursorModes").toUInt();
    uint pointerMode = 0;
    if (request.pointerInFrames && (modes & kPointerEmbedded))
        pointerMode = kPointerEmbedded;
    else if (!request.pointerInFrames && (modes & kPointerMetadata))
        pointerMode = kPointerMetadata;
    else if (request.pointerHidden && (modes & kPointerHidden))
        pointerMode = kPointerHidden;
    else if (modes & kPointerEmbedded)
        pointerMode = kPointerEmbedded;
    // For a session with pointer control, the persistence keys already went out with
    // SelectDevices, so they are not repeated here.
    QVariantMap sources = request.controlPointer ? QVariantMap() : keep;
    sources.insert(QStringLiteral("types"), request.window ? kWindow : kMonitor);
    sources.insert(QStringLiteral("multiple"), false);
    // When no mode fits or the property could not be read, the key is left out and the choice
    // stays with the portal.
    if (pointerMode)
        sources.insert(QStringLiteral("cursor_mode"), pointerMode);
    answer = Ask(kScreenCast, QStringLiteral("SelectSources"), {QVariant::fromValue(session)},
                 sources, 30000);
    if (answer.outcome != Answer::Granted)
        return Fail(cast, answer, "SelectSources");

    answer = Ask(owner, QStringLiteral("Start"), {QVariant::fromValue(session), QString()}, {},
                 timeoutMs);
    if (answer.outcome != Answer::Granted)
        return Fail(cast, answer, "Start");
    cast.streams = ReadStreams(answer.results.value(QStringLiteral("streams")));
    // Empty when the portal gave none. A later request can pass it as restoreToken.
    cast.restoreToken = answer.results.value(QStringLiteral("restore_token")).toString();
    // A granted Start without streams leaves nothing to read, so it is treated as a failure and
    // the session is closed.
    if (cast.streams.empty()) {
        answer.outcome = Answer::Failed;
        answer.reason = QStringLiteral("no stream in the answer");
        return Fail(cast, answer, "Start");
    }
    cast.pointerMetadata = pointerMode == kPointerMetadata;

    // The descriptor comes in the method's own reply, with no Response signal, so Ask would wait
    // in vain here.
    const QDBusMessage reply = Call(kScreenCast, QStringLiteral("OpenPipeWireRemote"),
                                    {QVariant::fromValue(session), QVariantMap()});
    const QDBusUnixFileDescriptor fd =
        reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    if (reply.type() != QDBusMessage::ReplyMessage || !fd.isValid()) {
        answer.outcome = Answer::Failed;
        answer.reason = reply.errorMessage().isEmpty() ? QStringLiteral("no descriptor")
                                                       : reply.errorMessage();
        return Fail(cast, answer, "OpenPipeWireRemote");
    }
    // The descriptor object closes its own copy.
    cast.remoteFd = fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    // The duplicate outlives fd and is numbered 3 or higher, clear of the standard streams. A
    // negative number means that fcntl failed.
    cast.outcome = cast.remoteFd >= 0 ? Cast::Started : Cast::Failed;
    if (cast.remoteFd < 0) {
        cast.reason = QStringLiteral("the PipeWire remote could not be kept");
        // Done here without Fail, because answer still says Granted and Fail would report that as
        // Refused.
        CloseSession(cast.session);
        cast.session.clear();
    }
    return cast;
}

void CloseSession(const QString& session)
{
    if (session.isEmpty())
        return;
    // The session is an object with its own path, so Call, which addresses the portal's main
    // object, does not fit. The reply is waited for, up to 5 seconds, but not looked at.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, session,
                                                       "org.freedesktop.portal.Session",
                                                       QStringLiteral("Close"));
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// True means that the portal accepted the call. The node picks the stream the coordinates belong
// to, and is cast so that it goes out as an unsigned integer.
bool MovePointer(const QString& session, uint32_t node, double x, double y)
{
    const QDBusMessage reply =
        Call(kRemoteDesktop, QStringLiteral("NotifyPointerMotionAbsolute"),
             {QVariant::fromValue(QDBusObjectPath(session)), QVariantMap(), uint(node), x, y});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The sign of steps is passed on unchanged and gives the direction along the chosen axis. Like
// MovePointer, each call waits for the portal's reply.
bool ScrollPointer(const QString& session, int steps, bool horizontal)
{
    constexpr uint kVertical = 0, kHorizontal = 1;
    const QDBusMessage reply =
        Call(kRemoteDesktop, QStringLiteral("NotifyPointerAxisDiscrete"),
             {QVariant::fromValue(QDBusObjectPath(session)), QVariantMap(),
              horizontal ? kHorizontal : kVertical, steps});
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace portal
