#pragma once
// What tests replace in the capture engine: how a highlight's rectangle is picked, what a
// count-down second is and how its tick sounds. The program uses the defaults. Set on the
// user-interface thread while no capture window is open.

#include "platform/base/ProcessWide.h"
#include "platform/base/WinTypes.h"

#include <functional>

struct EngineSeams
{
    // The rectangle of a new highlight of the kind. Empty: picked live on the screen.
    std::function<RECT(int kind)> highlightPicker;
    // The length of a count-down second.
    int countdownSecondMs = 1000;
    // The count-down's tick. Empty: "time.wav" plays.
    std::function<void()> countdownTick;
};

inline void SetEngineSeams(EngineSeams seams)
{
    ProcessWide<EngineSeams>() = std::move(seams);
}
inline const EngineSeams& GetEngineSeams()
{
    return ProcessWide<EngineSeams>();
}
