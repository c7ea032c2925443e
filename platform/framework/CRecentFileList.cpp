/*
 * Holds a bounded list of paths in memory, newest first, and copies it to and from one profile
 * section. Add and Remove change only the memory copy, so a change lasts beyond the object only if
 * WriteList follows, and ReadList drops whatever was in memory. Index 0 here is entry 1 in the
 * profile.
 */
#include "platform/framework/CRecentFileList.h"

#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"

#include <QFileInfo>

CRecentFileList::CRecentFileList(UINT nStart, const QString& section, const QString& entryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(section), m_strEntryFormat(entryFormat),
      m_nSize(nSize > 0 ? nSize : 0), m_nMaxDisplayLength(nMaxDispLen)
{
}

QString CRecentFileList::operator[](int nIndex) const
{
    return nIndex >= 0 && nIndex < m_arrNames.size() ? m_arrNames[nIndex] : QString();
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || m_nSize == 0)
        return;
    // Compares exact, case-sensitive text, so two spellings of one file's path stay as two
    // entries.
    m_arrNames.removeAll(path);
    m_arrNames.prepend(path);
    while (m_arrNames.size() > m_nSize)
        m_arrNames.removeLast();
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_arrNames.size())
        m_arrNames.removeAt(nIndex);
}

QString CRecentFileList::GetDisplayName(int nIndex) const
{
    const QString path = (*this)[nIndex];
    if (path.isEmpty() || m_nMaxDisplayLength <= 0 || path.size() <= m_nMaxDisplayLength)
        return path;
    // Too long: the file name alone, whole even when it is longer than the limit. Cut, names that
    // differ only at their ends (captures named by date and time) would all read the same.
    return QFileInfo(path).fileName();
}

void CRecentFileList::ReadList()
{
    m_arrNames.clear();
    // Blank entries are skipped and the rest close up: with only File1 and File3 stored, File3
    // gets index 1.
    for (int i = 0; i < m_nSize; ++i) {
        const QString entry = QString(m_strEntryFormat).replace("%d", QString::number(i + 1));
        const QString path = appprofile::GetProfileString(m_strSectionName, entry);
        if (!path.isEmpty())
            m_arrNames << path;
    }
}

void CRecentFileList::WriteList()
{
    // Without this, a list shrunk from four paths to two would leave the old third and fourth
    // entries for the next ReadList.
    registry::DeleteKey(registry::Root::CurrentUser, appprofile::SectionKey(m_strSectionName));
    for (int i = 0; i < m_arrNames.size(); ++i) {
        const QString entry = QString(m_strEntryFormat).replace("%d", QString::number(i + 1));
        appprofile::WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}
