#pragma once
// The date-time picker and the duration editor. Dates are OLE dates (days since 30 December
// 1899 as a double, local time); a duration is a span in days, shown and edited as days, hours,
// minutes and seconds and rounded to whole seconds.

#include "platform/base/WinTypes.h"

#include <QDateTimeEdit>
#include <QWidget>

class QSpinBox;

class CBCGPDateTimeCtrl : public QDateTimeEdit
{
public:
    explicit CBCGPDateTimeCtrl(QWidget* parent = nullptr);

    void SetDate(double oleDate);
    double GetDate() const;
    // Which parts are shown and edited.
    void SetState(BOOL bShowDate, BOOL bShowTime);

    static double ToOleDate(const QDateTime& t);
    static QDateTime FromOleDate(double d);
};

class CBCGPDurationCtrl : public QWidget
{
public:
    explicit CBCGPDurationCtrl(QWidget* parent = nullptr);

    // Negative spans are taken as 0; the largest is 9999 days.
    void SetDuration(double days);
    double GetDuration() const;
    qint64 GetTotalSeconds() const;
    QSpinBox* GetDaysBox() const { return m_pDays; }

private:
    QSpinBox* m_pDays;
    QSpinBox* m_pHours;
    QSpinBox* m_pMinutes;
    QSpinBox* m_pSeconds;
};
