/*
 * Builds two option pages, one for a caption drawn over video and one for a watermark image, whose
 * controls edit the filter behind m_pFilter directly. Both pages cast that pointer to their own
 * type at each use, so with no filter, or one of another type, their previews draw nothing. Rows
 * lays out the controls and their bindings, and changes are reported through OnOptionChanged.
 * RefreshControls asks for a repaint, upon which the preview button calls back into DrawPreview,
 * and that runs the filter's own Prepare, Draw and Release.
 */
#include "pages/VideoFilterPages.h"

#include "controls/CQuorvexEdit.h"
#include "controls/PreviewButtons.h"
#include "filters/CVideoFilterCaption.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/CPageFilterCaption.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/WindowMessages.h"
#include "platform/gdiplus/GdiDC.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"

#include <QLineEdit>

using namespace pages_ids;

namespace {

// What the caption's name template does, as the page describes it.
QString NamingDescription(const CNameTemplate& t)
{
    // Only method 1 shows the template's text: a Filename of "Demo" reads "Fixed File Name :
    // Demo". A method outside 0 to 2 gives an empty description.
    switch (t.FileNamingMethod) {
    case 0: return QStringLiteral("Prompt for File Name");
    case 1: return QStringLiteral("Fixed File Name : %1").arg(t.Filename);
    case 2: return QStringLiteral("Automatic File Name");
    default: return {};
    }
}

// The face of a drawn preview button as it is drawn now.
QImage PreviewFace(const CWnd& page, int id)
{
    // A missing control and one of another type both end as a null image.
    auto* button = dynamic_cast<CDrawnPreviewButton*>(page.GetDlgItem(id));
    return button ? button->RenderFace() : QImage();
}

// The drawing callback is copied into the button. The callbacks passed in here capture the page,
// so the button must not draw once the page is gone.
kit::Control DrawnPreview(int id, const QString& name, QSize minimum, CDrawnPreviewButton::Drawing draw)
{
    return kit::Custom<CDrawnPreviewButton>(id, name).Setup([minimum, draw](CDrawnPreviewButton* b) {
        b->setMinimumSize(minimum);
        b->SetDrawing(draw);
    });
}

} // namespace

// --- caption ------------------------------------------------------------------------------------

CPageVideoFilterCaption::CPageVideoFilterCaption()
    : CPageFilterWithOptions(IDD_VIDEO_CAPTION, CPageFilterCaption::IDS_CAPTION)
{
}

// Looked up at each call instead of being kept, so bindings and handlers follow m_pFilter when it
// changes.
CVideoFilterCaption* CPageVideoFilterCaption::Caption() const
{
    return dynamic_cast<CVideoFilterCaption*>(m_pFilter);
}

kit::Table CPageVideoFilterCaption::Rows()
{
    using C = CVideoFilterCaption;
    // The bindings get a way to find the caption, not the caption itself, as the table may be
    // built before a filter is bound.
    kit::Of<C> o([this] { return Caption(); });
    auto changed = [this] { OnOptionChanged(); };
    // Turns a pointer to a colour member into a getter for that colour's address, null while there
    // is no caption. The inner lambda copies the member pointer because it is called after this
    // function has returned.
    auto colour = [this](COLORREF C::*field) {
        return [this, field]() -> DWORD* {
            C* c = Caption();
            return c ? &(c->*field) : nullptr;
        };
    };
    // The place across the top, colours beside the effects, then the caption's text and the
    // preview.
    kit::Table rows;
    AddAnchorRadios(rows, IDC_VIDEO_CAPTION_POSITION, kit::Choice(o(&C::Direction)), changed);
    // The radios went into an empty table, so the front row is theirs; it is stretched over both
    // columns to sit above the two groups of row 1.
    rows.front().At(0, 0, 1, 2);
    rows.insert(rows.end(), {
        kit::Group("Colors").At(1, 0),
            kit::Label("Te&xt Color:"),
            ColourButton(IDC_VIDEO_TEXT_COLOR, "Text Color", 0x0000FF, colour(&C::Foreground), false).Beside(),
            kit::Label("&Shadow Color:"),
            ColourButton(IDC_VIDEO_SHADOW_COLOR, "Shadow Color", 0x808080, colour(&C::ShadowColor), false).Beside(),
            kit::Label("Outline &Color:"),
            ColourButton(IDC_VIDEO_OUTLINE_COLOR, "Outline Color", 0x00FFFF, colour(&C::Outline), false).Beside(),
            kit::Label("&Background Color:"),
            ColourButton(IDC_VIDEO_BACK_COLOR, "Background Color", 0, colour(&C::Background), false).Beside(),
        kit::End(),
        kit::Panel().At(1, 1),
            kit::Check(IDC_VIDEO_TRANSPARENT, "&Transparent Background")
                .Bind(kit::Checked(o(&C::Transparent))).Action(changed),
            kit::Check(IDC_VIDEO_DROP_SHADOW, "&Drop Shadow").Bind(kit::Checked(o(&C::UseShadow))).Action(changed),
            kit::Check(IDC_VIDEO_OUTLINED, "&Outlined Shadow").Bind(kit::Checked(o(&C::UseOutlined))).Action(changed),
            kit::Button(IDC_VIDEO_FONT, "Font...").Action([this] { OnFont(); }),
            kit::Stretch(),
        kit::End(),
        kit::Group("Caption").At(2, 0, 1, 2),
            kit::Edit(IDC_VIDEO_NAMING, "Caption naming").Setup([](QLineEdit* e) { e->setReadOnly(true); }),
            kit::Button(IDC_VIDEO_NAMING_OPTION, "&Option...").Beside().Action([this] { OnNamingOption(); }),
        kit::End(),
        kit::Group("Preview").At(3, 0, 1, 2),
            DrawnPreview(IDC_VIDEO_CAPTION_PREVIEW, "Caption preview", QSize(300, 90),
                         [this](CDC& dc, int w, int h) { DrawPreview(dc, w, h); }),
        kit::End(),
    });
    return rows;
}

void CPageVideoFilterCaption::DoDataExchange(CDataExchange* pDX)
{
    // The base exchange must run in both directions, so it comes before the early return for
    // storing.
    CPageFilterWithOptions::DoDataExchange(pDX);
    // The description is shown only; storing never writes it back.
    if (pDX->m_bSaveAndValidate)
        return;
    // The naming edit has no binding in Rows, so its text is set here at each load. Without a
    // caption it is emptied, which keeps an earlier filter's description from staying.
    CVideoFilterCaption* caption = Caption();
    if (auto* naming = qobject_cast<QLineEdit*>(GetDlgItem(IDC_VIDEO_NAMING)))
        naming->setText(caption ? NamingDescription(caption->GetTemplate()) : QString());
}

void CPageVideoFilterCaption::RefreshControls()
{
    // QWidget::update only queues the repaint, so several changes in a row can end in a single
    // drawing.
    if (QWidget* preview = GetDlgItem(IDC_VIDEO_CAPTION_PREVIEW))
        preview->update();
}

void CPageVideoFilterCaption::OnFont()
{
    CVideoFilterCaption* caption = Caption();
    if (!caption)
        return;
    PromptRequest request;
    request.kind = PromptRequest::Font;
    request.caption = QStringLiteral("Font");
    // The font goes through the prompt as text, written by QFont::toString and read back by
    // fromString.
    request.path = FontFromLogFont(caption->GetLogFont()).toString();
    const PromptAnswer answer = Ask(request);
    QFont font;
    // The text is parsed only after OK, and one that cannot be parsed leaves the caption's font as
    // it was.
    if (answer.result != IDOK || !font.fromString(answer.text))
        return;
    caption->SetLogFont(LogFontFromFont(font));
    RefreshControls();
}

void CPageVideoFilterCaption::OnNamingOption()
{
    CVideoFilterCaption* caption = Caption();
    if (!caption)
        return;
    CDlgFilterCaption dialog(IDD_FILTER_CAPTION, this);
    // The dialog edits its own m_Template, so leaving it by anything but OK changes nothing in the
    // caption.
    dialog.m_Template = caption->GetTemplate();
    if (dialog.DoModal() != IDOK)
        return;
    caption->GetTemplate() = dialog.m_Template;
    // Loads the controls again so that the naming description shows the new template, before the
    // change is announced.
    UpdateData(FALSE);
    OnOptionChanged();
}

// The const covers the page only: the filter reached through m_pFilter is altered while the
// drawing runs.
void CPageVideoFilterCaption::DrawPreview(CDC& dc, int width, int height) const
{
    CVideoFilterCaption* caption = Caption();
    if (!caption)
        return;
    // The product name stands in for whatever the caption takes when recording: the template's
    // method and text are put back after drawing.
    CNameTemplate& t = caption->GetTemplate();
    // t refers to the caption's live template, so both fields are saved before they are
    // overwritten. A return added between here and the restore would leave the product name in the
    // user's caption.
    const int method = t.FileNamingMethod;
    const QString text = t.Filename;
    // Method 1 is the fixed name, which makes the caption take its text from Filename.
    t.FileNamingMethod = 1;
    t.Filename = LoadStringText(IDS_PRODUCT_NAME);
    if (caption->Prepare(&dc, width, height))
        caption->Draw(&dc, width, height);
    // Release runs whether or not Prepare succeeded, and before the template gets its own text
    // back.
    caption->Release();
    t.FileNamingMethod = method;
    t.Filename = text;
}

QImage CPageVideoFilterCaption::RenderPreview() const
{
    return PreviewFace(*this, IDC_VIDEO_CAPTION_PREVIEW);
}

// --- watermark ----------------------------------------------------------------------------------

CPageVideoFilterWatermark::CPageVideoFilterWatermark()
    : CPageFilterWithOptions(IDD_VIDEO_WATERMARK, IDS_WATERMARK_CAPTION)
{
}

CWatermarkOptions* CPageVideoFilterWatermark::Watermark() const
{
    return dynamic_cast<CWatermarkOptions*>(m_pFilter);
}

kit::Table CPageVideoFilterWatermark::Rows()
{
    kit::Of<CWatermarkOptions> o([this] { return Watermark(); });
    auto changed = [this] { OnOptionChanged(); };
    kit::Table rows;
    // Direction is a DWORD while DDX_Radio exchanges an int, so the value passes through a local.
    // A negative index is not stored: -1 would become 4294967295 as a DWORD.
    AddAnchorRadios(rows, IDC_ANCHOR_FIRST, kit::Binding([this](CDataExchange* pDX, int, std::span<const int> ids) {
        CWatermarkOptions* w = Watermark();
        if (!w)
            return;
        int anchor = int(w->Direction);
        DDX_Radio(pDX, ids, anchor);
        if (pDX->m_bSaveAndValidate && anchor >= 0)
            w->Direction = DWORD(anchor);
    }), changed);
    // The getter returns the address of Alpha, so the group edits the filter's opacity in place,
    // from 0 to 255. Null stands for no watermark.
    AddGroup(rows, 0, "Opacity:", 0, 255, [this]() -> int* {
        CWatermarkOptions* w = Watermark();
        return w ? &w->Alpha : nullptr;
    });
    rows.insert(rows.end(), {
        kit::Group("Image Path"),
            kit::Custom<CQuorvexEdit>(IDC_EFFECT_IMAGE_PATH, "Image Path")
                .Setup([](CQuorvexEdit* edit) {
                    edit->EnableFileBrowseButton("png", GetImageTypeFilter(0));
                    edit->SetCategoryFolder(IDS_FRAME_CATEGORY);
                })
                .Bind(kit::Text(o(&CWatermarkOptions::m_strWatermark))),
        kit::End(),
        kit::Group("Preview"),
            DrawnPreview(IDC_WATERMARK_PREVIEW, "Watermark preview", QSize(240, 120),
                         [this](CDC& dc, int w, int h) { DrawPreview(dc, w, h); }),
        kit::End(),
    });
    return rows;
}

BOOL CPageVideoFilterWatermark::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The path edit has no action in Rows, so its EN_CHANGE is turned into a change notice here.
    // Its other notifications go on to the base class.
    if (LOWORD(wParam) == IDC_EFFECT_IMAGE_PATH && HIWORD(wParam) == EN_CHANGE) {
        OnOptionChanged();
        return TRUE;
    }
    return CPageFilterWithOptions::OnCommand(wParam, lParam);
}

void CPageVideoFilterWatermark::RefreshControls()
{
    if (QWidget* preview = GetDlgItem(IDC_WATERMARK_PREVIEW))
        preview->update();
}

void CPageVideoFilterWatermark::DrawPreview(CDC& dc, int width, int height) const
{
    CWatermarkOptions* w = Watermark();
    // An empty path means no picture has been chosen, so the preview stays blank without trying to
    // load one.
    if (!w || w->m_strWatermark.isEmpty())
        return;
    // The size reaches the watermark through Prepare, and Draw gets 0, 0 as its last arguments.
    // Release is paired with a successful Prepare only.
    if (w->Prepare(&dc, width, height)) {
        w->Draw(&dc, 0, 0);
        w->Release();
    }
}

QImage CPageVideoFilterWatermark::RenderPreview() const
{
    return PreviewFace(*this, IDC_WATERMARK_PREVIEW);
}
