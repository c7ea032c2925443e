#include "controls/CTool.h"

#include "controls/ControlsServices.h"

#include "controls/CCensorTool.h"
#include "controls/CDrawView.h"
#include "controls/CStepMarkerTool.h"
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

WPARAM PackPoint(POINT p)
{
    return WPARAM((DWORD(WORD(p.x)) | (DWORD(WORD(p.y)) << 16)));
}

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

// --- CBoxTool ---------------------------------------------------------------------------------------

CBoxTool::CBoxTool(CDrawView* pView, UINT nCursorId, int nBoxKind, int bDrawing)
    : CCreationTool(pView, nCursorId, bDrawing), m_nBoxKind(nBoxKind)
{
}

BOOL CBoxTool::OnLButtonDown(POINT point)
{
    if (m_bTracking) {
        Commit(point);
        return TRUE;
    }
    return BeginTracking(point);
}

UINT CBoxTool::GetCursor() const
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (overlay && overlay->pickActive) {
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
    if (m_pPropertyBar && m_pPropertyBar == m_pView->GetPropertyBarList().FindBar(IDD_BAR_SELECTION)) {
        if (auto* box = dynamic_cast<CBoxObj*>(m_pObject.get())) {
            // The size the selection will have on the picture, whatever the zoom.
            std::unique_ptr<CObj> onPicture(box->Clone());
            m_pView->ObjectClientToLogical(onPicture.get());
            m_pView->ObjectViewToImage(onPicture.get());
            const auto* picked = static_cast<const CBoxObj*>(onPicture.get());
            m_pPropertyBar->ShowBoxSize(std::abs(picked->DownRight.x - picked->UpLeft.x),
                                        std::abs(picked->DownRight.y - picked->UpLeft.y));
        }
    }
}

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

void CBoxTool::TrackBoxTo(POINT point)
{
    SetBoxEnd(point);
}

CToolDialogBar* CBoxTool::ShowPropertyBar()
{
    if (m_bDrawing) {
        switch (m_nBoxKind) {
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

BOOL CFixedRegionTool::OnLButtonDown(POINT)
{
    return TRUE;
}

BOOL CFixedRegionTool::OnLButtonUp(POINT point)
{
    return CommitWhileTracking(point);
}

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

void CFixedRegionTool::TrackBoxTo(POINT point)
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (!overlay || !m_pObject)
        return;
    int w = overlay->fixedSize.cx, h = overlay->fixedSize.cy;
    if (w <= 0 || h <= 0) {
        w = overlay->fixedRect.right - overlay->fixedRect.left;
        h = overlay->fixedRect.bottom - overlay->fixedRect.top;
    }
    if (w < 0 || h < 0)
        w = h = 0;
    m_pObject->PlaceAt(point.x - w / 2, point.y - h / 2);
    m_pObject->StretchTo(point.x + w / 2, point.y + h / 2);
}

// --- CWindowTool ----------------------------------------------------------------------------------

CWindowTool::CWindowTool(CDrawView* pView, UINT nCursorId, int bElement)
    : CFixedRegionTool(pView, nCursorId, 0), m_bElement(bElement)
{
}

UINT CWindowTool::GetCursor() const
{
    const DrawOverlayState* overlay = m_pView->GetOverlayState();
    if (!overlay)
        return CUR_OVERLAY_WINDOW;
    if (overlay->pickActive) {
        static constexpr UINT kPickCursors[8] = {4136, 4137, 4150, 31014,
                                                 31015, 31016, 31017, 31018};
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

std::unique_ptr<CObj> CWindowTool::CreateObject(const DrawToolSettings& s)
{
    if (m_bElement)
        return std::make_unique<CBoxObj>(s.SelectStyle);
    return std::make_unique<CRegionObj>(s.SelectStyle);
}

void CWindowTool::TrackBoxTo(POINT point)
{
    const POINT screen = m_pView->ClientToScreen(point);
    const POINT origin = m_pView->ClientToScreen(POINT{0, 0});
    auto toClient = [&](RECT r) {
        return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x,
                    r.bottom - origin.y};
    };
    RECT rc{0, 0, 0, 0};
    if (m_bElement) {
        const auto& locate = GetControlsServices().elementLocator;
        bool found = locate && locate(screen, rc);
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
    m_LastWindow = window;
    rc = toClient(rc);
    if (shape.empty()) {
        region->SetRegion({rc});
        return;
    }
    // The shape's rectangles are relative to the window's top-left.
    for (RECT& r : shape)
        r = RECT{r.left + rc.left, r.top + rc.top, r.right + rc.left, r.bottom + rc.top};
    region->SetRegion(shape);
}

// --- CLassoTool ------------------------------------------------------------------------------------

CLassoTool::CLassoTool(CDrawView* pView, UINT nCursorId, int bDrawing)
    : CCreationTool(pView, nCursorId, bDrawing)
{
}

BOOL CLassoTool::OnLButtonDown(POINT point)
{
    if (m_bTracking)
        return FALSE;
    return BeginTracking(point);
}

BOOL CLassoTool::OnLButtonUp(POINT point)
{
    if (!m_bTracking)
        return FALSE;
    auto* pen = dynamic_cast<CPenObj*>(m_pObject.get());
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
    m_bPointPending = true;
    auto* poly = dynamic_cast<CPenObj*>(m_pObject.get());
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
    if (m_bPointPending) {
        StretchObjectTo(point);
        m_bPointPending = false;
    } else {
        TrackTo(point);
    }
    return TRUE;
}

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
            poly->RemoveLastPoint();
            poly->AddPoint(point.x, point.y);
        }
    });
}

void CPolygonTool::Commit(POINT point)
{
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
    default:
        return nullptr;
    }
}

std::unique_ptr<CObj> CPolygonTool::CreateObject(const DrawToolSettings& s)
{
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

CRotateTool::CRotateTool(CDrawView* pView, UINT nCursorId) : CLineTool(pView, nCursorId, 1) {}

void CRotateTool::Commit(POINT point)
{
    POINT centre{point.x, point.y};
    if (auto* line = dynamic_cast<CLineObj*>(m_pObject.get()))
        centre = POINT{(line->Start.x + line->End.x) / 2, (line->Start.y + line->End.y) / 2};
    m_pView->PostMessage(WM_TOOL_ROTATE, WPARAM(RotationValue(point, centre)), 0);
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
    const int kind = s.Fill.GradientKind;
    if (kind >= 0 && kind <= 3)
        return std::make_unique<CLineObj>();
    if (kind == 4)
        return std::make_unique<CEllipseObj>();
    if (kind == 5)
        return std::make_unique<CBoxObj>();
    return nullptr;
}

// --- CTransformTool ---------------------------------------------------------------------------------

CTransformTool::CTransformTool(CDrawView* pView, UINT nCursorId) : CTool(pView, nCursorId) {}

BOOL CTransformTool::OnLButtonDown(POINT point)
{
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
    m_pObject.reset(hit->Clone());
    if (!m_pObject)
        return FALSE;
    if (!bClient) {
        m_pView->ObjectImageToView(m_pObject.get());
        m_pView->ObjectLogicalToClient(m_pObject.get());
    }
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
        m_pObject->MoveHandle(point.x, point.y);
        m_pObject->SetDragPoint(point.x, point.y);
    });
}

int CTransformTool::GetDragHandle() const
{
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
        m_pView->PostMessage(mode == 1 ? WM_PAN_OFFSET : WM_PAN_MOVE_LAYER,
                             WPARAM(point.x - m_ptLast.x), LPARAM(point.y - m_ptLast.y));
        m_ptLast = point;
        return;
    }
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
    m_nPointCode = TOOLPOINT_GETCOLOR;
    return BeginTracking(point);
}

BOOL CGetColorTool::OnLButtonUp(POINT point)
{
    if (!m_bTracking)
        return FALSE;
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
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), TOOLPOINT_BRUSH_UP);
    CTool::Commit(point);
}

void CPaintBrushTool::TrackTo(POINT point)
{
    m_pView->PostMessage(WM_TOOL_POINT, PackPoint(point), TOOLPOINT_BRUSH_MOVE);
}

CToolDialogBar* CPaintBrushTool::ShowPropertyBar()
{
    m_nCursorId = CUR_BRUSH;
    return m_pView->ShowPropertyBar(IDD_BAR_PEN);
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
    case 47: // arrow: a line whose style ends in a head
        return std::make_unique<CLineTool>(v, CUR_LINE, 1);
    case 48: // highlighter: a rectangle whose style fills it translucently
        return box(CUR_SHAPE, BOX_RECT, 1, None);
    case 49:
    case 50:
        return std::make_unique<CCensorTool>(v, k == 50);
    case 51:
        return std::make_unique<CStepMarkerTool>(v);
    default:
        return nullptr; // 12, 13, 40 and unknown kinds have no tool
    }
}
