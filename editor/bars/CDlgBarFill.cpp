/*
 * Shows the fill settings in the bar's controls and writes the user's choices back to the
 * FillProperties that Style() returns by reference. Two paths lead back: a type radio or the
 * texture check runs OnFillType, which stores the type and picks the view's tool kind, while
 * gradient, colour and hatch changes run ApplyChange. Both finish with UpdateControls, which
 * enables controls to suit the stored type. DoDataExchange fills the colour, gradient and hatch
 * widgets but does not read them; ApplyChange does that itself.
 */
#include "editor/bars/CDlgBarFill.h"

#include "controls/ReflectControls.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/Ids.h"
#include "platform/pack/CBCGPButton.h"
#include "resources/StringTable.h"

using namespace bar_ids;

namespace {

// These two are fill types and must match the numbers in kFillTypes.
constexpr int kGradientFill = 1;
constexpr int kHatchFill = 2;
// Tool kinds for SelectKind, not fill types: type 1 leads to 38, types 0, 2 and 3 to 37.
constexpr int kFillKind = 37;
constexpr int kGradientKind = 38;

// Fill-type radio to type.
constexpr std::pair<int, int> kFillTypes[] = {
    {IDC_FILL_COLOR_TYPE, 0}, {IDC_FILL_GRADIENT_TYPE, 1}, {IDC_FILL_HATCH_TYPE, 2},
    {IDC_FILL_IMAGE_TYPE, 3},
};

// Gradient button to gradient kind, in the order they are read (the first one on wins).
constexpr std::pair<int, int> kGradients[] = {
    {IDC_GRADIENT_RECTANGULAR, 5}, {IDC_GRADIENT_RADIAL, 4}, {IDC_GRADIENT_CONICAL_ASYM, 3},
    {IDC_GRADIENT_CONICAL_SYM, 2}, {IDC_GRADIENT_BILINEAR, 1}, {IDC_GRADIENT_LINEAR, 0},
};

// Colour button, its automatic colour and the field it edits (shown as automatic when the
// field is unset).
struct ColourField
{
    int id;
    const char* name;
    COLORREF automatic;
    // A pointer to member, so that one loop can load or store whichever field belongs to the
    // button.
    DWORD FillProperties::*field;
};
constexpr ColourField kColours[] = {
    {IDC_FILL_COLOR, "Color", RGB(255, 255, 255), &FillProperties::FillColor},
    {IDC_GRADIENT_FORE, "Gradient Fore", RGB(255, 255, 255), &FillProperties::GradientFore},
    {IDC_GRADIENT_BACK, "Gradient Back", RGB(0, 0, 0), &FillProperties::GradientBack},
    {IDC_HATCH_FORE, "Hatch Fore", RGB(255, 255, 255), &FillProperties::HatchFore},
    {IDC_HATCH_BACK, "Hatch Back", RGB(0, 0, 0), &FillProperties::HatchBack},
};

// A colour as the fill tools read it: the button's colour, its automatic one for automatic.
COLORREF Chosen(const CBCGPColorButton& button)
{
    // CLR_AUTOMATIC is a marker and not a colour to paint with, so it is replaced before the value
    // reaches the style.
    const COLORREF c = button.GetColor();
    return c == CLR_AUTOMATIC ? button.GetAutomaticColor() : c;
}

// A colour as the hatch combo draws it: opaque, 0xAARRGGBB.
Gdiplus::ARGB Opaque(COLORREF c)
{
    // A COLORREF has red in its low byte and ARGB has blue there, so the two trade places:
    // RGB(255, 128, 0) is 0x000080FF and becomes 0xFFFF8000.
    return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
}

} // namespace

CDlgBarFill::CDlgBarFill(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_nTemplateId = IDD_BAR_FILL;
    // The same three IDs go to AddTrioRows in Controls(), which makes the rows; change them
    // together.
    m_blend.SetIDs(IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER);
}

FillProperties& CDlgBarFill::Style() const
{
    return Settings().Fill;
}

kit::Table CDlgBarFill::Controls()
{
    auto type = [this] { OnFillType(); };
    auto change = [this] { ApplyChange(); };
    kit::Table rows = {
        kit::Panel(),
        ToolRadio(IDC_FILL_COLOR_TYPE, QStringLiteral("Color"), nullptr, type)
            .Bind(kit::Exchange([this](CDataExchange* pDX, int) {
                // Bound to the first type radio, this exchange serves the whole group of four in
                // both directions.
                if (!pDX->m_bSaveAndValidate) {
                    CheckRadios(kFillTypes, Style().FillType);
                    return;
                }
                // There is no break, so the last checked entry in table order would win; with none
                // checked the stored type stays.
                for (const auto& [id, t] : kFillTypes)
                    if (IsChecked(id))
                        Style().FillType = t;
            })),
        ToolRadio(IDC_FILL_GRADIENT_TYPE, QStringLiteral("Gradient"), nullptr, type).Beside(),
        ToolRadio(IDC_FILL_HATCH_TYPE, QStringLiteral("Hatch"), nullptr, type).Beside(),
        ToolRadio(IDC_FILL_IMAGE_TYPE, QStringLiteral("Image"), nullptr, type).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Label(QStringLiteral("&Color:")),
        ColorButton(IDC_FILL_COLOR, QStringLiteral("Fill Color"), false).Beside(),
        kit::Label(QStringLiteral("&Gradient:")),
        ColorButton(IDC_GRADIENT_FORE, QStringLiteral("Gradient Fore"), false).Beside(),
        ColorButton(IDC_GRADIENT_BACK, QStringLiteral("Gradient Back"), false).Beside(),
        kit::Panel(),
        ToolRadio(IDC_GRADIENT_LINEAR, QStringLiteral("Linear"), nullptr, change),
        ToolRadio(IDC_GRADIENT_BILINEAR, QStringLiteral("Bi-linear"), nullptr, change).Beside(),
        ToolRadio(IDC_GRADIENT_CONICAL_SYM, QStringLiteral("Conical"), nullptr, change).Beside(),
        ToolRadio(IDC_GRADIENT_CONICAL_ASYM, QStringLiteral("Skewed cone"), nullptr, change),
        ToolRadio(IDC_GRADIENT_RADIAL, QStringLiteral("Radial"), nullptr, change).Beside(),
        ToolRadio(IDC_GRADIENT_RECTANGULAR, QStringLiteral("Rectangular"), nullptr, change).Beside(),
        kit::End(),
        kit::Label(QStringLiteral("&Hatch:")),
        kit::Custom<CReflectComboxHatch>(IDC_HATCH_STYLE, QStringLiteral("Hatch Style")).Beside(),
        kit::Label(QStringLiteral("Hatch colors:")),
        ColorButton(IDC_HATCH_FORE, QStringLiteral("Hatch Fore"), false).Beside(),
        ColorButton(IDC_HATCH_BACK, QStringLiteral("Hatch Back"), false).Beside(),
    };
    AddTrioRows(rows, QStringLiteral("&Opacity:"), IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
                IDC_OPACITY_SLIDER);
    // The check shares the radios' action, so a click on it also stores the type again and
    // reselects the tool kind for it.
    rows.push_back(kit::Check(IDC_FILL_ONLY_TEXTURE, QStringLiteral("Only &Texture"))
                       .Bind(kit::Checked(kit::Place<int>([this] { return &Style().OnlyTexture; })))
                       .Action(type));
    AddFileRows(m_preview, rows, QStringLiteral("&Image File:"), 37,
                [this] { return &Style().m_strExternalFile; });
    rows.push_back(AddToCategoryButton());
    rows.push_back(kit::Stretch());
    return rows;
}

BOOL CDlgBarFill::InitControls()
{
    for (const ColourField& colour : kColours)
        if (auto* button = dynamic_cast<CBCGPColorButton*>(GetDlgItem(colour.id))) {
            button->EnableAutomaticButton(LoadStringText(IDS_BRUSH_AUTOMATIC), colour.automatic);
            button->EnableOtherButton(LoadStringText(IDS_BRUSH_OTHER_COLORS));
            button->SetColumnsNumber(8);
        }
    if (auto* hatch = dynamic_cast<CReflectComboxHatch*>(GetDlgItem(IDC_HATCH_STYLE))) {
        // The items carry no text because the index itself is the value: 0 to 52 is stored
        // directly as HatchStyle. They must exist before UpdateData(FALSE), since DoDataExchange
        // selects one by index and an empty combo would have nothing to select.
        for (int i = 0; i < 53; ++i)
            hatch->addItem(QString());
        hatch->SetHatchValue(Style().HatchStyle);
    }
    if (!UpdateData(FALSE))
        return FALSE;
    m_preview.Load();
    UpdateControls();
    return TRUE;
}

void CDlgBarFill::DoDataExchange(CDataExchange* pDX)
{
    FillProperties& style = Style();
    // Binding comes first so that the group exchanges with the opacity of this style.
    m_blend.Bind(style.m_blend);
    m_blend.DoDataExchange(pDX);
    // When saving, the work ends here: the type and the texture check are read by their rows'
    // bindings, the rest by ApplyChange.
    if (pDX->m_bSaveAndValidate)
        return;
    for (const ColourField& colour : kColours)
        if (auto* button = dynamic_cast<CBCGPColorButton*>(GetDlgItem(colour.id)))
            button->SetColor(COLORREF(style.*colour.field) & 0xFFFFFF);
    CheckRadios(kGradients, style.GradientKind);
    if (auto* hatch = dynamic_cast<CReflectComboxHatch*>(GetDlgItem(IDC_HATCH_STYLE))) {
        hatch->SetColors(Opaque(style.HatchFore), Opaque(style.HatchBack));
        hatch->setCurrentIndex(style.HatchStyle);
    }
}

void CDlgBarFill::OnFillType()
{
    UpdateData(TRUE);
    // UpdateData must have run by now, because the radios' exchange is what puts the clicked type
    // into the style.
    SelectKind(Style().FillType == kGradientFill ? kGradientKind : kFillKind);
    UpdateControls();
}

void CDlgBarFill::ApplyChange()
{
    if (!UpdateData(TRUE))
        return;
    FillProperties& style = Style();
    // Kind 0 is the linear gradient, so that is the result if no gradient radio is checked.
    style.GradientKind = 0;
    for (const auto& [id, kind] : kGradients)
        if (IsChecked(id)) {
            style.GradientKind = kind;
            // Stopping here makes the table's order count: the first checked entry wins.
            break;
        }
    // A field whose button is not found keeps its old value.
    for (const ColourField& colour : kColours)
        if (auto* button = dynamic_cast<CBCGPColorButton*>(GetDlgItem(colour.id)))
            style.*colour.field = Chosen(*button);
    if (auto* hatch = dynamic_cast<CReflectComboxHatch*>(GetDlgItem(IDC_HATCH_STYLE))) {
        // This follows the colour loop so that the hatch samples are drawn in the colours just
        // stored, not the previous ones.
        hatch->SetColors(Opaque(style.HatchFore), Opaque(style.HatchBack));
        // Qt reports -1 when nothing is selected; that is stored as style 0.
        style.HatchStyle = hatch->currentIndex() < 0 ? 0 : hatch->currentIndex();
    }
    UpdateControls();
}

void CDlgBarFill::OnControlCommand(int nID)
{
    // The ID does not matter: whichever control changed, the gradient, colours and hatch are read
    // again, and unchanged ones give the same values.
    ApplyChange();
}

void CDlgBarFill::UpdateControls()
{
    const FillProperties& style = Style();
    // Works from the stored type, so the style must be up to date before the call. With type 3,
    // the picture file, the plain colour, the hatch controls and the gradient radios are all
    // disabled; opacity depends on BlendEnabled and not on the type.
    EnableControl(IDC_FILL_COLOR, style.FillType == 0);
    for (int id : {IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER})
        EnableControl(id, style.BlendEnabled != 0);
    for (int id : {IDC_HATCH_FORE, IDC_HATCH_STYLE, IDC_HATCH_BACK})
        EnableControl(id, style.FillType == kHatchFill);
    for (const auto& [id, kind] : kGradients)
        EnableControl(id, style.FillType == kGradientFill);
}
