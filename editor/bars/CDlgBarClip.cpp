/*
 * Supplies the clip tool's part of a picture file bar. Style, PictureFile and Opacity give access
 * to the tool's stored clip settings, and Controls adds the mask and invert boxes below the shared
 * picture rows.
 */
#include "editor/bars/CDlgBarClip.h"

#include "drawing/DrawStyles.h"
#include "editor/bars/Ids.h"

using namespace bar_ids;

CDlgBarClip::CDlgBarClip(CDrawView* pView) : CDlgBarPictureFile(pView)
{
    m_nTemplateId = IDD_BAR_CLIP;
}

ClipProperties& CDlgBarClip::Style() const
{
    // This is a reference into the settings, so changes made through it, PictureFile or Opacity
    // need no copying back.
    return Settings().Clip;
}

QString& CDlgBarClip::PictureFile() const
{
    return Style().m_strExternalFile;
}

ObjBlend* CDlgBarClip::Opacity() const
{
    return &Style().m_blend;
}

kit::Table CDlgBarClip::Controls()
{
    kit::Table rows;
    AddPictureRows(rows, 34);
    rows.push_back(kit::Check(IDC_CLIP_MASK_ONLY, QStringLiteral("Do not clip, only add &mask"))
                       .Bind(kit::Checked(kit::Place<int>([this] { return &Style().MaskOnly; })))
                       .Action([this] {
                           // The controls are read into the settings first, because UpdateControls
                           // decides from the stored values; a failed read leaves the enabled
                           // states unchanged.
                           if (UpdateData(TRUE))
                               UpdateControls();
                       }));
    rows.push_back(
        kit::Check(IDC_CLIP_INVERT, QStringLiteral("&Invert picture"))
            .Bind(kit::Checked(kit::Place<int>([this] { return &Style().InvertPicture; })))
            .Action([this] { ReloadPreview(); }));
    rows.push_back(kit::Stretch());
    return rows;
}

void CDlgBarClip::OnEditChanged(int)
{
    if (UpdateData(TRUE))
        UpdateControls();
}

void CDlgBarClip::UpdateControls()
{
    // The three opacity controls are usable only while blending is enabled in the style.
    for (int id : {IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER})
        EnableControl(id, Style().BlendEnabled != 0);
}
