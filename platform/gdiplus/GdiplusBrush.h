#pragma once
// Brushes: solid, hatch (every hatch style from an 8x8 pattern), texture, linear gradient and
// path gradient. Each can say how Qt paints it over an area in the brush's own coordinates; what
// Qt lacks (most hatch patterns, path gradients, clamped textures) is made here as a picture.

#include "platform/gdiplus/GdiplusImage.h"
#include "platform/gdiplus/GdiplusMatrix.h"
#include "platform/gdiplus/GdiplusPath.h"
#include "platform/gdiplus/GdiplusTypes.h"

#include <QBrush>
#include <QPainterPath>
#include <QRectF>

#include <memory>
#include <vector>

namespace Gdiplus {

class Brush
{
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return m_type; }
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }
    // How Qt paints the brush; area is the part to be filled, in the brush's coordinates.
    virtual QBrush ToQBrush(const QRectF& area) const = 0;
    // The part of the plane the brush paints at all, in world coordinates; a fill is cut to
    // it. Empty for a brush that paints everywhere.
    virtual QPainterPath PaintExtent() const { return QPainterPath(); }

protected:
    explicit Brush(BrushType type) : m_type(type) {}
    Status Record(Status s) const
    {
        if (s != Ok)
            m_lastStatus = s;
        return s;
    }

    BrushType m_type;
    mutable Status m_lastStatus = Ok;
};

class SolidBrush : public Brush
{
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}
    Brush* Clone() const override { return new SolidBrush(*this); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color)
    {
        m_color = color;
        return Ok;
    }
    QBrush ToQBrush(const QRectF& area) const override;

private:
    Color m_color;
};

class HatchBrush : public Brush
{
public:
    HatchBrush(HatchStyle style, const Color& fore, const Color& back = Color(0xFF000000));
    Brush* Clone() const override { return new HatchBrush(*this); }
    HatchStyle GetHatchStyle() const { return m_style; }
    Status GetForegroundColor(Color* color) const;
    Status GetBackgroundColor(Color* color) const;
    QBrush ToQBrush(const QRectF& area) const override;

    // The 8x8 pattern of a style: one byte per row, the high bit the leftmost pixel, a set bit
    // in the foreground colour. All zeros for a style outside the range.
    static const BYTE* Pattern(int style);

private:
    HatchStyle m_style;
    Color m_fore;
    Color m_back;
};

// Steps shared by the gradient brushes and the texture brush.
class TransformableBrush : public Brush
{
public:
    Status SetTransform(const Matrix* m);
    Status GetTransform(Matrix* m) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    WrapMode GetWrapMode() const { return m_wrap; }
    Status SetWrapMode(WrapMode mode)
    {
        m_wrap = mode;
        return Ok;
    }

protected:
    using Brush::Brush;
    Matrix m_transform;
    WrapMode m_wrap = WrapModeTile;
};

class TextureBrush : public TransformableBrush
{
public:
    explicit TextureBrush(const Image* image, WrapMode wrapMode = WrapModeTile);
    Brush* Clone() const override { return new TextureBrush(*this); }
    // A new copy of the texture, owned by the caller.
    Image* GetImage() const;
    QBrush ToQBrush(const QRectF& area) const override;
    QPainterPath PaintExtent() const override;

private:
    QImage m_texture;
};

// Blend: colour mix factors (0 the first colour, 1 the second) at positions 0..1.
struct GradientBlend
{
    std::vector<REAL> factors;
    std::vector<REAL> positions;
    std::vector<Color> presetColors; // interpolation colours, when set
    Status SetFactors(const REAL* factors, const REAL* positions, int count);
    Status SetPresetColors(const Color* colors, const REAL* positions, int count);
    REAL Factor(REAL t) const;
};

class LinearGradientBrush : public TransformableBrush
{
public:
    LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                        LinearGradientMode mode);
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                        bool isAngleScalable = false);
    Brush* Clone() const override { return new LinearGradientBrush(*this); }
    Status SetLinearColors(const Color& c1, const Color& c2);
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;
    Status SetBlend(const REAL* factors, const REAL* positions, int count);
    int GetBlendCount() const { return int(m_blend.factors.size()); }
    Status SetInterpolationColors(const Color* colors, const REAL* positions, int count);
    QBrush ToQBrush(const QRectF& area) const override;

private:
    PointF m_start, m_end;
    Color m_c1, m_c2;
    RectF m_rect;
    GradientBlend m_blend;
};

class PathGradientBrush : public TransformableBrush
{
public:
    explicit PathGradientBrush(const GraphicsPath* path);
    PathGradientBrush(const PointF* points, int count, WrapMode wrapMode = WrapModeClamp);
    Brush* Clone() const override { return new PathGradientBrush(*this); }
    Status SetCenterColor(const Color& c)
    {
        m_center = c;
        return Ok;
    }
    Status GetCenterColor(Color* c) const;
    Status SetCenterPoint(const PointF& p)
    {
        m_centerPoint = p;
        return Ok;
    }
    Status GetCenterPoint(PointF* p) const;
    // count in: colours given; out: colours taken (at most one per boundary point).
    Status SetSurroundColors(const Color* colors, int* count);
    int GetPointCount() const { return int(m_boundary.size()); }
    Status SetBlend(const REAL* factors, const REAL* positions, int count);
    Status SetInterpolationColors(const Color* colors, const REAL* positions, int count);
    Status SetFocusScales(REAL xScale, REAL yScale);
    // The colour at a point of the brush's plane; transparent outside the boundary.
    QRgb ColorAt(REAL x, REAL y) const;
    QBrush ToQBrush(const QRectF& area) const override;
    QPainterPath PaintExtent() const override;

private:
    void Init(const std::vector<PointF>& polygon);

    std::vector<PointF> m_boundary; // flattened, closed implicitly
    std::vector<Color> m_surround;
    Color m_center = Color(0xFFFFFFFF);
    PointF m_centerPoint;
    GradientBlend m_blend;
    REAL m_focusX = 0, m_focusY = 0;
};

} // namespace Gdiplus
