#pragma once
// Pens: width, alignment (centred or inset), dash styles with offset and dash caps, start and end
// caps including the anchor caps and adjustable arrow caps, and line joins. A pen turns a path
// into the outline it covers (StrokeOutline), which is what the surface fills; Qt's stroker
// does the centred lines and this file adds what it lacks (inset strokes, anchors, arrows).

#include "platform/gdiplus/GdiplusBrush.h"
#include "platform/gdiplus/GdiplusPath.h"
#include "platform/gdiplus/GdiplusTypes.h"

#include <QPainterPath>

#include <memory>
#include <vector>

namespace Gdiplus {

class CustomLineCap
{
public:
    virtual ~CustomLineCap() = default;
    virtual CustomLineCap* Clone() const = 0;
    Status GetLastStatus() const { return Ok; }
};

// An arrow head of the given height (along the line) and width (across it), both in pen widths,
// its tip on the line's end.
class AdjustableArrowCap : public CustomLineCap
{
public:
    AdjustableArrowCap(REAL height = 0, REAL width = 0, bool isFilled = true)
        : m_height(height), m_width(width), m_filled(isFilled)
    {
    }
    CustomLineCap* Clone() const override { return new AdjustableArrowCap(*this); }
    REAL GetHeight() const { return m_height; }
    REAL GetWidth() const { return m_width; }
    bool IsFilled() const { return m_filled; }
    REAL GetMiddleInset() const { return m_middleInset; }
    Status SetHeight(REAL h)
    {
        m_height = h;
        return Ok;
    }
    Status SetWidth(REAL w)
    {
        m_width = w;
        return Ok;
    }
    Status SetFillState(bool filled)
    {
        m_filled = filled;
        return Ok;
    }
    Status SetMiddleInset(REAL inset)
    {
        m_middleInset = inset;
        return Ok;
    }

private:
    REAL m_height;
    REAL m_width;
    bool m_filled;
    REAL m_middleInset = 0;
};

class Pen
{
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();

    Pen* Clone() const { return new Pen(*this); }
    PenType GetPenType() const;
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    // A new copy of the pen's brush, owned by the caller.
    Brush* GetBrush() const;
    const Brush* BrushRef() const { return m_brush.get(); }
    Status SetBrush(const Brush* brush);
    REAL GetWidth() const { return m_width; }
    Status SetWidth(REAL width)
    {
        m_width = width;
        return Ok;
    }
    Unit GetUnit() const { return UnitWorld; }
    PenAlignment GetAlignment() const { return m_alignment; }
    Status SetAlignment(PenAlignment a)
    {
        m_alignment = a;
        return Ok;
    }
    DashStyle GetDashStyle() const { return m_dashStyle; }
    Status SetDashStyle(DashStyle s);
    DashCap GetDashCap() const { return m_dashCap; }
    Status SetDashCap(DashCap c);
    REAL GetDashOffset() const { return m_dashOffset; }
    Status SetDashOffset(REAL offset)
    {
        m_dashOffset = offset;
        return Ok;
    }
    Status SetDashPattern(const REAL* pattern, int count);
    int GetDashPatternCount() const { return int(DashPattern().size()); }
    std::vector<REAL> DashPattern() const;
    LineCap GetStartCap() const { return m_startCap; }
    LineCap GetEndCap() const { return m_endCap; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    // Custom caps set the matching cap to LineCapCustom; the getters copy an arrow cap's
    // size and fill into the given arrow cap and fail when the pen has no such cap.
    Status SetCustomStartCap(const CustomLineCap* cap);
    Status SetCustomEndCap(const CustomLineCap* cap);
    Status GetCustomStartCap(CustomLineCap* cap) const;
    Status GetCustomEndCap(CustomLineCap* cap) const;
    LineJoin GetLineJoin() const { return m_join; }
    Status SetLineJoin(LineJoin j)
    {
        m_join = j;
        return Ok;
    }
    REAL GetMiterLimit() const { return m_miterLimit; }
    Status SetMiterLimit(REAL limit)
    {
        m_miterLimit = limit;
        return Ok;
    }
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

    // The area the pen covers when it draws the path, in the path's coordinates.
    QPainterPath StrokeOutline(const GraphicsPath& path) const;

private:
    Status Record(Status s) const
    {
        if (s != Ok)
            m_lastStatus = s;
        return s;
    }

    std::unique_ptr<Brush> m_brush;
    REAL m_width;
    PenAlignment m_alignment = PenAlignmentCenter;
    DashStyle m_dashStyle = DashStyleSolid;
    DashCap m_dashCap = DashCapFlat;
    REAL m_dashOffset = 0;
    std::vector<REAL> m_customDash;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    std::unique_ptr<CustomLineCap> m_customStart;
    std::unique_ptr<CustomLineCap> m_customEnd;
    LineJoin m_join = LineJoinMiter;
    REAL m_miterLimit = 10.0f;
    mutable Status m_lastStatus = Ok;
};

} // namespace Gdiplus
