/*
 * Keeps a list of visited folders with a current position: the constructor fills it from the
 * settings section and the destructor writes it back. AddFolder works as a browser does, dropping
 * what lies ahead of the current entry before it appends. The item lists come from the shell
 * allocator and sit in shared pointers, so copies of an entry share one list.
 */
#include "shellitems/CHistroyOfExplorer.h"

#include "platform/registry/OptionFields.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFileInfo.h"

#include <QFile>

#include <cstring>

namespace {

// An entry as the section keeps it: the item list's length, its bytes and the display name.
struct StoredFolder
{
    int size = 0;
    QByteArray list;
    QString name;
};

const OptionFields<StoredFolder>& StoredFolderFields()
{
    using optionfields::Entry;
    static const OptionFields<StoredFolder> fields{
        Entry("Size", &StoredFolder::size),
        Entry("p", &StoredFolder::list),
        Entry("DisplayName", &StoredFolder::name),
    };
    return fields;
}

// Makes the shared pointer the list's owner, so the raw pointer must not be freed or wrapped a
// second time. The deleter is needed because the memory comes from SHAlloc, not new.
std::shared_ptr<ITEMIDLIST> Own(LPITEMIDLIST pidl)
{
    return std::shared_ptr<ITEMIDLIST>(pidl, [](LPITEMIDLIST p) { SHFree(p); });
}

} // namespace

CHistroyOfExplorer::CHistroyOfExplorer(const QString& section, int maximum)
    : CStorageList<ExplorerHistoryEntry>(section)
{
    SetMaxSize(maximum);
    Load();
}

CHistroyOfExplorer::~CHistroyOfExplorer()
{
    // Saving belongs here: once the base destructor runs, virtual calls no longer reach this
    // class's SaveEntry.
    Save();
}

// A stored list is taken only when its bytes are exactly "Size%d" long and hold a whole list;
// anything else comes back as an entry without list.
ExplorerHistoryEntry CHistroyOfExplorer::LoadEntry(int n)
{
    ExplorerHistoryEntry entry;
    StoredFolder stored;
    StoredFolderFields().ReadSectionItem(m_strSection, n, stored);
    const int size = stored.size;
    if (size <= 0 || stored.list.size() != size ||
        shell::ValidateList(stored.list.constData(), size_t(size)) != UINT(size))
        return entry;
    auto* pidl = static_cast<LPITEMIDLIST>(SHAlloc(size_t(size)));
    if (!pidl)
        return entry;
    std::memcpy(pidl, stored.list.constData(), size_t(size));
    entry.pidl = Own(pidl);
    entry.name = stored.name;
    return entry;
}

void CHistroyOfExplorer::SaveEntry(int n)
{
    // The entry is read at m_nPos, while n only numbers the stored keys. Each call moves m_nPos on
    // by one, so the entries have to be saved in sequence.
    const ExplorerHistoryEntry entry = GetAt(m_nPos);
    const UINT size = shell::ListSize(entry.pidl.get());
    StoredFolderFields().WriteSectionItem(
        m_strSection, n,
        {int(size), QByteArray(reinterpret_cast<const char*>(entry.pidl.get()), qsizetype(size)),
         entry.name});
    ++m_nPos;
}

void CHistroyOfExplorer::AddFolder(LPITEMIDLIST pidl, const QString& name)
{
    if (m_nCurrent >= 0 && m_nCurrent < int(m_entries.size())) {
        const ExplorerHistoryEntry& current = m_entries[size_t(m_nCurrent)];
        const UINT size = shell::ListSize(pidl);
        // Two null lists match through the pointer test. Otherwise equal sizes come first, which
        // keeps memcmp inside both lists.
        const bool sameList =
            current.pidl.get() == pidl ||
            (pidl && current.pidl && shell::ListSize(current.pidl.get()) == size &&
             std::memcmp(current.pidl.get(), pidl, size) == 0);
        if (sameList && current.name == name) {
            if (current.pidl.get() != pidl)
                SHFree(pidl);
            return;
        }
        if (current.pidl.get() == pidl && pidl)
            pidl = shell::CopyList(pidl); // the entry keeps its own list
        // With four entries and current 1, entries 2 and 3 go; the new visit then becomes entry 2.
        m_entries.erase(m_entries.begin() + m_nCurrent + 1, m_entries.end());
    }
    m_entries.push_back({Own(pidl), name});
    // A maximum of 0 or less sets no limit.
    if (m_nMaxSize > 0 && int(m_entries.size()) > m_nMaxSize)
        m_entries.erase(m_entries.begin());
    SetCurrent(int(m_entries.size()) - 1);
}

void CHistroyOfExplorer::FormatMenuItem(int n, QString& text, bool withPrefix) const
{
    // The prefix replaces text; without it the name is appended to what the caller passed in.
    if (withPrefix)
        text = n > m_nCurrent    ? QStringLiteral(" <<< ")
               : n == m_nCurrent ? QStringLiteral("=== ")
                                 : QStringLiteral(">>> ");
    const ExplorerHistoryEntry entry = GetAt(n);
    if (!entry.pidl) {
        text += entry.name;
        return;
    }
    const std::string path = shell::PathFromIdList(entry.pidl.get());
    if (!path.empty()) {
        text += QFile::decodeName(QByteArray::fromStdString(path));
        return;
    }
    SHFILEINFO info;
    SHGetFileInfo(entry.pidl.get(), 0, info, SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES | SHGFI_PIDL);
    text += info.szDisplayName;
}
