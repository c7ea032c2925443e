#include "capture/CaptureServices.h"

#include "capture/options/StartStopOptions.h"
#include "engine/CWndTimer.h"
#include "settings/CommonSettings.h"

#include <QEventLoop>
#include <QTimer>

namespace {

CaptureServices& Services()
{
    static CaptureServices services;
    return services;
}

CaptureClock& Clock()
{
    static CaptureClock clock;
    return clock;
}

CaptureClock RealClock()
{
    CaptureClock clock;
    clock.now = [] { return OleDateNow(); };
    clock.pause = PauseExcludingUserInput;
    clock.wait = PauseKeepingUserInput;
    clock.countdown = RunCaptureCountdown;
    return clock;
}

} // namespace

void SetCaptureServices(CaptureServices services)
{
    Services() = std::move(services);
}

const CaptureServices& GetCaptureServices()
{
    return Services();
}

namespace {
VideoRecorderServices& Recorder()
{
    static VideoRecorderServices services;
    return services;
}
} // namespace

void SetVideoRecorderServices(VideoRecorderServices services)
{
    Recorder() = std::move(services);
}

const VideoRecorderServices& GetVideoRecorderServices()
{
    return Recorder();
}

void PlayCaptureSoundIfWanted()
{
    const CommonSettings* settings = CommonSettings::Instance();
    if (settings && settings->PlayAudio)
        if (const auto& play = GetCaptureServices().playShutterSound)
            play();
}

void SetCaptureClock(CaptureClock clock)
{
    const CaptureClock real = RealClock();
    if (!clock.now)
        clock.now = real.now;
    if (!clock.wait)
        clock.wait = clock.pause ? clock.pause : real.wait;
    if (!clock.pause)
        clock.pause = real.pause;
    if (!clock.countdown)
        clock.countdown = real.countdown;
    Clock() = std::move(clock);
}

const CaptureClock& GetCaptureClock()
{
    if (!Clock().now)
        SetCaptureClock({});
    return Clock();
}

void PauseExcludingUserInput(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PauseKeepingUserInput(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
