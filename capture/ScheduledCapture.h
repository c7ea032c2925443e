#pragma once
// The wait for a scheduled start: at a moment (a date and time, or a time of day) or after a
// span whose last ten seconds are counted down. It runs on the user-interface thread, ticking
// once a second inside a local loop, so the program keeps painting; Esc pressed with Control
// anywhere ends it early. The clock, the ticks and the count-down are those of the capture
// seams (capture/CaptureSeams.h).

#include "platform/base/WinTypes.h"

class CStartOptions;
class QWidget;

// 1 when the start moment has come (at once when the options are off), 0 when the user ended
// the wait.
int WaitForScheduledCapture(const CStartOptions& start);

// Whether the moment of start options of Option 0 has come at now (an OLE date): the full date
// and time, or with UseDate 0 the time of day to the second.
bool IsScheduledMomentReached(const CStartOptions& start, double now);

// The window that receives the input monitor's notices while a wait runs; null otherwise.
QWidget* ScheduledWaitWindow();
