#include "tests/outputs/LoopbackServer.h"

#include "platform/registry/CBCGPRegistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

HostileServer::HostileServer(Mode mode) : m_mode(mode)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so the kernel picks a free one at bind; getsockname then
    // overwrites address with the real number.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, so the thread finds the listener and port already set; after an early return
    // there is no thread to join.
    m_thread = std::thread([this] { run(); });
}

HostileServer::~HostileServer()
{
    // The thread must be gone before the listener closes, since it still polls that descriptor.
    // The wait for it is about one poll, 50 ms.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void HostileServer::run()
{
    // Silent peers stay open here until the loop ends; closing one would tell the client the
    // connection is over instead of leaving it waiting.
    std::vector<int> held;
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        ++m_connections;
        if (m_mode == Mode::Reset) {
            // A zero linger turns the close into a reset.
            const linger abort{1, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            ::close(peer);
        } else {
            held.push_back(peer);
        }
    }
    for (int peer : held)
        ::close(peer);
}

LoopbackServer::LoopbackServer(const QString& script, const QStringList& arguments)
{
    // The system's Python: the Debian packages the servers use are installed for it.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(QV_TEST_SERVERS "/") + script} + arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return;
    }
    // Python takes seconds to start on a loaded machine.
    while (m_process.waitForReadyRead(30000)) {
        // One read may bring several lines or part of one; an unfinished line stays buffered until
        // its newline comes.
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

std::unique_ptr<LoopbackServer> StartMailServer(const QString& received)
{
    QDir().mkpath(received);
    auto server = std::make_unique<LoopbackServer>(
        "smtp_server.py", QStringList{"--out", received, "--log", received + ".log"});
    // Without a port the settings stay as they were, and the caller reads the reason from the
    // returned object.
    if (server->port() > 0)
        UseMailServer(server->port());
    return server;
}

void UseMailServer(int port)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    reg.CreateKey("Mail");
    reg.Write("Server", QString("127.0.0.1"));
    reg.Write("Port", port);
    reg.Write("Security", 2);
    reg.Write("Sender", QString("me@quorvex.test"));
}

bool UsePhotoService(int port, const QString& key, const QString& secret)
{
    const QString base = QString("http://127.0.0.1:%1/services/").arg(port);
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    if (!reg.CreateKey("Flickr"))
        return false;
    reg.Write("RestUrl", base + "rest/");
    reg.Write("AuthUrl", base + "auth/");
    reg.Write("UploadUrl", base + "upload/");
    reg.Write("ApiKey", key);
    reg.Write("Secret", secret);
    return true;
}

} // namespace testsupport
