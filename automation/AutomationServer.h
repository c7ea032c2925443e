#pragma once
// The automation objects on the session bus. The name org.quorvex.Quorvex; its root object
// /org/quorvex/Quorvex makes objects (CreateObject(s) -> o) and lists the classes
// (ProgIds() -> as), runs a capture the command line asked for (CaptureVerb(kind, profile),
// answered at once) and opens a screen-note layout file another start of the program was given
// (OpenLayout(path), answered at once). A put outside a property's list or range is refused as InvalidArgs; an error
// that repeats a name the client sent cuts a long one short. Every object is served at
// /org/quorvex/Quorvex/<n> with the interface org.quorvex.Quorvex.<interface> (its properties
// through org.freedesktop.DBus.Properties, Release()) and introspection made from the class
// table. A profile also runs Capture() -> i (0 when the capture wrote its file, 1 when it failed
// or made nothing), answered when the capture is over while the bus is served on. A capture that
// waits for a person (a pick on the screen, a dialog) is answered at once with 2, and the
// object's signal CaptureDone(i result) tells its end, so that no caller's call runs out of time
// meanwhile. A second capture meanwhile, or one while the capture window captures, is refused as
// org.quorvex.Quorvex.Error.Busy. The image profile's GetAutoScrollOptions() -> o gives <its
// path>/AutoScrollOptions, which lives as long as the profile. An object belongs to the bus
// client that made it: it ends on Release or when that client leaves; a client has at most 256.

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
    // Capture()'s answer for a capture that waits for a person: CaptureDone comes at its end.
    static constexpr int kCaptureWaits = 2;

    explicit AutomationServer(QDBusConnection bus);
    ~AutomationServer() override;

    // Takes the name and serves the objects; false when the bus cannot be reached or another
    // process has the name (this one then serves nothing).
    bool Start();
    int ObjectCount() const { return int(m_objects.size()); }
    // Called whenever an object is made or freed.
    std::function<void()> objectsChanged;
    // Runs the root's CaptureVerb(kind, profile) (the command line's --capture), from the event
    // loop after the call was answered; without it the call fails.
    std::function<void(const QString& kind, const QString& profile)> captureVerb;
    // Runs the root's OpenLayout(path), from the event loop after the call was answered; without
    // it the call fails.
    std::function<void(const QString& path)> openLayout;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Served
    {
        QString owner; // the unique bus name of the client that made it
        QString interfaceName;
        // Shared with a capture that runs on it, so that a Release meanwhile frees it after.
        std::shared_ptr<AutomationObject> object;
    };
    // What a path names: an object or the auto-scroll options that live in one.
    struct Target
    {
        AutomationObject* object = nullptr;
        QString interfaceName;
        Served* served = nullptr; // the object, or the one the options live in
        bool child = false;
    };

    Target find(const QString& path);
    QString introspectObject(const Target& target, const QString& path) const;
    void handleRoot(const QDBusMessage& message);
    void handleObject(const QDBusMessage& message, const Target& target, const QString& path);
    void handleProperties(const QDBusMessage& message, const Target& target, const QString& path);
    void startCapture(const QDBusMessage& message, const Served& served, const QString& path);
    void release(const QString& path);
    void ownerGone(const QString& owner);
    void reply(const QDBusMessage& message, const QVariantList& values);
    void fail(const QDBusMessage& message, const QString& name, const QString& text);

    QDBusConnection m_bus;
    std::map<QString, Served> m_objects; // by path
    quint64 m_next = 1;
    bool m_capturing = false;
    QDBusServiceWatcher* m_watcher = nullptr;
};

// Writes $XDG_DATA_HOME/dbus-1/services/org.quorvex.Quorvex.service for the program (its
// absolute path, quoted, with -automation) through a temporary name; false with the reason.
bool RegisterAutomationService(const QString& program, QString* failure = nullptr);
// Removes that file when its Exec names the program; true when no file of this program is left.
bool UnregisterAutomationService(const QString& program);
