#pragma once
// When a capture starts and when a timer-activated series stops: the delay record and the start
// and stop records built from it. Moments and spans are OLE dates (days as a double, local time).

#include "platform/base/WinTypes.h"

#include <QString>

template <class T> class OptionFields;

// Days since 30 December 1899, local time, of the current moment.
double OleDateNow();
// A span in days as whole seconds, halves away from zero.
int SpanToSeconds(double days);

class CDelayOptions
{
public:
    // "EnableDelayedCapture", "DelaySeconds", "EnableCountdownWindow", "EnableAudio" and
    // "SpanSeconds" directly in the key. A key written before the span was stored still loads
    // and keeps the span it had.
    BOOL Save(const QString& key);
    BOOL Load(const QString& key);
    static const OptionFields<CDelayOptions>& Fields();

    int EnableDelayedCapture = 0;
    int DelaySeconds = 10;
    double Span = 0.0; // days
    int EnableCountdownWindow = 1;
    int EnableAudio = 0;
    int ShowCountdown = 0; // not stored
};

class CStartOptions
{
public:
    CStartOptions();

    // "Option", "Date", "Enable", "ScheduledTime" (whole seconds), then the delay record under
    // key + "\Delay". A key written before the moment was stored still loads and keeps it.
    BOOL Save(const QString& key);
    BOOL Load(const QString& key);
    static const OptionFields<CStartOptions>& Fields();

    int Option = 1;       // 0 at a moment, 1 after the delay's span
    int UseDate = 0;      // with Option 0: the full date and time, else the time of day
    double ScheduledTime;
    int Enable = 0;
    CDelayOptions Delay;
};

class CStopOptions
{
public:
    CStopOptions();

    // The schedule part and then the repeat record, both directly in the key.
    BOOL Save(const QString& key);
    BOOL Load(const QString& key);
    static const OptionFields<CStopOptions>& Fields();

    // Whether the stop criterion is met at the moment given (an OLE date). The first test after
    // a restart starts a new stop duration; a duration that has run out asks for a new one.
    BOOL IsStopReached(double now);

    CStartOptions Schedule; // the stop criterion
    CDelayOptions Repeat;   // on/off, interval, count-down window
    double StopTime;        // not stored
    int RestartClock = 1;   // not stored
};

// A creatable automation object whose three numbers nothing reads.
class CSchduleOptions
{
public:
    int Value1 = 6;
    int Value2 = 0;
    int Value3 = 0;
};
