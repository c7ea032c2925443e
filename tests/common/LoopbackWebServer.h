#pragma once
// python3's web server on a free loopback port, serving one folder (0 as the port when it did
// not start).

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

class LoopbackWebServer
{
public:
    explicit LoopbackWebServer(const QString& folder)
    {
        m_process.setWorkingDirectory(folder);
        m_process.start("python3", {"-u", "-m", "http.server", "--bind", "127.0.0.1", "0"});
        const QRegularExpression portLine("port (\\d+)");
        QByteArray out;
        // Python takes seconds to start on a loaded machine; a minute at most.
        const QDeadlineTimer deadline(60000);
        while (m_port == 0 && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            out += m_process.readAllStandardOutput();
            const auto match = portLine.match(QString::fromUtf8(out));
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
    }
    ~LoopbackWebServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    LoopbackWebServer(const LoopbackWebServer&) = delete;
    LoopbackWebServer& operator=(const LoopbackWebServer&) = delete;

    QString Url(const QString& path) const
    {
        return QString("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
    }
    int m_port = 0;

private:
    QProcess m_process;
};

} // namespace testsupport
