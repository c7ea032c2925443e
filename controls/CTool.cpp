/*
 * Implements the tracking that the mouse tools share. BeginTracking takes the mouse and, in a
 * creation tool, makes the object; moves change it through TrackStep, which repaints where it was
 * and where it is. A release goes through the virtual Commit, which gives the object to the view,
 * while EndTracking discards an object not yet committed and lets the mouse go.
 */
#include "controls/CTool.h"

#include "controls/ControlsServices.h"

#include "controls/CDrawView.h"
#include "controls/ToolKinds.h"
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

namespace {

// Room around an object's bounds for its outline, shadow and handles.
constexpr int kExtentMargin = 24;

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// An empty rectangle is left out, as merging the {0, 0, 0, 0} of a missing object would stretch
// the area to the origin.
RECT UnionOf(const RECT& a, const RECT& b)
{
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

// --- CTool ---------------------------------------------------------------------------------------

CTool::CTool(CDrawView* pView, UINT nCursorId) : m_pView(pView), m_nCursorId(nCursorId) {}

// Coordinates are cut to 16 bits, so (5, -1) packs to 0xFFFF0005 and a reader must sign-extend
// both words.
WPARAM CTool::PackPoint(POINT p)
{
    return WPARAM((DWORD(WORD(p.x)) | (DWORD(WORD(p.y)) << 16)));
}

CTool::~CTool()
{
    // A tool going while it tracks gives the pointer back (the view may be going too, so only
    // the grab is let go here).
    if (m_bTracking && m_pView)
        m_pView->ReleaseMouse();
}

void CTool::EndTracking()
{
    if (m_bTracking) {
        m_pView->ReleaseMouse();
        m_bTracking = false;
    }
}

BOOL CTool::BeginTracking(POINT point)
{
    if (!m_pView->CaptureMouse(point))
        return FALSE;
    m_bTracking = true;
    return TRUE;
}

void CTool::Commit(POINT)
{
    // The view reads the tracking flag while it takes the object.
    const RECT before = ObjectExtent();
    CDrawView* view = m_pView;
    view->CommitToolObject(m_pObject.release());
    m_bTracking = false;
    if (before.right > before.left)
        view->InvalidateClientRect(before);
}

// Without a kind row or a commit function the result is false and obj stays untouched.
bool CTool::CommitObject(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return m_pKindRow && m_pKindRow->commit && m_pKindRow->commit(site, obj);
}

void CTool::ActivatePropertyBar()
{
    m_pPropertyBar = ShowPropertyBar();
}

RECT CTool::ObjectExtent() const
{
    if (!m_pObject)
        return RECT{0, 0, 0, 0};
    RECT r{0, 0, 0, 0};
    m_pObject->GetBoundingRect(&r);
    // A drag up or left gives reversed bounds, so they are ordered first: 50 to 10 becomes -14 to
    // 75.
    const LONG l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
    const LONG rr = std::max(r.left, r.right), b = std::max(r.top, r.bottom);
    return RECT{l - kExtentMargin, t - kExtentMargin, rr + kExtentMargin + 1,
                b + kExtentMargin + 1};
}

void CTool::AskRepaint(const RECT& before)
{
    const RECT area = UnionOf(before, ObjectExtent());
    if (!IsEmptyRect(area))
        m_pView->InvalidateClientRect(area);
}

void CTool::TrackStep(const std::function<void()>& change)
{
    // Must be read before the change, or the object's old place would not be repainted.
    const RECT before = ObjectExtent();
    change();
    AskRepaint(before);
}

// --- CCreationTool --------------------------------------------------------------------------------

CCreationTool::CCreationTool(CDrawView* pView, UINT nCursorId, int bDrawing)
    : CTool(pView, nCursorId), m_bDrawing(bDrawing)
{
}

UINT CCreationTool::GetCursor() const
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (!overlay)
        return m_nCursorId;
    // Over an overlay, Shift wins over the mode flag.
    if (CDrawView::IsShiftDown())
        return CUR_OVERLAY_SHIFT;
    if (overlay->modeFlag)
        return CUR_OVERLAY_MODE;
    return CUR_SELECTION;
}

// After a commit the object is already gone, so this drops one only when a drag is abandoned.
void CCreationTool::EndTracking()
{
    if (m_pObject) {
        const RECT before = ObjectExtent();
        m_pObject.reset();
        AskRepaint(before);
    }
    CTool::EndTracking();
}

BOOL CCreationTool::BeginTracking(POINT point)
{
    if (!CTool::BeginTracking(point))
        return FALSE;
    m_pObject = CreateObject(m_pView->GetToolSettings());
    if (!m_pObject) {
        // The capture has already succeeded here, so it is given back before reporting failure.
        EndTracking();
        return FALSE;
    }
    return TRUE;
}

BOOL CTool::CommitWhileTracking(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    // Virtual, so a derived tool can finish its object before it is handed over.
    Commit(point);
    return TRUE;
}

BOOL CTool::TrackWhileTracking(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    TrackTo(point);
    return TRUE;
}

void CCreationTool::PlaceObjectAt(POINT point)
{
    TrackStep([&] {
        if (m_pObject)
            m_pObject->PlaceAt(point.x, point.y);
    });
}

void CCreationTool::StretchObjectTo(POINT point)
{
    TrackStep([&] {
        if (m_pObject)
            m_pObject->StretchTo(point.x, point.y);
    });
}
