// The camera window's date and time record: the local date a moment falls on (compared with Qt's
// own calendar), the month lengths of its year, and its archive form.

#include "recorder/CTM.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

// Noon UTC, so that the local date is the same day in every time zone from -11 to +11 hours.
struct Moment
{
    int64_t time;
    int year, month, day;
};

} // namespace

// The date and time fields follow the moment, and February has its Gregorian length (2100 is not
// a leap year although it divides by 4).
TEST(CTM, TheDateAndTheMonthLengthsFollowTheMoment)
{
    const Moment moments[] = {
        {951825600, 2000, 2, 29},  // 2000-02-29 12:00 UTC
        {1677585600, 2023, 2, 28}, // 2023-02-28
        {1709208000, 2024, 2, 29}, // 2024-02-29
        {4107585600, 2100, 3, 1},  // 2100-03-01
        {0 + 12 * 3600, 1970, 1, 1},
    };
    for (const Moment& m : moments) {
        CTM record(m.time);
        const QDateTime local = QDateTime::fromSecsSinceEpoch(m.time);
        const SYSTEMTIME& st = record.GetSystemTime();
        SCOPED_TRACE(local.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(record.GetTime(), m.time);
        EXPECT_EQ(st.wYear, local.date().year());
        EXPECT_EQ(st.wMonth, local.date().month());
        EXPECT_EQ(st.wDay, local.date().day());
        EXPECT_EQ(st.wDayOfWeek, local.date().dayOfWeek() % 7) << "Sunday is 0";
        EXPECT_EQ(st.wHour, local.time().hour());
        EXPECT_EQ(st.wMinute, local.time().minute());
        EXPECT_EQ(st.wSecond, local.time().second());
        EXPECT_EQ(st.wMilliseconds, 0);
        EXPECT_EQ(record.GetLocalTime().tm_mday, st.wDay);
        EXPECT_EQ(st.wYear, m.year);
        EXPECT_EQ(st.wMonth, m.month);
        EXPECT_EQ(st.wDay, m.day);
        for (int month = 1; month <= 12; ++month)
            EXPECT_EQ(record.GetMonthDays(month), QDate(m.year, month, 1).daysInMonth()) << month;
        EXPECT_EQ(record.GetMonthDays(0), 0);
        EXPECT_EQ(record.GetMonthDays(13), 0);
    }
    const int64_t before = std::time(nullptr);
    const CTM now;
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), int64_t(std::time(nullptr)));
    EXPECT_EQ(now.GetSetting1(), 5);
    EXPECT_EQ(now.GetSetting2(), 0);
    EXPECT_EQ(now.GetSetting3(), 0);
}

// Stored: the time, the first setting, the 16-bit one, the third, little-endian, 18 bytes. Loaded
// into another record: the same time with its date recomputed and the same settings. A second
// setting of 255 is not taken; an archive that ends early changes nothing.
TEST(CTM, AnArchiveKeepsTheTimeAndTheSettings)
{
    CTM stored(1709208000);
    stored.SetSetting1(7);
    stored.SetSetting2(300);
    stored.SetSetting2(255);
    stored.SetSetting3(-2);
    EXPECT_EQ(stored.GetSetting2(), 300) << "255 is not taken";

    CArchive out(CArchive::store);
    stored.Serialize(out);
    const QByteArray bytes = out.Data();
    ASSERT_EQ(bytes.size(), 8 + 4 + 2 + 4);
    int64_t time = 0;
    int32_t first = 0, third = 0;
    uint16_t second = 0;
    std::memcpy(&time, bytes.constData(), 8);
    std::memcpy(&first, bytes.constData() + 8, 4);
    std::memcpy(&second, bytes.constData() + 12, 2);
    std::memcpy(&third, bytes.constData() + 14, 4);
    EXPECT_EQ(time, 1709208000);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 300);
    EXPECT_EQ(third, -2);

    CTM loaded(0);
    CArchive in(CArchive::load, bytes);
    loaded.Serialize(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(loaded.GetTime(), 1709208000);
    EXPECT_EQ(loaded.GetSystemTime().wYear, 2024);
    EXPECT_EQ(loaded.GetSystemTime().wDay, stored.GetSystemTime().wDay);
    EXPECT_EQ(loaded.GetMonthDays(2), 29) << "the month table follows the loaded year";
    EXPECT_EQ(loaded.GetSetting1(), 7);
    EXPECT_EQ(loaded.GetSetting2(), 300);
    EXPECT_EQ(loaded.GetSetting3(), -2);

    CTM untouched(4107585600);
    CArchive cut(CArchive::load, bytes.left(13));
    untouched.Serialize(cut);
    EXPECT_TRUE(cut.Failed());
    EXPECT_EQ(untouched.GetTime(), 4107585600);
    EXPECT_EQ(untouched.GetSystemTime().wYear, 2100);
    EXPECT_EQ(untouched.GetMonthDays(2), 28);
    EXPECT_EQ(untouched.GetSetting1(), 5);
}
