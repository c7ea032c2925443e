/*
 * Serves automation objects over D-Bus from one virtual object that receives the messages for the
 * root path and all paths below it. handleMessage() resolves the path with find(), then passes
 * root calls to handleRoot(), which creates objects, and the rest to handleObject() and
 * handleProperties(). m_objects keeps each object by path together with its creator's bus name,
 * which serves both the limit per client and the cleanup when a client leaves the bus. Captures
 * are queued to the event loop and run one at a time. The two functions at the end write and
 * remove the service file through which the bus can start the program.
 */
#include "automation/AutomationServer.h"

#include "automation/AutomationClasses.h"
#include "capture/CCapture.h"
#include "capture/CaptureManager.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kRootInterface = QStringLiteral("org.quorvex.Quorvex");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kErrorPrefix = QStringLiteral("org.freedesktop.DBus.Error.");

// IImageFile becomes org.quorvex.Quorvex.IImageFile.
QString ObjectInterface(const QString& name)
{
    return kRootInterface + "." + name;
}

// The value as the property's bus type; invalid when the value has another type.
QVariant Typed(char type, const QVariant& value)
{
    // Nothing is converted: a 32-bit number or a boolean sent for an 'n' property comes back
    // invalid, and the caller is told the right type. An accepted short is widened to int, so the
    // objects get int for both number types.
    switch (type) {
    case 'n':
        return value.metaType().id() == QMetaType::Short ? QVariant(int(value.value<short>()))
                                                         : QVariant();
    case 's':
        return value.metaType().id() == QMetaType::QString ? value : QVariant();
    default:
        return value.metaType().id() == QMetaType::Int ? value : QVariant();
    }
}

// The way back from Typed(). The cast to short matters, because the variant's type decides the
// type sent: a plain int would go out as 'i' although the property is declared 'n'.
QVariant OnTheBus(char type, const QVariant& value)
{
    switch (type) {
    case 'n':
        return QVariant::fromValue(short(value.toInt()));
    case 's':
        return value.toString();
    default:
        return value.toInt();
    }
}

// A name a client sent, as an error repeats it: a long one is cut short.
QString Echo(const QString& sent)
{
    // Keeps error replies small whatever the client sends: a name of 200 characters becomes its
    // first 80, then ... (200 characters).
    constexpr qsizetype kLongest = 80;
    if (sent.size() <= kLongest)
        return sent;
    return sent.left(kLongest) + QStringLiteral("... (%1 characters)").arg(sent.size());
}

const char* TypeName(char type)
{
    return type == 'n' ? "a 16-bit number (Int16)" : type == 's' ? "text" : "a 32-bit number (Int32)";
}

// The result points into the caller's vector, which must outlive it. Callers go on with its name,
// the table's spelling, rather than the one the client sent.
const AutomationPropertyInfo* FindProperty(const std::vector<AutomationPropertyInfo>& properties,
                                           const QString& name)
{
    for (const AutomationPropertyInfo& p : properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString ServiceFilePath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The default the XDG base directory rules give for an unset or empty variable.
    if (data.isEmpty())
        data = QDir::homePath() + "/.local/share";
    return data + "/dbus-1/services/" + AutomationServer::kServiceName + ".service";
}

QString ExecLine(const QString& program)
{
    QString quoted = QFileInfo(program).absoluteFilePath();
    // Backslashes are doubled first; the other way round, the backslash put before a quote would
    // be doubled as well. A program /opt/a"b gives "/opt/a\"b" -automation. Unregistering compares
    // this whole line, so a change here leaves files written earlier unrecognised.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return "\"" + quoted + "\" -automation";
}

// The last path part and the interface of the one kind of child object. It has no entry in
// m_objects: find() works it out from its parent.
const QString kChildName = QStringLiteral("AutoScrollOptions");
const QString kChildInterface = QStringLiteral("IAutoScrollOptions");

QString MethodXml(const QString& name, const QString& resultType = {})
{
    QString xml = "<method name=\"" + name + "\">";
    if (!resultType.isEmpty())
        xml += "<arg name=\"result\" type=\"" + resultType + "\" direction=\"out\"/>";
    return xml + "</method>";
}

// Written by hand, as handleProperties() answers these three methods itself; the two must be kept
// in step.
const char* const kPropertiesXml =
    "<interface name=\"org.freedesktop.DBus.Properties\">"
    "<method name=\"Get\"><arg name=\"interface\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/></method>"
    "<method name=\"Set\"><arg name=\"interface\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
    "<method name=\"GetAll\"><arg name=\"interface\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method></interface>";

} // namespace

AutomationServer::AutomationServer(QDBusConnection bus) : m_bus(std::move(bus)) {}

AutomationServer::~AutomationServer()
{
    // m_bus is a handle to a shared connection that may outlive the server, so the whole tree is
    // taken off it here.
    if (m_bus.isConnected())
        m_bus.unregisterObject(QLatin1String(kRootPath), QDBusConnection::UnregisterTree);
}

bool AutomationServer::Start()
{
    if (!m_bus.isConnected())
        return false;
    // Fails when another process holds the name, which makes this the test for a program already
    // serving.
    if (!m_bus.registerService(QLatin1String(kServiceName)))
        return false;
    // SubPath brings the calls for paths below the root here too, so created objects need no
    // registration of their own.
    if (!m_bus.registerVirtualObject(QLatin1String(kRootPath), this,
                                     QDBusConnection::SubPath)) {
        // The name is given back, or clients would be sent to a process that serves nothing under
        // it.
        m_bus.unregisterService(QLatin1String(kServiceName));
        return false;
    }
    // Clients are added as they create objects. m_watcher is set this late, so the other methods
    // check it for null.
    m_watcher = new QDBusServiceWatcher(QString(), m_bus,
                                        QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& owner) { ownerGone(owner); });
    return true;
}

AutomationServer::Target AutomationServer::find(const QString& path)
{
    Target target;
    auto it = m_objects.find(path);
    if (it != m_objects.end()) {
        target.object = it->second.object.get();
        target.interfaceName = it->second.interfaceName;
        target.served = &it->second;
        return target;
    }
    // For a path ending in /7/AutoScrollOptions the parent is the same path up to /7. A null
    // object in the returned target means that nothing is there.
    const QString parent = path.section('/', 0, -2);
    if (path.section('/', -1) != kChildName || (it = m_objects.find(parent)) == m_objects.end())
        return target;
    // Null when the parent's class has no such options, and the path then counts as unknown.
    // served is the parent's entry, since the child lives and ends with it.
    target.object = it->second.object->AutoScrollOptions();
    target.interfaceName = kChildInterface;
    target.served = target.object ? &it->second : nullptr;
    target.child = true;
    return target;
}

QString AutomationServer::introspect(const QString& path) const
{
    if (path == QLatin1String(kRootPath)) {
        QString xml = "<interface name=\"" + kRootInterface + "\">"
                      "<method name=\"CreateObject\"><arg name=\"progId\" type=\"s\" direction=\"in\"/>"
                      "<arg name=\"object\" type=\"o\" direction=\"out\"/></method>" +
                      MethodXml("ProgIds", "as") +
                      "<method name=\"CaptureVerb\"><arg name=\"kind\" type=\"s\" direction=\"in\"/>"
                      "<arg name=\"profile\" type=\"s\" direction=\"in\"/></method>"
                      "<method name=\"OpenLayout\"><arg name=\"path\" type=\"s\" direction=\"in\"/>"
                      "</method></interface>";
        for (const auto& [objectPath, served] : m_objects)
            xml += "<node name=\"" + objectPath.section('/', -1) + "\"/>";
        return xml;
    }
    // The cast is needed because find() hands out pointers that allow changes; find() itself
    // changes nothing.
    const Target target = const_cast<AutomationServer*>(this)->find(path);
    return target.object ? introspectObject(target, path) : QString();
}

QString AutomationServer::introspectObject(const Target& target, const QString&) const
{
    QString xml = "<interface name=\"" + ObjectInterface(target.interfaceName) + "\">";
    for (const AutomationPropertyInfo& p : target.object->Properties())
        xml += QStringLiteral("<property name=\"%1\" type=\"%2\" access=\"%3\"/>")
                   .arg(p.name, QString(QLatin1Char(p.dbusType)),
                        p.writable ? "readwrite" : "read");
    // A child has properties only. handleObject() makes the same tests before it accepts Release,
    // Capture or GetAutoScrollOptions, so a method added here must be added there.
    if (!target.child) {
        if (target.object->Profile())
            xml += MethodXml("Capture", "i") +
                   "<signal name=\"CaptureDone\"><arg name=\"result\" type=\"i\"/></signal>";
        if (target.object->AutoScrollOptions())
            xml += MethodXml("GetAutoScrollOptions", "o");
        xml += MethodXml("Release");
    }
    xml += "</interface>" + QLatin1String(kPropertiesXml);
    if (!target.child && target.object->AutoScrollOptions())
        xml += "<node name=\"" + kChildName + "\"/>";
    return xml;
}

bool AutomationServer::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const QString path = message.path();
    const bool root = path == QLatin1String(kRootPath);
    // The target holds plain pointers into m_objects, good for this message until something erases
    // the entry.
    const Target target = root ? Target() : find(path);
    if (!root && !target.object) {
        fail(message, "UnknownObject", "No object at " + Echo(path));
        // True although the call failed: the error is already sent, and false would tell Qt that
        // the message is still unanswered.
        return true;
    }
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable") &&
        message.member() == QLatin1String("Introspect")) {
        reply(message, {QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object "
                                       "Introspection 1.0//EN\" \"http://www.freedesktop.org/"
                                       "standards/dbus/1.0/introspect.dtd\">\n<node>"
                                       "<interface name=\"org.freedesktop.DBus.Introspectable\">"
                                       "<method name=\"Introspect\"><arg name=\"xml\" type=\"s\" "
                                       "direction=\"out\"/></method></interface>") +
                            introspect(path) + "</node>"});
        return true;
    }
    if (root)
        handleRoot(message);
    else
        handleObject(message, target, path);
    return true;
}

void AutomationServer::handleRoot(const QDBusMessage& message)
{
    // Calls are told apart by name and argument count. CaptureVerb or OpenLayout with a wrong
    // count falls through to the CreateObject test and ends as UnknownMethod.
    const QString member = message.member();
    if (member == "ProgIds") {
        QStringList ids;
        for (const AutomationClass& c : AutomationClasses())
            ids << QString::fromLatin1(c.progId);
        reply(message, {ids});
        return;
    }
    if (member == "CaptureVerb" && message.arguments().size() == 2) {
        // Answered at once: the command line that asked has ended by the time the user is done.
        const QString kind = message.arguments()[0].toString();
        const QString profile = message.arguments()[1].toString();
        // Tested before the reply, so the caller gets an error. The starter's own hand-over takes
        // such an error as a sign to load the program itself.
        if (!captureVerb) {
            fail(message, "NotSupported", QStringLiteral("This process runs no captures"));
            return;
        }
        reply(message, {});
        // Queued, so this handler returns to the event loop first. The texts are copied into the
        // function because the message's handling is over by then; with this as context, the call
        // is dropped if the server is destroyed.
        QMetaObject::invokeMethod(
            this, [this, kind, profile] { captureVerb(kind, profile); }, Qt::QueuedConnection);
        return;
    }
    if (member == "OpenLayout" && message.arguments().size() == 1) {
        const QString path = message.arguments()[0].toString();
        if (!openLayout) {
            fail(message, "NotSupported", QStringLiteral("This process shows no screen notes"));
            return;
        }
        reply(message, {});
        QMetaObject::invokeMethod(this, [this, path] { openLayout(path); }, Qt::QueuedConnection);
        return;
    }
    if (member != "CreateObject" || message.arguments().size() != 1) {
        fail(message, "UnknownMethod", "No method " + Echo(member) + " on " + QLatin1String(kRootPath));
        return;
    }
    const QString progId = message.arguments()[0].toString();
    const AutomationClass* cls = FindAutomationClass(progId);
    if (!cls) {
        fail(message, QStringLiteral("org.quorvex.Quorvex.Error.UnknownProgId"),
             "Unknown ProgID: " + Echo(progId));
        return;
    }
    // For a received message this is the sender's unique bus name, the same name the watcher
    // reports when the client goes.
    const QString owner = message.service();
    int owned = 0;
    for (const auto& [p, served] : m_objects)
        owned += served.owner == owner;
    // Counted before the object is made: a client already at the limit gets an error and nothing
    // is created.
    if (owned >= kObjectsPerClient) {
        fail(message, "LimitsExceeded",
             QStringLiteral("A client has at most %1 objects").arg(kObjectsPerClient));
        return;
    }
    // The number goes up with each object and is not taken back on release, so an old path leads
    // to UnknownObject rather than to a newer object.
    const QString path = QStringLiteral("%1/%2").arg(QLatin1String(kRootPath)).arg(m_next++);
    // Stored before the reply, so the client's next call finds the path.
    m_objects[path] = {owner, QString::fromLatin1(cls->interfaceName), cls->make()};
    if (m_watcher && !m_watcher->watchedServices().contains(owner))
        m_watcher->addWatchedService(owner);
    reply(message, {QVariant::fromValue(QDBusObjectPath(path))});
    if (objectsChanged)
        objectsChanged();
}

void AutomationServer::handleObject(const QDBusMessage& message, const Target& target,
                                    const QString& path)
{
    if (message.interface() == kProperties) {
        handleProperties(message, target, path);
        return;
    }
    const QString member = message.member();
    // D-Bus lets a method call leave out its interface, so an empty one counts as the object's
    // own.
    const bool ownInterface = message.interface().isEmpty() ||
                              message.interface() == ObjectInterface(target.interfaceName);
    if (ownInterface && !target.child && message.arguments().isEmpty()) {
        if (member == "Release") {
            // The reply goes first, then the entry is erased. The target's pointers are dead after
            // that, so nothing may use them before the return.
            reply(message, {});
            release(path);
            return;
        }
        if (member == "Capture" && target.object->Profile()) {
            startCapture(message, *target.served, path);
            return;
        }
        if (member == "GetAutoScrollOptions" && target.object->AutoScrollOptions()) {
            // Just the path is handed out: no object is made, and the child does not count towards
            // the client's limit.
            reply(message, {QVariant::fromValue(QDBusObjectPath(path + "/" + kChildName))});
            return;
        }
    }
    fail(message, "UnknownMethod", "No method " + Echo(member) + " on " + path);
}

void AutomationServer::handleProperties(const QDBusMessage& message, const Target& target,
                                        const QString& path)
{
    const QString member = message.member();
    const QVariantList args = message.arguments();
    const QString ownInterface = ObjectInterface(target.interfaceName);
    AutomationObject& object = *target.object;
    // Kept in a local because the property pointer found below points into it.
    const std::vector<AutomationPropertyInfo> properties = object.Properties();
    // An empty interface name is accepted as the object's own.
    if (!args.isEmpty() && !args[0].toString().isEmpty() && args[0].toString() != ownInterface) {
        fail(message, "UnknownInterface", "No interface " + Echo(args[0].toString()) + " on " + path);
        return;
    }
    if (member == "GetAll" && args.size() == 1) {
        QVariantMap values;
        for (const AutomationPropertyInfo& p : properties) {
            QVariant value;
            object.Get(p.name, value);
            values[p.name] = OnTheBus(p.dbusType, value);
        }
        reply(message, {values});
        return;
    }
    // Past this test the call is Get with two arguments or Set with three, so args[1], and args[2]
    // for Set, exist.
    if ((member != "Get" || args.size() != 2) && (member != "Set" || args.size() != 3)) {
        fail(message, "UnknownMethod", "No method " + Echo(member) + " on " + path);
        return;
    }
    const QString name = args[1].toString();
    const AutomationPropertyInfo* property = FindProperty(properties, name);
    if (!property) {
        fail(message, "UnknownProperty", "No property " + Echo(name) + " in " + ownInterface);
        return;
    }
    if (member == "Get") {
        QVariant value;
        object.Get(property->name, value);
        reply(message, {QVariant::fromValue(QDBusVariant(OnTheBus(property->dbusType, value)))});
        return;
    }
    if (!property->writable) {
        fail(message, "PropertyReadOnly", property->name + " is read-only");
        return;
    }
    // The value arrives wrapped in a bus variant and is unwrapped before its type is checked. An
    // argument that is no variant unwraps to an invalid value and is refused below.
    const QVariant value = Typed(property->dbusType, args[2].value<QDBusVariant>().variant());
    if (!value.isValid()) {
        fail(message, "InvalidArgs",
             QStringLiteral("%1 takes %2").arg(property->name, TypeName(property->dbusType)));
        return;
    }
    // Asked before the put, so a refused value leaves the object as it was and the script hears
    // what is allowed.
    const QString refusal = object.Refusal(property->name, value);
    if (!refusal.isEmpty()) {
        fail(message, "InvalidArgs", refusal);
        return;
    }
    object.Put(property->name, value);
    reply(message, {});
}

void AutomationServer::startCapture(const QDBusMessage& message, const Served& served,
                                    const QString& path)
{
    CaptureManager* manager = GetCaptureManager();
    // m_capturing covers the server's own captures even without a manager; Busy also refuses while
    // other code has the manager marked as busy.
    if (m_capturing || (manager && manager->Busy)) {
        fail(message, QStringLiteral("org.quorvex.Quorvex.Error.Busy"),
             QStringLiteral("A capture is running"));
        return;
    }
    // A share of the object for the queued function: if the client releases it or leaves the bus
    // during the capture, the profile still lives until the capture ends.
    std::shared_ptr<AutomationObject> object = served.object;
    // A person may take longer than any caller's call waits: such a capture is answered now,
    // and its end told by a signal.
    const bool waits = object->Profile()->WaitsForSomeone();
    if (waits)
        reply(message, {kCaptureWaits});
    else
        message.setDelayedReply(true);
    // Set now rather than in the queued function, so that a second Capture arriving before it runs
    // is refused.
    m_capturing = true;
    if (manager)
        manager->Busy = 1;
    // Copied out because the entry behind served may be erased before the signal is sent.
    const QString interfaceName = ObjectInterface(served.interfaceName);
    // The capture runs from the event loop, not inside this call: an overlay or a picking loop
    // waits for the user, and the bus must be served meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, message, object, waits, path, interfaceName] {
            // A capture that ends without writing a file made nothing: the script hears failure.
            CCapture* profile = object->Profile();
            const BOOL captured = profile->Capture() && !profile->CaptureFile.isEmpty();
            // Both flags are cleared before the result goes out, so a script that starts its next
            // capture on hearing it is not told Busy.
            if (CaptureManager* manager = GetCaptureManager())
                manager->Busy = 0;
            m_capturing = false;
            const int result = captured ? 0 : 1;
            if (!waits) {
                reply(message, {result});
                return;
            }
            QDBusMessage done =
                QDBusMessage::createSignal(path, interfaceName, QStringLiteral("CaptureDone"));
            done << result;
            m_bus.send(done);
        },
        Qt::QueuedConnection);
}

void AutomationServer::release(const QString& path)
{
    m_objects.erase(path);
    if (objectsChanged)
        objectsChanged();
}

void AutomationServer::ownerGone(const QString& owner)
{
    bool freed = false;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (it->second.owner == owner) {
            // erase() gives the next entry, which is why the loop steps forward in the other
            // branch alone.
            it = m_objects.erase(it);
            freed = true;
        } else {
            ++it;
        }
    }
    // release() does not end the watch, so a client that had freed everything still gets here;
    // freed is then false and no change is reported.
    if (m_watcher)
        m_watcher->removeWatchedService(owner);
    if (freed && objectsChanged)
        objectsChanged();
}

void AutomationServer::reply(const QDBusMessage& message, const QVariantList& values)
{
    QDBusMessage answer = message.createReply(values);
    m_bus.send(answer);
}

void AutomationServer::fail(const QDBusMessage& message, const QString& name, const QString& text)
{
    // A name with a dot is taken as complete: InvalidArgs gets the standard prefix, while
    // org.quorvex.Quorvex.Error.Busy goes out as it is.
    const QString full = name.contains('.') ? name : kErrorPrefix + name;
    m_bus.send(message.createErrorReply(full, text));
}

bool RegisterAutomationService(const QString& program, QString* failure)
{
    const QString path = ServiceFilePath();
    // The result is not looked at: if the directory cannot be made, opening the file fails and
    // gives the reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure leaves
    // an earlier service file whole. An error while writing shows up at commit() too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (failure)
            *failure = path + ": " + file.errorString();
        return false;
    }
    file.write("[D-BUS Service]\nName=" + QByteArray(AutomationServer::kServiceName) +
               "\nExec=" + ExecLine(program).toUtf8() + "\n");
    if (!file.commit()) {
        if (failure)
            *failure = path + ": " + file.errorString();
        return false;
    }
    return true;
}

bool UnregisterAutomationService(const QString& program)
{
    const QString path = ServiceFilePath();
    QFile file(path);
    // No file to open counts as done: there is no registration to take away.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    file.close();
    // A file that starts another program, or this one from another path, is left alone, and false
    // says so.
    if (!lines.contains("Exec=" + ExecLine(program)))
        return false;
    return QFile::remove(path);
}
