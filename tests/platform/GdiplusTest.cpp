// The drawing layer: path structure, matrices, and what pens and brushes put into pixels.

#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

using namespace Gdiplus;

namespace {

// A 32-bit picture cleared to transparent, with a surface that anti-aliases or not.
struct Canvas
{
    // Smoothing is off unless asked for, so a pixel is either painted in the full colour or left
    // alone, and tests can compare exact values.
    explicit Canvas(int w = 100, int h = 100, bool aa = false) : bitmap(w, h), g(&bitmap)
    {
        g.SetSmoothingMode(aa ? SmoothingModeAntiAlias : SmoothingModeNone);
    }
    // Reads the bitmap, not the surface, so it shows what drawing really left in memory. The value
    // is 0xAARRGGBB: opaque red is 0xFFFF0000.
    ARGB At(int x, int y)
    {
        Color c;
        bitmap.GetPixel(x, y, &c);
        return c.GetValue();
    }
    // Zero means nothing was painted there, because a canvas starts transparent. For 0xFF0000FF
    // the shift leaves 0xFF.
    BYTE Alpha(int x, int y) { return BYTE(At(x, y) >> 24); }
    // Must stay declared before g: members are built in declaration order and g is given this
    // bitmap's address. Destruction runs in reverse, so the surface goes before its pixels.
    Bitmap bitmap;
    Graphics g;
};

} // namespace

// One row of the table below: a recipe for a path, the number of points it must produce, and
// whether its last point carries the close flag.
struct PathCountCase
{
    const char* name;
    std::function<void(GraphicsPath&)> build;
    int points;
    bool closed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PathCountCase& c, std::ostream* os)
{
    *os << c.name;
}

class PathPointCount : public ::testing::TestWithParam<PathCountCase>
{
};

TEST_P(PathPointCount, MatchesTheFigureItBuilds)
{
    GraphicsPath path;
    GetParam().build(path);
    // An assertion rather than an expectation: back() and front() below are undefined on an empty
    // list.
    ASSERT_EQ(path.GetPointCount(), GetParam().points);
    // A type byte holds the kind of point in its low bits and flags above them. Closing is a flag
    // on the last point, so it is tested with a bit mask, and the kind is compared only after
    // masking.
    EXPECT_EQ((path.Types().back() & PathPointTypeCloseSubpath) != 0, GetParam().closed);
    EXPECT_EQ(path.Types().front() & PathPointTypePathTypeMask, PathPointTypeStart);
}

// Curves are stored as cubic Béziers, and n joined segments take 3n + 1 points: a quarter arc is 1
// segment and 4 points, a half arc 2 and 7, an ellipse 4 and 13. The pie adds its centre to a
// quarter arc, giving 5. The rectangle needs no fifth point, since the close flag supplies the
// last edge.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PathPointCount,
    ::testing::Values(
        PathCountCase{"line", [](GraphicsPath& p) { p.AddLine(0, 0, 10, 0); }, 2, false},
        PathCountCase{"rectangle", [](GraphicsPath& p) { p.AddRectangle(RectF(0, 0, 5, 5)); }, 4,
                      true},
        PathCountCase{"ellipse", [](GraphicsPath& p) { p.AddEllipse(0, 0, 20, 10); }, 13, true},
        PathCountCase{"quarterArc", [](GraphicsPath& p) { p.AddArc(0, 0, 20, 20, 0, 90); }, 4,
                      false},
        PathCountCase{"halfArc", [](GraphicsPath& p) { p.AddArc(0, 0, 20, 20, 45, -180); }, 7,
                      false},
        PathCountCase{"pie", [](GraphicsPath& p) { p.AddPie(0, 0, 20, 20, -90, 90); }, 5, true},
        PathCountCase{"curve3",
                      [](GraphicsPath& p) {
                          // Three points leave two spans, so 3 * 2 + 1 = 7 points.
                          const PointF pts[3] = {{0, 0}, {10, 10}, {20, 0}};
                          p.AddCurve(pts, 3);
                      },
                      7, false},
        PathCountCase{"closedCurve3",
                      [](GraphicsPath& p) {
                          // Closing adds a third span back to the first point, so 3 * 3 + 1 = 10
                          // points.
                          const PointF pts[3] = {{0, 0}, {10, 10}, {20, 0}};
                          p.AddClosedCurve(pts, 3);
                      },
                      10, true},
        PathCountCase{"connectedLines",
                      [](GraphicsPath& p) {
                          p.AddLine(0, 0, 10, 0);
                          p.AddLine(10, 5, 0, 5);
                      },
                      4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsPath, FiguresConnectUntilStartedOrClosed)
{
    GraphicsPath p;
    p.AddLine(0, 0, 10, 0);
    p.AddLine(10, 5, 0, 5); // joins the open figure
    p.StartFigure();
    p.AddLine(0, 9, 9, 9);
    // Whole bytes are compared, so this also shows that StartFigure ends the first figure without
    // closing it: the fourth entry is a bare line with no close flag.
    const std::vector<BYTE> expected = {PathPointTypeStart, PathPointTypeLine, PathPointTypeLine,
                                        PathPointTypeLine, PathPointTypeStart, PathPointTypeLine};
    EXPECT_EQ(p.Types(), expected);

    GraphicsPath q;
    q.AddLine(0, 0, 1, 1);
    GraphicsPath tail;
    tail.AddLine(5, 5, 6, 6);
    // With connect set, the appended path's first point turns from a start into a line. It lands
    // at index 2, after the two points already in q.
    q.AddPath(&tail, true);
    EXPECT_EQ(q.Types()[2], PathPointTypeLine);
    // The path now holds four points, so this copy begins at index 4 and keeps its start type.
    q.AddPath(&tail, false);
    EXPECT_EQ(q.Types()[4], PathPointTypeStart);
}

TEST(GraphicsPath, CardinalCurvePassesThroughItsPoints)
{
    const PointF pts[4] = {{0, 0}, {30, 40}, {60, 0}, {90, 40}};
    GraphicsPath p;
    p.AddCurve(pts, 4);
    ASSERT_EQ(p.GetPointCount(), 10);
    // Three spans make 10 points. The given ones sit at indices 0, 3, 6 and 9, with two control
    // points between each pair.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.Points()[size_t(3 * i)], pts[i]);
    // Zero tension draws straight segments: control points lie on the chords' ends.
    GraphicsPath flat;
    flat.AddCurve(pts, 4, 0.0f);
    EXPECT_EQ(flat.Points()[1], pts[0]);
    EXPECT_EQ(flat.Points()[2], pts[1]);
}

TEST(GraphicsPath, ArcEndsOnTheEllipseAtTheSweptAngle)
{
    GraphicsPath p;
    // The ellipse is centred on (100, 50). Angle 0 is its right end, (200, 50). As y grows
    // downwards, a positive sweep turns clockwise on screen, and 90 degrees ends at the bottom,
    // (100, 100).
    p.AddArc(0, 0, 200, 100, 0, 90);
    const PointF start = p.Points().front(), end = p.Points().back();
    EXPECT_NEAR(start.X, 200, 1e-3);
    EXPECT_NEAR(start.Y, 50, 1e-3);
    EXPECT_NEAR(end.X, 100, 1e-3);
    EXPECT_NEAR(end.Y, 100, 1e-3);
}

TEST(GraphicsPath, BoundsWithAPenIncludeTheStroke)
{
    GraphicsPath p;
    p.AddLine(10, 10, 50, 10);
    RectF plain, stroked;
    p.GetBounds(&plain);
    Pen pen(Color(0xFF000000), 6);
    pen.SetStartCap(LineCapSquare);
    // A pen 6 wide reaches 3 to each side of the line at y = 10, so the box starts at 7 and is 6
    // high, where the bare path has no height at all.
    p.GetBounds(&stroked, nullptr, &pen);
    EXPECT_FLOAT_EQ(plain.Height, 0);
    EXPECT_NEAR(stroked.Y, 7, 1e-3);
    EXPECT_NEAR(stroked.Height, 6, 1e-3);
    EXPECT_NEAR(stroked.X, 7, 1e-3); // the square cap reaches back half the width
}

TEST(Matrix, PrependActsFirstAndInversionFailsWhenSingular)
{
    Matrix m;
    m.Translate(10, 0);
    m.Rotate(90, MatrixOrderPrepend); // rotate, then translate
    // Rotation takes (1, 0) to (0, 1), and the translation then gives (10, 1). In the other order
    // the result would be (0, 11), so the two checks tell the orders apart.
    PointF p(1, 0);
    m.TransformPoints(&p);
    EXPECT_NEAR(p.X, 10, 1e-5);
    EXPECT_NEAR(p.Y, 1, 1e-5);

    // The determinant is 1 * 4 - 2 * 2 = 0, so no inverse exists.
    Matrix singular(1, 2, 2, 4, 0, 0);
    EXPECT_EQ(singular.Invert(), InvalidParameter);
    REAL e[6];
    singular.GetElements(e);
    EXPECT_EQ(e[3], 4); // left as it was

    Matrix shear;
    // Horizontal shear adds 0.5 * y to x, so (0, 10) moves to x = 5.
    shear.Shear(0.5f, 0);
    PointF q(0, 10);
    shear.TransformPoints(&q);
    EXPECT_FLOAT_EQ(q.X, 5);
}

TEST(Pen, InsetAlignmentKeepsTheStrokeInsideClosedShapes)
{
    // The left edge is at x = 20 and the pen is 10 wide. Centred, the stroke covers 15 to 25;
    // inset, it covers 20 to 30. Hence 17 is painted only in the first picture, and 32 is clear in
    // the second.
    Canvas centre, inset;
    Pen pen(Color(0xFFFF0000), 10);
    centre.g.DrawRectangle(&pen, 20.0f, 20.0f, 60.0f, 60.0f);
    pen.SetAlignment(PenAlignmentInset);
    inset.g.DrawRectangle(&pen, 20.0f, 20.0f, 60.0f, 60.0f);
    EXPECT_EQ(centre.At(17, 50), 0xFFFF0000u); // half the line lies outside
    EXPECT_EQ(inset.Alpha(17, 50), 0);
    EXPECT_EQ(inset.At(21, 50), 0xFFFF0000u);
    EXPECT_EQ(inset.At(28, 50), 0xFFFF0000u); // the whole width lies inside
    EXPECT_EQ(inset.Alpha(32, 50), 0);
}

TEST(Pen, CapsShapeTheEnds)
{
    struct Case
    {
        LineCap cap;
        int x, y;    // a point only this cap covers
        bool filled; // whether it does
    };
    // The line ends at x = 80 and its half width is 4. A point at x = 82 is covered only if the
    // cap extends the line. The points at y = 55 and 56 lie outside the stroke, so only an anchor
    // wider than the line reaches them; the arrow's is behind the end, where its head widens.
    const Case cases[] = {
        {LineCapFlat, 82, 50, false},        {LineCapSquare, 82, 50, true},
        {LineCapRound, 82, 50, true},        {LineCapRoundAnchor, 80, 56, true},
        {LineCapSquareAnchor, 86, 56, true}, {LineCapDiamondAnchor, 85, 50, true},
        {LineCapArrowAnchor, 68, 55, true},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        Pen pen(Color(0xFF0000FF), 8);
        pen.SetEndCap(c.cap);
        canvas.g.DrawLine(&pen, 20, 50, 80, 50);
        EXPECT_EQ(canvas.Alpha(c.x, c.y) != 0, c.filled) << "cap " << int(c.cap);
        // The middle of the line must be painted whatever the cap, so a cap cannot pass by
        // replacing the line.
        EXPECT_EQ(canvas.At(50, 50), 0xFF0000FFu);
    }
}

TEST(Pen, ArrowCapPutsItsTipOnTheEndPoint)
{
    Canvas canvas;
    Pen pen(Color(0xFF000000), 2);
    AdjustableArrowCap arrow(5, 6, true); // 10 long, 12 wide at this pen width
    pen.SetCustomEndCap(&arrow);
    EXPECT_EQ(pen.GetEndCap(), LineCapCustom);
    canvas.g.DrawLine(&pen, 10, 50, 80, 50);
    // The head runs from x = 70 to its tip at 80. At x = 72 it is still about 4.8 to each side of
    // the axis, so y = 53 is inside, while the shaft reaches only 1.
    EXPECT_NE(canvas.Alpha(72, 53), 0);  // the head's wide base
    EXPECT_NE(canvas.Alpha(78, 50), 0);  // the tip
    EXPECT_EQ(canvas.Alpha(82, 50), 0);  // nothing past the end point
    EXPECT_EQ(canvas.Alpha(60, 55), 0);  // the shaft stays thin
    AdjustableArrowCap back;
    ASSERT_EQ(pen.GetCustomEndCap(&back), Ok);
    EXPECT_EQ(back.GetWidth(), 6);
    // Only an end cap was set, so asking for a custom start cap has to fail.
    EXPECT_EQ(pen.GetCustomStartCap(&back), InvalidParameter);
}

TEST(Pen, DashStylesLeaveGapsAndTheOffsetShiftsThem)
{
    // Draws one line on a fresh canvas and returns a flag per column along its middle, so two
    // results can be compared directly.
    auto coverage = [](DashStyle style, REAL offset) {
        Canvas canvas(200, 20);
        Pen pen(Color(0xFF000000), 4);
        pen.SetDashStyle(style);
        pen.SetDashOffset(offset);
        canvas.g.DrawLine(&pen, 0, 10, 200, 10);
        std::vector<bool> on;
        for (int x = 0; x < 200; ++x)
            on.push_back(canvas.Alpha(x, 10) != 0);
        return on;
    };
    const auto solid = coverage(DashStyleSolid, 0);
    EXPECT_EQ(std::count(solid.begin(), solid.end(), true), 200);
    // Dash {3,1}: three quarters of the line; dot {1,1}: half of it.
    const auto dash = coverage(DashStyleDash, 0);
    // Dash lengths are multiples of the pen width, here 4: 12 pixels on and 4 off. Across 200
    // pixels that is 12 full periods and 8 more, or 152 painted, within the tolerance.
    EXPECT_NEAR(std::count(dash.begin(), dash.end(), true), 150, 8);
    const auto dot = coverage(DashStyleDot, 0);
    EXPECT_NEAR(std::count(dot.begin(), dot.end(), true), 100, 8);
    EXPECT_TRUE(dash[0]);
    // Only a difference is required; the direction and size of the shift are not checked.
    EXPECT_NE(coverage(DashStyleDash, 1), dash);
}

TEST(HatchBrush, EveryStyleHasItsOwnPattern)
{
    // Each pattern is eight bytes, one per row. Inserting into the set fails when an equal pattern
    // is already there, which is how repeats are found.
    std::set<std::vector<BYTE>> seen;
    for (int s = HatchStyleMin; s <= HatchStyleMax; ++s) {
        const BYTE* rows = HatchBrush::Pattern(s);
        std::vector<BYTE> v(rows, rows + 8);
        EXPECT_NE(v, std::vector<BYTE>(8, 0)) << s;
        EXPECT_TRUE(seen.insert(v).second) << "style " << s << " repeats another";
    }
    // Counts the set bits among the 64 of a pattern. Exactly half are demanded of the 50 percent
    // style; the others are only compared in order.
    auto density = [](int s) {
        int bits = 0;
        for (int y = 0; y < 8; ++y)
            bits += __builtin_popcount(HatchBrush::Pattern(s)[y]);
        return bits;
    };
    EXPECT_EQ(density(HatchStyle50Percent), 32);
    EXPECT_LT(density(HatchStyle05Percent), density(HatchStyle25Percent));
    EXPECT_LT(density(HatchStyle75Percent), density(HatchStyle90Percent));
}

TEST(HatchBrush, FillsWithForegroundAndBackgroundAlignedToTheSurface)
{
    Canvas canvas(32, 32);
    HatchBrush brush(HatchStyleCross, Color(0xFFFF0000), Color(0xFF00FF00));
    canvas.g.TranslateTransform(3, 3); // hatches do not move with the world
    // Starting at -3 cancels the translation, so the fill covers the whole canvas. The cross has
    // its lines on row 0 and column 0 and repeats every 8 pixels, which puts (8, 3) on a line. Had
    // the pattern moved with the world, (3, 3) would be foreground.
    canvas.g.FillRectangle(&brush, -3.0f, -3.0f, 32.0f, 32.0f);
    EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(5, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(0, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(8, 3), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(3, 3), 0xFF00FF00u);
}

TEST(GradientBrush, LinearRunsBetweenItsColoursAndFollowsTheBlend)
{
    // With 101 columns, the centre of column 50 is at 50.5, exactly halfway, so the expected level
    // is about 127.5.
    Canvas canvas(101, 10);
    LinearGradientBrush brush(PointF(0, 0), PointF(101, 0), Color(0xFF000000),
                              Color(0xFFFFFFFF));
    brush.SetWrapMode(WrapModeClamp);
    canvas.g.FillRectangle(&brush, 0.0f, 0.0f, 101.0f, 10.0f);
    EXPECT_LT(Color(canvas.At(1, 5)).GetR(), 10);
    EXPECT_GT(Color(canvas.At(99, 5)).GetR(), 245);
    EXPECT_NEAR(Color(canvas.At(50, 5)).GetR(), 128, 6);

    // The factor stays 0 up to position 0.5 and then climbs to 1. Column 40 lies at about 0.4, so
    // it keeps the first colour.
    const REAL factors[3] = {0, 0, 1};
    const REAL positions[3] = {0, 0.5f, 1};
    ASSERT_EQ(brush.SetBlend(factors, positions, 3), Ok);
    canvas.g.FillRectangle(&brush, 0.0f, 0.0f, 101.0f, 10.0f);
    EXPECT_LT(Color(canvas.At(40, 5)).GetR(), 10); // held at the first colour to the middle
    // Positions have to start at 0, so a list beginning at 0.2 is refused.
    const REAL bad[2] = {0.2f, 1};
    EXPECT_EQ(brush.SetBlend(factors, bad, 2), InvalidParameter);
}

TEST(GradientBrush, PathGradientRunsFromCentreToBoundaryAndPaintsOnlyInside)
{
    GraphicsPath shape;
    shape.AddEllipse(10, 10, 80, 80);
    PathGradientBrush brush(&shape);
    brush.SetCenterColor(Color(0xFFFF0000));
    Color blue(0xFF0000FF);
    int one = 1;
    ASSERT_EQ(brush.SetSurroundColors(&blue, &one), Ok);
    Canvas canvas;
    canvas.g.FillRectangle(&brush, 0.0f, 0.0f, 100.0f, 100.0f);
    // The ellipse has centre (50, 50) and radius 40. The point at y = 12 is 38 away, almost at the
    // rim; y = 30 is 20 away, halfway between the colours. The corner (2, 2) is inside the filled
    // rectangle but outside the ellipse.
    const Color centre(canvas.At(50, 50)), rim(canvas.At(50, 12)), middle(canvas.At(50, 30));
    EXPECT_GT(centre.GetR(), 240);
    EXPECT_GT(rim.GetB(), 200);
    EXPECT_NEAR(middle.GetR(), 128, 30);
    EXPECT_EQ(canvas.Alpha(2, 2), 0);
}

TEST(TextureBrush, TilesItsImageAndClampDrawsItOnce)
{
    Bitmap tile(2, 2);
    tile.SetPixel(0, 0, Color(0xFFFF0000));
    tile.SetPixel(1, 1, Color(0xFFFF0000));
    for (WrapMode mode : {WrapModeTile, WrapModeClamp}) {
        TextureBrush brush(&tile, mode);
        Canvas canvas(8, 8);
        canvas.g.FillRectangle(&brush, 0.0f, 0.0f, 8.0f, 8.0f);
        EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
        // Pixel (4, 4) falls on tile pixel (0, 0) when the 2 by 2 image repeats, and beyond the
        // image when it is clamped.
        EXPECT_EQ(canvas.At(4, 4) == 0xFFFF0000u, mode == WrapModeTile);
    }
}

// A picture that cannot be written fails, and the writer's reason is in the drawing layer's log;
// one that is written logs nothing and reads back.
TEST(Image, AFailedWriteFailsAndLogsTheWritersReason)
{
    // Encoders are fetched in two steps: the first call reports the count and size, and both go
    // back into the second.
    UINT count = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    std::vector<ImageCodecInfo> encoders(count);
    ASSERT_EQ(GetImageEncoders(count, size, encoders.data()), Ok);
    const auto png = std::find_if(encoders.begin(), encoders.end(),
                                  [](const ImageCodecInfo& e) { return e.MimeType == "image/png"; });
    ASSERT_NE(png, encoders.end());
    Bitmap bitmap(4, 3);
    bitmap.SetPixel(1, 1, Color(0xFF0000FF));

    const QString good = testsupport::TempPath(QStringLiteral("written.png"));
    const QString bad = testsupport::Home() + QStringLiteral("/no such folder/lost.png");
    // Must exist before either save. The log is checked to be empty after the good write, so the
    // one line counted later belongs to the failed one.
    testsupport::LogCapture log("quorvex.gdiplus");
    ASSERT_EQ(bitmap.Save(good, &png->Clsid), Ok);
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(QImage(good).pixel(1, 1), 0xFF0000FFu);

    EXPECT_NE(bitmap.Save(bad, &png->Clsid), Ok);
    EXPECT_NE(bitmap.GetLastStatus(), Ok);
    // Asserted, because first() may not be called on an empty list.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().contains(bad)) << log.lines.first().toStdString();
    EXPECT_GT(log.lines.first().size(), bad.size() + 8) << "a reason after the path";
}

TEST(Graphics, DrawsIntoBottomUpMemoryThroughAFlippedSurface)
{
    // Rows stored bottom-up: the picture's top row is the last in memory.
    const int w = 4, h = 3, stride = w * 4;
    std::vector<uint32_t> memory(size_t(w * h), 0);
    auto* bytes = reinterpret_cast<BYTE*>(memory.data());
    // The pointer is to the last row in memory and the stride is negative, so each next picture
    // row lies 16 bytes earlier. Row 0 starts at memory[8] and row 2 at memory[0].
    Bitmap bitmap(w, h, -stride, PixelFormat32bppARGB, bytes + (h - 1) * stride);
    Graphics g(&bitmap);
    SolidBrush red(Color(0xFFFF0000));
    g.FillRectangle(&red, 0.0f, 0.0f, 4.0f, 1.0f); // the top row
    EXPECT_EQ(memory[size_t((h - 1) * w)], 0xFFFF0000u);
    EXPECT_EQ(memory[0], 0u);
    Color c;
    bitmap.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
}

TEST(Graphics, IndexedPicturesHaveNoSurface)
{
    std::vector<BYTE> memory(64, 0);
    Bitmap bitmap(8, 8, 8, PixelFormat8bppIndexed, memory.data());
    // A constructor cannot return a status, so failure is read from GetLastStatus. Later drawing
    // calls must fail too and leave the memory alone.
    Graphics g(&bitmap);
    EXPECT_NE(g.GetLastStatus(), Ok);
    SolidBrush red(Color(0xFFFF0000));
    EXPECT_NE(g.FillRectangle(&red, 0, 0, 8, 8), Ok);
    EXPECT_EQ(memory[0], 0);
}

TEST(Graphics, ClipLimitsPaintingAndStringsPaintTheirLetters)
{
    Canvas canvas(120, 40, true);
    canvas.g.SetClip(RectF(0, 0, 60, 40));
    SolidBrush black(Color(0xFF000000));
    canvas.g.FillRectangle(&black, 0.0f, 0.0f, 120.0f, 40.0f);
    EXPECT_NE(canvas.Alpha(10, 10), 0);
    EXPECT_EQ(canvas.Alpha(100, 10), 0);
    canvas.g.ResetClip();

    Canvas text(200, 40, true);
    Font font(QStringLiteral("DejaVu Sans"), 20, FontStyleBold, UnitPixel);
    text.g.DrawString(QStringLiteral("HHHH"), -1, &font, RectF(0, 0, 200, 40), nullptr, &black);
    int painted = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            painted += text.Alpha(x, y) > 128;
    EXPECT_GT(painted, 100);
    EXPECT_EQ(text.Alpha(190, 35), 0);
}

TEST(Region, CombinesMovesAndTestsPoints)
{
    Region r(RectF(0, 0, 10, 10));
    r.Union(RectF(20, 0, 10, 10));
    EXPECT_TRUE(r.IsVisible(5, 5));
    EXPECT_FALSE(r.IsVisible(15, 5));
    // The clone belongs to the caller, hence the unique_ptr. Moving it must leave r where it was.
    std::unique_ptr<Region> moved(r.Clone());
    moved->Translate(100, 0);
    EXPECT_TRUE(moved->IsVisible(105, 5));
    EXPECT_TRUE(r.IsVisible(5, 5));
    Rect b;
    moved->GetBounds(&b);
    // The bounds span the gap between the two rectangles: from 100 to 130, so 30 wide.
    EXPECT_EQ(b, Rect(100, 0, 30, 10));
    r.Exclude(RectF(0, 0, 5, 10));
    EXPECT_FALSE(r.IsVisible(2, 5));
    EXPECT_TRUE(Region().IsInfinite());
}

TEST(Graphics, SeveralSurfacesShareOneBitmap)
{
    Bitmap bitmap(10, 10);
    Graphics first(&bitmap), second(&bitmap);
    SolidBrush red(Color(0xFFFF0000)), blue(Color(0xFF0000FF));
    EXPECT_EQ(first.FillRectangle(&red, 0, 0, 5, 10), Ok);
    EXPECT_EQ(second.FillRectangle(&blue, 5, 0, 5, 10), Ok);
    // The first surface draws again after the second has painted. The blue pixel read below shows
    // that this did not put back an older copy of the bitmap.
    EXPECT_EQ(first.FillRectangle(&red, 0, 0, 2, 2), Ok);
    Color a, b;
    bitmap.GetPixel(1, 1, &a);
    bitmap.GetPixel(8, 8, &b);
    EXPECT_EQ(a.GetValue(), 0xFFFF0000u);
    EXPECT_EQ(b.GetValue(), 0xFF0000FFu);
}

TEST(Graphics, APartOfADrawingIsDrawnOnInTheWholeDrawingsCoordinates)
{
    // The same drawing on the whole surface and on a part of it that knows where it lies: the
    // part holds exactly the whole one's pixels there, whatever draws.
    const std::vector<std::pair<const char*, std::function<void(Image*)>>> drawings = {
        {"brush", [](Image* im) {
             Graphics g(im);
             SolidBrush red(Color(0xFFFF0000));
             g.FillRectangle(&red, 10.0f, 8.0f, 20.0f, 10.0f);
         }},
        {"pen", [](Image* im) {
             Graphics g(im);
             Pen blue(Color(0xFF0000FF), 3.0f);
             g.DrawLine(&blue, 5.0f, 30.0f, 45.0f, 2.0f);
         }},
        {"pixels", [](Image* im) {
             CDC dc(im);
             for (int i = 0; i < 40; ++i)
                 dc.SetPixelV(i, i / 2 + 5, RGB(0, 200, 0));
         }},
        {"inverting rectangle", [](Image* im) {
             CDC dc(im);
             // R2_NOT and DSTINVERT compute from the pixels already there: grey 0x80 becomes 0x7F,
             // and a second inversion restores it. Both pictures therefore need the same
             // background.
             dc.SetROP2(R2_NOT);
             dc.SelectBrush(GdiBrushSpec{true, 0});
             dc.Rectangle(12, 6, 38, 27);
             dc.PatBlt(20, 10, 6, 6, DSTINVERT);
         }},
        {"ellipse", [](Image* im) {
             CDC dc(im);
             dc.SelectBrush(GdiBrushSpec{false, RGB(200, 100, 0)});
             dc.Ellipse(15, 4, 44, 29);
         }},
    };
    // Covers x 17 to 36 and y 9 to 22, so the drawings run across its edges.
    const QRect part(17, 9, 20, 14);
    for (const auto& [name, draw] : drawings) {
        SCOPED_TRACE(name);
        Bitmap whole(50, 32, PixelFormat32bppRGB);
        whole.Surface().fill(0xFF808080);
        draw(&whole);
        Bitmap piece(part.width(), part.height(), PixelFormat32bppRGB);
        piece.Surface().fill(0xFF808080);
        // Has to come before draw, which creates its own surface on the image. From here, pixel
        // (0, 0) of the piece stands for (17, 9) of the whole.
        piece.SetOrigin(part.topLeft());
        draw(&piece);
        EXPECT_EQ(piece.Surface(), whole.Surface().copy(part));
        // Guards against an empty success: a copy taken one pixel off must differ, so the part
        // holds enough detail to reveal a wrong origin.
        EXPECT_NE(piece.Surface(), whole.Surface().copy(part.translated(1, 1)));
    }
}
