/*
 * Builds the shape bar's table of controls and carries edits between them and the ShapeStyle of
 * the tool settings. A click on a shape radio goes through SelectKindFromRadios to the owner view.
 * A style edit goes through ApplyChange, which can read the controls back first, then rebuilds the
 * pen or brush or stores the border type, and posts STYLE_FAMILY_SHAPE to the view. The
 * smooth-width and bevel dialogs write to the style themselves and post directly. UpdateControls
 * works the other way and derives the checked, enabled and visible states from the owner's tool
 * kind and the style.
 */
#include "editor/bars/CDlgBarShape.h"

#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/CInnerBevel.h"
#include "editor/bars/Ids.h"

using namespace bar_ids;

namespace {

constexpr UINT IDS_SMOOTH_EDGE = 19052;
// Upper end of the number trio's range; the lower end, 0, is given in the constructor.
constexpr long kMaxNumber = 100;

// Radio to tool kind, in the order a click reads them (the first one on wins).
constexpr std::pair<int, int> kShapeKinds[] = {
    {IDC_SHAPE_NOTEPAD, 29},      {IDC_SHAPE_ROUND_CALLOUT, 28}, {IDC_SHAPE_RECT_CALLOUT, 27},
    {IDC_SHAPE_ROUND_RECT, 26},   {IDC_SHAPE_SYMMETRIC, 35},     {IDC_SHAPE_CLOSED_CURVE, 22},
    {IDC_SHAPE_IMAGE_BOX, 36},    {IDC_SHAPE_CIRCLE, 32},        {IDC_SHAPE_POLYGON, 30},
    {IDC_SHAPE_ELLIPSE, 31},
};

// Border-type radio to type, in the order they are read (the last one on wins).
constexpr std::pair<int, int> kBorderTypes[] = {
    {IDC_BORDER_TYPE_0, 0}, {IDC_BORDER_TYPE_3, 3}, {IDC_BORDER_TYPE_2, 2}, {IDC_BORDER_TYPE_1, 1},
};

} // namespace

// Only ids and ranges are set up here, because no control exists yet. The style's values arrive
// with the first UpdateData(FALSE), in InitControls.
CDlgBarShape::CDlgBarShape(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_nTemplateId = IDD_BAR_SHAPE;
    m_brush.Init(IDC_SHAPE_BRUSH);
    // The pen group gets the same three opacity ids as m_blend below, so the order of the two
    // exchange calls in DoDataExchange matters.
    m_pen.SetIDs(IDC_PEN_COLOR, IDC_PEN_WIDTH_EDIT, IDC_PEN_WIDTH_SPIN, IDC_PEN_WIDTH_SLIDER,
                 IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER, IDC_SHAPE_DASH_STYLE,
                 IDC_SHAPE_DASH_CAP);
    m_blend.SetIDs(IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER);
    m_number.SetControlIds(IDC_NUMBER_EDIT, IDC_NUMBER_SPIN, IDC_NUMBER_SLIDER);
    m_number.Bind(&m_nNumber, 0, kMaxNumber);
}

// The reference leads into the live settings, so a write through it changes the tool's style at
// once, before any message is posted.
ObjStyle& CDlgBarShape::Style() const
{
    return Settings().ShapeStyle;
}

// Runs before the controls are built, so anything that asks for a control's state, such as
// IsChecked, has to sit in a lambda that runs later. The lambdas call Style() afresh instead of
// keeping a reference to the style.
kit::Table CDlgBarShape::Controls()
{
    auto radio = [this] { OnToolRadio(); };
    auto border = [this] { OnBorderType(); };
    // Turns a member pointer such as &ObjStyle::UsePen into a check box binding that finds the
    // int's address in the current style when asked.
    auto field = [this](int ObjStyle::*member) {
        return kit::Checked(kit::Place<int>([this, member] { return &(Style().*member); }));
    };
    kit::Table rows = {
        kit::Panel(),
        ToolRadio(IDC_SHAPE_RECTANGLE, QStringLiteral("Rectangle"), "draw-rectangle", radio),
        ToolRadio(IDC_SHAPE_ROUND_RECT, QStringLiteral("Round Rectangle"), "draw-rectangle-round", radio).Beside(),
        ToolRadio(IDC_SHAPE_ELLIPSE, QStringLiteral("Ellipse"), "draw-ellipse", radio).Beside(),
        ToolRadio(IDC_SHAPE_CIRCLE, QStringLiteral("Circle"), "draw-circle", radio).Beside(),
        ToolRadio(IDC_SHAPE_POLYGON, QStringLiteral("Polygon"), "draw-polygon", radio).Beside(),
        ToolRadio(IDC_SHAPE_CLOSED_CURVE, QStringLiteral("Closed Curve"), "draw-bezier-curves", radio).Beside(),
        kit::Stretch().Beside(),
        ToolRadio(IDC_SHAPE_SYMMETRIC, QStringLiteral("Symmetric Shape"), "draw-star", radio),
        ToolRadio(IDC_SHAPE_IMAGE_BOX, QStringLiteral("Image Box"), "insert-image", radio).Beside(),
        ToolRadio(IDC_SHAPE_RECT_CALLOUT, QStringLiteral("Rectangular Callout"), "view-conversation-balloon", radio).Beside(),
        ToolRadio(IDC_SHAPE_ROUND_CALLOUT, QStringLiteral("Round Callout"), "dialog-messages", radio).Beside(),
        ToolRadio(IDC_SHAPE_NOTEPAD, QStringLiteral("Notepad"), "knotes", radio).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Check(IDC_SHAPE_BORDER, QStringLiteral("&Border")).Bind(field(&ObjStyle::UsePen))
            .Action([this] { ApplyChange(ChangePen, true); }),
        kit::Label(QStringLiteral("&Pen:")),
        ColorButton(IDC_PEN_COLOR, QStringLiteral("Pen"), true).Beside(),
    };
    AddTrioRows(rows, QStringLiteral("&Size:"), IDC_PEN_WIDTH_EDIT, IDC_PEN_WIDTH_SPIN,
                IDC_PEN_WIDTH_SLIDER);
    rows.push_back(kit::Label(QStringLiteral("Dash St&yle:")));
    rows.push_back(PictureCombo(IDC_SHAPE_DASH_STYLE, QStringLiteral("Dash Style")).Beside());
    rows.push_back(kit::Label(QStringLiteral("Dash C&ap:")));
    rows.push_back(PictureCombo(IDC_SHAPE_DASH_CAP, QStringLiteral("Dash Cap")).Beside());
    rows.push_back(kit::Check(IDC_SHAPE_FILL, QStringLiteral("&Fill")).Bind(field(&ObjStyle::UseBrush))
                       .Action([this] { ApplyChange(ChangeBrush, true); }));
    rows.push_back(ColorButton(IDC_SHAPE_BRUSH, QStringLiteral("Brush"), true).Beside());
    AddTrioRows(rows, QStringLiteral("&Opacity:"), IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
                IDC_OPACITY_SLIDER);
    // The two callbacks differ: the check box needs its state read back through ApplyChange, while
    // the shadow dialog has already written its result to the style, so a post is enough.
    ShadowRows(
        rows, [this] { return Style().m_shadow.get(); }, [this] { ApplyChange(ChangeShadow, true); },
        [this] { PostStyleChange(STYLE_FAMILY_SHAPE); });
    rows.push_back(kit::Check(IDC_USE_SMOOTH_EDGE, QStringLiteral("S&mooth edge"))
                       .Bind(kit::Checked(kit::Place<int>([this] {
                           // A style without a smooth edge object yields nullptr, which leaves the
                           // check box without a field; the bevel row below follows the same
                           // pattern.
                           return Style().m_smoothEdge ? &Style().m_smoothEdge->UseSmoothEdge : nullptr;
                       })))
                       .Action([this] { ApplyChange(ChangeSmoothEdge, true); }));
    rows.push_back(kit::Button(IDC_SMOOTH_BUTTON, QStringLiteral("Smoot&h..."))
                       .Beside()
                       .Action([this] { OnSmoothWidth(); })
                       .EnableWhen([this] { return IsChecked(IDC_USE_SMOOTH_EDGE); }));
    rows.push_back(kit::Check(IDC_SHAPE_USE_BEVEL, QStringLiteral("Be&vel"))
                       .Bind(kit::Checked(kit::Place<int>([this] {
                           return Style().m_bevel ? &Style().m_bevel->UseBevel : nullptr;
                       })))
                       .Action([this] { ApplyChange(ChangeBevel, true); }));
    rows.push_back(kit::Button(IDC_SHAPE_BEVEL_BUTTON, QStringLiteral("Bevel..."))
                       .Beside()
                       .Action([this] { OnBevel(); })
                       .EnableWhen([this] { return IsChecked(IDC_SHAPE_USE_BEVEL); }));
    // The first true asks for the anti-aliasing prompt, which comes up before the change is
    // applied.
    rows.push_back(AntiAliasRow([this] { return &Style().SmoothingMode; }, true,
                                [this] { ApplyChange(ChangeShadow, true); }));
    // The symmetric shape's own controls.
    rows.push_back(kit::Label(IDC_BORDER_TYPE_LABEL, QStringLiteral("Border Type:")));
    // Qt lets auto-exclusive buttons exclude each other when they share a parent, so the border
    // types get a panel of their own; beside the shape radios, picking a border type could uncheck
    // the shape.
    rows.push_back(kit::Panel());
    // With a null icon name ToolRadio shows the caption as the button's text.
    rows.push_back(ToolRadio(IDC_BORDER_TYPE_0, QStringLiteral("Border type 0"), nullptr, border));
    rows.push_back(ToolRadio(IDC_BORDER_TYPE_1, QStringLiteral("Border type 1"), nullptr, border).Beside());
    rows.push_back(ToolRadio(IDC_BORDER_TYPE_2, QStringLiteral("Border type 2"), nullptr, border).Beside());
    rows.push_back(ToolRadio(IDC_BORDER_TYPE_3, QStringLiteral("Border type 3"), nullptr, border).Beside());
    rows.push_back(kit::Stretch().Beside());
    rows.push_back(kit::End());
    // This trio's label has an id because UpdateControls must hide it along with the edit, spin
    // and slider.
    AddTrioRows(rows, QStringLiteral("N&umber:"), IDC_NUMBER_EDIT, IDC_NUMBER_SPIN,
                IDC_NUMBER_SLIDER, IDC_NUMBER_LABEL);
    rows.push_back(AddToCategoryButton());
    rows.push_back(kit::Stretch());
    return rows;
}

// A FALSE result makes CreateBar destroy the new bar.
BOOL CDlgBarShape::InitControls()
{
    if (Style().m_brush)
        m_brush.SetBrush(Style().m_brush.get());
    if (!UpdateData(FALSE))
        return FALSE;
    // Provisional: UpdateControls rechecks the shape radios by the owner's tool kind, so with kind
    // 31 the ellipse ends up on. The border type radio below is left as set and agrees with
    // m_nBorderType's initial 0.
    SetChecked(IDC_SHAPE_RECTANGLE, true);
    SetChecked(IDC_BORDER_TYPE_0, true);
    UpdateControls();
    return TRUE;
}

void CDlgBarShape::DoDataExchange(CDataExchange* pDX)
{
    ObjStyle& style = Style();
    // When loading, the groups must take the style's pen and brush before they fill the controls,
    // or the controls would show what the groups held earlier. When saving, this step is skipped
    // and ApplyChange puts the new pen or brush into the style.
    if (!pDX->m_bSaveAndValidate) {
        if (style.m_pen)
            m_pen.LoadFromPen(*style.m_pen);
        m_brush.SetBrush(style.m_brush.get());
    }
    m_pen.DoDataExchange(pDX);
    m_brush.DoDataExchange(pDX);
    if (style.m_blend) {
        // Bound again at each exchange, so that the group works on the blend object the style
        // holds now.
        m_blend.Bind(*style.m_blend);
        m_blend.DoDataExchange(pDX);
    }
    m_number.DoDataExchange(pDX);
}

// Pass bExchange true when the controls still have to be read. If that exchange fails, the pen and
// brush are not replaced and the view is not told.
void CDlgBarShape::ApplyChange(int nChange, bool bExchange)
{
    if (bExchange && !UpdateData(TRUE))
        return;
    ObjStyle& style = Style();
    // nChange is compared as a whole, not tested bit by bit, so pass one kind per call: ChangePen
    // | ChangeBrush is 3 and would take the last branch. That branch also serves shadow, opacity,
    // smooth edge and bevel, and just stores the border type again.
    if (nChange == ChangePen)
        style.m_pen.reset(m_pen.CreatePen());
    else if (nChange == ChangeBrush)
        style.m_brush.reset(m_brush.CloneBrush());
    else
        style.ExtendType = m_nBorderType;
    UpdateControls();
    PostStyleChange(STYLE_FAMILY_SHAPE);
}

// The rectangle is missing from kShapeKinds, so its kind 25 is the fallback: with the ellipse on
// the result is 31, with the rectangle on nothing matches and 25 remains.
void CDlgBarShape::OnToolRadio()
{
    SelectKindFromRadios(kShapeKinds, 25);
}

void CDlgBarShape::OnBorderType()
{
    UpdateData(TRUE);
    // No break here, so the scan runs to the end; if no radio is on, the previous type stays. With
    // type 2 on, m_nBorderType becomes 2 and ApplyChange copies it to ExtendType.
    for (const auto& [id, type] : kBorderTypes)
        if (IsChecked(id))
            m_nBorderType = type;
    ApplyChange(ChangeOther, true);
}

void CDlgBarShape::OnSmoothWidth()
{
    ObjSmoothEdge* smooth = Style().m_smoothEdge.get();
    // The tests run from left to right: no smooth edge means no dialog, and Cancel means no post.
    // A width accepted while the effect is off is kept, but there is nothing to restyle.
    if (smooth && EditWidth(IDS_SMOOTH_EDGE, smooth->Width) && smooth->UseSmoothEdge)
        PostStyleChange(STYLE_FAMILY_SHAPE);
}

void CDlgBarShape::OnBevel()
{
    ObjBevel* bevel = Style().m_bevel.get();
    if (!bevel)
        return;
    CInnerBevel dlg(this);
    // The dialog works on copies, so Cancel leaves the bevel as it was.
    dlg.m_nWidth = bevel->Size;
    dlg.m_nSmooth = bevel->SmoothDepth;
    if (dlg.DoModal() != IDOK)
        return;
    bevel->Size = dlg.m_nWidth;
    bevel->SmoothDepth = dlg.m_nSmooth;
    PostStyleChange(STYLE_FAMILY_SHAPE);
}

// The base class forwards edit notices only while the focus is inside the bar. Passing false makes
// ApplyChange skip its own UpdateData(TRUE).
void CDlgBarShape::OnEditChanged(int nID)
{
    if (nID == IDC_PEN_WIDTH_EDIT)
        ApplyChange(ChangePen, false);
    else if (nID == IDC_OPACITY_EDIT)
        ApplyChange(ChangeOpacity, false);
    else if (nID == IDC_NUMBER_EDIT)
        ApplyChange(ChangeOther, false);
}

// The colour and dash pickers have no action in the table, so their commands are handled here; ids
// not listed fall through without effect.
void CDlgBarShape::OnControlCommand(int nID)
{
    if (nID == IDC_PEN_COLOR || nID == IDC_SHAPE_DASH_STYLE || nID == IDC_SHAPE_DASH_CAP)
        ApplyChange(ChangePen, true);
    else if (nID == IDC_SHAPE_BRUSH)
        ApplyChange(ChangeBrush, true);
}

void CDlgBarShape::UpdateControls()
{
    const ObjStyle& style = Style();
    // Unlike kShapeKinds, this list includes the rectangle, since each radio is compared with the
    // kind on its own. A kind outside the list, such as the 0 of a bar without a view, turns them
    // all off.
    CheckRadios({{IDC_SHAPE_RECTANGLE, 25}, {IDC_SHAPE_CIRCLE, 32}, {IDC_SHAPE_POLYGON, 30},
                 {IDC_SHAPE_ELLIPSE, 31}, {IDC_SHAPE_IMAGE_BOX, 36}, {IDC_SHAPE_CLOSED_CURVE, 22},
                 {IDC_SHAPE_SYMMETRIC, 35}, {IDC_SHAPE_ROUND_RECT, 26}, {IDC_SHAPE_RECT_CALLOUT, 27},
                 {IDC_SHAPE_ROUND_CALLOUT, 28}, {IDC_SHAPE_NOTEPAD, 29}},
                OwnerToolKind());
    EnableControl(IDC_SHAPE_BRUSH, style.UseBrush != 0);
    for (int id : {IDC_PEN_COLOR, IDC_SHAPE_DASH_STYLE, IDC_SHAPE_DASH_CAP, IDC_PEN_WIDTH_SLIDER,
                   IDC_PEN_WIDTH_SPIN, IDC_PEN_WIDTH_EDIT})
        EnableControl(id, style.UsePen != 0);
    // Reads the radio that CheckRadios has just set, so it must stay below that call: kind 35
    // shows these controls, kind 31 hides them.
    const bool symmetric = IsChecked(IDC_SHAPE_SYMMETRIC);
    for (int id : {IDC_BORDER_TYPE_LABEL, IDC_NUMBER_LABEL, IDC_NUMBER_SLIDER, IDC_NUMBER_EDIT,
                   IDC_NUMBER_SPIN, IDC_BORDER_TYPE_0, IDC_BORDER_TYPE_1, IDC_BORDER_TYPE_2,
                   IDC_BORDER_TYPE_3})
        ShowControl(id, symmetric);
}
