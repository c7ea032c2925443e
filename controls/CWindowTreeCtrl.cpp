#include "controls/CWindowTreeCtrl.h"

#include "platform/x11/X11Window.h"

#include <QPainter>
#include <QPixmap>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <vector>

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// The children of a window, bottom first; none for a window that is gone.
std::vector<Window> childrenOf(Window window)
{
    Display* display = x11::GetDisplay();
    std::vector<Window> out;
    if (!display || !window)
        return out;
    x11::ErrorTrap trap;
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &kids, &count) && kids)
        out.assign(kids, kids + count);
    if (kids)
        XFree(kids);
    if (trap.HadError())
        out.clear();
    return out;
}

bool hasWmState(Window window)
{
    Display* display = x11::GetDisplay();
    x11::ErrorTrap trap;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, x11::GetAtom("WM_STATE"), 0, 2, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    return !trap.HadError() && status == Success && type != 0;
}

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
    item->setIcon(0, m_icons[image]);
    item->setData(0, kImageRole, image);
}

int CWindowTreeCtrl::GetItemImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

x11::WindowId CWindowTreeCtrl::GetItemData(const QTreeWidgetItem* item)
{
    return item ? x11::WindowId(item->data(0, kDataRole).toULongLong()) : 0;
}

x11::WindowId CWindowTreeCtrl::ClientWindow(x11::WindowId topLevel)
{
    if (hasWmState(topLevel))
        return topLevel;
    std::function<Window(Window)> find = [&](Window w) -> Window {
        for (Window child : childrenOf(w)) {
            if (hasWmState(child))
                return child;
            if (Window deeper = find(child))
                return deeper;
        }
        return 0;
    };
    const Window client = find(topLevel);
    return client ? client : topLevel;
}

void CWindowTreeCtrl::FillFromDesktop(BOOL bIncludeHidden)
{
    clear();
    const std::vector<Window> topLevels = childrenOf(x11::GetRootWindow());
    auto* root = new QTreeWidgetItem(QStringList{"Desktop"});
    root->setData(0, kDataRole,
                  qulonglong(topLevels.empty() ? 0 : ClientWindow(topLevels.front())));
    addTopLevelItem(root);
    for (Window w : topLevels)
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
    const QString text = QString("\"%1\"  \"%2\"")
                             .arg(x11::GetWindowText(window), x11::GetClassName(window));
    auto* item = new QTreeWidgetItem(parentItem, QStringList{text});
    SetItemImage(item, visible ? 1 : 0);
    item->setData(0, kDataRole, qulonglong(window));
    addChildren(item, window, includeHidden);
}

void CWindowTreeCtrl::addChildren(QTreeWidgetItem* parentItem, x11::WindowId parent,
                                  bool includeHidden)
{
    for (Window child : childrenOf(parent))
        addWindow(parentItem, child, includeHidden);
}

BOOL CWindowTreeCtrl::SelectItemByData(QTreeWidgetItem* parent, x11::WindowId window)
{
    if (!parent || parent->childCount() == 0)
        return FALSE;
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
