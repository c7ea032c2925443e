/*
 * Derives the ellipse, the circle and a circle with a control point from the box object, reusing
 * its two points. The ellipse fills the box between them; the circle takes UpLeft as centre and
 * DownRight as a point on the rim, so radius, bounds, handles and hit test are worked out anew
 * from that pair. The extended circle adds ControlPointX and ControlPointY, placed relative to the
 * line between the two points, and leaves its outline to BuildExtendedCirclePath.
 */
#include "drawing/CEllipseObj.h"

#include "drawing/ObjectPaths.h"
#include "drawing/SettingsKey.h"
#include "platform/registry/OptionFields.h"

#include <cmath>
#include <iterator>

namespace {

int g_ellipseTrackerCounter = 0;
int g_circleTrackerCounter = 0;

constexpr const char* kControlPointX = "ControlPointX";
constexpr const char* kControlPointY = "ControlPointY";

// The dotted rubber band of unstyled ellipses and circles, alternating its dash pattern.
void DrawEllipseBand(CDC* pDC, int counter, int l, int t, int r, int b)
{
    const int oldRop = pDC->SetROP2(R2_COPYPEN);
    const GdiBrushSpec oldBrush = pDC->SelectBrush(GdiBrushSpec{true, 0});
    // Odd counts give PS_DOT and even ones PS_DASHDOT, so the band seems to move as the counter
    // rises.
    const GdiPenSpec oldPen =
        pDC->SelectPen(GdiPenSpec{counter % 2 ? PS_DOT : PS_DASHDOT, 1, 0x000000});
    pDC->Ellipse(l, t, r, b);
    pDC->SelectPen(oldPen);
    pDC->SelectBrush(oldBrush);
    pDC->SetROP2(oldRop);
}

} // namespace

// --- CEllipseObj ----------------------------------------------------------------------------

CEllipseObj::CEllipseObj(const ObjStyle& style) : CBoxObj(style)
{
    // Set after the CBoxObj constructor, which has already written OBJ_BOX.
    ObjectType = OBJ_ELLIPSE;
}

CEllipseObj::CEllipseObj(const ObjSelectStyle& style) : CBoxObj(style)
{
    ObjectType = OBJ_ELLIPSE_SELECTION;
}

CEllipseObj::CEllipseObj()
{
    ObjectType = OBJ_ELLIPSE_SELECTION;
}

void CEllipseObj::DrawTracker(CDC* pDC)
{
    ++g_ellipseTrackerCounter;
    if (!pDC || HasStyle())
        return;
    DrawEllipseBand(pDC, g_ellipseTrackerCounter, UpLeft.x, UpLeft.y, DownRight.x, DownRight.y);
}

CObj* CEllipseObj::Clone() const
{
    auto* copy = new CEllipseObj();
    CopyTo(*copy);
    return copy;
}

// --- CCircleObj -----------------------------------------------------------------------------

CCircleObj::CCircleObj(const ObjStyle& style) : CEllipseObj(style)
{
    ObjectType = OBJ_CIRCLE;
}

CCircleObj::CCircleObj(const ObjSelectStyle& style) : CEllipseObj(style)
{
    ObjectType = OBJ_CIRCLE_SELECTION;
}

CCircleObj::CCircleObj()
{
    ObjectType = OBJ_CIRCLE;
}

int CCircleObj::Distance(int dx, int dy)
{
    // The fraction is cut off: (3, 4) gives 5, while (2, 2) gives 2 instead of 2.83. The squares
    // are added as int, so their sum has to stay below 2^31.
    return int(float(std::sqrt(float(dx * dx + dy * dy))));
}

int CCircleObj::GetRadius() const
{
    return Distance(DownRight.x - UpLeft.x, DownRight.y - UpLeft.y);
}

void CCircleObj::DrawTracker(CDC* pDC)
{
    ++g_circleTrackerCounter;
    if (!pDC || HasStyle())
        return;
    const int r = GetRadius();
    DrawEllipseBand(pDC, g_circleTrackerCounter, UpLeft.x - r, UpLeft.y - r, UpLeft.x + r,
                    UpLeft.y + r);
}

void CCircleObj::GetBoundingRect(RECT* rect) const
{
    // With the centre at (100, 100) and the rim point at (103, 104) the radius is 5 and the bounds
    // run from 95 to 105. The radius is not negative, so the corners need no ordering.
    const int r = GetRadius();
    *rect = RECT{UpLeft.x - r, UpLeft.y - r, UpLeft.x + r, UpLeft.y + r};
}

POINT CCircleObj::GetHandlePos(int n) const
{
    const int r = GetRadius();
    const POINT c = UpLeft;
    switch (n) {
    case 0:
    case 1:
        return c;
    case 2:
        return POINT{c.x, c.y - r};
    case 3:
        return POINT{c.x - r, c.y};
    case 4:
        return POINT{c.x + r, c.y};
    case 5:
        return POINT{c.x, c.y + r};
    default:
        return POINT{0, 0};
    }
}

UINT CCircleObj::GetHandleCursor() const
{
    switch (CurrentHandle) {
    case 0:
    case 1:
        return IDC_SIZEALL;
    case 2:
    case 5:
        return IDC_SIZENS;
    case 3:
    case 4:
        return IDC_SIZEWE;
    default:
        return IDC_ARROW;
    }
}

// Whichever rim handle is held, the mouse position becomes the new rim point, so the radius is the
// mouse's distance from the centre.
void CCircleObj::MoveHandle(int x, int y)
{
    if (CurrentHandle == 0 || CurrentHandle == 1)
        Offset(x - DragPoint.x, y - DragPoint.y);
    else
        DownRight = POINT{x, y};
}

int CCircleObj::HitTest(int x, int y) const
{
    for (int n = 0; n < GetHandleCount(); ++n) {
        const POINT p = GetHandlePos(n);
        if (PtInRect(RECT{p.x - 5, p.y - 5, p.x + 5, p.y + 5}, POINT{x, y}))
            return n;
    }
    // At a radius of 50, distances from 46 to 55 count as the rim and return 1, a handle that
    // moves the circle.
    const int d = Distance(x - UpLeft.x, y - UpLeft.y) - GetRadius();
    return d >= -4 && d <= 5 ? 1 : -1;
}

CObj* CCircleObj::Clone() const
{
    auto* copy = new CCircleObj();
    CopyTo(*copy);
    return copy;
}

// --- CExtendedCircleObj ---------------------------------------------------------------------

CExtendedCircleObj::CExtendedCircleObj(const ObjStyle& style) : CCircleObj(style) {}

POINT CExtendedCircleObj::GetHandlePos(int n) const
{
    switch (n) {
    case 0:
        return UpLeft;
    case 1:
        return DownRight;
    // A value of 100 is the middle of the line and 200 its far end: from (0, 0) to (200, 100), hx
    // is 100 and hy 50, and a control point of 100, 100 lands on (100, 50).
    case 2: {
        const int hx = (DownRight.x - UpLeft.x) / 2, hy = (DownRight.y - UpLeft.y) / 2;
        return POINT{LONG(UpLeft.x + ControlPointX / 100.0 * hx),
                     LONG(UpLeft.y + ControlPointY / 100.0 * hy)};
    }
    default:
        return POINT{0, 0};
    }
}

void CExtendedCircleObj::MoveHandle(int x, int y)
{
    switch (CurrentHandle) {
    case 0:
        Offset(x - DragPoint.x, y - DragPoint.y);
        break;
    case 1:
        DownRight = POINT{x, y};
        break;
    case 2:
        // A rim point level with the centre leaves that coordinate of the control point alone.
        if (DownRight.x != UpLeft.x)
            ControlPointX = int((x - UpLeft.x) * 200.0 / (DownRight.x - UpLeft.x));
        if (DownRight.y != UpLeft.y)
            ControlPointY = int((y - UpLeft.y) * 200.0 / (DownRight.y - UpLeft.y));
        break;
    default:
        break;
    }
}

int CExtendedCircleObj::HitTest(int x, int y) const
{
    for (int n = 0; n < GetHandleCount(); ++n) {
        const POINT p = GetHandlePos(n);
        if (PtInRect(RECT{p.x - 5, p.y - 5, p.x + 5, p.y + 5}, POINT{x, y}))
            return n;
    }
    // Only handles count here; unlike the plain circle there is no rim band to move it by.
    return -1;
}

void CExtendedCircleObj::Scale(float fx, float fy)
{
    CBoxObj::Scale(fx, fy);
    ControlPointX = int(ControlPointX * fx);
    ControlPointY = int(ControlPointY * fy);
}

QString CExtendedCircleObj::KindName() const
{
    static const char* const lines[] = {"Symmetric Shape(line)", "Symmetric Shape(Curve)",
                                        "Symmetric Shape(Bezier)", "Symmetric Shape(Polylines)"};
    const ObjStyle* style = GetShapeStyle();
    // Without a style the kind is -1, which fails the range test and yields an empty string.
    const int kind = style ? style->ExtendType : -1;
    return kind >= 0 && kind < int(std::size(lines)) ? QString::fromLatin1(lines[kind]) : QString();
}

CObj* CExtendedCircleObj::Clone() const
{
    auto* copy = new CExtendedCircleObj();
    // CopyTo carries what a box holds, so the control point is copied separately.
    copy->ControlPointX = ControlPointX;
    copy->ControlPointY = ControlPointY;
    CopyTo(*copy);
    return copy;
}

namespace {

// The control point, after the circle's values; taken only when both are there.
const OptionFields<CExtendedCircleObj>& ControlPointFields()
{
    using namespace optionfields;
    static const OptionFields<CExtendedCircleObj> fields(
        {
            Field(kControlPointX, &CExtendedCircleObj::ControlPointX),
            Field(kControlPointY, &CExtendedCircleObj::ControlPointY),
        },
        OptionFields<CExtendedCircleObj>::Rule::AllOrNothing);
    return fields;
}

} // namespace

bool CExtendedCircleObj::Save(const QString& keyPath) const
{
    return CCircleObj::Save(keyPath) && ControlPointFields().Save(keyPath, *this);
}

// A key without a control point (a plain circle's) leaves it in the middle of the chord.
bool CExtendedCircleObj::Load(const QString& keyPath)
{
    if (!CCircleObj::Load(keyPath))
        return false;
    ControlPointFields().Load(keyPath, *this);
    return true;
}

void CEllipseObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool) const
{
    // An empty size adds nothing to the path. The outline starts at (0, 0), so its position is
    // left to the caller.
    if (w > 0 && h > 0)
        path.AddEllipse(0, 0, Gdiplus::REAL(w), Gdiplus::REAL(h));
}

void CExtendedCircleObj::AddOutline(Gdiplus::GraphicsPath& path, int, int, bool) const
{
    // The size is ignored; the path is built from the object itself.
    BuildExtendedCirclePath(*this, path);
}
