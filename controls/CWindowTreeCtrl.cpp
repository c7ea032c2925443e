/*
 * Walks the X11 window tree and mirrors it as tree items, each keeping its window id and picture
 * number in item data so that both can be read back later. FillFromDesktop() starts from the root
 * window's children, replaces each by its client window, then addWindow() and addChildren() call
 * each other down to the leaves. Call LoadTreeImages() before filling, because items take their
 * icon at the moment they are made.
 */
#include "controls/CWindowTreeCtrl.h"

#include "platform/x11/X11Window.h"
#include "platform/x11/X11WindowTree.h"

#include <QPainter>
#include <QPixmap>


#include <functional>
#include <vector>

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

QIcon treeIcon(bool visible)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(visible ? QColor(0, 0, 128) : QColor(128, 128, 128));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 11);
    p.fillRect(2, 3, 12, 3, visible ? QColor(0, 0, 128) : QColor(160, 160, 160));
    return QIcon(pixmap);
}

QIcon goneIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(3, 3, 12, 12);
    p.drawLine(12, 3, 3, 12);
    return QIcon(pixmap);
}

} // namespace

CWindowTreeCtrl::CWindowTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void CWindowTreeCtrl::LoadTreeImages()
{
    m_icons[0] = treeIcon(false);
    m_icons[1] = treeIcon(true);
    m_icons[2] = goneIcon();
}

void CWindowTreeCtrl::SetItemImage(QTreeWidgetItem* item, int image)
{
    if (!item || image < 0 || image > 2)
        return;
    // The item receives the icon as it is now; loading the pictures later does not alter items
    // already set.
    item->setIcon(0, m_icons[image]);
    item->setData(0, kImageRole, image);
}

int CWindowTreeCtrl::GetItemImage(const QTreeWidgetItem* item)
{
    // An item that was never given a picture, such as "Desktop", reads as 0, the same as a hidden
    // window; only a null item gives -1.
    return item ? item->data(0, kImageRole).toInt() : -1;
}

x11::WindowId CWindowTreeCtrl::GetItemData(const QTreeWidgetItem* item)
{
    return item ? x11::WindowId(item->data(0, kDataRole).toULongLong()) : 0;
}

x11::WindowId CWindowTreeCtrl::ClientWindow(x11::WindowId topLevel)
{
    if (x11::HasWmState(topLevel))
        return topLevel;
    // Depth first: a child is tested before the windows below it, and the search ends at the first
    // one with WM_STATE. The std::function is what lets the lambda call itself; 0 means that
    // nothing was found in this branch.
    std::function<x11::WindowId(x11::WindowId)> find = [&](x11::WindowId w) -> x11::WindowId {
        for (x11::WindowId child : x11::GetChildren(w)) {
            if (x11::HasWmState(child))
                return child;
            if (x11::WindowId deeper = find(child))
                return deeper;
        }
        return 0;
    };
    const x11::WindowId client = find(topLevel);
    return client ? client : topLevel;
}

void CWindowTreeCtrl::FillFromDesktop(BOOL bIncludeHidden)
{
    clear();
    const std::vector<x11::WindowId> topLevels = x11::GetChildren(x11::GetRootWindow());
    auto* root = new QTreeWidgetItem(QStringList{"Desktop"});
    // "Desktop" carries the id of the first top-level window's client, or 0 when there are none.
    // That window also has its own item below.
    root->setData(0, kDataRole,
                  qulonglong(topLevels.empty() ? 0 : ClientWindow(topLevels.front())));
    addTopLevelItem(root);
    for (x11::WindowId w : topLevels)
        addWindow(root, ClientWindow(w), bIncludeHidden);
    root->setExpanded(true);
}

void CWindowTreeCtrl::addWindow(QTreeWidgetItem* parentItem, x11::WindowId window,
                                bool includeHidden)
{
    // A window that vanished reads as hidden and without a name: it is skipped unless hidden
    // windows are listed, and then it has no children.
    const bool visible = x11::IsWindowVisible(window);
    if (!visible && !includeHidden)
        return;
    // Both strings go into one arg() call, so a title that contains "%2" is not taken for a
    // placeholder.
    const QString text = QString("\"%1\"  \"%2\"")
                             .arg(x11::GetWindowText(window), x11::GetClassName(window));
    auto* item = new QTreeWidgetItem(parentItem, QStringList{text});
    SetItemImage(item, visible ? 1 : 0);
    item->setData(0, kDataRole, qulonglong(window));
    // Reached only for listed windows, so leaving out a hidden window leaves out its whole
    // subtree.
    addChildren(item, window, includeHidden);
}

void CWindowTreeCtrl::addChildren(QTreeWidgetItem* parentItem, x11::WindowId parent,
                                  bool includeHidden)
{
    for (x11::WindowId child : x11::GetChildren(parent))
        addWindow(parentItem, child, includeHidden);
}

BOOL CWindowTreeCtrl::SelectItemByData(QTreeWidgetItem* parent, x11::WindowId window)
{
    if (!parent || parent->childCount() == 0)
        return FALSE;
    // Only items below the parent are compared, never the parent itself, so a search from
    // "Desktop" finds the window's own item and not the root that shares an id with it.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (GetItemData(child) == window)
                return child;
            if (QTreeWidgetItem* deeper = find(child))
                return deeper;
        }
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    QTreeWidgetItem* found = find(parent);
    if (!found)
        return FALSE;
    setCurrentItem(found);
    scrollToItem(found);
    return TRUE;
}
