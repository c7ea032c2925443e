/*
 * Converts between OLE day counts and whole seconds, describes how the delay, start and stop
 * records are stored, and decides when a series is over. Save and Load of each record go through
 * its static field table; the start table nests a delay record, and the stop table nests a start
 * record and a second delay record. IsStopReached also relies on StopTime and RestartClock, which
 * it carries from one call to the next.
 */
#include "options/StartStopOptions.h"

#include "platform/registry/OptionFields.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// Days from 30 December 1899 to 1 January 1970, subtracted when the scheduled moment is stored and
// added back when it is loaded.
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
    // Rounding matters because a span such as 10 / 86400 has no exact binary form, and cutting off
    // the fraction could lose a second.
    return int(std::lround(days * 86400.0));
}

// Delay record.

const OptionFields<CDelayOptions>& CDelayOptions::Fields()
{
    using namespace optionfields;
    using C = CDelayOptions;
    static const OptionFields<C> fields{
        Field("EnableDelayedCapture", &C::EnableDelayedCapture).Dispid(1).AsShort().YesNo(),
        Field("DelaySeconds", &C::DelaySeconds).Dispid(2).Range(0),
        Field("EnableCountdownWindow", &C::EnableCountdownWindow).Dispid(3).AsShort().YesNo(),
        Field("EnableAudio", &C::EnableAudio).Dispid(4).AsShort().YesNo(),
        // The span in whole seconds: every use rounds it so, and the settings file keeps
        // integers only.
        Field<C>(
            "Span", "SpanSeconds", FieldType::Number,
            [](const C& o) { return QVariant(SpanToSeconds(o.Span)); },
            [](C& o, const QVariant& v) { o.Span = v.toInt() / 86400.0; })
            .Optional(),
    };
    return fields;
}

BOOL CDelayOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CDelayOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

// Start record.

CStartOptions::CStartOptions() : ScheduledTime(OleDateNow()) {}

const OptionFields<CStartOptions>& CStartOptions::Fields()
{
    using namespace optionfields;
    using C = CStartOptions;
    static const OptionFields<C> fields{
        Field("Option", &C::Option),
        Field("UseDate", "Date", &C::UseDate),
        Field("Enable", &C::Enable),
        // The moment in whole seconds of local wall-clock time since 1970.
        Field<C>(
            "ScheduledTime", "ScheduledTime", FieldType::Number,
            [](const C& o) {
                // An OLE date of 25570.5 becomes 1.5 * 86400 = 129600. The clamp keeps the cast to
                // DWORD in range, so a moment before 1970 is stored as 0. Values above 2147483647
                // turn negative as an int, which the DWORD cast on loading undoes.
                const double seconds = std::round((o.ScheduledTime - kOleDaysTo1970) * 86400.0);
                return QVariant(int(DWORD(std::clamp(seconds, 0.0, 4294967295.0))));
            },
            [](C& o, const QVariant& v) {
                o.ScheduledTime = kOleDaysTo1970 + double(DWORD(v.toInt())) / 86400.0;
            })
            .Optional(),
        Part("\\Delay", &C::Delay),
    };
    return fields;
}

BOOL CStartOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CStartOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

// Stop record.

CStopOptions::CStopOptions() : StopTime(OleDateNow()) {}

const OptionFields<CStopOptions>& CStopOptions::Fields()
{
    using namespace optionfields;
    // Both records share one key, so their field names must stay distinct. The schedule's own
    // delay does not clash with Repeat because it sits under "\Delay".
    static const OptionFields<CStopOptions> fields{
        Part("", &CStopOptions::Schedule),
        Part("", &CStopOptions::Repeat),
    };
    return fields;
}

BOOL CStopOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CStopOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

BOOL CStopOptions::IsStopReached(double now)
{
    // The deadline counts from the first test, not from when the object was made: with now at
    // 45000.0 and a span of 0.5, StopTime becomes 45000.5.
    if (RestartClock) {
        StopTime = now + Schedule.Delay.Span;
        RestartClock = 0;
    }
    switch (Schedule.Option) {
    case 0:
        return now > Schedule.ScheduledTime;
    case 1:
        if (now > StopTime) {
            // The next call then sets a new deadline, so with a positive span TRUE comes once per
            // duration.
            RestartClock = 1;
            return TRUE;
        }
        return FALSE;
    default:
        return TRUE;
    }
}
