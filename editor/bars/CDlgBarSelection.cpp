/*
 * Implements the selection bar and the colour picker, pan and zoom bars derived from it, which
 * share its hint, magnifier and cursor readouts. WindowProc unpacks WM_CURSOR_INFO and hands it to
 * ShowInfo, which refreshes those readouts. In the selection bar the user's choices go to the
 * shared ObjSelectStyle, to the preview pen or as commands to the owner view; in the picker they
 * act on the colour list. The derived bars build their rows on ReadoutRows and have their own
 * InitControls, because they lack the selection bar's other controls.
 */
#include "editor/bars/CDlgBarSelection.h"

#include "controls/CDrawView.h"
#include "controls/PreviewButtons.h"
#include "controls/StyleControlGroups.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/CColorListCtrl.h"
#include "editor/bars/Ids.h"
#include "capturewindows/CDlgOption.h"
#include "outputs/ClipboardOutput.h"
#include "platform/pack/CBCGPButton.h"
#include "resources/StringTable.h"
#include "capture/CColorOptions.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

using namespace bar_ids;

namespace {

constexpr long kMaxTolerance = 255;
// The editor's swap-colour command, which the colour bar sends its host.
constexpr UINT ID_SWAP_COLORS = 33464;

// Radio to tool kind, in the order a click reads them (the first one on wins).
constexpr std::pair<int, int> kSelectKinds[] = {
    {IDC_SELECT_CURVE, 11},     {IDC_SELECT_MAGIC_WAND, 8}, {IDC_SELECT_SHAPE_FILE, 7},
    {IDC_SELECT_CIRCLE, 6},     {IDC_SELECT_POLYGON, 4},    {IDC_SELECT_ELLIPSE, 5},
    {IDC_SELECT_RECTANGLE, 3},  {IDC_SELECT_LASSO, 1},
};

kit::Control Readout(int nID, const QString& name)
{
    // A read-only line edit, unlike a label, lets the user select and copy the value.
    return kit::Custom(nID, [](QWidget* parent) -> QWidget* {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }, name);
}

void SetText(CWnd* bar, int nID, const QString& text)
{
    // The position, colour and size readouts are line edits and the hint is a label, so both types
    // are tried. An ID that is not in the bar is ignored, since the casts give null for it.
    if (auto* edit = qobject_cast<QLineEdit*>(bar->GetDlgItem(nID)))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(bar->GetDlgItem(nID)))
        label->setText(text);
}

COLORREF ButtonColor(CWnd* bar, int nID)
{
    auto* button = dynamic_cast<CBCGPColorButton*>(bar->GetDlgItem(nID));
    // A missing button counts as black.
    if (!button)
        return 0;
    // Callers get a real colour: the automatic marker is replaced by the button's automatic
    // colour.
    const COLORREF c = button->GetColor();
    return c == CLR_AUTOMATIC ? button->GetAutomaticColor() : c;
}

// The automatic colour and the one shown at first are separate. With CLR_AUTOMATIC as the shown
// colour the button starts on its automatic entry, which ButtonColor then reports as the automatic
// colour.
void SetUpColorButton(CWnd* bar, int nID, COLORREF automatic, COLORREF shown)
{
    if (auto* button = dynamic_cast<CBCGPColorButton*>(bar->GetDlgItem(nID))) {
        button->EnableAutomaticButton(LoadStringText(IDS_BRUSH_AUTOMATIC), automatic);
        button->EnableOtherButton(LoadStringText(IDS_BRUSH_OTHER_COLORS));
        button->SetColumnsNumber(8);
        button->SetColor(shown);
    }
}

} // namespace

// --- selection ------------------------------------------------------------------------------------

CDlgBarSelection::CDlgBarSelection(CDrawView* pView, bool bCompact)
    : CDlgBarSkin(pView), m_bCompact(bCompact)
{
    m_nTemplateId = bCompact ? IDD_BAR_SELECTION_COMPACT : IDD_BAR_SELECTION;
    m_tolerance.Init(IDC_TOLERANCE_EDIT, IDC_TOLERANCE_SPIN, IDC_TOLERANCE_SLIDER, 0,
                     kMaxTolerance, [this] { return &Style().SelectNumber; });
}

ObjSelectStyle& CDlgBarSelection::Style() const
{
    return Settings().SelectStyle;
}

void CDlgBarSelection::ReadoutRows(kit::Table& rows, bool bColorPrefix)
{
    // Kept for ShowInfo, which runs later: with the prefix pure red reads "RGB = <255, 0, 0>",
    // without it "<255, 0, 0>".
    m_bColorPrefix = bColorPrefix;
    rows.push_back(kit::Custom(IDC_HINT, [](QWidget* parent) -> QWidget* {
                       auto* label = new QLabel(parent);
                       label->setWordWrap(true);
                       return label;
                   }, QStringLiteral("Hint")).Span(-1));
    // Square: the magnifier draws a square as wide as the button, centred on the cursor's pixel.
    rows.push_back(kit::Custom<CZoomButton>(IDC_ZOOM_VIEW, QStringLiteral("Magnifier"))
                       .Span(-1)
                       .Align(Qt::AlignLeft)
                       .Setup([](CZoomButton* b) { b->setFixedSize(72, 72); }));
    rows.push_back(Readout(IDC_CURSOR_POSITION, QStringLiteral("Position")).Span(-1));
    rows.push_back(Readout(IDC_CURSOR_COLOR, QStringLiteral("Color under the cursor")).Span(-1));
    rows.push_back(Readout(IDC_BOX_SIZE, QStringLiteral("Size")).Span(-1));
}

kit::Table CDlgBarSelection::Controls()
{
    kit::Table rows;
    ReadoutRows(rows, true);
    // The compact bar consists of the readouts alone, which is why InitControls, DoDataExchange
    // and UpdateControls also turn back early for it.
    if (m_bCompact)
        return rows;
    auto radio = [this] { OnToolRadio(); };
    auto combine = [this] { OnCombine(); };
    kit::Table tools = {
        kit::Panel(),
        ToolRadio(IDC_SELECT_RECTANGLE, QStringLiteral("Rectangle Select"), "select-rectangular", radio),
        ToolRadio(IDC_SELECT_ELLIPSE, QStringLiteral("Ellipse Select"), "draw-ellipse", radio).Beside(),
        ToolRadio(IDC_SELECT_CIRCLE, QStringLiteral("Circle Select"), "draw-circle", radio).Beside(),
        ToolRadio(IDC_SELECT_POLYGON, QStringLiteral("Polygon Select"), "draw-polygon", radio).Beside(),
        ToolRadio(IDC_SELECT_LASSO, QStringLiteral("Lasso"), "edit-select-lasso", radio).Beside(),
        kit::Stretch().Beside(),
        ToolRadio(IDC_SELECT_CURVE, QStringLiteral("Curve Select"), "draw-bezier-curves", radio),
        ToolRadio(IDC_SELECT_MAGIC_WAND, QStringLiteral("Magic Wand"), "tool-magic-wand", radio).Beside(),
        ToolRadio(IDC_SELECT_SHAPE_FILE, QStringLiteral("Shape File Select"), "insert-image", radio).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Panel(),
        ToolRadio(IDC_COMBINE_NEW, QStringLiteral("New"), nullptr, combine),
        ToolRadio(IDC_COMBINE_ADD, QStringLiteral("Add"), nullptr, combine).Beside(),
        ToolRadio(IDC_COMBINE_SUBTRACT, QStringLiteral("Subtract"), nullptr, combine).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
    };
    // Inserted at the front, so the tools stand above the readouts added earlier.
    rows.insert(rows.begin(), tools.begin(), tools.end());
    m_tolerance.AddRows(rows, QStringLiteral("&Tolerance:"), IDC_TOLERANCE_LABEL);
    rows.push_back(kit::Check(IDC_CONTINUOUS, QStringLiteral("&Continuous"))
                       .Bind(kit::Exchange([this](CDataExchange* pDX, int id) {
                           // The exchange needs an int but the field is a BYTE, hence the local.
                           // It starts with the stored value, so that the line after the exchange
                           // has a proper value to write back when the box is merely being shown.
                           int on = Style().Continuous;
                           DDX_Check(pDX, id, on);
                           Style().Continuous = BYTE(on);
                       }))
                       .Action(combine));
    AddFileRows(m_preview, rows, QStringLiteral("Shape File:"), 34,
                [this] { return &Style().m_strExternalFile; });
    // Replaces the third row from the end with a label that has an ID, so that UpdateControls can
    // show and hide it. The position counts on the rows AddFileRows has just appended; nothing may
    // be pushed between the two.
    rows[rows.size() - 3] = kit::Label(IDC_SHAPE_FILE_LABEL, QStringLiteral("Shape &File:"));
    rows.push_back(kit::Label(IDC_MAKE_COLOR_LABEL, QStringLiteral("&Make Color:")));
    rows.push_back(ColorButton(IDC_MAKE_COLOR, QStringLiteral("Make Color"), false).Beside());
    rows.push_back(kit::Label(QStringLiteral("&Outline:")));
    rows.push_back(ColorButton(IDC_OUTLINE_COLOR, QStringLiteral("Outline"), false).Beside());
    // Apply and Crop share one message and differ in wParam: 0 applies, 1 crops. It is posted, so
    // the button's click is finished before the view acts.
    rows.push_back(kit::Button(IDC_COMMIT_SELECTION, QStringLiteral("&Apply"))
                       .Action([this] { m_pOwnerView->PostMessage(WM_SELECTION_BAR_COMMAND, 0, 0); }));
    rows.push_back(kit::Button(IDC_CROP, QStringLiteral("C&rop"))
                       .Beside()
                       .Action([this] { m_pOwnerView->PostMessage(WM_SELECTION_BAR_COMMAND, 1, 0); }));
    rows.push_back(kit::Stretch());
    return rows;
}

BOOL CDlgBarSelection::InitControls()
{
    if (m_bCompact)
        return UpdateData(FALSE);
    // The outline button opens on black although its automatic colour is RGB(255, 48, 0); the
    // other one opens on its automatic white.
    SetUpColorButton(this, IDC_OUTLINE_COLOR, RGB(255, 48, 0), RGB(0, 0, 0));
    SetUpColorButton(this, IDC_MAKE_COLOR, RGB(255, 255, 255), CLR_AUTOMATIC);
    if (!UpdateData(FALSE))
        return FALSE;
    // Lasso is the starting choice; UpdateControls below then sets the radios from the owner's
    // tool kind.
    SetChecked(IDC_SELECT_LASSO, true);
    m_preview.Load();
    UpdateControls();
    return TRUE;
}

void CDlgBarSelection::DoDataExchange(CDataExchange* pDX)
{
    // Nothing is saved here because OnCombine reads the combine radios itself, and the compact bar
    // does not have them.
    if (m_bCompact || pDX->m_bSaveAndValidate)
        return;
    CheckRadios({{IDC_COMBINE_NEW, 0}, {IDC_COMBINE_ADD, 1}, {IDC_COMBINE_SUBTRACT, 2}},
                Style().SelectMode);
}

LRESULT CDlgBarSelection::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CURSOR_INFO) {
        // The position is packed as x in the low word and y in the high word of lParam, the colour
        // is in wParam. The casts to short keep coordinates left of or above the origin negative:
        // 0xFFFB is -5 and not 65531.
        ShowInfo(short(LOWORD(DWORD(lParam))), short(HIWORD(DWORD(lParam))), COLORREF(wParam));
        return 0;
    }
    return CDlgBarSkin::WindowProc(message, wParam, lParam);
}

void CDlgBarSelection::ShowInfo(int x, int y, COLORREF color)
{
    // repaint() draws at once where update() would queue, so the magnifier keeps up with the
    // cursor.
    if (QWidget* zoom = GetDlgItem(IDC_ZOOM_VIEW))
        zoom->repaint();
    // Numbers are padded to five places, so the text keeps its length as the cursor moves.
    SetText(this, IDC_CURSOR_POSITION, QString::asprintf("(%5d, %5d)", x, y));
    SetText(this, IDC_CURSOR_COLOR,
            QString::asprintf(m_bColorPrefix ? "RGB = <%d, %d, %d>" : "<%d, %d, %d>",
                              GetRValue(color), GetGValue(color), GetBValue(color)));
    m_crShown = color;
}

QString CDlgBarSelection::HintText(UINT nStringId) const
{
    // The owner view has the first say in the wording. Without a view the text comes straight from
    // the string table, and ID 0 gives an empty hint.
    return m_pOwnerView ? m_pOwnerView->ToolHintText(nStringId)
                        : (nStringId ? LoadStringText(nStringId) : QString());
}

void CDlgBarSelection::SetHint(UINT nStringId)
{
    CDlgBarSkin::SetHint(nStringId);
    SetText(this, IDC_HINT, HintText(nStringId));
}

void CDlgBarSelection::ShowBoxSize(int cx, int cy)
{
    SetText(this, IDC_BOX_SIZE, QString::asprintf("[%5d, %5d]", cx, cy));
}

void CDlgBarSelection::OnToolRadio()
{
    // 1 is the lasso's kind in kSelectKinds.
    SelectKindFromRadios(kSelectKinds, 1);
}

void CDlgBarSelection::OnCombine()
{
    // Also the action of the Continuous check, whose value is stored by this exchange; the combine
    // mode is then simply read again.
    if (!UpdateData(TRUE))
        return;
    // New is the fallback: mode 0 results when neither Subtract (2) nor Add (1) is checked.
    Style().SelectMode = IsChecked(IDC_COMBINE_SUBTRACT) ? 2 : IsChecked(IDC_COMBINE_ADD) ? 1 : 0;
    UpdateControls();
}

void CDlgBarSelection::OnControlCommand(int nID)
{
    if (nID == IDC_OUTLINE_COLOR) {
        const COLORREF c = ButtonColor(this, nID);
        // The outline colour is not kept in the selection style; it goes to the preview pen as
        // opaque ARGB, with the wire mode unchanged. RGB(255, 48, 0) becomes 0xFFFF3000.
        SetPreviewPen(0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) |
                          GetBValue(c),
                      GetWireMode());
    } else if (nID == IDC_MAKE_COLOR) {
        const COLORREF c = ButtonColor(this, nID);
        // RGBQUAD lists blue first, the reverse of a COLORREF, so the parts are taken out one by
        // one. The last member gets the top byte, which is 0 for a plain RGB colour.
        Style().SelectColor = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), BYTE(c >> 24)};
    }
}

void CDlgBarSelection::UpdateControls()
{
    if (m_bCompact)
        return;
    // The owner's tool kind decides the radios, and the visibility tests below read the radios, so
    // this has to come first. Kind 8 shows the tolerance and Continuous controls, kind 7 the shape
    // file ones, and the other kinds neither.
    CheckRadios({{IDC_SELECT_LASSO, 1}, {IDC_SELECT_RECTANGLE, 3}, {IDC_SELECT_ELLIPSE, 5},
                 {IDC_SELECT_POLYGON, 4}, {IDC_SELECT_CIRCLE, 6}, {IDC_SELECT_SHAPE_FILE, 7},
                 {IDC_SELECT_MAGIC_WAND, 8}, {IDC_SELECT_CURVE, 11}},
                OwnerToolKind());
    const bool wand = IsChecked(IDC_SELECT_MAGIC_WAND);
    // The label goes with its field: the other selections have no tolerance.
    m_tolerance.Show(this, wand);
    ShowControl(IDC_TOLERANCE_LABEL, wand);
    ShowControl(IDC_CONTINUOUS, wand);
    const bool shapeFile = IsChecked(IDC_SELECT_SHAPE_FILE);
    for (int id : {IDC_IMAGE_PREVIEW, IDC_IMAGE_FILE, IDC_SHAPE_FILE_LABEL, IDC_MAKE_COLOR_LABEL,
                   IDC_MAKE_COLOR})
        ShowControl(id, shapeFile);
}

// --- colour picker ---------------------------------------------------------------------------------

CDlgBarGetColor::CDlgBarGetColor(CDrawView* pView, bool bCompact) : CDlgBarSelection(pView, bCompact)
{
    // Replaces the template the base constructor has just chosen.
    m_nTemplateId = bCompact ? IDD_BAR_GETCOLOR_COMPACT : IDD_BAR_GETCOLOR;
}

CColorListCtrl* CDlgBarGetColor::GetList() const
{
    // Gives null if the list is not in the bar, so callers test the result before use.
    return dynamic_cast<CColorListCtrl*>(GetDlgItem(IDC_COLOR_LIST));
}

kit::Table CDlgBarGetColor::Controls()
{
    kit::Table rows;
    ReadoutRows(rows, true);
    QStringList formats;
    // The order of the labels matters, because the combo's index is passed to the list as the
    // format number.
    for (const char* label : kColorFormatLabels)
        formats << QString::fromLatin1(label).trimmed();
    auto add = [this] {
        if (CColorListCtrl* list = GetList()) {
            // The second argument names the slot: 0 for the first colour, 1 for the second.
            list->AddColor(ButtonColor(this, IDC_COLOR_1), 0);
            list->AddColor(ButtonColor(this, IDC_COLOR_2), 1);
        }
    };
    // Add and Remove are picture buttons where the theme has the pictures (their names stay for
    // the screen reader).
    auto picture = [](const char* icon) {
        // The inner function keeps just the pointer to the icon name, so pass string literals,
        // which outlive it.
        return [icon](QPushButton* b) {
            const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
            // Without a themed icon the button keeps its text; it would otherwise be blank.
            if (themed.isNull())
                return;
            b->setIcon(themed);
            b->setText(QString());
        };
    };
    kit::Table own = {
        kit::Custom<CColorListCtrl>(IDC_COLOR_LIST, QStringLiteral("Colors")).Span(-1),
        kit::Label(QStringLiteral("&Format:")),
        kit::Combo(IDC_COLOR_FORMAT, formats, QStringLiteral("Format")).Beside().Action([this] {
            auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_COLOR_FORMAT));
            if (combo && GetList())
                GetList()->SetFormat(combo->currentIndex());
        }),
        kit::Panel(),
        ColorButton(IDC_COLOR_1, QStringLiteral("Color 1"), false),
        ColorButton(IDC_COLOR_2, QStringLiteral("Color 2"), false).Beside(),
        kit::Button(IDC_ADD_COLOR, QStringLiteral("Add")).Beside().Tip(QStringLiteral("Add Color to List"))
            .Setup(picture("list-add")).Action(add),
        kit::Button(IDC_REMOVE_COLOR, QStringLiteral("Remove")).Beside()
            .Tip(QStringLiteral("Remove List Item")).Setup(picture("list-remove"))
            .Action([this] { OnRemove(); }),
        kit::End(),
        kit::Button(IDC_COPY_COLOR, QStringLiteral("&Copy to Clipboard")).Action([this] { OnCopy(); }),
    };
    // The overlay's narrow zoom window has no layer whose colours could be swapped.
    if (!IsCompact())
        own.push_back(kit::Button(IDC_SWAP_COLORS, QStringLiteral("&Swap Colors...")).Beside()
                          .Action([this] { OnSwap(); }));
    own.push_back(kit::Stretch());
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}

BOOL CDlgBarGetColor::InitControls()
{
    if (!UpdateData(FALSE))
        return FALSE;
    // The list needs its columns here, as the selection bar's InitControls is not called. The
    // compact bar makes the first column twice as wide.
    if (CColorListCtrl* list = GetList()) {
        list->InsertColumn(0, QStringLiteral("Color 1"), IsCompact() ? 240 : 120);
        list->InsertColumn(1, QStringLiteral("Color 2"), 120);
        list->setMinimumHeight(96);
        // The combo follows the list's format, so the two agree from the start.
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_COLOR_FORMAT)))
            combo->setCurrentIndex(list->GetFormat());
    }
    // Both buttons start on automatic, so pressing Add before picking anything adds white.
    for (int id : {IDC_COLOR_1, IDC_COLOR_2})
        SetUpColorButton(this, id, RGB(255, 255, 255), CLR_AUTOMATIC);
    return TRUE;
}

void CDlgBarGetColor::AddColor(COLORREF cr, BOOL bFlag1, BOOL)
{
    if (CColorListCtrl* list = GetList())
        list->AddColor(cr, bFlag1 ? 1 : 0);
}

void CDlgBarGetColor::AddPickedColor(COLORREF colour, bool bShift)
{
    // A pick with Shift held goes to the second colour, a plain one to the first.
    AddColor(colour, bShift, bShift);
}

void CDlgBarGetColor::OnRemove()
{
    CColorListCtrl* list = GetList();
    // A missing list and a list without a selection both give -1 and end the same way.
    const int row = list ? list->GetSelectionMark() : -1;
    if (row < 0)
        return;
    list->RemoveRow(row);
    // Keeps a row selected so that Remove can be pressed repeatedly. With three rows, removing row
    // 0 selects the one that moved up to 0, and removing row 2 selects row 1, the new last. After
    // the last remaining row the index is -1, for which Qt returns no item, and nothing is
    // selected.
    if (QTreeWidgetItem* next = list->topLevelItem(std::min(row, list->GetItemCount() - 1)))
        list->setCurrentItem(next);
}

void CDlgBarGetColor::OnCopy()
{
    CColorListCtrl* list = GetList();
    const int row = list ? list->GetSelectionMark() : -1;
    // Copies the text of the first column as the list shows it; with no row selected the clipboard
    // is left alone.
    if (row >= 0)
        outputs::SetClipboardText(list->GetItemText(row, 0));
}

void CDlgBarGetColor::OnSwap()
{
    // The owner view carries the command (the host only lays the bar out).
    if (m_pOwnerView)
        m_pOwnerView->SendMessage(WM_COMMAND, ID_SWAP_COLORS, 0);
}

void CDlgBarGetColor::OnControlCommand(int nID)
{
    CColorListCtrl* list = GetList();
    const int row = list ? list->GetSelectionMark() : -1;
    // A colour picked while a row is selected changes that row. With no selection it just stays on
    // the button, ready for Add.
    if ((nID != IDC_COLOR_1 && nID != IDC_COLOR_2) || row < 0)
        return;
    std::optional<CColorListCtrl::ColorPair> pair = list->GetPair(row);
    if (!pair)
        return;
    if (nID == IDC_COLOR_1) {
        pair->color1 = ButtonColor(this, nID);
        // The flag marks the slot as filled, so a row that had one colour can gain the other here.
        pair->hasColor1 = 1;
    } else {
        pair->color2 = ButtonColor(this, nID);
        pair->hasColor2 = 1;
    }
    // The pair is a copy, so the change reaches the list through this call.
    list->SetPair(row, *pair);
}

// --- pan and zoom --------------------------------------------------------------------------------

CDlgBarPan::CDlgBarPan(CDrawView* pView) : CDlgBarSelection(pView, false)
{
    // The base is built as the full bar, so its template has to be replaced here.
    m_nTemplateId = IDD_BAR_PAN;
}

kit::Table CDlgBarPan::Controls()
{
    kit::Table rows;
    ReadoutRows(rows, true);
    rows.push_back(kit::Stretch());
    return rows;
}

BOOL CDlgBarPan::InitControls()
{
    // The bar has nothing but readouts; the selection bar's set-up would look for buttons and a
    // preview that it does not have.
    return UpdateData(FALSE);
}

CDlgBarZoom::CDlgBarZoom(CDrawView* pView) : CDlgBarSelection(pView, false)
{
    m_nTemplateId = IDD_BAR_ZOOM;
}

kit::Table CDlgBarZoom::Controls()
{
    kit::Table rows;
    // This bar shows the colour without the "RGB =" prefix.
    ReadoutRows(rows, false);
    rows.push_back(kit::Stretch());
    return rows;
}

BOOL CDlgBarZoom::InitControls()
{
    return UpdateData(FALSE);
}

void CDlgBarZoom::ShowInfo(int x, int y, COLORREF color)
{
    // The hint belongs to the floating bar that keeps out of the cursor's way.
    auto* host = dynamic_cast<CDlgOption*>(GetParent());
    // Set again at each cursor report, so the hint follows the host's flag if that changes. In a
    // parent that is not a CDlgOption the cast gives null and the hint is hidden.
    if (QWidget* hint = GetDlgItem(IDC_HINT))
        hint->setVisible(host && host->m_bKeepAway);
    CDlgBarSelection::ShowInfo(x, y, color);
}
