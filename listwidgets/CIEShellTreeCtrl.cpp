/*
 * Shows the folders of the disk as a tree whose items are made only when their parent opens. Each
 * item carries a ShellTreeItem with its path; paths, not item handles, link the disk watch, the
 * address window and the tree. Opening an item reads its sub-folders and puts the folder under
 * watch. Changes on disk are gathered by ShellTreeWatch, then merged into the items already there.
 * Fill has to run before paths can be selected, since it makes the fixed items that every search
 * and walk starts from.
 */
#include "listwidgets/CIEShellTreeCtrl.h"

#include "shellitems/ClipboardData.h"
#include "listwidgets/DropTargets.h"
#include "listwidgets/Ids.h"
#include "platform/base/Ask.h"
#include "listwidgets/ShellItemCommands.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/ShellFileInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <set>

using namespace explorerui;

namespace {

constexpr const char* kDesktopText = "Desktop";
constexpr const char* kHomeText = "Home";
constexpr const char* kComputerText = "Computer";
constexpr const char* kWebText = "Web";
constexpr const char* kMountInfo = "/proc/self/mountinfo";
// Changes reported close together are taken in one look at the folder.
constexpr int kGatherMs = 100;

// Brings typed paths to the form the items hold, since items are matched by exact text:
// "\srv\data\..\" becomes "/srv/data/../" and then "/srv".
QString cleanPath(const QString& path)
{
    QString clean = QDir::cleanPath(QString(path).replace('\\', '/'));
    return clean;
}

// Hidden folders are left out because QDir::Hidden is not asked for. The order ignores case, and
// fillChildren relies on it, as it appends the names without sorting them.
QStringList subFolders(const QString& path)
{
    QDir dir(path);
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// Uses the same filter as subFolders, so that the mark for opening an item agrees with what
// opening it will show.
bool hasSubFolders(const QString& path)
{
    return !QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

// A folder counts as under itself. The added slash keeps "/srv2" from passing as part of "/srv".
bool isUnder(const QString& path, const QString& folder)
{
    // The root needs its own test: with the slash added it would be "//", which no clean path
    // starts with.
    if (folder == "/")
        return path.startsWith('/');
    return path == folder || path.startsWith(folder + '/');
}

} // namespace

// The open folders' watch and the mount table's: both end in a refresh of the tree's items on
// the user-interface thread, gathered for a moment.
class ShellTreeWatch : public QObject
{
public:
    explicit ShellTreeWatch(CIEShellTreeCtrl& tree) : m_tree(tree)
    {
        // Only the path is kept here. The item is looked up when the timer fires, because it may
        // be deleted in between.
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
                         [this](const QString& path) {
                             m_changed.insert(path);
                             gather();
                         });
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { flush(); });
        // The kernel marks the mount table with an exceptional condition when it changes.
        m_fd = ::open(kMountInfo, O_RDONLY | O_CLOEXEC);
        // When the mount table cannot be opened, folders are still watched, but mounts no longer
        // start a refresh by themselves.
        if (m_fd >= 0) {
            m_mounts = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Exception);
            QObject::connect(m_mounts.get(), &QSocketNotifier::activated, this, [this] {
                char buffer[4096];
                ::lseek(m_fd, 0, SEEK_SET);
                // The text read is thrown away: only the fact of a change counts, and
                // RefreshComputer asks for the mounts itself.
                while (::read(m_fd, buffer, sizeof buffer) > 0) {
                }
                m_mountsChanged = true;
                gather();
            });
        }
    }
    ~ShellTreeWatch() override
    {
        // The notifier goes before the descriptor is closed, or it would be left listening on a
        // closed number that the system may give out again.
        m_mounts.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Beyond the limit a folder is silently not watched: with 255 watched one more is taken, with
    // 256 none. Such a folder still shows changes when Refresh reads it again.
    void Watch(const QString& path, bool on)
    {
        if (path.isEmpty())
            return;
        if (!on)
            m_watcher.removePath(path);
        else if (m_watcher.directories().size() < CIEShellTreeCtrl::kMaxWatched)
            m_watcher.addPath(path);
    }
    int Count() const { return int(m_watcher.directories().size()); }

private:
    // Changes are gathered for a moment from the first one, not until they stop: a folder that
    // keeps changing (the temporary folder, a download) would hold back every refresh.
    void gather()
    {
        // A running timer is not started again. Changes at 0, 60 and 110 ms give one refresh at
        // about 100 ms for the first two and another at about 210 ms for the third.
        if (!m_timer.isActive())
            m_timer.start(kGatherMs);
    }

    void flush()
    {
        // Mounts come first, so that items of volumes that went away are gone before the changed
        // folders are looked up.
        if (m_mountsChanged) {
            m_mountsChanged = false;
            m_tree.RefreshComputer();
        }
        // The set is taken over before the refreshes run, so a change noted meanwhile goes into a
        // new round. A moved-from set has no promised content, hence the clear that follows.
        const std::set<QString> changed = std::move(m_changed);
        m_changed.clear();
        // Each path is looked up afresh, since refreshing one folder can delete the item of
        // another. A path without an item is passed over.
        for (const QString& path : changed)
            if (HTREEITEM item = m_tree.FindPath(path))
                m_tree.RefreshFolder(item);
    }

    CIEShellTreeCtrl& m_tree;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    // A set, so that a folder reported many times within one round is read once.
    std::set<QString> m_changed;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_mounts;
    bool m_mountsChanged = false;
};

CIEShellTreeCtrl::CIEShellTreeCtrl() : CUITreeCtrl(TRUE) {}

CIEShellTreeCtrl::~CIEShellTreeCtrl()
{
    // The watch goes first, so that no timer or notifier can reach the tree while it is being
    // emptied.
    m_watch.reset();
    // Done here and not left to the base class: once this destructor ends, virtual calls no longer
    // reach this class's FreeItemExtData.
    DeleteAllItems();
}

// The tree owns the ShellTreeItem objects made with new in Fill and addFolder; this is where they
// end.
void CIEShellTreeCtrl::FreeItemExtData(CObject* extra)
{
    delete extra;
}

void CIEShellTreeCtrl::InitImageList()
{
    CUITreeCtrl::InitImageList();
    CSystemImageList& system = CSystemImageList::Instance();
    // The file list's folder pictures, so that a folder looks the same in both.
    const QIcon folder = system.Icon(CSystemImageList::kFolderIndex);
    m_nFolderImage = AddIcon(folder);
    // Image 0 stands for the default picture: the folder is this tree's.
    if (m_nDefaultImage < 0)
        m_nDefaultImage = m_nFolderImage;
    m_nOpenFolderImage = AddIcon(system.Icon(CSystemImageList::kOpenFolderIndex));
    m_nDesktopImage = AddIcon(system.ThemeIcon("user-desktop", folder));
    m_nHomeImage = AddIcon(system.ThemeIcon("user-home", folder));
    m_nComputerImage = AddIcon(system.ThemeIcon("computer", folder));
    m_nVolumeImage = AddIcon(system.ThemeIcon("drive-harddisk", folder));
    m_nWebImage = AddIcon(system.ThemeIcon("applications-internet", system.ThemeIcon("globe", folder)));
}

// The volume flag matters only for the Folder kind, as a mounted volume is an ordinary Folder item
// placed under Computer.
int CIEShellTreeCtrl::imageOf(ShellTreeItem::Kind kind, bool volume) const
{
    switch (kind) {
    case ShellTreeItem::Desktop: return m_nDesktopImage;
    case ShellTreeItem::Home: return m_nHomeImage;
    case ShellTreeItem::Computer: return m_nComputerImage;
    case ShellTreeItem::Web: return m_nWebImage;
    case ShellTreeItem::Folder: return volume ? m_nVolumeImage : m_nFolderImage;
    }
    return m_nFolderImage;
}

HTREEITEM CIEShellTreeCtrl::addFolder(HTREEITEM parent, ShellTreeItem::Kind kind, const QString& path,
                                      const QString& text, HTREEITEM after)
{
    // The flag lets an item be opened before its children exist. Computer is tested first because
    // its path is empty, and QDir takes an empty path for the current folder.
    const int children = kind == ShellTreeItem::Computer || hasSubFolders(path) ? 1 : 0;
    // The test for a parent matters while m_hComputer is still null: a null parent would otherwise
    // compare equal to it.
    const bool volume = parent && parent == m_hComputer;
    const int image = imageOf(kind, volume);
    // A plain folder shows itself open while selected.
    const int selected = kind == ShellTreeItem::Folder && !volume ? m_nOpenFolderImage : image;
    return InsertItem(parent, text, new ShellTreeItem(kind, path), after, image, selected, children);
}

// Builds the fixed items anew and drops all others. The items take the image indexes set by
// InitImageList, so that has to run first.
void CIEShellTreeCtrl::Fill()
{
    if (!m_watch)
        m_watch = std::make_unique<ShellTreeWatch>(*this);
    DeleteAllItems();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The path is the real desktop folder, but the children are the three fixed items added next,
    // not its sub-folders.
    m_hDesktop = InsertItem(TVI_ROOT, kDesktopText, new ShellTreeItem(ShellTreeItem::Desktop, desktop),
                            TVI_LAST, m_nDesktopImage, m_nDesktopImage, 0);
    m_hHome = addFolder(m_hDesktop, ShellTreeItem::Home, QDir::homePath(), kHomeText, TVI_LAST);
    m_hComputer = addFolder(m_hDesktop, ShellTreeItem::Computer, QString(), kComputerText, TVI_LAST);
    m_hWeb = InsertItem(m_hDesktop, kWebText, new ShellTreeItem(ShellTreeItem::Web, QString()), TVI_LAST, m_nWebImage,
                        m_nWebImage, 0);
    Expand(m_hDesktop, true);
}

bool CIEShellTreeCtrl::OnExpanding(HTREEITEM item)
{
    // fillChildren adds without looking for children already there, so it counts on running once
    // for an item; later changes go through the merging refreshes.
    fillChildren(item);
    watch(item, true);
    return true;
}

void CIEShellTreeCtrl::watch(HTREEITEM item, bool on)
{
    const auto* data = dynamic_cast<ShellTreeItem*>(GetItemData(item));
    // Computer has no folder to watch. The path is read from the item at the time of the call, so
    // a watch has to be taken off before the path is changed.
    if (m_watch && data && data->kind != ShellTreeItem::Computer)
        m_watch->Watch(data->path, on);
}

int CIEShellTreeCtrl::GetWatchedCount() const
{
    return m_watch ? m_watch->Count() : 0;
}

void CIEShellTreeCtrl::fillChildren(HTREEITEM item)
{
    const auto* data = dynamic_cast<ShellTreeItem*>(GetItemData(item));
    if (!data)
        return;
    if (data->kind == ShellTreeItem::Computer) {
        addFolder(item, ShellTreeItem::Folder, "/", "/", TVI_LAST);
        // Mount points arrive as bytes in the file system's encoding, and decodeName turns them
        // into the text form used for item paths.
        for (const std::string& mount : shell::UserMounts()) {
            const QString path = QFile::decodeName(QByteArray::fromStdString(mount));
            addFolder(item, ShellTreeItem::Folder, path, path, TVI_LAST);
        }
        return;
    }
    if (data->kind == ShellTreeItem::Desktop)
        return;
    // The root is the one path that ends in a slash. Dropping it gives "/usr" and not "//usr",
    // which the exact path comparisons would miss.
    const QString base = data->path == "/" ? QString() : data->path;
    for (const QString& name : subFolders(data->path))
        addFolder(item, ShellTreeItem::Folder, base + '/' + name, name, TVI_LAST);
}

// Merges by path. With "/" and "/mnt/a" shown and "/" and "/mnt/b" present, "/mnt/a" is removed,
// "/mnt/b" added and "/" left alone. Nothing happens while Computer has no children, since opening
// it reads the mounts anyway.
void CIEShellTreeCtrl::RefreshComputer()
{
    if (!m_hComputer || !GetChildItem(m_hComputer))
        return;
    // The children are collected before anything is deleted, because deleting would break the walk
    // from sibling to sibling.
    std::map<QString, HTREEITEM> shown;
    for (HTREEITEM child = GetChildItem(m_hComputer); child; child = GetNextSiblingItem(child))
        shown[GetItemPath(child)] = child;
    std::set<QString> now{"/"};
    for (const std::string& mount : shell::UserMounts())
        now.insert(QFile::decodeName(QByteArray::fromStdString(mount)));
    for (const auto& [path, item] : shown)
        if (!now.count(path)) {
            watch(item, false);
            DeleteItem(item);
        }
    for (const QString& path : now)
        if (!shown.count(path))
            addFolder(m_hComputer, ShellTreeItem::Folder, path, path, TVI_LAST);
}

// Merges by name, so items whose folder is still there stay as they are. A folder renamed by
// another program counts as one gone and one new: its old item goes with all below it, and a
// closed one comes.
void CIEShellTreeCtrl::RefreshFolder(HTREEITEM item)
{
    const QString path = GetItemPath(item);
    if (path.isEmpty() || !GetChildItem(item))
        return;
    if (!QFileInfo(path).isDir()) {
        // The folder itself went: its parent's refresh takes it away.
        if (HTREEITEM parent = GetParentItem(item))
            RefreshFolder(parent);
        return;
    }
    std::map<QString, HTREEITEM> shown;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        shown[GetItemText(child)] = child;
    const QStringList names = subFolders(path);
    const std::set<QString> now(names.begin(), names.end());
    for (const auto& [name, child] : shown)
        if (!now.count(name)) {
            watch(child, false);
            DeleteItem(child);
        }
    const QString base = path == "/" ? QString() : path;
    // New names are sorted in among the children that stayed, unlike in fillChildren, where the
    // whole list arrives in order.
    for (const QString& name : names)
        if (!shown.count(name))
            addFolder(item, ShellTreeItem::Folder, base + '/' + name, name, TVI_SORT);
}

// An empty result means that the item stands for no folder, as with Computer and Web; callers test
// for that.
QString CIEShellTreeCtrl::GetItemPath(HTREEITEM item) const
{
    const auto* data = dynamic_cast<ShellTreeItem*>(GetItemData(item));
    return data ? data->path : QString();
}

HTREEITEM CIEShellTreeCtrl::childWithPath(HTREEITEM parent, const QString& path) const
{
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child))
        if (GetItemPath(child) == path)
            return child;
    return nullptr;
}

// A folder can be in the tree twice, for example below Home and again below the root. The item
// nearest the top is the one returned.
HTREEITEM CIEShellTreeCtrl::FindPath(const QString& path) const
{
    // Breadth first over the items made so far.
    QList<HTREEITEM> queue{m_hDesktop};
    while (!queue.isEmpty()) {
        HTREEITEM item = queue.takeFirst();
        if (!item)
            continue;
        if (GetItemPath(item) == path)
            return item;
        for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
            queue.append(child);
    }
    return nullptr;
}

bool CIEShellTreeCtrl::SelectPath(const QString& rawPath)
{
    const QString path = cleanPath(rawPath);
    if (!m_hDesktop || path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo(path).isDir())
        return false;
    // The deepest anchor holding the path: Home, a mounted volume, else the root.
    HTREEITEM item = nullptr;
    QString anchor;
    // Home wins over Computer, so a path in the home folder is reached without opening Computer.
    if (isUnder(path, QDir::homePath())) {
        item = m_hHome;
        anchor = QDir::homePath();
    } else {
        // The volumes have items only once Computer is open, so it is opened before they are
        // compared.
        Expand(m_hComputer, true);
        item = childWithPath(m_hComputer, "/");
        anchor = "/";
        for (HTREEITEM child = GetChildItem(m_hComputer); child; child = GetNextSiblingItem(child)) {
            const QString mount = GetItemPath(child);
            // The longest mount point wins in whatever order they come: for "/mnt/a/b/c" with
            // "/mnt/a" and "/mnt/a/b" mounted, the anchor grows from 1 to 6 to 8 characters.
            if (mount != "/" && isUnder(path, mount) && mount.size() > anchor.size()) {
                item = child;
                anchor = mount;
            }
        }
    }
    if (!item)
        return false;
    // What follows the anchor is walked name by name: "/mnt/a/b/c" less its 8-character anchor
    // leaves "c", and walked becomes "/mnt/a/b/c" again.
    const QStringList parts = path.mid(anchor.size()).split('/', Qt::SkipEmptyParts);
    QString walked = anchor == "/" ? QString() : anchor;
    for (const QString& part : parts) {
        Expand(item, true);
        walked += '/' + part;
        HTREEITEM child = childWithPath(item, walked);
        if (!child) {
            // Made after the folder was read: read it again.
            RefreshFolder(item);
            child = childWithPath(item, walked);
        }
        // A hidden folder ends the walk here, because subFolders does not list it. Folders opened
        // on the way stay open.
        if (!child)
            return false;
        item = child;
    }
    // Selecting again is avoided, but the view still scrolls, as the item may be out of sight.
    if (item != GetSelectedItem())
        SelectItem(item);
    if (QTreeView* view = GetView())
        view->scrollTo(view->currentIndex());
    return true;
}

bool CIEShellTreeCtrl::NewFolder(const QString& typed)
{
    HTREEITEM parent = GetSelectedItem();
    const QString folder = GetItemPath(parent);
    // " Notes " typed with "/srv" selected makes "/srv/notes".
    const QString name = typed.trimmed().toLower();
    if (!parent || folder.isEmpty())
        return false;
    // A slash or ".." would lead out of the selected folder, so such names are turned down before
    // the disk is touched.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) {
        AskMessage(QStringLiteral("\"%1\" cannot be a folder name.").arg(typed), MB_OK | MB_ICONWARNING);
        return false;
    }
    const QString path = (folder == "/" ? QString() : folder) + '/' + name;
    if (QFileInfo::exists(path)) {
        AskMessage(QStringLiteral("Cannot make the folder %1: it exists already.").arg(path),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!QDir().mkdir(path)) {
        // Taken at once, because building the message may itself change errno.
        const int error = errno;
        AskMessage(QStringLiteral("Cannot make the folder %1: %2").arg(path, QString::fromLocal8Bit(strerror(error))),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // Opening a folder for the first time already reads the new one in. If it was open before,
    // only the refresh brings the item, and it is needed for the selection.
    Expand(parent, true);
    RefreshFolder(parent);
    if (HTREEITEM made = childWithPath(parent, path)) {
        SelectItem(made);
        return true;
    }
    return false;
}

void CIEShellTreeCtrl::SelectParent()
{
    HTREEITEM item = GetSelectedItem();
    if (HTREEITEM parent = item ? GetParentItem(item) : nullptr)
        SelectItem(parent);
}

// Moves by the view's rows, so items inside closed folders are skipped. On the first row nothing
// changes.
void CIEShellTreeCtrl::SelectPreviousVisible()
{
    QTreeView* view = GetView();
    if (!view || !view->currentIndex().isValid())
        return;
    const QModelIndex above = view->indexAbove(view->currentIndex());
    if (above.isValid())
        view->setCurrentIndex(above);
}

void CIEShellTreeCtrl::SelectNextVisible()
{
    QTreeView* view = GetView();
    if (!view || !view->currentIndex().isValid())
        return;
    const QModelIndex below = view->indexBelow(view->currentIndex());
    if (below.isValid())
        view->setCurrentIndex(below);
}

void CIEShellTreeCtrl::OnSelectionChanged(HTREEITEM item, CObject* extra)
{
    CUITreeCtrl::OnSelectionChanged(item, extra);
    if (m_pAddressWnd) {
        // The receiver gets the address of this local, which works because SendMessage returns
        // only after the message is handled; a posted message would find it gone.
        QString path = GetItemPath(item);
        // wParam 1 tells the address box that the Web item is chosen.
        m_pAddressWnd->SendMessage(WM_TREE_FOLDER_SELECTED, item && item == m_hWeb ? 1 : 0, LPARAM(&path));
    }
}

LRESULT CIEShellTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LIST_SHOW_PATH) {
        // The sender's QString is only borrowed, so it must live until the answer: 1 when the
        // folder was selected, else 0.
        const auto* path = reinterpret_cast<const QString*>(lParam);
        return path && SelectPath(*path) ? 1 : 0;
    }
    return CUITreeCtrl::WindowProc(message, wParam, lParam);
}

// --- item menu, rename, delete, refresh --------------------------------------------------------

bool CIEShellTreeCtrl::IsPlainFolder(HTREEITEM item) const
{
    const auto* data = dynamic_cast<ShellTreeItem*>(GetItemData(item));
    return data && data->kind == ShellTreeItem::Folder && GetParentItem(item) != m_hComputer;
}

void CIEShellTreeCtrl::BuildItemMenu(HTREEITEM item, QMenu& menu)
{
    const bool plain = IsPlainFolder(item);
    const bool hasPath = !GetItemPath(item).isEmpty();
    menu.addAction("&Open", &menu, [this, item] { SelectItem(item); });
    menu.addSeparator();
    menu.addAction("&Rename\tF2", &menu, [this, item] {
            // The message names no item, so the item is selected first. It is posted, so it is
            // handled after this handler has returned.
            SelectItem(item);
            PostMessage(WM_APP_EDIT_LABEL);
        })->setEnabled(plain);
    menu.addAction("&Delete\tDel", &menu, [this, item] {
            // Shift is read when the entry is chosen, so that holding it here means the same as
            // with the Delete key.
            OnDeleteKey(item, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        })->setEnabled(plain);
    menu.addSeparator();
    menu.addAction("Re&fresh\tF5", &menu, [this] { Refresh(); });
    menu.addAction("P&roperties\tAlt+Enter", &menu, [this, item] { ShowItemProperties(item); })
        ->setEnabled(hasPath);
}

void CIEShellTreeCtrl::ShowItemMenu(HTREEITEM item, int x, int y)
{
    if (!item || !GetView())
        return;
    QMenu menu(GetView());
    BuildItemMenu(item, menu);
    menu.exec(QPoint(x, y));
}

void CIEShellTreeCtrl::ShowItemProperties(HTREEITEM item)
{
    CShellPropertiesDlg::Show(GetItemPath(item), this);
}

// The disk is renamed first and the items follow only when that gave a new path; an unchanged name
// ends early without touching the disk.
bool CIEShellTreeCtrl::AcceptLabel(HTREEITEM item, const QString& text)
{
    if (!IsPlainFolder(item) || text == GetItemText(item))
        return false;
    const QString oldPath = GetItemPath(item);
    const QString newPath = RenameShellItem(oldPath, text);
    if (newPath.isEmpty())
        return false;
    // The item itself takes the new name, so the folder's watch finds nothing left to change:
    // the item keeps its children, its state and the selection.
    movePaths(item, oldPath, newPath);
    HTREEITEM parent = GetParentItem(item);
    QPointer<QTreeView> view = GetView();
    // Sorting waits for the event loop, after this call has returned. The item is then searched by
    // its new path, as it may be gone by that time.
    QTimer::singleShot(0, view, [this, view, parent, newPath] {
        HTREEITEM renamed = FindPath(newPath);
        if (!view || !renamed)
            return;
        SortChildren(parent);
        view->scrollTo(view->currentIndex());
        // The list shows the selected folder by its path: tell it the new one.
        HTREEITEM selected = GetSelectedItem();
        // Going up from the selection finds out whether it is the renamed folder or lies below it.
        // A selection elsewhere kept its path, so nothing is sent.
        for (HTREEITEM up = selected; up; up = GetParentItem(up))
            if (up == renamed) {
                OnSelectionChanged(selected, GetItemData(selected));
                break;
            }
    });
    return true;
}

// Changes the front of each path: from "/srv/old" to "/srv/new", "/srv/old/x" loses 8 characters
// and becomes "/srv/new/x".
void CIEShellTreeCtrl::movePaths(HTREEITEM item, const QString& from, const QString& to)
{
    auto* data = dynamic_cast<ShellTreeItem*>(GetItemData(item));
    if (!data)
        return;
    // Having children marks a folder that was opened and so may be watched. The old path is taken
    // off before the change and the new one put on after it.
    const bool watched = GetChildItem(item) != nullptr;
    if (watched)
        watch(item, false);
    data->path = to + data->path.mid(from.size());
    if (watched)
        watch(item, true);
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        movePaths(child, from, to);
}

void CIEShellTreeCtrl::OnDeleteKey(HTREEITEM item, bool shift)
{
    if (!IsPlainFolder(item))
        return;
    const QString path = GetItemPath(item);
    HTREEITEM parent = GetParentItem(item);
    // The disk has the last word: the item stays while the folder still exists, whatever the call
    // returned.
    if (!DeleteShellItems({path}, shift) || QFileInfo::exists(path))
        return;
    // The selection moves away before the refresh deletes the item it stands on.
    if (GetSelectedItem() == item)
        SelectItem(parent);
    RefreshFolder(parent);
}

void CIEShellTreeCtrl::Refresh()
{
    // Computer goes first, so that the walk below does not visit volumes that are no longer
    // mounted.
    RefreshComputer();
    refreshBranch(m_hDesktop);
}

void CIEShellTreeCtrl::refreshBranch(HTREEITEM item)
{
    if (!item)
        return;
    if (!GetChildItem(item)) {
        // A folder never opened only learns whether it has sub-folders now.
        if (IsPlainFolder(item) && hasSubFolders(GetItemPath(item)))
            AnnounceChildren(item);
        return;
    }
    const auto* data = dynamic_cast<ShellTreeItem*>(GetItemData(item));
    // Computer was merged just before, and Desktop holds fixed items rather than the sub-folders
    // of its path; for these two only the children are visited.
    if (data && data->kind != ShellTreeItem::Computer && data->kind != ShellTreeItem::Desktop)
        RefreshFolder(item);
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        refreshBranch(child);
}

// Drag and drop ------------------------------------------------------------------------------------

BOOL CIEShellTreeCtrl::OnDragEnter(CDD_OleDropTargetInfo* info)
{
    return info->m_hItem && m_dragDrop.DragEnter(*info, GetItemPath(info->m_hItem));
}

BOOL CIEShellTreeCtrl::OnDragOver(CDD_OleDropTargetInfo* info)
{
    return info->m_hItem && m_dragDrop.DragOver(*info, GetItemPath(info->m_hItem));
}

BOOL CIEShellTreeCtrl::OnDragLeave(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.DragLeave(*info);
}

BOOL CIEShellTreeCtrl::OnDrop(CDD_OleDropTargetInfo* info)
{
    HTREEITEM target = info->m_hItem;
    if (!target || !m_dragDrop.Drop(*info, GetItemPath(target)))
        return FALSE;
    // The folder that took the files is shown, with what it holds now.
    if (GetSelectedItem() == target)
        OnSelectionChanged(target, GetItemData(target));
    else
        SelectItem(target);
    return TRUE;
}

// The caller owns the result. On null, effects is left unset. A move takes the folder out of its
// parent, so it is offered only for a plain folder whose parent can be written to.
QMimeData* CIEShellTreeCtrl::BuildDragData(HTREEITEM item, DWORD* effects)
{
    const QString path = GetItemPath(item);
    if (item == m_hDesktop || path.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    CCF_String text(path + "\r\n");
    CCF_HDROP files;
    files.AddFile(path);
    CWDClipboardData::Instance().SetData(*data, text, CF_INDEX_TEXT);
    CWDClipboardData::Instance().SetData(*data, files, CF_INDEX_HDROP);
    *effects = DROPEFFECT_COPY | DROPEFFECT_LINK
               | (IsPlainFolder(item) && QFileInfo(QFileInfo(path).absolutePath()).isWritable() ? DROPEFFECT_MOVE : 0);
    return data;
}
