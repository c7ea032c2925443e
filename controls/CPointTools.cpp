/*
 * Turns mouse presses, moves and releases into the BeginTracking, TrackTo and Commit steps of
 * several view tools, with m_bTracking telling whether a gesture is under way. The transform tool
 * drags a clone of the hit object held in m_pObject, and the pan tool either scrolls the view or
 * posts the pointer's movement to it. The others change nothing themselves: they post the point to
 * the view with a code telling what it means. Some finish within the press, while the colour and
 * brush tools wait for the release.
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

// --- CTransformTool ---------------------------------------------------------------------------------

CTransformTool::CTransformTool(CDrawView* pView, UINT nCursorId) : CTool(pView, nCursorId) {}

BOOL CTransformTool::OnLButtonDown(POINT point)
{
    // A press during a drag ends it at this point instead of starting a second one.
    if (m_bTracking) {
        Commit(point);
        return TRUE;
    }
    int bClient = 0;
    CObj* hit = m_pView->HitTestObject(point, bClient);
    if (!hit)
        return FALSE;
    if (hit->CurrentHandle == 0) {
        // The centre handle switches the handles between resizing and transforming.
        hit->MoveHandle(point.x, point.y);
        m_pView->Invalidate();
        return TRUE;
    }
    // The drag works on a clone, so moving its handles leaves the hit object as it was. Resetting
    // m_pObject also drops a clone left from an earlier drag.
    m_pObject.reset(hit->Clone());
    if (!m_pObject)
        return FALSE;
    // An object not hit in client coordinates is converted in two steps, image to view and then
    // logical to client. Mouse points are client points, so without this the handles would not
    // move with the pointer.
    if (!bClient) {
        m_pView->ObjectImageToView(m_pObject.get());
        m_pView->ObjectLogicalToClient(m_pObject.get());
    }
    // If tracking is refused the clone is dropped, so GetDragHandle gives -1 again and TrackTo has
    // nothing to move.
    if (!BeginTracking(point)) {
        m_pObject.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CTransformTool::BeginTracking(POINT point)
{
    if (!CTool::BeginTracking(point))
        return FALSE;
    // Records where the drag starts before the first MoveHandle of TrackTo.
    TrackStep([&] { m_pObject->SetDragPoint(point.x, point.y); });
    return TRUE;
}

BOOL CTransformTool::OnLButtonUp(POINT point)
{
    return CommitWhileTracking(point);
}

BOOL CTransformTool::OnMouseMove(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    if (m_pObject)
        m_pView->SetViewCursor(m_pObject->GetHandleCursor());
    TrackTo(point);
    return TRUE;
}

void CTransformTool::TrackTo(POINT point)
{
    if (!m_pObject)
        return;
    TrackStep([&] {
        // The handle moves first and the drag point is renewed afterwards, so each step starts
        // from where the previous one ended.
        m_pObject->MoveHandle(point.x, point.y);
        m_pObject->SetDragPoint(point.x, point.y);
    });
}

int CTransformTool::GetDragHandle() const
{
    // -1 means that nothing is dragged; 0 cannot serve for that, as it is the centre handle.
    return m_pObject ? m_pObject->CurrentHandle : -1;
}

// --- CPanTool -----------------------------------------------------------------------------------------

CPanTool::CPanTool(CDrawView* pView, UINT nCursorId) : CTool(pView, nCursorId) {}

BOOL CPanTool::OnLButtonDown(POINT point)
{
    if (m_bTracking) {
        Commit(point);
        return TRUE;
    }
    // The anchor must be set before any move arrives, as TrackTo measures from it.
    m_ptLast = point;
    return BeginTracking(point);
}

BOOL CPanTool::OnLButtonUp(POINT point)
{
    if (!m_bTracking || m_pObject)
        return FALSE;
    Commit(point);
    return TRUE;
}

BOOL CPanTool::OnMouseMove(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    TrackTo(point);
    return TRUE;
}

void CPanTool::TrackTo(POINT point)
{
    const int mode = m_pPropertyBar ? m_pPropertyBar->GetPanMode() : 0;
    if (mode == 1 || mode == 2) {
        // Sends only the movement since the last message and then moves the anchor: from (100, 50)
        // to (97, 58) posts -3 and 8. The negative value is wrapped in the unsigned WPARAM, so the
        // receiver has to read it back as signed.
        m_pView->PostMessage(mode == 1 ? WM_PAN_OFFSET : WM_PAN_MOVE_LAYER,
                             WPARAM(point.x - m_ptLast.x), LPARAM(point.y - m_ptLast.y));
        m_ptLast = point;
        return;
    }
    // Dragging left or up raises the position. At 0 an outward drag is skipped and the anchor
    // stays: pressed at x 100, a move to 110 does nothing, and scrolling starts only once the
    // pointer is left of 100, so 95 gives position 5. From position 3 the same move to 110 stops
    // at 0 and takes 110 as the new anchor.
    QPoint pos = m_pView->GetScrollPosition();
    // Each axis alone; the view never scrolls to a negative position.
    if (pos.x() != 0 || m_ptLast.x - point.x > 0) {
        pos.setX(std::max(0, pos.x() + int(m_ptLast.x - point.x)));
        m_ptLast.x = point.x;
    }
    if (pos.y() != 0 || m_ptLast.y - point.y > 0) {
        pos.setY(std::max(0, pos.y() + int(m_ptLast.y - point.y)));
        m_ptLast.y = point.y;
    }
    m_pView->ScrollToPosition(pos);
    m_pView->Invalidate();
}

CToolDialogBar* CPanTool::ShowPropertyBar()
{
    CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_PAN);
    if (bar)
        bar->SetHint(HINT_PAN);
    return bar;
}

// --- point tools -------------------------------------------------------------------------------------

BOOL CSetTransparencyTool::OnLButtonDown(POINT point)
{
    if (m_bTracking)
        return FALSE;
    if (!BeginTracking(point))
        return FALSE;
    // The click is the whole gesture: BeginTracking has already posted the point, so the tracking
    // can end at once.
    Commit(point);
    return TRUE;
}

BOOL CSetTransparencyTool::BeginTracking(POINT point)
{
    if (!CTool::BeginTracking(point))
        return FALSE;
    m_pView->PostMessage(WM_TOOL_TRANSPARENCY, WPARAM(point.x), LPARAM(point.y));
    return TRUE;
}

CToolDialogBar* CSetTransparencyTool::ShowPropertyBar()
{
    return m_pView->ShowPropertyBar(IDD_BAR_TRANSPARENCY);
}

BOOL CGetColorTool::OnLButtonDown(POINT point)
{
    if (m_bTracking)
        return FALSE;
    // Set at each press, before tracking starts, because TrackTo sends it with the point.
    m_nPointCode = TOOLPOINT_GETCOLOR;
    return BeginTracking(point);
}

BOOL CGetColorTool::OnLButtonUp(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    // The point is posted on release, so the colour is asked for where the button goes up, not
    // where it went down.
    TrackTo(point);
    Commit(point);
    return TRUE;
}

void CGetColorTool::TrackTo(POINT point)
{
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), m_nPointCode);
}

CToolDialogBar* CGetColorTool::ShowPropertyBar()
{
    CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_GETCOLOR);
    if (bar)
        bar->SetHint(HINT_GETCOLOR);
    return bar;
}

BOOL CClickPickTool::OnLButtonDown(POINT point)
{
    if (m_bTracking)
        return FALSE;
    if (!BeginTracking(point))
        return FALSE;
    TrackTo(point);
    Commit(point);
    return TRUE;
}

void CClickPickTool::TrackTo(POINT point)
{
    // The mode travels above the low 16 bits: mode 1 gives 65536 and mode 2 gives 131072. The cast
    // comes before the shift, so it is done in LPARAM's width.
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), LPARAM(m_nMode) << 16);
}

CToolDialogBar* CClickPickTool::ShowPropertyBar()
{
    if (m_nMode == 1) {
        CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
        if (bar)
            bar->SetHint(HINT_GETCOLOR);
        return bar;
    }
    if (m_nMode == 2)
        return m_pView->ShowPropertyBar(IDD_BAR_FILL);
    return nullptr;
}

BOOL CPaintBrushTool::OnLButtonDown(POINT point)
{
    if (m_bTracking)
        return FALSE;
    if (!BeginTracking(point))
        return FALSE;
    // Follows the down message with a move at the same point, so even a click without movement
    // gives the view a stroke point.
    TrackTo(point);
    return TRUE;
}

BOOL CPaintBrushTool::OnLButtonUp(POINT point)
{
    return CommitWhileTracking(point);
}

BOOL CPaintBrushTool::OnMouseMove(POINT point)
{
    return TrackWhileTracking(point);
}

void CPaintBrushTool::EndTracking()
{
    // Tested and posted before the base class ends the tracking. Without tracking no end message
    // goes out; the point is 0 as it carries no position.
    if (m_bTracking)
        m_pView->PostMessage(WM_TOOL_POINT, 0, TOOLPOINT_BRUSH_END);
    CTool::EndTracking();
}

BOOL CPaintBrushTool::BeginTracking(POINT point)
{
    if (!CTool::BeginTracking(point))
        return FALSE;
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), TOOLPOINT_BRUSH_DOWN);
    return TRUE;
}

void CPaintBrushTool::Commit(POINT point)
{
    // Posted before the base class commits, so the up message is queued ahead of whatever the base
    // commit posts.
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), TOOLPOINT_BRUSH_UP);
    CTool::Commit(point);
}

void CPaintBrushTool::TrackTo(POINT point)
{
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), TOOLPOINT_BRUSH_MOVE);
}

CToolDialogBar* CPaintBrushTool::ShowPropertyBar()
{
    // Showing the bar also selects the brush cursor for this tool.
    m_nCursorId = CUR_BRUSH;
    return m_pView->ShowPropertyBar(IDD_BAR_PEN);
}
