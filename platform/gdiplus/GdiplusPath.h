#pragma once
// Graphics paths kept as the drawing layer keeps them: a list of points with a type byte each
// (start, line, cubic Bézier, close flag), so point counts and figure structure stay exact.
// Arcs and ellipses become Bézier segments of at most 90°, cardinal curves become Béziers.

#include "platform/gdiplus/GdiplusMatrix.h"
#include "platform/gdiplus/GdiplusTypes.h"

#include <QPainterPath>
#include <QString>

#include <vector>

namespace Gdiplus {

class FontFamily;
class StringFormat;
class Pen;

class GraphicsPath
{
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : m_fillMode(fillMode) {}

    GraphicsPath* Clone() const { return new GraphicsPath(*this); }
    Status Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode mode);

    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(int x1, int y1, int x2, int y2)
    {
        return AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }
    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLines(const PointF* points, int count);
    Status AddLines(const Point* points, int count);
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddBeziers(const PointF* points, int count);
    Status AddBeziers(const Point* points, int count);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& r, REAL startAngle, REAL sweepAngle)
    {
        return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status AddCurve(const PointF* points, int count, REAL tension = 0.5f);
    Status AddCurve(const Point* points, int count, REAL tension = 0.5f);
    Status AddClosedCurve(const PointF* points, int count, REAL tension = 0.5f);
    Status AddClosedCurve(const Point* points, int count, REAL tension = 0.5f);
    Status AddPolygon(const PointF* points, int count);
    Status AddPolygon(const Point* points, int count);
    Status AddRectangle(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddPath(const GraphicsPath* path, bool connect);
    // Outlines of a text laid out in a rectangle (an empty rectangle lays it out from its
    // top-left corner without wrapping).
    Status AddString(const QString& text, const FontFamily* family, int style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);

    Status Transform(const Matrix* matrix);
    Status Translate(REAL dx, REAL dy);
    // Bounds of the points (control points included, as the drawing layer reports them),
    // mapped through the matrix and widened by half the pen's width when a pen is given.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    int GetPointCount() const { return int(m_points.size()); }
    Status GetPathPoints(PointF* points, int count) const;
    Status GetPathTypes(BYTE* types, int count) const;
    const std::vector<PointF>& Points() const { return m_points; }
    const std::vector<BYTE>& Types() const { return m_types; }
    Status GetLastPoint(PointF* last) const;
    bool IsVisible(REAL x, REAL y) const;
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

    // The path as Qt draws it, with the fill rule.
    QPainterPath ToQPainterPath() const;
    // Appends a Qt path (moves, lines and cubics); every sub-path becomes a closed figure when
    // closeFigures is set.
    void AppendQPainterPath(const QPainterPath& path, bool closeFigures);

    // Bézier control points of a cardinal spline through the points (3·(n−1)+1 points, or
    // 3·n+1 when closed, the last being the first again).
    static std::vector<PointF> CardinalToBezier(const std::vector<PointF>& pts, REAL tension,
                                                bool closed);
    // Bézier points of an elliptical arc (angles in degrees, measured on the ellipse).
    static std::vector<PointF> ArcToBezier(REAL x, REAL y, REAL width, REAL height,
                                           REAL startAngle, REAL sweepAngle);

private:
    void AppendFigurePoints(const std::vector<PointF>& pts, BYTE type);
    Status Record(Status s) const
    {
        if (s != Ok)
            m_lastStatus = s;
        return s;
    }

    std::vector<PointF> m_points;
    std::vector<BYTE> m_types;
    FillMode m_fillMode;
    bool m_newFigure = true;
    mutable Status m_lastStatus = Ok;
};

} // namespace Gdiplus
