#include "captor/CPageSCSetup.h"

#include "controls/ReflectControls.h"
#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct CheckDef
{
    int id;
    const char* text;
};

const CheckDef kChecks[] = {
    {CPageSCSetup::IDC_PREVIEW_FOREGROUND, "&Foreground the preview window"},
    {CPageSCSetup::IDC_USE_TRAY, "Minimize Quorvex to tray "},
    {CPageSCSetup::IDC_ZOOM_WINDOW, "&Show Zoom Window"},
    {CPageSCSetup::IDC_PLAY_AUDIO, "&Play audio when invoke capture"},
    {CPageSCSetup::IDC_ROOT_START, "&Run Quorvex when the desktop starts"},
};

} // namespace

CPageSCSetup::CPageSCSetup() : CBCGPPropertyPage(IDD)
{
    SetCaption("General Options");
}

BOOL CPageSCSetup::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* layout = new QVBoxLayout(page);
    for (const CheckDef& def : kChecks) {
        auto* check = new QCheckBox(def.text);
        check->setAccessibleName(QString(def.text).remove('&').trimmed());
        layout->addWidget(check);
        SetDlgItem(def.id, check);
    }
    auto* row = new QHBoxLayout;
    auto* edit = new CReflectEdit;
    edit->setAccessibleName("Capture Delay (ms):");
    edit->setMaximumWidth(70);
    auto* spin = new CReflectSpin;
    auto* slider = new CReflectSlider(Qt::Horizontal);
    auto* label = new QLabel("Capture &Delay (ms):");
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    row->addWidget(spin);
    row->addWidget(slider, 1);
    layout->addLayout(row);
    layout->addStretch();
    SetDlgItem(IDC_DELAY_EDIT, edit);
    SetDlgItem(IDC_DELAY_SPIN, spin);
    SetDlgItem(IDC_DELAY_SLIDER, slider);
    m_delay.SetControlIds(IDC_DELAY_EDIT, IDC_DELAY_SPIN, IDC_DELAY_SLIDER);
    m_delay.Bind(&m_nDelay, 0, 3000);
    return CBCGPPropertyPage::OnInitDialog();
}

void CPageSCSetup::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_PREVIEW_FOREGROUND, m_bPreviewForeground);
    DDX_Check(pDX, IDC_USE_TRAY, m_bUseTray);
    DDX_Check(pDX, IDC_ZOOM_WINDOW, m_bUseZoomWindow);
    DDX_Check(pDX, IDC_PLAY_AUDIO, m_bPlayAudio);
    DDX_Check(pDX, IDC_ROOT_START, m_bRootStart);
    m_delay.DoDataExchange(pDX);
}
