/*
 * Plays the shutter sound when the common settings exist, ask for it and a player is installed.
 */
#include "capture/CaptureServices.h"

#include "settings/CommonSettings.h"

void PlayCaptureSoundIfWanted()
{
    const CommonSettings* settings = CommonSettings::Instance();
    if (settings && settings->PlayAudio)
        if (const auto& play = GetCaptureServices().playShutterSound)
            play();
}
