/*
 * Answers which window or widget lies under a point, from a tree that is filled in stages.
 * RefreshElementTree puts the visible top-level windows, top first, into one shared static tree; a
 * window's widgets are read from the accessibility bus only when a rectangle lookup first reaches
 * it. Lookups walk depth first and take the first child that contains the point, so the order of
 * the children decides which overlapping window wins. BuildFromPoint and GetText use the same node
 * type separately, to hold one accessible object with its descendants and turn them into text.
 */
#include "grab/UIElementTree.h"

#include "grab/AccessibleText.h"
#include "grab/WindowPicking.h"
#include "platform/access/AccessibleLookup.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// A window's widgets are read with at most this many objects and this long.
constexpr int kMaxObjects = 4000;
constexpr int kMaxReadMs = 300;
constexpr int kLocationOnly = 0x40;

// Roles kept in the tree even when unavailable or hidden: the bus's names of the listed ones.
const QStringList& KeptRoles()
{
    static const QStringList roles = {
        "push button", "check box", "radio button", "combo box", "tool bar", "menu bar",
        "menu", "menu item", "list", "scroll bar", "status bar", "progress bar", "dialog",
        "frame", "application", "table column header", "page tab list", "animation",
        "toggle button"};
    return roles;
}

bool Contains(const RECT& rc, POINT pt)
{
    // Right and bottom are exclusive: a rectangle from 0 to 10 holds 9 but not 10, and an empty
    // one holds no point.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

RECT ToRect(const QRect& r)
{
    // QRect::right() is left + width - 1, so the exclusive edge is built from the width: left 10
    // and width 5 give 15, not 14.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A widget's node, clipped to the window; widgets hidden or unavailable are kept only for their
// role, and empty ones not at all.
void AddObjects(std::vector<UIElementTree>& into, const std::vector<accessibility::LocatedObject>& objects,
                const RECT& window)
{
    for (const accessibility::LocatedObject& object : objects) {
        // Skipping an object drops everything below it too, since its children are only visited
        // further down.
        if ((!object.sensitive || !object.showing) && !KeptRoles().contains(object.roleName))
            continue;
        RECT rc = ToRect(object.rect);
        // Children are clipped to the window, not to their parent, yet a lookup reaches them only
        // through points inside the parent.
        if (!IntersectRect(&rc, rc, window))
            continue;
        UIElementTree node;
        node.m_rc = rc;
        AddObjects(node.m_Children, object.children, window);
        into.push_back(std::move(node));
    }
}

bool CtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

bool AltDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

UIElementTree& Tree()
{
    static UIElementTree tree;
    return tree;
}

bool g_built = false;

// The top-level windows top first: the clients the window manager stacks, and the unmanaged
// windows between them (menus, pop-ups), each at its place in the root's stacking; not this
// program's own unmanaged windows (the overlay).
std::vector<x11::WindowId> TopLevelWindows()
{
    // A window manager may wrap a client in a frame of its own, so the root's child is mapped back
    // to the client it holds.
    std::map<x11::WindowId, x11::WindowId> clientOf;
    for (const x11::WindowId client : x11::GetStackingOrder())
        clientOf[x11::GetRootChildOf(client)] = client;
    const auto self = static_cast<unsigned long>(QCoreApplication::applicationPid());
    std::vector<x11::WindowId> windows;
    const std::vector<x11::WindowId> children = x11::GetRootChildren();
    // The root's children come bottom first, hence the reverse walk.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (const auto client = clientOf.find(*it); client != clientOf.end())
            windows.push_back(client->second);
        else if (x11::IsOverrideRedirect(*it) && x11::GetWindowPid(*it) != self)
            windows.push_back(*it);
    }
    return windows;
}

} // namespace

void UIElementTree::BuildFromWindow(x11::WindowId hWnd)
{
    m_Children.clear();
    m_bAccessibleAdded = false;
    m_hWnd = hWnd ? hWnd : x11::GetDesktopWindow();
    // With no rectangle the node becomes empty, and no point can then hit it.
    if (!x11::GetWindowRect(m_hWnd, m_rc))
        m_rc = RECT{0, 0, 0, 0};
    x11::GetClientRect(m_hWnd, m_rcClient);
    if (hWnd)
        return;
    for (const x11::WindowId window : TopLevelWindows()) {
        UIElementTree node;
        node.m_hWnd = window;
        // A window may close between the listing and this query; it is then left out.
        if (!x11::IsWindowVisible(node.m_hWnd) || !x11::GetWindowRect(node.m_hWnd, node.m_rc))
            continue;
        if (!x11::GetClientRect(node.m_hWnd, node.m_rcClient))
            node.m_rcClient = node.m_rc;
        m_Children.push_back(std::move(node));
    }
}

void UIElementTree::AddAccessibleChildren(int flags)
{
    if (flags != kLocationOnly || !m_hWnd)
        return;
    const qint64 pid = qint64(x11::GetWindowPid(m_hWnd));
    // This QRect constructor takes the last pixel inside, hence the -1: edges 0 and 100 give 0 to
    // 99, a width of 100.
    const QRect client(QPoint(m_rcClient.left, m_rcClient.top),
                       QPoint(m_rcClient.right - 1, m_rcClient.bottom - 1));
    const auto objects = accessibility::AccessibleWindowObjects(pid, client, kMaxObjects, kMaxReadMs);
    if (objects)
        AddObjects(m_Children, *objects, m_rc);
}

bool UIElementTree::GetRectAtPoint(POINT pt, RECT& rc, bool addAccessible, bool client)
{
    rc = RECT{0, 0, 0, 0};
    if (!Contains(m_rc, pt))
        return false;
    // The answer if no child claims the point. It is kept apart from rc because each child that
    // misses zeroes rc.
    RECT candidate = m_rc;
    if (m_hWnd && x11::IsWindow(m_hWnd)) {
        // Ctrl asks for the window's client area itself, not a widget in it.
        if (CtrlDown()) {
            rc = m_rcClient;
            return true;
        }
        if (!AltDown() && client)
            candidate = m_rcClient;
    }
    for (UIElementTree& child : m_Children)
        if (child.GetRectAtPoint(pt, rc, addAccessible, false))
            return true;
    if (m_hWnd && !m_bAccessibleAdded) {
        // Set before the read, so that a program that gives nothing is not asked again at each
        // pointer move.
        m_bAccessibleAdded = true;
        if (addAccessible) {
            AddAccessibleChildren(kLocationOnly);
            // The children are searched again now that they include widgets. Widgets have no
            // window id, so they never start a read themselves.
            for (UIElementTree& child : m_Children)
                if (child.GetRectAtPoint(pt, rc, false, false))
                    return true;
        }
    }
    rc = candidate;
    return true;
}

bool UIElementTree::GetWindowAtPoint(POINT pt, x11::WindowId& hWnd) const
{
    if (!Contains(m_rc, pt))
        return false;
    for (const UIElementTree& child : m_Children)
        if (child.GetWindowAtPoint(pt, hWnd))
            return true;
    // A widget has no window to give, so the search falls back to the nearest ancestor that has
    // one.
    if (!m_hWnd)
        return false;
    hWnd = m_hWnd;
    return true;
}

namespace {

void TakeNode(UIElementTree& into, const accessibility::AccessibleNode& node, int flags)
{
    into.m_strName = node.object.name;
    into.m_strValue = node.object.value;
    into.m_strDescription = node.object.description;
    // Without the location flag the rectangle stays as it was, which is empty for a new node.
    if (flags & accessfields::Location)
        into.m_rc = ToRect(node.object.rect);
    into.m_Children.resize(node.children.size());
    for (size_t i = 0; i < node.children.size(); ++i)
        TakeNode(into.m_Children[i], node.children[i], flags);
}

} // namespace

bool UIElementTree::BuildFromPoint(int flags, int x, int y)
{
    const POINT pt{x, y};
    // The tree is fetched before any member is touched, so a failure leaves this node unchanged.
    const auto tree = accessibility::AccessibleTreeAt(QPoint(x, y), GetProgramAtPoint(pt));
    if (!tree)
        return false;
    TakeNode(*this, *tree, flags);
    return true;
}

void UIElementTree::GetText(QString& text, int flags, bool recursive) const
{
    AccessibleTextFields fields;
    fields.flags = flags;
    fields.name = m_strName;
    fields.value = m_strValue;
    fields.description = m_strDescription;
    fields.location = m_rc;
    FormatAccessibleText(fields, text);
    if (!recursive)
        return;
    QString below;
    for (const UIElementTree& child : m_Children) {
        // Each child's text already includes its descendants, so appending it here gives parents
        // before children.
        child.GetText(below, flags, true);
        text += below;
    }
}

void RefreshElementTree()
{
    // Rebuilding replaces the window nodes, so their widgets are read afresh at the next hit.
    Tree().BuildFromWindow(0);
    g_built = true;
}

void ClearElementTree()
{
    Tree() = UIElementTree();
    g_built = false;
}

bool HasElementTree()
{
    return g_built;
}

// The desktop itself is no element: only the windows on it answer.
BOOL GetElementRectAtPoint(int x, int y, RECT& rc, BOOL bAddAccessible)
{
    rc = RECT{0, 0, 0, 0};
    // The search starts at the root's children, as the root's own rectangle would answer for any
    // bare spot of the desktop.
    for (UIElementTree& window : Tree().m_Children)
        if (window.GetRectAtPoint(POINT{x, y}, rc, bAddAccessible != FALSE, false))
            return TRUE;
    return FALSE;
}

BOOL GetElementWindowAtPoint(int x, int y, x11::WindowId& hWnd)
{
    hWnd = 0;
    for (const UIElementTree& window : Tree().m_Children)
        if (window.GetWindowAtPoint(POINT{x, y}, hWnd))
            return TRUE;
    return FALSE;
}

x11::WindowId GetElementWindowUnderCursor()
{
    // If the cursor's position cannot be read, the result stays 0, as it does over the bare
    // desktop.
    POINT pt{0, 0};
    x11::WindowId hWnd = 0;
    if (x11::GetCursorPos(pt))
        GetElementWindowAtPoint(pt.x, pt.y, hWnd);
    return hWnd;
}
