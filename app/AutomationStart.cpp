#include "app/AutomationStart.h"

#include "app/CaptureVerb.h"
#include "automation/AutomationServer.h"
#include "notes/ScreenNoteCommands.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kIdleCheckMs = 1000;
constexpr int kIdleEndMs = 10000;
// How long a running program has to answer a hand-over (it answers before it opens anything).
constexpr int kHandOverMs = 10000;

bool AWindowShows()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            return true;
    return false;
}

} // namespace

void StartAutomationService(bool automated)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Only a session's own bus: without its address libdbus would launch a bus of its own.
    AutomationServer* server = nullptr;
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        server = new AutomationServer(QDBusConnection::sessionBus());
        server->setParent(app);
        if (!automated) {
            server->captureVerb = RunCaptureVerb;
            // Tells its own failure, with the path.
            server->openLayout = [](const QString& path) {
                ScreenNoteCommands::OpenLayoutFile(path);
            };
        }
        if (!server->Start()) {
            delete server;
            server = nullptr;
        }
    }
    if (!automated)
        return;
    auto* timer = new QTimer(app);
    auto idleMs = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, app, [server, idleMs] {
        const bool busy = (server && server->ObjectCount() > 0) || AWindowShows();
        *idleMs = busy ? 0 : *idleMs + kIdleCheckMs;
        if (*idleMs >= kIdleEndMs)
            QCoreApplication::quit();
    });
    timer->start(kIdleCheckMs);
}

bool HandLayoutToRunningProgram(const QString& path)
{
    // Only a session's own bus, as above.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QLatin1String(AutomationServer::kServiceName);
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QLatin1String(AutomationServer::kRootPath), service, QStringLiteral("OpenLayout"));
    call << path;
    return bus.call(call, QDBus::Block, kHandOverMs).type() == QDBusMessage::ReplyMessage;
}
