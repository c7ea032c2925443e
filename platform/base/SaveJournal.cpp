/*
 * Ties each note to its process through the file name: the constructor writes the note, the
 * destructor removes it, and RemoveLeftovers reads the process id back out of the name to tell an
 * abandoned note from one in use.
 */
#include "platform/base/SaveJournal.h"

#include "platform/base/QuorvexPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace savejournal {

namespace {

QString Folder()
{
    const QString folder = quorvex::ConfigFolder() + "/saving";
    QDir().mkpath(folder);
    return folder;
}

bool Running(qint64 pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under
    // another user. Ids of 0 and below would address process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

Note::Note(const QByteArray& tempPath)
{
    // Keeps names apart when one process holds several notes, even from different threads: 812-0,
    // then 812-1.
    static std::atomic<quint64> next{0};
    const QString name = QStringLiteral("%1-%2").arg(::getpid()).arg(next++);
    QSaveFile file(Folder() + "/" + name);
    // Without a note the save still goes on; only a kill would then leave its file.
    if (file.open(QIODevice::WriteOnly) && file.write(tempPath) == tempPath.size() && file.commit())
        m_note = file.fileName();
}

Note::~Note()
{
    if (!m_note.isEmpty())
        QFile::remove(m_note);
}

QStringList RemoveLeftovers()
{
    QStringList removed;
    const QDir folder(Folder());
    for (const QFileInfo& note : folder.entryInfoList(QDir::Files)) {
        bool isNumber = false;
        // 812-1 gives 812; a file with no number before the dash is left in place.
        const qint64 pid = note.fileName().section('-', 0, 0).toLongLong(&isNumber);
        if (!isNumber || Running(pid))
            continue;
        QFile file(note.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray temp = file.readAll();
        file.close();
        // Only what a save names as its own: a hidden file beside a document.
        const QByteArray name = temp.mid(temp.lastIndexOf('/') + 1);
        if (temp.startsWith('/') && name.startsWith('.') && ::unlink(temp.constData()) == 0)
            removed << QFile::decodeName(temp);
        QFile::remove(note.filePath());
    }
    return removed;
}

} // namespace savejournal
