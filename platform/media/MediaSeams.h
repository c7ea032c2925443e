#pragma once
// What tests replace in the media layer: the sound source a wave input records from. The
// program records from ALSA. Set on the user-interface thread while no recording runs.

#include "platform/base/ProcessWide.h"

#include <functional>
#include <memory>

class IPcmSource;

struct MediaSeams
{
    // A new sound source. Empty: an ALSA source.
    std::function<std::unique_ptr<IPcmSource>()> pcmSource;
};

inline void SetMediaSeams(MediaSeams seams)
{
    ProcessWide<MediaSeams>() = std::move(seams);
}
inline const MediaSeams& GetMediaSeams()
{
    return ProcessWide<MediaSeams>();
}
