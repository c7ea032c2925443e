#pragma once
// "General Options": the common capture switches, starting the program at log-on, and the
// capture delay. The page edits copies; its owner copies them in before the sheet runs and back
// after OK, the delay included, so Cancel leaves every value as it was.

#include "controls/EditSpinSlider.h"
#include "platform/pack/CBCGPDialog.h"

class CPageSCSetup : public CBCGPPropertyPage
{
public:
    static constexpr UINT IDD = 3535;
    static constexpr int IDC_PREVIEW_FOREGROUND = 4892;
    static constexpr int IDC_USE_TRAY = 4429;
    static constexpr int IDC_ZOOM_WINDOW = 4823;
    static constexpr int IDC_PLAY_AUDIO = 4824;
    static constexpr int IDC_ROOT_START = 4548;
    static constexpr int IDC_DELAY_EDIT = 178;
    static constexpr int IDC_DELAY_SPIN = 1315;
    static constexpr int IDC_DELAY_SLIDER = 454;

    CPageSCSetup();

    BOOL OnInitDialog() override;

    int m_bPreviewForeground = 1;
    int m_bUseTray = 1;
    int m_bUseZoomWindow = 1;
    int m_bAssertTextWnd = 0;
    int m_bPlayAudio = 1;
    int m_bRootStart = 0;
    long m_nDelay = 300; // milliseconds, 0..3000

private:
    EditSpinSlider m_delay;
};
