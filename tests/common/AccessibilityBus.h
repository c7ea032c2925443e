#pragma once
// An accessibility bus of the test's own: a session bus (dbus-daemon), the accessibility bus
// launcher on it, and the widget program (tests/platform/AccessWidgets.cpp) publishing a button,
// text fields, a label, a list and an empty label there. A program's lines are waited for as
// long as it runs (a busy machine starts a toolkit slowly); the processes end with the object.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include <memory>
#include <vector>

namespace testsupport {

class AccessibilityBus
{
public:
    enum Widget { Button, Field, Label, List, LongField, Blank };

    // "" when all three run and the widgets are shown, else the reason. The test process's own
    // session bus becomes the new one. Without a widget program only the two buses start.
    QString Start(const QString& widgetProgram)
    {
        m_bus = Launch("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        const QString address = ReadLine(*m_bus);
        if (address.isEmpty())
            return "dbus-daemon gave no address";
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
        qunsetenv("AT_SPI_BUS_ADDRESS");
        m_launcher = Launch("/usr/libexec/at-spi-bus-launcher", {});
        if (widgetProgram.isEmpty())
            return {}; // the bus alone, for a program the caller starts
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        m_widgets = Launch(widgetProgram, {}, &env);
        for (QRect& r : rects) {
            const QStringList v = ReadLine(*m_widgets).split(' ');
            if (v.size() != 4)
                return "the widget program gave no places";
            r = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
        }
        return ReadLine(*m_widgets) == "ready" ? QString() : "the widget program is not ready";
    }
    ~AccessibilityBus()
    {
        // The launcher takes its accessibility bus down when the session bus goes away: it is
        // the last to end, on its own if it can.
        for (auto* p : {&m_other, &m_widgets, &m_bus, &m_launcher}) {
            if (!*p)
                continue;
            if (p == &m_launcher && (*p)->waitForFinished(2000))
                continue;
            (*p)->terminate();
            if (!(*p)->waitForFinished(2000))
                (*p)->kill();
            (*p)->waitForFinished(1000);
        }
    }
    qint64 WidgetsPid() const { return m_widgets ? m_widgets->processId() : 0; }

    // Another program on the bus, which prints `count` lines of "x y w h" and one of its window's
    // id before "ready": "" when it is ready, else the reason.
    QString StartAnother(const QString& program, const QStringList& args, int count)
    {
        m_other = Launch(program, args);
        for (int i = 0; i < count; ++i) {
            const QStringList v = ReadLine(*m_other).split(' ');
            if (v.size() != 4)
                return program + " gave no places";
            otherRects.push_back(QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()));
        }
        otherWindow = ReadLine(*m_other).toULong();
        return ReadLine(*m_other) == "ready" ? QString() : program + " is not ready";
    }
    qint64 OtherPid() const { return m_other ? m_other->processId() : 0; }
    std::vector<QRect> otherRects;
    unsigned long otherWindow = 0;

    QRect rects[6]; // on the screen, by Widget

private:
    static std::unique_ptr<QProcess> Launch(const QString& program, const QStringList& args,
                                            const QProcessEnvironment* env = nullptr)
    {
        auto process = std::make_unique<QProcess>();
        if (env)
            process->setProcessEnvironment(*env);
        process->start(program, args);
        return process;
    }
    // The next line of the process's output; empty when it ended (or never started) first.
    static QString ReadLine(QProcess& process)
    {
        while (!process.canReadLine()) {
            if (process.state() == QProcess::NotRunning)
                return {};
            process.waitForReadyRead(200);
        }
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

    std::unique_ptr<QProcess> m_bus, m_launcher, m_widgets, m_other;
};

} // namespace testsupport
