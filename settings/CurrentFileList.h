#pragma once
// The process-wide list of image files that the image editor steps through with its previous,
// next, first and last commands; the editor and the explorer fill it. Created on first use and
// destroyed at exit; safe to call from any thread.

#include <QString>
#include <QStringList>

#include <mutex>

class CurrentFileList
{
public:
    static CurrentFileList& Instance();
    // A list of one's own (an editor document keeps the files of its folder).
    CurrentFileList() = default;

    // The path at index n, which becomes current; empty (current unchanged) outside the list.
    QString GetAt(int n);
    // Inserts before position; -1 (or a position past the end) appends. The current index stays.
    void Insert(const QString& path, int position = -1);
    void Clear();
    // The index of the first entry equal to path (case-sensitive); -1 when absent.
    int Find(const QString& path) const;
    bool Next(QString& path);
    bool Previous(QString& path);
    bool GetCurrent(QString& path);

    int GetCount() const;
    int GetCurrentIndex() const;

    // Every entry, the current one unchanged.
    QStringList GetFiles() const;

private:
    QString getAt(int n);

    mutable std::mutex m_lock;
    QStringList m_files;
    int m_nCurrent = -1;
};
