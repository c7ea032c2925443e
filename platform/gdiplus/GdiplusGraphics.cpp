/*
 * Draws shapes, images and text into the surface of an Image. The shape and text methods build a
 * GraphicsPath and pass it to FillPath or DrawPath, which end in FillWorld; Clear and DrawImage
 * paint directly. Each of these opens its own QPainter through Begin, which applies the stored
 * smoothing, clip and transforms anew, and the painter ends when the method returns. Failures are
 * returned and also recorded until GetLastStatus reads them.
 */
#include "platform/gdiplus/GdiplusGraphics.h"

namespace Gdiplus {

// The image is kept as a plain pointer and is not deleted here, so it must outlive this object.
// When the constructor returns early, m_usable stays false and later painting is refused.
Graphics::Graphics(Image* image) : m_image(image)
{
    if (!image || image->Surface().isNull()) {
        Record(InvalidParameter);
        return;
    }
    const QImage::Format f = image->Surface().format();
    // Indexed pictures have no drawing surface, as in the platform this stands in for.
    if (f == QImage::Format_Mono || f == QImage::Format_Indexed8) {
        Record(OutOfMemory);
        return;
    }
    // The surface's first row is the picture's bottom one, so y becomes height - y: at height 100,
    // y = 0 maps to 100 and y = 100 to 0. The origin shift added below acts on a point before this
    // flip, as Qt applies the last call first.
    if (image->BottomUp()) {
        m_flip.translate(0, image->Surface().height());
        m_flip.scale(1, -1);
    }
    // Drawing coordinates are the whole drawing's; the surface holds the part from its origin.
    if (const QPoint o = image->Origin(); !o.isNull())
        m_flip.translate(-o.x(), -o.y());
    m_usable = true;
}

Graphics::~Graphics() = default;

// Prepares a painter that the caller owns. QPainter refuses to begin on an image that another
// painter is using, which callers report as ObjectBusy.
bool Graphics::Begin(QPainter& painter, bool withWorld) const
{
    if (!m_usable || !painter.begin(&m_image->Surface()))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, m_smoothing == SmoothingModeAntiAlias ||
                                                      m_smoothing == SmoothingModeHighQuality);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          m_interpolation != InterpolationModeNearestNeighbor);
    painter.setTransform(m_flip);
    // The clip must be set while only the flip is in force, because Qt reads a clip path through
    // the current transform. Set after the world transform, it would be transformed a second time.
    if (m_hasClip)
        painter.setClipPath(m_clip);
    // In Qt's product the left factor acts first: a point goes through the world transform and
    // then the flip.
    if (withWorld)
        painter.setTransform(m_world.ToQTransform() * m_flip);
    return true;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return Record(InvalidParameter);
    m_smoothing = mode;
    return Ok;
}

Status Graphics::SetTransform(const Matrix* matrix)
{
    if (!matrix)
        return Record(InvalidParameter);
    m_world = *matrix;
    return Ok;
}

Status Graphics::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return Record(InvalidParameter);
    *matrix = m_world;
    return Ok;
}

Status Graphics::ResetTransform()
{
    return m_world.Reset();
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    return Record(m_world.Multiply(matrix, order));
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return m_world.Translate(dx, dy, order);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return m_world.Scale(sx, sy, order);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order)
{
    return m_world.Rotate(angle, order);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode)
{
    if (!path)
        return Record(InvalidParameter);
    Region r(path);
    return SetClip(&r, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    Region r(rect);
    return SetClip(&r, mode);
}

// The other SetClip overloads end here. The region is taken through the world transform at once,
// so a later change of transform does not move the clip: under a scale of 2, a 10 by 10 rectangle
// clips 20 by 20 surface pixels.
Status Graphics::SetClip(const Region* region, CombineMode mode)
{
    if (!region)
        return Record(InvalidParameter);
    Region area(*region);
    // Works on the copy, so the caller's region keeps its own coordinates.
    area.Transform(&m_world);
    Region current;
    if (m_hasClip) {
        current = Region(RectF());
        GraphicsPath p;
        p.AppendQPainterPath(m_clip, true);
        current = Region(&p);
    }
    if (current.Combine(area, mode) != Ok)
        return Record(InvalidParameter);
    // A result that covers the whole plane switches clipping off instead of being kept as a path.
    m_hasClip = !current.IsInfinite();
    m_clip = current.ToQPainterPath();
    return Ok;
}

Status Graphics::ResetClip()
{
    m_hasClip = false;
    m_clip = QPainterPath();
    return Ok;
}

Status Graphics::Clear(const Color& color)
{
    QPainter painter;
    // Begin fails for two reasons, and m_usable tells them apart: an image that cannot be drawn
    // on, or one being painted already.
    if (!Begin(painter, false))
        return Record(m_usable ? ObjectBusy : OutOfMemory);
    // Source mode replaces the pixels, alpha included. With normal blending a transparent colour
    // would leave the old picture in place.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The whole surface, in its own pixels (the clip stays where it was set).
    painter.resetTransform();
    const QImage& s = m_image->Surface();
    painter.fillRect(QRectF(0, 0, s.width(), s.height()),
                     QColor(color.GetR(), color.GetG(), color.GetB(), color.GetA()));
    return Ok;
}

// The common end of all fills and strokes. The area stays in world coordinates, and the painter's
// transform takes it to the surface.
Status Graphics::FillWorld(const QPainterPath& area, const Brush* brush)
{
    if (!brush)
        return Record(InvalidParameter);
    if (!m_usable)
        return Record(OutOfMemory);
    // An empty extent means that the brush paints everywhere, so it must not be intersected: that
    // would remove the whole area.
    const QPainterPath extent = brush->PaintExtent();
    const QPainterPath cut = extent.isEmpty() ? area : area.intersected(extent);
    // Nothing to paint counts as success, and no painter is opened for it.
    if (cut.isEmpty())
        return Ok;
    QPainter painter;
    if (!Begin(painter, true))
        return Record(ObjectBusy);
    // The brush is asked only for the bounds of what is left after the cut, so a brush that builds
    // a picture need not cover the full shape.
    QBrush qb = brush->ToQBrush(cut.boundingRect());
    // The painter's transform acts on the brush too, so the inverse cancels the world part: under
    // a scale of 2 the brush gets 0.5, and an 8-pixel pattern stays 8 pixels wide.
    if (brush->GetType() == BrushTypeHatchFill) {
        // Hatches stay aligned with the surface whatever the world transform.
        qb.setTransform(m_world.ToQTransform().inverted());
    }
    painter.fillPath(cut, qb);
    return Ok;
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (!path)
        return Record(InvalidParameter);
    return FillWorld(path->ToQPainterPath(), brush);
}

// A stroke is turned into its outline and filled with the pen's brush. As the outline is made in
// world coordinates, the line width follows the world transform.
Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (!pen || !path || !pen->BrushRef())
        return Record(InvalidParameter);
    return FillWorld(pen->StrokeOutline(*path), pen->BrushRef());
}

Status Graphics::FillRegion(const Brush* brush, const Region* region)
{
    if (!region)
        return Record(InvalidParameter);
    return FillWorld(region->ToQPainterPath(), brush);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, width, height));
    return FillPath(brush, &p);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, width, height));
    return DrawPath(pen, &p);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    GraphicsPath p;
    if (p.AddEllipse(x, y, width, height) != Ok)
        return Record(InvalidParameter);
    return FillPath(brush, &p);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    GraphicsPath p;
    if (p.AddEllipse(x, y, width, height) != Ok)
        return Record(InvalidParameter);
    return DrawPath(pen, &p);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    GraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return DrawPath(pen, &p);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, int count)
{
    GraphicsPath p;
    if (p.AddLines(points, count) != Ok)
        return Record(InvalidParameter);
    return DrawPath(pen, &p);
}

// The mode matters where the outline crosses itself: the middle of a five-pointed star drawn in
// one stroke stays open with alternate filling and is filled with winding.
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, int count, FillMode mode)
{
    GraphicsPath p(mode);
    if (p.AddPolygon(points, count) != Ok)
        return Record(InvalidParameter);
    return FillPath(brush, &p);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, int count)
{
    GraphicsPath p;
    if (p.AddPolygon(points, count) != Ok)
        return Record(InvalidParameter);
    return DrawPath(pen, &p);
}

// One image pixel takes one world unit, so the world transform still scales the picture.
Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return Record(InvalidParameter);
    return DrawImage(image, x, y, REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    if (!image || image->Surface().isNull())
        return Record(InvalidParameter);
    QPainter painter;
    if (!Begin(painter, true))
        return Record(m_usable ? ObjectBusy : OutOfMemory);
    // The whole image is stretched to the rectangle; the interpolation mode applied in Begin
    // decides whether it is smoothed.
    painter.drawImage(QRectF(x, y, width, height), image->ToQImage());
    return Ok;
}

// Text is filled as outlines, so its edges follow the smoothing mode like any other shape. A
// negative length takes the whole text, and one beyond the end takes what there is.
Status Graphics::DrawString(const QString& text, int length, const Font* font,
                            const RectF& layoutRect, const StringFormat* format,
                            const Brush* brush)
{
    if (!font || !brush)
        return Record(InvalidParameter);
    const QString shown = length < 0 ? text : text.left(length);
    GraphicsPath p;
    p.AddString(shown, &font->Family(), font->GetStyle(), font->GetPixelSize(), layoutRect,
                format);
    return FillPath(brush, &p);
}

} // namespace Gdiplus
