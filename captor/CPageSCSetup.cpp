/*
 * Lays out the general options page: five check boxes and a delay group, bound to the page's
 * members. OnInitDialog prepares the delay group, adds its rows behind their label and hands the
 * finished table to kit::Build.
 */
#include "captor/CPageSCSetup.h"

#include "platform/framework/DialogKit.h"

CPageSCSetup::CPageSCSetup() : CBCGPPropertyPage(IDD)
{
    SetCaption("General Options");
}

BOOL CPageSCSetup::OnInitDialog()
{
    m_delay.SetControlIds(IDC_DELAY_EDIT, IDC_DELAY_SPIN, IDC_DELAY_SLIDER);
    // The value is in milliseconds, so 0 to 3000 allows at most three seconds.
    m_delay.Bind(&m_nDelay, 0, 3000);
    kit::Table rows = {
        kit::Check(IDC_PREVIEW_FOREGROUND, "&Foreground the preview window")
            .Bind(kit::Checked(m_bPreviewForeground)),
        kit::Check(IDC_USE_TRAY, "Minimize Quorvex to tray ").Bind(kit::Checked(m_bUseTray)),
        kit::Check(IDC_ZOOM_WINDOW, "&Show Zoom Window").Bind(kit::Checked(m_bUseZoomWindow)),
        kit::Check(IDC_PLAY_AUDIO, "&Play audio when invoke capture").Bind(kit::Checked(m_bPlayAudio)),
        kit::Check(IDC_ROOT_START, "&Run Quorvex when the desktop starts").Bind(kit::Checked(m_bRootStart)),
        kit::Label("Capture &Delay (ms):"),
    };
    m_delay.AddRows(rows, "Capture Delay", 70);
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    return CBCGPPropertyPage::OnInitDialog();
}
