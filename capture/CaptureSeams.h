#pragma once
// The clock the capture road waits with: the present moment, a pause that keeps the program
// painting but lets no user input through, the long wait for a scheduled start, and the
// count-down. The program uses the real ones; tests replace them. Set on the user-interface
// thread while no capture runs.

#include "platform/base/WinTypes.h"

#include <functional>

struct CaptureSeams
{
    // The present moment as an OLE date (days, local time).
    std::function<double()> now;
    // Waits that many milliseconds; the program keeps painting, user input waits.
    std::function<void(int ms)> pause;
    // One step of the wait for a scheduled start: the program stays usable (it may take minutes).
    // Left empty beside a given pause, the pause stands in for it.
    std::function<void(int ms)> wait;
    // The count-down before a capture; 0 when it ran out.
    std::function<int(UINT seconds, BOOL bShowWindow, BOOL bTickSound)> countdown;
};

// Members left empty take the real clock, pause and count-down.
void SetCaptureSeams(CaptureSeams seams);
// Every member filled.
const CaptureSeams& GetCaptureSeams();

// The pause of the real clock: a local event loop that leaves user input queued.
void PauseExcludingUserInput(int ms);
// The scheduled wait's step of the real clock: a local event loop that handles user input too.
void PauseKeepingUserInput(int ms);
