#include "platform/access/AccessibleLookup.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace accessibility {

namespace {

Q_LOGGING_CATEGORY(lcAccess, "quorvex.access")

constexpr int kCallTimeoutMs = 500;
constexpr int kMaxDepth = 64;
constexpr unsigned kScreenCoordinates = 0;
constexpr int kStateShowing = 25;

const char* const kRegistry = "org.a11y.atspi.Registry";
const char* const kRootPath = "/org/a11y/atspi/accessible/root";
const char* const kNullPath = "/org/a11y/atspi/null";
const char* const kAccessible = "org.a11y.atspi.Accessible";
const char* const kComponent = "org.a11y.atspi.Component";
const char* const kText = "org.a11y.atspi.Text";

// One object on the bus: the name of the program's connection and the object's path.
struct Ref
{
    QString service;
    QString path;
    bool IsNull() const { return service.isEmpty() || path.isEmpty() || path == kNullPath; }
};

Ref ReadRef(const QDBusArgument& arg)
{
    Ref ref;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> ref.service >> path;
    arg.endStructure();
    ref.path = path.path();
    return ref;
}

// The accessibility bus's address: the one the environment names, else the one the session
// bus's launcher hands out.
QString BusAddress()
{
    const QByteArray fromEnv = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                       "org.a11y.Bus", "GetAddress");
    const QDBusMessage reply = session.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

// The connection to the accessibility bus, made on first use and again after it broke.
QDBusConnection Bus()
{
    static QMutex mutex;
    static QString connected;
    QMutexLocker lock(&mutex);
    if (!connected.isEmpty()) {
        QDBusConnection bus(connected);
        if (bus.isConnected())
            return bus;
        QDBusConnection::disconnectFromBus(connected);
        connected.clear();
    }
    const QString address = BusAddress();
    if (address.isEmpty())
        return QDBusConnection(QString());
    static int serial = 0;
    const QString name = QStringLiteral("quorvex-access-%1").arg(++serial);
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        qCInfo(lcAccess) << "no accessibility bus at" << address << bus.lastError().message();
        QDBusConnection::disconnectFromBus(name);
        return bus;
    }
    connected = name;
    return bus;
}

class Caller
{
public:
    explicit Caller(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // The reply's arguments; empty when the call failed or timed out.
    QList<QVariant> Call(const Ref& ref, const char* iface, const char* method,
                         const QList<QVariant>& args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path, iface, method);
        call.setArguments(args);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments();
    }

    std::vector<Ref> Children(const Ref& ref)
    {
        std::vector<Ref> children;
        const QList<QVariant> reply = Call(ref, kAccessible, "GetChildren");
        if (reply.isEmpty())
            return children;
        const QDBusArgument arg = reply.first().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd())
            children.push_back(ReadRef(arg));
        arg.endArray();
        return children;
    }

    std::optional<QRect> Extents(const Ref& ref)
    {
        const QList<QVariant> reply =
            Call(ref, kComponent, "GetExtents", {QVariant::fromValue(kScreenCoordinates)});
        if (reply.isEmpty())
            return std::nullopt;
        const QDBusArgument arg = reply.first().value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        arg.beginStructure();
        arg >> x >> y >> w >> h;
        arg.endStructure();
        return QRect(x, y, w, h);
    }

    Ref ChildAt(const Ref& ref, QPoint pt)
    {
        const QList<QVariant> reply =
            Call(ref, kComponent, "GetAccessibleAtPoint",
                 {QVariant(pt.x()), QVariant(pt.y()), QVariant::fromValue(kScreenCoordinates)});
        if (reply.isEmpty())
            return {};
        return ReadRef(reply.first().value<QDBusArgument>());
    }

    bool Showing(const Ref& ref)
    {
        const QList<QVariant> reply = Call(ref, kAccessible, "GetState");
        if (reply.isEmpty())
            return false;
        const QDBusArgument arg = reply.first().value<QDBusArgument>();
        std::vector<unsigned> words;
        arg.beginArray();
        while (!arg.atEnd()) {
            unsigned word = 0;
            arg >> word;
            words.push_back(word);
        }
        arg.endArray();
        return !words.empty() && (words[0] & (1u << kStateShowing));
    }

    QString Name(const Ref& ref)
    {
        const QList<QVariant> reply = Call(ref, "org.freedesktop.DBus.Properties", "Get",
                                           {QString(kAccessible), QStringLiteral("Name")});
        if (reply.isEmpty())
            return {};
        return reply.first().value<QDBusVariant>().variant().toString();
    }

    qint64 Pid(const QString& service)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID");
        call.setArguments({service});
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return 0;
        return reply.arguments().first().toLongLong();
    }

    AccessibleObject Describe(const Ref& ref, const QRect& rect)
    {
        AccessibleObject object;
        object.rect = rect;
        const QList<QVariant> role = Call(ref, kAccessible, "GetRole");
        object.role = role.isEmpty() ? 0 : role.first().toUInt();
        const QList<QVariant> roleName = Call(ref, kAccessible, "GetRoleName");
        object.roleName = roleName.isEmpty() ? QString() : roleName.first().toString();
        object.name = Name(ref);
        const QList<QVariant> interfaces = Call(ref, kAccessible, "GetInterfaces");
        if (!interfaces.isEmpty() && interfaces.first().toStringList().contains(kText)) {
            const QList<QVariant> text = Call(ref, kText, "GetText", {QVariant(0), QVariant(-1)});
            object.text = text.isEmpty() ? QString() : text.first().toString();
        }
        return object;
    }

private:
    QDBusConnection m_bus;
};

} // namespace

std::optional<AccessibleObject> AccessibleObjectAt(QPoint screen, qint64 pid)
{
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return std::nullopt;
    Caller caller(bus);
    for (const Ref& app : caller.Children(Ref{kRegistry, kRootPath})) {
        if (app.IsNull() || (pid && caller.Pid(app.service) != pid))
            continue;
        for (const Ref& window : caller.Children(app)) {
            if (window.IsNull() || !caller.Showing(window))
                continue;
            std::optional<QRect> rect = caller.Extents(window);
            if (!rect || !rect->contains(screen))
                continue;
            // Down to the deepest object that still holds the point.
            Ref object = window;
            for (int depth = 0; depth < kMaxDepth; ++depth) {
                const Ref child = caller.ChildAt(object, screen);
                if (child.IsNull() || (child.service == object.service && child.path == object.path))
                    break;
                const std::optional<QRect> childRect = caller.Extents(child);
                if (!childRect || !childRect->contains(screen))
                    break;
                object = child;
                rect = childRect;
            }
            return caller.Describe(object, *rect);
        }
    }
    return std::nullopt;
}

} // namespace accessibility
