#include "app/AutomationStart.h"

#include "app/CaptureVerb.h"
#include "automation/AutomationServer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kIdleCheckMs = 1000;
constexpr int kIdleEndMs = 10000;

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
        if (!automated)
            server->captureVerb = RunCaptureVerb;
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
