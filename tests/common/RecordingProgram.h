#pragma once
// A stand-in for a desktop program (xdg-email, xdg-open, ...) that writes the arguments it was
// started with, one a line, to a file: first on PATH while the object lives.

#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

class RecordingProgram
{
public:
    explicit RecordingProgram(const QString& name)
        : m_record(TempPath(name + "-arguments")), m_path(qgetenv("PATH"))
    {
        const QString bin = TempPath(name + "-bin");
        QDir().mkpath(bin);
        QFile tool(bin + "/" + name);
        if (tool.open(QIODevice::WriteOnly)) {
            tool.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + m_record +
                        "'\n")
                           .toUtf8());
            tool.close();
            tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_path);
    }
    ~RecordingProgram() { qputenv("PATH", m_path); }
    RecordingProgram(const RecordingProgram&) = delete;
    RecordingProgram& operator=(const RecordingProgram&) = delete;

    // The arguments of the last start, one a line; empty before the first.
    QString Arguments() const
    {
        QFile file(m_record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString m_record;
    QByteArray m_path;
};

} // namespace testsupport
