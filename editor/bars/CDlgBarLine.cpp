/*
 * Keeps the line bar and the shared PenObjStyle in step. Pen, opacity, shadow and smoothing events
 * meet in ApplyChange, which exchanges the data if asked, rebuilds the pen if needed, refreshes
 * the controls and posts a change for the line family. The tool radios take another path:
 * OnToolRadio selects a kind, and UpdateControls sets the radios from the owner's current kind.
 */
#include "editor/bars/CDlgBarLine.h"

#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/Ids.h"

using namespace bar_ids;

namespace {

constexpr long kMaxTension = 255;

// Radio to tool kind, in the order a click reads them.
constexpr std::pair<int, int> kLineKinds[] = {
    {IDC_LINE_FREEHAND, 18}, {IDC_LINE_CURVE, 21}, {IDC_LINE_BEZIER, 20},
    {IDC_LINE_POLYLINE, 19}, {IDC_LINE_STRAIGHT, 17},
};

} // namespace

CDlgBarLine::CDlgBarLine(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_nTemplateId = IDD_BAR_LINE;
    // The opacity controls are given to both groups, because opacity goes into the pen as well as
    // into the style's separate blend.
    m_pen.SetIDs(IDC_PEN_COLOR, IDC_PEN_WIDTH_EDIT, IDC_PEN_WIDTH_SPIN, IDC_PEN_WIDTH_SLIDER,
                 IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER, IDC_LINE_DASH_STYLE,
                 IDC_LINE_DASH_CAP, IDC_LINE_START_CAP, IDC_LINE_END_CAP, IDC_LINE_JOIN);
    m_blend.SetIDs(IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER);
    // The trio gets a function instead of an address, so the field is looked up through Style()
    // when it is needed.
    m_tension.Init(IDC_TENSION_EDIT, IDC_TENSION_SPIN, IDC_TENSION_SLIDER, 0, kMaxTension,
                   [this] { return &Style().Tension; });
}

PenObjStyle& CDlgBarLine::Style() const
{
    return Settings().LineStyle;
}

kit::Table CDlgBarLine::Controls()
{
    auto radio = [this] { OnToolRadio(); };
    kit::Table rows = {
        kit::Panel(),
        ToolRadio(IDC_LINE_STRAIGHT, QStringLiteral("Straight Line"), "draw-line", radio),
        ToolRadio(IDC_LINE_FREEHAND, QStringLiteral("Freehand"), "draw-freehand", radio).Beside(),
        ToolRadio(IDC_LINE_POLYLINE, QStringLiteral("PolyLines"), "draw-polyline", radio).Beside(),
        ToolRadio(IDC_LINE_BEZIER, QStringLiteral("Bezier"), "draw-bezier-curves", radio).Beside(),
        ToolRadio(IDC_LINE_CURVE, QStringLiteral("Curve"), "draw-curve", radio).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Check(IDC_LINE_BORDER, QStringLiteral("&Border"))
            .Bind(kit::Checked(kit::Place<int>([this] { return &Style().UsePen; }))),
        kit::Label(QStringLiteral("&Color:")),
        ColorButton(IDC_PEN_COLOR, QStringLiteral("Color"), true).Beside(),
    };
    AddTrioRows(rows, QStringLiteral("&Width:"), IDC_PEN_WIDTH_EDIT, IDC_PEN_WIDTH_SPIN,
                IDC_PEN_WIDTH_SLIDER);
    const struct
    {
        int id;
        const char* caption;
    } combos[] = {
        {IDC_LINE_DASH_STYLE, "Dash &Style:"}, {IDC_LINE_DASH_CAP, "Dash C&ap:"},
        {IDC_LINE_START_CAP, "S&tart Cap:"},   {IDC_LINE_END_CAP, "&End Cap:"},
        {IDC_LINE_JOIN, "Line &Join:"},
    };
    for (const auto& combo : combos) {
        const QString caption = QString::fromLatin1(combo.caption);
        rows.push_back(kit::Label(caption));
        // The combo takes its name from the label's caption, less the colon, so the two cannot
        // drift apart.
        rows.push_back(PictureCombo(combo.id, kit::PlainCaption(caption).remove(':')).Beside());
    }
    AddTrioRows(rows, QStringLiteral("&Opacity:"), IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
                IDC_OPACITY_SLIDER);
    m_tension.AddRows(rows, QStringLiteral("Bezier Te&nsion:"), IDC_TENSION_LABEL);
    // The raw pointer is only lent; the style keeps ownership of the shadow.
    ShadowRows(
        rows, [this] { return Style().m_shadow.get(); }, [this] { ApplyChange(ChangeShadow, true); },
        [this] { ApplyChange(ChangeShadow, true); });
    rows.push_back(AntiAliasRow([this] { return &Style().SmoothingMode; }, true,
                                [this] { ApplyChange(ChangeShadow, true); }));
    rows.push_back(AddToCategoryButton());
    rows.push_back(kit::Stretch());
    return rows;
}

void CDlgBarLine::DoDataExchange(CDataExchange* pDX)
{
    PenObjStyle& style = Style();
    // The stored pen is loaded into the group before the exchange, so that the widgets show its
    // values. This is for display only: when saving, the values come from the widgets. Without a
    // pen the group shows what it already holds.
    if (!pDX->m_bSaveAndValidate && style.m_pen)
        m_pen.LoadFromPen(*style.m_pen);
    m_pen.DoDataExchange(pDX);
    // A style may have no blend; its opacity is then left out of the exchange.
    if (style.m_blend) {
        m_blend.Bind(*style.m_blend);
        m_blend.DoDataExchange(pDX);
    }
}

void CDlgBarLine::ApplyChange(int nChange, bool bExchange)
{
    // Callers pass false to work with what the groups already hold; with true, a failed exchange
    // leaves the pen as it was and posts nothing.
    if (bExchange && !UpdateData(TRUE))
        return;
    // A shadow or smoothing change keeps the present pen. Otherwise CreatePen hands over a new one
    // and the style lets go of the old, so don't hold a pointer to the pen across this call.
    if (nChange == ChangePen || nChange == ChangeOpacity)
        Style().m_pen.reset(m_pen.CreatePen());
    UpdateControls();
    PostStyleChange(STYLE_FAMILY_LINE);
}

void CDlgBarLine::OnToolRadio()
{
    // 17 is the straight line's kind in kLineKinds.
    SelectKindFromRadios(kLineKinds, 17);
}

void CDlgBarLine::OnEditChanged(int nID)
{
    // Typed values skip the exchange; the ID just tells a pen change from an opacity change.
    if (nID == IDC_PEN_WIDTH_EDIT)
        ApplyChange(ChangePen, false);
    else if (nID == IDC_OPACITY_EDIT)
        ApplyChange(ChangeOpacity, false);
}

void CDlgBarLine::OnControlCommand(int nID)
{
    switch (nID) {
    case IDC_PEN_COLOR:
    case IDC_LINE_DASH_STYLE:
    case IDC_LINE_DASH_CAP:
    case IDC_LINE_START_CAP:
    case IDC_LINE_END_CAP:
    case IDC_LINE_JOIN:
        // These controls are all parts of the pen, so one rebuild serves them. Shadow and
        // smoothing have their own callbacks in Controls().
        ApplyChange(ChangePen, true);
        break;
    default:
        break;
    }
}

void CDlgBarLine::UpdateControls()
{
    // The radios must be set before the Bezier one is read below: kind 20 shows the tension
    // controls, kind 21 hides them.
    CheckRadios({{IDC_LINE_STRAIGHT, 17}, {IDC_LINE_POLYLINE, 19}, {IDC_LINE_BEZIER, 20},
                 {IDC_LINE_CURVE, 21}, {IDC_LINE_FREEHAND, 18}},
                OwnerToolKind());
    const bool bezier = IsChecked(IDC_LINE_BEZIER);
    m_tension.Show(this, bezier);
    ShowControl(IDC_TENSION_LABEL, bezier);
    EnableControl(IDC_SHADOW_BUTTON, Style().m_shadow && Style().m_shadow->UseShadow);
}
