#pragma once
// The temporary files a save writes beside its document, noted while they exist: a save that
// never ended (the program killed mid-way, a crash, a power cut) leaves its note behind, and the
// next start removes the file the note names. The notes live in the configuration folder's
// "saving" folder, one small file each, named by the process that wrote it; a note of a process
// still running is left alone.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace savejournal {

class Note
{
public:
    // Notes the temporary file (its path as the file system has it).
    explicit Note(const QByteArray& tempPath);
    // Takes the note away: call once the file was renamed or removed.
    ~Note();
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

private:
    QString m_note;
};

// Removes the temporary files noted by programs that have ended, and their notes; the paths
// removed. A noted file that is gone (the save ended before its note was taken away) only loses
// its note.
QStringList RemoveLeftovers();

} // namespace savejournal
