/*
 * Settles what a drop of files on a folder does and carries it out. DragEnter and DragOver take
 * the allowed effects out of the drag record, let ChooseEffect narrow them to one by keys, paths
 * and file system, and write that one back into the same field. Drop acts on the effect it finds
 * there, so the field must hold a single choice by then. A drop of the left button goes straight
 * to Transfer; one of the right button first puts up a menu, whose answer replaces the effect. The
 * class keeps no state of its own between these calls.
 */
#include "listwidgets/CIEShellDragDrop.h"

#include "shellitems/ClipboardData.h"
#include "shellitems/FileOperation.h"
#include "listwidgets/DropTargets.h"
#include "platform/base/Ask.h"
#include "resources/UiResources.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace explorerui;

namespace {

// The static's initializer runs on the first call alone, so later drops find the menu already
// registered and do not add it twice.
void RegisterDropMenu()
{
    static const bool registered = [] {
        uires::AddMenu({IDR_DROP_MENU,
                        {MenuItemResource(0, "Drop",
                                          {MenuItemResource(ID_DROP_MOVE_HERE, "&Move to here"),
                                           MenuItemResource(ID_DROP_COPY_HERE, "&Copy to here"),
                                           MenuItemResource(),
                                           MenuItemResource(ID_DROP_CANCEL, "Cancel")})}});
        return true;
    }();
    (void)registered;
}

// Menu 364 at the cursor: the effect chosen, 0 for Cancel or no choice.
DWORD AskDropEffect()
{
    RegisterDropMenu();
    const auto resource = uires::FindMenu(IDR_DROP_MENU);
    if (!resource || resource->items.isEmpty())
        return DROPEFFECT_NONE;
    QMenu menu;
    // The first entry of the resource is just the holder named "Drop"; the rows to show are in its
    // popup.
    for (const MenuItemResource& item : resource->items.front().popup) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        if (item.id == ID_DROP_MOVE_HERE)
            menu.setDefaultAction(action);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice gives a null action and so id 0, which ends as no effect,
    // just as Cancel does.
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    return id == ID_DROP_MOVE_HERE ? DROPEFFECT_MOVE : id == ID_DROP_COPY_HERE ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// True only when each source lies on the folder's device. One path from another device, or one
// that cannot be read, makes the whole drop count as crossing file systems, and ChooseEffect then
// prefers a copy.
bool SameFileSystem(const QStringList& paths, const QString& folder)
{
    struct stat target {};
    if (::stat(QFile::encodeName(folder).constData(), &target) != 0)
        return false;
    for (const QString& path : paths) {
        struct stat source {};
        // lstat asks about a link itself, so where the link lies counts and not where it leads.
        if (::lstat(QFile::encodeName(path).constData(), &source) != 0 || source.st_dev != target.st_dev)
            return false;
    }
    return true;
}

// Works on the text of the path; links in it are not resolved. Callers compare the result with a
// cleaned absolute folder path.
QString ParentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

bool IsDropFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// The link holds the source path as it was given. symlink refuses a name that already exists, so a
// file of that name in the folder is never replaced.
bool Link(const QString& source, const QString& folder)
{
    const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
    if (::symlink(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // errno is saved at once, because the calls that build the message may change it.
    const int error = errno;
    AskMessage(QString("Cannot make a link to %1 in %2: %3")
                   .arg(source, folder, QString::fromLocal8Bit(std::strerror(error))),
               MB_OK | MB_ICONERROR);
    return false;
}

} // namespace

QStringList CIEShellDragDrop::DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    // cleanPath takes off a trailing slash: "/home/a/" becomes "/home/a", the form ChooseEffect
    // and Transfer compare with.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.push_back(QDir::cleanPath(url.toLocalFile()));
    return paths;
}

bool CIEShellDragDrop::IsRightButtonDrag(const QMimeData* data)
{
    const QString format = CWDClipboardData::Instance().GetFormat(CF_INDEX_RIGHTMENU);
    // Having the format is not enough: its first byte must be 1.
    return data && data->hasFormat(format) && data->data(format).startsWith('\1');
}

// Refusals come first, then the keys, then the file system. With no key held, a source that allows
// only a copy, and files on the folder's own file system, the first wish is a move; it is not
// allowed, so the loop goes on to the copy.
DWORD CIEShellDragDrop::ChooseEffect(DWORD keyState, DWORD allowed, const QStringList& paths, const QString& folder)
{
    if (paths.isEmpty() || !IsDropFolder(folder))
        return DROPEFFECT_NONE;
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    bool anyElsewhere = false;
    for (const QString& path : paths) {
        // A folder never goes into itself or below itself.
        if (path == target || IsSubPathOf(path, target))
            return DROPEFFECT_NONE;
        // One path from elsewhere is enough to accept the drop; Transfer skips those that already
        // lie in the folder.
        anyElsewhere |= ParentOf(path) != target;
    }
    if (!anyElsewhere)
        return DROPEFFECT_NONE;
    const bool control = keyState & DRAG_MK_CONTROL;
    const bool shift = keyState & DRAG_MK_SHIFT;
    // Held keys are a firm wish: when the source does not allow that effect the result is 0, with
    // no falling back to another one.
    if (control || shift) {
        const DWORD wanted = control && shift ? DROPEFFECT_LINK : control ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        return allowed & wanted;
    }
    const DWORD first = SameFileSystem(paths, target) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    for (const DWORD effect : {first, DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (allowed & effect)
            return effect;
    return DROPEFFECT_NONE;
}

// A failure does not end the loop: the remaining paths are still handled, and the result stays
// false from then on. An effect that is not exactly one of the three ends it at once.
bool CIEShellDragDrop::Transfer(DWORD effect, const QStringList& paths, const QString& folder)
{
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    bool done = true;
    for (const QString& path : paths) {
        // Files already in the folder stay as they are.
        if (ParentOf(path) == target)
            continue;
        QString source = path;
        switch (effect) {
        case DROPEFFECT_COPY: done &= bool(FileOperation(FILEOP_COPY_ALL, source, target)); break;
        case DROPEFFECT_MOVE: done &= bool(FileOperation(FILEOP_MOVE, source, target)); break;
        case DROPEFFECT_LINK: done &= Link(source, target); break;
        default: return false;
        }
    }
    return done;
}

bool CIEShellDragDrop::DragEnter(CDD_OleDropTargetInfo& info, const QString& folder)
{
    return DragOver(info, folder);
}

// The record's effect is input and output: the allowed effects on entry, the chosen one on return.
// True means that the folder takes drops, even when the effect chosen for these paths is none.
bool CIEShellDragDrop::DragOver(CDD_OleDropTargetInfo& info, const QString& folder)
{
    if (!IsDropFolder(folder)) {
        info.m_dropEffect = DROPEFFECT_NONE;
        return false;
    }
    // A drag with the right button asks at the drop; until then it shows a move where one is
    // allowed.
    const DWORD keys = IsRightButtonDrag(info.m_pDataObject) ? 0 : info.m_keyState;
    info.m_dropEffect = ChooseEffect(keys, info.m_dropEffect, DroppedPaths(info.m_pDataObject), folder);
    return true;
}

bool CIEShellDragDrop::Drop(CDD_OleDropTargetInfo& info, const QString& folder)
{
    if (!IsDropFolder(folder))
        return false;
    const QStringList paths = DroppedPaths(info.m_pDataObject);
    // Nothing to do still answers true, since the folder itself accepts drops.
    if (info.m_dropEffect == DROPEFFECT_NONE || paths.isEmpty())
        return true;
    if (IsRightButtonDrag(info.m_pDataObject)) {
        // The menu waits until the drag is over: the drag's own loop still runs during its drop.
        // The drag ends as a copy for its source, which never removes anything for it.
        QTimer::singleShot(0, [paths, folder] {
            // The paths and the folder were captured by value, since this runs after Drop has
            // returned and the drag record may be gone.
            if (const DWORD effect = AskDropEffect())
                Transfer(effect, paths, folder);
        });
        info.m_dropEffect = DROPEFFECT_COPY;
        return true;
    }
    Transfer(info.m_dropEffect, paths, folder);
    return true;
}
