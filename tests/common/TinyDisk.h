#pragma once
// A file system of a few kilobytes, for the tests of what a full disk does: a tmpfs mounted on
// a fresh temporary folder, unmounted with the object. Mounting needs the right to mount (root,
// as in the test containers); without it the test says so and skips.

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace testsupport {

class TinyDisk
{
public:
    explicit TinyDisk(const QString& name, int kilobytes = 64) : m_path(TempPath(name))
    {
        QDir().mkpath(m_path);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", m_path.toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("a small tmpfs could not be mounted: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(m_path.toLocal8Bit().constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why it is not mounted.
    const QString& Why() const { return m_why; }
    const QString& Path() const { return m_path; }

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace testsupport
