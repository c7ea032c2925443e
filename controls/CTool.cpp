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

namespace {

// Room around an object's bounds for its outline, shadow and handles.
constexpr int kExtentMargin = 24;

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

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
    if (CDrawView::IsShiftDown())
        return CUR_OVERLAY_SHIFT;
    if (overlay->modeFlag)
        return CUR_OVERLAY_MODE;
    return CUR_SELECTION;
}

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
        EndTracking();
        return FALSE;
    }
    return TRUE;
}

BOOL CTool::CommitWhileTracking(POINT point)
{
    if (!m_bTracking)
        return FALSE;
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

// --- the tool of a kind ---------------------------------------------------------------------------------

std::unique_ptr<CTool> CreateToolForKind(CDrawView* v, int k, int& remember)
{
    enum { None = 0, Sel = 1, Line = 2, Shape = 3 };
    remember = None;
    auto box = [&](UINT cursor, int boxKind, int drawing, int slot) {
        remember = slot;
        return std::unique_ptr<CTool>(std::make_unique<CBoxTool>(v, cursor, boxKind, drawing));
    };
    auto polygon = [&](UINT cursor, int type, int drawing, int slot) {
        remember = slot;
        return std::unique_ptr<CTool>(std::make_unique<CPolygonTool>(v, cursor, type, drawing));
    };
    switch (k) {
    case 1:
        remember = Sel;
        return std::make_unique<CLassoTool>(v, CUR_SELECTION, 0);
    case 2:
        remember = Sel;
        return std::make_unique<CLineTool>(v, CUR_SELECTION, 0);
    case 3:
        return box(CUR_SELECTION, BOX_RECT, 0, Sel);
    case 4:
        return polygon(CUR_SELECTION, POLYGON_CLOSED, 0, Sel);
    case 5:
        return box(CUR_SELECTION, BOX_ELLIPSE, 0, Sel);
    case 6:
        return box(CUR_SELECTION, BOX_CIRCLE, 0, Sel);
    case 7:
        return box(CUR_SELECTION, BOX_STAMP, 0, Sel);
    case 8:
        remember = Sel;
        return std::make_unique<CClickPickTool>(v, CUR_SELECTION, 1);
    case 9:
        return std::make_unique<CWindowTool>(v, CUR_SELECTION, 0);
    case 10:
        return std::make_unique<CWindowTool>(v, CUR_SELECTION, 1);
    case 11:
        return polygon(CUR_SELECTION, POLYGON_CLOSED_CURVE, 0, Sel);
    case 14:
        return std::make_unique<CFixedRegionTool>(v, CUR_SELECTION, 0);
    case 15:
        return std::make_unique<CTransformTool>(v, CUR_PAN);
    case 16:
    case 39:
        return std::make_unique<CPanTool>(v, CUR_PAN);
    case 17:
        remember = Line;
        return std::make_unique<CLineTool>(v, CUR_LINE, 1);
    case 18:
        remember = Line;
        return std::make_unique<CLassoTool>(v, CUR_FREEHAND, 1);
    case 19:
        return polygon(CUR_POLYGON, POLYGON_POLYLINE, 1, Line);
    case 20:
        return polygon(CUR_POLYGON, POLYGON_BEZIER, 1, Line);
    case 21:
        return polygon(CUR_POLYGON, POLYGON_CURVE, 1, Line);
    case 22:
        return polygon(CUR_POLYGON, POLYGON_CLOSED_CURVE, 1, Shape);
    case 23:
        return box(CUR_STAMP, BOX_STAMP, 1, None);
    case 24:
        return box(CUR_STAMP, BOX_FRAME, 1, None);
    case 25:
        return box(CUR_SHAPE, BOX_RECT, 1, Shape);
    case 26:
        return box(CUR_SHAPE, BOX_ROUNDRECT, 1, Shape);
    case 27:
        return box(CUR_SHAPE, BOX_CALLOUT, 1, Shape);
    case 28:
        return box(CUR_SHAPE, BOX_ROUNDRECT_CALLOUT, 1, Shape);
    case 29:
        return box(CUR_SHAPE, BOX_NOTEPAD, 1, Shape);
    case 30:
        return polygon(CUR_POLYGON, POLYGON_CLOSED, 1, Shape);
    case 31:
        return box(CUR_ELLIPSE, BOX_ELLIPSE, 1, Shape);
    case 32:
        return box(CUR_CIRCLE, BOX_CIRCLE, 1, Shape);
    case 33:
        return std::make_unique<CPaintBrushTool>(v, CUR_BRUSH);
    case 34:
        return box(CUR_CLIP, BOX_CLIP, 1, None);
    case 35:
        return box(CUR_CIRCLE, BOX_EXTENDED_CIRCLE, 1, Shape);
    case 36:
        return box(CUR_POLYGON, BOX_IMAGE_TYPE3, 1, Sel);
    case 37:
        return std::make_unique<CClickPickTool>(v, CUR_FILL, 2);
    case 38:
        return std::make_unique<CFillGradientTool>(v, CUR_FILL);
    case 41:
        return box(CUR_ZOOM, BOX_ZOOM, 0, None);
    case 42:
        return std::make_unique<CRotateTool>(v, CUR_ROTATE);
    case 43:
    case 45:
        return box(CUR_TEXT, BOX_TEXT, 1, None);
    case 44:
        return std::make_unique<CSetTransparencyTool>(v, CUR_TRANSPARENCY);
    case 46:
        return std::make_unique<CGetColorTool>(v, CUR_GETCOLOR);
    default:
        return nullptr; // 12, 13, 40 and unknown kinds have no tool
    }
}
