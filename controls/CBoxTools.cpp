/*
 * Tools that make or select something by a box, each replacing a step of the one before. CBoxTool
 * starts tracking on a press, and TrackTo moves the box through TrackBoxTo until it is committed.
 * CFixedRegionTool starts on the first mouse move instead and keeps a box of given size around the
 * pointer. CWindowTool inherits that and fits the box to the window or element under the pointer.
 * They share m_pObject, which can be null, and m_nCursorId, which ShowPropertyBar sets as it
 * chooses the bar.
 */
#include "controls/CTool.h"

#include "controls/ControlsServices.h"

#include "controls/CDrawView.h"
#include "controls/WindowShape.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

// --- CBoxTool ---------------------------------------------------------------------------------------

CBoxTool::CBoxTool(CDrawView* pView, UINT nCursorId, int nBoxKind, int bDrawing)
    : CCreationTool(pView, nCursorId, bDrawing), m_nBoxKind(nBoxKind)
{
}

// A press during tracking ends the box at that point instead of starting another, so a box can
// also be made with two clicks.
BOOL CBoxTool::OnLButtonDown(POINT point)
{
    if (m_bTracking) {
        Commit(point);
        return TRUE;
    }
    return BeginTracking(point);
}

// The overlay's state is asked first: an active pick has its own cursors, and any other overlay
// state leaves the choice to CCreationTool. The box kind matters only without an overlay.
UINT CBoxTool::GetCursor() const
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (overlay && overlay->pickActive) {
        // The row is pickMode and the column pickSubMode, so pickMode set with pickSubMode clear
        // gives 4151.
        static constexpr UINT kPickCursors[2][2] = {{31019, 31021}, {4151, 31020}};
        return kPickCursors[overlay->pickMode ? 1 : 0][overlay->pickSubMode ? 1 : 0];
    }
    if (overlay)
        return CCreationTool::GetCursor();
    if (m_nBoxKind == BOX_ELLIPSE && !m_bDrawing)
        return CUR_SEL_ELLIPSE;
    if (m_nBoxKind == BOX_CIRCLE && !m_bDrawing)
        return CUR_SEL_CIRCLE;
    return m_nCursorId;
}

// The box is placed only after the base class has agreed to start; if it refuses, nothing is
// placed.
BOOL CBoxTool::BeginTracking(POINT point)
{
    if (!CCreationTool::BeginTracking(point))
        return FALSE;
    TrackStep([&] { StartBox(point); });
    return TRUE;
}

void CBoxTool::TrackTo(POINT point)
{
    TrackStep([&] { TrackBoxTo(point); });
    // The size is written only while this tool's bar is the view's selection bar, so the shape,
    // text and other bars are left alone.
    if (m_pPropertyBar && m_pPropertyBar == m_pView->GetPropertyBarList().FindBar(IDD_BAR_SELECTION)) {
        if (const auto* box = dynamic_cast<const CBoxObj*>(m_pObject.get())) {
            // The size the selection will have on the picture, whatever the zoom.
            const RECT rc = m_pView->ViewToImageRect(m_pView->ClientToLogicalRect(
                RECT{box->UpLeft.x, box->UpLeft.y, box->DownRight.x, box->DownRight.y}));
            // Dragging left or up makes the differences negative: from x 100 to x 40 is -60, shown
            // as 60.
            m_pPropertyBar->ShowBoxSize(std::abs(rc.right - rc.left), std::abs(rc.bottom - rc.top));
        }
    }
}

// The object is null for kinds that CreateObject makes nothing for, such as BOX_NONE, so placing
// and stretching both check it.
void CBoxTool::StartBox(POINT point)
{
    if (m_pObject)
        m_pObject->PlaceAt(point.x, point.y);
}

void CBoxTool::SetBoxEnd(POINT point)
{
    if (m_pObject)
        m_pObject->StretchTo(point.x, point.y);
}

// The step that subclasses replace to place the box by another rule; here the far corner just
// follows the pointer.
void CBoxTool::TrackBoxTo(POINT point)
{
    SetBoxEnd(point);
}

// Besides showing the bar, this sets m_nCursorId, which GetCursor returns when no special case
// applies. The result can be null, so callers must check it.
CToolDialogBar* CBoxTool::ShowPropertyBar()
{
    if (m_bDrawing) {
        switch (m_nBoxKind) {
        // These two kinds show no bar when drawing and leave the cursor as it was.
        case BOX_ZOOM:
        case BOX_NONE:
            return nullptr;
        case BOX_CLIP:
            m_nCursorId = CUR_SHAPE;
            return m_pView->ShowPropertyBar(IDD_BAR_CLIP);
        case BOX_STAMP:
            m_nCursorId = CUR_STAMP;
            return m_pView->ShowPropertyBar(IDD_BAR_STAMP);
        case BOX_TEXT:
            m_nCursorId = CUR_TEXT;
            return m_pView->ShowPropertyBar(IDD_BAR_TEXT);
        default:
            m_nCursorId = CUR_SHAPE;
            return m_pView->ShowPropertyBar(IDD_BAR_SHAPE);
        }
    }
    CToolDialogBar* bar = nullptr;
    if (m_nBoxKind == BOX_ZOOM) {
        m_nCursorId = CUR_ZOOM_BOX;
        bar = m_pView->ShowPropertyBar(IDD_BAR_ZOOM);
        if (bar)
            bar->SetHint(HINT_ZOOM_BOX);
        return bar;
    }
    m_nCursorId = CUR_SEL_RECT;
    bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
    if (bar)
        bar->SetHint(HINT_BOX);
    return bar;
}

// The same kind gives different objects by m_bDrawing: drawing takes the shape, stamp, clip or
// text settings, selecting mostly the selection style. Null is a valid result and means there is
// nothing to track.
std::unique_ptr<CObj> CBoxTool::CreateObject(const DrawToolSettings& s)
{
    const int k = m_nBoxKind;
    if (m_bDrawing) {
        switch (k) {
        case BOX_RECT:
            return std::make_unique<CBoxObj>(s.ShapeStyle);
        case BOX_ROUNDRECT:
            return std::make_unique<CRoundRectObj>(s.ShapeStyle);
        case BOX_ELLIPSE:
            return std::make_unique<CEllipseObj>(s.ShapeStyle);
        case BOX_CIRCLE:
            return std::make_unique<CCircleObj>(s.ShapeStyle);
        case BOX_EXTENDED_CIRCLE:
            return std::make_unique<CExtendedCircleObj>(s.ShapeStyle);
        case BOX_CALLOUT:
            return std::make_unique<CBoxCalloutObj>(s.ShapeStyle);
        case BOX_ROUNDRECT_CALLOUT:
            return std::make_unique<CRoundRectCalloutObj>(s.ShapeStyle);
        case BOX_NOTEPAD:
            return std::make_unique<CNotepadObj>(s.ShapeStyle);
        case BOX_CLIP:
            return std::make_unique<CImageBoxObj>(s.Clip, STAMP_CLIP);
        case BOX_IMAGE_TYPE3:
            return std::make_unique<CImageBoxObj>(s.Stamp, STAMP_TYPE3);
        case BOX_FRAME:
            return std::make_unique<CImageBoxObj>(s.Stamp, STAMP_FILE_FRAME);
        case BOX_STAMP:
            return std::make_unique<CImageBoxObj>(s.Stamp, STAMP_FILE);
        case BOX_TEXT:
            return std::make_unique<CTextObj>(s.TextStyle);
        case BOX_ZOOM:
        case BOX_NONE:
            return nullptr;
        default:
            // Kinds given by number share the plain box. The named cases above are matched first,
            // so a number in these ranges that has its own case never gets here.
            if ((k >= 6 && k <= 15) || k == 19 || k == 20)
                return std::make_unique<CBoxObj>(s.ShapeStyle);
            return nullptr;
        }
    }
    switch (k) {
    case BOX_RECT:
        return std::make_unique<CBoxObj>(s.SelectStyle);
    case BOX_ROUNDRECT:
        return std::make_unique<CRoundRectObj>(s.SelectStyle);
    case BOX_ELLIPSE:
        return std::make_unique<CEllipseObj>(s.SelectStyle);
    case BOX_CIRCLE:
        return std::make_unique<CCircleObj>(s.SelectStyle);
    case BOX_EXTENDED_CIRCLE:
        return std::make_unique<CExtendedCircleObj>(s.ShapeStyle);
    // The zoom box exists only when not drawing, and is made without any style from the settings.
    case BOX_ZOOM:
        return std::make_unique<CBoxObj>();
    case BOX_IMAGE_TYPE3:
        return std::make_unique<CImageBoxObj>(s.SelectStyle, STAMP_TYPE3);
    case BOX_FRAME:
        return std::make_unique<CImageBoxObj>(s.SelectStyle, STAMP_FILE_FRAME);
    case BOX_STAMP:
        return std::make_unique<CImageBoxObj>(s.SelectStyle, STAMP_FILE);
    default:
        if ((k >= 6 && k <= 15) || k == 19 || k == 20)
            return std::make_unique<CBoxObj>(s.ShapeStyle);
        return nullptr;
    }
}

// --- CFixedRegionTool ---------------------------------------------------------------------------------

CFixedRegionTool::CFixedRegionTool(CDrawView* pView, UINT nCursorId, int bDrawing)
    : CBoxTool(pView, nCursorId, BOX_FIXED_REGION, bDrawing)
{
}

// The press is reported as handled but does nothing, which keeps CBoxTool from starting or
// committing on it. The box already follows the pointer and is committed on release.
BOOL CFixedRegionTool::OnLButtonDown(POINT)
{
    return TRUE;
}

BOOL CFixedRegionTool::OnLButtonUp(POINT point)
{
    return CommitWhileTracking(point);
}

// The first move starts tracking without a button, and the same move then places the box, so it
// appears at once under the pointer.
BOOL CFixedRegionTool::OnMouseMove(POINT point)
{
    if (!m_bTracking && !BeginTracking(point))
        return FALSE;
    TrackTo(point);
    return TRUE;
}

CToolDialogBar* CFixedRegionTool::ShowPropertyBar()
{
    if (m_bDrawing) {
        m_nCursorId = CUR_SHAPE;
        return m_pView->ShowPropertyBar(IDD_BAR_SHAPE);
    }
    m_nCursorId = CUR_FIXED_REGION;
    CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
    if (bar)
        bar->SetHint(HINT_FIXED_REGION);
    return bar;
}

std::unique_ptr<CObj> CFixedRegionTool::CreateObject(const DrawToolSettings& s)
{
    if (m_bDrawing)
        return std::make_unique<CBoxObj>(s.ShapeStyle);
    return std::make_unique<CBoxObj>(s.SelectStyle);
}

// Without an overlay there is no size to use, so the box stays as it is.
void CFixedRegionTool::TrackBoxTo(POINT point)
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (!overlay || !m_pObject)
        return;
    int w = overlay->fixedSize.cx, h = overlay->fixedSize.cy;
    // The fixed size counts only if both sides are positive; otherwise the size is taken from
    // fixedRect.
    if (w <= 0 || h <= 0) {
        w = overlay->fixedRect.right - overlay->fixedRect.left;
        h = overlay->fixedRect.bottom - overlay->fixedRect.top;
    }
    // A fixedRect with its edges swapped gives a negative side, and the box then shrinks to the
    // pointer's position.
    if (w < 0 || h < 0)
        w = h = 0;
    // The pointer is the centre: a size of 200 by 100 at (500, 300) runs from (400, 250) to (600,
    // 350).
    m_pObject->PlaceAt(point.x - w / 2, point.y - h / 2);
    m_pObject->StretchTo(point.x + w / 2, point.y + h / 2);
}

// --- CWindowTool ----------------------------------------------------------------------------------

CWindowTool::CWindowTool(CDrawView* pView, UINT nCursorId, int bElement)
    : CFixedRegionTool(pView, nCursorId, 0), m_bElement(bElement)
{
}

// Checked in order of priority: an active pick, then Shift, then modeFlag, so Shift hides the
// mode's cursor. Each of the last two has one cursor for elements and one for windows.
UINT CWindowTool::GetCursor() const
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (!overlay)
        return CUR_OVERLAY_WINDOW;
    if (overlay->pickActive) {
        static constexpr UINT kPickCursors[8] = {4136, 4137, 4150, 31014,
                                                 31015, 31016, 31017, 31018};
        // The clamp keeps the index within the eight entries, so a value of 9 uses the last one.
        return kPickCursors[std::clamp(overlay->pickFlags, 0, 7)];
    }
    if (CDrawView::IsShiftDown())
        return m_bElement ? CUR_OVERLAY_ELEMENT_SHIFT : CUR_OVERLAY_WINDOW_SHIFT;
    if (overlay->modeFlag)
        return m_bElement ? CUR_OVERLAY_ELEMENT_MODE : CUR_OVERLAY_WINDOW_MODE;
    return m_bElement ? CUR_OVERLAY_WINDOW_ELEMENT : CUR_OVERLAY_WINDOW;
}

CToolDialogBar* CWindowTool::ShowPropertyBar()
{
    m_nCursorId = CUR_WINDOW;
    CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
    if (bar)
        bar->SetHint(HINT_WINDOW);
    return bar;
}

// An element is a plain box, but a window needs a region, as its shape may be made of several
// rectangles. TrackBoxTo relies on this pairing.
std::unique_ptr<CObj> CWindowTool::CreateObject(const DrawToolSettings& s)
{
    if (m_bElement)
        return std::make_unique<CBoxObj>(s.SelectStyle);
    return std::make_unique<CRegionObj>(s.SelectStyle);
}

// The look-ups work in screen coordinates and the object in client ones, so the point is converted
// on the way in and the rectangle on the way out. When nothing is found, the object keeps its last
// place.
void CWindowTool::TrackBoxTo(POINT point)
{
    const POINT screen = m_pView->ClientToScreen(point);
    // The client area's corner on the screen is subtracted to convert back: with the corner at x
    // 100, a screen x of 300 becomes 200.
    const POINT origin = m_pView->ClientToScreen(POINT{0, 0});
    auto toClient = [&](RECT r) {
        return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x,
                    r.bottom - origin.y};
    };
    RECT rc{0, 0, 0, 0};
    if (m_bElement) {
        const auto& locate = GetControlsServices().elementLocator;
        bool found = locate && locate(screen, rc);
        // When there is no locator, or it finds no element here, the whole top-level window is
        // taken instead.
        if (!found)
            found = GetTopLevelWindowAt(screen, m_pView->GetViewport(), rc, nullptr, nullptr);
        if (m_pObject && found) {
            rc = toClient(rc);
            m_pObject->PlaceAt(rc.left, rc.top);
            m_pObject->StretchTo(rc.right, rc.bottom);
        }
        return;
    }
    auto* region = dynamic_cast<CRegionObj*>(m_pObject.get());
    std::vector<RECT> shape;
    unsigned long window = 0;
    if (!region || !GetTopLevelWindowAt(screen, m_pView->GetViewport(), rc, &shape, &window))
        return; // no window under the point: the box stays
    // Remembered only in window mode and only after a hit, so moving off all windows keeps the
    // last one found.
    m_LastWindow = window;
    // This must come before the shape is shifted below, because the shape's rectangles are moved
    // by the converted corner. With rc.left at 200, a shape rectangle starting at 5 lands at 205.
    rc = toClient(rc);
    // No shape rectangles means a plain rectangular window, so its whole rectangle becomes the
    // region.
    if (shape.empty()) {
        region->SetRegion({rc});
        return;
    }
    // The shape's rectangles are relative to the window's top-left.
    for (RECT& r : shape)
        r = RECT{r.left + rc.left, r.top + rc.top, r.right + rc.left, r.bottom + rc.top};
    region->SetRegion(shape);
}
