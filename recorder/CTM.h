#pragma once
// A date and time record: a moment (seconds since 1970), the local date and time it falls on, the
// lengths of that year's months, and three small settings archived with it.

#include "platform/base/CObject.h"

#include <array>
#include <cstdint>
#include <ctime>

// A calendar date and time; month 1 to 12, day of the week 0 (Sunday) to 6.
struct SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

class CTM : public CObject
{
public:
    // The current time.
    CTM();
    explicit CTM(int64_t time);

    // Sets the moment; the local time, the date and the month lengths follow it.
    void SetTime(int64_t time);
    int64_t GetTime() const { return m_time; }
    const std::tm& GetLocalTime() const { return m_tm; }
    const SYSTEMTIME& GetSystemTime() const { return m_st; }
    // The days of a month (1 to 12) of the record's year; 0 for another number.
    int GetMonthDays(int month) const;

    int GetSetting1() const { return m_nSetting1; }
    void SetSetting1(int value) { m_nSetting1 = value; }
    WORD GetSetting2() const { return m_wSetting2; }
    // 255 is not taken: the value stays as it was.
    void SetSetting2(WORD value);
    int GetSetting3() const { return m_nSetting3; }
    void SetSetting3(int value) { m_nSetting3 = value; }

    // The time (8 bytes), the first setting (4), the second (2), the third (4). An archive that
    // ends early loads nothing: the record stays as it was.
    void Serialize(CArchive& ar) override;

private:
    int64_t m_time = 0;
    std::tm m_tm{};
    SYSTEMTIME m_st;
    std::array<int, 12> m_monthDays{};
    int m_nSetting1 = 5;
    WORD m_wSetting2 = 0;
    int m_nSetting2 = 0;
    int m_nSetting3 = 0;
};
