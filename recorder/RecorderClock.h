#pragma once
// The clock that paces recorded frames: seconds on a steady clock, and a sleep until a moment.
// Tests give their own; the recorder otherwise takes the steady one. Any thread.

class IRecorderClock
{
public:
    virtual ~IRecorderClock() = default;
    virtual double Now() = 0;
    // Returns at the moment or a little after it.
    virtual void SleepUntil(double seconds) = 0;
};

IRecorderClock& SteadyRecorderClock();
