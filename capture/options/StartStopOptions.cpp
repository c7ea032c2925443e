/*
 * Holds the delay, start and stop settings of a scheduled capture and does their time arithmetic.
 * Moments and spans are kept in memory as days with fractions, and stored as whole seconds. A
 * start record puts its delay under a subkey, while a stop record passes its own key to both of
 * its parts. IsStopReached keeps a deadline from one call to the next.
 */
#include "capture/options/StartStopOptions.h"

#include "settings/OptionValues.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// The span in whole seconds: every use rounds it so, and the settings file keeps integers only.
const char* const kSpan = "SpanSeconds";
const char* const kDelayKey = "\\Delay";
// The moment of a scheduled start in whole seconds of local wall-clock time since 1970.
const char* const kScheduledTime = "ScheduledTime";
// Days from 30 December 1899, day zero of OLE dates, to 1 January 1970.
constexpr double kOleDaysTo1970 = 25569.0;

const QDateTime& OleEpoch()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}

} // namespace

double OleDateNow()
{
    // Local wall-clock time counted as if it were UTC, so a day is always 86400 seconds.
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    // Noon on 1 January 1970 gives 25569.5.
    return double(OleEpoch().msecsTo(wall)) / 86400000.0;
}

int SpanToSeconds(double days)
{
    // Rounded, not cut off: ten seconds kept as a fraction of a day may multiply back to slightly
    // under 10 and must still give 10. Negative spans stay negative.
    return int(std::lround(days * 86400.0));
}

// Delay record.

bool CDelayOptions::Write(CBCGPRegistry& reg)
{
    return WriteOptionValues(reg, {{"EnableDelayedCapture", &EnableDelayedCapture},
                                   {"DelaySeconds", &DelaySeconds},
                                   {"EnableCountdownWindow", &EnableCountdownWindow},
                                   {"EnableAudio", &EnableAudio}}) &&
           reg.Write(kSpan, SpanToSeconds(Span));
}

bool CDelayOptions::Read(CBCGPRegistry& reg)
{
    if (!ReadOptionValues(reg, {{"EnableDelayedCapture", &EnableDelayedCapture},
                                {"DelaySeconds", &DelaySeconds},
                                {"EnableCountdownWindow", &EnableCountdownWindow},
                                {"EnableAudio", &EnableAudio}}))
        return false;
    int seconds = 0;
    // A missing span is no failure: Span keeps its value and the record still counts as read.
    if (reg.Read(kSpan, seconds))
        Span = seconds / 86400.0;
    return true;
}

BOOL CDelayOptions::Save(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    return reg.CreateKey(key) && Write(reg);
}

BOOL CDelayOptions::Load(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    return reg.Open(key) && Read(reg);
}

// Start record.

CStartOptions::CStartOptions() : ScheduledTime(OleDateNow()) {}

BOOL CStartOptions::Save(const QString& key)
{
    if (!SaveOptionValues(key, {{"Option", &Option}, {"Date", &UseDate}, {"Enable", &Enable}}))
        return FALSE;
    // A moment of 25570.5 lies 1.5 days after the start of 1970 and is stored as 129600. Moments
    // before 1970 are clamped to 0, and the upper bound is the largest DWORD.
    const double seconds = std::round((ScheduledTime - kOleDaysTo1970) * 86400.0);
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    return reg.CreateKey(key) && reg.Write(kScheduledTime, DWORD(std::clamp(seconds, 0.0, 4294967295.0))) &&
           Delay.Save(key + kDelayKey);
}

BOOL CStartOptions::Load(const QString& key)
{
    if (!LoadOptionValues(key, {{"Option", &Option}, {"Date", &UseDate}, {"Enable", &Enable}}))
        return FALSE;
    {
        // The inner block ends this registry object's life before Delay.Load creates its own.
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        DWORD seconds = 0;
        // Without a stored moment ScheduledTime keeps the value it had, which in a new object is
        // the time of its construction.
        if (reg.Open(key) && reg.Read(kScheduledTime, seconds))
            ScheduledTime = kOleDaysTo1970 + double(seconds) / 86400.0;
    }
    return Delay.Load(key + kDelayKey);
}

// Stop record.

CStopOptions::CStopOptions() : StopTime(OleDateNow()) {}

BOOL CStopOptions::Save(const QString& key)
{
    return Schedule.Save(key) && Repeat.Save(key);
}

BOOL CStopOptions::Load(const QString& key)
{
    return Schedule.Load(key) && Repeat.Load(key);
}

BOOL CStopOptions::IsStopReached(double now)
{
    // The span counts from the first call made while RestartClock is set, not from when the
    // settings were loaded.
    if (RestartClock) {
        StopTime = now + Schedule.Delay.Span;
        RestartClock = 0;
    }
    switch (Schedule.Option) {
    case 0:
        return now > Schedule.ScheduledTime;
    case 1:
        if (now > StopTime) {
            // Passing the deadline arms the clock again. With a span of 60 seconds, the first call
            // after the deadline returns TRUE, and the call after that starts a new 60 seconds.
            RestartClock = 1;
            return TRUE;
        }
        return FALSE;
    default:
        // Any other option counts as reached at once.
        return TRUE;
    }
}
