/*
 * Lets the user edit a profile's background colour and transparency in a modal dialog.
 * EditBackgroundOptions copies both values into the dialog, runs it and copies them back only
 * after IDOK. Transparent travels through the bound check, while the colour is put on the button
 * in OnInitDialog and read from it in OnOK.
 */
#include "pages/CPageInputCommon.h"

#include "capture/CImageCapture.h"
#include "pages/Ids.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "resources/StringTable.h"

using namespace pages_ids;

namespace {

// The automatic colour is pure blue (a COLORREF keeps red in the low byte).
constexpr COLORREF kAutomaticColor = 0xFF0000;
constexpr int kColorColumns = 10;

} // namespace

CPageInputCommon::CPageInputCommon(CWnd* pParentWnd) : CBCGPDialog(IDD_INPUT_COMMON, pParentWnd) {}

BOOL CPageInputCommon::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle("General");
    kit::Build(this, {
        kit::Label("&Background..."),
        kit::Custom<CBCGPColorButton>(IDC_COMMON_COLOR, "Background").Beside().Setup([this](CBCGPColorButton* color) {
            color->EnableAutomaticButton(LoadStringText(IDS_AUTOMATIC_COLOR), kAutomaticColor);
            color->EnableOtherButton(LoadStringText(IDS_OTHER_COLORS));
            // The colour button has no binding like the check's, so the caller's Color has to be
            // put on it here.
            color->SetColor(Color);
            color->SetColumnsNumber(kColorColumns);
        }),
        kit::Stretch().Beside(),
        kit::Check(IDC_COMMON_TRANSPARENT, "Background is transparent").Bind(kit::Checked(Transparent)),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CBCGPDialog::OnInitDialog();
}

void CPageInputCommon::OnOK()
{
    // A failed exchange keeps the dialog open and leaves Color as it was.
    if (!UpdateData(TRUE))
        return;
    // "Automatic" stands for its colour: the caller gets that colour, not the button's marker.
    if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_COMMON_COLOR)))
        Color = color->GetColor() == CLR_AUTOMATIC ? color->GetAutomaticColor() : color->GetColor();
    EndDialog(IDOK);
}

BOOL EditBackgroundOptions(CImageCapture& profile, CWnd* pParentWnd)
{
    CPageInputCommon dlg(pParentWnd);
    dlg.Color = profile.BackgroundColor;
    dlg.Transparent = profile.Transparent;
    // Any result but IDOK leaves here before the profile is touched.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    profile.BackgroundColor = dlg.Color;
    profile.Transparent = dlg.Transparent;
    return TRUE;
}
