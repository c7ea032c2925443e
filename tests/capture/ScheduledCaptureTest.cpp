// The scheduled start and the stop criteria against a clock that moves only when the wait ticks:
// which ticks happen, when the count-down takes over, and when a series stops. The early end
// (Control with the input monitor's Esc) needs the X server's modifier state.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CaptureSeams.h"
#include "capture/ScheduledCapture.h"
#include "options/StartStopOptions.h"
#include "capturewindows/WindowNotices.h"
#include "platform/framework/WindowMessages.h"
#include "platform/registry/RegistryDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWindow>

#include <X11/keysym.h>

#include <cmath>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

constexpr double kSecond = 1.0 / 86400;
// 2026-12-14 00:00:00 as an OLE date.
constexpr double kDay = 46370.0;

double At(int h, int m, int s, double day = kDay)
{
    return day + (h * 3600 + m * 60 + s) * kSecond;
}

class ScheduledWait : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureSeams clock;
        clock.now = [this] { return now; };
        clock.pause = [this](int ms) {
            ticks.push_back(ms);
            now += ms / 1000.0 * kSecond;
            if (onTick)
                onTick();
        };
        clock.countdown = [this](UINT s, BOOL show, BOOL tick) {
            countdowns.push_back({int(s), show, tick});
            return 0;
        };
        SetCaptureSeams(clock);
    }
    void TearDown() override { SetCaptureSeams({}); }

public:
    static CStartOptions Start(int option, int useDate, double value)
    {
        CStartOptions start;
        start.Enable = 1;
        start.Option = option;
        start.UseDate = useDate;
        if (option == 1)
            start.Delay.Span = value;
        else
            start.ScheduledTime = value;
        return start;
    }

protected:
    double now = At(12, 0, 0);
    std::vector<int> ticks;
    std::vector<std::tuple<int, int, int>> countdowns;
    std::function<void()> onTick;
};

} // namespace

TEST_F(ScheduledWait, ASpanTicksSilentlyThenCountsDownTheLastTenSeconds)
{
    struct Case
    {
        double seconds;
        int silentTicks;
        int countdown; // -1: none
    };
    const Case cases[] = {{25, 15, 10}, {10, 0, 10}, {11, 1, 10}, {0.4, 0, -1}, {0.6, 0, 1},
                          {1.5, 0, 2},  {0, 0, -1}};
    for (const Case& c : cases) {
        ticks.clear();
        countdowns.clear();
        CStartOptions start = Start(1, 0, c.seconds * kSecond);
        start.Delay.EnableCountdownWindow = 0;
        start.Delay.EnableDelayedCapture = 1;
        EXPECT_EQ(WaitForScheduledCapture(start), 1);
        EXPECT_EQ(int(ticks.size()), c.silentTicks) << c.seconds << " s";
        if (c.countdown < 0) {
            EXPECT_TRUE(countdowns.empty()) << c.seconds << " s";
            continue;
        }
        ASSERT_EQ(countdowns.size(), 1u) << c.seconds << " s";
        EXPECT_EQ(countdowns[0], std::make_tuple(c.countdown, 0, 1)) << c.seconds << " s";
    }

    // Start options that are off wait for nothing.
    CStartOptions off = Start(1, 0, 25 * kSecond);
    off.Enable = 0;
    ticks.clear();
    EXPECT_EQ(WaitForScheduledCapture(off), 1);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(ScheduledWait, AMomentIsWaitedForToTheSecond)
{
    struct Case
    {
        const char* what;
        double now;
        int useDate;
        double scheduled;
        int ticks;
    };
    const Case cases[] = {
        {"time of day earlier today", At(12, 0, 0), 0, At(9, 30, 0), 0},
        {"time of day now", At(12, 0, 0), 0, At(12, 0, 0, kDay - 40), 0},
        {"time of day later today, other date", At(11, 59, 57), 0, At(12, 0, 0, kDay - 40), 3},
        {"seconds count too", At(12, 0, 5), 0, At(12, 0, 30), 25},
        {"a minute later", At(12, 0, 50), 0, At(12, 1, 0), 10},
        {"date and time tomorrow", At(23, 59, 59), 1, At(0, 0, 2, kDay + 1), 3},
        {"date and time yesterday", At(12, 0, 0), 1, At(13, 0, 0, kDay - 1), 0},
    };
    for (const Case& c : cases) {
        now = c.now;
        ticks.clear();
        EXPECT_EQ(WaitForScheduledCapture(Start(0, c.useDate, c.scheduled)), 1) << c.what;
        EXPECT_EQ(int(ticks.size()), c.ticks) << c.what;
        EXPECT_TRUE(countdowns.empty()) << c.what;
    }
}

TEST_F(ScheduledWait, ControlWithEscEndsTheWaitEarly)
{
    xtest::Connection x;
    ASSERT_NE(x.d, nullptr);
    int escAt = 3;
    onTick = [&] {
        if (int(ticks.size()) == escAt) {
            x.Key(XK_Control_L, true);
            ::SendMessage(ScheduledWaitWindow(), InputHookMessage(InputNotice::Esc));
            x.Key(XK_Control_L, false);
        }
    };
    EXPECT_EQ(WaitForScheduledCapture(Start(1, 0, 25 * kSecond)), 0);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_TRUE(countdowns.empty());
    EXPECT_EQ(ScheduledWaitWindow(), nullptr);

    // Esc alone is no reason to stop.
    ticks.clear();
    onTick = [&] {
        if (ticks.size() == 2)
            ::SendMessage(ScheduledWaitWindow(), InputHookMessage(InputNotice::Esc));
    };
    EXPECT_EQ(WaitForScheduledCapture(Start(0, 0, now + 5 * kSecond)), 1);
    EXPECT_EQ(ticks.size(), 5u);
}

// A scheduled start may be minutes away: meanwhile the program must take clicks and keys.
TEST(ScheduledWaitOnTheRealClock, TheProgramTakesAClickWhileItWaits)
{
    double now = At(12, 0, 0);
    CaptureSeams clock;
    clock.now = [&] {
        const double at = now;
        now += kSecond;
        return at;
    };
    clock.countdown = [](UINT, BOOL, BOOL) { return 0; };
    SetCaptureSeams(clock);

    QPushButton button("Capture");
    button.setWindowFlag(Qt::X11BypassWindowManagerHint);
    button.setGeometry(200, 200, 120, 40);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    QElapsedTimer shown;
    shown.start();
    while (!(button.windowHandle() && button.windowHandle()->isExposed()) && shown.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(button.windowHandle()->isExposed());

    xtest::Connection x;
    ASSERT_NE(x.d, nullptr);
    x.WarpPointer(260, 220);
    XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
    XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
    XSync(x.d, False);

    // One real step of the wait, then the moment is reached; nothing else runs the event loop.
    EXPECT_EQ(WaitForScheduledCapture(ScheduledWait::Start(0, 0, At(12, 0, 1))), 1);
    EXPECT_EQ(clicks, 1);
    SetCaptureSeams({});
}

TEST_F(ScheduledWait, AStopDurationRunsFromTheFirstTestAndStartsAgainAfterItEnds)
{
    CStopOptions stop;
    stop.Schedule.Enable = 1;
    stop.Schedule.Option = 1;
    stop.Schedule.Delay.Span = 3600 * kSecond;
    // One test a minute (each half a second after the minute): the first test starts the hour,
    // the first one after it has passed stops.
    const double start = At(8, 0, 0);
    double t = start;
    int tests = 0;
    while (!stop.IsStopReached(t)) {
        ++tests;
        t = start + (60 * tests + 0.5) * kSecond;
    }
    EXPECT_EQ(tests, 60);
    EXPECT_TRUE(stop.RestartClock);
    // The next run's first test starts a new hour.
    EXPECT_FALSE(stop.IsStopReached(t + 60 * kSecond));
    EXPECT_NEAR(stop.StopTime, t + 60 * kSecond + 3600 * kSecond, 1e-9);

    // Stopping at a moment compares the full date and time.
    CStopOptions moment;
    moment.Schedule.Option = 0;
    moment.Schedule.ScheduledTime = At(9, 0, 0);
    EXPECT_FALSE(moment.IsStopReached(At(8, 59, 59)));
    EXPECT_TRUE(moment.IsStopReached(At(9, 0, 1)));
    EXPECT_TRUE(moment.IsStopReached(At(8, 0, 0, kDay + 1)));
}

TEST_F(ScheduledWait, TheScheduledMomentIsStoredInWholeSeconds)
{
    const QString key = "Software\\Quorvex 9\\Quorvex\\Test\\Start";
    CStartOptions start = Start(0, 1, At(17, 45, 30) + 0.3 * kSecond);
    ASSERT_TRUE(start.Save(key));
    CStartOptions loaded;
    ASSERT_TRUE(loaded.Load(key));
    EXPECT_NEAR(loaded.ScheduledTime, At(17, 45, 30), 1e-9);

    // A key written before the moment was stored still loads and keeps the moment it had.
    registry::DeleteValue(registry::Root::CurrentUser, key, "ScheduledTime");
    CStartOptions older;
    older.ScheduledTime = At(6, 0, 0);
    ASSERT_TRUE(older.Load(key));
    EXPECT_EQ(older.ScheduledTime, At(6, 0, 0));
    EXPECT_EQ(older.UseDate, 1);
}
