/*
 * Draws GDI-style pixels, ellipses, inverted blocks, rectangles and polygons onto a Gdiplus image,
 * using the pen, brush, colours and drawing mode held in the context. Callers select that state
 * first, and each setter hands back the previous value so that it can be restored afterwards.
 * Public pixel calls take drawing coordinates, subtract the target's origin and go on to the
 * surface helpers, which check bounds and handle bottom-up images. Ellipses go through a Graphics
 * object instead, while rectangles and polygons share one mask-based painter.
 */
#include "platform/gdiplus/GdiDC.h"

#include "platform/gdiplus/GdiplusGraphics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromRgb(QRgb c)
{
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

} // namespace

COLORREF CDC::SetTextColor(COLORREF c)
{
    const COLORREF old = m_text;
    m_text = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    const COLORREF old = m_bk;
    m_bk = c;
    return old;
}

int CDC::SetROP2(int mode)
{
    const int old = m_rop2;
    m_rop2 = mode;
    return old;
}

GdiPenSpec CDC::SelectPen(const GdiPenSpec& pen)
{
    const GdiPenSpec old = m_pen;
    m_pen = pen;
    return old;
}

GdiBrushSpec CDC::SelectBrush(const GdiBrushSpec& brush)
{
    const GdiBrushSpec old = m_brush;
    m_brush = brush;
    return old;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF c)
{
    if (!m_target)
        return FALSE;
    const QPoint o = m_target->Origin();
    return SetSurfacePixel(x - o.x(), y - o.y(), c);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // The failure value cannot be mistaken for a colour, since FromRgb yields at most 0xFFFFFF.
    if (!m_target)
        return 0xFFFFFFFF;
    const QPoint o = m_target->Origin();
    return GetSurfacePixel(x - o.x(), y - o.y());
}

BOOL CDC::SetSurfacePixel(int x, int y, COLORREF c)
{
    QImage& s = m_target->Surface();
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
        return FALSE;
    // Bottom-up surfaces store the last row first: with a height of 10, y = 0 lands in row 9.
    // GetSurfacePixel must flip in the same way, or inverting would read one row and write
    // another.
    const int row = m_target->BottomUp() ? s.height() - 1 - y : y;
    s.setPixel(x, row, ToRgb(c));
    return TRUE;
}

COLORREF CDC::GetSurfacePixel(int x, int y) const
{
    const QImage& s = m_target->Surface();
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
        return 0xFFFFFFFF;
    const int row = m_target->BottomUp() ? s.height() - 1 - y : y;
    return FromRgb(s.pixel(x, row));
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_target)
        return FALSE;
    Gdiplus::Graphics g(m_target);
    if (g.GetLastStatus() != Gdiplus::Ok)
        return FALSE;
    // Right and bottom are exclusive, so the outline's centre line spans one pixel less than the
    // box. For (0, 0)-(10, 10) w is 9: the fill covers 10 units, and the outline runs from 0.5 to
    // 9.5, so a pen of width 1 stays inside the box.
    const Gdiplus::REAL w = Gdiplus::REAL(right - left - 1), h = Gdiplus::REAL(bottom - top - 1);
    if (w <= 0 || h <= 0)
        return FALSE;
    if (!m_brush.null) {
        Gdiplus::SolidBrush brush(Gdiplus::Color(GetRValue(m_brush.color),
                                                 GetGValue(m_brush.color),
                                                 GetBValue(m_brush.color)));
        g.FillEllipse(&brush, Gdiplus::REAL(left), Gdiplus::REAL(top), w + 1, h + 1);
    }
    if (m_pen.style != PS_NULL) {
        Gdiplus::Pen pen(Gdiplus::Color(GetRValue(m_pen.color), GetGValue(m_pen.color),
                                        GetBValue(m_pen.color)),
                         Gdiplus::REAL(std::max(1, m_pen.width)));
        if (m_pen.style == PS_DOT)
            pen.SetDashStyle(Gdiplus::DashStyleDot);
        else if (m_pen.style == PS_DASH)
            pen.SetDashStyle(Gdiplus::DashStyleDash);
        else if (m_pen.style == PS_DASHDOT)
            pen.SetDashStyle(Gdiplus::DashStyleDashDot);
        g.DrawEllipse(&pen, Gdiplus::REAL(left) + 0.5f, Gdiplus::REAL(top) + 0.5f, w, h);
    }
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // Inversion is the one raster operation handled; any other code fails without touching the
    // target.
    if (!m_target || rop != DSTINVERT)
        return FALSE;
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) {
            const COLORREF c = GetPixel(i, j);
            // Pixels outside the surface are skipped, so a block that hangs over the edge is
            // inverted only where it overlaps. Inverting the same block twice restores the
            // picture.
            if (c != 0xFFFFFFFF)
                SetPixelV(i, j, c ^ 0xFFFFFF);
        }
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return FALSE;
    QPainterPath outline;
    outline.addRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    return PaintShape(outline);
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    QPolygonF poly;
    // The half-pixel shift puts each vertex at the centre of its pixel, matching the outline in
    // Rectangle.
    for (int i = 0; i < count; ++i)
        poly << QPointF(points[i].x + 0.5, points[i].y + 0.5);
    QPainterPath outline;
    outline.addPolygon(poly);
    outline.closeSubpath();
    return PaintShape(outline);
}

// GDI mixes pen and brush pixels with the destination one by one, so the shape is first
// rasterised into a mask (1 brush, 2 pen) and then mixed.
BOOL CDC::PaintShape(const QPainterPath& outline)
{
    if (!m_target)
        return FALSE;
    const QImage& s = m_target->Surface();
    // The mask has the surface's size and counts from its corner, so its pixels map one to one to
    // the surface helpers.
    QImage mask(s.width(), s.height(), QImage::Format_Grayscale8);
    if (mask.isNull())
        return FALSE;
    mask.fill(0);
    {
        QPainter p(&mask);
        // The outline is in drawing coordinates; shifting by the origin brings it into the mask.
        p.translate(-m_target->Origin());
        // Antialiasing would write blended values, but the loop below relies on exact mask values
        // to tell pen from brush.
        p.setRenderHint(QPainter::Antialiasing, false);
        if (!m_brush.null)
            p.fillPath(outline, QColor(1, 1, 1));
        // The pen goes in after the brush, so it wins where the two overlap. Each mask pixel holds
        // one value, so under R2_NOT an overlap is inverted once and not twice back to its old
        // colour.
        if (m_pen.style != PS_NULL) {
            QPen pen(QColor(2, 2, 2), std::max(1, m_pen.width));
            pen.setJoinStyle(Qt::MiterJoin);
            p.strokePath(outline, pen);
        }
    }
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            if (!m[x])
                continue;
            const COLORREF c = m[x] == 2 ? m_pen.color : m_brush.color;
            SetSurfacePixel(x, y, m_rop2 == R2_NOT ? GetSurfacePixel(x, y) ^ 0xFFFFFF : c);
        }
    }
    return TRUE;
}

void CDC::LPtoDP(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        // Rounding comes after scaling and before the viewport origin is added. With window origin
        // 10, scale 1.5 and viewport origin 20, x = 15 gives 7.5, rounded to 8, and so 28.
        points[i].x = LONG(std::lround((points[i].x - m_windowOrg.x) * m_scale)) + m_viewportOrg.x;
        points[i].y = LONG(std::lround((points[i].y - m_windowOrg.y) * m_scale)) + m_viewportOrg.y;
    }
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data)
{
    if (!proc)
        return FALSE;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Integer line stepping: err weighs the x and y steps against each other, and both may happen
    // in one round. From (0, 0) to (3, 1) it starts at 2 and visits (0, 0), (1, 0) and (2, 1).
    // Equal end points give no calls but still return TRUE.
    int err = dx - dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        proc(x, y, data);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return TRUE;
}
