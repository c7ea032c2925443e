/*
 * Commands take the selected rows, turn them into paths and pass those to the clipboard, the file
 * operations or a drag payload. The list's rows are not edited here: after a rename the name is
 * left in m_renamedTo, and the folder's watch brings the row up to date. Cut and paste are tied
 * together by the first line of one clipboard format, which PutFilesOnClipboard writes and
 * PasteFromClipboard reads. The drag handlers share GetDropFolder to turn the row under the
 * pointer into a target folder, while BuildDragData serves drags that start from the list.
 */
#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/CIEShellListParts.h"

#include "listwidgets/DropTargets.h"
#include "listwidgets/ShellItemCommands.h"
#include "options/CaptureResult.h"
#include "outputs/ClipboardOutput.h"
#include "platform/framework/Prompts.h"
#include "platform/shell/CShellFolder.h"
#include "shellitems/ClipboardData.h"
#include "shellitems/FileOperation.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

using namespace explorerui;
using namespace shelllist;

// The file commands: the clipboard, delete, rename, Copy To and Move To, and drag and drop.

namespace {

void PutFilesOnClipboard(const QStringList& paths, bool cut)
{
    // With nothing selected, the clipboard keeps what it held.
    if (paths.isEmpty())
        return;
    auto* data = new QMimeData;
    CCF_HDROP files;
    for (const QString& path : paths)
        files.AddFile(path);
    CWDClipboardData::Instance().SetData(*data, files, CF_INDEX_HDROP);
    if (cut) {
        // File managers read the first line: "cut" makes their paste a move.
        QByteArray gnome = data->data("x-special/gnome-copied-files");
        gnome.replace(0, gnome.indexOf('\n'), "cut");
        data->setData("x-special/gnome-copied-files", gnome);
    }
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

void CIEShellListCtrl::CopyToClipboard()
{
    QStringList paths;
    GetSelectedPaths(paths);
    PutFilesOnClipboard(paths, false);
}

void CIEShellListCtrl::CutToClipboard()
{
    QStringList paths;
    GetSelectedPaths(paths);
    PutFilesOnClipboard(paths, true);
}

void CIEShellListCtrl::CopyImage()
{
    const QString path = GetItemPath(GetFirstSelected());
    if (path.isEmpty())
        return;
    CaptureResult result;
    result.Files << path;
    ClipboardOutput(result);
}

void CIEShellListCtrl::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString folder = GetFolderPath();
    if (!data || folder.isEmpty())
        return;
    const QByteArray gnome = data->data("x-special/gnome-copied-files");
    // The newline is part of the test, so the whole first line must be "cut". Without this format
    // the array is empty and the files are copied.
    const bool cut = gnome.startsWith("cut\n");
    bool moved = false;
    for (const QUrl& url : data->urls()) {
        // Only local files: other addresses on the clipboard are not ours to fetch.
        if (!url.isLocalFile())
            continue;
        // The address's own bytes: a name that is not UTF-8 is pasted as it is.
        QString source =
            shell::PathText(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
        // One successful move is enough to set the flag. Copies never set it, so the same files
        // can be pasted again.
        if (cut)
            moved |= bool(FileOperation(FILEOP_MOVE, source, folder));
        else
            FileOperation(FILEOP_COPY_ALL, source, folder);
    }
    // Moved files are no longer where the clipboard says.
    if (moved)
        QGuiApplication::clipboard()->clear();
}

bool CIEShellListCtrl::DeleteSelected(bool permanently)
{
    m_bChangesAllowed = false;
    QStringList paths;
    GetSelectedPaths(paths);
    // On again before the deletion starts, because changes reported while it is off are ignored.
    m_bChangesAllowed = true;
    if (paths.isEmpty())
        return false;
    DeleteShellItems(paths, permanently);
    // True says that something was selected, not that the files are gone.
    return true;
}

void CIEShellListCtrl::AdjustCreateStyle(DWORD& style)
{
    CUIODListCtrl::AdjustCreateStyle(style);
    style |= LVS_EDITLABELS;
}

bool CIEShellListCtrl::RenameItem(int row, int column, const QString& text)
{
    if (column != 0)
        return false;
    const QString oldPath = GetItemPath(row);
    if (oldPath.isEmpty())
        return false;
    const QFileInfo old(oldPath);
    const bool folder = GetShellItem(row)->attributes & SFGAO_FOLDER;
    // With extensions hidden, typing "trip" for "photo.old.jpg" gives "trip.jpg". A name such as
    // ".profile" has its only dot at 0, so nothing is added.
    QString name = text;
    if (m_bHideExtensions && !folder && old.fileName().lastIndexOf('.') > 0)
        name += old.fileName().mid(old.fileName().lastIndexOf('.'));
    // Tests the typed text, not the name: with an extension added, the name would no longer be
    // empty.
    if (text.isEmpty())
        return false;
    const QString newPath = RenameShellItem(oldPath, name);
    // The label stays: the folder's watch replaces the row, and the selection goes with it.
    if (!newPath.isEmpty())
        m_renamedTo = shell::PathBytes(QFileInfo(newPath).fileName());
    return false;
}

int CIEShellListCtrl::GetEditSelectionLength(int row, int column) const
{
    // A file's name without its extension, as the desktop's file managers offer it.
    const ShellItemData* record = GetShellItem(row);
    if (column != 0 || !record || (record->attributes & SFGAO_FOLDER) || m_bHideExtensions)
        return -1;
    const qsizetype dot = GetItemText(row, 0).lastIndexOf('.');
    // "photo.jpg" gives 5, the length of "photo". "README" (no dot) and ".profile" (dot at 0) give
    // -1.
    return dot > 0 ? int(dot) : -1;
}

void CIEShellListCtrl::ExecuteItem(int row)
{
    ShellExecuteItem(row);
}

void CIEShellListCtrl::ShowItemProperties(int row)
{
    ShellExecuteItem(row, "properties");
}

namespace {

// Copies or moves the paths into a folder the user picks; nothing when the prompt is cancelled.
void TransferToChosenFolder(const QStringList& paths, int operation)
{
    // Checked before the prompt, so no folder is asked for when there is nothing to transfer.
    if (paths.isEmpty())
        return;
    QString folder;
    if (!AfxPromptFolder(folder, QString()))
        return;
    // The result is not looked at, so the loop goes on to the next path after a failure.
    for (QString path : paths)
        FileOperation(operation, path, folder);
}

} // namespace

void CIEShellListCtrl::CopyTo()
{
    QStringList paths;
    GetSelectedPaths(paths);
    TransferToChosenFolder(paths, FILEOP_COPY_BY_KIND);
}

void CIEShellListCtrl::MoveTo()
{
    QStringList paths;
    GetSelectedPaths(paths);
    TransferToChosenFolder(paths, FILEOP_MOVE);
}

// Drag and drop ------------------------------------------------------------------------------------

QString CIEShellListCtrl::GetDropFolder(int row) const
{
    // The row is tested here because GetItemPath reads -1 as the first selected row, while for a
    // drop it means no row. A file's row also falls through to the folder shown.
    const ShellItemData* record = row >= 0 ? GetShellItem(row) : nullptr;
    if (record && (record->attributes & SFGAO_FOLDER))
        return GetItemPath(row);
    return GetFolderPath();
}

BOOL CIEShellListCtrl::OnDragEnter(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.DragEnter(*info, GetDropFolder(info->m_nItem));
}

BOOL CIEShellListCtrl::OnDragOver(CDD_OleDropTargetInfo* info)
{
    // The folder is worked out again on each call, since the row under the pointer changes during
    // a drag.
    return m_dragDrop.DragOver(*info, GetDropFolder(info->m_nItem));
}

BOOL CIEShellListCtrl::OnDragLeave(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.DragLeave(*info);
}

BOOL CIEShellListCtrl::OnDrop(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.Drop(*info, GetDropFolder(info->m_nItem));
}

DWORD CIEShellListCtrl::BuildDragData(const int* rows, QMimeData* data)
{
    QString text;
    CCF_HDROP files;
    CCF_ShellIDList items;
    const ShellItemData* last = nullptr;
    // The array ends at -1, and a null array counts as empty.
    for (const int* row = rows; row && *row != -1; ++row) {
        const ShellItemData* record = GetShellItem(*row);
        if (!record)
            continue;
        // A shell item list starts with the folder's absolute list, and the items after it are
        // relative to that folder. It is therefore added once, before the first item, and all rows
        // must come from the same folder.
        if (!last)
            items.Add(record->parentFolder->AbsoluteIdList());
        const QString path = GetItemPath(*row);
        text += path + '\n';
        files.AddFile(path);
        items.Add(record->relative);
        last = record;
    }
    // No usable row was found: the data object stays untouched and no effect is offered.
    if (!last)
        return DROPEFFECT_NONE;
    CCF_String textPayload(text);
    const CWDClipboardData& formats = CWDClipboardData::Instance();
    formats.SetData(*data, textPayload, CF_INDEX_TEXT);
    formats.SetData(*data, items, CF_INDEX_SHELLIDLIST);
    formats.SetData(*data, files, CF_INDEX_HDROP);
    // A file can be moved away only from a folder one may write in.
    const QFileInfo folder(Utf8(last->parentFolder->Path()));
    return DROPEFFECT_COPY | DROPEFFECT_LINK | (folder.isWritable() ? DROPEFFECT_MOVE : 0);
}
