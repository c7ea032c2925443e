#include "platform/framework/ScreenPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

// Squared distance from a point to the nearest point of a rectangle; 0 inside it.
qint64 DistanceTo(const QRect& r, QPoint p)
{
    const qint64 dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const qint64 dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

} // namespace

QPoint PlaceOnNearestScreen(QPoint topLeft, QSize frameSize)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return topLeft;
    QRect nearest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen* screen : screens) {
        const QRect area = screen->geometry();
        if (area.contains(topLeft))
            return topLeft;
        const qint64 d = DistanceTo(area, topLeft);
        if (d < best) {
            best = d;
            nearest = area;
        }
    }
    const int width = std::max(1, frameSize.width());
    const int height = std::max(1, frameSize.height());
    const int x = std::clamp(topLeft.x(), nearest.left(), std::max(nearest.left(), nearest.right() + 1 - width));
    const int y = std::clamp(topLeft.y(), nearest.top(), std::max(nearest.top(), nearest.bottom() + 1 - height));
    return {x, y};
}

bool IsOnSomeScreen(const QRect& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&rect](const QScreen* s) { return s->geometry().intersects(rect); });
}
