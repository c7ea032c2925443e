/*
 * Keeps windows where a monitor shows them, in two separate ways. PlaceOnNearestScreen corrects a
 * remembered corner before a window exists, working on whole monitors; ReadStoredPlace and
 * WriteStoredPlace keep that corner in the settings through one shared field table. The event
 * filter set by InstallOnScreenKeeper acts as a window is shown: it takes the frame from frameOf,
 * lets FitInside work out the rectangle within the screen's available area, and moves or resizes
 * the window only if that differs.
 */
#include "platform/framework/ScreenPlacement.h"

#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// Each entry pairs the getter and setter of one edge under one name, so reading and writing cannot
// drift apart. The table is built once, at first use.
const OptionFields<QPoint>& StoredPlaceFields()
{
    using optionfields::Entry;
    static const OptionFields<QPoint> fields{
        Entry<QPoint>("Width", FieldType::Number, [](const QPoint& p) { return QVariant(p.x()); },
                      [](QPoint& p, const QVariant& v) { p.setX(v.toInt()); }),
        Entry<QPoint>("Height", FieldType::Number, [](const QPoint& p) { return QVariant(p.y()); },
                      [](QPoint& p, const QVariant& v) { p.setY(v.toInt()); }),
    };
    return fields;
}

// Squared distance from a point to the nearest point of a rectangle; 0 inside it.
qint64 DistanceTo(const QRect& r, QPoint p)
{
    // right() and bottom() are the last pixels inside: for a monitor 1920 wide at 0, right() is
    // 1919 and a point at x 2000 is 81 away. The square is enough for comparing, so no root is
    // taken.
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
        // Only the corner is tested: a window that starts on a monitor and reaches past its edge
        // is kept.
        if (area.contains(topLeft))
            return topLeft;
        const qint64 d = DistanceTo(area, topLeft);
        // At equal distance the monitor listed first wins.
        if (d < best) {
            best = d;
            nearest = area;
        }
    }
    // An empty size counts as one pixel, so the corner itself still lands on the monitor.
    const int width = std::max(1, frameSize.width());
    const int height = std::max(1, frameSize.height());
    // On a monitor from 0 to 1919, a window 800 wide asked for at 3000 goes to 1920 - 800 = 1120.
    // For one 2500 wide that limit would be -580; the inner max raises it to the left edge, as
    // clamp requires its lower bound not to exceed the upper.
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

QRect FitInside(const QRect& window, const QMargins& frame, const QRect& area)
{
    const QRect outer = window.marginsAdded(frame);
    // Shrinking comes before moving: no longer larger than the area, the frame leaves clamp a
    // valid range. With an area 1920 wide at 0, a window 800 wide at 1500 and side borders of 2,
    // the frame is 804 wide, moves from 1498 to 1116, and the window returns at 1118.
    const int width = std::min(outer.width(), area.width());
    const int height = std::min(outer.height(), area.height());
    const int x = std::clamp(outer.x(), area.left(), area.right() + 1 - width);
    const int y = std::clamp(outer.y(), area.top(), area.bottom() + 1 - height);
    return QRect(x, y, width, height).marginsRemoved(frame);
}

namespace {

// The window manager's frame is known once a window was shown; before the first one, a usual
// title bar and border stand for it.
QMargins frameOf(const QWidget* window)
{
    const auto margins = [](const QWidget* w) {
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    // Both rectangles are equal while no frame is known, which makes the margins null.
    if (!margins(window).isNull())
        return margins(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint) &&
            !margins(other).isNull())
            return margins(other);
    const int title = window->fontMetrics().height() + 12;
    return QMargins(2, title, 2, 4);
}

class OnScreenKeeper : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a window being opened: one the user brings back from the task bar stays as it was.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType())
            keepOnScreen(static_cast<QWidget*>(watched));
        // The event is only watched: returning true would keep it from the widget.
        return false;
    }

private:
    static void keepOnScreen(QWidget* w)
    {
        // The filter is installed on the application, so Show events of child widgets arrive here
        // too.
        if (!w->isWindow())
            return;
        const Qt::WindowType type = w->windowType();
        if ((type != Qt::Window && type != Qt::Dialog) ||
            w->windowFlags().testAnyFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                          Qt::BypassWindowManagerHint) ||
            (w->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)))
            return;
        // Set once the program has given the window a position; otherwise the window manager
        // chooses one, and the geometry's corner says nothing about the screen.
        const bool placed = w->testAttribute(Qt::WA_Moved);
        const QRect rect = w->geometry();
        QScreen* screen = placed ? QGuiApplication::screenAt(rect.center()) : nullptr;
        if (!screen)
            screen = w->screen();
        if (!screen)
            return;
        // The available area leaves out panels and task bars, unlike the full geometry used for
        // stored places.
        const QRect area = screen->availableGeometry();
        const QRect fitted = FitInside(rect, frameOf(w), area);
        if (fitted == rect || (!placed && fitted.size() == rect.size()))
            return;
        // A window the window manager places only needs to be small enough.
        if (placed)
            w->setGeometry(fitted);
        else
            w->resize(fitted.size());
    }
};

} // namespace

void InstallOnScreenKeeper()
{
    static OnScreenKeeper* keeper = nullptr;
    // A call before the application object exists does nothing and leaves a later call free to
    // install the filter; after that, further calls are ignored, so there is one filter.
    if (keeper || !qApp)
        return;
    keeper = new OnScreenKeeper;
    // The application owns the keeper and deletes it with itself.
    keeper->setParent(qApp);
    qApp->installEventFilter(keeper);
}

QPoint ReadStoredPlace(const char* section, QPoint fallback)
{
    StoredPlaceFields().ReadSection(QString::fromLatin1(section), fallback);
    return fallback;
}

void WriteStoredPlace(const char* section, QPoint topLeft)
{
    StoredPlaceFields().WriteSection(QString::fromLatin1(section), topLeft);
}
