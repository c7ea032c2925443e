/*
 * Provides a date and time editor whose value is a double of days, and a control that edits a span
 * as days, hours, minutes and seconds. Both turn their values into plain numbers for callers and
 * report changes to the owner window through NotifyOwner with code 0. That applies to values set
 * from code as well as to those the user enters.
 */
#include "platform/pack/CBCGPDateTimeCtrl.h"

#include "platform/pack/CBCGPButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

// Day 0 of the number format; the whole part of a date counts calendar days from here.
const QDateTime& oleEpoch()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    return epoch;
}

constexpr qint64 kSecondsPerDay = 86400;
constexpr int kMaxDays = 9999;

} // namespace

CBCGPDateTimeCtrl::CBCGPDateTimeCtrl(QWidget* parent)
    : QDateTimeEdit(QDateTime::currentDateTime(), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Qt emits this only on a real change, so setting the date already shown tells nobody.
    QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { NotifyOwner(this, 0); });
}

double CBCGPDateTimeCtrl::ToOleDate(const QDateTime& t)
{
    // Whole days by the calendar and the time of day, so summer time does not shift the day.
    const qint64 days = oleEpoch().date().daysTo(t.date());
    // The fraction is the share of a 24-hour day: 1900-01-01 06:00 is 2 days after the epoch plus
    // 0.25, so 2.25.
    return double(days) + double(t.time().msecsSinceStartOfDay()) / (kSecondsPerDay * 1000.0);
}

QDateTime CBCGPDateTimeCtrl::FromOleDate(double d)
{
    // floor keeps the time part from being negative for dates before the epoch. 2.25 gives day 2
    // and 21,600,000 ms, which is 06:00 on 1900-01-01.
    const double whole = std::floor(d);
    const qint64 ms = std::llround((d - whole) * kSecondsPerDay * 1000.0);
    return QDateTime(oleEpoch().date().addDays(qint64(whole)),
                     QTime::fromMSecsSinceStartOfDay(int(ms % (kSecondsPerDay * 1000))),
                     Qt::LocalTime);
}

void CBCGPDateTimeCtrl::SetDate(double oleDate)
{
    setDateTime(FromOleDate(oleDate));
}

double CBCGPDateTimeCtrl::GetDate() const
{
    return ToOleDate(dateTime());
}

void CBCGPDateTimeCtrl::SetState(BOOL bShowDate, BOOL bShowTime)
{
    QString format;
    if (bShowDate)
        format = QStringLiteral("yyyy-MM-dd");
    if (bShowTime)
        format += (format.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("HH:mm:ss");
    // With neither part asked for, the full format is used, as an empty one would leave nothing to
    // edit.
    setDisplayFormat(format.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : format);
}

CBCGPDurationCtrl::CBCGPDurationCtrl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](int max, const QString& name, const QString& suffix) {
        auto* box = new QSpinBox(this);
        box->setRange(0, max);
        box->setAccessibleName(name);
        row->addWidget(box);
        row->addWidget(new QLabel(suffix, this));
        // The whole control is passed, not the spin box, so the owner gets the control's own id
        // whichever part changed.
        QObject::connect(box, &QSpinBox::valueChanged, this, [this] { NotifyOwner(this, 0); });
        return box;
    };
    m_pDays = add(kMaxDays, QStringLiteral("Days"), QStringLiteral("d"));
    m_pHours = add(23, QStringLiteral("Hours"), QStringLiteral("h"));
    m_pMinutes = add(59, QStringLiteral("Minutes"), QStringLiteral("m"));
    m_pSeconds = add(59, QStringLiteral("Seconds"), QStringLiteral("s"));
}

void CBCGPDurationCtrl::SetDuration(double days)
{
    // Halves away from zero, as every span of the program is rounded.
    qint64 s = days > 0 ? std::llround(days * kSecondsPerDay) : 0;
    // Capped at what the boxes can show: 9999 d 23:59:59, or 863,999,999 seconds.
    s = qMin<qint64>(s, qint64(kMaxDays) * kSecondsPerDay + kSecondsPerDay - 1);
    // 1.52 days is 131,328 s, split into 1 d, 12 h, 28 m and 48 s. Each box that changes notifies
    // by itself, so one call can send up to four messages.
    m_pDays->setValue(int(s / kSecondsPerDay));
    m_pHours->setValue(int(s % kSecondsPerDay / 3600));
    m_pMinutes->setValue(int(s % 3600 / 60));
    m_pSeconds->setValue(int(s % 60));
}

qint64 CBCGPDurationCtrl::GetTotalSeconds() const
{
    return qint64(m_pDays->value()) * kSecondsPerDay + m_pHours->value() * 3600 +
           m_pMinutes->value() * 60 + m_pSeconds->value();
}

double CBCGPDurationCtrl::GetDuration() const
{
    // Whole seconds only: a span given to SetDuration comes back rounded and capped.
    return double(GetTotalSeconds()) / kSecondsPerDay;
}
