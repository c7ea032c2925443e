/*
 * Runs the selection commands of the shell list, builds its item menu and writes its tooltips. The
 * pattern commands meet in SelectByPatterns, which compares the ending of each row's file name.
 * The menu is made from a resource registered on first use, and its marks are worked out afresh
 * each time from the list's view state or, for commands the list does not know, from the parent
 * frame. A chosen row takes the same route: first the list's OnCommand, then the frame.
 */
#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/CIEShellListParts.h"

#include "imaging/FCObjImage.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "resources/UiResources.h"
#include "settings/ImageFileTypeTable.h"
#include "shellitems/ThumbnailBitmap.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <functional>

using namespace explorerui;
using namespace shelllist;

// The selection commands, the item menu and the tooltips.

void CIEShellListCtrl::OnSelectPattern()
{
    QString text;
    // When AskText answers false the selection stays as it was.
    if (AskText({}, text))
        SelectByPatterns(text, true);
}

void CIEShellListCtrl::OnDeselectPattern()
{
    QString text;
    if (AskText({}, text))
        SelectByPatterns(text, false);
}

void CIEShellListCtrl::OnSelectImageFiles()
{
    // The filter is one text joined with ";", the separator SelectByPatterns splits at.
    SelectByPatterns(m_strImageFilter, true);
}

// Patterns are compared as whole lower-case texts, not as wildcards. "Photo.JPG" gives "*.jpg" and
// "a.tar.gz" gives "*.gz", and the row counts when exactly that text is among the patterns. A name
// without a dot gives "*".
void CIEShellListCtrl::SelectByPatterns(const QString& text, bool select)
{
    QStringList patterns;
    SplitString(text, ';', patterns);
    for (QString& pattern : patterns)
        pattern = pattern.toLower();
    // Selecting replaces the old selection, while deselecting only takes rows out of it.
    if (select)
        DeselectAll();
    // Going upwards makes the topmost match the last row handed to SetCurSel.
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        const QString name = QFileInfo(GetItemPath(row)).fileName();
        const qsizetype dot = name.lastIndexOf('.');
        const QString kind = ("*" + (dot >= 0 ? name.mid(dot) : QString())).toLower();
        if (!patterns.contains(kind))
            continue;
        if (select)
            SetCurSel(row);
        else
            DeselectItem(row);
    }
}

void CIEShellListCtrl::OnInvertSelection()
{
    // Each row is visited once and changed by its own state, so a change made here is not seen
    // again and undone. This relies on SetCurSel leaving the other selected rows alone.
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        if (IsItemSelected(row))
            DeselectItem(row);
        else
            SetCurSel(row);
    }
}

void CIEShellListCtrl::SelectPrevious()
{
    const int first = GetFirstSelected();
    if (first < 0)
        return;
    DeselectItem(first);
    // On row 0 the maximum gives 0 again, so the row just deselected is selected anew and the
    // selection does not vanish at the top.
    const int row = std::max(0, first - 1);
    SetCurSel(row);
    EnsureVisible(row);
}

void CIEShellListCtrl::SelectNext()
{
    if (GetItemCount() == 0)
        return;
    const int first = GetFirstSelected();
    if (first >= 0)
        DeselectItem(first);
    // With nothing selected it starts at row 0; at the end it stays. With 5 rows and row 4
    // selected, min(5, 4) gives 4 again.
    const int row = first < 0 ? 0 : std::min(first + 1, GetItemCount() - 1);
    SetCurSel(row);
    EnsureVisible(row);
}

void CIEShellListCtrl::OnUpdateViewCommand(CCmdUI* pCmdUI) const
{
    bool enabled = true;
    // -1 stands for "no mark applies"; 0 and 1 are an empty and a set mark.
    int check = -1;
    ViewCommandState(pCmdUI->m_nID, &enabled, &check);
    pCmdUI->Enable(enabled);
    // The view modes of this range carry no mark here: the shell views have commands of their own.
    if (check >= 0 && pCmdUI->m_nID >= ID_VIEW_GRIDLINES)
        pCmdUI->SetRadio(check > 0);
}

void CIEShellListCtrl::BuildContextMenu(QMenu& menu)
{
    static const bool registered = [] {
        using M = MenuItemResource;
        uires::AddMenu(
            {IDR_SHELL_LIST_MENU,
             {M(0, "View",
                {M(ID_VIEW_THUMBNAIL, "&Thumbnail"), M(ID_VIEW_THUMBNAIL_DETAIL, "T&humbnail+Detail"),
                 M(ID_SHELL_VIEW_ICONS, "&Icons"), M(ID_SHELL_VIEW_SMALL_ICONS, "S&mall Icons"),
                 M(ID_SHELL_VIEW_LIST, "&List"), M(ID_SHELL_VIEW_DETAILS, "&Details"), M(),
                 M(ID_VIEW_GRIDLINES, "&Grid Lines"), M(ID_VIEW_TRACK_SELECT, "&Hot Tracking"),
                 M(ID_VIEW_FULL_ROW_SELECTION, "&Full Row Selection"), M(ID_VIEW_COLUMN_SIZING, "&Column Sizing"),
                 M(ID_VIEW_COLUMN_ORDERING, "Column &Ordering"), M(),
                 M(0, "&Filter",
                   {M(ID_SHOW_IMAGE_FILES, "Show &Image Files"), M(ID_SHOW_ALL_FILES, "Show &All Files"),
                    M(ID_SHOW_IMAGES_AND_FOLDERS, "Show Image Files and Folders"),
                    M(ID_SHOW_ALL_AND_FOLDERS, "Show All Files and Folders")}),
                 M(0, "Se&lect",
                   {M(ID_SELECT_IMAGE_FILES, "Select &Image Files"), M(ID_SELECT_PATTERN, "Select..."),
                    M(ID_DESELECT_PATTERN, "Deselect..."), M(ID_SELECT_ALL_ITEMS, "Select All"),
                    M(ID_CANCEL_SELECTION, "Cancel Selection"), M(ID_INVERT_SELECTION, "Invert Selection")}),
                 M(0, "&Sort",
                   {M(ID_SORT_BY_NAME, "By Name"), M(ID_SORT_BY_SIZE, "By Size"), M(ID_SORT_BY_TYPE, "By Type"),
                    M(ID_SORT_BY_DATE, "By Date"), M(ID_SORT_REVERSE, "&Reverse")})})}});
        return true;
    }();
    (void)registered;
    // Looked up after the registration above, which has to have put the menu in place.
    const auto resource = uires::FindMenu(IDR_SHELL_LIST_MENU);
    if (!resource || resource->items.isEmpty())
        return;
    const DWORD view = GetViewType();
    CFrameWnd* frame = GetParentFrame();
    // A std::function, because the filler calls itself for nested popups and a plain lambda has no
    // name to call itself by. It is used only within this call, so capturing by reference holds.
    const std::function<void(QMenu&, const QList<MenuItemResource>&)> fill =
        [&](QMenu& into, const QList<MenuItemResource>& items) {
            for (const MenuItemResource& item : items) {
                if (item.IsSeparator()) {
                    into.addSeparator();
                } else if (!item.popup.isEmpty()) {
                    fill(*into.addMenu(item.text), item.popup);
                } else {
                    QAction* action = into.addAction(item.text);
                    action->setData(item.id);
                    bool enabled = true;
                    int check = -1;
                    // The order of the branches matters: the list's own command state is asked
                    // first, and the marks below are worked out only for ids it does not answer
                    // for.
                    if (ViewCommandState(item.id, &enabled, &check)) {
                        action->setEnabled(enabled);
                    } else if (item.id == ID_VIEW_THUMBNAIL || item.id == ID_VIEW_THUMBNAIL_DETAIL) {
                        // The mark is set when thumbnails are on and "report view" agrees with
                        // "this is the detail row". In report view the detail row compares true
                        // with true and is marked; the plain row compares true with false and is
                        // not.
                        check = m_bThumbnailMode && (view == LVS_REPORT) == (item.id == ID_VIEW_THUMBNAIL_DETAIL);
                    } else if (item.id >= ID_SHELL_VIEW_SMALL_ICONS && item.id <= ID_SHELL_VIEW_DETAILS) {
                        const DWORD shown = item.id == ID_SHELL_VIEW_ICONS         ? LVS_ICON
                                            : item.id == ID_SHELL_VIEW_SMALL_ICONS ? LVS_SMALLICON
                                            : item.id == ID_SHELL_VIEW_LIST        ? LVS_LIST
                                                                                   : LVS_REPORT;
                        // While thumbnails are shown none of the four plain views is marked, even
                        // though the underlying view type may equal one of them.
                        check = !m_bThumbnailMode && view == shown;
                    } else if (frame) {
                        // The frame's own commands (the filters) take its marks.
                        CCmdUI ui;
                        ui.m_nID = item.id;
                        ui.m_pAction = action;
                        ui.DoUpdate(frame, FALSE);
                    }
                    if (check >= 0) {
                        // Made checkable only where a state is known, so that plain commands do
                        // not look like switches.
                        action->setCheckable(true);
                        action->setChecked(check > 0);
                    }
                }
            }
        };
    // The outer "View" entry is only a holder; its rows go straight into the menu.
    fill(menu, resource->items.front().popup);
}

void CIEShellListCtrl::ShowContextMenu(int row, int column, int x, int y)
{
    // The item menu is for rows only, and not for columns after the first. Empty space, those
    // columns, and lists that were given a menu id of their own go to the base class.
    if (row < 0 || column > 0 || m_nSingleMenuId || m_nMultiMenuId) {
        CUIODListCtrl::ShowContextMenu(row, column, x, y);
        return;
    }
    QMenu menu;
    BuildContextMenu(menu);
    QAction* chosen = menu.exec(QPoint(x, y));
    // Id 0 marks an entry without a command, so it ends here like a closed menu.
    if (!chosen || !chosen->data().toUInt())
        return;
    const UINT id = chosen->data().toUInt();
    // The list's commands run here; the rest (the filters) are the frame's.
    if (!OnCommand(id, 0))
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(WM_COMMAND, id, 0);
}

QString CIEShellListCtrl::GetHeaderTip(int column) const
{
    return QString("<b>Header</b> - column %1").arg(column);
}

QString CIEShellListCtrl::GetItemTip(int row) const
{
    const ShellItemData* record = GetShellItem(row);
    if (!record)
        return {};
    QImage picture;
    // An item that is no image has the number -1. A thumbnail that cannot be loaded leaves the
    // picture null, and the row's icon steps in below.
    if (record->imageNumber >= 0 && record->imageNumber < m_imagePaths.size())
        if (const auto thumbnail = LoadThumbnail(m_imagePaths[record->imageNumber], 200, 150, true))
            picture = thumbnail->ToQImage();
    if (picture.isNull())
        if (const QIcon* icon = GetRowIcon(row))
            picture = icon->pixmap(48, 48).toImage();
    QString image;
    if (!picture.isNull()) {
        // The picture travels inside the HTML as base64 PNG, so the tooltip needs no file on disk.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        image = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=%2 height=%3>")
                    .arg(QString::fromLatin1(png.toBase64()))
                    .arg(picture.width())
                    .arg(picture.height());
    }
    // File names may hold "<" or "&", which the tooltip would otherwise read as markup.
    const auto text = [&](int column) { return GetItemText(row, column).toHtmlEscaped(); };
    // The texts go in with a single arg call: chained calls would take a "%3" inside a file name
    // for a place to fill.
    return QStringLiteral("<table><tr><td valign=middle>%1</td><td><center><h2>%2</h2><hr></center>"
                          "Size: %3<br>Type: %4<br>Modified: %5</td></tr></table>")
        .arg(image, text(kNameColumn), text(kSizeColumn), text(kTypeColumn), text(kDateColumn));
}
