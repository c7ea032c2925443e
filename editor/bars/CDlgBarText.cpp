/*
 * Shows the shared text style in the bar's controls and replaces its font, format or brush when
 * they are used. Loading runs through DoDataExchange and ShowFont. Control actions go the other
 * way through ApplyChange, whose change kind picks the part of the style to rebuild before the
 * enabling is refreshed and the owner view is told. The save pass of DoDataExchange does not store
 * font, format or text; ApplyChange and BuildFont do that. The style is fetched from the settings
 * at each use, so no reference to it outlives a call.
 */
#include "editor/bars/CDlgBarText.h"

#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/Ids.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "settings/ShowPrompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

using namespace bar_ids;
using namespace Gdiplus;

namespace {

// Suggestions only: the combo is editable, and BuildFont accepts other positive whole numbers too.
const QStringList kSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20", "22",
                            "24", "26", "28", "36", "48", "72"};

QString ComboText(CWnd* bar, int id)
{
    // A missing control, or one that is no combo box, reads as empty text, which BuildFont then
    // refuses as a size.
    auto* combo = qobject_cast<QComboBox*>(bar->GetDlgItem(id));
    return combo ? combo->currentText() : QString();
}

} // namespace

CDlgBarText::CDlgBarText(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_nTemplateId = IDD_BAR_TEXT;
    m_brush.Init(IDC_TEXT_BRUSH);
    m_blend.SetIDs(IDC_OPACITY_EDIT, IDC_OPACITY_SPIN, IDC_OPACITY_SLIDER);
}

ObjTextStyle& CDlgBarText::Style() const
{
    return Settings().TextStyle;
}

kit::Table CDlgBarText::Controls()
{
    // The two actions differ in what ApplyChange rebuilds: text remakes the font and stores the
    // typed text, format sets alignment and direction.
    auto text = [this] { ApplyChange(ChangeText, true); };
    auto format = [this] { ApplyChange(ChangeFormat, true); };
    // Binds a check to a member of the style through a lambda, so the address is worked out when
    // needed and not kept while the settings may be replaced.
    auto field = [this](int ObjTextStyle::*member) {
        return kit::Checked(kit::Place<int>([this, member] { return &(Style().*member); }));
    };
    kit::Table rows = {
        kit::Panel(),
        ToolRadio(IDC_TEXT_SIMPLE, QStringLiteral("Simple Text"), nullptr, text)
            .Bind(kit::Exchange([this](CDataExchange* pDX, int) {
                // Serves both radios: loading turns on just one and leaves it to their shared
                // group to release the other.
                if (pDX->m_bSaveAndValidate)
                    Style().UseRichEdit = IsChecked(IDC_TEXT_RICH) ? 1 : 0;
                else
                    SetChecked(Style().UseRichEdit ? IDC_TEXT_RICH : IDC_TEXT_SIMPLE, true);
            })),
        ToolRadio(IDC_TEXT_RICH, QStringLiteral("Rich Text (graph,table...)"), nullptr,
                  [this] {
                      // Shown before the exchange, so the style still holds the old mode until
                      // ShowPrompt returns.
                      ShowPrompt(QString::fromLatin1(prompt_ids::kRichTextToImage),
                                 prompt_ids::IDS_RICH_TEXT_TO_IMAGE, TRUE);
                      ApplyChange(ChangeText, true);
                  }).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Label(QStringLiteral("&Font:")),
        kit::Custom<CBCGPFontComboBox>(IDC_TEXT_FONT, QStringLiteral("Font")).Beside().Action(text),
        kit::Label(QStringLiteral("Si&ze:")),
        kit::Custom(IDC_TEXT_SIZE, [](QWidget* parent) -> QWidget* {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(kSizes);
            return combo;
        }, QStringLiteral("Size")).Beside().MaxWidth(70)
            .Setup([this](QComboBox* combo) {
                // Typing a size rebuilds the font at every change; an entry chosen from the
                // list is put in the edit field first.
                QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                                 [this] { ApplyChange(ChangeText, true); });
                // Both signals fire for user input only, so setEditText, here or in ShowFont, does
                // not start another ApplyChange.
                QObject::connect(combo, &QComboBox::activated, combo, [this, combo](int item) {
                    combo->setEditText(combo->itemText(item));
                    ApplyChange(ChangeText, true);
                });
            }),
        kit::Panel(),
        ToolRadio(IDC_TEXT_BOLD, QStringLiteral("Bold"), "format-text-bold", text, false),
        ToolRadio(IDC_TEXT_ITALIC, QStringLiteral("Italic"), "format-text-italic", text, false).Beside(),
        ToolRadio(IDC_TEXT_UNDERLINE, QStringLiteral("Underline"), "format-text-underline", text, false).Beside(),
        ToolRadio(IDC_TEXT_VERTICAL, QStringLiteral("Vertical"), "format-text-direction-vertical", format, false).Beside(),
        ToolRadio(IDC_TEXT_ALIGN_NEAR, QStringLiteral("Align Left"), "format-justify-left", format).Beside(),
        ToolRadio(IDC_TEXT_ALIGN_CENTER, QStringLiteral("Center"), "format-justify-center", format).Beside(),
        ToolRadio(IDC_TEXT_ALIGN_FAR, QStringLiteral("Align Right"), "format-justify-right", format).Beside(),
        kit::Stretch().Beside(),
        kit::End(),
        kit::Label(QStringLiteral("&Color:")),
        ColorButton(IDC_TEXT_BRUSH, QStringLiteral("Brush"), true).Beside(),
    };
    AddTrioRows(rows, QStringLiteral("&Opacity:"), IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
                IDC_OPACITY_SLIDER);
    // ChangeShadow matches no branch in ApplyChange: the values are already stored by the exchange
    // or the shadow dialog, so only the refresh and the notice to the view remain. The
    // anti-aliasing row below uses it in the same way.
    ShadowRows(
        rows, [this] { return Style().m_shadow.get(); }, [this] { ApplyChange(ChangeShadow, true); },
        [this] { ApplyChange(ChangeShadow, true); });
    rows.push_back(AntiAliasRow([this] { return &Style().SmoothingMode; }, false,
                                [this] { ApplyChange(ChangeShadow, true); }));
    rows.push_back(kit::Check(IDC_TEXT_CULL_BACKGROUND, QStringLiteral("Cull Rich Edit &Background"))
                       .Bind(field(&ObjTextStyle::TransparentBackground))
                       .Action(text));
    rows.push_back(kit::Label(QStringLiteral("&Text:")));
    rows.push_back(kit::MultiLine(IDC_TEXT_TEXT).Span(-1).Action(text));
    rows.push_back(AddToCategoryButton());
    rows.push_back(kit::Stretch());
    return rows;
}

void CDlgBarText::DoDataExchange(CDataExchange* pDX)
{
    ObjTextStyle& style = Style();
    // The brush is handed over before its exchange so that the button shows the style's current
    // one. ShowFont belongs to loading alone; saving a font is BuildFont's work.
    if (!pDX->m_bSaveAndValidate) {
        m_brush.SetBrush(style.m_brush.get());
        ShowFont(pDX);
    }
    m_brush.DoDataExchange(pDX);
    // The record may be absent. It is bound again at each exchange so that the trio works on the
    // one the style holds now.
    if (style.m_blend) {
        m_blend.Bind(*style.m_blend);
        m_blend.DoDataExchange(pDX);
    }
}

// Shows the style's font, format and text (the bar keeps none of them).
void CDlgBarText::ShowFont(CDataExchange* pDX)
{
    ObjTextStyle& style = Style();
    if (style.m_font) {
        if (auto* fonts = dynamic_cast<CBCGPFontComboBox*>(GetDlgItem(IDC_TEXT_FONT)))
            fonts->SelectFont(style.m_font->Family().Name());
        if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_TEXT_SIZE)))
            size->setEditText(QString::number(int(style.m_font->GetSize())));
        // The style is a set of bits: bold (1) with underline (4) gives 5, which turns on those
        // two buttons and turns italic (2) off.
        const int flags = style.m_font->GetStyle();
        SetChecked(IDC_TEXT_BOLD, flags & FontStyleBold);
        SetChecked(IDC_TEXT_ITALIC, flags & FontStyleItalic);
        SetChecked(IDC_TEXT_UNDERLINE, flags & FontStyleUnderline);
    }
    if (style.m_format) {
        const int align = int(style.m_format->GetAlignment());
        CheckRadios({{IDC_TEXT_ALIGN_NEAR, 0}, {IDC_TEXT_ALIGN_CENTER, 1}, {IDC_TEXT_ALIGN_FAR, 2}},
                    align);
        SetChecked(IDC_TEXT_VERTICAL,
                   style.m_format->GetFormatFlags() & StringFormatFlagsDirectionVertical);
    }
    // Reached only while loading, so this fills the control; BuildFont reads the text back.
    DDX_Text(pDX, IDC_TEXT_TEXT, style.Text);
}

void CDlgBarText::BuildFont()
{
    ObjTextStyle& style = Style();
    // Stored before the size is looked at, so typed text is taken even when the size is unusable.
    if (auto* text = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_TEXT_TEXT)))
        style.Text = text->toPlainText();
    const QString family = ComboText(this, IDC_TEXT_FONT);
    int flags = 0;
    if (IsChecked(IDC_TEXT_BOLD))
        flags |= FontStyleBold;
    if (IsChecked(IDC_TEXT_UNDERLINE))
        flags |= FontStyleUnderline;
    if (IsChecked(IDC_TEXT_ITALIC))
        flags |= FontStyleItalic;
    // A size that is no number, zero or negative keeps the font as it is.
    bool ok = false;
    // Only whole numbers pass: " 14 " gives 14, while "12.5" or empty text leaves ok false, and
    // then a new family or style flag is not taken either.
    const int size = ComboText(this, IDC_TEXT_SIZE).trimmed().toInt(&ok);
    if (ok && size > 0)
        style.m_font = std::make_unique<Font>(family, REAL(size), flags, UnitPixel);
}

void CDlgBarText::ApplyChange(int nChange, bool bExchange)
{
    if (bExchange && !UpdateData(TRUE))
        return;
    ObjTextStyle& style = Style();
    // Kinds are compared as whole values, not tested as bits: a combination such as 16 | 32 = 48
    // would match no branch and rebuild nothing.
    if (nChange == ChangeBrush) {
        // The clone is made before reset lets go of the old brush, and the style owns the new one.
        style.m_brush.reset(m_brush.CloneBrush());
    } else if (nChange == ChangeText) {
        BuildFont();
    } else if (nChange == ChangeFormat && style.m_format) {
        // Stays 0, near alignment, when none of the three radios is on.
        int align = 0;
        for (const auto& [id, a] : {std::pair{IDC_TEXT_ALIGN_NEAR, 0}, std::pair{IDC_TEXT_ALIGN_CENTER, 1},
                                    std::pair{IDC_TEXT_ALIGN_FAR, 2}})
            if (IsChecked(id))
                align = a;
        style.m_format->SetAlignment(StringAlignment(align));
        // SetFormatFlags replaces the whole set of flags, so vertical direction is the only one
        // that can be on afterwards.
        style.m_format->SetFormatFlags(IsChecked(IDC_TEXT_VERTICAL) ? StringFormatFlagsDirectionVertical : 0);
    }
    UpdateControls();
    PostStyleChange(STYLE_FAMILY_TEXT);
}

void CDlgBarText::OnEditChanged(int nID)
{
    // The typed opacity is already stored; the selected text box takes it.
    if (nID == IDC_OPACITY_EDIT)
        PostStyleChange(STYLE_FAMILY_TEXT);
}

void CDlgBarText::OnControlCommand(int nID)
{
    // The brush button has no action in its row; its change arrives as a command instead.
    if (nID == IDC_TEXT_BRUSH)
        ApplyChange(ChangeBrush, true);
}

void CDlgBarText::UpdateControls()
{
    const ObjTextStyle& style = Style();
    const bool rich = style.UseRichEdit != 0;
    EnableControl(IDC_TEXT_CULL_BACKGROUND, rich);
    // These controls act on plain text only. The alignment radios are not in the list, so their
    // enabling does not follow the mode.
    for (int id : {IDC_TEXT_BRUSH, IDC_TEXT_BOLD, IDC_TEXT_ITALIC, IDC_TEXT_UNDERLINE,
                   IDC_TEXT_FONT, IDC_TEXT_SIZE, IDC_TEXT_TEXT, IDC_TEXT_VERTICAL})
        EnableControl(id, !rich);
    EnableControl(IDC_SHADOW_BUTTON, style.m_shadow && style.m_shadow->UseShadow);
}
