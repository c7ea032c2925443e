// Object outlines: callouts, stars, edge decorations and the path of every kind, and the round
// trip of every object kind through a settings file.

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CExtendedBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/ObjectPaths.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>

using namespace Gdiplus;

namespace {

// Hands back the same object after placing it, as unique_ptr<T> so a caller can still reach the
// members of the concrete kind. The corners go in as given, without sorting: the round trip's box
// runs from x = 9 to x = -40. For circle kinds the two points serve as centre and rim.
template <class T>
std::unique_ptr<T> Boxed(std::unique_ptr<T> obj, int l, int t, int r, int b)
{
    obj->SetTopLeft(l, t);
    obj->SetBottomRight(r, b);
    return obj;
}

// True for a point on one of the four sides of a w x h box whose corner is the origin. The
// comparison with the sides is exact, which works because the expected coordinates are whole
// numbers. The range check matters as well: (0, -30) has x on a side but lies outside, so it is
// refused.
bool OnBorder(const PointF& p, int w, int h)
{
    const bool onX = p.X == 0 || p.X == REAL(w), onY = p.Y == 0 || p.Y == REAL(h);
    return (onX && p.Y >= 0 && p.Y <= h) || (onY && p.X >= 0 && p.X <= w);
}

// Counts the figures of a path by counting its start points. The mask strips the flag bits, such
// as the one for a closed subpath, that share the type byte; without it a flagged start point
// would be missed.
int Figures(const GraphicsPath& path)
{
    int n = 0;
    for (BYTE t : path.Types())
        n += (t & PathPointTypePathTypeMask) == PathPointTypeStart;
    return n;
}

} // namespace

TEST(CalloutPath, PlainBoxWhileThePointersLieFlat)
{
    // The outline is built from eight half edges, two to a side. With its pointer disabled a half
    // edge gives just its two ends, so 8 × 2 = 16 points in one figure.
    auto callout = Boxed(std::make_unique<CBoxCalloutObj>(ObjStyle()), 0, 0, 120, 80);
    for (CalloutRecord& r : callout->Callouts)
        r.m_bEnable = 0;
    GraphicsPath off;
    BuildBoxCalloutPath(*callout, off, 120, 80);
    EXPECT_EQ(off.GetPointCount(), 16);
    EXPECT_EQ(Figures(off), 1);
    for (const PointF& p : off.Points())
        EXPECT_TRUE(OnBorder(p, 120, 80)) << p.X << "," << p.Y;
    RectF bounds;
    off.GetBounds(&bounds);
    EXPECT_EQ(bounds.Width, 120);
    EXPECT_EQ(bounds.Height, 80);

    // Enabled pointers without an offset add base, tip and base to their half edge, which makes 8
    // × 5 = 40 points. The tips still lie on the side itself, so the shape looks like the plain
    // box.
    for (CalloutRecord& r : callout->Callouts)
        r.m_bEnable = 1;
    GraphicsPath flat;
    BuildBoxCalloutPath(*callout, flat, 120, 80);
    EXPECT_EQ(flat.GetPointCount(), 40);
    for (const PointF& p : flat.Points())
        EXPECT_TRUE(OnBorder(p, 120, 80));
}

// With the pointers enabled, half edge i owns points 5i to 5i + 4: start, base, tip, base, end.
// The indices checked below follow from that, for example 5 to 9 for half edge 1 and 30 as the
// start of half edge 6.
TEST(CalloutPath, PointerRunsFromBaseToTipToBase)
{
    // The odd height is deliberate input: half of 81 is 40 in whole numbers, so the middle of a
    // side and twice that half no longer meet the true bottom edge at 81.
    auto callout = Boxed(std::make_unique<CBoxCalloutObj>(ObjStyle()), 0, 0, 120, 81);
    callout->Callouts.resize(8);
    CalloutRecord& top = callout->Callouts[1];
    // The offset moves the tip away from the middle of its half edge. That half edge runs from x =
    // 60 to 120, so its middle is 90 and the tip lands at (90 + 5, 0 - 30).
    top.CalloutX = 5;
    top.CalloutY = -30;
    GraphicsPath path;
    BuildBoxCalloutPath(*callout, path, 120, 81);
    const auto& p = path.Points();
    // Half edge 1: (60,0) base A (60+24,0) tip (60+30+5,-30) base B (60+36,0) (120,0).
    EXPECT_EQ(p[5], PointF(60, 0));
    EXPECT_EQ(p[6], PointF(84, 0));
    EXPECT_EQ(p[7], PointF(95, -30));
    EXPECT_EQ(p[8], PointF(96, 0));
    EXPECT_EQ(p[9], PointF(120, 0));
    // An odd height: the lower right half edge ends, and the lower left one starts, at 2 × hh.
    EXPECT_EQ(p[19], PointF(120, 80));
    EXPECT_EQ(p[30], PointF(0, 80));
    // Half edge 4 meets RatioY first: from the right end leftward.
    EXPECT_EQ(p[21], PointF(60 + 36, 81));
}

// Same half edges as the plain callout, joined by corner arcs. Each quarter arc counts four
// points, so with the pointers disabled the whole outline has 8 × 2 + 4 × 4 = 32.
TEST(CalloutPath, RoundedCalloutIsClosedWithItsCornerArcs)
{
    auto callout = Boxed(std::make_unique<CRoundRectCalloutObj>(ObjStyle()), 0, 0, 200, 100);
    for (CalloutRecord& r : callout->Callouts)
        r.m_bEnable = 0;
    GraphicsPath path;
    BuildRoundRectCalloutPath(*callout, path, 200, 100);
    EXPECT_EQ(path.GetPointCount(), 8 * 2 + 4 * 4);
    EXPECT_TRUE(path.Types().back() & PathPointTypeCloseSubpath);
    // The top edge starts 15 pixels in from the corner, because the corner itself belongs to an
    // arc. That is why (1, 1) falls outside the filled shape further down.
    EXPECT_EQ(path.Points()[0], PointF(15, 0));
    EXPECT_FALSE(path.IsVisible(1, 1)); // the corners are cut round
    EXPECT_TRUE(path.IsVisible(100, 50));

    // The builder goes by the number of records it finds. Three of them give three half edges of
    // two points and one arc of four, 10 points in all.
    callout->Callouts.resize(3); // missing records leave their half edges and arcs out
    GraphicsPath part;
    BuildRoundRectCalloutPath(*callout, part, 200, 100);
    EXPECT_EQ(part.GetPointCount(), 3 * 2 + 4);
}

TEST(ExtendedCirclePath, SectionsAroundTheCentre)
{
    // For this kind the first point is the centre and the second a point on the rim. The path is
    // relative to the circle's own bounding box, so with radius 50 the centre is at (50, 50)
    // whatever the position on the page.
    ObjStyle style;
    style.SectionCount = 3;
    style.ExtendType = 0;
    CExtendedCircleObj triangle(style);
    triangle.SetTopLeft(100, 100);
    triangle.SetBottomRight(100, 50); // radius 50, first vertex straight up
    GraphicsPath path;
    BuildExtendedCirclePath(triangle, path);
    // An extend type of 0 gives two points per section, so three sections make 6. The tolerance of
    // one pixel in the loop below leaves room for vertices rounded to whole pixels.
    EXPECT_EQ(path.GetPointCount(), 6);
    EXPECT_EQ(Figures(path), 1);
    for (const PointF& p : path.Points())
        EXPECT_NEAR(std::hypot(p.X - 50, p.Y - 50), 50, 1.0); // inscribed in its circle
    EXPECT_EQ(path.Points()[0], PointF(50, 0));

    // Here a section has three points, with the control point in the middle, so three sections
    // make 9 and Points()[1] is the first control point. The chord of a triangle in a circle of
    // radius 50 passes the centre at 50 × cos 60° = 25, which is under the limit of 30.
    style.ExtendType = 3;
    CExtendedCircleObj star(style);
    star.SetTopLeft(0, 0);
    star.SetBottomRight(0, -50);
    star.ControlPointX = 100;
    star.ControlPointY = 100;
    GraphicsPath points;
    BuildExtendedCirclePath(star, points);
    EXPECT_EQ(points.GetPointCount(), 9);
    // The control point at 100 % is the middle of the chord: well inside the rim.
    EXPECT_LT(std::hypot(points.Points()[1].X - 50, points.Points()[1].Y - 50), 30);

    // No sections means an empty path, so callers have to cope with an outline that has no points
    // at all.
    style.SectionCount = 0;
    CExtendedCircleObj none(style);
    none.SetBottomRight(10, 10);
    GraphicsPath empty;
    BuildExtendedCirclePath(none, empty);
    EXPECT_EQ(empty.GetPointCount(), 0);
}

TEST(EdgePath, StripsOfUnitsAlongTheChosenEdges)
{
    // The constructor takes the unit length first, then a switch per edge, with top second and
    // right third, and the decoration style before the shape style. A unit length of 0 gives no
    // decoration even with all four edges switched on.
    CExtendedBoxObj none(0, 1, 1, 1, 1, 0, ObjStyle());
    GraphicsPath empty;
    none.BuildEdgePath(empty, RECT{0, 0, 100, 100});
    EXPECT_EQ(empty.GetPointCount(), 0);

    // A triangle of three points per unit gives 5 × 3 = 15 points. Point 13 is the second point of
    // the fifth unit, 4 × 3 + 1, and sits half a unit further on: 44 + 11 / 2 = 49 in whole
    // numbers. The last 4 of the 59 pixels stay bare.
    CExtendedBoxObj top(10, 0, 1, 0, 0, 0, ObjStyle());
    GraphicsPath strip;
    top.BuildEdgePath(strip, RECT{0, 0, 59, 40});
    // 59 / 10 = 5 units, each stretched to 59 / 5 = 11.
    EXPECT_EQ(strip.GetPointCount(), 15);
    EXPECT_EQ(Figures(strip), 5);
    EXPECT_EQ(strip.Points()[13], PointF(49, 5)); // the fifth unit starts at 4 × 11
}

TEST(EdgePath, RightEdgePointsIntoTheBoxAndShortEdgesStayBare)
{
    // A side of 40 pixels holds two units of 20, each a triangle of three points. The first tip
    // (10, 10) becomes (-10, 10) by the quarter turn and (90, 10) after the move by the width of
    // 100. The turn is done in floating point, hence EXPECT_NEAR.
    CExtendedBoxObj right(20, 0, 0, 1, 0, 0, ObjStyle());
    GraphicsPath path;
    right.BuildEdgePath(path, RECT{0, 0, 100, 40});
    ASSERT_EQ(path.GetPointCount(), 6);
    EXPECT_NEAR(path.Points()[1].X, 90, 1e-4); // (u/2, u/2) turned a quarter, moved to x = w
    EXPECT_NEAR(path.Points()[1].Y, 10, 1e-4);

    // Of the 120 pixels along the top, two units of 50 fit; of the 30 pixels down a side, none. An
    // edge too short for one unit is skipped and does not get a squeezed one.
    CExtendedBoxObj wide(50, 1, 1, 1, 1, 4, ObjStyle());
    GraphicsPath shortEdges;
    wide.BuildEdgePath(shortEdges, RECT{0, 0, 120, 30});
    // The 30-pixel sides hold no 50-pixel unit; top and bottom hold two each, a triangle and
    // a pie per unit.
    EXPECT_EQ(Figures(shortEdges), 2 * 2 * 2);
    // Runs through the styles 0 to 4 with all edges switched on and checks that none of them
    // leaves the path empty. The style number is printed when one does.
    for (int style = 0; style <= 4; ++style) {
        CExtendedBoxObj each(10, 1, 1, 1, 1, style, ObjStyle());
        GraphicsPath p;
        each.BuildEdgePath(p, RECT{0, 0, 40, 40});
        EXPECT_GT(p.GetPointCount(), 0) << style;
    }
}

TEST(ObjectPath, KindsBuildTheirOwnOutlines)
{
    // Builds into a new path on each call, so counts never add up across objects. It leaves out
    // the third argument of BuildObjectPath, which the text case below sets to false to get the
    // on-screen form.
    auto count = [](const CObj& obj) {
        GraphicsPath p;
        BuildObjectPath(obj, p);
        return p.GetPointCount();
    };
    // A single point has no outline, so a freehand object stays empty until its second point.
    // Three points then give an open line of exactly three.
    CPenObj pen{PenObjStyle()};
    pen.AddPoint(5, 5);
    EXPECT_EQ(count(pen), 0);
    pen.AddPoint(10, 20);
    pen.AddPoint(30, 20);
    EXPECT_EQ(count(pen), 3);
    CPenObj lasso{ObjSelectStyle()};
    lasso.Points = pen.Points;
    EXPECT_EQ(count(lasso), 5); // closed back to the first point

    // The closed curve through p0, p1, p0 has three Bezier segments. They share their ends, so the
    // count is 1 + 3 × 3 = 10.
    CPolygonObj closedCurve(ObjStyle(), POLYGON_CLOSED_CURVE);
    closedCurve.AddPoint(0, 0);
    closedCurve.AddPoint(40, 10);
    EXPECT_EQ(count(closedCurve), 10); // through p0, p1, p0
    // A chain of Bezier segments needs 3n + 1 points. Of the nine given, seven make two segments
    // and the last two are left out.
    CPolygonObj bezier(PenObjStyle(), POLYGON_BEZIER);
    for (int i = 0; i < 9; ++i)
        bezier.AddPoint(i * 10, (i % 3) * 10);
    EXPECT_EQ(count(bezier), 7);
    // The type alone decides here: the same nine points that make a Bezier path above give nothing
    // for this one.
    CPolygonObj noPath(PenObjStyle(), POLYGON_NO_PATH);
    noPath.Points = bezier.Points;
    EXPECT_EQ(count(noPath), 0);

    CNotepadObj note{ObjStyle()};
    note.SetBottomRight(100, 50);
    GraphicsPath notePath;
    BuildObjectPath(note, notePath);
    EXPECT_EQ(notePath.GetPointCount(), 9);
    EXPECT_EQ(Figures(notePath), 2);

    // Off screen the path consists of the letter shapes, many more than 50 points with the style's
    // default text. With the third argument false it is just the four corners of the box, and with
    // empty text there are no letters and so no points.
    CTextObj text{ObjTextStyle()};
    text.SetTopLeft(10, 10);
    text.SetBottomRight(300, 60);
    EXPECT_GT(count(text), 50);
    GraphicsPath onScreen;
    BuildObjectPath(text, onScreen, false);
    EXPECT_EQ(onScreen.GetPointCount(), 4);
    ObjTextStyle blank;
    blank.Text.clear();
    text.SetTextStyle(blank);
    EXPECT_EQ(count(text), 0);

    // The path is relative to the top left of the line's bounds. The start at (50, 10) and the end
    // at (10, 40) put that corner at (10, 10), so the start becomes (40, 0) and direction is
    // preserved.
    CLineObj line{PenObjStyle()};
    line.SetStartPoint(50, 10);
    line.SetEndPoint(10, 40);
    GraphicsPath linePath;
    BuildObjectPath(line, linePath);
    EXPECT_EQ(linePath.Points()[0], PointF(40, 0));
}

// --- every kind through a settings file -----------------------------------------------------

struct RoundTripCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the list and made of
    // letters, digits and underscores, which GoogleTest requires.
    const char* name;
    std::function<std::unique_ptr<CObj>()> make;  // the object as drawn
    std::function<std::unique_ptr<CObj>()> fresh; // what reads it back
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObjectRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

// Saved, read back into a fresh object and saved again, an object writes the same file.
TEST_P(ObjectRoundTrip, WritesTheSameKeysAfterReadingThemBack)
{
    // Turn and shift together change all six matrix elements from those of the identity: 0.866,
    // 0.5, -0.5, 0.866, 4.5 and -2. An element lost on the way would therefore show.
    const std::unique_ptr<CObj> original = GetParam().make();
    original->Transform.Rotate(30);
    original->Transform.Translate(4.5f, -2, MatrixOrderAppend);
    std::unique_ptr<CObj> back = GetParam().fresh();
    ASSERT_TRUE(drawingtest::RoundTripThroughFile(
        [&](const QString& k) { return original->Save(k); },
        [&](const QString& k) { return back->Load(k); }, QStringLiteral("first.qvb")));
    const QString again = testsupport::TempPath(QStringLiteral("again.qvb"));
    {
        // The second save needs its own settings scope, and the tree has to be written out before
        // that scope ends. The key name counts too: a name other than the one used for the first
        // save would make the files differ for reasons unrelated to the object.
        drawingtest::SettingsFileScope scope;
        ASSERT_TRUE(back->Save(QStringLiteral("Object")));
        ASSERT_TRUE(SaveSettingsTreeToFile(FALSE, again));
    }
    QFile a(testsupport::TempPath(QStringLiteral("first.qvb"))), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Equal bytes show that Load restores whatever Save writes. A member that Save leaves out
    // cannot be noticed this way, so a new persistent member needs a check of its own.
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(back->ObjectType, original->ObjectType);
    EXPECT_TRUE(back->Transform.Equals(&original->Transform)); // the turn comes back
}

namespace {

// Returns a factory and not an object, because the list of cases is built at registration and the
// tests run later. The arguments are captured by value for that reason, and the constructor of T
// sees them as const.
template <class T, class... A>
std::function<std::unique_ptr<CObj>()> Fresh(A... args)
{
    return [=] { return std::unique_ptr<CObj>(new T(args...)); };
}

// Takes ownership of the raw pointer and fills it with a zigzag, so that neighbouring points
// differ in both coordinates: (10, 20), (23, 37), (36, 20) and so on.
std::unique_ptr<CObj> Points(CPenObj* obj, int count)
{
    for (int i = 0; i < count; ++i)
        obj->AddPoint(10 + i * 13, 20 + (i % 2) * 17);
    return std::unique_ptr<CObj>(obj);
}

// A hatch brush with two colours, one of them half transparent, makes the round trip carry the
// brush kind, both colours with their alpha and the pen width, besides the section settings.
ObjStyle OddShape()
{
    ObjStyle s;
    s.m_pen = std::make_unique<Pen>(Color(0xFF204060), 5.0f);
    s.m_brush = std::make_unique<HatchBrush>(HatchStyleShingle, Color(0x80FF0000),
                                             Color(0xFF00FF00));
    s.SectionCount = 5;
    s.ExtendType = 2;
    return s;
}

// Changes the pen that a new PenObjStyle already owns, so it relies on the constructor having made
// one. OddShape replaces the pen outright and does not depend on that.
PenObjStyle OddLine()
{
    PenObjStyle s;
    s.m_pen->SetEndCap(LineCapRoundAnchor);
    s.Tension = 60;
    return s;
}

} // namespace

// Each case pairs an object with unusual values with a plain one to load into. Where the kind
// depends on a type number, the fresh object is given the same number, since the test compares
// ObjectType afterwards. A new object kind needs an entry here to be covered.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ObjectRoundTrip,
    ::testing::Values(
        RoundTripCase{"pen", [] { return Points(new CPenObj(OddLine()), 6); }, Fresh<CPenObj>()},
        RoundTripCase{"penOfTwoPoints", [] { return Points(new CPenObj(OddLine()), 2); },
                      Fresh<CPenObj>()},
        RoundTripCase{"line",
                      [] {
                          auto l = std::make_unique<CLineObj>(OddLine());
                          l->SetStartPoint(3, 4);
                          // The end lies left of the start and below zero, so a line whose ends
                          // were sorted or stored unsigned would not come back the same.
                          l->SetEndPoint(-50, 90);
                          return std::unique_ptr<CObj>(std::move(l));
                      },
                      Fresh<CLineObj>()},
        RoundTripCase{"polygon",
                      [] { return Points(new CPolygonObj(OddShape(), POLYGON_CLOSED), 5); },
                      Fresh<CPolygonObj>(int(POLYGON_CLOSED))},
        RoundTripCase{"polyline",
                      [] { return Points(new CPolygonObj(OddLine(), POLYGON_POLYLINE), 4); },
                      Fresh<CPolygonObj>(int(POLYGON_POLYLINE))},
        RoundTripCase{"bezier",
                      [] { return Points(new CPolygonObj(OddLine(), POLYGON_BEZIER), 7); },
                      Fresh<CPolygonObj>(int(POLYGON_BEZIER))},
        RoundTripCase{"curve",
                      [] { return Points(new CPolygonObj(OddLine(), POLYGON_CURVE), 3); },
                      Fresh<CPolygonObj>(int(POLYGON_CURVE))},
        RoundTripCase{"closedCurve",
                      [] { return Points(new CPolygonObj(OddShape(), POLYGON_CLOSED_CURVE), 4); },
                      Fresh<CPolygonObj>(int(POLYGON_CLOSED_CURVE))},
        RoundTripCase{"polygonType5",
                      [] { return Points(new CPolygonObj(OddLine(), POLYGON_NO_PATH), 3); },
                      Fresh<CPolygonObj>(int(POLYGON_NO_PATH))},
        RoundTripCase{"box",
                      [] { return Boxed(std::make_unique<CBoxObj>(OddShape()), 9, 8, -40, 70); },
                      Fresh<CBoxObj>()},
        RoundTripCase{"boxCallout",
                      [] {
                          auto c = Boxed(std::make_unique<CBoxCalloutObj>(OddShape()), 0, 0, 90,
                                         60);
                          // Five different values in one record reveal two fields that changed
                          // places. Records 4 and 6 are written without a resize, so the
                          // constructor must have created them already.
                          c->Callouts[4] = CalloutRecord{1, 7, 33, 10, 90};
                          c->Callouts[6].m_bEnable = 0;
                          return std::unique_ptr<CObj>(std::move(c));
                      },
                      Fresh<CBoxCalloutObj>()},
        RoundTripCase{"notepad",
                      [] {
                          auto n = Boxed(std::make_unique<CNotepadObj>(OddShape()), 0, 0, 90, 60);
                          // The two ratios differ, so reading one into the other would change the
                          // second file.
                          n->RatioX = 31;
                          n->RatioY = 77;
                          return std::unique_ptr<CObj>(std::move(n));
                      },
                      Fresh<CNotepadObj>()},
        RoundTripCase{"roundRect",
                      [] {
                          auto r = Boxed(std::make_unique<CRoundRectObj>(OddShape()), 0, 0, 90,
                                         60);
                          r->Radius = 22;
                          return std::unique_ptr<CObj>(std::move(r));
                      },
                      Fresh<CRoundRectObj>()},
        RoundTripCase{"roundRectCallout",
                      [] {
                          auto c = Boxed(std::make_unique<CRoundRectCalloutObj>(OddShape()), 0, 0,
                                         90, 60);
                          c->Radius = 9;
                          // Just one record gets a negative offset while its neighbours keep their
                          // defaults, which shows whether records are stored under the right
                          // index.
                          c->Callouts[1].CalloutX = -12;
                          return std::unique_ptr<CObj>(std::move(c));
                      },
                      Fresh<CRoundRectCalloutObj>()},
        RoundTripCase{"ellipse",
                      [] { return Boxed(std::make_unique<CEllipseObj>(OddShape()), 1, 2, 3, 4); },
                      Fresh<CEllipseObj>()},
        RoundTripCase{"circle",
                      [] { return Boxed(std::make_unique<CCircleObj>(OddShape()), 50, 50, 80, 90); },
                      Fresh<CCircleObj>()},
        RoundTripCase{"star",
                      [] {
                          auto s = Boxed(std::make_unique<CExtendedCircleObj>(OddShape()), 50,
                                         50, 80, 90);
                          // The two control values differ, and 170 lies beyond 100 per cent, so
                          // clamping on save or load would be noticed.
                          s->ControlPointX = 20;
                          s->ControlPointY = 170;
                          return std::unique_ptr<CObj>(std::move(s));
                      },
                      Fresh<CExtendedCircleObj>(ObjStyle())},
        RoundTripCase{"stamp",
                      [] {
                          StampProperties props;
                          // The path need not lead to a real file: the test saves and loads the
                          // object but does not render it.
                          props.m_strExternalFile = QStringLiteral("/stamps/ok.png");
                          auto s = Boxed(std::make_unique<CImageBoxObj>(props, STAMP_FILE), 5, 5,
                                         64, 48);
                          s->FrameWidth = 6;
                          return std::unique_ptr<CObj>(std::move(s));
                      },
                      Fresh<CImageBoxObj>(int(STAMP_FILE))},
        RoundTripCase{"clip",
                      [] {
                          ClipProperties props;
                          props.m_strExternalFile = QStringLiteral("/masks/heart.png");
                          props.MaskOnly = 1;
                          return std::unique_ptr<CObj>(
                              Boxed(std::make_unique<CImageBoxObj>(props, STAMP_CLIP), 0, 0, 30,
                                    30));
                      },
                      Fresh<CImageBoxObj>(int(STAMP_CLIP))},
        RoundTripCase{"text",
                      [] {
                          ObjTextStyle style;
                          style.Text = QStringLiteral("Saved and read back");
                          return std::unique_ptr<CObj>(
                              Boxed(std::make_unique<CTextObj>(style), 0, 0, 200, 80));
                      },
                      Fresh<CTextObj>(ObjTextStyle())},
        RoundTripCase{"region", [] { return std::unique_ptr<CObj>(new CRegionObj()); },
                      Fresh<CRegionObj>()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectPersistence, LoadsCheckWhatTheyNeed)
{
    // One scope serves all the checks below, so each object is saved under a key name of its own
    // and damaged there without disturbing the others.
    drawingtest::SettingsFileScope scope;
    // A key from before exact transforms were kept reloads untransformed, as it always did.
    CBoxObj turned{ObjStyle()};
    turned.Transform.Rotate(90);
    ASSERT_TRUE(turned.Save(QStringLiteral("Old")));
    // The smart pointer owns the registry object and reg merely refers to it, so sp has to stay
    // alive as long as reg is used.
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.Open(QStringLiteral("Old")));
    ASSERT_TRUE(reg.DeleteValue(QStringLiteral("Matrix")));
    CBoxObj old;
    ASSERT_TRUE(old.Load(QStringLiteral("Old")));
    EXPECT_TRUE(old.Transform.IsIdentity());

    // A line without a style cannot be saved; a pen object missing a point cannot be read.
    CLineObj bare;
    EXPECT_FALSE(bare.Save(QStringLiteral("Bare")));
    CPenObj pen{PenObjStyle()};
    pen.AddPoint(1, 1);
    pen.AddPoint(2, 2);
    pen.AddPoint(3, 3);
    ASSERT_TRUE(pen.Save(QStringLiteral("Pen")));
    ASSERT_TRUE(reg.Open(QStringLiteral("Pen")));
    // The point count still says three, so the loader looks for a coordinate that is gone. It must
    // report failure and not carry on with a made-up value.
    reg.DeleteValue(QStringLiteral("pt2Y"));
    CPenObj broken;
    EXPECT_FALSE(broken.Load(QStringLiteral("Pen")));
    reg.WriteInt(QStringLiteral("ptSize"), -1);
    EXPECT_FALSE(broken.Load(QStringLiteral("Pen")));

    // A callout missing one record's sub-key fails as a whole.
    CBoxCalloutObj callout{ObjStyle()};
    ASSERT_TRUE(callout.Save(QStringLiteral("Callout")));
    // The path starts at the root, as the name given to Save does, although reg still has the Pen
    // key open at this moment.
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("Callout\\Callout5Y")));
    CBoxCalloutObj back;
    EXPECT_FALSE(back.Load(QStringLiteral("Callout")));

    // A closed polygon whose shape style cannot be read fails; an open one has none to read.
    CPolygonObj polygon(ObjStyle(), POLYGON_CLOSED);
    polygon.AddPoint(0, 0);
    ASSERT_TRUE(polygon.Save(QStringLiteral("Polygon")));
    // Removes just the pen below the shape style, so the points and the polygon's own values are
    // still there. The failure therefore comes from the style.
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("Polygon\\ShapeProperties\\Pen")));
    CPolygonObj polygonBack(POLYGON_CLOSED);
    EXPECT_FALSE(polygonBack.Load(QStringLiteral("Polygon")));
    EXPECT_FALSE(CBoxObj().Load(QStringLiteral("Missing")));
}
