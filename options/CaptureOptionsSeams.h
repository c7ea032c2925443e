#pragma once
// What tests replace in the capture options: the clock the name templates read. The program uses
// the real one. Set on the user-interface thread while no capture runs.

#include "platform/base/ProcessWide.h"

#include <ctime>
#include <functional>

struct CaptureOptionsSeams
{
    // The moment a name template's date and time component shows. Empty: the real clock.
    std::function<std::time_t()> nameTemplateClock;
};

inline void SetCaptureOptionsSeams(CaptureOptionsSeams seams)
{
    ProcessWide<CaptureOptionsSeams>() = std::move(seams);
}
inline const CaptureOptionsSeams& GetCaptureOptionsSeams()
{
    return ProcessWide<CaptureOptionsSeams>();
}
