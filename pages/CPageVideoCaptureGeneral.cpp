/*
 * Builds the general video page as a table of rows bound to the page's own fields. The fields have
 * to be set before the page opens and read after it closes, as nothing here touches the profile.
 */
#include "pages/CPageVideoCaptureGeneral.h"

#include "settings/ShowPrompt.h"
#include "pages/Ids.h"
#include "platform/framework/DialogKit.h"

using namespace pages_ids;

CPageVideoCaptureGeneral::CPageVideoCaptureGeneral() : CBCGPPropertyPage(IDD_VIDEO_GENERAL, 0)
{
    // The base gets caption id 0, so the title is set here.
    SetCaption("Video Capture Options");
}

BOOL CPageVideoCaptureGeneral::OnInitDialog()
{
    // The three radios share the binding on the first, so their order defines HideRecorder:
    // choosing the third stores 2. A radio put between them would shift the values.
    kit::Build(this, {
        // Two checks explain themselves once; what the user answers changes nothing.
        kit::Check(IDC_VIDEO_ROUND_FRAME, "&Round frame size to a 4 pixel boundary").Bind(kit::Checked(RoundFrameSize))
            .Action([] { ShowPrompt(prompt_ids::kRound4Pixels, prompt_ids::IDS_ROUND_4_PIXELS, TRUE); }),
        kit::Check(IDC_VIDEO_PAUSE_BEFORE, "&Pause before starting capture").Bind(kit::Checked(PauseBeforeStart)),
        kit::Check(IDC_VIDEO_NO_SCREEN_SAVER, "Disable scree&n saver during capture")
            .Bind(kit::Checked(DisableScreenSaver)),
        kit::Check(IDC_VIDEO_RESTORE_CURSOR, "Res&tore cursor location after pause")
            .Bind(kit::Checked(RestoreCursorAfterPause)),
        kit::Check(IDC_VIDEO_NO_ACCELERATION, "&Disable display acceleration during record")
            .Action([] { ShowPrompt(prompt_ids::kDisableAcceleration, prompt_ids::IDS_DISABLE_ACCELERATION, TRUE); }),
        kit::Radio(IDC_VIDEO_SHOW_RECORDER, "Don't hide recorder dialog").Bind(kit::Choice(HideRecorder)),
        kit::Radio(IDC_VIDEO_HIDE_RECORDER, "&Hide recorder dialog"),
        kit::Radio(IDC_VIDEO_HIDE_RECORDER_TRAY, "&Hide recorder dialog and tray icon"),
        kit::Stretch(),
    });
    return CBCGPPropertyPage::OnInitDialog();
}
