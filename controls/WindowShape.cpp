/*
 * Searches the X11 windows from the top of the stack down for the first visible one under a point,
 * then hands back its rectangle and, where asked for, its id and shape; the outputs are written
 * only on a hit.
 */
#include "controls/WindowShape.h"

#include "platform/x11/X11Window.h"

#include <QWidget>

bool GetTopLevelWindowAt(POINT pt, QWidget* pSkip, RECT& rcScreen, std::vector<RECT>* shape,
                         unsigned long* window)
{
    x11::WindowId skip = 0;
    // winId() would create a native window for a widget without one, hence the WA_WState_Created
    // test first.
    if (pSkip && pSkip->window() && pSkip->window()->testAttribute(Qt::WA_WState_Created))
        skip = x11::GetRootChildOf(x11::WindowId(pSkip->window()->winId()));
    const std::vector<x11::WindowId> order = x11::GetStackingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const x11::WindowId w = *it;
        if (!x11::IsWindowVisible(w) || (skip && x11::GetRootChildOf(w) == skip))
            continue;
        RECT rc{0, 0, 0, 0};
        if (!x11::GetWindowRect(w, rc))
            continue; // gone meanwhile
        if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom)
            continue;
        rcScreen = rc;
        if (window)
            *window = w;
        if (shape) {
            // With the frame at left 100 and the client area at 104, a shape edge at 0 becomes 0 +
            // 104 - 100 = 4.
            RECT client{0, 0, 0, 0};
            *shape = x11::GetWindowShapeRects(w);
            // The shape lies on the client area, which sits inside the frame.
            if (!shape->empty() && x11::GetClientRect(w, client))
                for (RECT& r : *shape)
                    r = RECT{r.left + client.left - rc.left, r.top + client.top - rc.top,
                             r.right + client.left - rc.left, r.bottom + client.top - rc.top};
        }
        return true;
    }
    return false;
}
