#pragma once
// The drawing surface: draws paths, shapes, regions, images and text with pens and brushes into
// a bitmap through QPainter. A bitmap over bottom-up memory (a device-independent image) is
// painted through a flipped transform, so the caller's row layout is kept and nothing is
// copied (measured faster than copying at the boundary for the few shapes an object draws).
// Each operation paints on its own, so several surfaces and a device context may share a
// bitmap.

#include "platform/gdiplus/GdiplusBrush.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/gdiplus/GdiplusMatrix.h"
#include "platform/gdiplus/GdiplusPath.h"
#include "platform/gdiplus/GdiplusPen.h"
#include "platform/gdiplus/GdiplusRegion.h"

#include <QPainter>

#include <memory>

namespace Gdiplus {

class Graphics
{
public:
    explicit Graphics(Image* image);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetInterpolationMode(InterpolationMode mode)
    {
        m_interpolation = mode;
        return Ok;
    }
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    // The clip is kept in surface coordinates, taken through the transform in force when set.
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status ResetClip();

    Status Clear(const Color& color);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillRegion(const Brush* brush, const Region* region);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, int x, int y, int width, int height)
    {
        return FillRectangle(brush, REAL(x), REAL(y), REAL(width), REAL(height));
    }
    Status FillRectangle(const Brush* brush, const RectF& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, int x, int y, int width, int height)
    {
        return DrawRectangle(pen, REAL(x), REAL(y), REAL(width), REAL(height));
    }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLines(const Pen* pen, const PointF* points, int count);
    Status FillPolygon(const Brush* brush, const PointF* points, int count,
                       FillMode mode = FillModeAlternate);
    Status DrawPolygon(const Pen* pen, const PointF* points, int count);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawString(const QString& text, int length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    void Flush() {}

private:
    // Starts painting on the bitmap with the surface's settings; false when it cannot.
    bool Begin(QPainter& painter, bool withWorld) const;
    Status Record(Status s) const
    {
        if (s != Ok)
            m_lastStatus = s;
        return s;
    }
    // Fills an area given in world coordinates with a brush.
    Status FillWorld(const QPainterPath& area, const Brush* brush);

    Image* m_image = nullptr;
    bool m_usable = false;
    QTransform m_flip;
    Matrix m_world;
    SmoothingMode m_smoothing = SmoothingModeNone;
    InterpolationMode m_interpolation = InterpolationModeBilinear;
    bool m_hasClip = false;
    QPainterPath m_clip; // surface coordinates, top row first
    mutable Status m_lastStatus = Ok;
};

} // namespace Gdiplus
