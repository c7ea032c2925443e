#pragma once
// A sqlite3 shell, another program as far as the store can tell, that holds a database with the
// statements it is given ("BEGIN IMMEDIATE;" holds a write lock) until it is released.

#include <QProcess>
#include <QString>

namespace testsupport {

class SqliteLock
{
public:
    SqliteLock(const QString& database, const QString& statements)
    {
        m_shell.start("sqlite3", {database});
        m_shell.waitForStarted(10000);
        m_shell.write((statements + "\n.print held\n").toUtf8());
        // What the statements print comes first.
        while (!m_held && (m_shell.canReadLine() || m_shell.waitForReadyRead(10000)))
            m_held = m_shell.readLine().trimmed() == "held";
    }
    ~SqliteLock() { Release(); }
    SqliteLock(const SqliteLock&) = delete;
    SqliteLock& operator=(const SqliteLock&) = delete;

    // Whether the statements ran; the shell's complaint otherwise.
    bool Held() const { return m_held; }
    QByteArray Errors() { return m_shell.readAllStandardError(); }
    // Ends the shell; its open transaction is rolled back.
    void Release()
    {
        if (m_shell.state() == QProcess::NotRunning)
            return;
        m_shell.closeWriteChannel();
        m_shell.waitForFinished(10000);
    }

private:
    QProcess m_shell;
    bool m_held = false;
};

} // namespace testsupport
