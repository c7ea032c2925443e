#include "shellitems/CHistroyOfExplorer.h"

#include "platform/registry/AppProfile.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFileInfo.h"

#include <QFile>

#include <cstring>

namespace {

constexpr const char* kSizeValue = "Size%1";
constexpr const char* kListValue = "p%1";
constexpr const char* kNameValue = "DisplayName%1";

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
    Save();
}

// A stored list is taken only when its bytes are exactly "Size%d" long and hold a whole list;
// anything else comes back as an entry without list.
ExplorerHistoryEntry CHistroyOfExplorer::LoadEntry(int n)
{
    ExplorerHistoryEntry entry;
    const int size = int(appprofile::GetProfileInt(m_strSection, QString(kSizeValue).arg(n), 0));
    if (size <= 0)
        return entry;
    QByteArray bytes;
    if (!appprofile::GetProfileBinary(m_strSection, QString(kListValue).arg(n), bytes) ||
        bytes.size() != size ||
        shell::ValidateList(bytes.constData(), size_t(bytes.size())) != UINT(size))
        return entry;
    auto* pidl = static_cast<LPITEMIDLIST>(SHAlloc(size_t(size)));
    if (!pidl)
        return entry;
    std::memcpy(pidl, bytes.constData(), size_t(size));
    entry.pidl = Own(pidl);
    entry.name = appprofile::GetProfileString(m_strSection, QString(kNameValue).arg(n), QString());
    return entry;
}

void CHistroyOfExplorer::SaveEntry(int n)
{
    const ExplorerHistoryEntry entry = GetAt(m_nPos);
    const UINT size = shell::ListSize(entry.pidl.get());
    appprofile::WriteProfileInt(m_strSection, QString(kSizeValue).arg(n), int(size));
    appprofile::WriteProfileBinary(
        m_strSection, QString(kListValue).arg(n),
        QByteArray(reinterpret_cast<const char*>(entry.pidl.get()), qsizetype(size)));
    appprofile::WriteProfileString(m_strSection, QString(kNameValue).arg(n), entry.name);
    ++m_nPos;
}

void CHistroyOfExplorer::AddFolder(LPITEMIDLIST pidl, const QString& name)
{
    if (m_nCurrent >= 0 && m_nCurrent < int(m_entries.size())) {
        const ExplorerHistoryEntry& current = m_entries[size_t(m_nCurrent)];
        const UINT size = shell::ListSize(pidl);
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
        m_entries.erase(m_entries.begin() + m_nCurrent + 1, m_entries.end());
    }
    m_entries.push_back({Own(pidl), name});
    if (m_nMaxSize > 0 && int(m_entries.size()) > m_nMaxSize)
        m_entries.erase(m_entries.begin());
    SetCurrent(int(m_entries.size()) - 1);
}

void CHistroyOfExplorer::FormatMenuItem(int n, QString& text, bool withPrefix) const
{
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
