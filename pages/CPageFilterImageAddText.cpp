/*
 * Edits the text that an effect stamps onto a picture: its wording, font, brush, opacity, shadow
 * and position. Rows describes the controls, and their actions lead to OnOptionChanged, whose data
 * exchange writes into the text style and anchor of the bound processor itself. RefreshControls
 * then enables the buttons that depend on the stored style. CreateProcessor builds a new stamp
 * from the same values. Stamp and Style are the common way to that data, and both can be null.
 */
#include "pages/CPageFilterImageAddText.h"

#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "effects/Ids.h"
#include "filters/FCPixelAddText.h"
#include "controls/StyleControlGroups.h"
#include "pages/CPageInputImageAddText.h"
#include "pages/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "platform/pack/CButtonBrush.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace pages_ids;

namespace {

const char* const kEffectTextSizes[] = {" 8",  " 9",  " 10", " 11", " 12", " 14",  " 16",  " 18",  " 20",  " 22", " 24",
                              " 26", " 28", " 36", " 48", " 72", " 90", " 120", " 150", " 180", " 200"};
// The order is row by row and matches the anchor index: entry 4, "Centre", is the middle of the 3
// by 3 grid.
const char* const kAnchors[9] = {"Top left", "Top",    "Top right",   "Left",        "Centre",
                                 "Right",    "Bottom left", "Bottom", "Bottom right"};
} // namespace

CPageFilterImageAddText::CPageFilterImageAddText()
    : CPageFilterImageOptions(UINT(effectid::AddText), UINT(effectid::AddText))
{
}

FCPixelAddText* CPageFilterImageAddText::Stamp() const
{
    return Processor<FCPixelAddText>();
}

// The style belongs to the stamp's text object, so the pointer is good only as long as that stamp;
// fetch it anew instead of keeping it.
ObjTextStyle* CPageFilterImageAddText::Style() const
{
    FCPixelAddText* stamp = Stamp();
    return stamp && stamp->GetTextObj() ? stamp->GetTextObj()->GetTextStyle() : nullptr;
}

kit::Table CPageFilterImageAddText::Rows()
{
    auto changed = [this] { OnOptionChanged(); };
    QStringList sizes;
    for (const char* size : kEffectTextSizes)
        sizes << size;
    kit::Table rows = {
        // Typing is a change of the text: the stamp follows it.
        kit::MultiLine(IDC_CLIP_TEXT, "Text").Action(changed)
            .Setup([](QPlainTextEdit* text) { text->setMaximumHeight(80); }),
        kit::Panel(),
            kit::Custom<CBCGPFontComboBox>(IDC_CLIP_FONT, "Font").Setup([this](CBCGPFontComboBox* font) {
                // A static setting, so it holds for all boxes of this class and not just this one.
                CBCGPFontComboBox::m_bDrawUsingFont = TRUE;
                font->Setup(DEVICE_FONTTYPE | TRUETYPE_FONTTYPE);
                // Its edit shows a stored family even where the desktop lacks it.
                font->setEditable(true);
                font->SelectFont(Gdiplus::DesktopFontFamily());
                // activated fires for the user's picks only, so filling the box from the style
                // does not count as an edit.
                QObject::connect(font, &QComboBox::activated, font, [this] { OnOptionChanged(); });
            }),
            kit::Combo(IDC_CLIP_SIZE, sizes, "Size").Beside().MaxWidth(80)
                .Action([this] {
                    if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_CLIP_SIZE)))
                        OnSizeSelected(size->currentIndex());
                })
                .Setup([this](QComboBox* size) {
                    // Must come first: a combo box has no line edit until it is editable, and the
                    // connection below needs one.
                    size->setEditable(true);
                    QObject::connect(size->lineEdit(), &QLineEdit::textEdited, size,
                                     [this] { OnOptionChanged(); });
                }),
        kit::End(),
        kit::Panel(),
            kit::Check(IDC_CLIP_BOLD, "B").Name("Bold").Tip("Bold").Action(changed),
            kit::Check(IDC_CLIP_ITALIC, "I").Name("Italic").Tip("Italic").Beside().Action(changed),
            kit::Check(IDC_CLIP_UNDERLINE, "&U").Name("Underline").Tip("Underline").Beside().Action(changed),
            kit::Radio(IDC_CLIP_ALIGN_NEAR, "Align Left").Beside().Action(changed),
            kit::Radio(IDC_CLIP_ALIGN_CENTER, "Center").Beside().Action(changed),
            kit::Radio(IDC_CLIP_ALIGN_FAR, "Align Right").Beside().Action(changed),
            kit::Check(IDC_CLIP_VERTICAL, "V").Name("Vertical text").Tip("Vertical text").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Panel(),
            kit::Label("Brush"),
            kit::Custom<CButtonBrush>(IDC_CLIP_BRUSH, "Brush").Beside().Setup([](CButtonBrush* brush) {
                brush->EnableAutomaticButton(LoadStringText(IDS_BRUSH_AUTOMATIC), 0);
                brush->EnableOtherButton(LoadStringText(IDS_BRUSH_OTHER_COLORS));
                brush->EnableFillEffectButton(LoadStringText(IDS_BRUSH_FILL_EFFECT));
            }),
            kit::Stretch().Beside(),
        kit::End(),
    };
    // The group gets a function rather than a pointer, so the opacity is looked up when needed.
    // Null tells it that there is no style or no blend to edit.
    AddEffectGroup(rows, 0, [this]() -> int* {
        ObjTextStyle* style = Style();
        return style && style->m_blend ? &style->m_blend->Alpha : nullptr;
    });
    rows.insert(rows.end(), {
        kit::Panel(),
            kit::Check(IDC_CLIP_SHADOW, "Shadow").Action(changed),
            kit::Button(IDC_CLIP_DROP_SHADOW, "Drop Shadow").Beside().Action([this] { OnDropShadow(); }),
            kit::Button(IDC_CLIP_SMOOTH_EDGE, "Smooth Edge").Beside().Hidden(),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Group("Position"),
    });
    // The radio's index is also its cell: 5 gives row 1, column 2, which is "Right".
    for (int i = 0; i < 9; ++i)
        rows.push_back(kit::Radio(IDC_TEXT_ANCHORS[i], kAnchors[i]).At(i / 3, i % 3).Action(changed));
    // Closes the "Position" group, so the nine radios have to be added before it.
    rows.push_back(kit::End());
    return rows;
}

BOOL CPageFilterImageAddText::OnInitDialog()
{
    return CPageFilterImageOptions::OnInitDialog();
}

BOOL CPageFilterImageAddText::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The brush button has no action in the table; its change arrives as a click command, with the
    // control id in the low word and the notification code in the high word.
    if (LOWORD(wParam) == IDC_CLIP_BRUSH && HIWORD(wParam) == BN_CLICKED) {
        OnOptionChanged();
        return TRUE;
    }
    return CPageFilterImageOptions::OnCommand(wParam, lParam);
}

void CPageFilterImageAddText::OnSizeSelected(int index)
{
    // The chosen entry is put into the edit before the store, so that picking a size and typing
    // one are read from the same place. An index of -1 would empty the edit.
    if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_CLIP_SIZE)))
        size->setEditText(size->itemText(index));
    OnOptionChanged();
}

void CPageFilterImageAddText::DoDataExchange(CDataExchange* pDX)
{
    CPageFilterImageOptions::DoDataExchange(pDX);
    FCPixelAddText* stamp = Stamp();
    ObjTextStyle* style = Style();
    // Without a stamp or a style there is nothing to exchange, and the controls keep what they
    // show.
    if (!stamp || !style)
        return;
    // One call serves both directions: pDX decides whether the anchor and style are shown in the
    // controls or stored from them.
    DDX_Radio(pDX, std::span<const int>(IDC_TEXT_ANCHORS), stamp->m_nAnchor);
    ExchangeTextStyle(pDX, *this, *style);
}

void CPageFilterImageAddText::RefreshControls()
{
    ObjTextStyle* style = Style();
    if (!style || !GetSafeHwnd())
        return;
    // The button follows the stored flag, not the check box. Ticking Shadow first stores UseShadow
    // through OnOptionChanged, which then calls this method and enables the button.
    if (QWidget* drop = GetDlgItem(IDC_CLIP_DROP_SHADOW))
        drop->setEnabled(style->m_shadow && style->m_shadow->UseShadow);
    if (QWidget* smooth = GetDlgItem(IDC_CLIP_SMOOTH_EDGE))
        smooth->setEnabled(style->m_smoothEdge && style->m_smoothEdge->UseSmoothEdge);
}

void CPageFilterImageAddText::OnDropShadow()
{
    // The shadow is edited in the bound style itself. Only a true result is announced, and
    // OnOptionChanged then stores the other controls along with it.
    if (ObjTextStyle* style = Style(); style && EditTextShadow(*style, this))
        OnOptionChanged();
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterImageAddText::CreateProcessor()
{
    FCPixelAddText* stamp = Stamp();
    ObjTextStyle* style = Style();
    if (!stamp || !style)
        return CPageFilterImageOptions::CreateProcessor();
    // The new stamp gets a text object of its own, made from the current style, and takes over the
    // smoothing mode and anchor. Without a stamp or style the base class decides what to create.
    return std::make_unique<FCPixelAddText>(std::make_unique<CTextObj>(*style), stamp->m_nSmoothMode,
                                            stamp->m_nAnchor);
}
