#pragma once
// An affine matrix in the drawing layer's row-vector form: a point (x, y) maps to
// (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy). Prepend applies a new step before the matrix,
// append after it.

#include "platform/gdiplus/GdiplusTypes.h"

#include <QTransform>

namespace Gdiplus {

class Matrix
{
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);

    Matrix* Clone() const { return new Matrix(*this); }
    Status GetElements(REAL* m) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return m_e[4]; }
    REAL OffsetY() const { return m_e[5]; }
    Status Reset();
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    // Degrees; positive angles turn clockwise on a y-down surface.
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL shearX, REAL shearY, MatrixOrder order = MatrixOrderPrepend);
    // Fails with InvalidParameter and leaves the matrix as it is when it is singular.
    Status Invert();
    Status TransformPoints(PointF* pts, int count = 1) const;
    Status TransformPoints(Point* pts, int count = 1) const;
    Status TransformVectors(PointF* pts, int count = 1) const;
    bool IsIdentity() const;
    bool IsInvertible() const;
    bool Equals(const Matrix* other) const;
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

    QTransform ToQTransform() const;
    static Matrix FromQTransform(const QTransform& t);

private:
    Status Combine(const Matrix& step, MatrixOrder order);
    Status Record(Status s) const
    {
        if (s != Ok)
            m_lastStatus = s;
        return s;
    }

    REAL m_e[6] = {1, 0, 0, 1, 0, 0};
    mutable Status m_lastStatus = Ok;
};

} // namespace Gdiplus
