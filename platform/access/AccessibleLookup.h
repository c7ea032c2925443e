#pragma once
// The widgets other programs publish on the desktop's accessibility bus: Qt and GTK programs
// describe every button, field and list there, with its place on the screen. A lookup finds the
// deepest one at a screen point.
//
// Calls go over D-Bus and wait at most half a second each, so a program that stops answering
// slows a lookup down but never hangs it. The calls one object needs are sent together and their
// answers waited for together.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace accessibility {

struct AccessibleObject
{
    QRect rect;       // on the screen
    unsigned role = 0; // the bus's role number (e.g. 43 push button)
    QString roleName; // "push button", "text", "label", ...
    QString name;
    QString text;     // the whole text of an object that has one (fields, labels)
    QString description;
    QString value;    // what a field, slider or spin box holds: its text, else its number
    bool sensitive = true; // not greyed
    bool checked = false;  // a ticked check box or radio button
};

// An object with everything below it, in the program's order.
struct AccessibleNode
{
    AccessibleObject object;
    std::vector<AccessibleNode> children;
};

// One object of a program's window as hit testing reads it: its place and role and whether it
// is sensitive and showing (the role name is read only for an object that is not both).
struct LocatedObject
{
    QRect rect;
    QString roleName;
    bool sensitive = true;
    bool showing = true;
    std::vector<LocatedObject> children;
};

// The objects inside the window (frame) of the program whose place best matches the client
// rectangle, read location only, at most maxObjects objects and maxMs milliseconds. None when no
// bus runs, the program publishes no such window, or a call went unanswered (then timedOut is
// set: the program has stopped answering).
std::optional<std::vector<LocatedObject>> AccessibleWindowObjects(qint64 pid, const QRect& client,
                                                                  int maxObjects, int maxMs,
                                                                  bool* timedOut = nullptr);

// The calls made on the accessibility bus so far in this process.
quint64 AccessibleCallCount();

// Whether an accessibility bus answers at all (without one no other program can be read).
bool AccessibilityBusAvailable();

// The deepest object at the screen point. With a process id, only that process's windows are
// looked at (the caller knows which window is on top there). None when no accessibility bus
// runs, no program publishes a showing window there, or the bus does not answer.
std::optional<AccessibleObject> AccessibleObjectAt(QPoint screen, qint64 pid = 0);

// The object at the point with all its descendants. An item of a list, menu, tree, table or
// tab row stands for its container, so that the whole list comes with it. At most a few thousand
// objects are read.
std::optional<AccessibleNode> AccessibleTreeAt(QPoint screen, qint64 pid = 0);

// The program's showing window of that name (its title; the active one when several bear it)
// with all its descendants. None when no accessibility bus runs, the program shows no such
// window, or the bus does not answer. Each call waits at most the time given: a reader that
// waits for a busy program to answer (a test driving it on a loaded machine) gives more than
// the half second.
constexpr int kAccessibleCallTimeoutMs = 500;
std::optional<AccessibleNode> AccessibleWindowTree(qint64 pid, const QString& name,
                                                   int callTimeoutMs = kAccessibleCallTimeoutMs);

// The texts the programs show inside the screen area, one per object, window by window in each
// program's order: a field's or label's text, else the name of an object with nothing below it
// (a button's caption, a list item). Objects that are not showing are passed over, and so is
// this program itself.
QStringList AccessibleTextsIn(const QRect& area);

} // namespace accessibility
