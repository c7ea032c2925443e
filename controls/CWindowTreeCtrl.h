#pragma once
// A tree of the desktop's windows: below a "Desktop" item, every top-level window's client (the
// window a window manager's frame holds) with its children, each shown as its title and class
// in double quotes and carrying its window id. Windows that vanish during the walk are skipped.

#include "platform/base/WinTypes.h"
#include "platform/x11/X11Display.h"

#include <QTreeWidget>

class CWindowTreeCtrl : public QTreeWidget
{
public:
    explicit CWindowTreeCtrl(QWidget* parent = nullptr);

    // The pictures of hidden (0) and visible (1) windows and of windows that are gone (2).
    void LoadTreeImages();
    void SetItemImage(QTreeWidgetItem* item, int image);
    static int GetItemImage(const QTreeWidgetItem* item);
    // Lists the desktop anew; hidden windows (and everything below them) only when asked.
    void FillFromDesktop(BOOL bIncludeHidden);
    // Finds the item of the window below the parent item (depth first) and makes it the
    // current one; FALSE when the parent has no children or the window is not there.
    BOOL SelectItemByData(QTreeWidgetItem* parent, x11::WindowId window);
    static x11::WindowId GetItemData(const QTreeWidgetItem* item);
    // The window a top-level window stands for: itself when it has WM_STATE, else the first
    // window below it that has (a window manager's frame holds it), else itself.
    static x11::WindowId ClientWindow(x11::WindowId topLevel);

private:
    void addWindow(QTreeWidgetItem* parentItem, x11::WindowId window, bool includeHidden);
    void addChildren(QTreeWidgetItem* parentItem, x11::WindowId parent, bool includeHidden);

    QIcon m_icons[3];
};
