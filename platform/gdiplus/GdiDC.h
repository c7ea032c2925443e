#pragma once
// A GDI device context over a drawing-layer image: what the drawing objects' trackers and
// handles call (pixels in the text and background colours, ellipses with the selected pen and
// brush, inverted blocks, logical-to-device mapping). A view paints the image in its paint event.

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiplusImage.h"

#include <QPainterPath>

namespace Gdiplus {
class Graphics;
}

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_NULL = 5;
constexpr int R2_NOT = 6;
constexpr int R2_COPYPEN = 13;
constexpr DWORD DSTINVERT = 0x00550009;

// Standard cursor ids (platform/base/WinTypes.h), which the view turns into its own cursors.
using ::IDC_ARROW;
using ::IDC_CROSS;
using ::IDC_SIZENWSE;
using ::IDC_SIZENESW;
using ::IDC_SIZEWE;
using ::IDC_SIZENS;
using ::IDC_SIZEALL;

// A GDI pen or brush as selected into the context: a null one draws nothing.
struct GdiPenSpec
{
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct GdiBrushSpec
{
    bool null = false;
    COLORREF color = 0xFFFFFF;
};

// Drawing coordinates are the target's: a target holding one part of a larger drawing (its
// origin set) is drawn on in the whole drawing's coordinates.
class CDC
{
public:
    explicit CDC(Gdiplus::Image* target) : m_target(target) {}

    // The output surface (the context itself stands for its output handle).
    Gdiplus::Image* GetTarget() const { return m_target; }
    CDC* GetSafeHdc() { return this; }

    COLORREF GetTextColor() const { return m_text; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetBkColor() const { return m_bk; }
    COLORREF SetBkColor(COLORREF c);
    int SetROP2(int mode);
    int GetROP2() const { return m_rop2; }
    GdiPenSpec SelectPen(const GdiPenSpec& pen);
    GdiBrushSpec SelectBrush(const GdiBrushSpec& brush);
    const GdiPenSpec& CurrentPen() const { return m_pen; }
    const GdiBrushSpec& CurrentBrush() const { return m_brush; }

    BOOL SetPixelV(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const; // 0xFFFFFFFF outside
    // The ellipse inscribed in (left, top)-(right, bottom), right and bottom exclusive, filled
    // with the brush and outlined with the pen.
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // The rectangle (right and bottom exclusive) and the closed polygon, outlined with the pen
    // and filled with the brush under the drawing mode: R2_NOT inverts what lies beneath.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Polygon(const POINT* points, int count);

    // Mapping: device = (logical − window origin) × scale + viewport origin.
    void SetWindowOrg(int x, int y) { m_windowOrg = POINT{x, y}; }
    void SetViewportOrg(int x, int y) { m_viewportOrg = POINT{x, y}; }
    void SetScale(double scale) { m_scale = scale; }
    void LPtoDP(POINT* points, int count = 1) const;

private:
    BOOL PaintShape(const QPainterPath& outline);
    // A pixel of the target's surface, counted from its own corner.
    BOOL SetSurfacePixel(int x, int y, COLORREF c);
    COLORREF GetSurfacePixel(int x, int y) const;

    Gdiplus::Image* m_target;
    COLORREF m_text = 0;
    COLORREF m_bk = 0xFFFFFF;
    int m_rop2 = R2_COPYPEN;
    GdiPenSpec m_pen;
    GdiBrushSpec m_brush;
    POINT m_windowOrg{0, 0};
    POINT m_viewportOrg{0, 0};
    double m_scale = 1.0;
};

using HDC = CDC*;
using LINEDDAPROC = void (*)(int x, int y, LPARAM data);

// Calls proc for every pixel of the line from (x1, y1) up to, not including, (x2, y2).
BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);
