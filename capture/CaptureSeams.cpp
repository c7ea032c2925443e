/*
 * Keeps one process-wide set of capture clock functions and fills members left empty with the real
 * ones, both when a set is installed and when the first read finds none.
 */
#include "capture/CaptureSeams.h"

#include "options/StartStopOptions.h"
#include "capturewindows/CWndTimer.h"
#include "platform/base/ProcessWide.h"

#include <QEventLoop>
#include <QTimer>

void SetCaptureSeams(CaptureSeams seams)
{
    if (!seams.now)
        seams.now = [] { return OleDateNow(); };
    // Settled before pause gets its default; in the other order wait would find a pause every time
    // and block user input during a scheduled wait.
    if (!seams.wait)
        seams.wait = seams.pause ? seams.pause : PauseKeepingUserInput;
    if (!seams.pause)
        seams.pause = PauseExcludingUserInput;
    if (!seams.countdown)
        seams.countdown = RunCaptureCountdown;
    ProcessWide<CaptureSeams>() = std::move(seams);
}

const CaptureSeams& GetCaptureSeams()
{
    // An empty now means that no set was installed yet, since SetCaptureSeams always fills it.
    if (!ProcessWide<CaptureSeams>().now)
        SetCaptureSeams({});
    return ProcessWide<CaptureSeams>();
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
