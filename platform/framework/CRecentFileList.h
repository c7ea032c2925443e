#pragma once
// A list of recently used files, most recent first, kept in one section of the application's
// profile as entries named by a format ("File%d", numbered from 1).

#include "platform/base/WinTypes.h"

#include <QString>
#include <QStringList>

class CRecentFileList
{
public:
    CRecentFileList(UINT nStart, const QString& section, const QString& entryFormat, int nSize,
                    int nMaxDispLen);

    int GetSize() const { return m_nSize; }
    // The entry at the index; empty for an unused or invalid index.
    QString operator[](int nIndex) const;
    // Puts the path first, removing an older entry of the same path and the oldest entry when full.
    virtual void Add(const QString& path);
    virtual void Remove(int nIndex);
    // The entry as menus show it: the whole path when it fits the longest name shown in menus,
    // else the whole file name.
    QString GetDisplayName(int nIndex) const;

    virtual void ReadList();
    // Rewrites the section with the used entries only.
    virtual void WriteList();

    const QString& GetSectionName() const { return m_strSectionName; }
    UINT GetStartId() const { return m_nStart; }

private:
    UINT m_nStart;
    QString m_strSectionName;
    QString m_strEntryFormat;
    int m_nSize;
    int m_nMaxDisplayLength;
    QStringList m_arrNames;
};
