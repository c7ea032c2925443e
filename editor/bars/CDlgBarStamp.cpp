/*
 * Puts the shared stamp settings into a bar's rows and writes changes made there back to them. A
 * control change runs ApplyChange, which stores the controls, settles what is visible and then
 * tells the owner view. The class keeps no copy of the settings: Style() looks them up at each
 * use.
 */
#include "editor/bars/CDlgBarStamp.h"

#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/Ids.h"

using namespace bar_ids;

CDlgBarStamp::CDlgBarStamp(CDrawView* pView) : CDlgBarPictureFile(pView)
{
    m_nTemplateId = IDD_BAR_STAMP;
}

StampProperties& CDlgBarStamp::Style() const
{
    return Settings().Stamp;
}

QString& CDlgBarStamp::PictureFile() const
{
    return Style().m_strExternalFile;
}

ObjBlend* CDlgBarStamp::Opacity() const
{
    return Style().m_blend.get();
}

kit::Table CDlgBarStamp::Controls()
{
    auto change = [this] { ApplyChange(); };
    kit::Table rows = {
        kit::Panel(),
        ToolRadio(IDC_STAMP_ADD, QStringLiteral("Add Stamp"), "insert-image", change)
            .Bind(kit::Exchange([this](CDataExchange* pDX, int) {
                // This one exchange serves both radios: loading turns on the one matching AddFrame
                // (0 or 1), saving stores 1 only when the frame radio is on.
                if (!pDX->m_bSaveAndValidate)
                    CheckRadios({{IDC_STAMP_ADD, 0}, {IDC_STAMP_ADD_FRAME, 1}}, Style().AddFrame);
                else
                    Style().AddFrame = IsChecked(IDC_STAMP_ADD_FRAME) ? 1 : 0;
            })),
        ToolRadio(IDC_STAMP_ADD_FRAME, QStringLiteral("Add Frame"), "insert-frame", change)
            .Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Check(IDC_STAMP_FLIP_TEXTURE, QStringLiteral("Flip &Texture"))
            .Bind(kit::Checked(kit::Place<int>([this] { return &Style().FlipFrameTexture; })))
            .Action(change),
    };
    AddPictureRows(rows, 23);
    ShadowRows(
        rows, [this] { return Style().m_shadow.get(); }, change, change);
    rows.push_back(AddToCategoryButton());
    rows.push_back(kit::Stretch());
    return rows;
}

void CDlgBarStamp::ApplyChange()
{
    // A failed exchange ends here, so the view is not told of a change.
    if (!UpdateData(TRUE))
        return;
    UpdateControls();
    PostStyleChange(STYLE_FAMILY_STAMP);
}

void CDlgBarStamp::OnCategoryFileTaken()
{
    // The chosen file is already in the settings, so no exchange is needed first, unlike in
    // ApplyChange.
    UpdateControls();
    PostStyleChange(STYLE_FAMILY_STAMP);
}

void CDlgBarStamp::OnEditChanged(int)
{
    ApplyChange();
}

void CDlgBarStamp::UpdateControls()
{
    ShowControl(IDC_STAMP_FLIP_TEXTURE, Style().AddFrame != 0);
}
