// A contact sheet of the drawing layer for a person to look at: one object of every kind, every
// cap, dash and hatch style, drawn into an image object and kept as a PNG beside the test
// (or in $QUORVEX_ARTIFACT_DIR). The test checks chosen pixels of it.

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CExtendedBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawSurfaces.h"
#include "drawing/ObjectPaths.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>
#include <vector>

using namespace Gdiplus;

namespace {

// Lays objects, pens and brushes out on a grid, draws them into one 32-bit image, saves it as a
// picture and then reads chosen pixels back. Place and Pointed turn offsets within a cell into
// sheet positions and hand each object to the list that owns it; Shape and Line make the styles.
// DrawObject runs over that list once, when the objects are complete. The pixel checks repeat the
// cell arithmetic, so moving an object or changing this size means moving its checks too. Cells
// have a margin of 10: column 2 starts at 2 * 110 + 10 = 230.
constexpr int kCell = 110;

// Draws an object as the renderer does: its path turned about the box centre, filled with its
// brush, then outlined with its pen.
void DrawObject(Graphics& g, const CObj& obj)
{
    RECT r{0, 0, 0, 0};
    obj.GetBoundingRect(&r);
    const REAL w = REAL(r.right - r.left), h = REAL(r.bottom - r.top);
    GraphicsPath path;
    BuildObjectPath(obj, path);
    Matrix m;
    // The path starts at the origin, so its centre is moved to (0, 0), turned, and then moved to
    // its place. A box from (15, 15) to (105, 105) is shifted by -45 and afterwards by 60. Both
    // shifts use the same integer halves, so an odd size does not drift by half a pixel.
    m.Translate(-REAL(int(w) / 2), -REAL(int(h) / 2));
    // Append makes the object's transform act after the first shift. The default, prepend, would
    // turn the box about its corner.
    m.Multiply(&obj.Transform, MatrixOrderAppend);
    m.Translate(REAL(int(w) / 2 + r.left), REAL(int(h) / 2 + r.top), MatrixOrderAppend);
    path.Transform(&m);

    if (const auto* region = dynamic_cast<const CRegionObj*>(&obj)) {
        SolidBrush brush(Color(0xFF40A040));
        // The region is kept in sheet coordinates and filled as it is, so neither the path nor the
        // matrix above applies to it.
        g.FillRegion(&brush, region->GetRegion());
        return;
    }
    if (const auto* text = dynamic_cast<const CTextObj*>(&obj)) {
        // The path of a text holds its glyph outlines, so filling it draws the letters; no pen is
        // used.
        g.FillPath(text->GetTextStyle()->m_brush.get(), &path);
        return;
    }
    const PenObjStyle* line = nullptr;
    if (const auto* pen = dynamic_cast<const CPenObj*>(&obj))
        line = pen->GetLineStyle();
    if (const auto* l = dynamic_cast<const CLineObj*>(&obj))
        line = l->GetLineStyle();
    const ObjStyle* shape = nullptr;
    if (const auto* box = dynamic_cast<const CBoxObj*>(&obj))
        shape = box->GetShapeStyle();
    // A polygon is a CPenObj as well, so a line style may already have been found above. A shape
    // style takes precedence, and the line style is used when this gives null.
    if (const auto* polygon = dynamic_cast<const CPolygonObj*>(&obj))
        shape = polygon->GetShapeStyle();
    if (shape) {
        // The fill comes first so that the outline lies on top of it.
        if (shape->UseBrush)
            g.FillPath(shape->m_brush.get(), &path);
        if (shape->UsePen) {
            // Works on a copy, since the alignment is wanted for this drawing only and must not
            // change the object's own pen.
            Pen inset(*shape->m_pen);
            inset.SetAlignment(PenAlignmentInset);
            g.DrawPath(&inset, &path);
        }
    } else if (line && line->UsePen) {
        g.DrawPath(line->m_pen.get(), &path);
    }
}

// Sets both corners from offsets within the cell: in column 1, an l of 5 gives x = 110 + 10 + 5 =
// 125. The list takes ownership. The pointer that comes back keeps the derived type, so callers
// can still set fields such as RatioX, and it is valid as long as the list holds the object.
template <class T>
T* Place(std::vector<std::unique_ptr<CObj>>& objs, T* obj, int col, int row, int l, int t, int r,
         int b)
{
    const int x = col * kCell + 10, y = row * kCell + 10;
    obj->SetTopLeft(x + l, y + t);
    obj->SetBottomRight(x + r, y + b);
    objs.emplace_back(obj);
    return obj;
}

// The counterpart of Place for objects made of points. The points are offsets within the cell,
// added in drawing order, and the list takes ownership here too.
CPenObj* Pointed(std::vector<std::unique_ptr<CObj>>& objs, CPenObj* obj, int col, int row,
                 std::initializer_list<POINT> pts)
{
    for (const POINT& p : pts)
        obj->AddPoint(col * kCell + 10 + p.x, row * kCell + 10 + p.y);
    objs.emplace_back(obj);
    return obj;
}

// UseBrush and UsePen are left at ObjStyle's defaults, and DrawObject relies on them to decide
// whether to fill and outline.
ObjStyle Shape(ARGB fill, ARGB line, REAL width = 4)
{
    ObjStyle s;
    s.m_brush = std::make_unique<SolidBrush>(Color(fill));
    s.m_pen = std::make_unique<Pen>(Color(line), width);
    return s;
}

PenObjStyle Line(ARGB color, REAL width)
{
    PenObjStyle s;
    s.m_pen = std::make_unique<Pen>(Color(color), width);
    return s;
}

} // namespace

TEST(ContactSheet, EveryKindCapDashAndHatchDrawsWhereItShould)
{
    // 1120 wide: ten cells and 10 spare on each side. The 32 bits give each pixel the alpha byte
    // that the checks below read.
    FCObjImage sheet(kCell * 10 + 20, 750, 32);
    // Draws straight into the sheet's pixels. Both have to stay alive as long as g is used.
    KitImageGraphics surface(sheet, SmoothingModeAntiAlias);
    Graphics& g = *surface.GetGraphics();
    std::vector<std::unique_ptr<CObj>> objs;

    // Row 0 and 1: one object of every kind.
    Place(objs, new CBoxObj(ObjStyle()), 0, 0, 5, 5, 95, 95);
    Place(objs, new CRoundRectObj(Shape(0xFF80C0FF, 0xFF0040A0)), 1, 0, 5, 5, 95, 95);
    Place(objs, new CNotepadObj(Shape(0xFFFFF080, 0xFF806000)), 2, 0, 5, 5, 95, 95)->RatioX = 25;
    auto* callout = Place(objs, new CBoxCalloutObj(Shape(0xFFFFFFFF, 0xFF000000, 3)), 3, 0, 10,
                          10, 90, 70);
    // The box itself ends at y 80. This offset pushes the pointer out below it, where the check at
    // y 95 looks.
    callout->Callouts[5].CalloutY = 25;
    callout->Callouts[5].CalloutX = -10;
    auto* round = Place(objs, new CRoundRectCalloutObj(Shape(0xFFE0FFE0, 0xFF008000, 3)), 4, 0,
                        10, 10, 90, 70);
    round->Callouts[4].CalloutY = 25;
    Place(objs, new CEllipseObj(Shape(0xFFFFC0C0, 0xFFC00000)), 5, 0, 5, 20, 95, 80);
    // For a circle the two points are the centre and a point on the rim, not corners: the centre
    // is (50, 50) in the cell and the radius 40.
    Place(objs, new CCircleObj(Shape(0xFFC0C0FF, 0xFF0000C0)), 6, 0, 50, 50, 50, 10);
    ObjStyle starStyle = Shape(0xFFFFD700, 0xFFB8860B, 2);
    starStyle.SectionCount = 5;
    starStyle.ExtendType = 2;
    auto* star = Place(objs, new CExtendedCircleObj(starStyle), 7, 0, 50, 50, 50, 5);
    star->ControlPointX = 20;
    star->ControlPointY = 20;
    Place(objs, new CExtendedBoxObj(12, 1, 1, 1, 1, 0, Shape(0xFF8080FF, 0xFF000080, 1)), 8, 0,
          5, 5, 95, 95);
    Pointed(objs, new CPolygonObj(Shape(0xFFFFA0FF, 0xFF800080), POLYGON_CLOSED), 9, 0,
            {{5, 90}, {50, 5}, {95, 90}});
    Pointed(objs, new CPolygonObj(Line(0xFF000000, 3), POLYGON_POLYLINE), 0, 1,
            {{5, 90}, {30, 10}, {60, 90}, {95, 10}});
    // Four points make one Bezier segment: the curve starts at the first and ends at the last,
    // while the middle two only pull it.
    Pointed(objs, new CPolygonObj(Line(0xFF0000FF, 3), POLYGON_BEZIER), 1, 1,
            {{5, 90}, {20, 0}, {80, 0}, {95, 90}});
    Pointed(objs, new CPolygonObj(Line(0xFF008000, 3), POLYGON_CURVE), 2, 1,
            {{5, 50}, {35, 10}, {65, 90}, {95, 50}});
    Pointed(objs, new CPolygonObj(Shape(0xFFA0FFFF, 0xFF008080), POLYGON_CLOSED_CURVE), 3, 1,
            {{10, 50}, {50, 10}, {90, 50}, {50, 90}});
    Pointed(objs, new CPenObj(Line(0xFFFF8000, 5)), 4, 1,
            {{5, 5}, {20, 40}, {35, 20}, {60, 70}, {95, 60}});
    PenObjStyle arrowStyle = Line(0xFF800000, 3);
    AdjustableArrowCap arrow(4, 4, true);
    arrowStyle.m_pen->SetCustomEndCap(&arrow);
    // A line has a direction, so its ends are set one by one: from (565, 205) up to (650, 130),
    // where the arrow head sits.
    auto* line = new CLineObj(arrowStyle);
    line->SetStartPoint(5 * kCell + 15, kCell + 95);
    line->SetEndPoint(5 * kCell + 100, kCell + 20);
    objs.emplace_back(line);
    ObjTextStyle textStyle;
    textStyle.Text = QStringLiteral("Text box");
    // UnitPixel keeps the text the same height whatever the resolution of the surface.
    textStyle.m_font = std::make_unique<Font>(QStringLiteral("DejaVu Sans"), 22.0f,
                                              FontStyleBold, UnitPixel);
    Place(objs, new CTextObj(textStyle), 6, 1, 0, 20, 105, 90);
    auto* region = new CRegionObj();
    const int rx = 7 * kCell + 10, ry = kCell + 10;
    // The rectangles are given in sheet coordinates and overlap in the middle, leaving two corners
    // of their common bounds empty.
    region->SetRegion({RECT{rx + 5, ry + 5, rx + 60, ry + 60}, RECT{rx + 40, ry + 40, rx + 95,
                                                                   ry + 95}});
    objs.emplace_back(region);
    auto* turned = Place(objs, new CBoxObj(Shape(0xFFB0B0B0, 0xFF202020, 2)), 8, 1, 20, 30, 80,
                         70);
    // Turning about the box centre keeps it inside its cell: half the diagonal of 60 by 40 is
    // about 36.
    turned->Transform.Rotate(30);
    // Drawing waits until here because several objects are still changed through their pointers
    // after they enter the list.
    for (const auto& obj : objs)
        DrawObject(g, *obj);

    // Row 2: start and end caps, one line each; row 3: dash styles and dash caps.
    const LineCap caps[] = {LineCapFlat,         LineCapSquare,        LineCapRound,
                            LineCapTriangle,     LineCapNoAnchor,      LineCapSquareAnchor,
                            LineCapRoundAnchor,  LineCapDiamondAnchor, LineCapArrowAnchor};
    // Nine built-in caps and, at index 9, an unfilled arrow as a custom cap, which fill the ten
    // columns.
    for (int i = 0; i <= 9; ++i) {
        Pen pen(Color(0xFF202060), 6);
        if (i < 9) {
            pen.SetStartCap(caps[i]);
            pen.SetEndCap(caps[i]);
        } else {
            // This cap is gone before the line is drawn, so the pen has to keep a copy of its own.
            AdjustableArrowCap head(3, 3, false);
            pen.SetCustomStartCap(&head);
            pen.SetCustomEndCap(&head);
        }
        const REAL x = REAL(i * kCell + 30);
        g.DrawLine(&pen, x, 2 * kCell + 25, x + 60, 2 * kCell + 85);
    }
    const DashStyle dashes[] = {DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot,
                                DashStyleDashDotDot};
    const DashCap dashCaps[] = {DashCapFlat, DashCapRound, DashCapTriangle};
    // Six patterns with three caps each give 18 lines, 11 apart, from y 345 to 532; the hatch
    // swatches begin at 560.
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 3; ++c) {
            Pen pen(Color(0xFF000000), 5);
            if (i < 5)
                pen.SetDashStyle(dashes[i]);
            else {
                // Lengths count in pen widths, so with a width of 5 this is 25 on, 5 off, 2.5 on
                // and 5 off.
                const REAL custom[4] = {5, 1, 0.5f, 1};
                pen.SetDashPattern(custom, 4);
            }
            pen.SetDashCap(dashCaps[c]);
            const REAL y = REAL(3 * kCell + 15 + (i * 3 + c) * 11);
            g.DrawLine(&pen, 20, y, 500, y);
        }
    }
    // Brushes beside the dashes: linear and path gradients and a texture.
    LinearGradientBrush linear(RectF(560, 3 * kCell + 10, 150, 90), Color(0xFFFF0000),
                               Color(0xFF0000FF), LinearGradientModeForwardDiagonal);
    g.FillRectangle(&linear, RectF(560, 3 * kCell + 10, 150, 90));
    GraphicsPath blob;
    blob.AddEllipse(730, 3 * kCell + 10, 150, 90);
    PathGradientBrush radial(&blob);
    radial.SetCenterColor(Color(0xFFFFFFFF));
    Color rim(0xFF008000);
    // Passed by pointer because the call takes the number of colours in it and may write a number
    // back. One colour serves the whole rim.
    int one = 1;
    radial.SetSurroundColors(&rim, &one);
    g.FillPath(&radial, &blob);
    // Pixels that are not set stay transparent, so the tile repeats as thin diagonal lines with
    // the sheet showing through.
    Bitmap tile(8, 8);
    for (int i = 0; i < 8; ++i)
        tile.SetPixel(i, i, Color(0xFF800080));
    TextureBrush texture(&tile);
    g.FillEllipse(&texture, 900, 3 * kCell + 10, 100, 90);

    // Rows 4 to 6: every hatch style in a swatch.
    auto swatch = [](int s) {
        // 18 swatches to a row at a pitch of 60: style 20 lands in column 2 of the second row, at
        // (140, 620).
        return RectF(REAL(20 + (s % 18) * 60), REAL(5 * kCell + 10 + (s / 18) * 60), 50, 50);
    };
    for (int s = HatchStyleMin; s <= HatchStyleMax; ++s) {
        HatchBrush hatch(HatchStyle(s), Color(0xFF000000), Color(0xFFFFFFFF));
        g.FillRectangle(&hatch, swatch(s));
    }

    const QString file = testsupport::ArtifactPath(QStringLiteral("drawing-contact-sheet.png"));
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(sheet.ToQImage().save(file, "PNG")) << file.toStdString();
    std::cout << "contact sheet: " << QFileInfo(file).absoluteFilePath().toStdString() << "\n";

    // Reads one pixel as 0xAARRGGBB, so a shift by 24 leaves the alpha. The coordinates must lie
    // within the sheet.
    auto pixel = [&](int x, int y) { return *reinterpret_cast<const DWORD*>(sheet.GetBits(x, y)); };
    // Fill inside, transparent outside, the inset outline inside the edge.
    EXPECT_EQ(pixel(60, 60), 0xFFFFFF00u);
    // The first box has a default ObjStyle, so the yellow fill and this red outline are that
    // style's defaults. The box starts at x 15, which puts 16 on the outline and 14 outside.
    EXPECT_EQ(pixel(16, 60), 0xFFFF0000u);
    EXPECT_EQ(pixel(16, 16), 0xFFFF0000u);
    EXPECT_EQ(pixel(14, 60) >> 24, 0u); // a centred pen would have reached here
    EXPECT_EQ(pixel(112, 112) >> 24, 0u); // between cells
    // The callout's pointer reaches below its box; the circle is round around its centre.
    EXPECT_EQ(pixel(3 * kCell + 34, 95) >> 24, 0xFFu);
    EXPECT_EQ(pixel(6 * kCell + 60, 60), 0xFFC0C0FFu);
    // 35 across and 35 down is about 49.5 from the centre, beyond the radius of 40 but still
    // inside the square around the circle.
    EXPECT_EQ(pixel(6 * kCell + 60 + 35, 60 + 35) >> 24, 0u);
    // The note's fold is outlined, its body filled.
    EXPECT_EQ(pixel(2 * kCell + 60, 60), 0xFFFFF080u);
    // The line's arrow head: its tip at the end point, its base wider than the shaft.
    EXPECT_NE(pixel(5 * kCell + 98, kCell + 22) >> 24, 0u);
    // Four pixels right of and above the end point: the head must not overshoot its tip.
    EXPECT_EQ(pixel(5 * kCell + 104, kCell + 16) >> 24, 0u);
    // The region fills both of its rectangles and not the corner between them.
    EXPECT_EQ(pixel(rx + 20, ry + 20), 0xFF40A040u);
    EXPECT_EQ(pixel(rx + 80, ry + 80), 0xFF40A040u);
    // Within the bounds of the region but in neither rectangle, so filling the bounds instead
    // would show here.
    EXPECT_EQ(pixel(rx + 80, ry + 20) >> 24, 0u);
    // A round anchor cap covers beside the line's end; a flat one does not.
    EXPECT_NE(pixel(6 * kCell + 30 + 60 + 4, 2 * kCell + 85 - 4) >> 24, 0u);
    // The probe lies about 5.7 pixels to the side of the diagonal line's end. The pen reaches only
    // 3 to each side, so a cap has to be wider than the pen to cover it.
    EXPECT_EQ(pixel(0 * kCell + 30 + 60 + 4, 2 * kCell + 85 - 4) >> 24, 0u);
    // Every hatch swatch shows both of its colours.
    for (int s = HatchStyleMin; s <= HatchStyleMax; ++s) {
        const RectF r = swatch(s);
        // An 8 by 8 corner is enough to look at, because hatch patterns repeat every 8 pixels.
        bool fore = false, back = false;
        for (int y = int(r.Y); y < int(r.Y + 8); ++y)
            for (int x = int(r.X); x < int(r.X + 8); ++x) {
                fore = fore || pixel(x, y) == 0xFF000000u;
                back = back || pixel(x, y) == 0xFFFFFFFFu;
            }
        EXPECT_TRUE(fore && back) << "hatch " << s;
    }
}
