/*
 * Draws, drags, hit-tests and stores a straight line kept as two points and an optional pen style.
 * HitTest, GetHandlePos and MoveHandle share one numbering: 2 is the start, 3 the end and 1 the
 * middle, which drags the whole line. StartDrag in the base class records the handle hit and the
 * press position, and MoveHandle works from both. Load takes the base values first, since
 * ObjectType decides whether a style record is read.
 */
#include "drawing/CLineObj.h"

#include "drawing/ObjectPaths.h"
#include "drawing/ObjectRenderer.h"
#include "drawing/SettingsKey.h"

#include <QPolygon>
#include <QRegion>

namespace {
int g_lineTrackerCounter = 0;
} // namespace

CLineObj::CLineObj(const PenObjStyle& style) : m_pLineStyle(std::make_unique<PenObjStyle>(style))
{
    ObjectType = OBJ_LINE;
    CLineObj::ResetGeometry();
}

// The line has no style yet: HasStyle is false and Save refuses until CopyTo or Load supplies one.
CLineObj::CLineObj()
{
    ObjectType = OBJ_LINE;
    CLineObj::ResetGeometry();
}

void CLineObj::ApplyOptions(const DrawToolSettings& settings)
{
    if (m_pLineStyle)
        m_pLineStyle = std::make_unique<PenObjStyle>(settings.LineStyle);
}

void CLineObj::DrawTracker(CDC* pDC)
{
    AdvanceTrackerCounter(g_lineTrackerCounter);
    if (!pDC)
        return;
    AntsPhase = g_lineTrackerCounter++;
    DrawAntsLine(pDC, Start, End);
}

void CLineObj::Offset(int dx, int dy)
{
    Start.x += dx;
    Start.y += dy;
    End.x += dx;
    End.y += dy;
}

void CLineObj::Scale(float fx, float fy)
{
    // Scales about the origin of the coordinates, so the line's position changes too; fractions
    // are cut off, 15 at 0.5 becoming 7.
    Start = POINT{LONG(Start.x * fx), LONG(Start.y * fy)};
    End = POINT{LONG(End.x * fx), LONG(End.y * fy)};
}

void CLineObj::DrawHandles(CDC* pDC)
{
    if (!pDC)
        return;
    // The middle handle gets no box. A handle at (100, 50) is framed from (94, 44) to (105, 55).
    for (int n : {2, 3}) {
        const POINT p = GetHandlePos(n);
        const POINT a{p.x - 6, p.y - 6}, b{p.x + 5, p.y - 6}, c{p.x + 5, p.y + 5},
            d{p.x - 6, p.y + 5};
        DrawAntsLine(pDC, a, b);
        DrawAntsLine(pDC, b, c);
        DrawAntsLine(pDC, c, d);
        DrawAntsLine(pDC, d, a);
    }
}

UINT CLineObj::GetHandleCursor() const
{
    return CurrentHandle == 2 || CurrentHandle == 3 ? IDC_CROSS : IDC_SIZEALL;
}

void CLineObj::MoveHandle(int x, int y)
{
    switch (CurrentHandle) {
    case 0:
    case 1:
        // DragPoint is not updated here, so shifts add up unless the caller moves it along:
        // pressed at x = 10, calls with 13 and then 14 shift by 3 and by another 4.
        Offset(x - DragPoint.x, y - DragPoint.y);
        break;
    case 2:
        Start = POINT{x, y};
        break;
    case 3:
        End = POINT{x, y};
        break;
    default:
        break;
    }
}

void CLineObj::LogicalToDevice(CDC* pDC)
{
    if (!pDC)
        return;
    POINT pts[2] = {Start, End};
    // The points are overwritten with device coordinates, so a second call would convert them
    // again.
    pDC->LPtoDP(pts, 2);
    Start = pts[0];
    End = pts[1];
}

CObj* CLineObj::Clone() const
{
    auto* copy = new CLineObj();
    CopyTo(*copy);
    return copy;
}

void CLineObj::CopyTo(CLineObj& target) const
{
    CopyBase(target);
    target.Start = Start;
    target.End = End;
    target.m_pLineStyle = m_pLineStyle ? std::make_unique<PenObjStyle>(*m_pLineStyle) : nullptr;
}

void CLineObj::GetBoundingRect(RECT* rect) const
{
    *rect = RECT{std::min(Start.x, End.x), std::min(Start.y, End.y), std::max(Start.x, End.x),
                 std::max(Start.y, End.y)};
}

ObjBlend* CLineObj::GetBlend() const
{
    return m_pLineStyle ? m_pLineStyle->m_blend.get() : nullptr;
}

ObjShadow* CLineObj::GetShadow() const
{
    return m_pLineStyle ? m_pLineStyle->m_shadow.get() : nullptr;
}

ObjSmoothEdge* CLineObj::GetSmoothEdge() const
{
    return m_pLineStyle ? m_pLineStyle->m_smoothEdge.get() : nullptr;
}

int CLineObj::HitTest(int x, int y) const
{
    const POINT p{x, y};
    // The ends are tested before the body, and the start wins where both overlap. PtInRect leaves
    // out the right and bottom borders, so a start at x = 100 is hit from 95 to 104.
    if (PtInRect(RECT{Start.x - 5, Start.y - 5, Start.x + 5, Start.y + 5}, p))
        return 2;
    if (PtInRect(RECT{End.x - 5, End.y - 5, End.x + 5, End.y + 5}, p))
        return 3;
    QPolygon band;
    // For a line from (0, 0) to (100, 0) the band spans x from 5 to 95 and y from -5 to 5.
    band << QPoint(Start.x + 5, Start.y - 5) << QPoint(Start.x + 5, Start.y + 5)
         << QPoint(End.x - 5, End.y + 5) << QPoint(End.x - 5, End.y - 5);
    return QRegion(band, Qt::OddEvenFill).contains(QPoint(x, y)) ? 1 : -1;
}

POINT CLineObj::GetHandlePos(int n) const
{
    switch (n) {
    case 1:
        return POINT{(Start.x + End.x) / 2, (Start.y + End.y) / 2};
    case 2:
        return Start;
    case 3:
        return End;
    default:
        return POINT{0, 0};
    }
}

void CLineObj::ResetGeometry()
{
    Start = POINT{0, 0};
    End = POINT{0, 0};
}

bool CLineObj::Save(const QString& keyPath) const
{
    if (!m_pLineStyle || !CObj::Save(keyPath) ||
        !m_pLineStyle->Save(SettingsKey::Sub(keyPath, objkeys::LineProperties)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    // The points keep their drawing direction under the box's key names, so the "up left" one may
    // lie to the right of or below the other.
    return key.WriteInt(objkeys::UpLeftX, Start.x) && key.WriteInt(objkeys::UpLeftY, Start.y) &&
           key.WriteInt(objkeys::DownRightX, End.x) && key.WriteInt(objkeys::DownRightY, End.y);
}

bool CLineObj::Load(const QString& keyPath)
{
    if (!CObj::Load(keyPath))
        return false;
    if (IsDrawnObjectType(ObjectType)) {
        auto style = std::make_unique<PenObjStyle>();
        if (!style->Load(SettingsKey::Sub(keyPath, objkeys::LineProperties)))
            return false;
        m_pLineStyle = std::move(style);
    }
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Reading into locals leaves Start and End untouched when a coordinate is missing, though the
    // style may already be replaced.
    if (!key.ReadInt(objkeys::UpLeftX, x1) || !key.ReadInt(objkeys::UpLeftY, y1) ||
        !key.ReadInt(objkeys::DownRightX, x2) || !key.ReadInt(objkeys::DownRightY, y2))
        return false;
    Start = POINT{x1, y1};
    End = POINT{x2, y2};
    return true;
}

void CLineObj::RenderToImage(FCObjImage& img)
{
    RenderObject(this, &img, nullptr,
                 RenderAntialias(*this, m_pLineStyle ? &m_pLineStyle->SmoothingMode : nullptr));
}

void CLineObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const
{
    RECT r{0, 0, 0, 0};
    GetBoundingRect(&r);
    // The path is relative to the bounding rectangle's corner: (30, 10) to (10, 40) becomes (20,
    // 0) to (0, 30).
    path.AddLine(Start.x - r.left, Start.y - r.top, End.x - r.left, End.y - r.top);
}
