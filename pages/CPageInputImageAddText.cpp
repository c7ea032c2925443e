#include "pages/CPageInputImageAddText.h"

#include "capture/InputOptions.h"
#include "controls/Ids.h"
#include "drawing/CTextObj.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "platform/pack/CButtonBrush.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

const char* const kSizes[] = {" 8", " 9", " 10", " 11", " 12", " 14", " 16", " 18", " 20"};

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

CClipboardOptions* CPageInputImageAddText::Options() const
{
    return dynamic_cast<CClipboardOptions*>(Option);
}

ObjTextStyle* CPageInputImageAddText::Style() const
{
    CClipboardOptions* o = Options();
    return o && o->TextObj ? o->TextObj->GetTextStyle() : nullptr;
}

BOOL CPageInputImageAddText::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* fontRow = new QHBoxLayout;
    auto* font = new CBCGPFontComboBox(page);
    font->setAccessibleName("Font");
    font->Setup(DEVICE_FONTTYPE | TRUETYPE_FONTTYPE);
    font->SelectFont("Arial");
    SetDlgItem(IDC_CLIP_FONT, font);
    auto* size = new QComboBox(page);
    size->setAccessibleName("Size");
    size->setEditable(true);
    for (const char* s : kSizes)
        size->addItem(s);
    size->setMaximumWidth(70);
    SetDlgItem(IDC_CLIP_SIZE, size);
    fontRow->addWidget(font, 1);
    fontRow->addWidget(size);
    column->addLayout(fontRow);

    auto* styleRow = new QHBoxLayout;
    for (auto [id, text, name] : {std::tuple{IDC_CLIP_BOLD, "B", "Bold"},
                                  std::tuple{IDC_CLIP_ITALIC, "I", "Italic"},
                                  std::tuple{IDC_CLIP_UNDERLINE, "U", "Underline"}}) {
        QCheckBox* box = Check(this, page, id, text);
        box->setAccessibleName(name);
        box->setToolTip(name);
        styleRow->addWidget(box);
    }
    auto* align = new QButtonGroup(page);
    for (auto [id, name] : {std::pair{IDC_CLIP_ALIGN_NEAR, "Align Left"},
                            std::pair{IDC_CLIP_ALIGN_CENTER, "Center"},
                            std::pair{IDC_CLIP_ALIGN_FAR, "Align Right"}})
        styleRow->addWidget(Radio(this, page, align, id, name));
    styleRow->addWidget(Check(this, page, IDC_CLIP_VERTICAL, "V"));
    styleRow->addStretch(1);
    column->addLayout(styleRow);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel("Text color:", page));
    auto* brush = new CButtonBrush(page);
    brush->setAccessibleName("Text color");
    brush->EnableAutomaticButton("Automatic", 0);
    brush->EnableOtherButton("Other Colors");
    brush->EnableFillEffectButton("Fill Effect");
    SetDlgItem(IDC_CLIP_BRUSH, brush);
    colorRow->addWidget(brush);
    colorRow->addStretch(1);
    column->addLayout(colorRow);

    auto* shadowRow = new QHBoxLayout;
    shadowRow->addWidget(Check(this, page, IDC_CLIP_SHADOW, "Shadow"));
    QPushButton* drop = Button(this, page, IDC_CLIP_DROP_SHADOW, "Drop Shadow");
    shadowRow->addWidget(drop);
    QPushButton* smooth = Button(this, page, IDC_CLIP_SMOOTH_EDGE, "Smooth Edge");
    smooth->hide();
    shadowRow->addStretch(1);
    column->addLayout(shadowRow);
    QLineEdit* text = Edit(this, page, IDC_CLIP_TEXT, "Text");
    text->hide();
    column->addStretch(1);

    for (int id : {IDC_CLIP_BOLD, IDC_CLIP_ITALIC, IDC_CLIP_UNDERLINE, IDC_CLIP_ALIGN_NEAR,
                   IDC_CLIP_ALIGN_CENTER, IDC_CLIP_ALIGN_FAR, IDC_CLIP_VERTICAL, IDC_CLIP_SHADOW})
        NotifyOnClick(id);
    QObject::connect(font, &QComboBox::currentIndexChanged, page, [this] { UpdateAndNotify(); });
    QObject::connect(size, &QComboBox::activated, page,
                     [this](int index) { OnFontSizeSelected(index); });
    QObject::connect(size->lineEdit(), &QLineEdit::textEdited, page,
                     [this] { UpdateAndNotify(); });
    return CPageInput::OnInitDialog();
}

void CPageInputImageAddText::OnFontSizeSelected(int index)
{
    if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(IDC_CLIP_SIZE)))
        size->setEditText(size->itemText(index));
    UpdateAndNotify();
}

void CPageInputImageAddText::DoDataExchange(CDataExchange* pDX)
{
    ObjTextStyle* style = Style();
    if (!style)
        return;
    auto* brush = dynamic_cast<CButtonBrush*>(GetDlgItem(IDC_CLIP_BRUSH));
    auto* font = dynamic_cast<CBCGPFontComboBox*>(GetDlgItem(IDC_CLIP_FONT));
    const int fontStyle = style->m_font ? style->m_font->GetStyle() : 0;
    int bold = (fontStyle & Gdiplus::FontStyleBold) ? 1 : 0;
    int italic = (fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0;
    int underline = (fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0;
    int alignment = style->m_format ? int(style->m_format->GetAlignment()) : 0;
    int vertical = style->m_format && style->m_format->GetFormatFlags() == 2 ? 1 : 0;
    int fontSize = style->m_font ? int(style->m_font->GetSize()) : 0;
    int shadow = style->m_shadow && style->m_shadow->UseShadow ? 1 : 0;

    if (!pDX->m_bSaveAndValidate) {
        if (font && style->m_font)
            font->SelectFont(style->m_font->Family().Name());
        if (brush)
            brush->SetBrush(style->m_brush.get());
    }
    DDX_Radio(pDX, ALIGN_IDS, alignment);
    DDX_Check(pDX, IDC_CLIP_VERTICAL, vertical);
    DDX_Check(pDX, IDC_CLIP_BOLD, bold);
    DDX_Check(pDX, IDC_CLIP_ITALIC, italic);
    DDX_Check(pDX, IDC_CLIP_UNDERLINE, underline);
    DDX_Text(pDX, IDC_CLIP_SIZE, fontSize);
    DDX_Check(pDX, IDC_CLIP_SHADOW, shadow);
    DDX_Text(pDX, IDC_CLIP_TEXT, style->Text);
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;

    if (!style->m_format)
        style->m_format = std::make_unique<Gdiplus::StringFormat>();
    style->m_format->SetAlignment(alignment == 0   ? Gdiplus::StringAlignmentNear
                                  : alignment == 1 ? Gdiplus::StringAlignmentCenter
                                                   : Gdiplus::StringAlignmentFar);
    style->m_format->SetFormatFlags(vertical ? 2 : 0);
    if (brush) {
        style->m_brush.reset(brush->CloneBrush());
    }
    if (fontSize > 0 && font) {
        const int bits = (bold ? Gdiplus::FontStyleBold : 0) |
                         (italic ? Gdiplus::FontStyleItalic : 0) |
                         (underline ? Gdiplus::FontStyleUnderline : 0);
        style->m_font = std::make_unique<Gdiplus::Font>(font->GetSelFont(), Gdiplus::REAL(fontSize),
                                                        bits, Gdiplus::UnitPixel);
    }
    if (!style->m_shadow)
        style->m_shadow = std::make_unique<ObjShadow>();
    style->m_shadow->UseShadow = shadow;
}

void CPageInputImageAddText::UpdateControls()
{
    ObjTextStyle* style = Style();
    // The shadow dialog belongs to the drawing tools' dialogs, not built yet: "Drop Shadow"
    // stays off.
    EnableControls(this, {IDC_CLIP_DROP_SHADOW}, false);
    EnableControls(this, {IDC_CLIP_SMOOTH_EDGE},
                   style && style->m_smoothEdge && style->m_smoothEdge->UseSmoothEdge != 0);
}
