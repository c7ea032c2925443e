/*
 * Builds the outline of a rectangle whose chosen edges carry a repeated ornament. AddOutline
 * passes the size to BuildEdgePath, which works out how many units fit on an enabled edge and has
 * BuildEdgeUnitStrip lay them along the x axis from the origin. The strip is then turned and moved
 * onto its edge, so a shape is described once, for the top edge, and points inwards on the other
 * three.
 */
#include "drawing/CExtendedBoxObj.h"

#include "drawing/ObjectPaths.h"
using namespace Gdiplus;

CExtendedBoxObj::CExtendedBoxObj(int unitSize, int leftEdge, int topEdge, int rightEdge,
                                 int bottomEdge, int edgeStyle, const ObjStyle& style)
    : CBoxObj(style), UnitSize(unitSize), LeftEdge(leftEdge), TopEdge(topEdge),
      RightEdge(rightEdge), BottomEdge(bottomEdge), EdgeStyle(edgeStyle)
{
}

void CExtendedBoxObj::BuildEdgeUnitStrip(GraphicsPath& strip, int count, int u) const
{
    GraphicsPath unit;
    switch (EdgeStyle) {
    case 0: {
        const Point tri[3] = {{0, 0}, {u / 2, u / 2}, {u, 0}};
        unit.AddPolygon(tri, 3);
        break;
    }
    case 1: {
        unit.AddLine(0, 0, 0, u / 2);
        const Point curve[4] = {{0, u / 4}, {u / 4, u / 4 + u / 8}, {u / 2 + u / 4, 0}, {u, u / 4}};
        unit.AddCurve(curve, 4, 0.5f);
        unit.AddLine(u, u / 2, u, 0);
        unit.AddLine(u, 0, 0, 0);
        break;
    }
    case 2: {
        // The middle point lies a third of a unit past the right end, so the curve leans towards
        // its neighbour: with u = 30 it is (40, 15).
        const Point curve[3] = {{0, 0}, {(4 * u) / 3, u / 2}, {u, 0}};
        unit.AddCurve(curve, 3, 0.5f);
        unit.AddLine(u, 0, 0, 0);
        break;
    }
    case 3:
        unit.AddBezier(PointF(0, 0), PointF(REAL(u / 2), REAL(u / 3)),
                       PointF(REAL(u / 2), REAL((2 * u) / 3)), PointF(REAL(u), 0));
        unit.AddLine(u, 0, 0, 0);
        break;
    case 4: {
        const Point tri[3] = {{0, 0}, {u, u / 3}, {u, 0}};
        unit.AddPolygon(tri, 3);
        unit.AddPie(REAL((5 * u) / 6), 0, REAL(u / 3), REAL(u / 3), -90, 90);
        break;
    }
    default:
        return;
    }
    // The unit moves on by u after it is added, so copy i starts at i * u.
    for (int i = 0; i < count; ++i) {
        strip.StartFigure();
        strip.AddPath(&unit, false);
        unit.Translate(REAL(u), 0);
    }
}

void CExtendedBoxObj::BuildEdgePath(GraphicsPath& path, const RECT& rect) const
{
    if (UnitSize == 0 || (LeftEdge != 1 && TopEdge != 1 && RightEdge != 1 && BottomEdge != 1))
        return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An edge shorter than one unit carries no decoration.
    auto addStrip = [&](int length, REAL angle, REAL dx, REAL dy) {
        // Whole units, stretched to fill the edge: length 100 with UnitSize 30 gives 3 units of
        // 33, and one pixel stays bare. The zero test above keeps this division valid.
        const int n = length / UnitSize;
        if (n <= 0)
            return;
        GraphicsPath strip;
        BuildEdgeUnitStrip(strip, n, length / n);
        Matrix m;
        m.Rotate(angle, MatrixOrderAppend);
        m.Translate(dx, dy, MatrixOrderAppend);
        strip.Transform(&m);
        path.StartFigure();
        path.AddPath(&strip, false);
    };
    // Turned by 90 degrees, x runs down and y runs left, so a shift by w puts the strip just
    // inside the right edge.
    if (RightEdge == 1)
        addStrip(h, 90, REAL(w), 0);
    if (LeftEdge == 1)
        addStrip(h, 270, 0, REAL(h));
    if (TopEdge == 1)
        addStrip(w, 0, 0, 0);
    if (BottomEdge == 1)
        addStrip(w, 180, REAL(w), REAL(h));
}

CObj* CBoundingBoxObj::Clone() const
{
    auto* copy = new CBoundingBoxObj();
    CopyTo(*copy);
    return copy;
}

void CExtendedBoxObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const
{
    BuildEdgePath(path, RECT{0, 0, w, h});
}
