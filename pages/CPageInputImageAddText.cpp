/*
 * Edits the text style in which clipboard text is drawn into an image. OnInitDialog builds the
 * controls and ties their changes to UpdateAndNotify. DoDataExchange passes the current option's
 * style to ExchangeTextStyle, which moves values in both directions and replaces the GDI+ objects
 * only when a save has not failed. The shadow's details go another way, through the modal dialog
 * in EditTextShadow. Without a CClipboardOptions that has a TextObj there is no style, and both
 * the exchange and the shadow dialog are skipped.
 */
#include "pages/CPageInputImageAddText.h"

#include "capture/InputOptions.h"
#include "controls/Ids.h"
#include "drawing/CTextObj.h"
#include "pages/CDlgObjectShadow.h"
#include "pages/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "platform/pack/CButtonBrush.h"

#include <QComboBox>
#include <QLineEdit>

using namespace pages_ids;

namespace {

// The leading blank belongs to each entry and is copied into the edit with it: index 4 gives "
// 12".
const char* const kSizes[] = {" 8", " 9", " 10", " 11", " 12", " 14", " 16", " 18", " 20"};

// The position in this list is the alignment number that DDX_Radio exchanges: 0 near, 1 center, 2
// far. ExchangeTextStyle relies on this order.
#define ALIGN_IDS {IDC_CLIP_ALIGN_NEAR, IDC_CLIP_ALIGN_CENTER, IDC_CLIP_ALIGN_FAR}

} // namespace

BEGIN_MESSAGE_MAP(CPageInputImageAddText, CPageInput)
    ON_COMMAND(IDC_CLIP_BRUSH, OnControlChanged)
    ON_MESSAGE(controls::WM_REFLECT_EDIT_CHANGED, OnReflectedChange)
END_MESSAGE_MAP()

CPageInputImageAddText::CPageInputImageAddText()
    : CPageInput(IDD_INPUT_CLIPBOARD_TEXT, IDS_PAGE_CLIPBOARD)
{
}

// Null when no option is set or when it is of another kind, so callers have to test the result.
CClipboardOptions* CPageInputImageAddText::Options() const
{
    return dynamic_cast<CClipboardOptions*>(Option);
}

// The style belongs to the option's TextObj; the pointer is borrowed and is fetched anew for each
// use instead of being kept.
ObjTextStyle* CPageInputImageAddText::Style() const
{
    CClipboardOptions* o = Options();
    return o && o->TextObj ? o->TextObj->GetTextStyle() : nullptr;
}

BOOL CPageInputImageAddText::OnInitDialog()
{
    auto changed = [this] { UpdateAndNotify(); };
    QStringList sizes;
    for (const char* size : kSizes)
        sizes << size;
    kit::Build(this, {
        kit::Panel(),
            kit::Custom<CBCGPFontComboBox>(IDC_CLIP_FONT, "Font").Setup([this](CBCGPFontComboBox* font) {
                font->Setup(DEVICE_FONTTYPE | TRUETYPE_FONTTYPE);
                font->SelectFont(Gdiplus::DesktopFontFamily());
                // Connected after SelectFont, so preselecting the desktop font does not notify.
                QObject::connect(font, &QComboBox::currentIndexChanged, font, [this] { UpdateAndNotify(); });
            }),
            kit::Combo(IDC_CLIP_SIZE, sizes, "Size").Beside().MaxWidth(70)
                .Action([this] {
                    if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_CLIP_SIZE)))
                        OnFontSizeSelected(size->currentIndex());
                })
                .Setup([this](QComboBox* size) {
                    // The combo must be editable before lineEdit() is called, because Qt returns
                    // null for a combo without an edit. textEdited reports typing only, not text
                    // set by code, which is why OnFontSizeSelected notifies by itself.
                    size->setEditable(true);
                    QObject::connect(size->lineEdit(), &QLineEdit::textEdited, size, [this] { UpdateAndNotify(); });
                }),
        kit::End(),
        kit::Panel(),
            kit::Check(IDC_CLIP_BOLD, "B").Name("Bold").Tip("Bold").Action(changed),
            kit::Check(IDC_CLIP_ITALIC, "I").Name("Italic").Tip("Italic").Beside().Action(changed),
            kit::Check(IDC_CLIP_UNDERLINE, "U").Name("Underline").Tip("Underline").Beside().Action(changed),
            kit::Radio(IDC_CLIP_ALIGN_NEAR, "Align Left").Beside().Action(changed),
            kit::Radio(IDC_CLIP_ALIGN_CENTER, "Center").Beside().Action(changed),
            kit::Radio(IDC_CLIP_ALIGN_FAR, "Align Right").Beside().Action(changed),
            kit::Check(IDC_CLIP_VERTICAL, "V").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Panel(),
            kit::Label("Text color:"),
            kit::Custom<CButtonBrush>(IDC_CLIP_BRUSH, "Text color").Beside().Setup([](CButtonBrush* brush) {
                brush->EnableAutomaticButton("Automatic", 0);
                brush->EnableOtherButton("Other Colors");
                brush->EnableFillEffectButton("Fill Effect");
            }),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Panel(),
            kit::Check(IDC_CLIP_SHADOW, "Shadow").Action(changed),
            kit::Button(IDC_CLIP_DROP_SHADOW, "Drop Shadow").Beside()
                .EnableWhen([this] { return kit::Ticked(this, IDC_CLIP_SHADOW); })
                .Action([this] { OnDropShadow(); }),
            kit::Button(IDC_CLIP_SMOOTH_EDGE, "Smooth Edge").Beside().Hidden().EnableWhen([this] {
                ObjTextStyle* style = Style();
                return style && style->m_smoothEdge && style->m_smoothEdge->UseSmoothEdge != 0;
            }),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Edit(IDC_CLIP_TEXT, "Text").Hidden(),
        kit::Stretch(),
    });
    return CPageInput::OnInitDialog();
}

void CPageInputImageAddText::OnFontSizeSelected(int index)
{
    // An index outside the list, such as -1, gives an empty text.
    if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_CLIP_SIZE)))
        size->setEditText(size->itemText(index));
    UpdateAndNotify();
}

void CPageInputImageAddText::OnDropShadow()
{
    // The style is tested first, so the dialog does not open without one.
    if (ObjTextStyle* style = Style(); style && EditTextShadow(*style, this))
        UpdateAndNotify();
}

bool EditTextShadow(ObjTextStyle& style, CWnd* parent)
{
    // The dialog edits its own copy, so Cancel needs no undoing. A style without a shadow starts
    // from the dialog's own initial values.
    CDlgObjectShadow dialog(parent);
    if (style.m_shadow)
        dialog.m_shadow = *style.m_shadow;
    if (dialog.DoModal() != IDOK)
        return false;
    // This frees the former ObjShadow; no pointer to it may be kept across the call.
    style.m_shadow = std::make_unique<ObjShadow>(dialog.m_shadow);
    return style.m_shadow->UseShadow != 0;
}

void CPageInputImageAddText::DoDataExchange(CDataExchange* pDX)
{
    if (ObjTextStyle* style = Style())
        ExchangeTextStyle(pDX, *this, *style);
}

void ExchangeTextStyle(CDataExchange* pDX, CWnd& page, ObjTextStyle& style)
{
    // A family name longer than this is cut when it is shown.
    constexpr int kFamilyLength = 32;
    auto* brush = dynamic_cast<CButtonBrush*>(page.GetDlgItem(IDC_CLIP_BRUSH));
    auto* font = dynamic_cast<CBCGPFontComboBox*>(page.GetDlgItem(IDC_CLIP_FONT));
    // The locals are filled from the style in both directions. Loading shows them in the controls;
    // saving overwrites them from the controls before they are written back. Absent font, format
    // or shadow objects count as 0.
    const int fontStyle = style.m_font ? style.m_font->GetStyle() : 0;
    int bold = (fontStyle & Gdiplus::FontStyleBold) ? 1 : 0;
    int italic = (fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0;
    int underline = (fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0;
    int alignment = style.m_format ? int(style.m_format->GetAlignment()) : 0;
    // Vertical means that 2 is the whole flag value, not just one bit of it: flags of 3 show as
    // unticked.
    int vertical = style.m_format && style.m_format->GetFormatFlags() == 2 ? 1 : 0;
    // The fraction is cut: a font of 12.5 shows as 12, and the next successful save makes it 12.
    int fontSize = style.m_font ? int(style.m_font->GetSize()) : 0;
    int shadow = style.m_shadow && style.m_shadow->UseShadow ? 1 : 0;

    if (!pDX->m_bSaveAndValidate) {
        if (font && style.m_font) {
            const QString family = style.m_font->Family().Name().left(kFamilyLength);
            if (!font->SelectFont(family) && font->isEditable())
                font->setEditText(family);
        }
        if (brush)
            brush->SetBrush(style.m_brush.get());
    }
    DDX_Radio(pDX, ALIGN_IDS, alignment);
    DDX_Check(pDX, IDC_CLIP_VERTICAL, vertical);
    DDX_Check(pDX, IDC_CLIP_BOLD, bold);
    DDX_Check(pDX, IDC_CLIP_ITALIC, italic);
    DDX_Check(pDX, IDC_CLIP_UNDERLINE, underline);
    DDX_Text(pDX, IDC_CLIP_SIZE, fontSize);
    DDX_Check(pDX, IDC_CLIP_SHADOW, shadow);
    DDX_Text(pDX, IDC_CLIP_TEXT, style.Text);
    // Format, brush, font and shadow are replaced only below this point, so a failed save leaves
    // those objects alone. The text is not held back in a local; it is exchanged directly with the
    // style above.
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;

    if (!style.m_format)
        style.m_format = std::make_unique<Gdiplus::StringFormat>();
    // Whatever is neither 0 nor 1 becomes far.
    style.m_format->SetAlignment(alignment == 0   ? Gdiplus::StringAlignmentNear
                                 : alignment == 1 ? Gdiplus::StringAlignmentCenter
                                                  : Gdiplus::StringAlignmentFar);
    // Writes the whole flag value, 2 or 0, to match the exact comparison made when reading.
    style.m_format->SetFormatFlags(vertical ? 2 : 0);
    // The style takes ownership of the clone, and its former brush is freed.
    if (brush)
        style.m_brush.reset(brush->CloneBrush());
    // The font is built anew from family, size and style bits: bold with underline gives 1 | 4 =
    // 5. When the size is 0 or less the old font stays whole, so changed bold, italic and
    // underline ticks are not stored either.
    if (fontSize > 0 && font) {
        const int bits = (bold ? Gdiplus::FontStyleBold : 0) | (italic ? Gdiplus::FontStyleItalic : 0) |
                         (underline ? Gdiplus::FontStyleUnderline : 0);
        style.m_font = std::make_unique<Gdiplus::Font>(font->GetSelFont(), Gdiplus::REAL(fontSize), bits,
                                                       Gdiplus::UnitPixel);
    }
    if (!style.m_shadow)
        style.m_shadow = std::make_unique<ObjShadow>();
    // Only the switch is written, so the details chosen in the shadow dialog survive each save.
    style.m_shadow->UseShadow = shadow;
}
