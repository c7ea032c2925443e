/*
 * Builds GDI+ outlines of drawing objects in box coordinates, with the box's top left corner at
 * (0, 0). BuildObjectPath measures an object and passes width and height to its AddOutline, whose
 * base form adds a plain rectangle; the other builders make callouts, stars, joined points and
 * text. Both callout builders walk up to eight half edges clockwise and share the pointer
 * geometry. Pieces are appended, and GDI+ joins consecutive ones in an open figure by a straight
 * line, so their order shapes the outline.
 */
#include "drawing/ObjectPaths.h"

#include "drawing/CEllipseObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"

#include <cmath>

using namespace Gdiplus;

namespace {

// The points stand in drawing order: along the edge to baseA, out to tip, back to baseB and on to
// end. A half edge without a pointer uses only start and end.
struct HalfEdge
{
    Point start, end, baseA, tip, baseB;
};

// The pointer geometry of half edge k of a w × h box.
HalfEdge CalloutHalfEdge(int k, const CalloutRecord& rec, int w, int h)
{
    // Half edges 0 and 1 run along the top, 2 and 3 down the right side, 4 and 5 back along the
    // bottom, 6 and 7 up the left. Ratios are percentages of a half edge; the tip is offset from
    // its middle. For w = 200, k = 0, ratios 25 and 50 and offset (10, -40), the base is (25, 0)
    // and (50, 0), the tip (60, -40).
    const int hw = w / 2, hh = h / 2, qw = w / 4, qh = h / 4;
    auto px = [hw](int r) { return (hw * r) / 100; };
    auto py = [hh](int r) { return (hh * r) / 100; };
    const int cx = rec.CalloutX, cy = rec.CalloutY, rx = rec.RatioX, ry = rec.RatioY;
    const bool on = rec.m_bEnable != 0;
    switch (k) {
    case 0:
        return {{0, 0}, {hw, 0}, {px(rx), 0}, {qw + cx, cy}, {px(ry), 0}};
    case 1:
        return {{hw, 0}, {w, 0}, {hw + px(rx), 0}, {hw + qw + cx, cy}, {hw + px(ry), 0}};
    case 2:
        return {{w, 0}, {w, hh}, {w, py(rx)}, {w + cx, qh + cy}, {w, py(ry)}};
    case 3:
        // For an odd height the halves fall one short: h = 101 gives hh = 50, so this ends at 100
        // with a pointer and at 101 without.
        return {{w, hh}, {w, on ? 2 * hh : h}, {w, hh + py(rx)}, {w + cx, hh + qh + cy},
                {w, hh + py(ry)}};
    case 4:
        // The walk now runs towards smaller coordinates, so the ratios change places: with RatioX
        // below RatioY the sides of the pointer still do not cross.
        return {{w, h}, {hw, h}, {hw + px(ry), h}, {hw + qw + cx, h + cy}, {hw + px(rx), h}};
    case 5:
        return {{hw, h}, {0, h}, {px(ry), h}, {qw + cx, h + cy}, {px(rx), h}};
    case 6:
        return {{0, on ? 2 * hh : h}, {0, hh}, {0, hh + py(ry)}, {cx, hh + qh + cy},
                {0, hh + py(rx)}};
    default:
        return {{0, hh}, {0, 0}, {0, py(ry)}, {cx, qh + cy}, {0, py(rx)}};
    }
}

void AddHalfEdge(GraphicsPath& path, const HalfEdge& e, bool pointer)
{
    if (!pointer) {
        path.AddLine(e.start.X, e.start.Y, e.end.X, e.end.Y);
        return;
    }
    const Point pts[5] = {e.start, e.baseA, e.tip, e.baseB, e.end};
    path.AddLines(pts, 5);
}

} // namespace

void AddRoundRect(GraphicsPath& path, int w, int h, int radius)
{
    const int r = radius, d = 2 * radius;
    // The line ends at w - d but the arc starts at w - r, and GDI+ joins the two: for w = 100 and
    // radius 10, the line stops at 80 and the arc runs from (90, 0) to (100, 10).
    path.AddLine(r, 0, w - d, 0);
    path.AddArc(REAL(w - d), 0, REAL(d), REAL(d), 270, 90);
    path.AddLine(w, r, w, h - d);
    path.AddArc(REAL(w - d), REAL(h - d), REAL(d), REAL(d), 0, 90);
    path.AddLine(w - d, h, r, h);
    path.AddArc(0, REAL(h - d), REAL(d), REAL(d), 90, 90);
    path.AddLine(0, h - d, 0, r);
    path.AddArc(0, 0, REAL(d), REAL(d), 180, 90);
    path.CloseFigure();
}

void AddPointPath(const CPenObj& obj, GraphicsPath& path)
{
    if (obj.Points.size() < 2)
        return;
    RECT r{0, 0, 0, 0};
    obj.GetBoundingRect(&r);
    const std::vector<POINT> pts = obj.GetOffsetPoints(r.left, r.top);
    std::vector<Point> p;
    for (const POINT& q : pts)
        p.emplace_back(q.x, q.y);
    const int n = int(p.size());
    const auto* polygon = dynamic_cast<const CPolygonObj*>(&obj);
    if (!polygon) {
        path.AddLines(p.data(), n);
        // Without a style the shape serves as an area, so the last point is joined back to the
        // first.
        if (!obj.HasStyle())
            path.AddLine(p[size_t(n - 1)].X, p[size_t(n - 1)].Y, p[0].X, p[0].Y);
        return;
    }
    switch (polygon->PolygonType) {
    case POLYGON_CLOSED:
        if (n == 2)
            path.AddLine(p[0].X, p[0].Y, p[1].X, p[1].Y);
        else
            path.AddPolygon(p.data(), n);
        break;
    case POLYGON_POLYLINE:
        path.AddLines(p.data(), n);
        break;
    case POLYGON_BEZIER:
        // Béziers take 4 points and then 3 for each further piece, so surplus points at the end
        // are left out: n = 9 gives ((9 - 4) / 3) * 3 + 4 = 7. Two or three points cannot form a
        // piece and are joined by straight lines.
        if (n == 2)
            path.AddLine(p[0].X, p[0].Y, p[1].X, p[1].Y);
        else if (n == 3)
            path.AddLines(p.data(), 3);
        else
            path.AddBeziers(p.data(), ((n - 4) / 3) * 3 + 4);
        break;
    case POLYGON_CLOSED_CURVE:
        if (n == 2) {
            // A closed curve needs three points, so two points become a way there and back.
            const Point three[3] = {p[0], p[1], p[0]};
            path.AddClosedCurve(three, 3, 0.5f);
        } else {
            path.AddClosedCurve(p.data(), n, 0.5f);
        }
        break;
    case POLYGON_CURVE:
        if (n == 2) {
            const Point three[3] = {p[0], p[1], p[0]};
            path.AddCurve(three, 3, 0.5f);
        } else {
            path.AddCurve(p.data(), n, 0.5f);
        }
        break;
    default:
        break;
    }
}

void AddTextPath(const CTextObj& obj, GraphicsPath& path, int w, int h)
{
    const ObjTextStyle* style = obj.GetTextStyle();
    if (!style || style->Text.isEmpty() || !style->m_font)
        return;
    const Font& font = *style->m_font;
    // The font size is taken as box units, which suits the pixel-sized fonts that LoadFont makes.
    path.AddString(style->Text, &font.Family(), font.GetStyle(), font.GetSize(),
                   RectF(0, 0, REAL(w), REAL(h)), style->m_format.get());
}

void BuildBoxCalloutPath(const CBoxCalloutObj& obj, GraphicsPath& path, int w, int h)
{
    // All eight records bring the outline back to (0, 0) without closing the figure; fewer records
    // leave a gap that a pen does not draw.
    for (size_t k = 0; k < obj.Callouts.size() && k < size_t(kCalloutCount); ++k) {
        const CalloutRecord& rec = obj.Callouts[k];
        AddHalfEdge(path, CalloutHalfEdge(int(k), rec, w, h), rec.m_bEnable != 0);
    }
}

void BuildRoundRectCalloutPath(const CRoundRectCalloutObj& obj, GraphicsPath& path, int w, int h)
{
    const int r = obj.Radius, d = 2 * obj.Radius;
    for (size_t k = 0; k < obj.Callouts.size() && k < size_t(kCalloutCount); ++k) {
        const CalloutRecord& rec = obj.Callouts[k];
        HalfEdge e = CalloutHalfEdge(int(k), rec, w, h);
        // Even half edges start at a corner and odd ones end at one, so just that end is pulled in
        // to make room for the arc added after each odd one. The pointer's base still measures
        // from the true corner.
        switch (k) {
        case 0:
            e.start = Point(r, 0);
            break;
        case 1:
            e.end = Point(w - d, 0);
            break;
        case 2:
            e.start = Point(w, r);
            break;
        case 3:
            e.end = Point(w, h - d);
            break;
        case 4:
            e.start = Point(w - d, h);
            break;
        case 5:
            e.end = Point(r, h);
            break;
        case 6:
            e.start = Point(0, h - d);
            break;
        default:
            e.end = Point(0, r);
            break;
        }
        AddHalfEdge(path, e, rec.m_bEnable != 0);
        switch (k) {
        case 1:
            path.AddArc(REAL(w - d), 0, REAL(d), REAL(d), 270, 90);
            break;
        case 3:
            path.AddArc(REAL(w - d), REAL(h - d), REAL(d), REAL(d), 0, 90);
            break;
        case 5:
            path.AddArc(0, REAL(h - d), REAL(d), REAL(d), 90, 90);
            break;
        case 7:
            path.AddArc(0, 0, REAL(d), REAL(d), 180, 90);
            break;
        default:
            break;
        }
    }
    path.CloseFigure();
}

void BuildExtendedCirclePath(const CExtendedCircleObj& obj, GraphicsPath& path)
{
    const ObjStyle* style = obj.GetShapeStyle();
    const int sections = style ? style->SectionCount : ObjStyle().SectionCount;
    const int extendType = style ? style->ExtendType : ObjStyle().ExtendType;
    // No sections, no outline.
    if (sections <= 0)
        return;
    const Point v(obj.DownRight.x - obj.UpLeft.x, obj.DownRight.y - obj.UpLeft.y);
    const REAL step = 360.0f / REAL(sections);
    Matrix turn;
    turn.Rotate(step);
    Point v2 = v;
    turn.TransformPoints(&v2, 1);
    // The control values are percentages of the way from v to the chord's middle, separately for x
    // and y. With v = (100, 0) and 4 sections, v2 is (0, 100): values 100 and 100 give (50, 50) on
    // the chord, 0 and 100 give (100, 50) outside it, 200 and 100 give (0, 50) inside.
    const Point c(int(v.X + ((v2.X - v.X) / 2) * REAL(obj.ControlPointX) / 100.0f),
                  int(v.Y + ((v2.Y - v.Y) / 2) * REAL(obj.ControlPointY) / 100.0f));
    GraphicsPath section;
    switch (extendType) {
    case 0:
        section.AddLine(v.X, v.Y, v2.X, v2.Y);
        break;
    case 1: {
        const Point pts[3] = {v, c, v2};
        section.AddCurve(pts, 3, 0.5f);
        break;
    }
    case 2:
        section.AddBezier(v, c, c, v2);
        break;
    case 3: {
        const Point pts[3] = {v, c, v2};
        section.AddLines(pts, 3);
        break;
    }
    default:
        break;
    }
    path.AddPath(&section, true);
    for (int i = 1; i < sections; ++i) {
        // The section itself is turned, so the turns add up and copy i stands at i steps;
        // connecting the copies keeps them one figure.
        section.Transform(&turn);
        path.AddPath(&section, true);
    }
    const int rho = int(std::sqrt(float(v.X) * float(v.X) + float(v.Y) * float(v.Y)));
    path.Translate(REAL(rho), REAL(rho));
}

// --- any object -----------------------------------------------------------------------------

void CObj::AddOutline(GraphicsPath& path, int w, int h, bool) const
{
    path.AddRectangle(RectF(0, 0, REAL(w), REAL(h)));
}

// The box's position is dropped here, so a caller that draws on the canvas has to add left and top
// again.
void BuildObjectPath(const CObj& obj, GraphicsPath& path, bool forImage)
{
    RECT r{0, 0, 0, 0};
    obj.GetBoundingRect(&r);
    obj.AddOutline(path, r.right - r.left, r.bottom - r.top, forImage);
}
