/*
 * Reads what other programs show on the screen by asking their accessibility objects over the
 * AT-SPI D-Bus. A public query takes the shared connection from Bus and makes its own Caller,
 * which finds programs, then their windows, then the objects below. Calls block the calling
 * thread. Once a call sent through CallAll goes unanswered, that Caller returns empty replies at
 * once, so a hung program does not cost a timeout for each object. Failed calls come out as null
 * references, empty strings or nullopt, and depth and object counts are bounded because the trees
 * belong to other programs.
 */
#include "platform/access/AccessibleLookup.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>
#include <vector>

namespace accessibility {

namespace {

Q_LOGGING_CATEGORY(lcAccess, "quorvex.access")

constexpr int kCallTimeoutMs = kAccessibleCallTimeoutMs;
// Also ends the descent when a program's tree leads back into itself.
constexpr int kMaxDepth = 64;
// A tree or a screen read stops after this many objects: some programs publish endless tables.
constexpr int kMaxObjects = 4000;
// Unsigned because the coordinate type is a uint32 on the wire; a plain int would be sent with
// another D-Bus type and not match the method's signature.
constexpr unsigned kScreenCoordinates = 0;
// The states are bit positions, not masks: 24 is tested as 1u << 24. Those used here lie below 32,
// so the first word of the state set holds them.
constexpr int kStateActive = 1;
constexpr int kStateChecked = 4;
constexpr int kStateSensitive = 24;
constexpr int kStateShowing = 25;

// Shared by all Callers, and atomic so that queries on several threads can count together. Calls
// are counted when sent, answered or not; asking for the bus address is not counted.
std::atomic<quint64> g_calls{0};

const char* const kRegistry = "org.a11y.atspi.Registry";
const char* const kRootPath = "/org/a11y/atspi/accessible/root";
const char* const kNullPath = "/org/a11y/atspi/null";
const char* const kAccessible = "org.a11y.atspi.Accessible";
const char* const kComponent = "org.a11y.atspi.Component";
const char* const kText = "org.a11y.atspi.Text";
const char* const kValue = "org.a11y.atspi.Value";
const char* const kProperties = "org.freedesktop.DBus.Properties";

// Items a container manages: a list item stands for its list.
const char* const kItemRoles[] = {"list item", "menu item", "check menu item", "radio menu item",
                                  "table cell", "tree item", "page tab"};

// One object on the bus: the name of the program's connection and the object's path.
struct Ref
{
    QString service;
    QString path;
    // AT-SPI gives a special null path where there is no object, so an empty path is not the only
    // sign of one.
    bool IsNull() const { return service.isEmpty() || path.isEmpty() || path == kNullPath; }
};

// Takes one structure of a string and an object path off the argument. The fields must be read in
// wire order, and reading moves the argument on, which lets ReadChildren call this repeatedly.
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
    // An empty address tells Bus that there is nothing to connect to.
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
    static QByteArray named; // the address the environment gave when connecting
    // The lock covers checking, dropping and making the connection as one step, so two threads
    // cannot both replace it.
    QMutexLocker lock(&mutex);
    const QByteArray fromEnv = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!connected.isEmpty()) {
        QDBusConnection bus(connected);
        // A working connection is dropped too when AT_SPI_BUS_ADDRESS has changed since it was
        // made, so that the next query goes to the bus named now.
        if (bus.isConnected() && fromEnv == named)
            return bus;
        QDBusConnection::disconnectFromBus(connected);
        connected.clear();
    }
    named = fromEnv;
    const QString address = BusAddress();
    if (address.isEmpty())
        return QDBusConnection(QString());
    static int serial = 0;
    // Qt finds connections by name and hands back the existing one for a name in use. A new number
    // for each attempt, quorvex-access-1 and then quorvex-access-2, makes it connect afresh.
    const QString name = QStringLiteral("quorvex-access-%1").arg(++serial);
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        qCInfo(lcAccess) << "no accessibility bus at" << address << bus.lastError().message();
        // This only takes the name out of Qt's table; the local handle stays valid and reports
        // itself as not connected. As connected is still empty, the next call tries again.
        QDBusConnection::disconnectFromBus(name);
        return bus;
    }
    connected = name;
    return bus;
}

// One call to an object of a program on the bus.
struct Request
{
    Ref ref;
    // The interface and method are bare pointers, so they must point to strings that outlive the
    // request, as the constants and literals used here do.
    const char* iface;
    const char* method;
    QList<QVariant> args;
};

// A failed call and an object without children both give an empty list. Null references are kept,
// so the callers have to skip them.
std::vector<Ref> ReadChildren(const QList<QVariant>& reply)
{
    std::vector<Ref> children;
    if (reply.isEmpty())
        return children;
    const QDBusArgument arg = reply.first().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd())
        children.push_back(ReadRef(arg));
    arg.endArray();
    return children;
}

// Nullopt means that the call failed, which keeps it apart from an object that reports an empty
// rectangle.
std::optional<QRect> ReadExtents(const QList<QVariant>& reply)
{
    if (reply.isEmpty())
        return std::nullopt;
    const QDBusArgument arg = reply.first().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return QRect(x, y, w, h);
}

// The first word of the object's states; 0 when it gives none.
unsigned ReadStates(const QList<QVariant>& reply)
{
    if (reply.isEmpty())
        return 0;
    const QDBusArgument arg = reply.first().value<QDBusArgument>();
    // The state set is an array of 32-bit words, lowest states first: state 25 is bit 25 of the
    // first word, and state 32 would be bit 0 of the second. The later words are read but not
    // used.
    std::vector<unsigned> words;
    arg.beginArray();
    while (!arg.atEnd()) {
        unsigned word = 0;
        arg >> word;
        words.push_back(word);
    }
    arg.endArray();
    return words.empty() ? 0 : words[0];
}

QVariant ReadProperty(const QList<QVariant>& reply)
{
    // Properties.Get wraps its value in a D-Bus variant, so one more layer comes off here than in
    // ReadString.
    return reply.isEmpty() ? QVariant() : reply.first().value<QDBusVariant>().variant();
}

QString ReadString(const QList<QVariant>& reply)
{
    return reply.isEmpty() ? QString() : reply.first().toString();
}

// Makes the calls of one query. The timeout flag is not cleared, so a new query needs a new
// Caller; with an old one, a single hung program would silence the calls to all others.
class Caller
{
public:
    explicit Caller(QDBusConnection bus, int callTimeoutMs = kCallTimeoutMs)
        : m_bus(std::move(bus)), m_callTimeoutMs(callTimeoutMs)
    {
    }

    // The reply's arguments; empty when the call failed or timed out.
    // After one call went unanswered no other is made: the program has stopped answering.
    QList<QVariant> Call(const Ref& ref, const char* iface, const char* method,
                         const QList<QVariant>& args = {})
    {
        // CallAll gives one reply for each request, failed or not, so front() exists here.
        return CallAll({{ref, iface, method, args}}).front();
    }

    // The calls sent together and their replies waited for together, in the order given. Each
    // round trip waits for the program (and the bus) to be given a processor, which on a busy
    // machine costs more than the work itself: a batch costs about what one call costs.
    std::vector<QList<QVariant>> CallAll(const std::vector<Request>& requests)
    {
        // Sized before anything is sent, so that replies[i] belongs to requests[i] on both ways
        // out. Describe reads the replies by fixed index and depends on this.
        std::vector<QList<QVariant>> replies(requests.size());
        if (m_timedOut)
            return replies;
        std::vector<QDBusPendingCall> pending;
        pending.reserve(requests.size());
        for (const Request& r : requests) {
            ++g_calls;
            QDBusMessage call = QDBusMessage::createMethodCall(r.ref.service, r.ref.path, r.iface, r.method);
            call.setArguments(r.args);
            pending.push_back(m_bus.asyncCall(call, m_callTimeoutMs));
        }
        // All calls are already under way, so their time limits run side by side: seven calls to a
        // hung program end after about one time limit, not seven.
        for (size_t i = 0; i < pending.size(); ++i) {
            pending[i].waitForFinished();
            const QDBusMessage reply = pending[i].reply();
            // Other errors, such as an interface that the object lacks, leave just their own reply
            // empty. Only a missing answer marks the program as stuck.
            if (reply.type() == QDBusMessage::ReplyMessage)
                replies[i] = reply.arguments();
            else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                     || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
                m_timedOut = true;
        }
        // One unanswered call empties the whole batch, including replies that did arrive, so that
        // no object is put together from half of its answers.
        if (m_timedOut)
            std::fill(replies.begin(), replies.end(), QList<QVariant>());
        return replies;
    }
    // After a timeout the replies look just like those of an object with nothing to tell, so this
    // is how a query learns that its result is incomplete.
    bool TimedOut() const { return m_timedOut; }

    std::vector<Ref> Children(const Ref& ref) { return ReadChildren(Call(ref, kAccessible, "GetChildren")); }

    static Request ExtentsRequest(const Ref& ref)
    {
        return {ref, kComponent, "GetExtents", {QVariant::fromValue(kScreenCoordinates)}};
    }

    std::optional<QRect> Extents(const Ref& ref) { return ReadExtents(CallAll({ExtentsRequest(ref)}).front()); }

    // The places of the objects, asked for together.
    std::vector<std::optional<QRect>> AllExtents(const std::vector<Ref>& refs)
    {
        // The results keep the order of refs, failed ones included, and Tree matches them to the
        // children by index.
        std::vector<Request> requests;
        for (const Ref& ref : refs)
            requests.push_back(ExtentsRequest(ref));
        std::vector<std::optional<QRect>> rects;
        for (const QList<QVariant>& reply : CallAll(requests))
            rects.push_back(ReadExtents(reply));
        return rects;
    }

    Ref ChildAt(const Ref& ref, QPoint pt)
    {
        const QList<QVariant> reply =
            Call(ref, kComponent, "GetAccessibleAtPoint",
                 {QVariant(pt.x()), QVariant(pt.y()), QVariant::fromValue(kScreenCoordinates)});
        // A failed call gives a null reference, which FindAt takes as nothing deeper at this
        // point.
        if (reply.isEmpty())
            return {};
        return ReadRef(reply.first().value<QDBusArgument>());
    }

    unsigned States(const Ref& ref) { return ReadStates(Call(ref, kAccessible, "GetState")); }

    bool Showing(const Ref& ref) { return States(ref) & (1u << kStateShowing); }

    // The objects below the object, location only, while the budget and the time last.
    std::vector<LocatedObject> Located(const Ref& ref, int depth, int& budget,
                                       const QElapsedTimer& clock, int maxMs)
    {
        std::vector<LocatedObject> found;
        if (depth >= kMaxDepth)
            return found;
        for (const Ref& child : Children(ref)) {
            if (child.IsNull())
                continue;
            // The budget is shared by the whole recursion, not given to each level: with 3 left,
            // the next three objects bring it to 0 and the fourth to -1, which ends this loop and
            // those of the levels above. What was found until then is kept.
            if (--budget < 0 || clock.elapsed() > maxMs || m_timedOut)
                break;
            LocatedObject object;
            // An object without a known place stays in the list with an empty rectangle, because
            // its children may still have places.
            object.rect = Extents(child).value_or(QRect());
            const unsigned states = States(child);
            object.sensitive = states & (1u << kStateSensitive);
            object.showing = states & (1u << kStateShowing);
            // The role name costs another round trip, so it is fetched only for objects that are
            // insensitive or not showing. For the others roleName stays empty.
            if (!object.sensitive || !object.showing) {
                const QList<QVariant> role = Call(child, kAccessible, "GetRoleName");
                object.roleName = role.isEmpty() ? QString() : role.first().toString();
            }
            object.children = Located(child, depth + 1, budget, clock, maxMs);
            found.push_back(std::move(object));
        }
        return found;
    }

    QVariant Property(const Ref& ref, const char* iface, const char* name)
    {
        const QList<QVariant> reply =
            Call(ref, kProperties, "Get", {QString(iface), QString(name)});
        if (reply.isEmpty())
            return {};
        return reply.first().value<QDBusVariant>().variant();
    }

    QString Name(const Ref& ref) { return Property(ref, kAccessible, "Name").toString(); }

    Ref Parent(const Ref& ref)
    {
        const QVariant parent = Property(ref, kAccessible, "Parent");
        // The parent is a structure inside the property's variant, so it arrives as a
        // QDBusArgument still to be read. An invalid variant from a failed call ends here as a
        // null reference.
        if (!parent.canConvert<QDBusArgument>())
            return {};
        return ReadRef(parent.value<QDBusArgument>());
    }

    QStringList Interfaces(const Ref& ref)
    {
        const QList<QVariant> reply = Call(ref, kAccessible, "GetInterfaces");
        return reply.isEmpty() ? QStringList() : reply.first().toStringList();
    }

    QString Text(const Ref& ref)
    {
        // An end offset of -1 asks for everything up to the end of the text.
        const QList<QVariant> text = Call(ref, kText, "GetText", {QVariant(0), QVariant(-1)});
        return text.isEmpty() ? QString() : text.first().toString();
    }

    // Asks the bus itself which process owns the connection, so a hung program does not hold up
    // the answer. It goes round CallAll and neither reads nor sets the timeout flag. 0 means
    // unknown.
    qint64 Pid(const QString& service)
    {
        ++g_calls;
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID");
        call.setArguments({service});
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_callTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return 0;
        return reply.arguments().first().toLongLong();
    }

    // The object's description; its children too when asked (in the same batch of calls).
    AccessibleObject Describe(const Ref& ref, const QRect& rect, std::vector<Ref>* children = nullptr)
    {
        AccessibleObject object;
        object.rect = rect;
        // The replies are read below by position, 0 for the role up to 5 for the interfaces. The
        // children are optional and therefore last, at 6; a request put in before them shifts the
        // indices.
        std::vector<Request> requests = {
            {ref, kAccessible, "GetRole", {}},
            {ref, kAccessible, "GetRoleName", {}},
            {ref, kProperties, "Get", {QString(kAccessible), QString("Name")}},
            {ref, kProperties, "Get", {QString(kAccessible), QString("Description")}},
            {ref, kAccessible, "GetState", {}},
            {ref, kAccessible, "GetInterfaces", {}},
        };
        if (children)
            requests.push_back({ref, kAccessible, "GetChildren", {}});
        const std::vector<QList<QVariant>> replies = CallAll(requests);
        object.role = replies[0].isEmpty() ? 0 : replies[0].first().toUInt();
        object.roleName = ReadString(replies[1]);
        object.name = ReadProperty(replies[2]).toString();
        object.description = ReadProperty(replies[3]).toString();
        const unsigned states = ReadStates(replies[4]);
        object.sensitive = states & (1u << kStateSensitive);
        object.checked = states & (1u << kStateChecked);
        if (children)
            *children = ReadChildren(replies[6]);
        const QStringList interfaces = replies[5].isEmpty() ? QStringList() : replies[5].first().toStringList();
        // Whether there is text or a number is known only from the interface list, so these calls
        // follow the batch and are made just for objects that offer them.
        if (interfaces.contains(kText))
            object.text = Text(ref);
        // Text goes before the number: an object offering both is valued by its text, and the
        // number is asked for only when the text is empty.
        if (!object.text.isEmpty())
            object.value = object.text;
        else if (interfaces.contains(kValue)) {
            const QVariant number = Property(ref, kValue, "CurrentValue");
            if (number.isValid())
                object.value = QString::number(number.toDouble());
        }
        return object;
    }

    // The object with its descendants, while the budget lasts.
    AccessibleNode Tree(const Ref& ref, const QRect& rect, int depth, int& budget)
    {
        AccessibleNode node;
        std::vector<Ref> children;
        // At the depth limit the object is still described but its children are not asked for,
        // which ends the recursion.
        node.object = Describe(ref, rect, depth < kMaxDepth ? &children : nullptr);
        std::erase_if(children, [](const Ref& child) { return child.IsNull(); });
        // Cut down before the places are asked for, as AllExtents sends one call for each child:
        // with 10 left in the budget and 500 children, 10 calls are sent. The max with 0 keeps a
        // negative budget from turning into a huge size_t.
        if (children.size() > size_t(std::max(budget, 0)))
            children.resize(size_t(std::max(budget, 0)));
        const std::vector<std::optional<QRect>> rects = AllExtents(children);
        for (size_t i = 0; i < children.size(); ++i) {
            // Checked again for each child, since the subtrees of the children before it draw on
            // the same budget.
            if (--budget < 0)
                break;
            node.children.push_back(Tree(children[i], rects[i].value_or(QRect()), depth + 1, budget));
        }
        return node;
    }

    // What the object shows inside the area, added to the texts.
    void ShownTexts(const Ref& ref, const QRect& area, int depth, int& budget, QStringList& texts)
    {
        // Showing is tested last because it is a call to the program; with the budget or depth
        // used up, nothing more is sent.
        if (--budget < 0 || depth > kMaxDepth || !Showing(ref))
            return;
        const std::optional<QRect> rect = Extents(ref);
        // An object outside the area is dropped together with everything below it, which spares
        // the calls for that whole branch.
        if (!rect || !rect->intersects(area))
            return;
        // A text stands for its whole branch: returning here keeps the children from adding the
        // same words again. An object whose text is empty goes on to its children.
        if (Interfaces(ref).contains(kText)) {
            const QString text = Text(ref);
            if (!text.isEmpty()) {
                texts << text;
                return;
            }
        }
        const std::vector<Ref> children = Children(ref);
        // Names are taken from objects without children only, so the titles of containers do not
        // mix with the texts inside them.
        if (children.empty()) {
            const QString name = Name(ref);
            if (!name.isEmpty())
                texts << name;
            return;
        }
        for (const Ref& child : children)
            if (!child.IsNull())
                ShownTexts(child, area, depth + 1, budget, texts);
    }

    // The programs on the bus, this one left out: a call to ourselves would wait for a reply
    // that only our own event loop can send.
    std::vector<Ref> Programs(qint64 pid)
    {
        std::vector<Ref> programs;
        const qint64 self = QCoreApplication::applicationPid();
        for (const Ref& app : Children(Ref{kRegistry, kRootPath})) {
            if (app.IsNull())
                continue;
            const qint64 owner = Pid(app.service);
            // A pid of 0 accepts any other program. With a pid given, a program whose owner is
            // unknown (0) does not match and is left out.
            if (owner == self || (pid && owner != pid))
                continue;
            programs.push_back(app);
        }
        return programs;
    }

    // The deepest object at the point and its place.
    std::optional<std::pair<Ref, QRect>> FindAt(QPoint screen, qint64 pid)
    {
        // Goes through the windows in the order the bus lists them and settles on the first
        // showing one that holds the point.
        for (const Ref& app : Programs(pid)) {
            for (const Ref& window : Children(app)) {
                if (window.IsNull() || !Showing(window))
                    continue;
                std::optional<QRect> rect = Extents(window);
                if (!rect || !rect->contains(screen))
                    continue;
                // Down to the deepest object that still holds the point.
                Ref object = window;
                for (int depth = 0; depth < kMaxDepth; ++depth) {
                    const Ref child = ChildAt(object, screen);
                    // A program may answer with the very object that was asked when nothing lies
                    // deeper. Without this test the loop would ask the same question until the
                    // depth limit.
                    if (child.IsNull() ||
                        (child.service == object.service && child.path == object.path))
                        break;
                    const std::optional<QRect> childRect = Extents(child);
                    // The descent stops at the last object whose own rectangle holds the point, so
                    // the object and the rectangle returned belong together.
                    if (!childRect || !childRect->contains(screen))
                        break;
                    object = child;
                    rect = childRect;
                }
                // Leaves both loops even when nothing was found below the window, which is then
                // the answer itself.
                return std::make_pair(object, *rect);
            }
        }
        return std::nullopt;
    }

private:
    QDBusConnection m_bus;
    int m_callTimeoutMs;
    // Set by CallAll when a call gets no answer, and kept for the life of the Caller.
    bool m_timedOut = false;
};

} // namespace

std::optional<std::vector<LocatedObject>> AccessibleWindowObjects(qint64 pid, const QRect& client,
                                                                  int maxObjects, int maxMs,
                                                                  bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    QDBusConnection bus = Bus();
    // A pid of 0 is refused here because Programs would take it as any program.
    if (!bus.isConnected() || pid <= 0)
        return std::nullopt;
    Caller caller(bus);
    QElapsedTimer clock;
    clock.start();
    // The program's window that covers most of the client area.
    Ref best;
    // Starting at half the client area makes a window cover more than that to be chosen: for a
    // client area of 800 by 600, more than 240000 pixels. The product is taken in 64 bits so that
    // it cannot overflow an int.
    qint64 bestArea = qint64(client.width()) * client.height() / 2;
    for (const Ref& app : caller.Programs(pid))
        for (const Ref& window : caller.Children(app)) {
            if (window.IsNull())
                continue;
            // A window whose place is unknown counts as an empty rectangle, shares no area and is
            // not chosen.
            const QRect shared = caller.Extents(window).value_or(QRect()).intersected(client);
            const qint64 area = qint64(shared.width()) * shared.height();
            if (area > bestArea) {
                bestArea = area;
                best = window;
            }
        }
    std::vector<LocatedObject> objects;
    if (!best.IsNull()) {
        // maxObjects is counted down over all levels together, while maxMs is measured from before
        // the search for the window.
        int budget = maxObjects;
        objects = caller.Located(best, 0, budget, clock, maxMs);
    }
    // A timeout discards the objects already found, and the flag tells it from having no matching
    // window. Running out of objects or of maxMs is not a failure: the part that was read is
    // returned.
    if (caller.TimedOut()) {
        if (timedOut)
            *timedOut = true;
        return std::nullopt;
    }
    if (best.IsNull())
        return std::nullopt;
    return objects;
}

// The total since the program started, so the cost of a query is the difference between two
// readings, provided no other thread asks meanwhile.
quint64 AccessibleCallCount()
{
    return g_calls;
}

bool AccessibilityBusAvailable()
{
    // Makes the connection when there is none yet, so the first call can block while the address
    // is looked up.
    return Bus().isConnected();
}

std::optional<AccessibleObject> AccessibleObjectAt(QPoint screen, qint64 pid)
{
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return std::nullopt;
    Caller caller(bus);
    const auto found = caller.FindAt(screen, pid);
    if (!found)
        return std::nullopt;
    // The rectangle found on the way down is passed along, which saves asking for it again.
    return caller.Describe(found->first, found->second);
}

std::optional<AccessibleNode> AccessibleTreeAt(QPoint screen, qint64 pid)
{
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return std::nullopt;
    Caller caller(bus);
    auto found = caller.FindAt(screen, pid);
    if (!found)
        return std::nullopt;
    Ref root = found->first;
    QRect rect = found->second;
    const QList<QVariant> roleName = caller.Call(root, kAccessible, "GetRoleName");
    const QString role = roleName.isEmpty() ? QString() : roleName.first().toString();
    // A childless item gives way to its parent, so pointing at one row of a list returns the whole
    // list. An item with children of its own stays the root. The children are asked for only when
    // the role is one of those listed.
    if (std::find(std::begin(kItemRoles), std::end(kItemRoles), role) != std::end(kItemRoles) &&
        caller.Children(root).empty()) {
        const Ref parent = caller.Parent(root);
        if (!parent.IsNull()) {
            root = parent;
            // The rectangle has to change together with the root, or the list would carry the
            // place of its item.
            rect = caller.Extents(parent).value_or(QRect());
        }
    }
    // The budget counts descendants, so the root comes on top of it.
    int budget = kMaxObjects;
    return caller.Tree(root, rect, 0, budget);
}

std::optional<AccessibleNode> AccessibleWindowTree(qint64 pid, const QString& name, int callTimeoutMs)
{
    QDBusConnection bus = Bus();
    if (!bus.isConnected() || pid <= 0)
        return std::nullopt;
    Caller caller(bus, callTimeoutMs);
    // A message box may bear the name of the window it stands over: the active one comes first.
    Ref chosen;
    for (const Ref& app : caller.Programs(pid))
        for (const Ref& window : caller.Children(app)) {
            // The name must match exactly, and comparing it first spares asking for the states of
            // the other windows.
            if (window.IsNull() || caller.Name(window) != name)
                continue;
            const unsigned states = caller.States(window);
            if (!(states & (1u << kStateShowing)))
                continue;
            // The first showing window of that name is kept as a fallback, and an active one found
            // later replaces it. Should several be active, the last one stands.
            if (chosen.IsNull() || (states & (1u << kStateActive)))
                chosen = window;
        }
    if (chosen.IsNull())
        return std::nullopt;
    int budget = kMaxObjects;
    AccessibleNode tree = caller.Tree(chosen, caller.Extents(chosen).value_or(QRect()), 0, budget);
    // After a timeout the tree may hold nodes with nothing filled in, so no tree is returned
    // rather than a partial one.
    if (caller.TimedOut())
        return std::nullopt;
    return tree;
}

QStringList AccessibleTextsIn(const QRect& area)
{
    QStringList texts;
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return texts;
    Caller caller(bus);
    // One budget serves all programs and windows, so what the first ones use is missing for the
    // later ones.
    int budget = kMaxObjects;
    // A pid of 0 takes in all programs but this one. The texts come in the order of the object
    // trees, not sorted by their place on the screen.
    for (const Ref& app : caller.Programs(0))
        for (const Ref& window : caller.Children(app))
            if (!window.IsNull())
                caller.ShownTexts(window, area, 0, budget, texts);
    return texts;
}

} // namespace accessibility
