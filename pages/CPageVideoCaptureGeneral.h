#pragma once
// The general page of the video profile's options: frame size rounding, the pause before
// starting, the screen saver, the cursor after a pause and how the recorder hides itself. The
// caller copies the fields from the profile and back on OK.

#include "platform/pack/CBCGPDialog.h"

class CPageVideoCaptureGeneral : public CBCGPPropertyPage
{
public:
    CPageVideoCaptureGeneral();

    BOOL OnInitDialog() override;

    int RoundFrameSize = 1;
    int PauseBeforeStart = 0;
    int DisableScreenSaver = 1;
    int RestoreCursorAfterPause = 1;
    int HideRecorder = 0; // 0 shown, 1 hidden, 2 hidden with its tray icon
};
