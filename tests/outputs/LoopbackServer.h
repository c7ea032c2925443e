#pragma once
// A test server on 127.0.0.1: one of the Python scripts in tests/outputs/servers, started on a
// free port and ended with the object.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

class LoopbackServer
{
public:
    // Starts servers/<script> with the arguments and waits until it says its port.
    LoopbackServer(const QString& script, const QStringList& arguments);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // 0 when it did not start; error() says why.
    int port() const { return m_port; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// A server on 127.0.0.1 that misbehaves from the first byte: it takes every connection and then
// either says nothing (Silent: a hung server) or drops it at once with a reset (Reset). Runs on a
// thread of its own until the object goes.
class HostileServer
{
public:
    enum class Mode { Silent, Reset };
    explicit HostileServer(Mode mode);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // 0 when no socket could be had.
    int port() const { return m_port; }
    // Connections taken so far.
    int connections() const { return m_connections; }

private:
    void run();

    Mode m_mode;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// A throwaway self-signed certificate and key for the name (an IP address or a DNS name), made
// by openssl in the folder; the certificate also serves as its own authority. False on failure.
bool MakeCertificate(const QString& folder, const QString& name, QString& certificate,
                     QString& key);

// The lines of a text file.
QStringList ReadLines(const QString& path);

// The program's mail server setting: 127.0.0.1 at the port, without logon or TLS, sending as
// me@quorvex.test.
void UseMailServer(int port);
// The program's photo service settings: photo_server.py at 127.0.0.1:port, with the key and the
// secret it was started with. False when the settings could not be written.
bool UsePhotoService(int port, const QString& key, const QString& secret);
// A mail server on 127.0.0.1 that keeps each message it takes in a numbered folder below
// received (created), set as the program's mail server once it runs.
std::unique_ptr<LoopbackServer> StartMailServer(const QString& received);

} // namespace testsupport
