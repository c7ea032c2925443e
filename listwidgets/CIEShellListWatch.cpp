/*
 * Keeps the rows of the shown folder in step with the disk while a watch is on. An inotify notice
 * starts a short timer, the timer starts a scan on a one-thread pool, and the snapshot is posted
 * back to the interface thread, where it is compared with the previous one. Each difference
 * becomes a numbered action that removes or adds rows by name. The first snapshot after a start
 * has no predecessor and is compared with the rows themselves. Stopping raises the generation, so
 * a result still on its way is dropped.
 */
#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/CIEShellListParts.h"

#include "shellitems/CShellPidl.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFileInfo.h"

#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shelllist;

// What a folder held at one look: per name (its bytes), what tells a change.
struct FolderEntry
{
    bool folder = false;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    // Ties an old name to a new one when a file is renamed, and tells a replaced file from the one
    // before it.
    quint64 inode = 0;
    bool operator==(const FolderEntry&) const = default;
};

struct FolderSnapshot
{
    // Tells a folder that could not be opened from an empty one: both have no entries.
    bool readable = false;
    std::unordered_map<std::string, FolderEntry> entries;
};

namespace {

std::shared_ptr<FolderSnapshot> ScanFolder(const std::string& folder)
{
    auto snapshot = std::make_shared<FolderSnapshot>();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return snapshot;
    snapshot->readable = true;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // Relative to the open directory, and a link is described itself, not its target: a
        // dangling link is still listed. A name deleted since readdir fails here and is left out.
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        FolderEntry e;
        e.folder = S_ISDIR(info.st_mode);
        e.inode = info.st_ino;
        // A sub-folder's own times change with its contents: only its identity counts.
        if (!e.folder) {
            e.size = info.st_size;
            // Widened before multiplying so that it stays in 64 bits: 2 s and 5 ns give
            // 2000000005.
            e.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        snapshot->entries.emplace(name, e);
    }
    // Also closes the descriptor got from dirfd, which must not be closed separately.
    closedir(dir);
    return snapshot;
}

} // namespace

bool ShellWatch::Open(const std::string& path)
{
    Close();
    // Non-blocking, because Drain reads until nothing is left and would otherwise hang the
    // interface thread.
    fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    constexpr uint32_t kChanges =
        IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MODIFY | IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(fd, path.c_str(), kChanges) < 0) {
        // Close may overwrite errno, and the caller reports the reason from it.
        const int error = errno;
        Close();
        errno = error;
        return false;
    }
    return true;
}

void ShellWatch::Close()
{
    // The notifier goes before the descriptor it listens on is closed. With fd back at -1 a second
    // call does nothing, so Open and the destructor can both call this.
    notifier.reset();
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void ShellWatch::Drain() const
{
    // Aligned for the event records and larger than one record with the longest name, since a read
    // into too small a buffer fails.
    alignas(inotify_event) char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

void CIEShellListCtrl::Watch(bool on)
{
    if (on)
        StartDirectoryWatch();
    else
        StopDirectoryWatch();
}

void CIEShellListCtrl::StartDirectoryWatch()
{
    if (!m_folder || m_folder->Path().empty() || (m_watch && m_watch->watching))
        return;
    if (!m_watch)
        m_watch = std::make_unique<ShellWatch>();
    ShellWatch& watch = *m_watch;
    watch.pool.setMaxThreadCount(1);
    watch.folder = m_folder->Path();
    // Without a previous snapshot the next scan counts as the reference.
    watch.last.reset();
    watch.again = false;
    watch.timer = std::make_unique<QTimer>();
    watch.timer->setSingleShot(true);
    watch.timer->setInterval(100);
    QObject::connect(watch.timer.get(), &QTimer::timeout, watch.receiver.get(), [this] { RescanFolder(); });
    // Set even if the watch is then refused, since RescanFolder returns at once without it and the
    // reference scan is wanted either way.
    watch.watching = true;
    if (watch.Open(watch.folder)) {
        watch.notifier = std::make_unique<QSocketNotifier>(watch.fd, QSocketNotifier::Read);
        QObject::connect(watch.notifier.get(), &QSocketNotifier::activated, watch.receiver.get(), [this] {
            m_watch->Drain();
            // A running timer is not restarted: notices at 0, 40 and 90 ms give one scan at 100
            // ms, and a steady stream of them cannot put it off.
            if (!m_watch->timer->isActive())
                m_watch->timer->start();
        });
    } else {
        // Said once per program and cause: the list still fills, only without following the disk.
        static std::set<int> told;
        const int error = errno;
        if (told.insert(error).second)
            qWarning("The folder shown cannot be watched (%s): its list changes only when filled again (F5).",
                     strerror(error));
    }
    // The first scan is the reference the changes are measured from; it also catches what
    // changed between the enumeration and the watch.
    RescanFolder();
}

void CIEShellListCtrl::StopDirectoryWatch()
{
    if (!m_watch)
        return;
    ShellWatch& watch = *m_watch;
    // Raised before waiting: a scan that ends during the wait posts its result under the old
    // number, and FolderScanned ignores it.
    ++watch.generation;
    watch.watching = false;
    watch.Close();
    watch.timer.reset();
    watch.pool.waitForDone();
    // The dropped result will not clear this, and a flag left set would keep the next watch from
    // scanning.
    watch.scanning = false;
    watch.again = false;
    watch.last.reset();
}

void CIEShellListCtrl::RescanFolder()
{
    ShellWatch& watch = *m_watch;
    if (!watch.watching)
        return;
    // One scan at a time. The running one may already have passed the name that changed, so
    // another follows it.
    if (watch.scanning) {
        watch.again = true;
        return;
    }
    watch.scanning = true;
    const int generation = watch.generation.load();
    QPointer<QObject> receiver = watch.receiver.get();
    const std::string folder = watch.folder;
    watch.pool.start([this, generation, receiver, folder] {
        std::shared_ptr<const FolderSnapshot> snapshot = ScanFolder(folder);
        QMetaObject::invokeMethod(
            receiver.data(), [this, generation, snapshot] { FolderScanned(generation, snapshot); },
            Qt::QueuedConnection);
    });
}

void CIEShellListCtrl::FolderScanned(int generation, std::shared_ptr<const FolderSnapshot> snapshot)
{
    ShellWatch& watch = *m_watch;
    // Returns without touching the scanning flag, which may by now belong to a newer watch's scan.
    if (generation != watch.generation.load())
        return;
    watch.scanning = false;
    std::shared_ptr<const FolderSnapshot> before = std::move(watch.last);
    watch.last = snapshot;
    if (!before) {
        // The reference scan: rows for names that came or went since the enumeration.
        std::unordered_map<std::string, bool> shown;
        for (int row = 0; row < GetItemCount(); ++row)
            if (const ShellItemData* record = GetShellItem(row))
                shown.emplace(std::string(shell::ItemName(shell::FirstItem(record->relative))), true);
        if (snapshot->readable) {
            for (const auto& [name, entry] : shown)
                if (!snapshot->entries.count(name))
                    OnFolderChange(2, QByteArray::fromStdString(name));
            // Names the list leaves out, such as dot files, turn up here too; addItem turns them
            // away again.
            for (const auto& [name, entry] : snapshot->entries)
                if (!shown.count(name))
                    OnFolderChange(1, QByteArray::fromStdString(name));
        }
    } else if (snapshot->readable) {
        // Renames first (an inode that left one name and came back under another), then the
        // rest. The fields of a folder are its identity only, so changes inside it count not.
        std::unordered_map<quint64, std::string> gone;
        for (const auto& [name, entry] : before->entries)
            if (!snapshot->entries.count(name))
                gone.emplace(entry.inode, name);
        for (const auto& [name, entry] : snapshot->entries) {
            const auto old = before->entries.find(name);
            if (old == before->entries.end()) {
                // For example, a.txt with inode 12 is gone and b.txt has inode 12: action 4 for
                // a.txt, then 5 for b.txt. Erasing the match keeps the last loop from removing
                // a.txt a second time.
                const auto renamed = gone.find(entry.inode);
                if (renamed != gone.end()) {
                    OnFolderChange(4, QByteArray::fromStdString(renamed->second));
                    gone.erase(renamed);
                    OnFolderChange(5, QByteArray::fromStdString(name));
                } else {
                    OnFolderChange(1, QByteArray::fromStdString(name));
                }
            } else if (!(old->second == entry)) {
                // A file counts as changed by size, time or inode; a change of permissions alone
                // raises a notice but ends without an action.
                OnFolderChange(3, QByteArray::fromStdString(name));
            }
        }
        for (const auto& [inode, name] : gone)
            OnFolderChange(2, QByteArray::fromStdString(name));
    } else {
        // The folder went away or became unreadable while shown.
        DeleteAllItems();
        // The empty snapshot stays as the reference, so a later scan that can read the folder
        // reports its names as added.
        SetEmptyListText(CannotOpenText(watch.folder));
    }
    SortAddedRows();
    // The scanning flag is already clear, so this starts a scan instead of asking for one again.
    if (watch.again) {
        watch.again = false;
        RescanFolder();
    }
}

// Applies one change to the rows: 1 and 5 add the name, 2 and 4 remove it, 3 does both so that the
// row is built anew. Names are compared as bytes, without decoding.
void CIEShellListCtrl::OnFolderChange(int action, const QByteArray& name)
{
    if (!m_bChangesAllowed || !m_folder || name.isEmpty())
        return;
    const std::string_view bytes(name.constData(), size_t(name.size()));
    auto removeRow = [&] {
        for (int row = GetItemCount() - 1; row >= 0; --row) {
            const ShellItemData* record = GetShellItem(row);
            if (record && shell::ItemName(shell::FirstItem(record->relative)) == bytes) {
                // Read before the row is deleted, as afterwards the index means another row.
                const bool selected = IsItemSelected(row);
                DeleteItem(row);
                // The last selected row gone (deleted, moved, renamed): the one that took its
                // place is selected, else the new last one.
                if (selected && GetSelectedCount() == 0 && GetItemCount() > 0) {
                    // Of five rows, deleting row 1 selects the new row 1; deleting row 4 leaves
                    // four rows and selects row 3.
                    const int next = std::min(row, GetItemCount() - 1);
                    SetCurSel(next);
                    EnsureVisible(next);
                }
                return;
            }
        }
    };
    auto addItem = [&] {
        SHELLFLAGSTATE settings{};
        SHGetSettings(settings, 0);
        // True when dot files are to be shown: the first flag set and the second clear.
        const bool hidden = settings.fShowAllObjects && !settings.fShowSysFiles;
        if (name.startsWith('.') && !hidden)
            return;
        LPITEMIDLIST relative = nullptr;
        // The file may have gone since the scan; then no row is added.
        if (FAILED(m_folder->ParseDisplayName(name.toStdString(), &relative)) || !relative)
            return;
        DWORD attributes = SFGAO_FOLDER;
        m_folder->GetAttributesOf(relative, attributes);
        if ((attributes & SFGAO_FOLDER) && !m_bShowFolders) {
            // No row takes this item, so it is freed here.
            CShellPidl::Free(relative);
            return;
        }
        SetEmptyListText({});
        // On demand the new row's picture is made when it is shown, like those of a fill.
        const int row = AddShellItem(relative, m_bTextsOnDemand, m_bThumbnailsOnDemand);
        if (row < 0)
            return;
        m_bRowsAdded = true;
        // The name this list renamed an item to: the selection follows the item.
        if (!m_renamedTo.isEmpty() && name == m_renamedTo) {
            // Cleared so that a later file of the same name does not take the selection.
            // Deselecting first also undoes the selection removeRow may have moved to a neighbour.
            m_renamedTo.clear();
            DeselectAll();
            SetCurSel(row);
        }
    };
    switch (action) {
    case 1:
    case 5: addItem(); break;
    case 2:
    case 4: removeRow(); break;
    case 3:
        removeRow();
        addItem();
        break;
    default: break;
    }
}
