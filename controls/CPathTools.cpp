/*
 * Turns mouse input into freehand, polygon, line, rotation and gradient objects. In the tools
 * here, BeginTracking places an object at the first point, TrackTo reshapes it as the mouse moves,
 * and Commit finishes or drops it; m_bTracking decides whether a press starts a shape or belongs
 * to a running one. For the lasso, polygon and line tools, m_bDrawing selects between drawing with
 * the user's styles and outlining a selection, which also changes the cursor and the property bar.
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

// --- CLassoTool ------------------------------------------------------------------------------------

CLassoTool::CLassoTool(CDrawView* pView, UINT nCursorId, int bDrawing)
    : CCreationTool(pView, nCursorId, bDrawing)
{
}

BOOL CLassoTool::OnLButtonDown(POINT point)
{
    // A press during a running stroke is refused, so the stroke cannot be restarted halfway.
    if (m_bTracking)
        return FALSE;
    return BeginTracking(point);
}

BOOL CLassoTool::OnLButtonUp(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    auto* pen = dynamic_cast<CPenObj*>(m_pObject.get());
    // A click without movement leaves one point. Two more at the same place make three, the least
    // that Commit accepts, so a single click still counts.
    if (pen && pen->Points.size() == 1 && pen->Points[0].x == point.x &&
        pen->Points[0].y == point.y) {
        pen->AddPoint(point.x, point.y);
        pen->AddPoint(point.x, point.y);
    }
    Commit(point);
    return TRUE;
}

BOOL CLassoTool::BeginTracking(POINT point)
{
    if (!CCreationTool::BeginTracking(point))
        return FALSE;
    // The start is placed only once the base class has agreed to track.
    PlaceObjectAt(point);
    return TRUE;
}

void CLassoTool::TrackTo(POINT point)
{
    StretchObjectTo(point);
}

void CLassoTool::Commit(POINT point)
{
    auto* pen = dynamic_cast<CPenObj*>(m_pObject.get());
    // Fewer than three points, or no pen object, ends tracking without passing anything to the
    // base class's Commit.
    if (!pen || pen->Points.size() < 3) {
        EndTracking();
        return;
    }
    CCreationTool::Commit(point);
}

CToolDialogBar* CLassoTool::ShowPropertyBar()
{
    if (m_bDrawing) {
        m_nCursorId = CUR_FREEHAND;
        return m_pView->ShowPropertyBar(IDD_BAR_LINE);
    }
    m_nCursorId = CUR_SEL_LASSO;
    CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
    if (bar)
        bar->SetHint(HINT_LASSO);
    return bar;
}

std::unique_ptr<CObj> CLassoTool::CreateObject(const DrawToolSettings& s)
{
    if (m_bDrawing)
        return std::make_unique<CPenObj>(s.LineStyle);
    return std::make_unique<CPenObj>(s.SelectStyle);
}

// --- CPolygonTool -----------------------------------------------------------------------------------

CPolygonTool::CPolygonTool(CDrawView* pView, UINT nCursorId, int nPolygonType, int bDrawing)
    : CCreationTool(pView, nCursorId, bDrawing), m_nPolygonType(nPolygonType)
{
}

// The first press starts the polygon. Later presses are taken but change nothing, since corners
// are set on release.
BOOL CPolygonTool::OnLButtonDown(POINT point)
{
    if (m_bTracking)
        return TRUE;
    if (!BeginTracking(point))
        return FALSE;
    m_bPointPending = true;
    return TRUE;
}

BOOL CPolygonTool::OnLButtonUp(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    // The next move then begins a new segment instead of dragging the corner just set.
    m_bPointPending = true;
    auto* poly = dynamic_cast<CPenObj*>(m_pObject.get());
    // A click without movement on the starting point finishes at once: one point plus two copies
    // makes the three that Commit needs.
    if (poly && poly->Points.size() == 1 && poly->Points[0].x == point.x &&
        poly->Points[0].y == point.y) {
        poly->AddPoint(point.x, point.y);
        poly->AddPoint(point.x, point.y);
        Commit(point);
    }
    return TRUE;
}

BOOL CPolygonTool::OnMouseMove(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    // The first move after a press or release goes through StretchObjectTo; later ones go through
    // TrackTo, which only moves the last point. Without the flag, the corner set by a release
    // would be dragged along.
    if (m_bPointPending) {
        StretchObjectTo(point);
        m_bPointPending = false;
    } else {
        TrackTo(point);
    }
    return TRUE;
}

// The right button is what ends a polygon of several corners.
BOOL CPolygonTool::OnRButtonDown(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    Commit(point);
    return TRUE;
}

BOOL CPolygonTool::BeginTracking(POINT point)
{
    if (!CCreationTool::BeginTracking(point))
        return FALSE;
    PlaceObjectAt(point);
    return TRUE;
}

void CPolygonTool::TrackTo(POINT point)
{
    TrackStep([&] {
        if (auto* poly = dynamic_cast<CPenObj*>(m_pObject.get())) {
            // Removing the last point and adding the new one keeps the count the same, so the open
            // segment follows the mouse without piling up points.
            poly->RemoveLastPoint();
            poly->AddPoint(point.x, point.y);
        }
    });
}

void CPolygonTool::Commit(POINT point)
{
    // Cleared before the size check, so an abandoned polygon leaves no pending point either.
    m_bPointPending = false;
    auto* poly = dynamic_cast<CPenObj*>(m_pObject.get());
    if (!poly || poly->Points.size() < 3) {
        EndTracking();
        return;
    }
    CCreationTool::Commit(point);
}

CToolDialogBar* CPolygonTool::ShowPropertyBar()
{
    if (!m_bDrawing) {
        m_nCursorId = CUR_SEL_POLYGON;
        CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
        if (bar)
            bar->SetHint(HINT_POLYGON);
        return bar;
    }
    switch (m_nPolygonType) {
    case POLYGON_CLOSED:
    case POLYGON_CLOSED_CURVE:
        m_nCursorId = CUR_POLYGON;
        return m_pView->ShowPropertyBar(IDD_BAR_SHAPE);
    case POLYGON_POLYLINE:
        m_nCursorId = CUR_POLYLINE;
        return m_pView->ShowPropertyBar(IDD_BAR_LINE);
    case POLYGON_BEZIER:
        m_nCursorId = CUR_BEZIER;
        return m_pView->ShowPropertyBar(IDD_BAR_LINE);
    case POLYGON_CURVE:
        m_nCursorId = CUR_CURVE;
        return m_pView->ShowPropertyBar(IDD_BAR_LINE);
    // An unknown polygon type shows no bar and leaves the cursor as it was.
    default:
        return nullptr;
    }
}

std::unique_ptr<CObj> CPolygonTool::CreateObject(const DrawToolSettings& s)
{
    // A selection keeps its polygon type but takes the selection style. When drawing, open types
    // use the line style and closed ones the shape style; an unknown type makes no object.
    if (!m_bDrawing)
        return std::make_unique<CPolygonObj>(s.SelectStyle, m_nPolygonType);
    switch (m_nPolygonType) {
    case POLYGON_POLYLINE:
    case POLYGON_BEZIER:
    case POLYGON_CURVE:
        return std::make_unique<CPolygonObj>(s.LineStyle, m_nPolygonType);
    case POLYGON_CLOSED:
    case POLYGON_CLOSED_CURVE:
        return std::make_unique<CPolygonObj>(s.ShapeStyle, m_nPolygonType);
    default:
        return nullptr;
    }
}

// --- CLineTool ----------------------------------------------------------------------------------------

CLineTool::CLineTool(CDrawView* pView, UINT nCursorId, int bDrawing)
    : CCreationTool(pView, nCursorId, bDrawing)
{
}

BOOL CLineTool::OnLButtonDown(POINT point)
{
    // A line takes two presses: the first sets the start, the second commits the end.
    if (m_bTracking) {
        Commit(point);
        return TRUE;
    }
    return BeginTracking(point);
}

BOOL CLineTool::BeginTracking(POINT point)
{
    if (!CCreationTool::BeginTracking(point))
        return FALSE;
    PlaceObjectAt(point);
    return TRUE;
}

void CLineTool::TrackTo(POINT point)
{
    StretchObjectTo(point);
}

CToolDialogBar* CLineTool::ShowPropertyBar()
{
    if (m_bDrawing) {
        m_nCursorId = CUR_LINE;
        return m_pView->ShowPropertyBar(IDD_BAR_LINE);
    }
    m_nCursorId = CUR_SEL_LINE;
    CToolDialogBar* bar = m_pView->ShowPropertyBar(IDD_BAR_SELECTION);
    if (bar)
        bar->SetHint(HINT_LINE);
    return bar;
}

std::unique_ptr<CObj> CLineTool::CreateObject(const DrawToolSettings& s)
{
    if (m_bDrawing)
        return std::make_unique<CLineObj>(s.LineStyle);
    // A selection line takes no style from the settings, unlike a drawn one.
    return std::make_unique<CLineObj>();
}

// --- CRotateTool ----------------------------------------------------------------------------------------

int RotationValue(POINT point, POINT centre)
{
    const int dx = point.x - centre.x;
    if (dx == 0)
        return 0;
    return int(std::atan(double(point.y - centre.y) / double(dx)));
}

// The fixed 1 puts the base class in drawing mode, so the helper line gets the line style and the
// line's property bar.
CRotateTool::CRotateTool(CDrawView* pView, UINT nCursorId) : CLineTool(pView, nCursorId, 1) {}

void CRotateTool::Commit(POINT point)
{
    // Without a line the centre is the point itself, so the posted value is 0. With one it is the
    // midpoint: from (10, 10) to (30, 20) gives (20, 15).
    POINT centre{point.x, point.y};
    if (auto* line = dynamic_cast<CLineObj*>(m_pObject.get()))
        centre = POINT{(line->Start.x + line->End.x) / 2, (line->Start.y + line->End.y) / 2};
    m_pView->PostMessage(WM_TOOL_ROTATE, WPARAM(RotationValue(point, centre)), 0);
    // The extent has to be read while the line still exists; the repaint then wipes it from the
    // view. The base class's Commit runs with no object, as the line was only a guide.
    const RECT before = ObjectExtent();
    m_pObject.reset();
    AskRepaint(before);
    CLineTool::Commit(point);
}

// --- CFillGradientTool --------------------------------------------------------------------------------

CFillGradientTool::CFillGradientTool(CDrawView* pView, UINT nCursorId)
    : CCreationTool(pView, nCursorId, 1)
{
}

BOOL CFillGradientTool::OnLButtonDown(POINT point)
{
    if (m_bTracking) {
        Commit(point);
        return TRUE;
    }
    const BOOL began = BeginTracking(point);
    // A kind without an object has nothing to drag, so one press does it all: TrackTo posts the
    // point and Commit ends the action.
    if (m_bTracking && !m_pObject) {
        TrackTo(point);
        Commit(point);
    }
    return began;
}

BOOL CFillGradientTool::BeginTracking(POINT point)
{
    // Kinds above 5 make no object: the tool then tracks without one and posts the point.
    if (!CTool::BeginTracking(point))
        return FALSE;
    m_pObject = CreateObject(m_pView->GetToolSettings());
    PlaceObjectAt(point);
    return TRUE;
}

void CFillGradientTool::TrackTo(POINT point)
{
    // Without an object the point goes to the view as a posted message, which is handled after
    // this call returns.
    if (!m_pObject) {
        m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), TOOLPOINT_MAGICWAND);
        return;
    }
    StretchObjectTo(point);
}

CToolDialogBar* CFillGradientTool::ShowPropertyBar()
{
    return m_pView->ShowPropertyBar(IDD_BAR_FILL);
}

std::unique_ptr<CObj> CFillGradientTool::CreateObject(const DrawToolSettings& s)
{
    // Kinds 0 to 3 are dragged out as a line, 4 as an ellipse and 5 as a box. A negative kind
    // gives null, just like one above 5.
    const int kind = s.Fill.GradientKind;
    if (kind >= 0 && kind <= 3)
        return std::make_unique<CLineObj>();
    if (kind == 4)
        return std::make_unique<CEllipseObj>();
    if (kind == 5)
        return std::make_unique<CBoxObj>();
    return nullptr;
}
