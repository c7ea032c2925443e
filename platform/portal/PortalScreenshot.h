#pragma once
// The desktop portal's Screenshot interface on the session bus: one still of every monitor,
// taken by the desktop without asking the user. The desktop writes the still to a file and
// names it in its answer; the file is read and removed here.

#include <QImage>
#include <QString>

namespace portal {

struct Still
{
    // Silent: the desktop said nothing in time; Unreadable: it answered, but not with a picture.
    enum Outcome { Taken, Refused, Failed, Silent, Unreadable };
    Outcome outcome = Failed;
    QImage image;   // the still at the monitors' own pixels, when taken
    QString reason; // for the log when not taken
};

// Blocks the caller (the events of the program go on meanwhile) until the desktop answers or the
// time runs out.
Still TakeStill(int timeoutMs = 30000);

} // namespace portal
