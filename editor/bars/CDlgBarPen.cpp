/*
 * Edits the shared PaintBrushProperties behind the brush tool. InitControls settles the brush kind
 * and picture file first, then fills the widgets and loads the preview. The colour is carried by
 * hand: OnControlCommand stores it and DoDataExchange shows it, with the style holding it as
 * separate bytes in blue, green, red order.
 */
#include "editor/bars/CDlgBarPen.h"

#include "drawing/DrawStyles.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/Ids.h"
#include "platform/pack/CBCGPButton.h"
#include "resources/StringTable.h"

using namespace bar_ids;

namespace {

constexpr long kMaxBrushSize = 100;
// The paint brush paints with a picture (the only kind the bar offers).
constexpr int kImageBrush = 6;
// The paint brush's style family (no object is of it).
constexpr int kBrushFamily = 2;

} // namespace

CDlgBarPen::CDlgBarPen(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_nTemplateId = IDD_BAR_PEN;
    m_width.Init(IDC_BRUSH_WIDTH_EDIT, IDC_BRUSH_WIDTH_SPIN, IDC_BRUSH_WIDTH_SLIDER, 0,
                 kMaxBrushSize, [this] { return &Style().BrushWidth; });
    m_height.Init(IDC_BRUSH_HEIGHT_EDIT, IDC_BRUSH_HEIGHT_SPIN, IDC_BRUSH_HEIGHT_SLIDER, 0,
                  kMaxBrushSize, [this] { return &Style().BrushHeight; });
    m_blend.SetIDs(IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER);
}

PaintBrushProperties& CDlgBarPen::Style() const
{
    return Settings().PaintBrush;
}

kit::Table CDlgBarPen::Controls()
{
    kit::Table rows;
    AddFileRows(m_preview, rows, QStringLiteral("&File:"), 33,
                [this] { return &Style().m_strExternalFile; });
    m_width.AddRows(rows, QStringLiteral("&Width:"));
    m_height.AddRows(rows, QStringLiteral("&Height:"));
    AddTrioRows(rows, QStringLiteral("&Opacity:"), IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
                IDC_OPACITY_SLIDER);
    rows.push_back(kit::Label(QStringLiteral("&Color:")));
    rows.push_back(ColorButton(IDC_BRUSH_COLOR, QStringLiteral("Color"), false).Beside());
    rows.push_back(kit::Check(IDC_BRUSH_USE_IMAGE_SIZE, QStringLiteral("Use &Image Size"))
                       .Bind(kit::Checked(kit::Place<int>([this] { return &Style().UseImageSize; })))
                       .Action([this] {
                           // The check must be stored before the refresh and the posted change, so
                           // that both work from the new value.
                           UpdateData(TRUE);
                           UpdateControls();
                           PostStyleChange(kBrushFamily);
                       }));
    rows.push_back(kit::Stretch());
    return rows;
}

BOOL CDlgBarPen::InitControls()
{
    // The kind and the file are set before the exchange and the preview load below, which then
    // start from the final values.
    Style().BrushKind = kImageBrush;
    // The bar starts with the shipped brush until the user picks another.
    if (Style().m_strExternalFile.isEmpty())
        Style().m_strExternalFile = ShippedPaintBrushFile();
    if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_BRUSH_COLOR))) {
        color->EnableAutomaticButton(LoadStringText(IDS_BRUSH_AUTOMATIC), RGB(0, 0, 0));
        color->EnableOtherButton(LoadStringText(IDS_BRUSH_OTHER_COLORS));
        color->SetColumnsNumber(8);
    }
    // A failed exchange ends the set-up before the preview is loaded.
    if (!UpdateData(FALSE))
        return FALSE;
    m_preview.Load();
    UpdateControls();
    return TRUE;
}

void CDlgBarPen::DoDataExchange(CDataExchange* pDX)
{
    PaintBrushProperties& style = Style();
    m_blend.Bind(style.m_blend);
    m_blend.DoDataExchange(pDX);
    // Nothing is read from the button when saving, since OnControlCommand has stored the colour
    // already. The indexes run backwards because red is the last byte: 0, 128, 255 shows as
    // RGB(255, 128, 0).
    if (!pDX->m_bSaveAndValidate)
        if (auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_BRUSH_COLOR)))
            color->SetColor(RGB(style.BrushColor[2], style.BrushColor[1], style.BrushColor[0]));
}

void CDlgBarPen::OnControlCommand(int nID)
{
    // The colour takes effect at the next stroke; nothing else changes.
    auto* color = dynamic_cast<CBCGPColorButton*>(GetDlgItem(IDC_BRUSH_COLOR));
    // Commands from other controls end here, as does a bar without the colour button.
    if (nID != IDC_BRUSH_COLOR || !color)
        return;
    COLORREF c = color->GetColor();
    // The automatic entry stands for the colour given in InitControls, black, so it is stored as
    // 0, 0, 0.
    if (c == CLR_AUTOMATIC)
        c = color->GetAutomaticColor();
    PaintBrushProperties& style = Style();
    style.BrushColor[0] = GetBValue(c);
    style.BrushColor[1] = GetGValue(c);
    style.BrushColor[2] = GetRValue(c);
}

void CDlgBarPen::UpdateControls()
{
    // InitControls sets the picture kind, so the check stays hidden unless BrushKind is changed
    // elsewhere.
    ShowControl(IDC_BRUSH_USE_IMAGE_SIZE, Style().BrushKind != kImageBrush);
}
