/*
 * Blocks the caller until a start moment or a delay has passed, in one-second ticks taken from the
 * capture seams. During the wait a receiver window is hooked to the input monitor and published
 * through ScheduledWaitWindow. A Ctrl+Esc notice sets its flag, which the loops test after each
 * tick. The hook is unloaded and the earlier window put back before the result is returned.
 */
#include "capture/ScheduledCapture.h"

#include "capture/CaptureSeams.h"
#include "options/StartStopOptions.h"
#include "capturewindows/WindowNotices.h"
#include "grab/ScreenBackEnd.h"
#include "platform/framework/CWnd.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {

constexpr int kTickMs = 1000;
constexpr int kCountdownSeconds = 10;

// Receives the input monitor's Esc notice; Control held with it ends the wait.
class WaitReceiver : public CWnd
{
public:
    WaitReceiver() { Attach(new QWidget); }
    bool ended = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == InputHookMessage(InputNotice::Esc) && screen::Current().Keys().control)
            ended = true;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

QPointer<QWidget> g_waitWindow;

int SecondOfDay(double oleDate)
{
    // A date of 45000.75 leaves 0.75, which is second 64800, or 18:00. The modulo turns a fraction
    // that rounds up to 86400 into second 0.
    const double fraction = oleDate - std::floor(oleDate);
    return int(std::lround(fraction * 86400.0)) % 86400;
}

} // namespace

QWidget* ScheduledWaitWindow()
{
    return g_waitWindow;
}

bool IsScheduledMomentReached(const CStartOptions& start, double now)
{
    if (start.UseDate)
        return SpanToSeconds(now - start.ScheduledTime) >= 0;
    // Without a date, a start time of 09:00 already counts as reached at 17:00 the same day.
    return SecondOfDay(now) >= SecondOfDay(start.ScheduledTime);
}

int WaitForScheduledCapture(const CStartOptions& start)
{
    if (!start.Enable)
        return 1;
    WaitReceiver receiver;
    const QPointer<QWidget> previous = g_waitWindow;
    g_waitWindow = receiver.GetSafeHwnd();
    InputHookLoader hook;
    LoadInputHook(hook, receiver.GetSafeHwnd());
    const CaptureSeams& clock = GetCaptureSeams();
    int result = 1;
    switch (start.Option) {
    case 0:
        while (!IsScheduledMomentReached(start, clock.now())) {
            clock.wait(kTickMs);
            if (receiver.ended)
                break;
        }
        break;
    case 1: {
        int seconds = SpanToSeconds(start.Delay.Span);
        if (seconds < 1)
            break;
        // A span of 25 seconds ticks 15 times here and hands 10 to the count-down; a span of 4
        // skips the loop and hands over 4.
        while (seconds > kCountdownSeconds && !receiver.ended) {
            clock.wait(kTickMs);
            --seconds;
        }
        if (!receiver.ended)
            clock.countdown(UINT(seconds), start.Delay.EnableCountdownWindow,
                            start.Delay.EnableDelayedCapture);
        break;
    }
    default:
        break;
    }
    // Tested after the switch, so Ctrl+Esc noticed during the count-down also gives 0.
    if (receiver.ended)
        result = 0;
    hook.Unload();
    g_waitWindow = previous;
    return result;
}
