/*
 * Implements areas as a Qt path plus a flag that marks the infinite region. Set operations meet in
 * Combine, which works on the paths and then settles the flag. The flag takes precedence over the
 * path in hit tests, comparisons, the empty test and moves. Since an infinite region also carries
 * a real rectangle, path operations and bounds need no special case for it.
 */
#include "platform/gdiplus/GdiplusRegion.h"

#include <cmath>

namespace Gdiplus {

namespace {
// An infinite region is the largest rectangle the drawing layer works with.
const QRectF kInfinite(-4194304.0, -4194304.0, 8388608.0, 8388608.0);
} // namespace

Region::Region() : m_infinite(true)
{
    m_path.addRect(kInfinite);
}

Region::Region(const RectF& rect)
{
    // A rectangle without area leaves the path empty, which makes an empty region.
    if (!rect.IsEmptyArea())
        m_path.addRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
}

Region::Region(const Rect& rect) : Region(RectF(rect)) {}

Region::Region(const GraphicsPath* path)
{
    if (path)
        m_path = path->ToQPainterPath();
}

// The caller owns the result. Rectangles without positive width and height are skipped.
Region* Region::FromRects(const std::vector<RECT>& rects)
{
    auto* r = new Region(RectF());
    QPainterPath all;
    for (const RECT& rc : rects)
        if (rc.right > rc.left && rc.bottom > rc.top)
            all.addRect(QRectF(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    r->m_path = all.simplified();
    return r;
}

Status Region::MakeInfinite()
{
    *this = Region();
    return Ok;
}

Status Region::MakeEmpty()
{
    m_path = QPainterPath();
    m_infinite = false;
    return Ok;
}

Status Region::Combine(const Region& other, CombineMode mode)
{
    // Both paths are copied before anything is written, so a region can be combined with itself.
    const QPainterPath a = ToQPainterPath();
    const QPainterPath b = other.ToQPainterPath();
    switch (mode) {
    case CombineModeReplace:
        *this = other;
        return Ok;
    case CombineModeIntersect:
        m_path = a.intersected(b);
        // An intersection is infinite when both sides are, a union when either is. The remaining
        // operations clear the flag: an infinite region less a small rectangle becomes the big
        // rectangle with a hole.
        m_infinite = m_infinite && other.m_infinite;
        break;
    case CombineModeUnion:
        m_path = a.united(b);
        m_infinite = m_infinite || other.m_infinite;
        break;
    case CombineModeXor:
        m_path = a.united(b).subtracted(a.intersected(b));
        m_infinite = false;
        break;
    case CombineModeExclude:
        m_path = a.subtracted(b);
        m_infinite = false;
        break;
    case CombineModeComplement:
        m_path = b.subtracted(a);
        m_infinite = false;
        break;
    default:
        return InvalidParameter;
    }
    return Ok;
}

Status Region::Translate(REAL dx, REAL dy)
{
    // An infinite region has no edge to move, so its rectangle stays where it is.
    if (!m_infinite)
        m_path.translate(dx, dy);
    return Ok;
}

Status Region::Transform(const Matrix* matrix)
{
    if (!matrix)
        return InvalidParameter;
    if (!m_infinite)
        m_path = matrix->ToQTransform().map(m_path);
    return Ok;
}

Status Region::GetBounds(RectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    const QRectF b = m_path.boundingRect();
    *rect = RectF(REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height()));
    return Ok;
}

Status Region::GetBounds(Rect* rect) const
{
    if (!rect)
        return InvalidParameter;
    // Rounds outwards to whole units: x from 1.2 to 3.7 becomes 1 to 4, a width of 3.
    const QRect b = m_path.boundingRect().toAlignedRect();
    *rect = Rect(b.x(), b.y(), b.width(), b.height());
    return Ok;
}

bool Region::IsVisible(REAL x, REAL y) const
{
    // The flag is tested first, so points beyond the big rectangle are inside an infinite region
    // too.
    return m_infinite || m_path.contains(QPointF(x, y));
}

bool Region::IsEmpty() const
{
    return !m_infinite && m_path.boundingRect().isEmpty();
}

bool Region::Equals(const Region* other) const
{
    if (!other)
        return false;
    // An infinite region equals another infinite one and no finite one, whatever the paths hold.
    if (m_infinite || other->m_infinite)
        return m_infinite == other->m_infinite;
    const QPainterPath a = ToQPainterPath(), b = other->ToQPainterPath();
    // Nothing may be left over in either direction, so shapes built from different path elements
    // can still be equal.
    return a.subtracted(b).isEmpty() && b.subtracted(a).isEmpty();
}

QPainterPath Region::ToQPainterPath() const
{
    return m_path;
}

} // namespace Gdiplus
