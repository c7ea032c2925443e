/*
 * Keeps one shortcut session with the portal on the session bus and a map from shortcut id to the
 * trigger text the desktop reported. Bind opens the session at first use, sends the set and fills
 * the map from the answer; List fills it again from the same session. Both wait in Ask, which runs
 * a nested event loop, so bus signals can reach the two slots meanwhile. Those slots compare the
 * message's session path with m_session before they act, and a change signal goes through List
 * before it is passed on.
 */
#include "platform/portal/PortalGlobalShortcuts.h"

#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <QDBusVariant>

namespace portal {

namespace {

const char* const kInterface = "org.freedesktop.portal.GlobalShortcuts";
// Binding may show the user a dialog: the desktop gets the time a person needs.
constexpr int kBindMs = 300000;
constexpr int kAnswerMs = 10000;

// One shortcut on the bus: its id and its properties, (sa{sv}).
struct WireShortcut
{
    QString id;
    QVariantMap properties;
};

// The order of the fields here is the wire signature, so it must match the reading operator below.
// Qt needs both operators to register the type.
QDBusArgument& operator<<(QDBusArgument& argument, const WireShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace portal

// The macro specialises a Qt template and must stand at global scope, hence the namespace closed
// above and opened again below. It has to come before the registration that uses the type.
Q_DECLARE_METATYPE(portal::WireShortcut)

namespace portal {

namespace {

void RegisterTypes()
{
    // The static's initialiser runs once however many objects are made. Without the list's
    // registration, the QVariant that Bind builds from it could not be put on the bus.
    static const bool done = [] {
        qDBusRegisterMetaType<WireShortcut>();
        qDBusRegisterMetaType<QList<WireShortcut>>();
        return true;
    }();
    (void)done;
}

} // namespace

namespace {

QDBusMessage VersionCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties",
                                                       "Get");
    call.setArguments({QString::fromLatin1(kInterface), QStringLiteral("version")});
    return call;
}

// A Get reply wraps the property in a variant, which is unwrapped here. An error reply, a timeout
// among them, gives false, and so does a missing or non-numeric value, which reads as 0.
bool OffersVersion(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toUInt() >= 1;
}

} // namespace

bool GlobalShortcuts::Offered(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Blocks the thread without running its events, unlike AskOffered.
    return OffersVersion(bus.call(VersionCall(), QDBus::Block, timeoutMs));
}

void GlobalShortcuts::AskOffered(QObject* context, std::function<void(bool)> answer, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Even with no bus the answer goes through the event loop, so the caller never gets it
        // before AskOffered has returned.
        QTimer::singleShot(0, context, [answer = std::move(answer)] { answer(false); });
        return;
    }
    // The context is both the watcher's parent and the connection's receiver: when it is
    // destroyed, the watcher and the pending answer go with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(VersionCall(), timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answer = std::move(answer)] {
                         // The watcher is the sender of the signal being handled, so it is only
                         // marked for deletion; its reply is still read on the next line.
                         watcher->deleteLater();
                         answer(OffersVersion(watcher->reply()));
                     });
}

GlobalShortcuts::GlobalShortcuts(QObject* parent) : QObject(parent)
{
    RegisterTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The slots take the whole message, so they are called whatever arguments the signal carries
    // and pick out the session themselves.
    bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                SLOT(OnActivated(QDBusMessage)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                SLOT(OnShortcutsChanged(QDBusMessage)));
}

GlobalShortcuts::~GlobalShortcuts()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                   SLOT(OnActivated(QDBusMessage)));
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                   SLOT(OnShortcutsChanged(QDBusMessage)));
    // Sent without waiting for a reply, so destruction is not held up by the desktop.
    if (!m_session.isEmpty())
        bus.call(QDBusMessage::createMethodCall(kService, m_session, "org.freedesktop.portal.Session", "Close"),
                 QDBus::NoBlock);
}

bool GlobalShortcuts::OpenSession(QString* why)
{
    if (!m_session.isEmpty())
        return true;
    // This token names the session; Ask adds a second, different one that names the request.
    const Answer answer = Ask(kInterface, QStringLiteral("CreateSession"), {},
                              {{QStringLiteral("session_handle_token"), NewToken()}}, kAnswerMs);
    const QString session = SessionHandle(answer.results);
    // A granted answer without a session path is a failure too. Its reason is empty, so the text
    // "no session" stands in.
    if (answer.outcome != Answer::Granted || session.isEmpty()) {
        if (why)
            *why = answer.reason.isEmpty() ? QStringLiteral("no session") : answer.reason;
        return false;
    }
    m_session = session;
    return true;
}

// Replaces the whole map: a shortcut missing from the results loses its trigger. Bind and List
// call this only after a grant, so a failed call leaves the earlier triggers in place.
void GlobalShortcuts::TakeTriggers(const QVariantMap& results)
{
    m_triggers.clear();
    const QVariant value = results.value(QStringLiteral("shortcuts"));
    // A nested container arrives as a QDBusArgument still to be unpacked. An absent key gives an
    // invalid variant, which stops here with the map empty.
    if (!value.canConvert<QDBusArgument>())
        return;
    const auto shortcuts = qdbus_cast<QList<WireShortcut>>(value.value<QDBusArgument>());
    for (const WireShortcut& s : shortcuts)
        m_triggers[s.id] = s.properties.value(QStringLiteral("trigger_description")).toString();
}

bool GlobalShortcuts::Bind(const std::vector<Shortcut>& shortcuts, QString* why)
{
    if (!OpenSession(why))
        return false;
    QList<WireShortcut> wire;
    for (const Shortcut& s : shortcuts) {
        QVariantMap properties{{QStringLiteral("description"), s.description}};
        // With no preference the key is left out rather than sent as an empty string.
        if (!s.preferredTrigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), s.preferredTrigger);
        wire.append({s.id, properties});
    }
    // The session must travel as an object path, not as a string, to fit the method's signature.
    // Ask appends the options as the last argument.
    const Answer answer = Ask(kInterface, QStringLiteral("BindShortcuts"),
                              {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(wire), QString()},
                              {}, kBindMs);
    if (answer.outcome != Answer::Granted) {
        if (why)
            *why = answer.reason;
        return false;
    }
    TakeTriggers(answer.results);
    return true;
}

// Unlike Bind this does not open a session, since a new one would have nothing bound to list.
bool GlobalShortcuts::List(QString* why)
{
    if (m_session.isEmpty()) {
        if (why)
            *why = QStringLiteral("no session");
        return false;
    }
    const Answer answer = Ask(kInterface, QStringLiteral("ListShortcuts"),
                              {QVariant::fromValue(QDBusObjectPath(m_session))}, {}, kAnswerMs);
    if (answer.outcome != Answer::Granted) {
        if (why)
            *why = answer.reason;
        return false;
    }
    TakeTriggers(answer.results);
    return true;
}

QString GlobalShortcuts::Trigger(const QString& id) const
{
    const auto it = m_triggers.find(id);
    return it == m_triggers.end() ? QString() : it->second;
}

void GlobalShortcuts::OnActivated(const QDBusMessage& message)
{
    // (o session, s shortcut, t timestamp, a{sv} options)
    const QList<QVariant> arguments = message.arguments();
    const QString session = arguments.value(0).value<QDBusObjectPath>().path();
    // A malformed message yields an empty path, which would equal m_session before a session
    // exists; the first test rules that out.
    if (!m_session.isEmpty() && session == m_session)
        emit activated(arguments.value(1).toString());
}

// Waits inside List for up to kAnswerMs. If the list cannot be read, no signal goes out and
// Trigger keeps giving the old texts.
void GlobalShortcuts::OnShortcutsChanged(const QDBusMessage& message)
{
    const QString session = message.arguments().value(0).value<QDBusObjectPath>().path();
    // The keys are read again from the session rather than from the signal, which some desktops
    // send with the changed shortcuts only.
    if (!m_session.isEmpty() && session == m_session && List())
        emit triggersChanged();
}

} // namespace portal
