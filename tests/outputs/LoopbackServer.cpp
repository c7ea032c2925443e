#include "tests/outputs/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testsupport {

LoopbackServer::LoopbackServer(const QString& script, const QStringList& arguments)
{
    // The system's Python: the Debian packages the servers use are installed for it.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(QV_TEST_SERVERS "/") + script} + arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return;
    }
    while (m_process.waitForReadyRead(10000)) {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("PORT "))) {
                m_port = line.mid(5).toInt();
                return;
            }
        }
    }
    m_error = QString::fromUtf8(m_process.readAllStandardError());
}

LoopbackServer::~LoopbackServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool MakeCertificate(const QString& folder, const QString& name, QString& certificate,
                     QString& key)
{
    QDir().mkpath(folder);
    certificate = folder + QStringLiteral("/%1.crt").arg(name);
    key = folder + QStringLiteral("/%1.key").arg(name);
    const bool ip = QRegularExpression(QStringLiteral("^[0-9.]+$")).match(name).hasMatch();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "1", "-subj", "/CN=" + name, "-addext",
                   QStringLiteral("subjectAltName=%1:%2").arg(ip ? "IP" : "DNS", name), "-keyout",
                   key, "-out", certificate});
    return openssl.waitForFinished(20000) && openssl.exitCode() == 0 && QFile::exists(certificate);
}

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace testsupport
