/*
 * Runs a capture on a still of the screen. An initialiser records the mode and, where the mode has
 * one, the caller's result pointer, then loads a screenshot into the overlay canvas and selects
 * the matching tool. Commands change the canvas or the profile, and finishing or aborting only
 * asks the host to close. The image or text is written as the window is destroyed, with
 * m_bFinished telling a finished capture from an abandoned one. The result pointers, the profile
 * and the event are borrowed, so they must outlive that moment.
 */
#include "capturewindows/CSnapShotChildView.h"

#include "canvas/FCCmdSelection.h"
#include "capturewindows/CDlgOption.h"
#include "capturewindows/COverlayProfile.h"
#include "capturewindows/CaptureEvent.h"
#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "grab/CaptureScreen.h"
#include "grab/ScreenBackEnd.h"
#include "grab/UIElementTree.h"
#include "options/CCursorOptions.h"
#include "settings/CommonSettings.h"

#include <QCursor>
#include <QWidget>

namespace {

constexpr UINT kOptionBarId = 3012;
constexpr int kOptionBarWidth = 230;
constexpr int kOptionBarHeight = 300;

} // namespace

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
    // The callback captures the view itself, which holds because the canvas is a member and goes
    // with it. Other hints, such as LayerAdded, cause no refresh here.
    m_Overlay.OnUpdate = [this](int hint, const void*) {
        if (hint == overlayhint::Reload || hint == overlayhint::Refresh)
            RefreshDisplay();
    };
}

// Repeats part of OnDestroy's teardown, so that a view deleted without its window having been
// destroyed still takes the other outputs' windows and the option bar with it.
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
    // With multiple areas the whole canvas starts out selected, because the selection then stands
    // for what is not yet chosen. MultipleAreas reads the profile, so an initialiser has to store
    // it before it takes the screenshot.
    if (!m_Overlay.LoadOverlayImage(std::move(image), MultipleAreas()))
        return false;
    SetImageOrigin(POINT{0, 0});
    RefreshDisplay();
    return true;
}

// Works with two colours: the grab itself gets kUnshownBackground, and the masking then puts the
// caller's colour outside the monitors. The masking has to come before the load, which moves the
// image away.
bool CSnapShotChildView::TakeScreenshot(const CCursorOptions& cursor, COLORREF background)
{
    // At 32 bits: the layer's own layout, taken over as it is.
    CapturedImage desktop = CaptureDesktopBitmap(cursor, kUnshownBackground, 32);
    if (!desktop)
        return false;
    MaskImageOutsideMonitors(*desktop, background);
    return LoadOverlayImage(std::move(*desktop));
}

// The result is set to cancelled before anything can fail, so any way out without a pick leaves
// the caller that value. The tool is selected even when the screenshot failed; only the return
// value tells.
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

// The caller's rectangle is input as well as output: for the fixed region tool a rectangle that is
// not empty becomes the starting one, and an empty one leaves the overlay state as it was. It is
// stored before the tool is selected.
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

// There is no profile and no result pointer in this mode, so the picture loads with nothing
// selected. The test of the shot comes first in the condition because a failed grab must not be
// dereferenced.
bool CSnapShotChildView::InitFromRect(const RECT& rc)
{
    m_nMode = overlayview::ScreenDrawing;
    CapturedImage shot = CaptureScreenRect(rc, CCursorOptions());
    const bool ok = shot && LoadOverlayImage(std::move(*shot));
    SelectOverlayTool(overlaytool::PolygonDrawing);
    return ok;
}

// Without a profile the tool is looked up for input -1; if the lookup answers with a negative
// kind, the current tool stays.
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
    // Stored before the profile is checked: when this returns false and the frame is closed,
    // OnDestroy still needs the pointers to reset the caller's image and to set the event.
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
    // The tests run from left to right, so the back end is asked for the place only when the
    // pointer is wanted and its picture can be had. If one fails, m_ptFrozenPointer stays empty
    // and DrawFrozenPointer later does nothing.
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

// A negative kind means that no tool fits and changes nothing, the focus included. Otherwise the
// viewport takes the focus, so that keys reach the view.
void CSnapShotChildView::SelectOverlayTool(int nKind)
{
    if (nKind < 0)
        return;
    SelectTool(nKind);
    if (QWidget* vp = GetViewport())
        vp->setFocus(Qt::OtherFocusReason);
}

void CSnapShotChildView::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    SetScrollSizes(0, QSize(100, 100));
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

// The answer is TRUE whether or not the view took a grab, so a caller cannot tell from it which of
// the two happened.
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
    if (m_pHost)
        m_pHost->RestoreInputGrab();
}

CWnd* CSnapShotChildView::GetPropertyBarHost()
{
    return GetOptionBar();
}

// Makes the bar on first use and keeps it. The member is set only after Create succeeds, so a
// failed attempt returns null and the next call tries again. A bar made before the overlay shows
// stays hidden until ShowZoomWindow.
CDlgOption* CSnapShotChildView::GetOptionBar()
{
    if (m_pOptionBar)
        return m_pOptionBar.get();
    auto bar = std::make_unique<CDlgOption>();
    bar->m_bKeepAway = 1;
    // The view owns the bar when the frame does not; otherwise the host names the owner, and
    // without a host there is none.
    CWnd* owner = !m_bOptionBarOwnedByFrame ? this : m_pHost ? m_pHost->OptionBarOwner() : nullptr;
    if (!bar->Create(owner, CDlgOption::kTemplate,
                     QRect(0, 0, kOptionBarWidth, kOptionBarHeight), kOptionBarId))
        return nullptr;
    m_pOptionBar = std::move(bar);
    const CommonSettings* settings = CommonSettings::Instance();
    if (settings && settings->UseZoomWindow && m_pHost && m_pHost->IsOverlayShown())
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

void CSnapShotChildView::CloseFrame()
{
    if (m_pHost)
        m_pHost->CloseOverlay();
}

// --- coordinates ----------------------------------------------------------------------------------

POINT CSnapShotChildView::CursorClientPoint() const
{
    // Three sources in order: the screen back end, whose root point is converted to client
    // coordinates, then the last point kept from the overlay's own events, then Qt's cursor
    // position. Without a viewport the answer is (0, 0).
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

POINT CSnapShotChildView::PickClientPoint() const
{
    return m_ptButton ? *m_ptButton : CursorClientPoint();
}

POINT CSnapShotChildView::ClientToImage(POINT pt)
{
    return ViewToImagePoint(ClientToLogical(pt));
}

RECT CSnapShotChildView::ObjectImageBox(const CObj* pObj)
{
    RECT rc{0, 0, 0, 0};
    if (pObj)
        pObj->GetBoundingRect(&rc);
    return rc;
}

// Asks the frozen element tree first and the live screen only when the tree has no answer. The
// overlay covers the screen, so its own windows are listed for the live lookup to leave out. The
// image point is passed on unchanged as a screen point, so picture and screen must share their
// origin.
screen::WindowId CSnapShotChildView::WindowUnder(POINT client) const
{
    std::vector<screen::WindowId> own;
    if (QWidget* w = m_pHost ? m_pHost->OverlayWindow() : nullptr)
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

// Shift wins when both keys are down. With bCtrlSubtracts false, Ctrl alone gives the fallback.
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
    // Drops both forms of the shown picture, the borrowed layer pointer and the flattened image.
    // m_bFinished is not set, so a capture that had not finished hands over an empty text, and no
    // image unless m_pDirectResult holds one.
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
        // With multiple areas the selection holds what was not chosen, so it is inverted before
        // the crop. On a 1920 by 1080 canvas with only (100, 100) to (300, 200) chosen, the
        // inversion leaves that area selected and the crop gives a 200 by 100 picture.
        if (MultipleAreas())
            m_Overlay.RunCanvasCommand(std::make_unique<FCCmdSelectionInvert>());
        // Drawn before the crop, so that the pointer is cut along with the picture and is left out
        // where it lies outside the chosen area.
        DrawFrozenPointer();
        m_Overlay.CropCanvasToSelection(m_pProfile->GetBackgroundColor());
        // Set before the frame closes, because closing leads to OnDestroy, which reads it.
        m_bFinished = true;
        CloseFrame();
    } else if (m_pProfile->GetMode() == overlaymode::Text) {
        if (MultipleAreas()) {
            // Each pick that gives text adds it with a line end: "A", nothing and "B" become
            // "A\r\nB\r\n", with no blank line for the empty one. If all are empty, the capture
            // counts as aborted.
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
    // Cleared after the copy above, so the pointer is drawn at most once.
    m_ptFrozenPointer.reset();
    // The layer's pixel (0, 0) is the root's at the layer's place on the canvas.
    const POINT place = layer->GetGraphObjPos();
    // Root pixels become layer pixels by taking off the layer's place: a pointer at (500, 300) on
    // a layer at (100, 50) is drawn at (400, 250).
    DrawCursorOnDC(*layer, POINT{at.x - place.x, at.y - place.y}, screen::Current().WindowIdAt(at),
                   m_FrozenPointerOptions);
}

void CSnapShotChildView::OnMultipleAreas()
{
    if (!m_pProfile)
        return;
    // Switched before the restart, which reads the new value to decide whether everything starts
    // selected. The two ways use the selection in opposite senses, so areas chosen so far cannot
    // be carried over and are dropped.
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
    // Looks at the member instead of calling GetOptionBar, so that updating a menu does not create
    // the bar.
    pCmdUI->SetCheck(m_pOptionBar && m_pOptionBar->IsWindowVisible());
}

void CSnapShotChildView::ApplyScrollCommand(UINT nID)
{
    int method = 0, start = 0;
    if (!m_pProfile || !OverlayScrollMode(nID, method, start))
        return;
    // One comparison tells the two command ranges apart, so the window scroll ids must stay below
    // the region scroll ids. An id the table does not know has already returned.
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


void CSnapShotChildView::OnObjectInput()
{
    if (m_pProfile)
        m_pProfile->SetObjectInput();
    SelectOverlayTool(overlaytool::Object);
}


void CSnapShotChildView::OnDestroy()
{
    // The flag keeps the handover to one run, so a second call cannot overwrite a result the
    // caller may already have taken.
    if (!m_bHandedOver) {
        m_bHandedOver = true;
        if (m_nMode == overlayview::ImageCapture && m_pImageResult) {
            // Only a finished capture has a result; a window that goes any other way has none.
            const FCObjLayer* layer = m_Overlay.GetCanvas().GetCurrentLayer();
            // A picture taken from the live screen goes before the canvas and does not need
            // m_bFinished.
            if (m_pDirectResult) {
                *m_pImageResult = std::move(m_pDirectResult);
            } else if (m_bFinished && ShownImage().IsValidImage() && layer &&
                       layer->IsValidImage()) {
                // Copies only the image part of the layer, since the canvas still owns the layer
                // itself. The position is reset so that the caller's picture does not carry the
                // layer's place on the canvas.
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
    // Set last, after the result is written and the window is torn down, so that whoever waits on
    // the event finds the result in place.
    if (m_pEvent)
        m_pEvent->Set();
}
