#include "pages/CPageInputCommon.h"

#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPButton.h"
#include "resources/StringTable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

// The automatic colour is pure blue (a COLORREF keeps red in the low byte).
constexpr COLORREF kAutomaticColor = 0xFF0000;
constexpr int kColorColumns = 10;

} // namespace

CPageInputCommon::CPageInputCommon(CWnd* pParentWnd) : CBCGPDialog(IDD_INPUT_COMMON, pParentWnd) {}

BOOL CPageInputCommon::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle("General");
    auto* column = new QVBoxLayout(dlg);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("&Background...", dlg);
    auto* color = new CBCGPColorButton(dlg);
    color->setAccessibleName("Background");
    label->setBuddy(color);
    color->EnableAutomaticButton(LoadStringText(IDS_AUTOMATIC_COLOR), kAutomaticColor);
    color->EnableOtherButton(LoadStringText(IDS_OTHER_COLORS));
    color->SetColor(Color);
    color->SetColumnsNumber(kColorColumns);
    SetDlgItem(IDC_COMMON_COLOR, color);
    row->addWidget(label);
    row->addWidget(color);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(Check(this, dlg, IDC_COMMON_TRANSPARENT, "Background is transparent"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, [this] { OnCancel(); });
    column->addWidget(buttons);
    return CBCGPDialog::OnInitDialog();
}

void CPageInputCommon::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_COMMON_TRANSPARENT, Transparent);
}

void CPageInputCommon::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // "Automatic" stands for its colour: the caller gets that colour, not the button's marker.
    if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_COMMON_COLOR)))
        Color = color->GetColor() == CLR_AUTOMATIC ? color->GetAutomaticColor() : color->GetColor();
    EndDialog(IDOK);
}
