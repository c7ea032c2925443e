/*
 * Turns a path into the area a pen covers when drawing it. StrokeOutline splits the path into
 * figures, builds cap shapes for the ends of open ones, pulls line ends back under arrow heads,
 * strokes what is left with Qt and unites the pieces. The other methods keep the pen's state: a
 * rejected argument goes to Record, which holds the error until GetLastStatus reads it. The pen
 * owns clones of its brush and custom caps, not the objects it was given.
 */
#include "platform/gdiplus/GdiplusPen.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// One figure of a path. points and types run in parallel; types holds the joining kind with the
// flag bits masked off, and the close flag ends up in closed.
struct Figure
{
    std::vector<QPointF> points;
    std::vector<BYTE> types;
    bool closed = false;
};

std::vector<Figure> SplitFigures(const GraphicsPath& path)
{
    std::vector<Figure> out;
    const auto& pts = path.Points();
    const auto& types = path.Types();
    for (size_t i = 0; i < pts.size(); ++i) {
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        // Testing out.empty() covers a path whose first point is not a start, since out.back()
        // below needs a figure to exist.
        if (kind == PathPointTypeStart || out.empty())
            out.emplace_back();
        out.back().points.emplace_back(pts[i].X, pts[i].Y);
        out.back().types.push_back(kind);
        if (types[i] & PathPointTypeCloseSubpath)
            out.back().closed = true;
    }
    return out;
}

QPainterPath FigurePath(const Figure& f)
{
    QPainterPath p;
    if (f.points.empty())
        return p;
    p.moveTo(f.points[0]);
    for (size_t i = 1; i < f.points.size(); ++i) {
        // A curve takes three points, two controls and an end. With points 0 to 3, i = 1 draws the
        // curve, then i += 2 and the loop's own step move past point 3. A curve with too few
        // points left is drawn as straight lines.
        if (f.types[i] == PathPointTypeBezier && i + 2 < f.points.size()) {
            p.cubicTo(f.points[i], f.points[i + 1], f.points[i + 2]);
            i += 2;
        } else {
            p.lineTo(f.points[i]);
        }
    }
    if (f.closed)
        p.closeSubpath();
    return p;
}

double Length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Index of the nearest point that differs from the end point, walking inward; -1 when none.
int InnerNeighbour(const Figure& f, bool atEnd)
{
    // The figure must not be empty, or the end point lookup below reads out of range;
    // StrokeOutline skips figures with fewer than two points before it comes here.
    const int n = int(f.points.size());
    const QPointF e = atEnd ? f.points[size_t(n - 1)] : f.points[0];
    for (int k = 1; k < n; ++k) {
        const int i = atEnd ? n - 1 - k : k;
        // Points this close count as the same, because callers divide by the distance to get a
        // direction.
        if (Length(f.points[size_t(i)] - e) > 1e-6)
            return i;
    }
    return -1;
}

// Pulls the end of an open figure back by a distance, so an arrow head's tip, not the line's
// square end, marks the end point.
void Shorten(Figure& f, bool atEnd, double by)
{
    const int k = InnerNeighbour(f, atEnd);
    if (k < 0 || by <= 0)
        return;
    const size_t endIndex = atEnd ? f.points.size() - 1 : 0;
    const QPointF e = f.points[endIndex];
    const QPointF v = f.points[size_t(k)] - e;
    const double len = Length(v);
    // A line no longer than the cut keeps its length, so the end cannot pass its neighbour and
    // turn the line round.
    if (len <= by)
        return;
    // For an end at (10,0), a neighbour at (0,0) and a cut of 4, v is (-10,0) and step is (-4,0),
    // which puts the end at (6,0).
    const QPointF step = v * (by / len);
    f.points[endIndex] += step;
    // A Bézier's neighbouring control point moves along so the curve keeps its direction.
    const size_t next = atEnd ? f.points.size() - 2 : 1;
    // The control point moves when InnerNeighbour passed over it, that is, when it lies on the end
    // point. When it is the neighbour itself, the end slides along the tangent towards it and the
    // direction holds without moving it.
    if (f.points.size() > 2 && f.types[atEnd ? f.points.size() - 1 : 1] == PathPointTypeBezier &&
        next != size_t(k))
        f.points[next] += step;
}

QPainterPath Polygon(std::initializer_list<QPointF> pts)
{
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(pts)));
    p.closeSubpath();
    return p;
}

// The shape a cap adds at end point e, with d the unit direction pointing away from the line,
// and how far the line must be pulled back under it.
QPainterPath CapShape(LineCap cap, const CustomLineCap* custom, QPointF e, QPointF d, double w,
                      double& shorten)
{
    // n is d turned by a quarter, so n and d give axes across and along the line whichever way it
    // runs.
    const QPointF n(-d.y(), d.x());
    const double h = w / 2;
    // Stays zero except for the arrow heads below, so other caps leave the line at full length.
    shorten = 0;
    QPainterPath p;
    switch (cap) {
    case LineCapSquare:
        return Polygon({e + n * h, e + n * h + d * h, e - n * h + d * h, e - n * h});
    case LineCapRound:
        // A whole circle is added; its inner half lies over the line and disappears in the union.
        p.addEllipse(e, h, h);
        return p;
    case LineCapTriangle:
        return Polygon({e + n * h, e + d * h, e - n * h});
    case LineCapSquareAnchor:
        // A square of side 2 * w centred on the end point, twice as wide as the line.
        return Polygon({e + (n + d) * w, e + (d - n) * w, e - (n + d) * w, e + (n - d) * w});
    case LineCapRoundAnchor:
        p.addEllipse(e, w, w);
        return p;
    case LineCapDiamondAnchor:
        return Polygon({e + d * w, e + n * w, e - d * w, e - n * w});
    case LineCapArrowAnchor:
        // The head is 2 * w long and 2 * w wide. With w = 4 the line is cut back by 4, where the
        // head is 4 wide, so the line's square corners just meet the head's sides.
        shorten = w;
        return Polygon({e, e - d * (2 * w) + n * w, e - d * (2 * w) - n * w});
    case LineCapCustom: {
        // A missing cap or one of another type gives an empty shape and no shortening.
        const auto* arrow = dynamic_cast<const AdjustableArrowCap*>(custom);
        if (!arrow)
            return p;
        // Height and width count in pen widths: height 3 and width 2 with w = 4 give a head 12
        // long and 4 to each side.
        const double len = arrow->GetHeight() * w;
        const double half = arrow->GetWidth() * w / 2;
        const QPointF base = e - d * len;
        // A positive inset moves the middle of the base towards the tip, which notches the back of
        // the head.
        const QPointF middle = e - d * (len - arrow->GetMiddleInset() * w);
        if (arrow->IsFilled()) {
            shorten = len;
            return Polygon({e, base + n * half, middle, base - n * half});
        }
        // An unfilled head is two strokes meeting at the tip, as thick as the line. shorten stays
        // 0, so the line runs up to the tip between them.
        QPainterPath open;
        open.moveTo(base + n * half);
        open.lineTo(e);
        open.lineTo(base - n * half);
        QPainterPathStroker s;
        s.setWidth(w);
        s.setJoinStyle(Qt::MiterJoin);
        s.setCapStyle(Qt::FlatCap);
        return s.createStroke(open);
    }
    default:
        return p;
    }
}

Qt::PenJoinStyle QtJoin(LineJoin j)
{
    switch (j) {
    case LineJoinBevel:
        return Qt::BevelJoin;
    case LineJoinRound:
        return Qt::RoundJoin;
    // SvgMiterJoin follows the SVG rule, which falls back to a bevel where the miter limit is
    // exceeded.
    case LineJoinMiterClipped:
        return Qt::SvgMiterJoin;
    default:
        return Qt::MiterJoin;
    }
}

} // namespace

Pen::Pen(const Color& color, REAL width) : m_brush(new SolidBrush(color)), m_width(width) {}

// A null brush leaves the pen without one and records InvalidParameter, which the next
// GetLastStatus returns.
Pen::Pen(const Brush* brush, REAL width) : m_width(width)
{
    if (brush)
        m_brush.reset(brush->Clone());
    else
        Record(InvalidParameter);
}

Pen::Pen(const Pen& o)
{
    *this = o;
}

// Brush and custom caps are cloned so that two pens never share one. The copy starts with a status
// of Ok instead of taking over the source's pending error.
Pen& Pen::operator=(const Pen& o)
{
    if (this == &o)
        return *this;
    m_brush.reset(o.m_brush ? o.m_brush->Clone() : nullptr);
    m_width = o.m_width;
    m_alignment = o.m_alignment;
    m_dashStyle = o.m_dashStyle;
    m_dashCap = o.m_dashCap;
    m_dashOffset = o.m_dashOffset;
    m_customDash = o.m_customDash;
    m_startCap = o.m_startCap;
    m_endCap = o.m_endCap;
    m_customStart.reset(o.m_customStart ? o.m_customStart->Clone() : nullptr);
    m_customEnd.reset(o.m_customEnd ? o.m_customEnd->Clone() : nullptr);
    m_join = o.m_join;
    m_miterLimit = o.m_miterLimit;
    m_lastStatus = Ok;
    return *this;
}

Pen::~Pen() = default;

PenType Pen::GetPenType() const
{
    if (!m_brush)
        return PenTypeUnknown;
    // The cast relies on PenType and BrushType giving the same kind the same number.
    return PenType(m_brush->GetType());
}

Status Pen::GetColor(Color* color) const
{
    // The cast gives null for a missing brush as well as for one that is not solid, so both fail
    // here.
    const auto* solid = dynamic_cast<const SolidBrush*>(m_brush.get());
    if (!color || !solid)
        return Record(InvalidParameter);
    return solid->GetColor(color);
}

Status Pen::SetColor(const Color& color)
{
    m_brush.reset(new SolidBrush(color));
    return Ok;
}

Brush* Pen::GetBrush() const
{
    return m_brush ? m_brush->Clone() : nullptr;
}

Status Pen::SetBrush(const Brush* brush)
{
    if (!brush)
        return Record(InvalidParameter);
    m_brush.reset(brush->Clone());
    return Ok;
}

Status Pen::SetDashStyle(DashStyle s)
{
    // The range test relies on the DashStyle values being contiguous.
    if (s < DashStyleSolid || s > DashStyleCustom)
        return Record(InvalidParameter);
    m_dashStyle = s;
    return Ok;
}

Status Pen::SetDashCap(DashCap c)
{
    // DashCap has no value 1, so the values are compared one by one instead of as a range.
    if (c != DashCapFlat && c != DashCapRound && c != DashCapTriangle)
        return Record(InvalidParameter);
    m_dashCap = c;
    return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, int count)
{
    if (!pattern || count <= 0)
        return Record(InvalidParameter);
    // Written as a negated test so that NaN is rejected along with zero and negative lengths. The
    // whole pattern is checked before it is stored, so a bad one leaves the old dashes in place.
    for (int i = 0; i < count; ++i)
        if (!(pattern[i] > 0))
            return Record(InvalidParameter);
    m_customDash.assign(pattern, pattern + count);
    m_dashStyle = DashStyleCustom;
    return Ok;
}

std::vector<REAL> Pen::DashPattern() const
{
    // Entries alternate dash and gap, in pen widths: DashStyleDash on a pen of width 2 draws 6 and
    // skips 2. An empty result means a solid line, which is also what a custom style gives before
    // a pattern has been set.
    switch (m_dashStyle) {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom:
        return m_customDash;
    default:
        return {};
    }
}

// LineCapCustom is refused because it needs a cap object, which SetCustomStartCap and
// SetCustomEndCap store together with it.
static bool ValidCap(LineCap cap)
{
    switch (cap) {
    case LineCapFlat:
    case LineCapSquare:
    case LineCapRound:
    case LineCapTriangle:
    case LineCapNoAnchor:
    case LineCapSquareAnchor:
    case LineCapRoundAnchor:
    case LineCapDiamondAnchor:
    case LineCapArrowAnchor:
        return true;
    default:
        return false;
    }
}

Status Pen::SetStartCap(LineCap cap)
{
    if (!ValidCap(cap))
        return Record(InvalidParameter);
    m_startCap = cap;
    // Dropping the old custom cap makes GetCustomStartCap fail from here on, in step with the new
    // m_startCap.
    m_customStart.reset();
    return Ok;
}

Status Pen::SetEndCap(LineCap cap)
{
    if (!ValidCap(cap))
        return Record(InvalidParameter);
    m_endCap = cap;
    m_customEnd.reset();
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap)
{
    // Stops at the first failure without undoing earlier steps: a bad end cap still leaves the new
    // start cap set.
    Status s = SetStartCap(startCap);
    if (s == Ok)
        s = SetEndCap(endCap);
    if (s == Ok)
        s = SetDashCap(dashCap);
    return s;
}

Status Pen::SetCustomStartCap(const CustomLineCap* cap)
{
    if (!cap)
        return Record(InvalidParameter);
    m_customStart.reset(cap->Clone());
    m_startCap = LineCapCustom;
    return Ok;
}

Status Pen::SetCustomEndCap(const CustomLineCap* cap)
{
    if (!cap)
        return Record(InvalidParameter);
    m_customEnd.reset(cap->Clone());
    m_endCap = LineCapCustom;
    return Ok;
}

static Status CopyCap(const CustomLineCap* from, CustomLineCap* to)
{
    // The casts also turn null pointers into null, so a pen without a custom cap and a null
    // destination both return InvalidParameter.
    auto* dst = dynamic_cast<AdjustableArrowCap*>(to);
    const auto* src = dynamic_cast<const AdjustableArrowCap*>(from);
    if (!dst || !src)
        return InvalidParameter;
    *dst = *src;
    return Ok;
}

Status Pen::GetCustomStartCap(CustomLineCap* cap) const
{
    return Record(CopyCap(m_customStart.get(), cap));
}

Status Pen::GetCustomEndCap(CustomLineCap* cap) const
{
    return Record(CopyCap(m_customEnd.get(), cap));
}

QPainterPath Pen::StrokeOutline(const GraphicsPath& path) const
{
    // A zero width draws the thinnest line the surface can show.
    const double w = m_width > 0 ? m_width : 1.0;
    const std::vector<REAL> dashes = DashPattern();
    // The stroker's outlines fill by winding; what the path operations give keeps its own rule.
    QPainterPath result;
    bool first = true;
    // Each figure is a copy, so shortening it leaves the caller's path alone.
    for (Figure fig : SplitFigures(path)) {
        if (fig.points.size() < 2)
            continue;
        const bool inset = fig.closed && m_alignment == PenAlignmentInset;
        QPainterPath caps;
        if (!fig.closed) {
            for (const bool atEnd : {false, true}) {
                // The start is handled first, so the end sees a figure that may already be
                // shortened. Shorten moves the start along its own direction, so a straight line
                // still gives the same d at its other end.
                const int k = InnerNeighbour(fig, atEnd);
                if (k < 0)
                    continue;
                const QPointF e = atEnd ? fig.points.back() : fig.points.front();
                const QPointF v = e - fig.points[size_t(k)];
                const QPointF d = v / Length(v);
                double shorten = 0;
                const QPainterPath cap =
                    CapShape(atEnd ? m_endCap : m_startCap,
                             atEnd ? m_customEnd.get() : m_customStart.get(), e, d, w, shorten);
                if (!cap.isEmpty())
                    caps = caps.isEmpty() ? cap : caps.united(cap);
                Shorten(fig, atEnd, shorten);
            }
        }
        QPainterPathStroker stroker;
        // Intersecting with the figure's interior later removes the outer half, leaving w inside
        // the edge.
        stroker.setWidth(inset ? 2 * w : w);
        stroker.setJoinStyle(QtJoin(m_join));
        stroker.setMiterLimit(m_miterLimit);
        // Solid lines get flat ends because CapShape supplies the caps. Qt has no triangular cap,
        // so DashCapTriangle is drawn square.
        stroker.setCapStyle(dashes.empty() || m_dashCap == DashCapFlat ? Qt::FlatCap
                            : m_dashCap == DashCapRound               ? Qt::RoundCap
                                                                      : Qt::SquareCap);
        // Qt measures dashes in stroker widths, so the doubled width of an inset pen needs halved
        // entries: with w = 4, a dash of 3 is 12 long, and 1.5 times 8 is 12 too. The offset is
        // halved for the same reason.
        if (!dashes.empty()) {
            QList<qreal> pattern;
            for (REAL r : dashes)
                pattern << qreal(inset ? r / 2 : r);
            stroker.setDashPattern(pattern);
            stroker.setDashOffset(inset ? m_dashOffset / 2 : m_dashOffset);
        }
        const QPainterPath figPath = FigurePath(fig);
        QPainterPath outline = stroker.createStroke(figPath);
        if (inset) {
            // An inset pen covers the inner half of a line twice its width.
            QPainterPath inside = figPath;
            inside.setFillRule(Qt::OddEvenFill);
            outline = outline.intersected(inside);
        }
        if (!caps.isEmpty())
            outline = outline.united(caps);
        // The first outline is assigned, not united, so a single figure keeps the fill rule its
        // outline came with.
        if (first) {
            result = outline;
            first = false;
        } else {
            result = result.united(outline);
        }
    }
    return result;
}

} // namespace Gdiplus
