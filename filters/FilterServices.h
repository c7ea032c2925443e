#pragma once
// What the filters need from the program above them: the recorder's video caption. The program
// installs it once at start-up, on the user-interface thread, before any filter list is made;
// tests install their own.

#include "platform/base/ProcessWide.h"

#include <functional>
#include <memory>

class CFilterVideo;

struct FilterServices
{
    // A new video caption filter (the recorder's). Without it the video list cannot make
    // caption filters.
    std::function<std::unique_ptr<CFilterVideo>()> videoCaption;
};

inline void SetFilterServices(FilterServices services)
{
    ProcessWide<FilterServices>() = std::move(services);
}
inline const FilterServices& GetFilterServices()
{
    return ProcessWide<FilterServices>();
}
