#pragma once
// What the capture engine needs from the program above it: the recorder's picks on the frozen
// screen. The program installs them once at start-up, on the user-interface thread, before any
// capture window opens; tests install their own.

#include "platform/base/ProcessWide.h"
#include "platform/base/WinTypes.h"

#include <functional>

struct EngineServices
{
    // The record frame's Window, Object and Region commands (kind 1, 2, 3): the rectangle picked
    // on the frozen screen. Without it, or with an empty result, the commands change nothing.
    std::function<RECT(int kind)> recordFramePicker;
};

inline void SetEngineServices(EngineServices services)
{
    ProcessWide<EngineServices>() = std::move(services);
}
inline const EngineServices& GetEngineServices()
{
    return ProcessWide<EngineServices>();
}
