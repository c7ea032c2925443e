#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTextPlaceTool.h"
#include "controls/CTool.h"
#include "controls/ZToomToDlg.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CPainterDoc.h"
#include "editor/CCategoryManagerBar.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CTaskPanePainter.h"
#include "editor/EditorServices.h"
#include "capturewindows/CDlgOption.h"
#include "editor/Ids.h"
#include "editor/ImageUtilities.h"
#include "editor/bars/CColorListCtrl.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/CDlgSwapColor.h"
#include "editor/PainterViewInput.h"
#include "editor/QuickTools.h"
#include "filters/CFilters.h"
#include "effects/ColourSubstitution.h"
#include "effects/Resize.h"
#include "imaging/AlphaComposite.h"
#include "imaging/FCPixelFill.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

IMPLEMENT_QV_DYNCREATE(CPainterView, 0)

namespace {

using namespace editor_ids;

constexpr UINT ID_ZOOM_IN = 15255;
constexpr UINT ID_ZOOM_OUT = 15256;
constexpr UINT ID_ZOOM_FIT = 15258;
constexpr UINT ID_SWAP_COLOR = 33464;
constexpr UINT ID_ZOOM_ACTUAL = 15259;
constexpr UINT ID_ZOOM_TO = 15257;
constexpr UINT ID_ZOOM_TO_2 = 59144;

constexpr int kZoomMax = 100;
constexpr int kZoomMin = -100;
// The zoom steps the zoom commands, the wheel and the slider go through, as zoom factors:
// 12.5, 25, 33, 50, 100, 200, 300, 400 and 800 %.
constexpr int kZoomSteps[] = {-8, -4, -3, -2, 1, 2, 3, 4, 8};
constexpr int kZoomStepCount = int(std::size(kZoomSteps));
// A wheel turn without Ctrl scrolls by this many pixels a notch.
constexpr int kWheelScroll = 60;

// How many times larger than the picture a zoom factor shows it.
double ZoomRatio(int z)
{
    return z >= 2 ? double(z) : z <= -2 ? 1.0 / -z : 1.0;
}
constexpr int kRedrawTimer = 12;
constexpr UINT kRedrawPeriod = 1000;

// Settings of the view.
constexpr const char* kSettings = "Settings";
constexpr const char* kGrid = "Grid";
constexpr const char* kHandles = "Handles";
constexpr const char* kBackgroundValue = "Background";
constexpr const char* kShadow = "Shadow";
constexpr const char* kEffect = "Effect";
constexpr const char* kDocProperty = "doc property";
// The image editor's own value: its paper must not become the text editor's.
constexpr const char* kPaper = "painter paper";
constexpr COLORREF kDefaultPaper = 0x808080;

// The selection shapes' colour as the one value the document takes. The colour's four bytes sit
// at any offset in the style, so they are copied rather than read in place.
DWORD SelectColourOf(const ObjSelectStyle& style)
{
    static_assert(sizeof(style.SelectColor) == sizeof(DWORD));
    DWORD colour = 0;
    std::memcpy(&colour, &style.SelectColor, sizeof colour);
    return colour;
}

// The checkerboard under transparent pixels.
constexpr int kCheckerCell = 32;
constexpr QRgb kCheckerWhite = 0xFFFFFFFF;
constexpr QRgb kCheckerPink = 0xFFFF80C0; // RGB(255, 128, 192)

// The grid's pattern: alternating white and navy pixels.
constexpr QRgb kGridWhite = 0xFFFFFFFF;
constexpr QRgb kGridNavy = 0xFF000080;

// Messages the view shows.
constexpr UINT IDS_NEED_IMAGE_FILE = 261;

// Commands the view posts to the top-level frame.
constexpr UINT ID_CANCEL_CAPTURE = 6842;

COLORREF g_crPaper = kDefaultPaper;
int g_nInitialisedViews = 0;

PropertyBarList& SharedBarList()
{
    static PropertyBarList list;
    return list;
}

// The editor's effect chain and the number of views that hold it (user-interface thread only).
constexpr const char* kImageFiltersKey = "ImageFiltersOfDoc";
std::unique_ptr<CImageFilters> g_pImageFilters;
int g_nImageFilterUsers = 0;

QString ImageFiltersKey()
{
    return appprofile::ApplicationKey() + "\\" + QString::fromLatin1(kImageFiltersKey);
}

void LoadImageFilters()
{
    if (!g_pImageFilters) {
        g_pImageFilters = std::make_unique<CImageFilters>();
        // A list never saved, or saved by a damaged store, starts with the effects' defaults.
        auto stored = std::make_unique<CImageFilters>();
        if (stored->Load(ImageFiltersKey()))
            *g_pImageFilters = *stored;
    }
    ++g_nImageFilterUsers;
}

// The last view releases the list; it was stored whenever it changed.
void ReleaseImageFilters()
{
    if (g_nImageFilterUsers <= 0 || --g_nImageFilterUsers > 0)
        return;
    g_pImageFilters.reset();
}

int ReadSetting(const char* section, const char* entry, int def)
{
    return int(appprofile::GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry),
                                         def));
}

void WriteSetting(const char* section, const char* entry, int value)
{
    appprofile::WriteProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), value);
}

QColor FromColorref(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::filesystem::path FilePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool IsEmptyBox(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

RECT BoundsOf(const CObj& obj)
{
    RECT rc{0, 0, 0, 0};
    obj.GetBoundingRect(&rc);
    return RECT{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)};
}

POINT UnpackPoint(WPARAM w)
{
    return POINT{short(LOWORD(DWORD(w))), short(HIWORD(DWORD(w)))};
}

// Four bytes red, green, blue, alpha from the low byte up, in pixel order.
RGBQUAD GradientColour(DWORD c)
{
    return RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(c >> 24)};
}

// A COLORREF as an opaque GDI+ colour.
Gdiplus::Color OpaqueColour(DWORD cr)
{
    return Gdiplus::Color(BYTE(cr), BYTE(cr >> 8), BYTE(cr >> 16));
}

void ShowMessage(UINT id)
{
    AfxMessageBox(LoadStringText(id), MB_OK | MB_ICONWARNING);
}

// The message with its "%s" replaced, also by an empty text.
void ShowMessage(UINT id, const QString& arg)
{
    AfxMessageBox(LoadStringText(id).replace(QStringLiteral("%s"), arg), MB_OK | MB_ICONWARNING);
}

// The layer keeps a copy of its pixels so that everything painted on it until the next command
// undoes in one step.
class FCCmdLayerUndoPoint : public FCCmdLayerOperation
{
public:
    using FCCmdLayerOperation::FCCmdLayerOperation;

protected:
    void ProcessLayer(FCObjCanvas&, FCObjLayer&, FCProgressSink*) override {}
};

} // namespace

void RenderViewImage(const FCObjCanvas& canvas, FCObjImage& img)
{
    if (!img.Create(canvas.Width(), canvas.Height(), 32)) {
        img.Destroy();
        return;
    }
    RenderViewImageArea(canvas, img, QRect(0, 0, img.Width(), img.Height()));
}

void RenderViewImageArea(const FCObjCanvas& canvas, FCObjImage& img, const QRect& area)
{
    const QRect part = area.intersected(QRect(0, 0, img.Width(), img.Height()));
    if (part.isEmpty() || img.ColorBits() != 32)
        return;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.GetBits(0, y));
        for (int x = part.left(); x <= part.right(); ++x)
            row[x] = ((x / kCheckerCell + y / kCheckerCell) % 2) ? kCheckerPink : kCheckerWhite;
    }
    const RECT clip{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = canvas.GetLayer(i);
        if (!layer->Visible)
            continue;
        const POINT p = layer->GetGraphObjPos();
        BlendImage(img, *layer, p.x, p.y, layer->Alpha, clip);
    }
}

BEGIN_MESSAGE_MAP(CPainterView, CDrawView)
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_ZOOM_ACTUAL, OnZoomActualSize)
    ON_COMMAND(ID_ZOOM_FIT, OnZoomFit)
    ON_COMMAND(ID_ZOOM_TO, OnZoomTo)
    ON_COMMAND(ID_ZOOM_TO_2, OnZoomTo)
    ON_COMMAND(ID_SWAP_COLOR, OnSwapColor)
    ON_COMMAND(ID_SHOW_EFFECT_CATEGORIES, OnShowEffectCategories)
    ON_COMMAND(ID_SHOW_CAPTURE_FOLDER, OnShowCaptureFolder)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_ACTUAL, OnUpdateZoomActualSize)
    ON_MESSAGE(WM_TOOL_POINT, OnToolPoint)
    ON_MESSAGE(WM_TOOL_STYLE_CHANGED, OnToolStyleChanged)
    ON_MESSAGE(WM_SELECTION_BAR_COMMAND, OnSelectionBarCommand)
    ON_MESSAGE(WM_PAN_MOVE_LAYER, OnMoveLayer)
    ON_MESSAGE(WM_TOOL_ROTATE, OnRotate)
    ON_MESSAGE(WM_INSERT_FILE, OnInsertFileMessage)
    ON_MESSAGE(WM_CATEGORY_FILE_CHOSEN, OnBrowseItemSelected)
    ON_MESSAGE(WM_RELAYOUT_VIEWS, OnRelayoutViews)
    ON_MESSAGE(WM_VIEW_IDLE, OnViewIdle)
    ON_MESSAGE(WM_SHOW_PAGE, OnShowPage)
    ON_MESSAGE(ids::WM_RICH_TEXT_CHANGED, OnRichTextChanged)
    ON_MESSAGE(pages_ids::WM_SHEET_PREVIEW, OnEffectPreview)
END_MESSAGE_MAP()

CPainterView::CPainterView()
{
    m_nEffect = ReadSetting(kSettings, kEffect, 0);
    m_crBackground = COLORREF(ReadSetting(kSettings, kBackgroundValue, int(kDefaultPaper)));
    m_bGrid = ReadSetting(kSettings, kGrid, 0) != 0;
    m_bHandles = ReadSetting(kSettings, kHandles, 1) != 0;
    m_bShadow = ReadSetting(kSettings, kShadow, 1) != 0;
    m_crPaper = g_crPaper;
    SetDrawHandles(m_bHandles);
    LoadImageFilters();
}

CPainterView::~CPainterView()
{
    ReleaseImageFilters();
}

CImageFilters* CPainterView::GetImageFilters()
{
    return g_pImageFilters.get();
}

bool CPainterView::StoreImageFilters()
{
    return g_pImageFilters && g_pImageFilters->Save(ImageFiltersKey());
}

std::unique_ptr<FCObjImage> CPainterView::MaskedCurrentLayer()
{
    CPainterDoc* doc = GetPainterDoc();
    const FCObjLayer* layer = doc ? doc->GetCanvas().GetCurrentLayer() : nullptr;
    if (!layer)
        return nullptr;
    auto image = std::make_unique<FCObjImage>();
    doc->GetCanvas().GetSelection().GetMaskedImage(*layer, *image, 0xFFFFFFFF);
    return image;
}

CPainterDoc* CPainterView::GetPainterDoc() const
{
    return dynamic_cast<CPainterDoc*>(GetDocument());
}

// --- tool slots -------------------------------------------------------------------------------------

CObj* CPainterView::HitTestObject(POINT point, int& bClient)
{
    if (CObj* obj = CDrawView::HitTestObject(point, bClient))
        return obj;
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return nullptr;
    const POINT pt = ViewToImagePoint(ClientToLogical(point));
    FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
    if (!layer || layer->Locked)
        return nullptr;
    CObj* obj = doc->GetCurrentObject();
    if (obj && obj->StartDrag(pt.x, pt.y)) {
        bClient = 0;
        return obj;
    }
    return nullptr;
}

PropertyBarList& CPainterView::GetPropertyBarList()
{
    return SharedBarList();
}

FCObjCanvas* CPainterView::GetCanvas()
{
    CPainterDoc* doc = GetPainterDoc();
    return doc ? &doc->GetCanvas() : nullptr;
}

std::unique_ptr<CTool> CPainterView::CreateTool(int nKind, int& nRemember)
{
    if (nKind == kTextToolKind) {
        nRemember = 0;
        return std::make_unique<CTextPlaceTool>(this);
    }
    return CDrawView::CreateTool(nKind, nRemember);
}

void CPainterView::SelectTool(int nKind)
{
    SwitchQuickToolStyle(GetToolSettings(), GetToolKind(), nKind);
    CDrawView::SelectTool(nKind);
    // The Category Manager shows the entries that suit the tool.
    if (CPainterMainFrame* main = GetPainterMainFrame())
        if (CCategoryManagerBar* bar = main->GetCategoryBar())
            bar->SetKind(GetToolKind());
}

int CPainterView::CommitMode()
{
    return IsShiftDown() ? 1 : IsControlDown() ? 2 : GetToolSettings().SelectStyle.SelectMode;
}

QString CPainterView::ToolHintText(UINT nStringId) const
{
    static const QRegularExpression capture(
        QStringLiteral("(\\s*or)?[\\s-]*[Cc]lick 'q' to cancel the capture\\.?"));
    QString text = CDrawView::ToolHintText(nStringId);
    text.remove(capture);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.trimmed();
}

void CPainterView::CommitToolObject(CObj* pObj)
{
    CDrawView::ReleaseMouse();
    CWaitCursor wait;
    std::unique_ptr<CObj> obj(pObj);
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return;
    DrawToolSettings& settings = GetToolSettings();
    const bool toolTracking = GetCurrentTool() && GetCurrentTool()->IsTracking();
    const bool transformTracking = GetTransformTool() && GetTransformTool()->IsTracking();
    const int kind = GetToolKind();
    if (toolTracking) {
        switch (kind) {
        case 41: {
            // The zoom box: a click zooms a step, a box zooms to show it.
            const RECT rc = obj ? BoundsOf(*obj) : RECT{0, 0, 0, 0};
            if (IsEmptyBox(rc))
                IsShiftDown() ? ZoomOut() : ZoomIn();
            else
                ZoomToRect(rc);
            return;
        }
        case 38:
            ApplyGradientFill(obj.release());
            return;
        case kPixelateToolKind:
        case kBlurToolKind: {
            // The area under the box, pixelated or blurred, as a layer of its own.
            if (!obj)
                return;
            ObjectClientToLogical(obj.get());
            ObjectViewToImage(obj.get());
            auto layer = std::make_unique<FCObjLayer>();
            if (MakeCensorLayer(doc->GetCanvas(), BoundsOf(*obj), kind == kBlurToolKind,
                                settings.Censor, *layer))
                doc->AddPictureLayer(std::move(layer));
            Invalidate();
            return;
        }
        case 43:
            // A rich-text box takes the rich-text editor's text as its picture.
            if (auto* text = dynamic_cast<CTextObj*>(obj.get()))
                if (text->GetTextStyle() && text->GetTextStyle()->UseRichEdit) {
                    // Drawn at the size the box has on the picture, not on the screen.
                    std::unique_ptr<CObj> onPicture(text->Clone());
                    ObjectClientToLogical(onPicture.get());
                    ObjectViewToImage(onPicture.get());
                    const RECT rc = BoundsOf(*onPicture);
                    auto picture = std::make_unique<FCObjImage>();
                    if (picture->Create(rc.right - rc.left, rc.bottom - rc.top, 32)) {
                        RenderRichText(*picture);
                        text->SetPicture(std::move(picture));
                    }
                }
            break;
        case 33:
            doc->ReplaceCurrentObject(nullptr, 1);
            OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
            return;
        case 36: {
            if (!obj || !obj->HasStyle())
                return;
            ObjectClientToLogical(obj.get());
            ObjectViewToImage(obj.get());
            const RECT rc = BoundsOf(*obj);
            if (settings.LastFile.m_strExternalFile.isEmpty())
                return;
            std::unique_ptr<CObj> loaded = LoadObjectFromFile(settings.LastFile.m_strExternalFile);
            if (!loaded)
                return;
            const RECT lr = BoundsOf(*loaded);
            if (lr.right > lr.left && lr.bottom > lr.top)
                loaded->Scale(float(rc.right - rc.left) / float(lr.right - lr.left),
                              float(rc.bottom - rc.top) / float(lr.bottom - lr.top));
            const RECT sr = BoundsOf(*loaded);
            loaded->Offset(rc.left - sr.left, rc.top - sr.top);
            doc->CommitShape(loaded.release(), 0);
            return;
        }
        case 34: {
            if (!obj)
                return;
            ObjectClientToLogical(obj.get());
            ObjectViewToImage(obj.get());
            const RECT rc = BoundsOf(*obj);
            if (!settings.Clip.m_strExternalFile.isEmpty())
                doc->ClipLayer(settings.Clip.m_strExternalFile, rc, settings.Clip.m_blend.Alpha,
                               settings.Clip.MaskOnly, settings.Clip.InvertPicture);
            else
                Invalidate();
            return;
        }
        case 7: {
            if (!obj)
                return;
            ObjectClientToLogical(obj.get());
            ObjectViewToImage(obj.get());
            const RECT rc = BoundsOf(*obj);
            const ObjSelectStyle& style = settings.SelectStyle;
            if (!style.m_strExternalFile.isEmpty()) {
                const DWORD colour = SelectColourOf(style);
                doc->CreateImageSelection(style.m_strExternalFile, style.SelectNumber,
                                          CommitMode(), rc, &colour);
            }
            return;
        }
        default:
            break;
        }
    }
    if (!obj)
        return;
    const RECT drawn = BoundsOf(*obj);
    if (drawn.right <= drawn.left && drawn.bottom <= drawn.top) {
        // A click without a drag (a level or upright line has a side of its own).
        if (kind == 23) {
            const QString file = settings.Stamp.m_strExternalFile;
            OnInsertCategoryItem(file);
            return;
        }
        obj.reset();
        PickLayerAtCursor();
        Invalidate();
        return;
    }
    if (!transformTracking)
        CommitFloatingShape();
    const bool selectionShape =
        kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 11;
    if (selectionShape && settings.SelectStyle.SelectFlag) {
        SetCurrentObject(obj.release());
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
        return;
    }
    ObjectClientToLogical(obj.get());
    ObjectViewToImage(obj.get());
    if (transformTracking) {
        // The move band only moves the layer; any other handle renders the object anew.
        const int render = obj->CurrentHandle == 1 ? 0 : 1;
        doc->ReplaceCurrentObject(obj.release(), render);
    } else {
        doc->CommitShape(obj.release(), CommitMode());
    }
}

void CPainterView::PickLayerAtCursor()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return;
    const QPoint g = QCursor::pos();
    POINT pt = ScreenToClient(POINT{g.x(), g.y()});
    ClientToImagePoint(pt);
    const int index = doc->GetLayerAtPoint(pt.x, pt.y);
    if (index >= 0)
        doc->SetCurrentLayer(index);
}

void CPainterView::CommitFloatingShape()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !GetCurrentObject())
        return;
    std::unique_ptr<CObj> shape(TakeCurrentObject());
    ObjectClientToLogical(shape.get());
    ObjectViewToImage(shape.get());
    doc->CommitShape(shape.release(), CommitMode());
}

LRESULT CPainterView::OnSelectionBarCommand(WPARAM wParam, LPARAM)
{
    if (wParam == 0)
        CommitFloatingShape();
    else if (wParam == 1)
        SendMessage(WM_COMMAND, ID_CROP, 0);
    return 1;
}

// --- point messages --------------------------------------------------------------------------------

LRESULT CPainterView::OnToolPoint(WPARAM wParam, LPARAM lParam)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return 0;
    const int code = HIWORD(DWORD(lParam));
    const int subCode = LOWORD(DWORD(lParam));
    POINT pt = UnpackPoint(wParam);
    const DrawToolSettings& settings = GetToolSettings();
    switch (code) {
    case 0: {
        // The eyedropper: a visible pixel of the current layer goes to the tool bar's list.
        FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
        if (!layer || subCode != 0)
            return 0;
        ClientToImagePoint(pt);
        const POINT lp = layer->GetGraphObjPos();
        const int x = pt.x - lp.x, y = pt.y - lp.y;
        if (!layer->IsInside(x, y) || layer->ColorBits() != 32)
            return 0;
        const BYTE* px = layer->GetBits(x, y);
        if (px[3] == 0)
            return 0;
        const COLORREF cr = COLORREF(px[2]) | (COLORREF(px[1]) << 8) | (COLORREF(px[0]) << 16);
        CToolDialogBar* bar = GetCurrentTool() ? GetCurrentTool()->GetPropertyBar() : nullptr;
        if (bar) {
            const bool shift = IsShiftDown(), control = IsControlDown();
            bar->AddColor(cr, shift && !control, shift);
        }
        return 0;
    }
    case 1:
        if (subCode != 0)
            return 0;
        ClientToImagePoint(pt);
        doc->CreateMagicWandSelection(pt.x, pt.y, settings.SelectStyle.SelectNumber,
                                      settings.SelectStyle.Continuous, CommitMode());
        return 0;
    case 2:
        if (subCode != 0)
            return 0;
        ApplyFill();
        return 0;
    case 3:
        switch (subCode) {
        case 0:
            return BeginBrushStroke();
        case 1:
            ContinueBrushStroke(pt);
            return 0;
        case 2:
            return 0;
        case 3:
            doc->Undo();
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void CPainterView::ApplyFill()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !doc->GetCanvas().GetCurrentLayer())
        return;
    if (!doc->ConfirmShapeToImage())
        return;
    FCObjCanvas& canvas = doc->GetCanvas();
    FCObjLayer* layer = canvas.GetCurrentLayer();
    if (!layer || !layer->IsValidImage())
        return;
    const FillProperties& fill = GetToolSettings().Fill;
    const int alpha = fill.m_blend.Alpha;
    RECT whole{0, 0, layer->Width(), layer->Height()};
    switch (fill.FillType) {
    case 0: {
        const COLORREF c = fill.FillColor;
        doc->ExecuteCommand(
            new FCCmdMaskColor(RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(alpha)}), &whole);
        break;
    }
    case 2: {
        ObjStyle style;
        style.m_brush = std::make_unique<Gdiplus::HatchBrush>(
            Gdiplus::HatchStyle(fill.HatchStyle), OpaqueColour(fill.HatchFore),
            OpaqueColour(fill.HatchBack));
        style.UsePen = 0;
        if (style.m_shadow)
            style.m_shadow->UseShadow = 0;
        CBoxObj box(style);
        box.SetTopLeft(0, 0);
        box.SetBottomRight(canvas.Width(), canvas.Height());
        auto pattern = std::make_unique<FCObjImage>();
        box.RenderToImage(*pattern);
        if (!pattern->IsValidImage())
            return;
        doc->ExecuteCommand(
            new FCCmdImgPixelProcessor(new FCPixelFillPattern(std::move(pattern), alpha, false)));
        break;
    }
    case 3: {
        if (fill.m_strExternalFile.isEmpty())
            return;
        auto texture = std::make_unique<FCObjImage>();
        if (!texture->Load(FilePath(fill.m_strExternalFile)) || !texture->IsValidImage())
            return;
        doc->ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelFillPattern(
                                std::move(texture), alpha, fill.OnlyTexture != 0)),
                            &whole);
        break;
    }
    default:
        return;
    }
    doc->UpdateAllViews(nullptr, HINT_LAYER_CHANGED,
                        reinterpret_cast<CObject*>(canvas.GetCurrentLayer()));
}

void CPainterView::ApplyGradientFill(CObj* pObj)
{
    std::unique_ptr<CObj> obj(pObj);
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !obj)
        return;
    const FillProperties& fill = GetToolSettings().Fill;
    const RECT rc = ViewToImageRect(ClientToLogicalRect(BoundsOf(*obj)));
    POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
    if (fill.GradientKind >= 0 && fill.GradientKind <= 3) {
        auto* line = dynamic_cast<CLineObj*>(obj.get());
        if (!line)
            return;
        a = ViewToImagePoint(ClientToLogical(line->Start));
        b = ViewToImagePoint(ClientToLogical(line->End));
    }
    const RGBQUAD c1 = GradientColour(fill.GradientFore), c2 = GradientColour(fill.GradientBack);
    const int alpha = fill.m_blend.Alpha;
    FCCmdArtPrider* cmd = nullptr;
    switch (fill.GradientKind) {
    case 0:
        cmd = new FCCmdMaskGradientLine(c1, c2, 0, alpha, a, b);
        break;
    case 1:
        cmd = new FCCmdMaskGradientBiLine(c1, c2, 0, alpha, a, b);
        break;
    case 2:
        cmd = new FCCmdMaskGradientConicalSym(c1, c2, 0, alpha, a, b);
        break;
    case 3:
        cmd = new FCCmdMaskGradientConicalASym(c1, c2, 0, alpha, a, b);
        break;
    case 4:
        cmd = new FCCmdMaskGradientRadial(c1, c2, 0, alpha, a, b);
        break;
    case 5:
        cmd = new FCCmdMaskGradientRect(c1, c2, 0, alpha, a, b);
        break;
    default:
        return;
    }
    obj.reset();
    doc->ExecuteCommand(cmd);
    doc->UpdateAllViews(nullptr, HINT_LAYER_CHANGED,
                        reinterpret_cast<CObject*>(doc->GetCanvas().GetCurrentLayer()));
}

// --- the paint brush ---------------------------------------------------------------------------------

int CPainterView::BeginBrushStroke()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return 0;
    PaintBrushProperties& brush = GetToolSettings().PaintBrush;
    // An image brush with no file yet paints with the brush the program ships.
    if (brush.BrushKind == 6 && brush.m_strExternalFile.isEmpty())
        brush.m_strExternalFile = ShippedPaintBrushFile();
    const Gdiplus::Color colour(255, brush.BrushColor[2], brush.BrushColor[1], brush.BrushColor[0]);
    const int w = brush.BrushWidth, h = brush.BrushHeight;
    auto tip = std::make_unique<FCObjImage>();
    std::unique_ptr<CObj> shape;
    switch (brush.BrushKind) {
    case 0:
    case 1: {
        ObjStyle style;
        style.m_brush = std::make_unique<Gdiplus::SolidBrush>(colour);
        style.UsePen = 0;
        if (style.m_shadow)
            style.m_shadow->UseShadow = 0;
        std::unique_ptr<CBoxObj> box;
        if (brush.BrushKind == 0)
            box = std::make_unique<CBoxObj>(style);
        else
            box = std::make_unique<CEllipseObj>(style);
        box->SetTopLeft(0, 0);
        box->SetBottomRight(w, h);
        shape = std::move(box);
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        PenObjStyle style;
        style.m_pen = std::make_unique<Gdiplus::Pen>(colour, 1.0f);
        if (style.m_shadow)
            style.m_shadow->UseShadow = 0;
        auto line = std::make_unique<CLineObj>(style);
        static constexpr int kEnds[4][4] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 0}};
        const int* e = kEnds[brush.BrushKind - 2];
        line->SetStartPoint(e[0] * w, e[1] * h);
        line->SetEndPoint(e[2] * w, e[3] * h);
        shape = std::move(line);
        break;
    }
    case 6: {
        if (brush.m_strExternalFile.isEmpty()) {
            ShowMessage(IDS_NEED_IMAGE_FILE);
            m_pBrushTip.reset();
            return 0;
        }
        if (!tip->Load(FilePath(brush.m_strExternalFile)) || !tip->IsValidImage())
            return 0;
        CropUniformBorder(*tip);
        tip->ConvertToTrueColor(32);
        // With the fill colour the tip keeps the file's own alpha; else its brightness is the
        // alpha. Either way it takes the brush colour.
        if (!brush.FillColorEnabled) {
            FCPixelGrayscaleAlpha grey;
            tip->ApplyProcessor(grey);
        }
        FCPixelFillColor paint(RGBQUAD{brush.BrushColor[0], brush.BrushColor[1],
                                       brush.BrushColor[2], 0},
                               -1);
        tip->ApplyProcessor(paint);
        break;
    }
    default:
        return 0;
    }
    if (shape)
        shape->RenderToImage(*tip);
    if (!tip->IsValidImage())
        return 0;
    if (!brush.UseImageSize && w != 0 && h != 0)
        Stretch(*tip, w, h);
    m_nDabStepX = tip->Width() / 10 + 1;
    m_nDabStepY = tip->Height() / 10 + 1;
    m_bStrokeStarted = false;
    m_pBrushTip = std::move(tip);
    // One undo point: the whole stroke undoes in one step.
    if (FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer())
        doc->RecordUndoStep(new FCCmdLayerUndoPoint(layer));
    return 1;
}

void CPainterView::ContinueBrushStroke(POINT point)
{
    CPainterDoc* doc = GetPainterDoc();
    FCObjLayer* layer = doc ? doc->GetCanvas().GetCurrentLayer() : nullptr;
    // A point left of or above the canvas keeps its place: the blend clips the dab.
    ClientToImagePoint(point);
    if (!layer || !m_pBrushTip || !m_pBrushTip->IsValidImage())
        return;
    const PaintBrushProperties& brush = GetToolSettings().PaintBrush;
    const int opacity = brush.FillColorEnabled ? 100 : brush.m_blend.Alpha * 100 / 255;
    const FCObjImage& tip = *m_pBrushTip;
    const POINT lp = layer->GetGraphObjPos();
    // The canvas pixels the dabs cover.
    QRect changed;
    auto dab = [&](int x, int y) {
        const int left = x - tip.Width() / 2, top = y - tip.Height() / 2;
        BlendImage(*layer, tip, left - lp.x, top - lp.y, opacity);
        changed |= QRect(left, top, tip.Width(), tip.Height());
    };
    if (!m_bStrokeStarted) {
        dab(point.x, point.y);
        m_bStrokeStarted = true;
    } else {
        const int dx = point.x - m_ptLastDab.x, dy = point.y - m_ptLastDab.y;
        const int nx = std::abs(dx) / m_nDabStepX, ny = std::abs(dy) / m_nDabStepY;
        if (nx == 0 && ny == 0)
            return;
        if (nx < ny) {
            const int sy = dy < 1 ? -m_nDabStepY : m_nDabStepY;
            const int ix = dx == 0 ? 0 : m_nDabStepY * dx / std::abs(dy);
            for (int k = 0;; ++k) {
                const int y = m_ptLastDab.y + (k + 1) * sy;
                if (sy > 0 ? y >= point.y : y <= point.y)
                    break;
                dab(m_ptLastDab.x + k * ix, y);
            }
        } else {
            const int sx = dx < 1 ? -m_nDabStepX : m_nDabStepX;
            const int iy = dy == 0 ? 0 : m_nDabStepX * dy / std::abs(dx);
            for (int k = 0;; ++k) {
                const int x = m_ptLastDab.x + (k + 1) * sx;
                if (sx > 0 ? x >= point.x : x <= point.x)
                    break;
                dab(x, m_ptLastDab.y + k * iy);
            }
        }
    }
    m_ptLastDab = point;
    CanvasAreaChanged(changed);
    // The dabs change the layer's pixels outside any command: its row's picture follows them
    // (the row's texts and the current row stay).
    if (CLayerListCtrl* list = GetBoundLayerList())
        list->GetModel()->LayerPixelsChanged(layer);
}

// --- bar and frame messages ------------------------------------------------------------------------------

LRESULT CPainterView::OnToolStyleChanged(WPARAM wParam, LPARAM)
{
    CPainterDoc* doc = GetPainterDoc();
    CObj* current = doc ? doc->GetCurrentObject() : nullptr;
    const int family = int(wParam);
    if (!current || family == STYLE_FAMILY_NONE || current->GetStyleFamily() != family)
        return 0;
    std::unique_ptr<CObj> copy(current->Clone());
    if (!copy)
        return 0;
    copy->ApplyOptions(GetToolSettings());
    doc->ReplaceCurrentObject(copy.release(), 1);
    return 0;
}

bool CPainterView::RenderRichText(FCObjImage& img)
{
    const auto& richText = GetEditorServices().richText;
    if (!richText || !img.IsValidImage())
        return false;
    // A picture of the editor's resolution: 96 pixels an inch.
    constexpr int kDotsPerMeter = 3780;
    QImage picture(img.Width(), img.Height(), QImage::Format_ARGB32);
    picture.setDotsPerMeterX(kDotsPerMeter);
    picture.setDotsPerMeterY(kDotsPerMeter);
    picture.fill(Qt::white);
    DWORD paper = 0;
    if (!richText(picture, paper) || !img.FromQImage(picture, 32))
        return false;
    if (GetToolSettings().TextStyle.TransparentBackground)
        MakeColorTransparent(img, paper);
    return true;
}

LRESULT CPainterView::OnRichTextChanged(WPARAM, LPARAM)
{
    CPainterDoc* doc = GetPainterDoc();
    auto* current = doc ? dynamic_cast<CTextObj*>(doc->GetCurrentObject()) : nullptr;
    if (!current || !current->GetTextStyle() || !current->GetTextStyle()->UseRichEdit)
        return 1;
    const RECT rc = BoundsOf(*current);
    auto picture = std::make_unique<FCObjImage>();
    if (!picture->Create(rc.right - rc.left, rc.bottom - rc.top, 32) || !RenderRichText(*picture))
        return 1;
    // A notice that changes nothing of the picture (the editor opening, a paper chosen again)
    // is no undo step.
    if (const FCObjImage* shown = current->GetPicture();
        shown && shown->ToQImage() == picture->ToQImage())
        return 1;
    std::unique_ptr<CObj> copy(current->Clone());
    auto* text = dynamic_cast<CTextObj*>(copy.get());
    if (!text)
        return 1;
    text->SetPicture(std::move(picture));
    copy->ApplyOptions(GetToolSettings());
    // Each keystroke is a change; one burst of typing is one undo step.
    FCObjCanvas& canvas = doc->GetCanvas();
    auto lastStep = [&canvas]() -> const void* {
        return canvas.GetUndoCommand(canvas.GetUndoCount() - 1);
    };
    const bool sameBurst = m_pRichTextObj == current && m_pRichTextStep && lastStep() == m_pRichTextStep
                           && canvas.GetRedoCount() == 0 && m_richTextClock.isValid()
                           && m_richTextClock.elapsed() < kTypingBurstMs;
    const CObj* shown = copy.get();
    if (sameBurst)
        doc->ReplaceCurrentObjectInLastStep(copy.release());
    else
        doc->ReplaceCurrentObject(copy.release(), 1);
    m_pRichTextObj = doc->GetCurrentObject() == shown ? shown : nullptr;
    m_pRichTextStep = lastStep();
    m_richTextClock.start();
    return 1;
}

LRESULT CPainterView::OnMoveLayer(WPARAM wParam, LPARAM lParam)
{
    CPainterDoc* doc = GetPainterDoc();
    FCObjLayer* layer = doc ? doc->GetCanvas().GetCurrentLayer() : nullptr;
    if (layer) {
        const POINT p = layer->GetGraphObjPos();
        doc->ExecuteCommand(
            new FCCmdLayerMove(p.x + int(intptr_t(wParam)), p.y + int(lParam), layer));
    }
    return 1;
}

LRESULT CPainterView::OnInsertFileMessage(WPARAM wParam, LPARAM)
{
    const auto* path = reinterpret_cast<const QString*>(wParam);
    return OnInsertCategoryItem(path ? *path : QString());
}

int CPainterView::OnInsertCategoryItem(const QString& path)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return 0;
    DrawToolSettings& settings = GetToolSettings();
    const int kind = GetToolKind();
    auto commitObjectFile = [&] {
        if (path.isEmpty())
            return;
        if (std::unique_ptr<CObj> obj = LoadObjectFromFile(path))
            doc->CommitShape(obj.release(), 0);
    };
    if (kind >= 1 && kind <= 11) {
        ObjSelectStyle& style = settings.SelectStyle;
        style.m_strExternalFile = path;
        if (path.isEmpty()) {
            ShowMessage(IDS_FAILED_TO_OPEN, path);
            return 0;
        }
        const DWORD colour = SelectColourOf(style);
        doc->CreateImageSelection(path, style.SelectNumber, CommitMode(), RECT{0, 0, 0, 0},
                                  &colour);
    } else if ((kind >= 17 && kind <= 22) || (kind >= 25 && kind <= 32) || kind == 35 ||
               kind == 36) {
        settings.LastFile.m_strExternalFile = path;
        commitObjectFile();
    } else if (kind == 23 || kind == 24) {
        StampProperties& stamp = settings.Stamp;
        stamp.m_strExternalFile = path;
        if (path.isEmpty()) {
            ShowMessage(IDS_FAILED_TO_OPEN, path);
            return 0;
        }
        FCObjCanvas& canvas = doc->GetCanvas();
        auto box = std::make_unique<CImageBoxObj>(stamp, STAMP_FILE);
        if (stamp.AddFrame) {
            // A picture frame around the whole canvas; an outside frame enlarges the canvas.
            box->SetTopLeft(0, 0);
            box->SetBottomRight(canvas.Width(), canvas.Height());
            doc->CommitShape(box.release(), 0);
            FCObjLayer* layer = canvas.GetCurrentLayer();
            const int x = layer ? layer->GetGraphObjPos().x : 0;
            if (x != 0) {
                doc->ExecuteCommand(new FCCmdCanvasResize(canvas, -x, -x, -x, -x));
                doc->UpdateAllViews(nullptr, HINT_LAYER_STRUCTURE, nullptr);
            }
            return 0;
        }
        FCObjLayer* layer = canvas.GetCurrentLayer();
        if (stamp.AddInFitSize && layer) {
            box->SetTopLeft(0, 0);
            box->SetBottomRight(layer->Width(), layer->Height());
        } else {
            POINT centre{GetClientSize().width() / 2, GetClientSize().height() / 2};
            ClientToImagePoint(centre);
            box->SetTopLeft(centre.x, centre.y);
            box->SetBottomRight(centre.x, centre.y);
        }
        doc->CommitShape(box.release(), 0);
    } else if (kind == 34) {
        ClipProperties& clip = settings.Clip;
        clip.m_strExternalFile = path;
        if (!path.isEmpty())
            doc->ClipLayer(path, RECT{0, 0, 0, 0}, clip.m_blend.Alpha, clip.MaskOnly,
                           clip.InvertPicture);
    } else if (kind == 37) {
        settings.Fill.m_strExternalFile = path;
        settings.Fill.FillType = 3;
        if (path.isEmpty()) {
            ShowMessage(IDS_FAILED_TO_OPEN, path);
            return 0;
        }
        ApplyFill();
    } else if (kind == 43) {
        commitObjectFile();
    }
    return 0;
}

LRESULT CPainterView::OnBrowseItemSelected(WPARAM wParam, LPARAM lParam)
{
    CWaitCursor wait;
    const auto* item = reinterpret_cast<const QString*>(wParam);
    const QString path = item ? *item : QString();
    DrawToolSettings& settings = GetToolSettings();
    switch (GetToolKind()) {
    case 7:
        settings.SelectStyle.m_strExternalFile = path;
        break;
    case 23:
        settings.Stamp.m_strExternalFile = path;
        break;
    case 34:
        settings.Clip.m_strExternalFile = path;
        break;
    case 36:
        settings.LastFile.m_strExternalFile = path;
        break;
    case 37:
        settings.Fill.m_strExternalFile = path;
        break;
    default:
        break;
    }
    if (CToolDialogBar* bar = GetCurrentTool() ? GetCurrentTool()->GetPropertyBar() : nullptr)
        bar->SendMessage(WM_CATEGORY_FILE_CHOSEN, wParam, lParam);
    return 0;
}

void CPainterView::OnShowEffectCategories()
{
    if (CPainterMainFrame* main = GetPainterMainFrame())
        main->ShowEffectCategories();
}

void CPainterView::OnShowCaptureFolder()
{
    if (CPainterMainFrame* main = GetPainterMainFrame())
        main->ShowCaptureFolder();
}

void CPainterView::ReleaseMouse()
{
    CDrawView::ReleaseMouse();
    OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
}

BOOL CPainterView::CaptureMouse(POINT point)
{
    const bool transformTracking = GetTransformTool() && GetTransformTool()->IsTracking();
    if (!transformTracking && GetToolKind() == 23 &&
        GetToolSettings().Stamp.m_strExternalFile.isEmpty()) {
        ShowMessage(IDS_NEED_IMAGE_FILE);
        return FALSE;
    }
    CDrawView::CaptureMouse(point);
    return TRUE;
}

CPainterMainFrame* CPainterView::GetPainterMainFrame()
{
    CFrameWnd* frame = GetParentFrame();
    while (frame && frame->GetParentFrame())
        frame = frame->GetParentFrame();
    return dynamic_cast<CPainterMainFrame*>(frame);
}

CLayerListCtrl* CPainterView::GetBoundLayerList()
{
    CPainterMainFrame* main = GetPainterMainFrame();
    CLayerListCtrl* list = main ? main->GetLayerList() : nullptr;
    return list && GetPainterDoc() && list->GetDocument() == GetPainterDoc() ? list : nullptr;
}

CWnd* CPainterView::GetPropertyBarHost()
{
    // The "Editing Tools" pane of the editor's main frame holds the bars of every view.
    CPainterMainFrame* main = GetPainterMainFrame();
    CTaskPanePainter* pane = main ? main->GetEditingPane() : nullptr;
    return pane ? pane->GetOptionBar() : nullptr;
}

void CPainterView::TakePropertyBars()
{
    GetPropertyBarList().AttachView(this);
    if (CTool* tool = GetCurrentTool())
        tool->ActivatePropertyBar();
}

double CPainterView::GetZoomFactor()
{
    return double(GetZoom());
}

// --- zoom and layout -----------------------------------------------------------------------------------

void CPainterView::SetZoom(int nZoom)
{
    m_nZoom = nZoom;
    const QPoint scroll = GetScrollPosition();
    const QSize total = GetTotalSize(), client = GetClientSize();
    float relX = -1.0f, relY = -1.0f;
    if (m_rcImage.left() <= 0 && total.width() > client.width())
        relX = float(scroll.x()) / float(total.width() - client.width());
    if (m_rcImage.top() <= 0 && total.height() > client.height())
        relY = float(scroll.y()) / float(total.height() - client.height());
    if (m_rcImage.left() <= 0 && total.width() <= client.width())
        relX = 0.0f;
    if (m_rcImage.top() <= 0 && total.height() <= client.height())
        relY = 0.0f;
    LayoutImage(relX, relY);
}

void CPainterView::LayoutImage(float fRelX, float fRelY)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const POINT z = ToViewPoint(canvas->GetZoomScale(), POINT{canvas->Width(), canvas->Height()});
    const QSize client = GetClientSize();
    auto axis = [](int zoomed, int clientSize, float rel, int& origin, int& total, int& pos) {
        if (zoomed < clientSize) {
            origin = (clientSize - zoomed) / 2;
            total = clientSize;
            pos = 0;
        } else {
            origin = 0;
            total = zoomed;
            pos = rel < 0 ? (zoomed - clientSize) / 2 : int(rel * float(zoomed - clientSize));
        }
    };
    int left = 0, top = 0, totalW = 0, totalH = 0, posX = 0, posY = 0;
    axis(z.x, client.width(), fRelX, left, totalW, posX);
    axis(z.y, client.height(), fRelY, top, totalH, posY);
    SetScrollSizes(MM_TEXT, QSize(totalW, totalH), QSize(totalW / 10, totalH / 10),
                   QSize(totalW / 100, totalH / 100));
    ScrollToPosition(QPoint(posX, posY));
    m_rcImage = QRect(left, top, z.x, z.y);
    SetImageOrigin(POINT{left, top});
    if (QWidget* vp = GetViewport())
        vp->update();
}

bool CPainterView::CanZoomIn() const
{
    const FCObjCanvas* canvas = const_cast<CPainterView*>(this)->GetCanvas();
    return canvas && NextZoomStep(canvas->GetZoomScale(), 1) != canvas->GetZoomScale();
}

bool CPainterView::CanZoomOut() const
{
    const FCObjCanvas* canvas = const_cast<CPainterView*>(this)->GetCanvas();
    return canvas && NextZoomStep(canvas->GetZoomScale(), -1) != canvas->GetZoomScale();
}

int CPainterView::ZoomStepCount()
{
    return kZoomStepCount;
}

int CPainterView::ZoomStep(int index)
{
    return kZoomSteps[std::clamp(index, 0, kZoomStepCount - 1)];
}

int CPainterView::NearestZoomStepIndex(int zoom)
{
    int best = 0;
    for (int i = 1; i < kZoomStepCount; ++i)
        if (std::abs(std::log(ZoomRatio(kZoomSteps[i]) / ZoomRatio(zoom)))
            < std::abs(std::log(ZoomRatio(kZoomSteps[best]) / ZoomRatio(zoom))))
            best = i;
    return best;
}

int CPainterView::NextZoomStep(int zoom, int direction)
{
    // A zoom between steps (a fit, a zoom box) goes to the next step on its side.
    const double now = ZoomRatio(zoom);
    if (direction > 0) {
        for (int step : kZoomSteps)
            if (ZoomRatio(step) > now * 1.0001)
                return step;
    } else {
        for (int i = kZoomStepCount - 1; i >= 0; --i)
            if (ZoomRatio(kZoomSteps[i]) < now * 0.9999)
                return kZoomSteps[i];
    }
    return zoom;
}

QString CPainterView::ZoomPercentText(int zoom)
{
    // 12.5 % keeps its half; a third shows as 33 %.
    const double percent = 100.0 * ZoomRatio(zoom);
    const double halves = percent * 2.0;
    const bool half = std::abs(halves - std::round(halves)) < 1e-9 && std::llround(halves) % 2 != 0;
    return (half ? QString::number(percent, 'f', 1) : QString::number(std::llround(percent)))
           + QLatin1Char('%');
}

namespace {

// The least reduction (-2, -3, ...) that makes the canvas fit the client area.
int ReducingZoom(const FCObjCanvas& canvas, const QSize& client)
{
    int r = 2;
    while (r < -kZoomMin &&
           (canvas.Width() / r > client.width() || canvas.Height() / r > client.height()))
        ++r;
    return -r;
}

} // namespace

void CPainterView::ShowWholeImage()
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0 || client.isEmpty())
        return;
    const bool fits = canvas->Width() <= client.width() && canvas->Height() <= client.height();
    const int z = fits ? 1 : ReducingZoom(*canvas, client);
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(0, 0);
    ShowZoomInFrame();
}

void CPainterView::ZoomIn()
{
    StepZoom(1, nullptr);
}

void CPainterView::StepZoom(int direction, const POINT* pClient)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const int z = NextZoomStep(canvas->GetZoomScale(), direction);
    if (z == canvas->GetZoomScale())
        return;
    m_bShowWhole = false;
    if (!pClient) {
        canvas->SetZoomScale(z);
        SetZoom(z);
        ShowZoomInFrame();
        return;
    }
    // The picture's point under the pointer stays under it.
    const QPoint scroll = GetScrollPosition();
    const double before = ZoomRatio(canvas->GetZoomScale());
    const double ix = (pClient->x + scroll.x() - m_rcImage.left()) / before;
    const double iy = (pClient->y + scroll.y() - m_rcImage.top()) / before;
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(0, 0);
    const double after = ZoomRatio(z);
    ScrollToPosition(QPoint(int(std::lround(ix * after)) + m_rcImage.left() - pClient->x,
                            int(std::lround(iy * after)) + m_rcImage.top() - pClient->y));
    if (QWidget* vp = GetViewport())
        vp->update();
    ShowZoomInFrame();
}

void CPainterView::OnZoomTo()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const int percent = ZToomToDlg::AskPercent(this);
    if (percent <= 0)
        return;
    m_bShowWhole = false;
    const int z = ZToomToDlg::ZoomFactor(percent);
    canvas->SetZoomScale(z);
    SetZoom(z);
    ShowZoomInFrame();
}

void CPainterView::ZoomOut()
{
    StepZoom(-1, nullptr);
}

void CPainterView::ZoomActualSize()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    m_bShowWhole = false;
    canvas->SetZoomScale(1);
    m_nZoom = 1;
    LayoutImage(-1, -1);
    ShowZoomInFrame();
}

void CPainterView::ZoomFit()
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0 || client.isEmpty())
        return;
    m_bShowWhole = false;
    int z = 1;
    if (canvas->Width() <= client.width() && canvas->Height() <= client.height()) {
        // Enlarge while the whole canvas still fits.
        z = std::min(client.width() / canvas->Width(), client.height() / canvas->Height());
        z = std::clamp(z, 1, kZoomMax);
    } else {
        z = ReducingZoom(*canvas, client);
    }
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(-1, -1);
    ShowZoomInFrame();
}

void CPainterView::ShowZoomInFrame()
{
    CPainterMainFrame* main = GetPainterMainFrame();
    const FCObjCanvas* canvas = GetCanvas();
    if (!main || !canvas || main->GetActivePainterView() != this)
        return;
    main->SetZoomText(ZoomPercentText(canvas->GetZoomScale()));
    if (CBCGPRibbonSlider* slider = main->GetZoomSlider())
        slider->SetPos(NearestZoomStepIndex(canvas->GetZoomScale()));
}

void CPainterView::SetZoomFromSlider(int nPos)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    m_bShowWhole = false;
    const int z = ZoomStep(nPos);
    canvas->SetZoomScale(z);
    SetZoom(z);
    ShowZoomInFrame();
}

void CPainterView::ZoomToRect(const RECT& rcClient)
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || client.isEmpty())
        return;
    m_bShowWhole = false;
    POINT a{std::min(rcClient.left, rcClient.right), std::min(rcClient.top, rcClient.bottom)};
    POINT b{std::max(rcClient.left, rcClient.right), std::max(rcClient.top, rcClient.bottom)};
    ClientToImagePoint(a);
    ClientToImagePoint(b);
    const int bw = std::max<LONG>(1, b.x - a.x), bh = std::max<LONG>(1, b.y - a.y);
    // The nearest whole zoom that shows the whole box.
    const double s = std::min(double(client.width()) / bw, double(client.height()) / bh);
    int z;
    if (s >= 2.0)
        z = std::min(kZoomMax, int(std::floor(s)));
    else if (s >= 1.0)
        z = 1;
    else
        z = -std::min(-kZoomMin, int(std::ceil(1.0 / s)));
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(0, 0);
    // Scroll so the box's centre lies in the middle of the client area.
    const POINT centre = ToViewPoint(z, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    ScrollToPosition(QPoint(std::max(0, int(centre.x + m_rcImage.left() - client.width() / 2)),
                            std::max(0, int(centre.y + m_rcImage.top() - client.height() / 2))));
    if (QWidget* vp = GetViewport())
        vp->update();
    ShowZoomInFrame();
}

void CPainterView::ClientToImagePoint(POINT& point)
{
    const QPoint s = GetScrollPosition();
    point = ToImagePoint(GetZoom(), POINT{point.x + s.x() - m_rcImage.left(),
                                          point.y + s.y() - m_rcImage.top()});
}

void CPainterView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomIn());
}

void CPainterView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomOut());
}

void CPainterView::OnUpdateZoomActualSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ShownImage().IsValidImage());
}

// --- settings --------------------------------------------------------------------------------------

void CPainterView::SetGrid(bool b)
{
    m_bGrid = b;
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CPainterView::SetSmoothView(bool b)
{
    m_bViewMode = b;
    if (QWidget* vp = GetViewport())
        vp->update();
}

COLORREF CPainterView::GetPaperColor()
{
    return g_crPaper;
}

void CPainterView::SetPaperColor(COLORREF cr)
{
    if (cr == COLORREF(-1))
        cr = m_crPaper;
    g_crPaper = cr;
    m_crPaper = cr;
    WriteSetting(kDocProperty, kPaper, int(cr));
    if (QWidget* vp = GetViewport())
        vp->repaint();
}

void CPainterView::SetBackgroundSetting(COLORREF cr)
{
    m_crBackground = cr;
    WriteSetting(kSettings, kBackgroundValue, int(cr));
    if (QWidget* vp = GetViewport())
        vp->update();
}

LRESULT CPainterView::OnRelayoutViews(WPARAM, LPARAM)
{
    if (CPainterDoc* doc = GetPainterDoc())
        doc->UpdateAllViews(nullptr, HINT_PAGE_SHOWN, nullptr);
    return 0;
}

LRESULT CPainterView::OnShowPage(WPARAM wParam, LPARAM)
{
    CPainterDoc* doc = GetPainterDoc();
    if (doc && int(wParam) != doc->GetFrame())
        doc->SetFrame(int(wParam));
    return 0;
}

LRESULT CPainterView::OnEffectPreview(WPARAM wParam, LPARAM lParam)
{
    auto* sheet = reinterpret_cast<CSheetQuorvex*>(wParam);
    COutputBar* bar = sheet ? sheet->GetPreviewBar() : nullptr;
    if (lParam && bar)
        if (std::unique_ptr<FCObjImage> source = MaskedCurrentLayer())
            bar->SetSourceImage(source.release());
    return 1;
}

// --- life cycle -------------------------------------------------------------------------------------

void CPainterView::OnInitialUpdate()
{
    m_bInitialised = true;
    m_crPaper = COLORREF(ReadSetting(kDocProperty, kPaper, int(kDefaultPaper)));
    g_crPaper = m_crPaper;
    CDrawView::OnInitialUpdate(); // hint 0: nothing; the document's content arrives below
    ++g_nInitialisedViews;
    // The Layer Manager lists the image of the view that comes up.
    if (CPainterMainFrame* main = GetPainterMainFrame())
        if (CLayerListCtrl* list = main->GetLayerList())
            list->SetDocument(GetPainterDoc());
    OnUpdate(this, HINT_PAGE_SHOWN, nullptr);
    SetTimer(kRedrawTimer, kRedrawPeriod);
}

void CPainterView::OnDestroy()
{
    WriteSetting(kSettings, kGrid, m_bGrid ? 1 : 0);
    WriteSetting(kSettings, kHandles, m_bHandles ? 1 : 0);
    WriteSetting(kSettings, kBackgroundValue, int(m_crBackground));
    WriteSetting(kSettings, kShadow, m_bShadow ? 1 : 0);
    WriteSetting(kSettings, kEffect, m_nEffect);
    if (m_bInitialised && --g_nInitialisedViews == 0)
        SharedBarList().DestroyBars();
    if (SharedBarList().GetOwnerView() == this)
        SharedBarList().AttachView(nullptr);
    // The list lets go of the document before it goes; the next active view binds it again.
    if (CLayerListCtrl* list = GetBoundLayerList())
        list->SetDocument(nullptr);
    KillTimer(kRedrawTimer);
    CDrawView::OnDestroy();
}

void CPainterView::OnTimer(UINT_PTR nIDEvent)
{
    // Every second the selection's ants and the current object's handles are painted again: the
    // ants step on at each paint. Only their areas are asked for.
    if (nIDEvent == kRedrawTimer) {
        const RECT rc = AnimatedArea();
        if (rc.right > rc.left && rc.bottom > rc.top)
            InvalidateClientRect(rc);
    }
    CDrawView::OnTimer(nIDEvent);
}

RECT CPainterView::AnimatedArea()
{
    CPainterDoc* doc = GetPainterDoc();
    FCObjCanvas* canvas = GetCanvas();
    if (!doc || !canvas)
        return RECT{0, 0, 0, 0};
    const int zoom = canvas->GetZoomScale();
    const QPoint scroll = GetScrollPosition();
    auto toClient = [&](RECT rc, int margin) {
        const POINT a = ToViewPoint(zoom, POINT{rc.left, rc.top});
        const POINT b = ToViewPoint(zoom, POINT{rc.right, rc.bottom});
        const int dx = m_rcImage.left() - scroll.x(), dy = m_rcImage.top() - scroll.y();
        return QRect(QPoint(a.x + dx - margin, a.y + dy - margin),
                     QPoint(b.x + dx + margin, b.y + dy + margin));
    };
    QRect area;
    if (canvas->HasSelection())
        area |= toClient(canvas->GetSelection().GetCanvasRect(), 2);
    FCObjLayer* layer = canvas->GetCurrentLayer();
    CObj* obj = doc->GetCurrentObject();
    if (m_bHandles && layer && !layer->Locked && obj) {
        RECT rc{0, 0, 0, 0};
        obj->GetBoundingRect(&rc);
        area |= toClient(rc, 8);
    }
    area &= GetClientRect();
    if (area.isEmpty())
        return RECT{0, 0, 0, 0};
    return RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

void CPainterView::OnViewportResized()
{
    // A new image stays whole while its window takes its size; otherwise scroll bars coming or
    // going keep the relative place (or the centring).
    if (m_bInitialised && m_bShowWhole)
        ShowWholeImage();
    else if (m_bInitialised)
        SetZoom(m_nZoom);
}

void CPainterView::RenderAgain()
{
    FCObjCanvas* canvas = GetCanvas();
    GetViewImage().Destroy();
    // An opened photo is its own rendering: shown from the layer, it is held once, not twice.
    m_pShownLayer = canvas ? LayerShownAsIs(*canvas) : nullptr;
    if (canvas && !m_pShownLayer)
        RenderViewImage(*canvas, GetViewImage());
    ViewImageChanged();
}

void CPainterView::CanvasAreaChanged(const QRect& area)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas || !GetPainterDoc())
        return;
    const QRect part = area.intersected(QRect(0, 0, canvas->Width(), canvas->Height()));
    if (part.isEmpty())
        return;
    FCObjImage& rendered = GetViewImage();
    bool shown = false;
    if (m_pShownLayer && &ShownImage() == m_pShownLayer) {
        // The layer stays its own rendering while the part is still opaque.
        shown = true;
        for (int y = part.top(); shown && y <= part.bottom(); ++y) {
            const BYTE* p = m_pShownLayer->GetBits(part.left(), y) + 3;
            for (int x = 0; x < part.width(); ++x, p += 4)
                if (*p != 0xFF) {
                    shown = false;
                    break;
                }
        }
    } else if (!m_pShownLayer && rendered.IsValidImage() && rendered.ColorBits() == 32 &&
               rendered.Width() == canvas->Width() && rendered.Height() == canvas->Height()) {
        RenderViewImageArea(*canvas, rendered, part);
        shown = true;
    }
    if (shown)
        ViewImageAreaChanged(part);
    else
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
}

const FCObjImage& CPainterView::ShownImage()
{
    const FCObjCanvas* canvas = GetCanvas();
    if (m_pShownLayer && canvas && canvas->GetLayerCount() == 1 &&
        canvas->GetLayer(0) == m_pShownLayer)
        return *m_pShownLayer;
    return GetViewImage();
}

void CPainterView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (!GetPainterDoc())
        return;
    switch (lHint) {
    case HINT_CONTENT_REPLACED:
        RenderAgain();
        m_bShowWhole = true;
        ShowWholeImage();
        break;
    case HINT_PAGE_SHOWN:
        RenderAgain();
        if (m_bShowWhole)
            ShowWholeImage();
        else
            LayoutImage(-1, -1);
        break;
    case HINT_CANVAS_CHANGED:
    case HINT_LAYER_ADDED:
    case HINT_LAYER_CHANGED:
    case HINT_LAYER_STRUCTURE:
    case HINT_LAYER_REMOVED:
        // Every change of the pictures of the layers is shown: flattened once per change.
        RenderAgain();
        SetZoom(m_nZoom);
        if (CLayerListCtrl* list = GetBoundLayerList()) {
            if (lHint == HINT_LAYER_CHANGED)
                list->OnLayerNotify(CANVAS_LAYER_CHANGED, GetCanvas()->GetCurrentLayer(), 0);
            else
                list->SelectCurrentRow();
        }
        break;
    case HINT_CURRENT_LAYER:
        if (CLayerListCtrl* list = GetBoundLayerList())
            list->OnLayerNotify(CANVAS_LAYER_CHANGED, GetCanvas()->GetCurrentLayer(), 0);
        break;
    case 7:
        LayoutImage(-1, -1);
        break;
    case 9:
        if (QWidget* vp = GetViewport())
            vp->update();
        break;
    default:
        break;
    }
}

// --- painting ------------------------------------------------------------------------------------------

void CPainterView::DrawPaper(QPainter& p, const QRect& clip)
{
    const QRegion outside = QRegion(clip).subtracted(QRegion(m_rcImage));
    for (const QRect& r : outside)
        p.fillRect(r, FromColorref(g_crPaper));
}

void CPainterView::DrawImageFrame(QPainter& p)
{
    if (m_rcImage.isEmpty())
        return;
    QPen pen(Qt::black, 2.0);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int l = m_rcImage.left(), t = m_rcImage.top();
    const int r = m_rcImage.left() + m_rcImage.width(), b = m_rcImage.top() + m_rcImage.height();
    const QPoint pts[5] = {{l - 2, t - 2}, {r + 2, t - 2}, {r + 2, b + 2}, {l - 2, b + 2},
                           {l - 2, t - 2}};
    p.drawPolyline(pts, 5);
}

void CPainterView::DrawGrid(QPainter& p)
{
    FCObjCanvas* canvas = GetCanvas();
    const double zoom = GetZoomFactor();
    if (!canvas || zoom < 2)
        return;
    // The grid counts the canvas's pixels; its 2-pixel pattern keeps its phase with the image.
    static const QImage pattern = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, ((x + y) % 2) ? kGridNavy : kGridWhite);
        return img;
    }();
    QBrush brush(pattern);
    brush.setTransform(QTransform::fromTranslate(m_rcImage.left() % 2, m_rcImage.top() % 2));
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    double x = m_rcImage.left();
    for (int i = 0; i < canvas->Width(); ++i) {
        const int xi = int(x);
        if (xi >= clip.left() - 1 && xi <= clip.right() + 1)
            p.fillRect(QRect(xi, m_rcImage.top(), 1, m_rcImage.height()), brush);
        x += zoom;
    }
    double y = m_rcImage.top();
    for (int i = 0; i < canvas->Height(); ++i) {
        const int yi = int(y);
        if (yi >= clip.top() - 1 && yi <= clip.bottom() + 1)
            p.fillRect(QRect(m_rcImage.left(), yi, m_rcImage.width(), 1), brush);
        y += zoom;
    }
}

void CPainterView::OnDraw(QPainter* pDC)
{
    QPainter& p = *pDC;
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    if (!GetPainterDoc() || !ShownImage().IsValidImage()) {
        FillWithWindowColour(p, clip);
        return;
    }
    DrawPaper(p, clip);
    const QRect painted = PaintViewImage(p, clip, GetZoom(), m_bViewMode);
    // Inside the image rectangle the picture lies everywhere but where a change is on its way.
    FillWithWindowColour(p, QRegion(clip.intersected(m_rcImage)).subtracted(QRegion(painted)));
    if (m_bShadow)
        DrawImageFrame(p);
    if (m_bGrid)
        DrawGrid(p);
    FCObjCanvas* canvas = GetCanvas();
    if (canvas && canvas->HasSelection() && GetPaintDC()) {
        const QPoint s = GetScrollPosition();
        DrawSelectionEdge(GetPaintDC(), canvas->GetSelection(), GetZoom(),
                          RECT{0, 0, canvas->Width(), canvas->Height()}, m_rcImage.left() - s.x(),
                          m_rcImage.top() - s.y());
    }
}

void CPainterView::PrintViewImage(QPainter& painter, int printerDpiX, int printerDpiY)
{
    FCObjCanvas* canvas = GetCanvas();
    const FCObjImage& img = ShownImage();
    if (!canvas || !img.IsValidImage())
        return;
    const int dpiX = canvas->GetResolutionX() ? canvas->GetResolutionX() : 90;
    const int dpiY = canvas->GetResolutionY() ? canvas->GetResolutionY() : 90;
    const int w = img.Width() * printerDpiX / dpiX, h = img.Height() * printerDpiY / dpiY;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(100, 100, w, h), img.ToQImage());
}

// --- mouse and keys -------------------------------------------------------------------------------------

void CPainterView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc) {
        CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    auto postToTop = [&](UINT command) {
        CFrameWnd* frame = GetParentFrame();
        while (frame && frame->GetParentFrame())
            frame = frame->GetParentFrame();
        if (frame)
            frame->PostMessage(WM_COMMAND, command, 0);
    };
    switch (PainterKeyAction(nChar, IsControlDownForKey(), IsToolTracking(),
                             doc->GetCurrentObject() != nullptr)) {
    case PainterKey::Swallow:
        return;
    case PainterKey::EndTracking:
        if (GetCurrentTool() && GetCurrentTool()->IsTracking())
            GetCurrentTool()->EndTracking();
        else if (GetTransformTool())
            GetTransformTool()->EndTracking();
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
        Invalidate();
        return;
    case PainterKey::CancelCapture:
        postToTop(ID_CANCEL_CAPTURE);
        break;
    case PainterKey::PreviousImage:
        postToTop(ID_PREVIOUS_IMAGE);
        break;
    case PainterKey::NextImage:
        postToTop(ID_NEXT_IMAGE);
        break;
    case PainterKey::ConvertObject:
        doc->ReplaceCurrentObject(nullptr, 1);
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
        return;
    case PainterKey::ZoomFit:
        ZoomFit();
        break;
    case PainterKey::ZoomIn:
        ZoomIn();
        break;
    case PainterKey::ZoomOut:
        ZoomOut();
        break;
    case PainterKey::ZoomActualSize:
        ZoomActualSize();
        break;
    case PainterKey::PassOn:
        break;
    }
    CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPainterView::OnRButtonDown(UINT nFlags, POINT point)
{
    const int kind = GetToolKind();
    if (kind == 46) {
        CDrawView::OnRButtonDown(nFlags, point);
        return;
    }
    if (GetCurrentTool() && GetCurrentTool()->IsTracking()) {
        // The polygon tools finish on the right button; any other drag is dropped.
        switch (kind) {
        case 4:
        case 11:
        case 19:
        case 20:
        case 21:
        case 22:
        case 30:
            CDrawView::OnRButtonDown(nFlags, point);
            break;
        default:
            GetCurrentTool()->EndTracking();
            Invalidate();
            break;
        }
        return;
    }
    ShowContextMenu(point);
}

void CPainterView::ShowContextMenu(POINT point)
{
    CPainterDoc* doc = GetPainterDoc();
    QWidget* vp = GetViewport();
    if (!doc || !vp)
        return;
    const UINT id = PainterContextMenu(doc->GetCurrentObject(), IsControlDown());
    if (!id)
        return;
    RegisterPainterContextMenus();
    const std::optional<MenuResource> menu = uires::FindMenu(id);
    if (!menu || menu->items.isEmpty())
        return;
    CFrameWnd* frame = GetParentFrame();
    while (frame && frame->GetParentFrame())
        frame = frame->GetParentFrame();
    CWnd* target = frame ? static_cast<CWnd*>(frame) : static_cast<CWnd*>(this);
    std::unique_ptr<QMenu> popup(CBCGPFrameImpl::BuildMenu(menu->items.first().popup, target, vp));
    if (!popup)
        return;
    popup->setObjectName(QStringLiteral("PainterContextMenu"));
    popup->exec(vp->mapToGlobal(QPoint(point.x, point.y)));
}

void CPainterView::OnMouseWheel(UINT nFlags, int zDelta, POINT point)
{
    if (zDelta == 0)
        return;
    if (nFlags & MK_CONTROL) {
        StepZoom(zDelta > 0 ? 1 : -1, &point);
        return;
    }
    // A notch is 120; Shift turns the wheel sideways.
    const int by = -zDelta * kWheelScroll / 120;
    const QPoint at = GetScrollPosition();
    ScrollToPosition(nFlags & MK_SHIFT ? QPoint(at.x() + by, at.y()) : QPoint(at.x(), at.y() + by));
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CPainterView::OnMouseMove(UINT nFlags, POINT point)
{
    if (!GetPainterDoc())
        return;
    if (IsToolTracking()) {
        CDrawView::OnMouseMove(nFlags, point);
        return;
    }
    int bClient = 0;
    if (CObj* hit = HitTestObject(point, bClient))
        SetViewCursor(hit->GetHandleCursor());
    else if (GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
    CDrawView::OnMouseMove(nFlags, point);
    ShowCursorInfo(point);
}

void CPainterView::OnSwapColor()
{
    auto* bar = dynamic_cast<CDlgBarGetColor*>(GetCurrentTool() ? GetCurrentTool()->GetPropertyBar()
                                                                 : nullptr);
    CPainterDoc* doc = GetPainterDoc();
    CDlgSwapColor dlg(this);
    if (dlg.DoModal() != IDOK || !bar || !bar->GetList() || !doc)
        return;
    // A row with one colour only would swap with its placeholder (black or white): only rows
    // with both colours count.
    std::vector<Gdiplus::ARGB> first, second;
    bar->GetList()->GetColors(first, second, true);
    if (first.empty())
        return;
    auto quad = [](Gdiplus::ARGB c) {
        return RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), BYTE(c >> 24)};
    };
    std::vector<RGBQUAD> sources, targets;
    for (std::size_t i = 0; i < first.size(); ++i) {
        sources.push_back(quad(first[i]));
        targets.push_back(quad(second[i]));
    }
    CWaitCursor wait;
    doc->ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelSubStituteColor(
        std::move(sources), std::move(targets), int(dlg.m_nAccuracy * 100 / 255), dlg.m_bSwap)));
}

void CPainterView::ShowCursorInfo(POINT point)
{
    CToolDialogBar* bar = GetPropertyBarList().GetCurrentBar();
    CPainterDoc* doc = GetPainterDoc();
    if (!bar || !doc || GetPropertyBarList().GetOwnerView() != this)
        return;
    POINT pt = point;
    ClientToImagePoint(pt);
    COLORREF colour = 0;
    if (const FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer()) {
        const POINT lp = layer->GetGraphObjPos();
        const int x = pt.x - lp.x, y = pt.y - lp.y;
        if (layer->IsInside(x, y) && layer->ColorBits() >= 24) {
            const BYTE* px = layer->GetBits(x, y);
            colour = RGB(px[2], px[1], px[0]);
        }
    }
    bar->SendMessage(WM_CURSOR_INFO, WPARAM(colour),
                     LPARAM(DWORD(WORD(pt.x)) | (DWORD(WORD(pt.y)) << 16)));
}
