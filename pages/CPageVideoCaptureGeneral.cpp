#include "pages/CPageVideoCaptureGeneral.h"

#include "settings/ShowPrompt.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"

#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

CPageVideoCaptureGeneral::CPageVideoCaptureGeneral() : CBCGPPropertyPage(IDD_VIDEO_GENERAL, 0)
{
    SetCaption("Video Capture Options");
}

BOOL CPageVideoCaptureGeneral::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    QCheckBox* round = Check(this, page, IDC_VIDEO_ROUND_FRAME, "&Round frame size to a 4 pixel boundary");
    column->addWidget(round);
    column->addWidget(Check(this, page, IDC_VIDEO_PAUSE_BEFORE, "&Pause before starting capture"));
    column->addWidget(Check(this, page, IDC_VIDEO_NO_SCREEN_SAVER, "Disable scree&n saver during capture"));
    column->addWidget(Check(this, page, IDC_VIDEO_RESTORE_CURSOR, "Res&tore cursor location after pause"));
    QCheckBox* acceleration = Check(this, page, IDC_VIDEO_NO_ACCELERATION,
                                    "&Disable display acceleration during record");
    column->addWidget(acceleration);
    auto* group = new QButtonGroup(page);
    column->addWidget(Radio(this, page, group, IDC_VIDEO_SHOW_RECORDER, "Don't hide recorder dialog"));
    column->addWidget(Radio(this, page, group, IDC_VIDEO_HIDE_RECORDER, "&Hide recorder dialog"));
    column->addWidget(Radio(this, page, group, IDC_VIDEO_HIDE_RECORDER_TRAY,
                            "&Hide recorder dialog and tray icon"));
    column->addStretch(1);
    // Two checks explain themselves once; what the user answers changes nothing.
    QObject::connect(acceleration, &QCheckBox::clicked, page, [this] {
        ShowPrompt(prompt_ids::kDisableAcceleration, prompt_ids::IDS_DISABLE_ACCELERATION, TRUE);
    });
    QObject::connect(round, &QCheckBox::clicked, page, [this] {
        ShowPrompt(prompt_ids::kRound4Pixels, prompt_ids::IDS_ROUND_4_PIXELS, TRUE);
    });
    return CBCGPPropertyPage::OnInitDialog();
}

void CPageVideoCaptureGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_VIDEO_ROUND_FRAME, RoundFrameSize);
    DDX_Check(pDX, IDC_VIDEO_PAUSE_BEFORE, PauseBeforeStart);
    DDX_Check(pDX, IDC_VIDEO_NO_SCREEN_SAVER, DisableScreenSaver);
    DDX_Check(pDX, IDC_VIDEO_RESTORE_CURSOR, RestoreCursorAfterPause);
    DDX_Radio(pDX, {IDC_VIDEO_SHOW_RECORDER, IDC_VIDEO_HIDE_RECORDER, IDC_VIDEO_HIDE_RECORDER_TRAY},
              HideRecorder);
}
