/*
 * Builds paths as two parallel lists, a point and a type byte at each index, and converts them to
 * a QPainterPath for hit testing. The shape methods turn arcs, ellipses and cardinal curves into
 * point runs and pass them to AppendFigurePoints, which extends both lists together. m_newFigure
 * carries the state between calls: when set, the next point starts a figure; otherwise it is
 * joined to the open one by a line. Closed shapes set it before adding their points and finish
 * with CloseFigure, which sets it again.
 */
#include "platform/gdiplus/GdiplusPath.h"

#include "platform/gdiplus/GdiplusFont.h"
#include "platform/gdiplus/GdiplusPen.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// A negative count gives an empty list, with the reserve held at zero; the PointF overloads then
// refuse the count.
std::vector<PointF> ToF(const Point* points, int count)
{
    std::vector<PointF> out;
    out.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        out.push_back(points[i]);
    return out;
}

} // namespace

Status GraphicsPath::Reset()
{
    m_points.clear();
    m_types.clear();
    m_newFigure = true;
    // The fill mode goes back to alternate, whatever the constructor was given.
    m_fillMode = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    m_fillMode = mode;
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    m_newFigure = true;
    return Ok;
}

// Closing is a flag on the figure's last point, not an extra point. On an empty path this just
// leaves the next point to start a figure.
Status GraphicsPath::CloseFigure()
{
    if (!m_types.empty())
        m_types.back() |= PathPointTypeCloseSubpath;
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures()
{
    for (size_t i = 0; i < m_types.size(); ++i) {
        // A figure ends where the next point is a start, or at the end of the list. For start,
        // line, start, line the flag goes on points 1 and 3.
        const bool last = i + 1 == m_types.size() ||
                          (m_types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
        if (last)
            m_types[i] |= PathPointTypeCloseSubpath;
    }
    m_newFigure = true;
    return Ok;
}

// The first point starts a figure or joins the open one with a line; the rest take the type.
void GraphicsPath::AppendFigurePoints(const std::vector<PointF>& pts, BYTE type)
{
    for (size_t i = 0; i < pts.size(); ++i) {
        BYTE t = type;
        // Two AddLine calls in a row give start, line, line, line: the second call's first point
        // becomes a joining line, even if it repeats the last point.
        if (i == 0)
            t = m_newFigure ? BYTE(PathPointTypeStart) : BYTE(PathPointTypeLine);
        m_points.push_back(pts[i]);
        m_types.push_back(t);
    }
    if (!pts.empty())
        m_newFigure = false;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    AppendFigurePoints({PointF(x1, y1), PointF(x2, y2)}, PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* points, int count)
{
    if (!points || count < 1)
        return Record(InvalidParameter);
    AppendFigurePoints(std::vector<PointF>(points, points + count), PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddLines(const Point* points, int count)
{
    if (!points || count < 1)
        return Record(InvalidParameter);
    AppendFigurePoints(ToF(points, count), PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3,
                               const PointF& p4)
{
    AppendFigurePoints({p1, p2, p3, p4}, PathPointTypeBezier);
    return Ok;
}

Status GraphicsPath::AddBeziers(const PointF* points, int count)
{
    // One start point plus three per curve: 4, 7 or 10 points pass, 5 does not.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return Record(InvalidParameter);
    AppendFigurePoints(std::vector<PointF>(points, points + count), PathPointTypeBezier);
    return Ok;
}

Status GraphicsPath::AddBeziers(const Point* points, int count)
{
    // ToF reads through the pointer, so null must be refused here; the PointF overload checks the
    // count.
    if (!points)
        return Record(InvalidParameter);
    const auto pts = ToF(points, count);
    return AddBeziers(pts.data(), count);
}

// Returns one start point and three more per segment, 13 for a full ellipse. A negative sweep runs
// the other way round.
std::vector<PointF> GraphicsPath::ArcToBezier(REAL x, REAL y, REAL width, REAL height,
                                              REAL startAngle, REAL sweepAngle)
{
    const double a = width / 2.0, b = height / 2.0;
    const double cx = x + a, cy = y + b;
    double sweep = std::clamp(double(sweepAngle), -360.0, 360.0);
    // A sweep of 100 gives two segments of 50 degrees, and 0 still gives one. The small
    // subtraction keeps a rounding error just above a multiple of 90 from adding a segment.
    const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    const double step = sweep / segments;

    // Angles are those of the point on the ellipse, turned into the curve's parameter.
    auto param = [&](double deg, double near) {
        const double th = deg * M_PI / 180.0;
        // On an ellipse that is not a circle the parameter differs from the visible angle. With a
        // = 100 and b = 50, 45 degrees gives a parameter of about 63.4 degrees, whose point (44.7,
        // 44.7) does lie on the 45 degree line.
        double t = std::atan2(a * std::sin(th), b * std::cos(th));
        // atan2 jumps by a full turn at 180 degrees, so t is brought within half a turn of the
        // expected value. On a circle, going from 180 to 270 degrees yields -90, which becomes
        // 270; without this the segment would sweep backwards.
        while (t - near > M_PI)
            t -= 2 * M_PI;
        while (near - t > M_PI)
            t += 2 * M_PI;
        return t;
    };
    std::vector<PointF> out;
    double deg0 = startAngle;
    double t0 = param(deg0, deg0 * M_PI / 180.0);
    out.emplace_back(REAL(cx + a * std::cos(t0)), REAL(cy + b * std::sin(t0)));
    for (int i = 0; i < segments; ++i) {
        const double deg1 = deg0 + step;
        const double t1 = param(deg1, t0 + step * M_PI / 180.0);
        // Handle length for a cubic that follows the arc: about 0.5523 of the radius for 90
        // degrees. It turns negative with the sweep, which points the handles the right way.
        const double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4.0);
        const double x0 = cx + a * std::cos(t0), y0 = cy + b * std::sin(t0);
        const double x3 = cx + a * std::cos(t1), y3 = cy + b * std::sin(t1);
        out.emplace_back(REAL(x0 - k * a * std::sin(t0)), REAL(y0 + k * b * std::cos(t0)));
        out.emplace_back(REAL(x3 + k * a * std::sin(t1)), REAL(y3 - k * b * std::cos(t1)));
        out.emplace_back(REAL(x3), REAL(y3));
        deg0 = deg1;
        t0 = t1;
    }
    return out;
}

// m_newFigure is left alone, so an arc added to an open figure is joined to it by a line.
Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                            REAL sweepAngle)
{
    if (width <= 0 || height <= 0)
        return Record(InvalidParameter);
    AppendFigurePoints(ArcToBezier(x, y, width, height, startAngle, sweepAngle),
                       PathPointTypeBezier);
    return Ok;
}

std::vector<PointF> GraphicsPath::CardinalToBezier(const std::vector<PointF>& pts, REAL tension,
                                                   bool closed)
{
    const int n = int(pts.size());
    std::vector<PointF> out;
    if (n < 2)
        return out;
    // Each handle is this fraction of the vector between a point's two neighbours. For (0,0),
    // (30,0), (60,0) and tension 0.5 the fraction is 1/6, and the first segment's handles are
    // (5,0) and (20,0). Tension 0 puts the handles on the points, giving straight segments.
    const double f = tension / 3.0;
    auto at = [&](int i) {
        // A closed curve wraps its neighbours round; adding n before the second remainder is
        // needed because -1 % n is -1 in C++. An open curve repeats its end points instead.
        if (closed)
            return pts[size_t((i % n + n) % n)];
        return pts[size_t(std::clamp(i, 0, n - 1))];
    };
    const int segments = closed ? n : n - 1;
    out.push_back(pts[0]);
    for (int i = 0; i < segments; ++i) {
        const PointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        out.emplace_back(REAL(p1.X + f * (p2.X - p0.X)), REAL(p1.Y + f * (p2.Y - p0.Y)));
        out.emplace_back(REAL(p2.X - f * (p3.X - p1.X)), REAL(p2.Y - f * (p3.Y - p1.Y)));
        out.push_back(p2);
    }
    return out;
}

Status GraphicsPath::AddCurve(const PointF* points, int count, REAL tension)
{
    if (!points || count < 2)
        return Record(InvalidParameter);
    AppendFigurePoints(CardinalToBezier(std::vector<PointF>(points, points + count), tension, false),
                       PathPointTypeBezier);
    return Ok;
}

Status GraphicsPath::AddCurve(const Point* points, int count, REAL tension)
{
    if (!points)
        return Record(InvalidParameter);
    const auto pts = ToF(points, count);
    return AddCurve(pts.data(), count, tension);
}

Status GraphicsPath::AddClosedCurve(const PointF* points, int count, REAL tension)
{
    if (!points || count < 2)
        return Record(InvalidParameter);
    // Keeps the curve from being joined to a figure still open, which stays open.
    m_newFigure = true;
    AppendFigurePoints(CardinalToBezier(std::vector<PointF>(points, points + count), tension, true),
                       PathPointTypeBezier);
    return CloseFigure();
}

Status GraphicsPath::AddClosedCurve(const Point* points, int count, REAL tension)
{
    if (!points)
        return Record(InvalidParameter);
    const auto pts = ToF(points, count);
    return AddClosedCurve(pts.data(), count, tension);
}

Status GraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (!points || count < 3)
        return Record(InvalidParameter);
    m_newFigure = true;
    AppendFigurePoints(std::vector<PointF>(points, points + count), PathPointTypeLine);
    return CloseFigure();
}

Status GraphicsPath::AddPolygon(const Point* points, int count)
{
    if (!points)
        return Record(InvalidParameter);
    const auto pts = ToF(points, count);
    return AddPolygon(pts.data(), count);
}

// Four corners from the top left, along the top edge first; the close flag supplies the fourth
// side.
Status GraphicsPath::AddRectangle(const RectF& r)
{
    if (r.Width <= 0 || r.Height <= 0)
        return Ok; // an empty rectangle adds nothing
    m_newFigure = true;
    AppendFigurePoints({PointF(r.X, r.Y), PointF(r.X + r.Width, r.Y),
                        PointF(r.X + r.Width, r.Y + r.Height), PointF(r.X, r.Y + r.Height)},
                       PathPointTypeLine);
    return CloseFigure();
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height)
{
    if (width <= 0 || height <= 0)
        return Record(InvalidParameter);
    m_newFigure = true;
    // Starts at the rightmost point and comes back to it with the thirteenth.
    AppendFigurePoints(ArcToBezier(x, y, width, height, 0, 360), PathPointTypeBezier);
    return CloseFigure();
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                            REAL sweepAngle)
{
    if (width <= 0 || height <= 0)
        return Record(InvalidParameter);
    m_newFigure = true;
    // The centre starts the figure and clears m_newFigure, so the arc's first point becomes a
    // line, the first radius. Closing the figure draws the second.
    AppendFigurePoints({PointF(x + width / 2, y + height / 2)}, PathPointTypeLine);
    AppendFigurePoints(ArcToBezier(x, y, width, height, startAngle, sweepAngle),
                       PathPointTypeBezier);
    return CloseFigure();
}

Status GraphicsPath::AddPath(const GraphicsPath* path, bool connect)
{
    if (!path)
        return Record(InvalidParameter);
    if (path->m_points.empty())
        return Ok;
    const size_t first = m_points.size();
    m_points.insert(m_points.end(), path->m_points.begin(), path->m_points.end());
    m_types.insert(m_types.end(), path->m_types.begin(), path->m_types.end());
    // Turning the appended start into a line is what connects the two paths; with our last figure
    // closed, or no points before, it remains a start.
    if (connect && !m_newFigure && first > 0)
        m_types[first] = PathPointTypeLine;
    // If the appended path ends in an open figure, later points continue that figure. The other
    // path's fill mode is not taken over.
    m_newFigure = (m_types.back() & PathPointTypeCloseSubpath) != 0;
    return Ok;
}

Status GraphicsPath::AddString(const QString& text, const FontFamily* family, int style,
                               REAL emSize, const RectF& layoutRect, const StringFormat* format)
{
    if (!family || emSize <= 0)
        return Record(InvalidParameter);
    const QPainterPath glyphs = LayoutStringPath(text, *family, style, emSize, layoutRect, format);
    // Without this, the first move in the glyph path would close the figure the caller had left
    // open.
    m_newFigure = true;
    AppendQPainterPath(glyphs, true);
    m_newFigure = true;
    return Ok;
}

void GraphicsPath::AppendQPainterPath(const QPainterPath& path, bool closeFigures)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const PointF p(REAL(e.x), REAL(e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (closeFigures && !m_newFigure)
                CloseFigure();
            m_newFigure = true;
            AppendFigurePoints({p}, PathPointTypeLine);
            break;
        case QPainterPath::LineToElement:
            AppendFigurePoints({p}, PathPointTypeLine);
            break;
        case QPainterPath::CurveToElement:
        case QPainterPath::CurveToDataElement:
            AppendFigurePoints({p}, PathPointTypeBezier);
            break;
        }
    }
    // Sub-paths are closed when the next move arrives, and no move follows the last one.
    if (closeFigures && !m_newFigure)
        CloseFigure();
}

Status GraphicsPath::Transform(const Matrix* matrix)
{
    // A null matrix counts as identity and is not an error.
    if (!matrix)
        return Ok;
    if (!m_points.empty())
        matrix->TransformPoints(m_points.data(), int(m_points.size()));
    return Ok;
}

Status GraphicsPath::Translate(REAL dx, REAL dy)
{
    for (auto& p : m_points) {
        p.X += dx;
        p.Y += dy;
    }
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return Record(InvalidParameter);
    *bounds = RectF();
    if (m_points.empty())
        return Ok;
    GraphicsPath mapped(*this);
    if (matrix)
        mapped.Transform(matrix);
    if (pen) {
        // The points are mapped before the pen is applied, so this matrix does not scale the pen's
        // width.
        const QRectF r = pen->StrokeOutline(mapped).boundingRect();
        *bounds = RectF(REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height()));
        return Ok;
    }
    REAL l = mapped.m_points[0].X, t = mapped.m_points[0].Y, r = l, b = t;
    for (const auto& p : mapped.m_points) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        r = std::max(r, p.X);
        b = std::max(b, p.Y);
    }
    *bounds = RectF(l, t, r - l, b - t);
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return Record(InvalidParameter);
    RectF f;
    const Status s = GetBounds(&f, matrix, pen);
    // Rounds outwards so the whole-number rectangle covers the exact one: 1.2 to 3.7 becomes 1 to
    // 4, a width of 3.
    const int l = int(std::floor(f.X)), t = int(std::floor(f.Y));
    const int r = int(std::ceil(f.X + f.Width)), b = int(std::ceil(f.Y + f.Height));
    *bounds = Rect(l, t, r - l, b - t);
    return s;
}

// The buffer must hold at least GetPointCount() points; a null or short one gets
// InsufficientBuffer and nothing is copied.
Status GraphicsPath::GetPathPoints(PointF* points, int count) const
{
    if (!points || count < int(m_points.size()))
        return Record(InsufficientBuffer);
    std::copy(m_points.begin(), m_points.end(), points);
    return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, int count) const
{
    if (!types || count < int(m_types.size()))
        return Record(InsufficientBuffer);
    std::copy(m_types.begin(), m_types.end(), types);
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* last) const
{
    if (!last || m_points.empty())
        return Record(InvalidParameter);
    *last = m_points.back();
    return Ok;
}

// Converts the whole path on each call, so for many tests on one path it is cheaper to keep the
// converted path.
bool GraphicsPath::IsVisible(REAL x, REAL y) const
{
    return ToQPainterPath().contains(QPointF(x, y));
}

QPainterPath GraphicsPath::ToQPainterPath() const
{
    QPainterPath path;
    path.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (size_t i = 0; i < m_points.size(); ++i) {
        const BYTE kind = m_types[i] & PathPointTypePathTypeMask;
        const QPointF p(m_points[i].X, m_points[i].Y);
        if (kind == PathPointTypeStart) {
            path.moveTo(p);
        } else if (kind == PathPointTypeBezier && i + 2 < m_points.size()) {
            path.cubicTo(p, QPointF(m_points[i + 1].X, m_points[i + 1].Y),
                         QPointF(m_points[i + 2].X, m_points[i + 2].Y));
            // Moves to the curve's end point, so that the test below sees the close flag, which
            // CloseFigure puts on a figure's last point.
            i += 2;
        } else {
            path.lineTo(p);
        }
        if (m_types[i] & PathPointTypeCloseSubpath)
            path.closeSubpath();
    }
    return path;
}

} // namespace Gdiplus
