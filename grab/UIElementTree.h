#pragma once
// The tree of what is on the screen when a capture overlay froze it: the top-level windows, top
// first, and below a window the widgets its program publishes on the accessibility bus, read the
// first time a hit reaches the window. It tells quickly which is the deepest element under a
// point while the pointer moves. User-interface thread only.

#include "platform/base/WinTypes.h"
#include "platform/x11/X11Display.h"

#include <QString>

#include <vector>

class UIElementTree
{
public:
    // Whole windows (their frame included), top first, from the screen's stacking order: of the
    // desktop for 0, else nothing (the program's windows have no children of their own here).
    void BuildFromWindow(x11::WindowId hWnd = 0);
    // The widgets of the window's program inside its client area, location only; none when the
    // program does not answer (then the window is framed whole from now on).
    void AddAccessibleChildren(int flags);

    // The rectangle of the deepest element containing the point, adding a window's widgets the
    // first time a hit reaches it when asked; a window's client area while Ctrl is held, or with
    // the client flag while Alt is up. False and empty outside the element.
    bool GetRectAtPoint(POINT pt, RECT& rc, bool addAccessible, bool client);
    // The window of the deepest window element containing the point; false outside.
    bool GetWindowAtPoint(POINT pt, x11::WindowId& hWnd) const;

    // The accessible object at the point, in the program on top there, with everything below
    // it: their texts, and with the location flag their rectangles. False when no program
    // publishes an object there.
    bool BuildFromPoint(int flags, int x, int y);
    // The node's line of the fields the flags select and, when recursive, the lines of every node
    // below it, parents before children.
    void GetText(QString& text, int flags, bool recursive) const;

    std::vector<UIElementTree> m_Children;
    x11::WindowId m_hWnd = 0; // 0 for a widget
    RECT m_rc{0, 0, 0, 0};
    RECT m_rcClient{0, 0, 0, 0};
    bool m_bAccessibleAdded = false;
    QString m_strName;
    QString m_strValue;
    QString m_strDescription;
};

// The process-wide tree: rebuilt from the desktop when an overlay view is made, emptied when it
// goes.
void RefreshElementTree();
void ClearElementTree();
bool HasElementTree();

// The deepest element at the point in the process-wide tree (its widgets added when asked); false
// and an empty rectangle on the desktop or with no tree.
BOOL GetElementRectAtPoint(int x, int y, RECT& rc, BOOL bAddAccessible);
// The window of the deepest element at the point; false and 0 on the desktop or with no tree.
BOOL GetElementWindowAtPoint(int x, int y, x11::WindowId& hWnd);
x11::WindowId GetElementWindowUnderCursor();
