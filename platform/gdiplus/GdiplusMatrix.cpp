/*
 * Builds, combines and applies affine matrices held as six numbers. Translate, Scale, Rotate,
 * RotateAt, Shear and Multiply each form a step matrix and pass it to Combine, which does the
 * product in QTransform and stores the result back. Points are mapped directly from the six
 * elements.
 */
#include "platform/gdiplus/GdiplusMatrix.h"

#include <cmath>

namespace Gdiplus {

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
    : m_e{m11, m12, m21, m22, dx, dy}
{
}

Status Matrix::GetElements(REAL* m) const
{
    if (!m)
        return Record(InvalidParameter);
    for (int i = 0; i < 6; ++i)
        m[i] = m_e[i];
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    m_e[0] = m11;
    m_e[1] = m12;
    m_e[2] = m21;
    m_e[3] = m22;
    m_e[4] = dx;
    m_e[5] = dy;
    return Ok;
}

Status Matrix::Reset()
{
    return SetElements(1, 0, 0, 1, 0, 0);
}

QTransform Matrix::ToQTransform() const
{
    return QTransform(m_e[0], m_e[1], m_e[2], m_e[3], m_e[4], m_e[5]);
}

Matrix Matrix::FromQTransform(const QTransform& t)
{
    return Matrix(REAL(t.m11()), REAL(t.m12()), REAL(t.m21()), REAL(t.m22()), REAL(t.dx()),
                  REAL(t.dy()));
}

// QTransform's a * b applies a first. Both factors are copied out before the assignment, so a
// matrix can be multiplied by itself.
Status Matrix::Combine(const Matrix& step, MatrixOrder order)
{
    // With row vectors, "step first" is step × this.
    const QTransform a = step.ToQTransform();
    const QTransform b = ToQTransform();
    *this = FromQTransform(order == MatrixOrderPrepend ? a * b : b * a);
    return Ok;
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return Record(InvalidParameter);
    return Combine(*matrix, order);
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order)
{
    return Combine(Matrix(1, 0, 0, 1, offsetX, offsetY), order);
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order)
{
    return Combine(Matrix(scaleX, 0, 0, scaleY, 0, 0), order);
}

Status Matrix::Rotate(REAL angle, MatrixOrder order)
{
    const double rad = double(angle) * M_PI / 180.0;
    const REAL c = REAL(std::cos(rad));
    const REAL s = REAL(std::sin(rad));
    return Combine(Matrix(c, s, -s, c, 0, 0), order);
}

// Moves the centre to the origin, turns, and moves back, so the steps must be appended in this
// order. Turning 90 degrees about (10, 10) takes (20, 10) to (10, 0), then (0, 10), then (10, 20).
Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order)
{
    Matrix step;
    step.Translate(-center.X, -center.Y, MatrixOrderAppend);
    step.Rotate(angle, MatrixOrderAppend);
    step.Translate(center.X, center.Y, MatrixOrderAppend);
    return Combine(step, order);
}

// shearX sits in m21, so x grows by y times shearX; shearY in m12 does the same for y.
Status Matrix::Shear(REAL shearX, REAL shearY, MatrixOrder order)
{
    return Combine(Matrix(1, shearY, shearX, 1, 0, 0), order);
}

// The determinant is taken in double, and NaN or infinity counts as singular. So does a tiny
// scale: 1e-7 on both axes gives about 1e-14, below the limit.
bool Matrix::IsInvertible() const
{
    const double det = double(m_e[0]) * m_e[3] - double(m_e[1]) * m_e[2];
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

Status Matrix::Invert()
{
    if (!IsInvertible())
        return Record(InvalidParameter);
    *this = FromQTransform(ToQTransform().inverted());
    return Ok;
}

Status Matrix::TransformPoints(PointF* pts, int count) const
{
    if (!pts || count < 0)
        return Record(InvalidParameter);
    for (int i = 0; i < count; ++i) {
        // Both inputs are saved first, because X is overwritten before Y is computed from it.
        const double x = pts[i].X, y = pts[i].Y;
        pts[i].X = REAL(x * m_e[0] + y * m_e[2] + m_e[4]);
        pts[i].Y = REAL(x * m_e[1] + y * m_e[3] + m_e[5]);
    }
    return Ok;
}

Status Matrix::TransformPoints(Point* pts, int count) const
{
    if (!pts || count < 0)
        return Record(InvalidParameter);
    for (int i = 0; i < count; ++i) {
        PointF p(REAL(pts[i].X), REAL(pts[i].Y));
        TransformPoints(&p, 1);
        // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        pts[i] = Point(int(std::lround(p.X)), int(std::lround(p.Y)));
    }
    return Ok;
}

// Vectors are directions or distances, so the offset is left out.
Status Matrix::TransformVectors(PointF* pts, int count) const
{
    if (!pts || count < 0)
        return Record(InvalidParameter);
    for (int i = 0; i < count; ++i) {
        const double x = pts[i].X, y = pts[i].Y;
        pts[i].X = REAL(x * m_e[0] + y * m_e[2]);
        pts[i].Y = REAL(x * m_e[1] + y * m_e[3]);
    }
    return Ok;
}

bool Matrix::IsIdentity() const
{
    return m_e[0] == 1 && m_e[1] == 0 && m_e[2] == 0 && m_e[3] == 1 && m_e[4] == 0 && m_e[5] == 0;
}

// Compares exactly, without a tolerance; the recorded status plays no part.
bool Matrix::Equals(const Matrix* other) const
{
    if (!other)
        return false;
    for (int i = 0; i < 6; ++i)
        if (m_e[i] != other->m_e[i])
            return false;
    return true;
}

} // namespace Gdiplus
