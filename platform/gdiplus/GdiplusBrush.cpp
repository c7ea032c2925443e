/*
 * Turns the drawing layer's solid, hatch, texture and gradient brushes into Qt brushes. Setters
 * check and store colours, blends and transforms; ToQBrush then builds a fresh QBrush from that
 * state whenever it is called. Solid and linear gradient brushes map straight to Qt, hatches and
 * textures become repeating tiles, and path gradients are computed pixel by pixel into a picture.
 * Brushes that do not cover the whole plane report their limits through PaintExtent, and fills
 * have to be cut to it because Qt repeats a picture brush endlessly. Both gradient kinds keep
 * their blend in a GradientBlend, which holds either factors or preset colours.
 */
#include "platform/gdiplus/GdiplusBrush.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

QColor ToQColor(const Color& c)
{
    return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}

// Mixes the four channels separately, alpha included, and rounds to the nearest value: 100 to 200
// at 0.25 gives 125. Clamping t keeps each channel between its two ends even when a caller's blend
// factor lies outside 0 to 1.
Color Lerp(const Color& a, const Color& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](int x, int y) { return BYTE(std::lround(x + (y - x) * t)); };
    return Color(mix(a.GetA(), b.GetA()), mix(a.GetR(), b.GetR()), mix(a.GetG(), b.GetG()),
                 mix(a.GetB(), b.GetB()));
}

// Colour at a position 0..1 of a list of interpolation colours.
Color PresetAt(const std::vector<Color>& colors, const std::vector<REAL>& positions, REAL t)
{
    if (colors.empty())
        return Color(0);
    if (t <= positions.front())
        return colors.front();
    // The first position not below t closes the segment. Two equal positions make a hard step:
    // with 0, 0.5, 0.5, 1, a t of 0.5 gives the second colour, and anything just above it starts
    // from the third.
    for (size_t i = 1; i < colors.size(); ++i) {
        if (t <= positions[i]) {
            const double span = positions[i] - positions[i - 1];
            return Lerp(colors[i - 1], colors[i], span > 0 ? (t - positions[i - 1]) / span : 1.0);
        }
    }
    return colors.back();
}

// Positions must run from 0 to 1 upward, as the drawing layer demands of a blend.
bool ValidPositions(const REAL* positions, int count)
{
    // The ends are compared exactly, so 0.001 or 0.999 is refused. Equal neighbours are allowed.
    // The minimum of two entries lets the lookups read the front and back entries freely.
    if (!positions || count < 2 || positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return false;
    for (int i = 1; i < count; ++i)
        if (positions[i] < positions[i - 1])
            return false;
    return true;
}

// The ordered-dither matrix that spreads the percentage hatches evenly.
constexpr BYTE kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Rotates the eight bits right, bits leaving on one side coming back on the other, so a diagonal
// continues across the tile's edge. Rotr(0xE0, 1) is 0x70 and Rotr(0xE0, 6) is 0x83. Masking the
// counter shift makes n = 0 return b unchanged.
constexpr BYTE Rotr(BYTE b, int n)
{
    n &= 7;
    return BYTE((b >> n) | (b << ((8 - n) & 7)));
}
// The mirror image of Rotr: Rotl(0x07, 6) is 0xC1.
constexpr BYTE Rotl(BYTE b, int n)
{
    n &= 7;
    return BYTE((b << n) | (b >> ((8 - n) & 7)));
}

// Holds one 8 by 8 bitmap per hatch style, a byte per row, with 0x80 as the leftmost pixel and a
// set bit meaning foreground. The rows start at zero, which the percentage patterns need because
// they add bits with OR, and which leaves rows not written below as plain background.
struct HatchTable
{
    BYTE rows[HatchStyleTotal][8] = {};

    HatchTable()
    {
        // The list must not hold more than eight bytes, since y is not checked and would run past
        // the style's rows.
        auto set = [this](int style, std::initializer_list<BYTE> r) {
            int y = 0;
            for (BYTE b : r)
                rows[style][y++] = b;
        };
        auto percent = [this](int style, int pct) {
            // Rounds the percentage to a count of the 64 pixels: 5 gives 3, 50 gives 32 and 90
            // gives 58. The matrix holds each value from 0 to 63 once, so exactly that many pixels
            // are set, and a denser pattern contains the pixels of a lighter one.
            const int level = (pct * 64 + 50) / 100;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (kBayer[y][x] < level)
                        rows[style][y] |= BYTE(0x80 >> x);
        };
        for (int y = 0; y < 8; ++y) {
            rows[HatchStyleVertical][y] = 0x80;
            // Shifting by the row number moves the pixel one column per row, which draws the
            // diagonal. Styles with wider or repeated stripes rotate instead, so that no bits are
            // lost at the edge.
            rows[HatchStyleForwardDiagonal][y] = BYTE(0x80 >> y);
            rows[HatchStyleBackwardDiagonal][y] = BYTE(0x01 << y);
            rows[HatchStyleCross][y] = 0x80;
            rows[HatchStyleDiagonalCross][y] = BYTE((0x80 >> y) | (0x01 << y));
            rows[HatchStyleLightDownwardDiagonal][y] = Rotr(0x88, y);
            rows[HatchStyleLightUpwardDiagonal][y] = Rotl(0x11, y);
            rows[HatchStyleDarkDownwardDiagonal][y] = Rotr(0xCC, y);
            rows[HatchStyleDarkUpwardDiagonal][y] = Rotl(0x33, y);
            rows[HatchStyleWideDownwardDiagonal][y] = Rotr(0xE0, y);
            rows[HatchStyleWideUpwardDiagonal][y] = Rotl(0x07, y);
            rows[HatchStyleLightVertical][y] = 0x88;
            rows[HatchStyleNarrowVertical][y] = 0xAA;
            rows[HatchStyleDarkVertical][y] = 0xCC;
            rows[HatchStyleDashedVertical][y] = y < 4 ? 0x80 : 0x08;
            rows[HatchStyleSmallGrid][y] = (y % 4 == 0) ? 0xFF : 0x88;
            rows[HatchStyleLargeCheckerBoard][y] = y < 4 ? 0xF0 : 0x0F;
            rows[HatchStyleSmallCheckerBoard][y] = (y / 2) % 2 ? 0x33 : 0xCC;
        }
        rows[HatchStyleHorizontal][0] = 0xFF;
        // This must follow the loop above, which writes the vertical bar into row 0 as well and
        // would otherwise erase the horizontal one.
        rows[HatchStyleCross][0] = 0xFF;
        rows[HatchStyleLightHorizontal][0] = rows[HatchStyleLightHorizontal][4] = 0xFF;
        for (int y = 0; y < 8; y += 2)
            rows[HatchStyleNarrowHorizontal][y] = 0xFF;
        for (int y : {0, 1, 4, 5})
            rows[HatchStyleDarkHorizontal][y] = 0xFF;
        // Only the upper four rows are written; the blank lower half makes the gaps between the
        // dashes.
        for (int y = 0; y < 4; ++y) {
            rows[HatchStyleDashedDownwardDiagonal][y] = BYTE(0x88 >> y);
            rows[HatchStyleDashedUpwardDiagonal][y] = BYTE(0x11 << y);
        }
        rows[HatchStyleDashedHorizontal][0] = 0xF0;
        rows[HatchStyleDashedHorizontal][4] = 0x0F;
        const int percents[][2] = {{HatchStyle05Percent, 5},  {HatchStyle10Percent, 10},
                                   {HatchStyle20Percent, 20}, {HatchStyle25Percent, 25},
                                   {HatchStyle30Percent, 30}, {HatchStyle40Percent, 40},
                                   {HatchStyle50Percent, 50}, {HatchStyle60Percent, 60},
                                   {HatchStyle70Percent, 70}, {HatchStyle75Percent, 75},
                                   {HatchStyle80Percent, 80}, {HatchStyle90Percent, 90}};
        for (const auto& p : percents)
            percent(p[0], p[1]);
        set(HatchStyleSmallConfetti, {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04});
        set(HatchStyleLargeConfetti, {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D});
        set(HatchStyleZigZag, {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18});
        set(HatchStyleWave, {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03});
        set(HatchStyleDiagonalBrick, {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81});
        set(HatchStyleHorizontalBrick, {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08});
        set(HatchStyleWeave, {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51});
        set(HatchStylePlaid, {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0});
        set(HatchStyleDivot, {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01});
        set(HatchStyleDottedGrid, {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00});
        set(HatchStyleDottedDiamond, {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00});
        set(HatchStyleShingle, {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01});
        set(HatchStyleTrellis, {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99});
        set(HatchStyleSphere, {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8});
        set(HatchStyleOutlinedDiamond, {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01});
        set(HatchStyleSolidDiamond, {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00});
    }
};

// The picture a brush that Qt cannot draw itself paints through, over the part of its own
// extent that is to be filled (fills are cut to the extent, so nothing beyond it repeats).
QRect PictureRect(const QRectF& area, const QRectF& own)
{
    // Rounds outward to whole pixels so that partly covered edge pixels are included. An area
    // without a positive width and height selects the brush's whole extent.
    QRect out = (area.isValid() ? area.intersected(own) : own).toAlignedRect();
    // An area that misses the extent still yields one pixel, because a zero-sized image would be
    // null and could not serve as a texture.
    if (out.isEmpty())
        out = QRect(own.toAlignedRect().topLeft(), QSize(1, 1));
    return out;
}

} // namespace

// Checks before storing, so a refused call leaves the earlier blend in place. Clearing the preset
// colours keeps the two kinds exclusive; both share the positions list, which would not match the
// other kind's entries. SetPresetColors does the reverse.
Status GradientBlend::SetFactors(const REAL* f, const REAL* p, int count)
{
    if (!f || !ValidPositions(p, count))
        return InvalidParameter;
    factors.assign(f, f + count);
    positions.assign(p, p + count);
    presetColors.clear();
    return Ok;
}

Status GradientBlend::SetPresetColors(const Color* colors, const REAL* p, int count)
{
    if (!colors || !ValidPositions(p, count))
        return InvalidParameter;
    presetColors.assign(colors, colors + count);
    positions.assign(p, p + count);
    factors.clear();
    return Ok;
}

// Maps a gradient position to the share of the second colour; without factors the gradient is
// linear and t comes back as it is. With factors 0, 1, 0 at positions 0, 0.5, 1, a t of 0.25 gives
// 0.5, and so does 0.75.
REAL GradientBlend::Factor(REAL t) const
{
    if (factors.empty())
        return t;
    if (t <= positions.front())
        return factors.front();
    for (size_t i = 1; i < factors.size(); ++i) {
        if (t <= positions[i]) {
            const REAL span = positions[i] - positions[i - 1];
            const REAL u = span > 0 ? (t - positions[i - 1]) / span : 1;
            return factors[i - 1] + (factors[i] - factors[i - 1]) * u;
        }
    }
    return factors.back();
}

// A null pointer is reported through Record and nothing is written. The other getters that fill in
// a caller's variable keep the same rule.
Status SolidBrush::GetColor(Color* color) const
{
    if (!color)
        return Record(InvalidParameter);
    *color = m_color;
    return Ok;
}

QBrush SolidBrush::ToQBrush(const QRectF&) const
{
    return QBrush(ToQColor(m_color));
}

HatchBrush::HatchBrush(HatchStyle style, const Color& fore, const Color& back)
    : Brush(BrushTypeHatchFill), m_style(style), m_fore(fore), m_back(back)
{
    if (style < HatchStyleMin || style > HatchStyleMax)
        Record(InvalidParameter);
}

// The table is built on the first call and lives until the process ends, so the returned pointer
// to eight rows stays valid. A style out of range gets eight empty rows, which ToQBrush paints as
// plain background, so callers need no null check.
const BYTE* HatchBrush::Pattern(int style)
{
    static const HatchTable table;
    static const BYTE none[8] = {};
    if (style < HatchStyleMin || style > HatchStyleMax)
        return none;
    return table.rows[style];
}

Status HatchBrush::GetForegroundColor(Color* color) const
{
    if (!color)
        return Record(InvalidParameter);
    *color = m_fore;
    return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* color) const
{
    if (!color)
        return Record(InvalidParameter);
    *color = m_back;
    return Ok;
}

QBrush HatchBrush::ToQBrush(const QRectF&) const
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    const BYTE* rows = Pattern(m_style);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (rows[y] & (0x80 >> x)) ? m_fore.GetValue() : m_back.GetValue());
    return QBrush(tile);
}

// Copies the matrix, so later changes to the caller's object do not reach the brush. The methods
// below modify this copy in place, and it takes effect when ToQBrush or PaintExtent next runs.
Status TransformableBrush::SetTransform(const Matrix* m)
{
    if (!m)
        return Record(InvalidParameter);
    m_transform = *m;
    return Ok;
}

Status TransformableBrush::GetTransform(Matrix* m) const
{
    if (!m)
        return Record(InvalidParameter);
    *m = m_transform;
    return Ok;
}

Status TransformableBrush::ResetTransform()
{
    return m_transform.Reset();
}

Status TransformableBrush::MultiplyTransform(const Matrix* m, MatrixOrder order)
{
    return m_transform.Multiply(m, order);
}

Status TransformableBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return m_transform.Translate(dx, dy, order);
}

Status TransformableBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return m_transform.Scale(sx, sy, order);
}

Status TransformableBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    return m_transform.Rotate(angle, order);
}

// Without a usable picture the texture stays null. The other methods test for that: ToQBrush then
// returns an empty brush, GetImage null and PaintExtent an empty path.
TextureBrush::TextureBrush(const Image* image, WrapMode wrapMode)
    : TransformableBrush(BrushTypeTextureFill)
{
    m_wrap = wrapMode;
    if (image)
        m_texture = image->ToQImage();
    if (m_texture.isNull())
        Record(InvalidParameter);
}

QPainterPath TextureBrush::PaintExtent() const
{
    QPainterPath extent;
    // Only a clamped texture has an outer edge, the single copy at the brush's origin. The tiling
    // modes return an empty path, which here means no limit. The rectangle passes through the same
    // transform as the brush, so the cut follows the picture when it is moved or rotated.
    if (m_wrap == WrapModeClamp && !m_texture.isNull()) {
        extent.addRect(QRectF(0, 0, m_texture.width(), m_texture.height()));
        extent = m_transform.ToQTransform().map(extent);
    }
    return extent;
}

Image* TextureBrush::GetImage() const
{
    if (m_texture.isNull())
        return nullptr;
    // Each call allocates a new Bitmap, which the caller has to delete.
    return new Bitmap(m_texture);
}

QBrush TextureBrush::ToQBrush(const QRectF& area) const
{
    if (m_texture.isNull())
        return QBrush();
    const int w = m_texture.width(), h = m_texture.height();
    QImage tile;
    switch (m_wrap) {
    case WrapModeTileFlipX:
    case WrapModeTileFlipY:
    case WrapModeTileFlipXY: {
        // Qt can only repeat a tile unchanged, so mirrored tiling is built into a tile of double
        // size. A 16 by 8 texture becomes 32 by 8 for FlipX, 16 by 16 for FlipY and 32 by 16 for
        // FlipXY.
        const bool fx = m_wrap != WrapModeTileFlipY, fy = m_wrap != WrapModeTileFlipX;
        tile = QImage(fx ? 2 * w : w, fy ? 2 * h : h, QImage::Format_ARGB32);
        tile.fill(0);
        QPainter p(&tile);
        // Source mode copies pixels with their alpha instead of blending them with the tile.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_texture);
        if (fx)
            p.drawImage(w, 0, m_texture.mirrored(true, false));
        if (fy)
            p.drawImage(0, h, m_texture.mirrored(false, true));
        // The corner opposite the original is mirrored both ways, so that it matches its
        // neighbours on both sides and the repeated tile has no seams.
        if (fx && fy)
            p.drawImage(w, h, m_texture.mirrored(true, true));
        break;
    }
    case WrapModeClamp:
        tile = m_texture; // one copy: fills are cut to it
        break;
    default:
        tile = m_texture;
        break;
    }
    QBrush b(tile);
    b.setTransform(m_transform.ToQTransform());
    return b;
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1,
                                         const Color& c2)
    : TransformableBrush(BrushTypeLinearGradient), m_start(p1), m_end(p2), m_c1(c1), m_c2(c2)
{
    // The points may come in any order, so the rectangle is normalised. It has no width for a
    // vertical line and no height for a horizontal one.
    m_rect = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::fabs(p2.X - p1.X),
                   std::fabs(p2.Y - p1.Y));
}

// Translates the mode to an angle in degrees and leaves the geometry to the constructor below; a
// mode not listed counts as horizontal.
LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(rect, c1, c2,
                          mode == LinearGradientModeVertical          ? 90.0f
                          : mode == LinearGradientModeForwardDiagonal  ? 45.0f
                          : mode == LinearGradientModeBackwardDiagonal ? 135.0f
                                                                       : 0.0f)
{
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         REAL angle, bool)
    : TransformableBrush(BrushTypeLinearGradient), m_c1(c1), m_c2(c2), m_rect(rect)
{
    // The gradient runs along the angle across the whole rectangle: its ends are the corners
    // that lie furthest back and furthest forward in that direction.
    const double rad = angle * M_PI / 180.0;
    const double dx = std::cos(rad), dy = std::sin(rad);
    const double cx = rect.X + rect.Width / 2.0, cy = rect.Y + rect.Height / 2.0;
    // Half the rectangle's length as seen along the gradient direction. For 100 by 50 at 0 degrees
    // it is 50, so the line runs from the left side to the right. At 45 degrees it is about 53,
    // which puts the ends at (12.5, -12.5) and (87.5, 62.5) for a rectangle at the origin: outside
    // it, but level with its corners, so the corners get the pure end colours.
    const double half = (std::fabs(dx) * rect.Width + std::fabs(dy) * rect.Height) / 2.0;
    m_start = PointF(REAL(cx - dx * half), REAL(cy - dy * half));
    m_end = PointF(REAL(cx + dx * half), REAL(cy + dy * half));
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2)
{
    m_c1 = c1;
    m_c2 = c2;
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const
{
    if (!colors)
        return Record(InvalidParameter);
    colors[0] = m_c1;
    colors[1] = m_c2;
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect)
        return Record(InvalidParameter);
    *rect = m_rect;
    return Ok;
}

// Replaces any interpolation colours set before; a refused blend leaves the old one active.
// SetInterpolationColors likewise replaces the factors.
Status LinearGradientBrush::SetBlend(const REAL* factors, const REAL* positions, int count)
{
    return Record(m_blend.SetFactors(factors, positions, count));
}

Status LinearGradientBrush::SetInterpolationColors(const Color* colors, const REAL* positions,
                                                   int count)
{
    return Record(m_blend.SetPresetColors(colors, positions, count));
}

QBrush LinearGradientBrush::ToQBrush(const QRectF&) const
{
    QLinearGradient g(QPointF(m_start.X, m_start.Y), QPointF(m_end.X, m_end.Y));
    // Preset colours replace both end colours, while factors only change how the two are mixed at
    // each stop. At most one of the lists is filled, since each setter clears the other.
    if (!m_blend.presetColors.empty()) {
        for (size_t i = 0; i < m_blend.presetColors.size(); ++i)
            g.setColorAt(m_blend.positions[i], ToQColor(m_blend.presetColors[i]));
    } else if (!m_blend.factors.empty()) {
        for (size_t i = 0; i < m_blend.factors.size(); ++i)
            g.setColorAt(m_blend.positions[i], ToQColor(Lerp(m_c1, m_c2, m_blend.factors[i])));
    } else {
        g.setColorAt(0, ToQColor(m_c1));
        g.setColorAt(1, ToQColor(m_c2));
    }
    // Decides what lies beyond the two ends: clamping continues the end colours, tiling starts
    // again at the first colour, and the remaining modes run back and forth.
    g.setSpread(m_wrap == WrapModeClamp        ? QGradient::PadSpread
                : m_wrap == WrapModeTile       ? QGradient::RepeatSpread
                                               : QGradient::ReflectSpread);
    QBrush b(g);
    b.setTransform(m_transform.ToQTransform());
    return b;
}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path)
    : TransformableBrush(BrushTypePathGradient)
{
    m_wrap = WrapModeClamp;
    std::vector<PointF> polygon;
    if (path) {
        // Flattens curves into straight edges, since ColorAt works on a polygon only. A null path
        // leaves the polygon empty, which Init reports.
        const QPolygonF flat = path->ToQPainterPath().toFillPolygon();
        for (const QPointF& p : flat)
            polygon.emplace_back(REAL(p.x()), REAL(p.y()));
    }
    Init(polygon);
}

PathGradientBrush::PathGradientBrush(const PointF* points, int count, WrapMode wrapMode)
    : TransformableBrush(BrushTypePathGradient)
{
    m_wrap = wrapMode;
    // A null array or a count below one becomes an empty polygon, so Init reports it like any
    // other outline that is too small.
    Init(points && count > 0 ? std::vector<PointF>(points, points + count) : std::vector<PointF>());
}

// Stores the outline and sets the defaults both constructors need. Fewer than three points enclose
// no area; ColorAt and ToQBrush test for this again and then give transparent pixels or an empty
// brush.
void PathGradientBrush::Init(const std::vector<PointF>& polygon)
{
    m_boundary = polygon;
    // Edges are closed by wrapping from the last point to the first, so a repeated closing point
    // would add an edge of no length and shift the matching of surround colours to vertices.
    if (m_boundary.size() > 1 && m_boundary.front() == m_boundary.back())
        m_boundary.pop_back();
    if (m_boundary.size() < 3) {
        Record(OutOfMemory);
        return;
    }
    double sx = 0, sy = 0;
    for (const auto& p : m_boundary) {
        sx += p.X;
        sy += p.Y;
    }
    // The default centre is the mean of the vertices, not of the area: many points crowded on one
    // side pull it that way. The square from (0, 0) to (10, 10) gives (5, 5).
    m_centerPoint = PointF(REAL(sx / m_boundary.size()), REAL(sy / m_boundary.size()));
    m_surround.assign(1, Color(0xFFFFFFFF));
}

Status PathGradientBrush::GetCenterColor(Color* c) const
{
    if (!c)
        return Record(InvalidParameter);
    *c = m_center;
    return Ok;
}

Status PathGradientBrush::GetCenterPoint(PointF* p) const
{
    if (!p)
        return Record(InvalidParameter);
    *p = m_centerPoint;
    return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, int* count)
{
    // There may be fewer colours than vertices, but not more, and at least one. ColorAt relies on
    // the list never being empty when it takes the last entry.
    if (!colors || !count || *count < 1 || *count > int(m_boundary.size()))
        return Record(InvalidParameter);
    m_surround.assign(colors, colors + *count);
    return Ok;
}

Status PathGradientBrush::SetBlend(const REAL* factors, const REAL* positions, int count)
{
    return Record(m_blend.SetFactors(factors, positions, count));
}

Status PathGradientBrush::SetInterpolationColors(const Color* colors, const REAL* positions,
                                                 int count)
{
    return Record(m_blend.SetPresetColors(colors, positions, count));
}

// Scales are clamped to 0 to 1. ColorAt uses their mean, so 0.5 and 0.3 act as 0.4.
Status PathGradientBrush::SetFocusScales(REAL xScale, REAL yScale)
{
    m_focusX = std::clamp(xScale, REAL(0), REAL(1));
    m_focusY = std::clamp(yScale, REAL(0), REAL(1));
    return Ok;
}

// Computes the colour at a point in the brush's own coordinates, before its transform: find where
// the ray from the centre through the point leaves the outline, turn the distance into a position,
// then look up the blend. Points outside the outline are transparent.
QRgb PathGradientBrush::ColorAt(REAL x, REAL y) const
{
    const size_t n = m_boundary.size();
    if (n < 3)
        return 0;
    // Inside test (even-odd) and the boundary edge that the ray from the centre meets first.
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointF& a = m_boundary[i];
        const PointF& b = m_boundary[j];
        // Testing one end with > and the other the same way counts a shared vertex once, and
        // passes only edges whose ends differ in Y, so the division cannot be by zero.
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    if (!inside)
        return 0;
    const double cx = m_centerPoint.X, cy = m_centerPoint.Y;
    const double dx = x - cx, dy = y - cy;
    double best = -1, bestU = 0;
    size_t bestEdge = 0;
    for (size_t i = 0; i < n; ++i) {
        const PointF& a = m_boundary[i];
        const PointF& b = m_boundary[(i + 1) % n];
        const double ex = b.X - a.X, ey = b.Y - a.Y;
        // Solves centre + t * (dx, dy) = a + u * (ex, ey) with cross products. A value near zero
        // means the ray runs parallel to the edge, or that the point is the centre itself, which
        // then matches no edge.
        const double den = dx * ey - dy * ex;
        if (std::fabs(den) < 1e-12)
            continue;
        const double wx = a.X - cx, wy = a.Y - cy;
        const double t = (wx * ey - wy * ex) / den;
        const double u = (wx * dy - wy * dx) / den;
        // t is positive only ahead of the centre, and the smallest one is the nearest edge. The
        // small tolerance on u keeps a ray through a vertex from slipping between two edges.
        if (t > 0 && u >= -1e-9 && u <= 1 + 1e-9 && (best < 0 || t < best)) {
            best = t;
            bestU = u;
            bestEdge = i;
        }
    }
    // t counts in steps of the distance from centre to point, so its inverse is the share of the
    // way covered. In the square above with centre (5, 5), the point (7.5, 5) meets the right edge
    // at t = 2, giving s = 0.5.
    double s = best > 0 ? std::min(1.0, 1.0 / best) : 0.0; // 0 at the centre, 1 on the edge
    const double focus = (m_focusX + m_focusY) / 2.0;
    // Within the focus share the centre colour is held, and the rest is stretched over what
    // remains: focus 0.4 turns s = 0.5 into about 0.17. A focus of 1 would divide by zero, so it
    // takes the centre colour throughout.
    s = focus < 1 ? std::max(0.0, (s - focus) / (1 - focus)) : 0.0;
    // Vertices beyond the given colours reuse the last one: two colours on four vertices act as
    // first, second, second, second.
    auto surround = [this](size_t i) { return m_surround[std::min(i, m_surround.size() - 1)]; };
    const Color edge = m_surround.size() == 1
                           ? m_surround[0]
                           : Lerp(surround(bestEdge), surround((bestEdge + 1) % n), bestU);
    const REAL pos = REAL(1.0 - s); // 0 on the boundary, 1 at the centre
    Color c;
    // Preset colours override both the surround and the centre colours. Otherwise a factor of 0
    // gives the edge colour and 1 the centre colour.
    if (!m_blend.presetColors.empty())
        c = PresetAt(m_blend.presetColors, m_blend.positions, pos);
    else
        c = Lerp(edge, m_center, m_blend.Factor(pos));
    return c.GetValue();
}

QPainterPath PathGradientBrush::PaintExtent() const
{
    QPainterPath extent;
    QPolygonF poly;
    for (const auto& p : m_boundary)
        poly << QPointF(p.X, p.Y);
    // The bounding rectangle is enough as a limit, because ColorAt already leaves the corners
    // outside the outline transparent. It is taken before the transform, so a rotated brush gets a
    // rotated rectangle.
    if (!poly.isEmpty())
        extent.addRect(poly.boundingRect());
    return m_transform.ToQTransform().map(extent);
}

QBrush PathGradientBrush::ToQBrush(const QRectF& area) const
{
    if (m_boundary.size() < 3)
        return QBrush();
    QPolygonF poly;
    for (const auto& p : m_boundary)
        poly << QPointF(p.X, p.Y);
    // The area arrives in the coordinates of the drawing, while the outline is in the brush's own,
    // so it is mapped back first. Only the overlap of the two is computed, which keeps the cost
    // down when a small part of a large brush is painted.
    const QTransform inv = m_transform.ToQTransform().inverted();
    const QRect r = PictureRect(inv.mapRect(area), poly.boundingRect());
    QImage picture(r.size(), QImage::Format_ARGB32);
    for (int y = 0; y < r.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Samples at pixel centres, one pixel per brush unit. The ARGB32 format matches QRgb, so
        // each row can be written directly.
        for (int x = 0; x < r.width(); ++x)
            line[x] = ColorAt(REAL(r.x() + x + 0.5), REAL(r.y() + y + 0.5));
    }
    QBrush b(picture);
    QTransform t;
    t.translate(r.x(), r.y());
    // The order matters: the picture is first moved to its place within the brush, then the
    // brush's transform applies. The other way round, a scale of 2 would leave the offset r.x()
    // unscaled and misplace the picture.
    b.setTransform(t * m_transform.ToQTransform());
    return b;
}

} // namespace Gdiplus
