#pragma once
// The automation objects on the session bus. The name org.quorvex.Quorvex; its root object
// /org/quorvex/Quorvex makes objects (CreateObject(s) -> o) and lists the classes
// (ProgIds() -> as). Every object is served at /org/quorvex/Quorvex/<n> with the interface
// org.quorvex.Quorvex.<interface> (its properties through org.freedesktop.DBus.Properties,
// Release()) and introspection made from the class table. An object belongs to the bus client
// that made it: it ends on Release or when that client leaves; a client has at most 256.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class AutomationObject;
class QDBusServiceWatcher;

class AutomationServer : public QDBusVirtualObject
{
public:
    static constexpr const char* kServiceName = "org.quorvex.Quorvex";
    static constexpr const char* kRootPath = "/org/quorvex/Quorvex";
    static constexpr int kObjectsPerClient = 256;

    explicit AutomationServer(QDBusConnection bus);
    ~AutomationServer() override;

    // Takes the name and serves the objects; false when the bus cannot be reached or another
    // process has the name (this one then serves nothing).
    bool Start();
    int ObjectCount() const { return int(m_objects.size()); }
    // Called whenever an object is made or freed.
    std::function<void()> objectsChanged;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Served
    {
        QString owner; // the unique bus name of the client that made it
        QString interfaceName;
        std::unique_ptr<AutomationObject> object;
    };

    void handleRoot(const QDBusMessage& message);
    void handleObject(const QDBusMessage& message, Served& served, const QString& path);
    void release(const QString& path);
    void ownerGone(const QString& owner);
    void reply(const QDBusMessage& message, const QVariantList& values);
    void fail(const QDBusMessage& message, const QString& name, const QString& text);

    QDBusConnection m_bus;
    std::map<QString, Served> m_objects; // by path
    quint64 m_next = 1;
    QDBusServiceWatcher* m_watcher = nullptr;
};

// Writes $XDG_DATA_HOME/dbus-1/services/org.quorvex.Quorvex.service for the program (its
// absolute path, quoted, with -automation) through a temporary name; false with the reason.
bool RegisterAutomationService(const QString& program, QString* failure = nullptr);
// Removes that file when its Exec names the program; true when no file of this program is left.
bool UnregisterAutomationService(const QString& program);
