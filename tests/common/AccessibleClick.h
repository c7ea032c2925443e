#pragma once
// Clicking a control of the running program by the name it publishes on the accessibility bus,
// as a screen reader's user would reach it: the objects at points of a grid over the window are
// read with everything below them until one is a button of that name inside the window.
// Needs a bus (testsupport::AccessibilityBus) and a program started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Include it last: it brings Xlib's macros.

#include "platform/access/AccessibleLookup.h"
#include "tests/common/XDesktop.h"

#include <QRect>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace xtest {

// The window's place on the screen; none when the window is gone.
inline QRect ScreenRect(Desktop& desk, Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(desk.d, w, &a))
        return {};
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(desk.d, w, desk.x.Root(), 0, 0, &rx, &ry, &child);
    return {rx, ry, a.width, a.height};
}

// The first object in the tree of that name and a role naming the kind (any role when empty)
// that lies inside the area (another window of the program may name one too, and a label beside
// a button may read the same).
inline const accessibility::AccessibleObject* FindNamed(const accessibility::AccessibleNode& node,
                                                        const QString& name, const QString& kind,
                                                        const QRect& area)
{
    const accessibility::AccessibleObject& o = node.object;
    if (o.name == name && (kind.isEmpty() || o.roleName.contains(kind)) && !o.rect.isEmpty() &&
        area.contains(o.rect))
        return &o;
    for (const accessibility::AccessibleNode& child : node.children)
        if (const auto* found = FindNamed(child, name, kind, area))
            return found;
    return nullptr;
}

// The button of that name inside the area.
inline const accessibility::AccessibleObject* FindNamedButton(const accessibility::AccessibleNode& node,
                                                              const QString& name, const QRect& area)
{
    return FindNamed(node, name, QStringLiteral("button"), area);
}

// Where the program of that process shows the object inside an area of the screen (a dock of a
// window, where the window's grid would step over small controls): the objects at points a step
// apart are read with everything below them until one holds it.
inline std::optional<QRect> NamedPlaceIn(qint64 pid, const QRect& area, const QString& name,
                                         const QString& kind = {}, int step = 24)
{
    for (int y = area.top() + step / 2; y < area.bottom(); y += step)
        for (int x = area.left() + step / 2; x < area.right(); x += step) {
            const std::optional<accessibility::AccessibleNode> tree =
                accessibility::AccessibleTreeAt(QPoint(x, y), pid);
            if (!tree)
                continue;
            if (const auto* found = FindNamed(*tree, name, kind, area))
                return found->rect;
        }
    return std::nullopt;
}

// Where the window shows the object of that accessible name and kind: the points of a grid of
// steps x steps over the window, edges included (a finer grid meets controls that fall between the
// points of a coarser one).
inline std::optional<QRect> NamedPlace(Desktop& desk, Window w, qint64 pid, const QString& name,
                                       const QString& kind, int steps = 6)
{
    const QRect r = ScreenRect(desk, w);
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
            const QPoint at(r.left() + 2 + (r.width() - 4) * i / (steps - 1),
                            r.top() + 2 + (r.height() - 4) * j / (steps - 1));
            const std::optional<accessibility::AccessibleNode> tree = accessibility::AccessibleTreeAt(at, pid);
            if (!tree)
                continue;
            if (const auto* found = FindNamed(*tree, name, kind, r))
                return found->rect;
        }
    return std::nullopt;
}

// Where the window shows the button of that accessible name.
inline std::optional<QRect> NamedButtonPlace(Desktop& desk, Window w, qint64 pid, const QString& name)
{
    return NamedPlace(desk, w, pid, name, QStringLiteral("button"));
}

// Clicks the named button of the window; false when the window shows none within 30 s (on a busy
// machine a read is given up whenever one of its calls goes unanswered for half a second, and
// read again).
inline bool ClickNamedButton(Desktop& desk, Window w, qint64 pid, const QString& name)
{
    std::optional<QRect> place;
    if (!Poll([&] { return (place = NamedButtonPlace(desk, w, pid, name)).has_value(); }, 30000))
        return false;
    if (getenv("QV_DEBUG_TREE"))
        fprintf(stderr, "%s at %d,%d %dx%d\n", qPrintable(name), place->x(), place->y(), place->width(),
                place->height());
    desk.Click(desk.x.Root(), place->center().x(), place->center().y());
    return true;
}

} // namespace xtest
