/*
 * Connects one view of a document to its tools, its settings and the state that all editor views
 * share. Commands and messages enter through the message map, tools call the overridden slots, and
 * document changes come back through OnUpdate, whose hint decides whether the picture is rendered
 * again, just laid out or just repainted. The paper colour, the property bars and the effect chain
 * live at file level. The constructor and OnInitialUpdate count a view in, OnDestroy and the
 * destructor count it out, and the last one out frees the bars and the chain.
 */
#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTextPlaceTool.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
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
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "editor/PainterViewShared.h"

IMPLEMENT_QV_DYNCREATE(CPainterView, 0)

namespace {

// The paper colour shared by the views. Each view also keeps a copy in m_crPaper, which
// SetPaperColor falls back on when it is given -1.
COLORREF g_crPaper = kDefaultPaper;
// Counts the views that went through OnInitialUpdate, not those merely constructed; OnDestroy
// destroys the shared bars when it reaches zero.
int g_nInitialisedViews = 0;

PropertyBarList& SharedBarList()
{
    // Made at the first call and then the same for every view, so a bar built for one view serves
    // the others too.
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

// Runs once in each view's constructor. Only the first call loads, but every call raises the
// count, so each needs its own ReleaseImageFilters.
void LoadImageFilters()
{
    if (!g_pImageFilters) {
        g_pImageFilters = std::make_unique<CImageFilters>();
        // A list never saved, or saved by a damaged store, starts with the effects' defaults.
        auto stored = std::make_unique<CImageFilters>();
        // Loading goes into a second object, so a load that fails halfway leaves the shared chain
        // with its defaults instead of a partly filled list.
        if (stored->Load(ImageFiltersKey()))
            *g_pImageFilters = *stored;
    }
    ++g_nImageFilterUsers;
}

// The last view releases the list; it was stored whenever it changed.
void ReleaseImageFilters()
{
    // The first test keeps a count of zero from going negative. With two views the first release
    // takes the count from 2 to 1 and returns; the second takes it to 0 and goes on to the reset.
    if (g_nImageFilterUsers <= 0 || --g_nImageFilterUsers > 0)
        return;
    g_pImageFilters.reset();
}

} // namespace

// Messages and commands without an entry here go on to the map of CDrawView. Both zoom-to commands
// share one handler.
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
    // These settings are read once for each view and written back in OnDestroy, so a view opened
    // later sees what the last destroyed view left.
    m_nEffect = ReadSetting(kSettings, kEffect, 0);
    m_crBackground = COLORREF(ReadSetting(kSettings, kBackgroundValue, int(kDefaultPaper)));
    m_bGrid = ReadSetting(kSettings, kGrid, 0) != 0;
    m_bHandles = ReadSetting(kSettings, kHandles, 1) != 0;
    m_bShadow = ReadSetting(kSettings, kShadow, 1) != 0;
    // Holds only until OnInitialUpdate, which takes the stored paper colour instead.
    m_crPaper = g_crPaper;
    // The base class keeps its own switch for the handles, so it has to be told the value just
    // read.
    SetDrawHandles(m_bHandles);
    LoadImageFilters();
}

CPainterView::~CPainterView()
{
    ReleaseImageFilters();
}

// The pointer is borrowed: it dangles once the last view is destroyed, so ask for it again rather
// than keeping it.
CImageFilters* CPainterView::GetImageFilters()
{
    return g_pImageFilters.get();
}

bool CPainterView::StoreImageFilters()
{
    return g_pImageFilters && g_pImageFilters->Save(ImageFiltersKey());
}

// The caller owns the returned image, a separate copy that can be changed without touching the
// layer.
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

// Gives null both without a document and for a document of another class, so callers test the
// result before using it.
CPainterDoc* CPainterView::GetPainterDoc() const
{
    return dynamic_cast<CPainterDoc*>(GetDocument());
}

// --- tool slots -------------------------------------------------------------------------------------

CObj* CPainterView::HitTestObject(POINT point, int& bClient)
{
    // The base class has the first say; the document's current object is tried only when it finds
    // nothing.
    if (CObj* obj = CDrawView::HitTestObject(point, bClient))
        return obj;
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return nullptr;
    // The current object is tested in image pixels, so the client point is first corrected for the
    // scroll position and then for the zoom.
    const POINT pt = ViewToImagePoint(ClientToLogical(point));
    FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
    // A locked layer gives up its object too, so nothing on it can be picked up with the mouse.
    if (!layer || layer->Locked)
        return nullptr;
    CObj* obj = doc->GetCurrentObject();
    if (obj && obj->StartDrag(pt.x, pt.y)) {
        // Tells the caller that the hit was made in image coordinates rather than client ones.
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
    // The canvas belongs to the document, so the pointer is good only as long as the document
    // lives.
    CPainterDoc* doc = GetPainterDoc();
    return doc ? &doc->GetCanvas() : nullptr;
}

std::unique_ptr<CTool> CPainterView::CreateTool(int nKind, int& nRemember)
{
    if (nKind == ToolKindNumber(ToolKind::Text)) {
        nRemember = 0;
        return std::make_unique<CTextPlaceTool>(this);
    }
    return CDrawView::CreateTool(nKind, nRemember);
}

void CPainterView::SelectTool(int nKind)
{
    // The style is switched before the base class selects the tool, so that the settings already
    // suit the new kind. The host is then given GetToolKind() rather than nKind, so the categories
    // follow the kind really in force.
    SwitchQuickToolStyle(GetToolSettings(), nKind);
    CDrawView::SelectTool(nKind);
    // The Category Manager shows the entries that suit the tool.
    if (m_pHost)
        m_pHost->ShowCategoriesOfTool(GetToolKind());
}

int CPainterView::CommitMode()
{
    // The keys are read at the moment of the call, so what counts is what is held at the commit,
    // not at the start of the drag. With both held the result is 1.
    return IsShiftDown() ? 1 : IsControlDown() ? 2 : GetToolSettings().SelectStyle.SelectMode;
}

QString CPainterView::ToolHintText(UINT nStringId) const
{
    // The shared tools describe a capture on the screen; here they select part of the picture.
    static const std::pair<UINT, UINT> kOwnHints[] = {
        {HINT_POLYGON, IDS_EDITOR_HINT_POLYGON}, {HINT_LASSO, IDS_EDITOR_HINT_LASSO},
        {HINT_LINE, IDS_EDITOR_HINT_LINE},       {HINT_BOX, IDS_EDITOR_HINT_BOX},
        {HINT_FIXED_REGION, IDS_EDITOR_HINT_FIXED_REGION}, {HINT_WINDOW, IDS_EDITOR_HINT_WINDOW},
    };
    // A hint listed above is replaced whole; any other id drops through to the shared text.
    for (const auto& [shared, own] : kOwnHints)
        if (shared == nStringId)
            return LoadStringText(own);
    QString text = CDrawView::ToolHintText(nStringId);
    // Line ends become single newlines, and trimming then removes blank lines at either end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.trimmed();
}

void CPainterView::ReleaseMouse()
{
    CDrawView::ReleaseMouse();
    // Comes after the base class has ended the drag, so the picture is rendered with its result.
    // Only this view is updated here, not the document's others.
    OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
}

BOOL CPainterView::CaptureMouse(POINT point)
{
    // A transform drag already under way stamps nothing, so it goes on even when the tool has no
    // file.
    const bool transformTracking = GetTransformTool() && GetTransformTool()->IsTracking();
    const ToolKindRow* row = FindToolKind(GetToolKind());
    if (!transformTracking && row && row->stampsFile &&
        GetToolSettings().Stamp.m_strExternalFile.isEmpty()) {
        ShowMessage(IDS_NEED_IMAGE_FILE);
        // Returns before the base class is reached, so no capture begins and no release has to
        // follow.
        return FALSE;
    }
    CDrawView::CaptureMouse(point);
    return TRUE;
}

CLayerListCtrl* CPainterView::GetBoundLayerList()
{
    CLayerListCtrl* list = m_pHost ? m_pHost->GetLayerList() : nullptr;
    // The document is tested for null before the comparison; otherwise a view without one would
    // match a list that is bound to nothing.
    return list && GetPainterDoc() && list->GetDocument() == GetPainterDoc() ? list : nullptr;
}

CWnd* CPainterView::GetPropertyBarHost()
{
    // The "Editing Tools" pane of the editor's main frame holds the bars of every view.
    return m_pHost ? m_pHost->GetPropertyBarHost() : nullptr;
}

void CPainterView::TakePropertyBars()
{
    // Attaching comes first, so that the bar activated next already acts on this view.
    GetPropertyBarList().AttachView(this);
    if (CTool* tool = GetCurrentTool())
        tool->ActivatePropertyBar();
}

// --- settings --------------------------------------------------------------------------------------

void CPainterView::SetGrid(bool b)
{
    // Not stored here: the setting is written when the view is destroyed.
    m_bGrid = b;
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CPainterView::SetSmoothView(bool b)
{
    // Lasts only as long as the view. OnDestroy does not store it, so every new view starts with
    // it on.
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
    // Stored at once, because OnInitialUpdate of the next view reads the setting and overwrites
    // the shared colour with it.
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
    // No sender is named, so this view receives the hint as well and renders its picture again.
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
    // The masked copy is made only when there is a pane to show it. With release() the view gives
    // the image up and must not use it afterwards.
    if (lParam && bar)
        if (std::unique_ptr<FCObjImage> source = MaskedCurrentLayer())
            bar->SetSourceImage(source.release());
    return 1;
}

// --- life cycle -------------------------------------------------------------------------------------

void CPainterView::OnInitialUpdate()
{
    // Marks the view as counted, so that OnDestroy lowers the count only for views that raised it.
    m_bInitialised = true;
    m_crPaper = COLORREF(ReadSetting(kDocProperty, kPaper, int(kDefaultPaper)));
    g_crPaper = m_crPaper;
    CDrawView::OnInitialUpdate(); // hint 0: nothing; the document's content arrives below
    ++g_nInitialisedViews;
    // The Layer Manager lists the image of the view that comes up.
    if (m_pHost)
        if (CLayerListCtrl* list = m_pHost->GetLayerList())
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
    // A view destroyed before its initial update skips the decrement. With two views open, closing
    // one leaves 1 and the bars stay for the other.
    if (m_bInitialised && --g_nInitialisedViews == 0)
        SharedBarList().DestroyBars();
    // Without this the shared list would keep pointing at a view that is going away.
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
    if (nIDEvent == kRedrawTimer)
        for (const RECT& rc : AnimatedRects())
            InvalidateClientRect(rc);
    CDrawView::OnTimer(nIDEvent);
}

void CPainterView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // Also covers the branches below, which use GetCanvas() without a test of their own.
    if (!GetPainterDoc())
        return;
    switch (lHint) {
    case HINT_CONTENT_REPLACED:
        RenderAgain();
        // Remembered past this call, so a later page hint fits the picture to the window again
        // instead of just laying it out.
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
        // The zoom stays the same; setting it again lays the picture out, as the canvas may have
        // changed its size, and keeps the relative scroll position.
        SetZoom(m_nZoom);
        if (CLayerListCtrl* list = GetBoundLayerList()) {
            // A plain layer change is reported for the current layer alone. The other hints can
            // alter which layers exist or which is current, so the row is selected anew.
            if (lHint == HINT_LAYER_CHANGED)
                list->OnLayerNotify(CANVAS_LAYER_CHANGED, GetCanvas()->GetCurrentLayer(), 0);
            else
                list->SelectCurrentRow();
        }
        break;
    // Choosing another layer changes no pixels, so the list is told and nothing is rendered.
    case HINT_CURRENT_LAYER:
        if (CLayerListCtrl* list = GetBoundLayerList())
            list->OnLayerNotify(CANVAS_LAYER_CHANGED, GetCanvas()->GetCurrentLayer(), 0);
        break;
    // Layout without rendering; the negative values put the scroll position in the middle.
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

void CPainterView::OnSwapColor()
{
    // Stays null unless the current tool's bar is the one that holds the colour list.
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
    // Without a complete pair no command is made, so undo gets no step that changes nothing.
    if (first.empty())
        return;
    auto quad = [](Gdiplus::ARGB c) {
        // An ARGB value has blue in its lowest byte, the order RGBQUAD wants: 0xFF102030 becomes
        // blue 0x30, green 0x20, red 0x10 and 0xFF in the last byte.
        return RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), BYTE(c >> 24)};
    };
    std::vector<RGBQUAD> sources, targets;
    // Both lists are read by the same index, so each source colour must have its target at the
    // same place.
    for (std::size_t i = 0; i < first.size(); ++i) {
        sources.push_back(quad(first[i]));
        targets.push_back(quad(second[i]));
    }
    CWaitCursor wait;
    // The dialog's value is scaled to a percentage with the fraction cut off: 255 gives 100 and
    // 128 gives 50.
    doc->ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelSubStituteColor(
        std::move(sources), std::move(targets), int(dlg.m_nAccuracy * 100 / 255), dlg.m_bSwap)));
}
