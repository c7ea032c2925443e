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

// The window's place on the screen.
inline QRect ScreenRect(Desktop& desk, Window w)
{
    XWindowAttributes a;
    XGetWindowAttributes(desk.d, w, &a);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(desk.d, w, desk.x.Root(), 0, 0, &rx, &ry, &child);
    return {rx, ry, a.width, a.height};
}

// The button of that name inside the area (another window of the program may name one too, and
// a label beside the button may read the same).
inline const accessibility::AccessibleObject* FindNamedButton(const accessibility::AccessibleNode& node,
                                                              const QString& name, const QRect& area)
{
    if (node.object.name == name && node.object.roleName.contains("button") && !node.object.rect.isEmpty()
        && area.contains(node.object.rect))
        return &node.object;
    for (const accessibility::AccessibleNode& child : node.children)
        if (const auto* found = FindNamedButton(child, name, area))
            return found;
    return nullptr;
}

// Where the window shows the button of that accessible name.
inline std::optional<QRect> NamedButtonPlace(Desktop& desk, Window w, qint64 pid, const QString& name)
{
    const QRect r = ScreenRect(desk, w);
    constexpr int kSteps = 6;
    for (int j = 0; j < kSteps; ++j)
        for (int i = 0; i < kSteps; ++i) {
            const QPoint at(r.left() + 2 + (r.width() - 4) * i / (kSteps - 1),
                            r.top() + 2 + (r.height() - 4) * j / (kSteps - 1));
            const std::optional<accessibility::AccessibleNode> tree = accessibility::AccessibleTreeAt(at, pid);
            if (!tree)
                continue;
            if (const auto* found = FindNamedButton(*tree, name, r))
                return found->rect;
        }
    return std::nullopt;
}

// Clicks the named button of the window; false when the window shows none within 5 s.
inline bool ClickNamedButton(Desktop& desk, Window w, qint64 pid, const QString& name)
{
    std::optional<QRect> place;
    if (!Poll([&] { return (place = NamedButtonPlace(desk, w, pid, name)).has_value(); }, 5000))
        return false;
    if (getenv("QV_DEBUG_TREE"))
        fprintf(stderr, "%s at %d,%d %dx%d\n", qPrintable(name), place->x(), place->y(), place->width(),
                place->height());
    desk.Click(desk.x.Root(), place->center().x(), place->center().y());
    return true;
}

} // namespace xtest
