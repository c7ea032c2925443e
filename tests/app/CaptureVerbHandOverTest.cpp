// The capture verb as a desktop's keyboard shortcut runs it, against a stand-in for the running
// program on a session bus of the test's own: the command hands the request over and ends, and
// while it waits for the answer it has loaded none of the program's window or X libraries.

#include "tests/common/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("org.quorvex.Quorvex");
const QString kRoot = QStringLiteral("/org/quorvex/Quorvex");

// Takes the program's name and path and answers CaptureVerb(kind, profile), noting the request
// and the memory map of the process that made it, read while it waits for the answer.
class RunningProgram : public QDBusVirtualObject
{
public:
    QStringList requests;
    QString callerMaps;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("CaptureVerb"))
            return false;
        QStringList arguments;
        for (const QVariant& a : message.arguments())
            arguments << a.toString();
        requests << arguments.join('|');
        const uint pid = connection.interface()->servicePid(message.service()).value();
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        if (pid && maps.open(QIODevice::ReadOnly))
            callerMaps = QString::fromUtf8(maps.readAll());
        connection.send(message.createReply());
        return true;
    }
};

TEST(CaptureVerbHandOver, TheVerbReachesTheRunningProgramWithoutLoadingItsWindowLibraries)
{
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    QDBusConnection connection = QDBusConnection::sessionBus();
    ASSERT_TRUE(connection.isConnected());
    RunningProgram program;
    ASSERT_TRUE(connection.registerVirtualObject(kRoot, &program));
    ASSERT_TRUE(connection.registerService(kService));

    const struct
    {
        QStringList arguments;
        QString request;
    } cases[] = {
        {{"--capture=screen"}, "screen|"},
        {{"--capture=region", "--profile", "Weekly report"}, "region|Weekly report"},
        {{"--profile=Weekly report", "--capture=last-region"}, "last-region|Weekly report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        program.requests.clear();
        program.callerMaps.clear();
        QProcess verb;
        verb.setProcessChannelMode(QProcess::ForwardedChannels);
        QEventLoop loop;
        QObject::connect(&verb, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&verb, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a bound only: the end is awaited
        verb.start(QStringLiteral(QUORVEX_PROGRAM), c.arguments);
        loop.exec();
        ASSERT_EQ(verb.state(), QProcess::NotRunning) << "the command did not end";
        EXPECT_EQ(verb.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(verb.exitCode(), 0);
        EXPECT_EQ(program.requests, QStringList{c.request});
        // The map was read (the command's own file is in it), and nothing of the windows or the
        // X server was loaded.
        ASSERT_TRUE(program.callerMaps.contains(QFileInfo(QUORVEX_PROGRAM).canonicalFilePath()))
            << program.callerMaps.toStdString();
        for (const char* library : {"libQt6Widgets.so", "libQt6Gui.so", "libX11.so", "libxcb.so",
                                    "libqv_program.so"})
            EXPECT_FALSE(program.callerMaps.contains(library)) << library << " is loaded";
    }
    connection.unregisterService(kService);
    connection.unregisterObject(kRoot);
}

} // namespace
