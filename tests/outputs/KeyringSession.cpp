/*
 * Gives tests a private D-Bus session bus and an unlocked GNOME keyring in a temporary home, apart
 * from those of the user. The first call of StartKeyringSession starts both and points this
 * process at the new bus; later calls return the remembered result. It has to come before anything
 * here connects to a session bus, because an open connection keeps its old address. The static
 * session ends the bus at process exit.
 */
#include "tests/outputs/KeyringSession.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// Members are destroyed in reverse order, so the temporary home goes last, after the processes
// that use it.
struct Session
{
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> bus;
    std::unique_ptr<QProcess> keyring;
    bool started = false;
    QString failure;

    ~Session()
    {
        // The bus was started here; the keyring daemon ends with it.
        for (QProcess* p : {bus.get()}) {
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                // Also collects the process after a kill, so that QProcess is not destroyed while
                // it still runs.
                p->waitForFinished(3000);
            }
        }
    }

    bool Start()
    {
        const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
        const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (dbus.isEmpty() || daemon.isEmpty()) {
            failure = "dbus-daemon or gnome-keyring-daemon is not installed";
            return false;
        }
        home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quorvex-keyring-XXXXXX");
        const QString root = home->path();
        for (const char* sub : {"data", "config", "run", "cache"})
            QDir(root).mkpath(sub);
        // The runtime folder must be open to its owner only, as the XDG rules demand.
        QFile::setPermissions(root + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root);
        env.insert("XDG_DATA_HOME", root + "/data");
        env.insert("XDG_CONFIG_HOME", root + "/config");
        env.insert("XDG_CACHE_HOME", root + "/cache");
        env.insert("XDG_RUNTIME_DIR", root + "/run");
        env.remove("DBUS_SESSION_BUS_ADDRESS");

        bus = std::make_unique<QProcess>();
        bus->setProcessEnvironment(env);
        // --nofork keeps the bus itself as the child, so terminate reaches it; --print-address=1
        // sends the address to standard output, read below.
        bus->start(dbus, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!bus->waitForStarted(20000) || !bus->waitForReadyRead(20000)) {
            failure = "the session bus did not start";
            return false;
        }
        const QString address = QString::fromUtf8(bus->readLine()).trimmed();
        if (address.isEmpty()) {
            failure = "the session bus gave no address";
            return false;
        }
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);

        // The daemon forks; its first process ends once the keyring is unlocked and owns its
        // name on the bus, and the daemon itself ends with the bus.
        keyring = std::make_unique<QProcess>();
        keyring->setProcessEnvironment(env);
        keyring->start(daemon, {"--daemonize", "--unlock", "--components=secrets"});
        if (!keyring->waitForStarted(20000)) {
            failure = "the keyring daemon did not start";
            return false;
        }
        keyring->write("test-password");
        // The daemon reads the password up to the end of input, so without this it would keep
        // waiting.
        keyring->closeWriteChannel();
        if (!keyring->waitForFinished(30000) || keyring->exitCode() != 0) {
            failure = "the keyring daemon did not come up";
            return false;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);
        return true;
    }
};

} // namespace

namespace testsupport {

bool StartKeyringSession(QString& reason)
{
    static Session session;
    // A failed start is not tried again; its reason is returned each time.
    if (!session.started && session.failure.isEmpty())
        session.started = session.Start();
    reason = session.failure;
    return session.started;
}

} // namespace testsupport
