#pragma once
// The widgets other programs publish on the desktop's accessibility bus: Qt and GTK programs
// describe every button, field and list there, with its place on the screen. A lookup finds the
// deepest one at a screen point.
//
// Calls go over D-Bus and wait at most half a second each, so a program that stops answering
// slows a lookup down but never hangs it.

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace accessibility {

struct AccessibleObject
{
    QRect rect;       // on the screen
    unsigned role = 0; // the bus's role number (e.g. 43 push button)
    QString roleName; // "push button", "text", "label", ...
    QString name;
    QString text;     // the whole text of an object that has one (fields, labels)
};

// The deepest object at the screen point. With a process id, only that process's windows are
// looked at (the caller knows which window is on top there). None when no accessibility bus
// runs, no program publishes a showing window there, or the bus does not answer.
std::optional<AccessibleObject> AccessibleObjectAt(QPoint screen, qint64 pid = 0);

} // namespace accessibility
