#pragma once
// The event the overlay's caller waits on. User-interface thread only.

#include <functional>

class QWidget;

// An auto-reset event on the user-interface thread: the overlay sets it when its result is
// ready, the waiting capture takes it.
class CaptureEvent
{
public:
    void Set();
    // Whether it was set; clears it.
    bool Take();
    // Run when it is set (the wait ends its loop).
    std::function<void()> m_onSet;

private:
    bool m_bSet = false;
};

// Runs the program's events until the event is set or the window is gone; true when the event
// was set.
bool PumpUntilEvent(CaptureEvent& event, QWidget* window);
