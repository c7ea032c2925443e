#include "editor/CNewDlg.h"

#include "editor/DialogButtons.h"
#include "editor/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <iterator>

using namespace editor_ids;
using namespace pagecontrols;

namespace {

constexpr int kColourColumns = 10;
constexpr COLORREF kAutomaticColour = 0xFFFFFF;

struct Preset
{
    const char* name;
    int width, height;
};
const Preset kPresets[] = {{"Custom", 0, 0},
                           {"640 x 480", 640, 480},
                           {"800 x 600", 800, 600},
                           {"1024 x 768", 1024, 768},
                           {"1600 x 1200", 1600, 1200}};

int ReadValue(const char* entry, int defaultValue)
{
    return int(appprofile::GetProfileInt(kDocPropertySection, entry, defaultValue));
}

void WriteValue(const char* entry, int value)
{
    appprofile::WriteProfileInt(kDocPropertySection, entry, value);
}

} // namespace

CNewDlg::CNewDlg(CWnd* pParent)
    : CDlgSkin(IDD_NEW_IMAGE, pParent), m_nWidth(ReadValue(kNewWidth, kDefaultNewWidth)),
      m_nHeight(ReadValue(kNewHeight, kDefaultNewHeight)),
      m_nResolution(ReadValue(kNewResolution, kDefaultNewResolution)),
      m_nTransparent(ReadValue(kNewTransparent, 0)),
      m_crColor(COLORREF(ReadValue(kNewColor, int(kDefaultNewColor))))
{
}

BOOL CNewDlg::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("New"));
    auto* column = new QVBoxLayout(dlg);
    auto* form = new QFormLayout;
    auto* presets = new QComboBox(dlg);
    presets->setAccessibleName(QStringLiteral("Preset"));
    for (const Preset& p : kPresets)
        presets->addItem(p.name);
    SetDlgItem(IDC_NEW_PRESET, presets);
    QObject::connect(presets, &QComboBox::activated, dlg, [this] { OnSelectPreset(); });
    form->addRow(QStringLiteral("Preset:"), presets);
    form->addRow(QStringLiteral("Width:"), Edit(this, dlg, IDC_NEW_WIDTH, "Width:"));
    form->addRow(QStringLiteral("Height:"), Edit(this, dlg, IDC_NEW_HEIGHT, "Height:"));
    form->addRow(QStringLiteral("Resolution:"), Edit(this, dlg, IDC_NEW_RESOLUTION, "Resolution:"));
    column->addLayout(form);

    auto* background = new QHBoxLayout;
    auto* kind = new QButtonGroup(dlg);
    background->addWidget(Radio(this, dlg, kind, IDC_NEW_COLOUR_KIND, "Color"));
    auto* colour = new CBCGPColorButton(dlg);
    colour->setAccessibleName(QStringLiteral("Canvas Color"));
    colour->EnableAutomaticButton(LoadStringText(IDS_AUTOMATIC_COLOUR), kAutomaticColour);
    colour->EnableOtherButton(LoadStringText(IDS_OTHER_COLOURS));
    colour->SetColumnsNumber(kColourColumns);
    SetDlgItem(IDC_NEW_CANVAS_COLOUR, colour);
    background->addWidget(colour);
    background->addWidget(Radio(this, dlg, kind, IDC_NEW_TRANSPARENT_KIND, "Transparent"));
    background->addStretch(1);
    column->addLayout(background);
    column->addWidget(DialogButtons(*this));
    return CDlgSkin::OnInitDialog();
}

void CNewDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NEW_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, kMinNewSide, kMaxNewSide);
    DDX_Text(pDX, IDC_NEW_HEIGHT, m_nHeight);
    DDV_MinMaxInt(pDX, m_nHeight, kMinNewSide, kMaxNewSide);
    DDX_Text(pDX, IDC_NEW_RESOLUTION, m_nResolution);
    DDV_MinMaxInt(pDX, m_nResolution, kMinNewResolution, kMaxNewResolution);
    DDX_CBIndex(pDX, IDC_NEW_PRESET, m_nPreset);
    DDX_Radio(pDX, {IDC_NEW_COLOUR_KIND, IDC_NEW_TRANSPARENT_KIND}, m_nTransparent);
    if (pDX->m_bFailed)
        return;
    if (auto* colour = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_NEW_CANVAS_COLOUR))) {
        if (!pDX->m_bSaveAndValidate)
            colour->SetColor(m_crColor);
        else if (colour->GetColor() == CLR_AUTOMATIC)
            m_crColor = colour->GetAutomaticColor();
        else
            m_crColor = colour->GetColor();
    }
}

void CNewDlg::OnSelectPreset()
{
    if (!UpdateData(TRUE))
        return;
    if (m_nPreset > 0 && m_nPreset < int(std::size(kPresets))) {
        m_nWidth = kPresets[m_nPreset].width;
        m_nHeight = kPresets[m_nPreset].height;
    }
    UpdateData(FALSE);
}

void CNewDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    WriteValue(kNewWidth, m_nWidth);
    WriteValue(kNewHeight, m_nHeight);
    WriteValue(kNewColor, int(m_crColor));
    WriteValue(kNewResolution, m_nResolution);
    WriteValue(kNewTransparent, m_nTransparent);
    EndDialog(IDOK);
}
