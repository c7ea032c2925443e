#include "capturewindows/CSnapShotChildView.h"

#include "canvas/FCCmdSelection.h"
#include "controls/CTool.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CTextObj.h"
#include "drawing/ObjectFiles.h"
#include "drawing/DrawStyles.h"
#include "grab/AccessibleText.h"
#include "capturewindows/CDlgOption.h"
#include "capturewindows/COverlayProfile.h"
#include "grab/UIElementTree.h"
#include "capturewindows/CSnapShotFrame.h"
#include "grab/ScreenBackEnd.h"
#include "grab/CaptureScreen.h"
#include "grab/ScrollCapture.h"
#include "capturewindows/WindowInputs.h"
#include "options/CCursorOptions.h"
#include "platform/base/Ask.h"
#include "settings/CommonSettings.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Keys the overlay acts on (virtual-key codes).
constexpr UINT kVkReturn = 0x0D;
constexpr UINT kVkShift = 0x10;
constexpr UINT kVkControl = 0x11;
constexpr UINT kVkEscape = 0x1B;
constexpr UINT kVkSpace = 0x20;
constexpr UINT kVkQ = 0x51;
constexpr UINT kVkF2 = 0x71;

LPARAM PackPoint(POINT pt)
{
    return LPARAM(DWORD(WORD(pt.x)) | DWORD(WORD(pt.y)) << 16);
}

// A left press the keyboard asks for: lParam the point, or, with wParam 1, wherever the pointer
// is when the message comes.
constexpr UINT kMsgKeyboardPress = 0x0201;
// An arrow key's step of the pointer on a Wayland desktop: wParam dx, lParam dy.
constexpr UINT kMsgKeyboardNudge = 0x0620;
constexpr UINT kOptionBarId = 3012;
constexpr int kOptionBarWidth = 230;
constexpr int kOptionBarHeight = 300;
// The marching ants move this often while a selection shows.
constexpr int kAntsIntervalMs = 250;

// The keys the draw view leaves to its subclass: the overlay takes them from its widgets.
UINT OverlayKeyFor(int key)
{
    switch (key) {
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Shift: return kVkShift;
    case Qt::Key_Control: return kVkControl;
    case Qt::Key_F2: return kVkF2;
    default: return 0;
    }
}

UINT g_nextAutoScroll = overlaycmd::AutoScrollFirst;
UINT g_nextScrollRegion = overlaycmd::ScrollRegionFirst;

} // namespace

// Hands the overlay's own keys to the view before the draw view's widget ignores them.
class OverlayKeyFilter : public QObject
{
public:
    // The filter lives as long as the widget, which the loop deletes some time after the view:
    // once the view's alive token is gone the keys pass through untouched.
    OverlayKeyFilter(CSnapShotChildView* view, QObject* alive, QObject* parent)
        : QObject(parent), m_pView(view), m_alive(alive)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        if (!m_alive)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const UINT vk = OverlayKeyFor(k->key());
        if (!vk)
            return false;
        if (e->type() == QEvent::KeyPress)
            m_pView->OnKeyDown(vk, k->isAutoRepeat() ? 2 : 1, 0);
        else
            m_pView->OnKeyUp(vk, 1, 0);
        return true;
    }

private:
    CSnapShotChildView* m_pView;
    QPointer<QObject> m_alive;
};

IMPLEMENT_QV_DYNCREATE(CSnapShotChildView, 0)

BEGIN_MESSAGE_MAP(CSnapShotChildView, CDrawView)
    ON_COMMAND(overlaycmd::Abort, OnAbortCapture)
    ON_COMMAND(overlaycmd::Restart, OnRestartCapture)
    ON_COMMAND(overlaycmd::Finish, OnFinishCapture)
    ON_COMMAND(overlaycmd::MultipleAreas, OnMultipleAreas)
    ON_COMMAND(overlaycmd::ZoomWindow, OnZoomWindow)
    ON_COMMAND(overlaycmd::ObjectInput, OnObjectInput)
    ON_COMMAND_RANGE(overlaycmd::AutoScrollFirst, overlaycmd::AutoScrollLast, OnScrollMode)
    ON_COMMAND_RANGE(overlaycmd::ScrollRegionFirst, overlaycmd::ScrollRegionLast, OnScrollMode)
    ON_UPDATE_COMMAND_UI(overlaycmd::MultipleAreas, OnUpdateMultipleAreas)
    ON_UPDATE_COMMAND_UI(overlaycmd::ZoomWindow, OnUpdateZoomWindow)
END_MESSAGE_MAP()

CSnapShotChildView::CSnapShotChildView()
{
    // The windows on the screen the overlay freezes, and later the widgets in them.
    RefreshElementTree();
    m_Overlay.OnUpdate = [this](int hint, const void*) {
        if (hint == overlayhint::Reload || hint == overlayhint::Refresh)
            RefreshDisplay();
    };
}

CSnapShotChildView::~CSnapShotChildView()
{
    CloseOtherOutputs();
    ClearElementTree();
    if (m_pOptionBar)
        m_pOptionBar->DestroyWindow();
}

// --- opening --------------------------------------------------------------------------------------

bool CSnapShotChildView::LoadOverlayImage(FCObjImage image)
{
    if (!m_Overlay.LoadOverlayImage(std::move(image), MultipleAreas()))
        return false;
    SetImageOrigin(POINT{0, 0});
    RefreshDisplay();
    return true;
}

bool CSnapShotChildView::TakeScreenshot(const CCursorOptions& cursor, COLORREF background)
{
    // At 32 bits: the layer's own layout, taken over as it is.
    CapturedImage desktop = CaptureDesktopBitmap(cursor, kUnshownBackground, 32);
    if (!desktop)
        return false;
    MaskImageOutsideMonitors(*desktop, background);
    return LoadOverlayImage(std::move(*desktop));
}

bool CSnapShotChildView::InitForWindowPick(screen::WindowId* pResult)
{
    m_pWindowResult = pResult;
    if (pResult)
        *pResult = kOverlayPickCancelled;
    m_nMode = overlayview::WindowPick;
    const bool ok = TakeScreenshot(CCursorOptions(), 0xFFFFFF);
    SelectOverlayTool(overlaytool::Window);
    return ok;
}

bool CSnapShotChildView::InitForSelection(RECT* pResult, int nToolKind)
{
    m_pRectResult = pResult;
    m_nMode = overlayview::Selection;
    if (pResult && nToolKind == overlaytool::FixedRegion && !IsRectEmpty(*pResult))
        m_OverlayState.fixedRect = *pResult;
    const bool ok = TakeScreenshot(CCursorOptions(), 0xFFFFFF);
    SelectOverlayTool(nToolKind);
    return ok;
}

bool CSnapShotChildView::InitFromRect(const RECT& rc)
{
    m_nMode = overlayview::ScreenDrawing;
    CapturedImage shot = CaptureScreenRect(rc, CCursorOptions());
    const bool ok = shot && LoadOverlayImage(std::move(*shot));
    SelectOverlayTool(overlaytool::PolygonDrawing);
    return ok;
}

bool CSnapShotChildView::InitForTextCapture(COverlayProfile* pProfile, QString* pText)
{
    m_pProfile = pProfile;
    m_pTextResult = pText;
    m_nMode = overlayview::TextCapture;
    const bool ok = TakeScreenshot(CCursorOptions(), 0xFFFFFF);
    SelectOverlayTool(OverlayToolForTextInput(pProfile ? pProfile->GetInput() : -1));
    return ok;
}

bool CSnapShotChildView::InitForImageCapture(COverlayProfile* pProfile,
                                             std::unique_ptr<FCObjImage>* pImage,
                                             CaptureEvent* pEvent)
{
    m_pProfile = pProfile;
    m_pImageResult = pImage;
    m_pEvent = pEvent;
    m_nMode = overlayview::ImageCapture;
    if (!pProfile)
        return false;
    constexpr int kMenuInput = 7;
    // The frozen screen never shows the pointer: the user points with the live one. Where the
    // profile wants the pointer in the picture, it is drawn into what the capture keeps, where it
    // was as the screen froze.
    m_FrozenPointerOptions = pProfile->GetCursorOptions();
    POINT pointer{0, 0};
    if (pProfile->GetInput() != kMenuInput &&
        m_FrozenPointerOptions.CursorMethod != CCursorOptions::NoCursor &&
        screen::Current().Can(screen::Ability::PointerImage) && screen::Current().Pointer(pointer))
        m_ptFrozenPointer = pointer;
    CCursorOptions none;
    none.CursorMethod = CCursorOptions::NoCursor;
    if (!TakeScreenshot(none, pProfile->GetBackgroundColor()))
        return false;
    const SIZE fixed = pProfile->GetRegionSize();
    m_OverlayState.fixedSize = fixed;
    SelectOverlayTool(OverlayToolForImageInput(pProfile->GetInput(),
                                               pProfile->GetRegionSelectionMethod(),
                                               pProfile->GetShapeType()));
    return true;
}

void CSnapShotChildView::SelectOverlayTool(int nKind)
{
    if (nKind < 0)
        return;
    SelectTool(nKind);
    if (QWidget* vp = GetViewport())
        vp->setFocus(Qt::OtherFocusReason);
}

QWidget* CSnapShotChildView::CreateViewWidget(QWidget* parent)
{
    QWidget* w = CDrawView::CreateViewWidget(parent);
    // The frozen screen is shown and read one screen pixel to one picture pixel, whatever the
    // scale factor: the view's points are the screen's pixels.
    SetClientInDevicePixels(true);
    // The frozen screen fills the view exactly: nothing to scroll.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (!m_pAlive)
        m_pAlive = std::make_unique<QObject>();
    auto* keys = new OverlayKeyFilter(this, m_pAlive.get(), w);
    w->installEventFilter(keys);
    if (QWidget* vp = GetViewport())
        vp->installEventFilter(keys);
    // The marching ants' timer ends with the view, not with the widget the loop deletes later.
    // They step once a tick, however many windows paint them.
    auto* ants = new QTimer(m_pAlive.get());
    QObject::connect(ants, &QTimer::timeout, m_pAlive.get(), [this] {
        if (m_Overlay.GetCanvas().HasSelection()) {
            m_Overlay.GetCanvas().GetSelection().AdvanceEdgePhase();
            if (QWidget* vp = GetViewport())
                vp->update();
            OnRepaintAsked(nullptr);
        }
    });
    ants->start(kAntsIntervalMs);
    return w;
}

void CSnapShotChildView::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    SetScrollSizes(0, QSize(100, 100));
}

// --- painting -------------------------------------------------------------------------------------

const std::vector<QPointer<OverlayOutputWindow>>& CSnapShotChildView::ShowOnOtherOutputs()
{
    CloseOtherOutputs();
    ScrollToOwnOutput();
    if (CSnapShotFrame* frame = GetFrame())
        m_OtherOutputs = ::ShowOnOtherOutputs(this, frame->GetSafeHwnd());
    return m_OtherOutputs;
}

void CSnapShotChildView::HideOtherOutputs()
{
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w)
            w->hide();
}

void CSnapShotChildView::CloseOtherOutputs()
{
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        delete w.data();
    m_OtherOutputs.clear();
}

void CSnapShotChildView::ScrollToOwnOutput()
{
    QWidget* vp = GetViewport();
    if (!vp || screen::Current().PlacesWindows() || QGuiApplication::screens().size() < 2)
        return;
    const RECT all = screen::ScreenBounds();
    SetScrollSizes(0, QSize(all.right - all.left, all.bottom - all.top));
    ScrollToPosition(StillOffsetOf(vp->screen()));
}

void CSnapShotChildView::OnViewportResized()
{
    // The scroll range follows the viewport's size, which the desktop sets as the window shows.
    ScrollToOwnOutput();
}

void CSnapShotChildView::OnRepaintAsked(const RECT* pClientRect)
{
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w)
            w->ClientAreaChanged(pClientRect);
}

void CSnapShotChildView::RefreshDisplay()
{
    // The frozen screen alone (the usual case until something is drawn on it) is shown from its
    // layer: a flattened copy would be the same pixels, made again for every change.
    const FCObjCanvas& canvas = m_Overlay.GetCanvas();
    m_pShownLayer = LayerShownAsIs(canvas);
    if (m_pShownLayer)
        GetViewImage().Destroy();
    else
        FlattenCanvasLayers(canvas, GetViewImage());
    ViewImageChanged();
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CSnapShotChildView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (lHint == overlayhint::Reload || lHint == overlayhint::Refresh)
        RefreshDisplay();
}

const FCObjImage& CSnapShotChildView::ShownImage()
{
    const FCObjCanvas& canvas = m_Overlay.GetCanvas();
    if (m_pShownLayer && canvas.GetLayerCount() == 1 && canvas.GetLayer(0) == m_pShownLayer)
        return *m_pShownLayer;
    return GetViewImage();
}

std::optional<QRect> CSnapShotChildView::BrightArea()
{
    if ((m_nMode != overlayview::ImageCapture && m_nMode != overlayview::Selection) ||
        MultipleAreas())
        return std::nullopt;
    CObj* obj = GetCurrentTool() ? GetCurrentTool()->GetObject() : nullptr;
    if (!obj)
        obj = GetCurrentObject();
    RECT r{0, 0, 0, 0};
    if (obj) {
        obj->GetBoundingRect(&r);
        // Client points; the frozen screen lies unscrolled at the view's corner.
        const POINT a = ClientToLogical(POINT{std::min(r.left, r.right), std::min(r.top, r.bottom)});
        const POINT b = ClientToLogical(POINT{std::max(r.left, r.right), std::max(r.top, r.bottom)});
        r = RECT{a.x, a.y, b.x, b.y};
    } else if (m_Overlay.GetCanvas().HasSelection()) {
        r = m_Overlay.GetCanvas().GetSelection().GetCanvasRect();
    } else {
        // Nothing chosen yet: the whole screen dimmed, from the first frame on.
        return QRect();
    }
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void CSnapShotChildView::UpdateDimming()
{
    const bool dimmed = BrightArea().has_value();
    if (dimmed != m_bDimmed) {
        m_bDimmed = dimmed;
        Invalidate();
    }
}

void CSnapShotChildView::OnDraw(QPainter* pDC)
{
    if (!ShownImage().IsValidImage() || !pDC)
        return;
    const int zoom = GetZoom();
    // The viewport, or the part another output's window shows (logical points, as the painter
    // draws).
    const QRect painted = PaintedClientArea();
    PaintViewImage(*pDC,
                   (painted.isEmpty() ? GetClientRect() : painted).translated(GetScrollPosition()),
                   zoom, false);
    if (const std::optional<QRect> bright = BrightArea()) {
        constexpr int kDimAlpha = 128;
        QRegion dim(QRect(0, 0, m_Overlay.GetCanvas().Width(), m_Overlay.GetCanvas().Height()));
        dim -= *bright;
        for (const QRect& r : dim)
            pDC->fillRect(r, QColor(0, 0, 0, kDimAlpha));
    }
    FCObjSelect& selection = m_Overlay.GetCanvas().GetSelection();
    const QPoint scroll = GetScrollPosition();
    DrawSelectionEdge(GetPaintDC(), selection, zoom,
                      RECT{0, 0, m_Overlay.GetCanvas().Width(), m_Overlay.GetCanvas().Height()},
                      -scroll.x(), -scroll.y(), false);
}

// --- slots ----------------------------------------------------------------------------------------

FCObjCanvas* CSnapShotChildView::GetCanvas()
{
    return &m_Overlay.GetCanvas();
}

void CSnapShotChildView::CommitToolObject(CObj* pObj)
{
    OnAcceptObject(pObj);
}

BOOL CSnapShotChildView::CaptureMouse(POINT point)
{
    // Across several outputs the desktop keeps the pointer with the window it was pressed in
    // until it is let go, and that window hands it on: a grab by the view would take it away.
    if (m_OtherOutputs.empty())
        CDrawView::CaptureMouse(point);
    return TRUE;
}

void CSnapShotChildView::ReleaseMouse()
{
    CDrawView::ReleaseMouse();
    // Releasing the view's grab lets go of the pointer; the overlay keeps it.
    if (CSnapShotFrame* frame = GetFrame())
        frame->RestoreInputGrab();
}

CWnd* CSnapShotChildView::GetPropertyBarHost()
{
    return GetOptionBar();
}

CDlgOption* CSnapShotChildView::GetOptionBar()
{
    if (m_pOptionBar)
        return m_pOptionBar.get();
    auto bar = std::make_unique<CDlgOption>();
    bar->m_bKeepAway = 1;
    CWnd* owner = m_bOptionBarOwnedByFrame ? static_cast<CWnd*>(GetFrame()) : this;
    if (!bar->Create(owner, CDlgOption::kTemplate,
                     QRect(0, 0, kOptionBarWidth, kOptionBarHeight), kOptionBarId))
        return nullptr;
    m_pOptionBar = std::move(bar);
    const CommonSettings* settings = CommonSettings::Instance();
    if (settings && settings->UseZoomWindow && GetFrame() && GetFrame()->IsWindowVisible())
        m_pOptionBar->Show(true);
    return m_pOptionBar.get();
}

void CSnapShotChildView::ShowZoomWindow()
{
    const CommonSettings* settings = CommonSettings::Instance();
    if (!settings || !settings->UseZoomWindow)
        return;
    CDlgOption* bar = GetOptionBar();
    if (!bar)
        return;
    // Shown where the pointer is not, and with the pointer's place and colour filled in, before
    // the first move of the mouse.
    bar->Show(true);
    bar->Place();
    ShowCursorInfo(CursorClientPoint());
}

CSnapShotFrame* CSnapShotChildView::GetFrame() const
{
    return dynamic_cast<CSnapShotFrame*>(GetParentFrame());
}

void CSnapShotChildView::CloseFrame()
{
    if (CSnapShotFrame* frame = GetFrame())
        frame->PostMessage(WM_CLOSE);
}

// --- coordinates ----------------------------------------------------------------------------------

POINT CSnapShotChildView::CursorClientPoint() const
{
    POINT root{0, 0};
    QWidget* vp = GetViewport();
    if (!vp)
        return POINT{0, 0};
    if (screen::Current().Pointer(root))
        return ScreenToClient(root);
    // A Wayland desktop tells the pointer's place only in the events of the program's own
    // windows, on whichever output's window it was.
    if (m_ptLastPointer)
        return *m_ptLastPointer;
    return ClientPointFromWidget(vp->mapFromGlobal(QPointF(QCursor::pos())));
}

POINT CSnapShotChildView::ClientToImage(POINT pt)
{
    return ViewToImagePoint(ClientToLogical(pt));
}

RECT CSnapShotChildView::ObjectImageBox(CObj* pObj)
{
    RECT rc{0, 0, 0, 0};
    if (pObj)
        pObj->GetBoundingRect(&rc);
    return rc;
}

screen::WindowId CSnapShotChildView::WindowUnder(POINT client) const
{
    std::vector<screen::WindowId> own;
    if (CSnapShotFrame* frame = GetFrame())
        if (QWidget* w = frame->GetSafeHwnd())
            own.push_back(screen::WindowId(w->winId()));
    if (m_pOptionBar && m_pOptionBar->GetSafeHwnd())
        own.push_back(screen::WindowId(m_pOptionBar->GetSafeHwnd()->winId()));
    const POINT pt = const_cast<CSnapShotChildView*>(this)->ClientToImage(client);
    // The window of the deepest element there, as the overlay froze the screen.
    screen::WindowId window = 0;
    if (HasElementTree() && GetElementWindowAtPoint(pt.x, pt.y, window))
        return window;
    return screen::Current().WindowIdAt(pt, own);
}

int CSnapShotChildView::KeyMode(int nFallback, bool bCtrlSubtracts)
{
    if (IsShiftDown())
        return SELECTION_ADD;
    if (bCtrlSubtracts && IsControlDown())
        return SELECTION_SUBTRACT;
    return nFallback;
}

int CSnapShotChildView::DefaultSelectionMode()
{
    return GetToolSettings().SelectStyle.SelectMode;
}

bool CSnapShotChildView::MultipleAreas() const
{
    return m_pProfile && m_pProfile->GetMultipleAreas();
}

// --- commands -------------------------------------------------------------------------------------

void CSnapShotChildView::OnAbortCapture()
{
    m_pShownLayer = nullptr;
    GetViewImage().Destroy();
    m_strText.clear();
    CloseFrame();
}

void CSnapShotChildView::OnRestartCapture()
{
    m_Overlay.RestartCapture(MultipleAreas());
    RefreshDisplay();
}

void CSnapShotChildView::OnFinishCapture()
{
    if (!m_pProfile) {
        OnAbortCapture();
        return;
    }
    if (m_pProfile->GetMode() == overlaymode::Image) {
        if (MultipleAreas())
            m_Overlay.RunCanvasCommand(std::make_unique<FCCmdSelectionInvert>());
        DrawFrozenPointer();
        m_Overlay.CropCanvasToSelection(m_pProfile->GetBackgroundColor());
        m_bFinished = true;
        CloseFrame();
    } else if (m_pProfile->GetMode() == overlaymode::Text) {
        if (MultipleAreas()) {
            for (const POINT& pt : m_PickPoints)
                if (const QString read = ReadTextAt(pt); !read.isEmpty())
                    m_strText += read + "\r\n";
            m_PickPoints.clear();
        }
        if (m_strText.isEmpty()) {
            OnAbortCapture();
            return;
        }
        m_bFinished = true;
        CloseFrame();
    }
}

void CSnapShotChildView::DrawFrozenPointer()
{
    FCObjLayer* layer = m_Overlay.GetCanvas().GetCurrentLayer();
    if (!m_ptFrozenPointer || !layer || !layer->IsValidImage())
        return;
    const POINT at = *m_ptFrozenPointer;
    m_ptFrozenPointer.reset();
    // The layer's pixel (0, 0) is the root's at the layer's place on the canvas.
    const POINT place = layer->GetGraphObjPos();
    DrawCursorOnDC(*layer, POINT{at.x - place.x, at.y - place.y}, screen::Current().WindowIdAt(at),
                   m_FrozenPointerOptions);
}

void CSnapShotChildView::OnMultipleAreas()
{
    if (!m_pProfile)
        return;
    m_pProfile->SetMultipleAreas(!m_pProfile->GetMultipleAreas());
    OnRestartCapture();
    if (GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
}

void CSnapShotChildView::OnUpdateMultipleAreas(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(MultipleAreas());
}

void CSnapShotChildView::OnZoomWindow()
{
    if (CDlgOption* bar = GetOptionBar())
        bar->Show(!bar->IsWindowVisible());
}

void CSnapShotChildView::OnUpdateZoomWindow(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pOptionBar && m_pOptionBar->IsWindowVisible());
}

void CSnapShotChildView::ApplyScrollCommand(UINT nID)
{
    int method = 0, start = 0;
    if (!m_pProfile || !OverlayScrollMode(nID, method, start))
        return;
    if (nID <= overlaycmd::AutoScrollLast)
        m_pProfile->SetWindowAutoScroll(method, start);
    else
        m_pProfile->SetRegionAutoScroll(method, start);
    if (GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
}

void CSnapShotChildView::OnScrollMode(UINT nID)
{
    ApplyScrollCommand(nID);
}

UINT CSnapShotChildView::GetNextAutoScrollCommand()
{
    return g_nextAutoScroll;
}

UINT CSnapShotChildView::GetNextScrollRegionCommand()
{
    return g_nextScrollRegion;
}

void CSnapShotChildView::OnObjectInput()
{
    if (m_pProfile)
        m_pProfile->SetObjectInput();
    SelectOverlayTool(overlaytool::Object);
}

// --- keys, mouse, menu ----------------------------------------------------------------------------

void CSnapShotChildView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case kVkReturn:
    case kVkSpace:
        if (!screen::Current().MovesPointer()) {
            // The arrow keys' steps are messages too (NudgePointer): the press comes after the
            // steps of the keys before it and before those of the keys after it, however many
            // keys a busy program reads at once.
            PostMessage(kMsgKeyboardPress, 1, 0);
        } else {
            PostMessage(kMsgKeyboardPress, 0, PackPoint(CursorClientPoint()));
        }
        break;
    case kVkShift:
        if (GetCurrentTool())
            SetViewCursor(GetCurrentTool()->GetCursor());
        break;
    case kVkControl:
        if (m_pProfile && m_pProfile->IsForegroundScrollWindow()) {
            ApplyScrollCommand(g_nextAutoScroll);
            g_nextAutoScroll = NextOverlayScrollCommand(g_nextAutoScroll);
        } else if (m_pProfile && m_pProfile->IsForegroundScrollRegion()) {
            ApplyScrollCommand(g_nextScrollRegion);
            g_nextScrollRegion = NextOverlayScrollCommand(g_nextScrollRegion);
        }
        break;
    case kVkEscape:
    case kVkQ:
    case kVkF2:
        if (IsToolTracking()) {
            CancelTracking();
            RefreshDisplay();
        } else {
            OnAbortCapture();
        }
        break;
    default:
        break;
    }
    CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
}

bool CSnapShotChildView::NudgePointer(int dx, int dy)
{
    if (screen::Current().MovesPointer())
        return CDrawView::NudgePointer(dx, dy);
    // A Wayland desktop lets no program move the pointer: the key moves the point the overlay
    // takes for it, over every output as the pointer would go, and the tool follows it there,
    // in the order of the keys (Return's press is a message: see OnKeyDown).
    PostMessage(kMsgKeyboardNudge, WPARAM(intptr_t(dx)), LPARAM(intptr_t(dy)));
    return true;
}

void CSnapShotChildView::StepPointer(int dx, int dy)
{
    std::vector<QRect> areas{GetClientRect()};
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w && !w->ClientArea().isEmpty())
            areas.push_back(w->ClientArea());
    const POINT to = StepOverAreas(CursorClientPoint(), dx, dy, areas);
    OnMouseMove(
        DrawViewMouseFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
        to);
}

void CSnapShotChildView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == kVkShift && GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
    CDrawView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CSnapShotChildView::ShowCursorInfo(POINT client)
{
    if (!m_pOptionBar)
        return;
    const POINT at = ClientToImage(client);
    const FCObjLayer* layer = m_Overlay.GetCanvas().GetCurrentLayer();
    CToolDialogBar* bar = GetPropertyBarList().GetCurrentBar();
    if (!layer || !bar || at.x < 0 || at.y < 0 || at.x >= layer->Width() || at.y >= layer->Height())
        return;
    const FCObjImage& shown = ShownImage();
    const BYTE* px = shown.IsValidImage() && at.x < shown.Width() && at.y < shown.Height()
                         ? shown.GetBits(at.x, at.y)
                         : nullptr;
    if (px)
        bar->SendMessage(WM_CURSOR_INFO, WPARAM(RGB(px[2], px[1], px[0])), PackPoint(at));
}

void CSnapShotChildView::OnMouseMove(UINT nFlags, POINT point)
{
    m_ptLastPointer = point;
    ShowCursorInfo(point);
    CDrawView::OnMouseMove(nFlags, point);
    UpdateDimming();
    if (QWidget* vp = GetViewport(); vp && !vp->hasFocus())
        vp->setFocus(Qt::MouseFocusReason);
}

void CSnapShotChildView::OnLButtonDown(UINT nFlags, POINT point)
{
    m_ptLastPointer = point;
    CDrawView::OnLButtonDown(nFlags, point);
    UpdateDimming();
}

void CSnapShotChildView::OnLButtonUp(UINT nFlags, POINT point)
{
    m_ptLastPointer = point;
    CDrawView::OnLButtonUp(nFlags, point);
    UpdateDimming();
}

void CSnapShotChildView::OnRButtonDown(UINT nFlags, POINT point)
{
    m_bRightTaken = IsToolTracking();
    CDrawView::OnRButtonDown(nFlags, point);
}

void CSnapShotChildView::OnRButtonUp(UINT nFlags, POINT point)
{
    CDrawView::OnRButtonUp(nFlags, point);
    if (!m_bRightTaken && !IsToolTracking())
        ShowContextMenu(point);
    m_bRightTaken = false;
}

UINT CSnapShotChildView::GetContextMenuId()
{
    const bool scrollWindow = m_pProfile && m_pProfile->IsForegroundScrollWindow();
    const bool scrollRegion = m_pProfile && m_pProfile->IsForegroundScrollRegion();
    return OverlayContextMenu(m_nMode, scrollWindow, scrollRegion,
                              m_pProfile ? m_pProfile->GetMode() : 0);
}

void CSnapShotChildView::ShowContextMenu(POINT point)
{
    const std::vector<OverlayMenuItem> items = OverlayMenuItems(GetContextMenuId());
    QWidget* vp = GetViewport();
    if (items.empty() || !vp)
        return;
    // The menu shows on the output the point lies on.
    QWidget* host = vp;
    const qreal ratio = ClientPixelRatio();
    QPointF at(point.x / ratio, point.y / ratio);
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w && w->ShowsClientPoint(point, at)) {
            host = w;
            break;
        }
    QMenu menu(host);
    menu.setObjectName(QStringLiteral("OverlayContextMenu"));
    for (const OverlayMenuItem& item : items) {
        if (!item.id) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        if (item.checkable) {
            action->setCheckable(true);
            if (item.id == overlaycmd::MultipleAreas)
                action->setChecked(MultipleAreas());
            else if (item.id == overlaycmd::ZoomWindow)
                action->setChecked(m_pOptionBar && m_pOptionBar->IsWindowVisible());
            else
                action->setChecked(IsToolCommandChecked(item.id));
        }
    }
    m_bMenuTracking = true;
    QAction* chosen = menu.exec(host->mapToGlobal(at).toPoint());
    m_bMenuTracking = false;
    if (CSnapShotFrame* frame = GetFrame())
        frame->RestoreInputGrab();
    if (chosen)
        SendMessage(WM_COMMAND, chosen->data().toUInt(), 0);
}

LRESULT CSnapShotChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgKeyboardPress) {
        const POINT pt = wParam ? CursorClientPoint()
                                : POINT{short(LOWORD(uintptr_t(lParam))), short(HIWORD(uintptr_t(lParam)))};
        OnLButtonDown(MK_LBUTTON, pt);
        return 0;
    }
    if (message == kMsgKeyboardNudge) {
        StepPointer(int(intptr_t(wParam)), int(intptr_t(lParam)));
        return 0;
    }
    if (message == WM_TOOL_POINT) {
        const POINT pt{short(LOWORD(uintptr_t(wParam))), short(HIWORD(uintptr_t(wParam)))};
        OnToolPoint(pt, HIWORD(uintptr_t(lParam)));
        return 0;
    }
    return CDrawView::WindowProc(message, wParam, lParam);
}

void CSnapShotChildView::OnDestroy()
{
    if (!m_bHandedOver) {
        m_bHandedOver = true;
        if (m_nMode == overlayview::ImageCapture && m_pImageResult) {
            // Only a finished capture has a result; a window that goes any other way has none.
            const FCObjLayer* layer = m_Overlay.GetCanvas().GetCurrentLayer();
            if (m_pDirectResult) {
                *m_pImageResult = std::move(m_pDirectResult);
            } else if (m_bFinished && ShownImage().IsValidImage() && layer &&
                       layer->IsValidImage()) {
                auto image = std::make_unique<FCObjImage>(*layer);
                image->SetGraphObjPos(0, 0);
                *m_pImageResult = std::move(image);
            } else {
                m_pImageResult->reset();
            }
        } else if (m_nMode == overlayview::TextCapture && m_pTextResult) {
            *m_pTextResult = m_bFinished ? m_strText : QString();
        }
    }
    if (m_pOptionBar)
        m_pOptionBar->DestroyWindow();
    CloseOtherOutputs();
    // Nothing on the widget calls into the view from here on.
    m_pAlive.reset();
    CDrawView::OnDestroy();
    if (m_pEvent)
        m_pEvent->Set();
}
