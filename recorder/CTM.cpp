/*
 * Splits a moment into local calendar fields and archives it with three settings. SetTime fills
 * the derived fields, and both the constructors and loading go through it. Only the moment itself
 * is archived, so the local date is worked out again on loading.
 */
#include "recorder/CTM.h"

namespace {

bool IsLeapYear(int year)
{
    // The whole Gregorian rule: 1900 and 2100 have a February of 28 days.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

CTM::CTM() : CTM(int64_t(std::time(nullptr))) {}

CTM::CTM(int64_t time)
{
    SetTime(time);
}

void CTM::SetTime(int64_t time)
{
    m_time = time;
    const std::time_t t = std::time_t(time);
    std::tm local{};
    // A time that cannot be converted gives zeroed fields: year 1900, month 1, day 0.
    if (!localtime_r(&t, &local))
        local = std::tm{};
    m_tm = local;
    const int year = local.tm_year + 1900;
    m_st.wYear = WORD(year);
    m_st.wMonth = WORD(local.tm_mon + 1);
    m_st.wDayOfWeek = WORD(local.tm_wday);
    m_st.wDay = WORD(local.tm_mday);
    m_st.wHour = WORD(local.tm_hour);
    m_st.wMinute = WORD(local.tm_min);
    m_st.wSecond = WORD(local.tm_sec);
    m_st.wMilliseconds = 0;
    m_monthDays = {31, IsLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

int CTM::GetMonthDays(int month) const
{
    return month >= 1 && month <= 12 ? m_monthDays[size_t(month - 1)] : 0;
}

void CTM::SetSetting2(WORD value)
{
    if (value == 255)
        return;
    m_wSetting2 = value;
    m_nSetting2 = value;
}

void CTM::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.Write(&m_time, sizeof m_time);
        ar << int32_t(m_nSetting1) << m_wSetting2 << int32_t(m_nSetting3);
        return;
    }
    // Loading goes into locals first, so the record changes only after the whole read succeeded.
    int64_t time = 0;
    int32_t first = 0, third = 0;
    WORD second = 0;
    ar.Read(&time, sizeof time);
    ar >> first >> second >> third;
    if (ar.Failed())
        return;
    m_nSetting1 = first;
    // An archived 255 is refused here as well and leaves the present value.
    SetSetting2(second);
    m_nSetting3 = third;
    SetTime(time);
}
