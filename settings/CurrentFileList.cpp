/*
 * Keeps an ordered list of paths and a cursor into it behind one mutex. Methods that read an entry
 * take the lock and then call the unlocked getAt, so the range check, the cursor move and the read
 * form one step. Clear puts the cursor back to -1, no current entry.
 */
#include "settings/CurrentFileList.h"

CurrentFileList& CurrentFileList::Instance()
{
    static CurrentFileList list;
    return list;
}

// The caller must hold m_lock. Locking here as well would deadlock, since std::mutex is not
// recursive.
QString CurrentFileList::getAt(int n)
{
    if (n < 0 || n >= m_files.size())
        return {};
    m_nCurrent = n;
    return m_files[n];
}

QString CurrentFileList::GetAt(int n)
{
    std::lock_guard lock(m_lock);
    return getAt(n);
}

void CurrentFileList::Insert(const QString& path, int position)
{
    std::lock_guard lock(m_lock);
    if (position < 0 || position > m_files.size())
        m_files.append(path);
    else
        m_files.insert(position, path);
}

void CurrentFileList::Clear()
{
    std::lock_guard lock(m_lock);
    m_files.clear();
    m_nCurrent = -1;
}

int CurrentFileList::Find(const QString& path) const
{
    std::lock_guard lock(m_lock);
    return int(m_files.indexOf(path));
}

bool CurrentFileList::Next(QString& path)
{
    std::lock_guard lock(m_lock);
    // An empty list stops here too, as -1 equals 0 - 1. With three files and no current entry, -1
    // differs from 2 and index 0 is read.
    if (m_nCurrent == m_files.size() - 1)
        return false;
    path = getAt(m_nCurrent + 1);
    return true;
}

bool CurrentFileList::Previous(QString& path)
{
    std::lock_guard lock(m_lock);
    // Without a current entry there is nothing before it either.
    if (m_nCurrent <= 0)
        return false;
    path = getAt(m_nCurrent - 1);
    return true;
}

bool CurrentFileList::GetCurrent(QString& path)
{
    std::lock_guard lock(m_lock);
    path = getAt(m_nCurrent);
    return true;
}

int CurrentFileList::GetCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_files.size());
}

int CurrentFileList::GetCurrentIndex() const
{
    std::lock_guard lock(m_lock);
    return m_nCurrent;
}

QStringList CurrentFileList::GetFiles() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_files;
}
