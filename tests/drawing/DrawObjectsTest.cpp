// Drawing objects: handle positions, hit tests, handle drags, trackers and clones.

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CExtendedBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Gdiplus;

// POINT is a plain struct with no comparison of its own, so EXPECT_EQ on two points needs this
// operator. It stands outside the unnamed namespace because GoogleTest's templates find it by
// argument-dependent lookup, which would not look in there.
inline bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// With this operator a failed comparison prints the coordinates; GoogleTest would otherwise dump
// the raw bytes of the struct.
inline std::ostream& operator<<(std::ostream& os, const POINT& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// The four numbers are left, top, right and bottom. The box carries an ObjStyle, which makes it a
// shape; tests that need a selection build their object with ObjSelectStyle instead.
std::unique_ptr<CBoxObj> Box(int l, int t, int r, int b)
{
    auto box = std::make_unique<CBoxObj>(ObjStyle());
    box->SetTopLeft(l, t);
    box->SetBottomRight(r, b);
    return box;
}

// One drag of handle h from a to b, as the mouse tools run it.
void Drag(CObj& obj, POINT from, std::initializer_list<POINT> steps)
{
    // StartDrag gets a position and no handle number, so each start point in these tests must lie
    // on the handle that is meant to move.
    obj.StartDrag(from.x, from.y);
    for (const POINT& p : steps) {
        // MoveHandle measures its step from the last drag point, so SetDragPoint has to come after
        // it. The other way round each step would have length zero.
        obj.MoveHandle(p.x, p.y);
        obj.SetDragPoint(p.x, p.y);
    }
}

} // namespace

TEST(BoxObj, HandlesSitOnTheStoredCorners)
{
    // Both sums are odd on purpose: (10 + 51) / 2 and (20 + 81) / 2 give 30.5 and 50.5, and the
    // handles show them cut down to 30 and 50.
    const auto box = Box(10, 20, 51, 81);
    // The order is the numbering all box tests rely on: 0 and 1 at the centre, 2 top, 3 left, 4
    // right, 5 bottom, then the corners 6 top-left, 7 top-right, 8 bottom-left and 9 bottom-right.
    const POINT expected[10] = {{30, 50}, {30, 50}, {30, 20}, {10, 50}, {51, 50},
                                {30, 81}, {10, 20}, {51, 20}, {10, 81}, {51, 81}};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(box->GetHandlePos(n), expected[n]) << n;
    // A number past the last handle gives the point (0, 0), which is also a possible handle
    // position, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(box->GetHandlePos(10), (POINT{0, 0}));
    EXPECT_EQ(box->ObjectType, OBJ_BOX);
    // The class is the same; the style record passed to the constructor decides between shape and
    // selection.
    EXPECT_EQ(CBoxObj(ObjSelectStyle()).ObjectType, OBJ_RECT_SELECTION);
    EXPECT_FALSE(CBoxObj(ObjSelectStyle()).HasStyle());
}

TEST(BoxObj, HitTestFindsHandlesThenTheBorderBand)
{
    const auto box = Box(100, 100, 200, 160);
    struct Case
    {
        int x, y, hit;
    };
    // A result of -1 means nothing was hit. The points at y 110 lie between the squares of handle
    // 6, which end at y 104, and of handle 3, which start at y 125, so they test the border band
    // alone.
    const Case cases[] = {
        {150, 130, 0},  // the centre is handle 0, never 1
        {102, 110, 1},  // inside the band along the left edge
        {103, 110, -1}, // the band reaches 3 pixels in
        {96, 110, 1},   // just outside it
        {94, 110, -1},  // beyond the band
        {150, 145, -1}, // deep inside
        {95, 95, 6},    // handle squares reach 5 left and above...
        {105, 130, -1}, // ...and stop short 5 right and below
        {104, 130, 3},  {204, 130, 4},  {205, 130, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(BoxObj, RotatedHandlesAreHitWhereTheyAreDrawn)
{
    const auto box = Box(0, 0, 100, 40);
    // The turn is made about the box centre: (0, 0) lies at (-50, -20) from it, a quarter turn
    // clockwise makes that (20, -50), and adding the centre again gives (70, -30).
    box->Transform.Rotate(90);
    // About the centre (50, 20) the top-left corner (0, 0) is shown at (70, -30).
    const Matrix m = box->GetWorkingMatrix();
    PointF corner(0, 0);
    m.TransformPoints(&corner);
    EXPECT_NEAR(corner.X, 70, 1e-4);
    EXPECT_NEAR(corner.Y, -30, 1e-4);
    EXPECT_EQ(box->HitTest(70, -30), 6);
    // Taken back through the rotation, (0, 0) becomes (30, 70), which is 30 below the bottom edge
    // of the untransformed box and so hits nothing.
    EXPECT_EQ(box->HitTest(0, 0), -1);

    // A singular transform cannot be undone; the point is mapped through it as it stands.
    const auto flat = Box(0, 0, 100, 40);
    // The determinant is 1 * 0 - 0 * 0 = 0, so the matrix has no inverse. Only the return of the
    // call is checked here, not which handle it reports.
    flat->Transform.SetElements(1, 0, 0, 0, 0, 0);
    EXPECT_NO_FATAL_FAILURE(flat->HitTest(50, 20));
}

TEST(BoxObj, ResizeMovesEdgesAndLetsCornersCross)
{
    const auto box = Box(10, 10, 50, 50);
    Drag(*box, POINT{10, 30}, {POINT{80, 30}}); // handle 3 past the right edge
    // The stored corners are not sorted after a drag: UpLeft.x is now 80 while DownRight.x is
    // still 50. Code that needs a true left and right must ask GetBoundingRect, which puts them in
    // order.
    EXPECT_EQ(box->UpLeft.x, 80);
    RECT r;
    box->GetBoundingRect(&r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 80);
    // The handle stays with its stored corner and not with the visual left side, so a drag can go
    // on past the opposite edge without a change of handle.
    EXPECT_EQ(box->GetHandlePos(3), (POINT{80, 30}));

    const auto scaled = Box(3, 5, 7, 9);
    // Scaling cuts off fractions: 3, 5, 7 and 9 become 1.5, 2.5, 3.5 and 4.5 and are stored as 1,
    // 2, 3 and 4.
    scaled->Scale(0.5f, 0.5f);
    EXPECT_EQ(scaled->UpLeft, (POINT{1, 2}));
    EXPECT_EQ(scaled->DownRight, (POINT{3, 4}));

    const auto moved = Box(0, 0, 40, 40);
    // Each step adds (10, 5), together (20, 10). If the drag point stayed at the start, the second
    // step would count as (20, 10) by itself and the box would end at (30, 15).
    Drag(*moved, POINT{10, 2}, {POINT{20, 7}, POINT{30, 12}}); // handle 1, the band
    EXPECT_EQ(moved->UpLeft, (POINT{20, 10}));
}

TEST(BoxObj, CentreHandleSwitchesModesAndCornersTurnWithTheMouse)
{
    const auto box = Box(0, 0, 100, 100);
    // A drag that goes nowhere is enough, since MoveHandle switches the mode when the centre
    // handle is current.
    Drag(*box, POINT{50, 50}, {POINT{50, 50}});
    EXPECT_EQ(box->HandleType, HANDLE_TRANSFORM);
    // Bottom-right corner from (60, 60) round to (40, 60): the object turns clockwise, a
    // quarter turn, following the mouse across the vertical through the centre.
    box->CurrentHandle = 9;
    // The handle is set by hand because (60, 60) is far from the real corner at (100, 100) and a
    // hit test there would find nothing. For the turn only the direction from the centre counts:
    // (10, 10) to (-10, 10) is 90 degrees.
    box->SetDragPoint(60, 60);
    box->MoveHandle(40, 60);
    PointF p(60, 60);
    box->GetWorkingMatrix().TransformPoints(&p);
    EXPECT_NEAR(p.X, 40, 0.01);
    EXPECT_NEAR(p.Y, 60, 0.01);
    // A step into the centre itself is skipped.
    REAL before[6], after[6];
    box->Transform.GetElements(before);
    // At the centre the offset is (0, 0), which has no direction and so gives no angle to turn by.
    // All six matrix elements must stay exactly as they were.
    box->MoveHandle(50, 50);
    box->Transform.GetElements(after);
    EXPECT_TRUE(std::equal(before, before + 6, after));

    // Edge handles shear by the drag as a fraction of the width.
    const auto shear = Box(0, 0, 100, 50);
    shear->HandleType = HANDLE_TRANSFORM;
    shear->CurrentHandle = 2;
    shear->SetDragPoint(50, 0);
    // The mouse goes 25 to the right on a box 100 wide, so the shear is 25 / 100 = 0.25. It lands
    // in element 2 of the matrix, the factor by which y shifts x.
    shear->MoveHandle(75, 0);
    shear->Transform.GetElements(after);
    EXPECT_FLOAT_EQ(after[2], 0.25f);

    box->CurrentHandle = 0;
    // Using the centre handle a second time switches back, so the two modes alternate.
    box->MoveHandle(0, 0);
    EXPECT_EQ(box->HandleType, HANDLE_RESIZE);
}

TEST(BoxObj, EditorHandleModesIgnoreDrags)
{
    const auto box = Box(0, 0, 40, 40);
    // In this mode the centre handle does not switch modes and the corner handle does not resize;
    // the two drags below try one each.
    box->SetHandleType(3);
    Drag(*box, POINT{20, 20}, {POINT{30, 30}});
    Drag(*box, POINT{40, 40}, {POINT{90, 90}});
    EXPECT_EQ(box->HandleType, 3);
    EXPECT_EQ(box->DownRight, (POINT{40, 40}));
    // The same corner drag is repeated in mode 0 to show that the mode, and not the choice of
    // points, held the box still before.
    box->SetHandleType(0);
    Drag(*box, POINT{40, 40}, {POINT{90, 90}});
    EXPECT_EQ(box->DownRight, (POINT{90, 90}));
}

TEST(BoxObj, CloneCopiesGeometryTransformAndStyles)
{
    const auto box = Box(1, 2, 30, 40);
    box->Transform.Rotate(33);
    // Appending puts the shift after the rotation, so (5, -7) is not turned by the 33 degrees. A
    // clone that rebuilt the matrix in another order would fail the comparison below.
    box->Transform.Translate(5, -7, MatrixOrderAppend);
    box->GetShapeStyle()->UseBrush = 0;
    // Clone hands back a new object through a base pointer and the caller must delete it, hence
    // the unique_ptr.
    std::unique_ptr<CObj> clone(box->Clone());
    auto* copy = dynamic_cast<CBoxObj*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Transform.Equals(&box->Transform));
    EXPECT_EQ(copy->DownRight, box->DownRight);
    ASSERT_TRUE(copy->GetShapeStyle());
    // The style record must be a second object with equal values; a shared one would let a change
    // to the copy alter the original.
    EXPECT_NE(copy->GetShapeStyle(), box->GetShapeStyle());
    EXPECT_EQ(copy->GetShapeStyle()->UseBrush, 0);
    // Equal points sent through both working matrices catch a clone whose stored transform matches
    // but whose centre differs.
    PointF a(3, 4), b(3, 4);
    box->GetWorkingMatrix().TransformPoints(&a);
    copy->GetWorkingMatrix().TransformPoints(&b);
    EXPECT_EQ(a, b);

    DrawToolSettings settings;
    settings.ShapeStyle.SectionCount = 9;
    copy->ApplyOptions(settings);
    EXPECT_EQ(copy->GetShapeStyle()->SectionCount, 9);
    EXPECT_FALSE(copy->GetSelectStyle()); // a record the object lacks is not added
}

TEST(MarchingAnts, RepeatEvery17PixelsAndCrawlBetweenRedraws)
{
    Bitmap bitmap(60, 10, PixelFormat32bppARGB);
    CDC dc(&bitmap);
    dc.SetTextColor(0x000000);
    dc.SetBkColor(0xFFFFFF);
    // The phase is a global that outlives any one drawing, so it is set to 0 to make the first
    // pixel start a dash.
    AntsPhase = 0;
    DrawAntsLine(&dc, POINT{0, 5}, POINT{40, 5});
    // The pattern has a period of 17, 8 pixels in the text colour and 9 in the background colour,
    // so 34 pixels show two full periods.
    std::string pattern;
    for (int x = 0; x < 34; ++x)
        pattern += dc.GetPixel(x, 5) == 0 ? 'T' : 'B';
    EXPECT_EQ(pattern, std::string(8, 'T') + std::string(9, 'B') + std::string(8, 'T') +
                           std::string(9, 'B'));

    // A styled box outlines in blue and restores the text colour.
    const auto box = Box(2, 2, 30, 8);
    box->DrawTracker(&dc);
    EXPECT_EQ(dc.GetTextColor(), 0x000000u);
    // A COLORREF is laid out as 0x00BBGGRR, so 0xFF0000 is blue. One blue pixel along the top edge
    // is enough, because the gaps of the pattern show the background colour.
    bool blue = false;
    for (int x = 2; x < 30; ++x)
        blue = blue || dc.GetPixel(x, 2) == 0xFF0000;
    EXPECT_TRUE(blue);
    const int before = AntsPhase;
    box->DrawTracker(nullptr); // only the counter moves
    EXPECT_EQ(AntsPhase, before);
}

TEST(PenObj, PointHandlesAndCentroid)
{
    CPenObj pen{PenObjStyle()};
    for (const POINT p : {POINT{0, 0}, POINT{20, 0}, POINT{40, 0}, POINT{60, 0}, POINT{80, 30}})
        pen.AddPoint(p.x, p.y);
    // Handles 0 and 1 come first, so point i is handle i + 2 and five points make seven handles.
    EXPECT_EQ(pen.GetHandleCount(), 7);
    // Point 2 at (40, 0) answers as handle 4. Its square reaches 3 pixels to the right, so x 43
    // hits and x 44 does not.
    EXPECT_EQ(pen.HitTest(43, 3), 4);
    EXPECT_EQ(pen.HitTest(44, 0), -1);
    EXPECT_EQ(pen.HitTest(10, 0), -1); // the line between points does not catch the mouse
    // The centroid is the mean of the points, not the middle of their bounds: 200 / 5 = 40 and 30
    // / 5 = 6. Its handle reaches further than those of the points, as (44, 10) still hits it.
    EXPECT_EQ(pen.GetCentroid(), (POINT{40, 6}));
    EXPECT_EQ(pen.HitTest(44, 10), 1);
    pen.CurrentHandle = 3;
    // No drag point was set, and the point still lands on the mouse position itself; point handles
    // are not moved by a difference.
    pen.MoveHandle(25, 9);
    EXPECT_EQ(pen.Points[1], (POINT{25, 9}));

    CPenObj two;
    two.AddPoint(-10, 0);
    two.AddPoint(10, 0);
    EXPECT_EQ(two.GetHandlePos(0), (POINT{0, 0}));
    EXPECT_EQ(two.ObjectType, OBJ_LASSO_SELECTION);

    CPenObj single;
    single.AddPoint(4, 7);
    // The rectangle starts at -1 so that 4 and 7 can only come from the call. A single point gives
    // bounds at that point.
    RECT r{-1, -1, -1, -1};
    single.GetBoundingRect(&r);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.bottom, 7);
    // With no points there is no count to divide by, and the centroid falls back to (0, 0).
    CPenObj none;
    EXPECT_EQ(none.GetCentroid(), (POINT{0, 0}));
}

TEST(PolygonObj, KindCodesAndTrackerLines)
{
    // Style class and kind decide the type together: POLYGON_CLOSED gives OBJ_PEN, OBJ_POLYGON or
    // OBJ_POLYGON_SELECTION, depending on which of the three style records is passed.
    EXPECT_EQ(CPolygonObj(PenObjStyle(), POLYGON_CLOSED).ObjectType, OBJ_PEN);
    EXPECT_EQ(CPolygonObj(PenObjStyle(), POLYGON_BEZIER).ObjectType, OBJ_BEZIER);
    EXPECT_EQ(CPolygonObj(ObjStyle(), POLYGON_CLOSED_CURVE).ObjectType, OBJ_CLOSED_CURVE);
    EXPECT_EQ(CPolygonObj(ObjStyle(), POLYGON_CLOSED).ObjectType, OBJ_POLYGON);
    EXPECT_EQ(CPolygonObj(ObjSelectStyle(), POLYGON_CLOSED).ObjectType, OBJ_POLYGON_SELECTION);

    using Lines = std::vector<std::pair<int, int>>;
    // The pairs are point indexes. Seven points are two curve segments sharing point 3, and each
    // adds two lines, one joining its ends and one joining its control points. Without the seventh
    // point the second segment is incomplete and adds none.
    CPolygonObj bezier(PenObjStyle(), POLYGON_BEZIER);
    for (int i = 0; i < 7; ++i)
        bezier.AddPoint(i * 10, i % 2 * 10);
    EXPECT_EQ(bezier.TrackerLines(), (Lines{{3, 0}, {2, 1}, {4, 5}, {6, 3}}));
    bezier.RemoveLastPoint();
    EXPECT_EQ(bezier.TrackerLines(), (Lines{{3, 0}, {2, 1}}));

    CPolygonObj curve(ObjStyle(), POLYGON_CLOSED_CURVE);
    CPolygonObj lasso(ObjSelectStyle(), POLYGON_CLOSED_CURVE);
    for (auto* p : {&curve, &lasso})
        for (const POINT q : {POINT{0, 0}, POINT{10, 0}, POINT{5, 9}})
            p->AddPoint(q.x, q.y);
    // Two objects of the same kind and points differ only in style: the styled curve has no
    // tracker lines, while the selection has the full ring of 0-1, 1-2 and 0-2.
    EXPECT_TRUE(curve.TrackerLines().empty());
    EXPECT_EQ(lasso.TrackerLines(), (Lines{{0, 2}, {0, 1}, {1, 2}}));

    EXPECT_TRUE(curve.GetBevel());
    CPolygonObj open(PenObjStyle(), POLYGON_CURVE);
    EXPECT_FALSE(open.GetBevel());
    EXPECT_TRUE(open.GetShadow());
}

TEST(LineObj, EndHandlesAndTheBandBetweenThem)
{
    CLineObj line{PenObjStyle()};
    line.SetStartPoint(0, 0);
    line.SetEndPoint(100, 0);
    EXPECT_EQ(line.HitTest(50, 3), 1);
    EXPECT_EQ(line.HitTest(50, 7), -1);
    // (3, 0) lies on the line as well, yet the result is 2: the end handles take precedence over
    // the band.
    EXPECT_EQ(line.HitTest(3, 0), 2);
    EXPECT_EQ(line.HitTest(98, -4), 3);
    EXPECT_EQ(line.GetHandlePos(1), (POINT{50, 0}));
    Drag(line, POINT{100, 0}, {POINT{90, 20}});
    EXPECT_EQ(line.End, (POINT{90, 20}));
    EXPECT_EQ(line.GetHandleCursor(), IDC_CROSS);
}

TEST(RegionObj, ClonesAreSeparateCopies)
{
    CRegionObj region;
    // The two rectangles form an L shape, 10 high on the left and 5 on the right, with bounds from
    // 0 to 20 across.
    region.SetRegion({RECT{0, 0, 10, 10}, RECT{10, 0, 20, 5}});
    EXPECT_EQ(region.Bounds.right, 20);
    std::unique_ptr<CObj> clone(region.Clone());
    auto* copy = static_cast<CRegionObj*>(clone.get());
    EXPECT_TRUE(copy->GetRegion()->Equals(region.GetRegion()));
    EXPECT_NE(copy->GetRegion(), region.GetRegion());
    // Moving only the copy shows that the regions are separate: (5, 5) stays inside the original,
    // while the copy now starts at x 100.
    copy->Offset(100, 0);
    EXPECT_TRUE(region.GetRegion()->IsVisible(5, 5));
    EXPECT_FALSE(copy->GetRegion()->IsVisible(5, 5));
    EXPECT_EQ(region.Bounds.left, 0);
    // (105, 5) lies inside the moved region, and still no handle is reported for it.
    EXPECT_EQ(copy->HitTest(105, 5), -1);
    EXPECT_EQ(copy->GetHandleCount(), 9);
}

TEST(Callouts, PointersStartOnTheirAnchorsAndDragOutward)
{
    CBoxCalloutObj callout{ObjStyle()};
    callout.SetTopLeft(0, 100);
    callout.SetBottomRight(200, 200);
    ASSERT_EQ(callout.Callouts.size(), 8u);
    for (const CalloutRecord& r : callout.Callouts)
        EXPECT_EQ(r, (CalloutRecord{1, 0, 0, 40, 60}));
    // The first anchor sits a quarter of the way along the top edge, 200 / 4 = 50. Callout n has
    // handle 10 + n, after the ten box handles, which makes 18 in all.
    EXPECT_EQ(callout.GetHandlePos(10), (POINT{50, 100}));
    EXPECT_EQ(callout.GetHandleCount(), 18);

    // The tip follows the previous drag step: after steps to A and B it sits at A.
    Drag(callout, POINT{50, 100}, {POINT{50, 70}, POINT{60, 60}});
    EXPECT_EQ(callout.Callouts[0].CalloutY, -30);
    EXPECT_EQ(callout.Callouts[0].CalloutX, 0);
    // The drag starts at (50, 70), where the last one left the tip. The first step only brings the
    // tip to that start point; the second would put it at 120 - 100 = 20 below the edge, and it is
    // held at 0.
    Drag(callout, POINT{50, 70}, {POINT{50, 120}, POINT{50, 130}});
    EXPECT_EQ(callout.Callouts[0].CalloutY, 0); // kept outside the top edge

    CBoxCalloutObj box{ObjStyle()};
    CRoundRectCalloutObj round{ObjStyle()};
    // The list type is spelled out because pointers to two different classes do not let the
    // compiler deduce one.
    for (CBoxObj* obj : std::initializer_list<CBoxObj*>{&box, &round}) {
        obj->SetTopLeft(0, 0);
        obj->SetBottomRight(200, 100);
    }
    const POINT anchor2{200, 25};
    EXPECT_EQ(box.GetHandlePos(12), anchor2);
    // The step is given twice because the tip lags one step behind. Going 50 inward from the right
    // edge is stopped at 0 for the box, while the rounded shape takes 150 - 200 = -50.
    Drag(box, anchor2, {POINT{150, 25}, POINT{150, 25}});
    EXPECT_EQ(box.Callouts[2].CalloutX, 0);
    // The rounded shape numbers its callouts one higher, 11 + n, so the same anchor is handle 13
    // here and 12 on the box.
    EXPECT_EQ(round.GetHandlePos(13), anchor2);
    Drag(round, anchor2, {POINT{150, 25}, POINT{150, 25}});
    EXPECT_EQ(round.Callouts[2].CalloutX, -50);

    EXPECT_EQ(CRoundRectCalloutObj().Callouts[0].RatioX, 35);
    EXPECT_EQ(round.Callouts[0].RatioY, 75);
    // ResetGeometry does not restore the constructor's ratios: RatioX is 35 in a new object and 40
    // after the reset.
    round.ResetGeometry();
    EXPECT_EQ(round.Callouts[0].RatioX, 40);

    box.Callouts[3].CalloutX = 10;
    box.Callouts[3].CalloutY = -7;
    // The tip offsets scale with the object, and fractions are cut towards zero: 10 * 2 = 20, and
    // -7 * 0.5 = -3.5 becomes -3.
    box.Scale(2.0f, 0.5f);
    EXPECT_EQ(box.Callouts[3].CalloutX, 20);
    EXPECT_EQ(box.Callouts[3].CalloutY, -3);
    std::unique_ptr<CObj> clone(box.Clone());
    EXPECT_EQ(static_cast<CBoxCalloutObj*>(clone.get())->Callouts, box.Callouts);
}

TEST(RoundRectObj, RadiusHandleAndScaling)
{
    CRoundRectObj rr{ObjStyle()};
    rr.SetTopLeft(10, 10);
    rr.SetBottomRight(110, 70);
    EXPECT_EQ(rr.Radius, 15);
    // The handle lies one radius in from the top-left corner on both axes, 10 + 15 = 25. A drag
    // reads the radius back from x alone: 4 - 10 = -6.
    EXPECT_EQ(rr.GetHandlePos(10), (POINT{25, 25}));
    Drag(rr, POINT{25, 25}, {POINT{4, 25}});
    EXPECT_EQ(rr.Radius, -6); // nothing limits it
    rr.Radius = 15;
    // The radius follows the horizontal factor only, 15 * 2 = 30; the vertical 0.5 has no part in
    // it.
    rr.Scale(2.0f, 0.5f);
    EXPECT_EQ(rr.Radius, 30);

    CRoundRectObj turned{ObjStyle()};
    turned.SetTopLeft(0, 0);
    turned.SetBottomRight(100, 100);
    // Half a turn about the centre (50, 50) takes the radius handle from (15, 15) to (85, 85), and
    // both places answer.
    turned.Transform.Rotate(180);
    EXPECT_EQ(turned.HitTest(15, 15), 10);  // where it would be untransformed
    EXPECT_EQ(turned.HitTest(85, 85), 10); // where it is drawn
    EXPECT_EQ(CRoundRectObj(ObjSelectStyle()).ObjectType, OBJ_ROUNDRECT_SELECTION);
}

TEST(NotepadObj, FoldHandleStaysWithinTheBox)
{
    CNotepadObj note{ObjStyle()};
    note.SetTopLeft(0, 0);
    note.SetBottomRight(200, 100);
    // The ratios are percentages of the box size, 10 each at the start: 10 percent of 200 is 20
    // and of 100 is 10.
    EXPECT_EQ(note.GetHandlePos(10), (POINT{20, 10}));
    // 260 of 200 would be 130 percent and is held at 100; 50 of 100 is taken as it is. The drag to
    // x -40 further down is held at 0 in the same way.
    Drag(note, POINT{20, 10}, {POINT{260, 50}, POINT{261, 50}});
    EXPECT_EQ(note.RatioX, 100);
    EXPECT_EQ(note.RatioY, 50);
    note.RatioX = 50;
    note.RatioY = 30;
    Drag(note, POINT{100, 30}, {POINT{-40, 30}, POINT{-40, 30}});
    EXPECT_EQ(note.RatioX, 0);

    CNotepadObj flat{ObjStyle()};
    // This box has no width, so there is nothing to take a percentage of and RatioX keeps its
    // starting value of 10.
    flat.SetBottomRight(0, 50);
    flat.CurrentHandle = 10;
    flat.MoveHandle(10, 10);
    EXPECT_EQ(flat.RatioX, 10);
}

TEST(CircleObj, RimHandlesAndTheRing)
{
    CCircleObj circle{ObjStyle()};
    circle.SetTopLeft(100, 100);
    // For a circle the top-left corner is the centre and the other corner a point on the rim:
    // offsets 3 and 4 give the radius 5.
    circle.SetBottomRight(103, 104);
    EXPECT_EQ(circle.GetRadius(), 5);
    RECT r;
    circle.GetBoundingRect(&r);
    EXPECT_EQ(r.left, 95);
    EXPECT_EQ(r.bottom, 105);
    // (107, 107) is about 9.9 from the centre and counts as the ring, (108, 108) about 11.3 and
    // does not. At (100, 109) the bottom handle wins over the ring.
    EXPECT_EQ(circle.HitTest(107, 107), 1);
    EXPECT_EQ(circle.HitTest(108, 108), -1);
    EXPECT_EQ(circle.HitTest(100, 109), 5);
    EXPECT_EQ(circle.HitTest(100, 100), 0);

    Drag(circle, POINT{105, 100}, {POINT{130, 100}});
    EXPECT_EQ(circle.GetRadius(), 30);
    // Dragging a rim handle puts the stored rim point at that handle, so the old (103, 104) is
    // replaced and not shifted.
    EXPECT_EQ(circle.DownRight, (POINT{130, 100}));
    std::unique_ptr<CObj> clone(circle.Clone());
    EXPECT_TRUE(dynamic_cast<CCircleObj*>(clone.get()));
    EXPECT_EQ(CCircleObj(ObjSelectStyle()).ObjectType, OBJ_CIRCLE_SELECTION);
}

TEST(ExtendedCircleObj, ControlHandleMovesInPercentOfHalfTheSpan)
{
    CExtendedCircleObj star{ObjStyle()};
    star.SetTopLeft(0, 0);
    star.SetBottomRight(40, 20);
    EXPECT_EQ(star.GetHandlePos(2), (POINT{20, 10}));
    // 100 percent is half the span, 20 across and 10 down. The new position (30, 5) is therefore
    // 30 / 20 = 150 percent and 5 / 10 = 50 percent.
    Drag(star, POINT{20, 10}, {POINT{30, 5}});
    EXPECT_EQ(star.ControlPointX, 150);
    EXPECT_EQ(star.ControlPointY, 50);
    EXPECT_EQ(star.GetHandlePos(2), (POINT{30, 5}));
    EXPECT_EQ(star.HitTest(100, 100), -1);

    std::unique_ptr<CObj> clone(star.Clone());
    auto* copy = dynamic_cast<CExtendedCircleObj*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ControlPointX, 150);

    CExtendedCircleObj level{ObjStyle()};
    level.SetBottomRight(0, 30);
    level.CurrentHandle = 2;
    // Vertically half the span is 15, so y 30 is 200 percent. Horizontally the span is zero, and
    // the value stays at 100 without a division.
    level.MoveHandle(7, 30);
    EXPECT_EQ(level.ControlPointX, 100); // no span to measure against
    EXPECT_EQ(level.ControlPointY, 200);
}

TEST(BoxKinds, ClonesKeepOrDropWhatTheirClassCarries)
{
    CExtendedBoxObj edged(10, 1, 1, 1, 1, 2, ObjStyle());
    edged.SetBottomRight(50, 50);
    std::unique_ptr<CObj> plain(edged.Clone());
    // The extended box does not survive cloning as its own class. Dereferencing inside typeid asks
    // for the dynamic type, so a derived class would not pass as CBoxObj.
    EXPECT_EQ(typeid(*plain), typeid(CBoxObj));
    EXPECT_EQ(plain->ObjectType, OBJ_BOX);

    ClipProperties clip;
    clip.MaskOnly = 1;
    CImageBoxObj clipBox(clip, STAMP_CLIP);
    auto picture = std::make_unique<FCObjImage>(4, 4, 32);
    // The box takes over the picture, and picture is empty afterwards. The clone must hold its own
    // image, which the comparison of the pointers below checks.
    clipBox.SetImage(std::move(picture));
    std::unique_ptr<CObj> clipClone(clipBox.Clone());
    auto* c = static_cast<CImageBoxObj*>(clipClone.get());
    EXPECT_EQ(c->ObjectType, OBJ_CLIP);
    ASSERT_TRUE(c->GetClipProperties());
    EXPECT_EQ(c->GetClipProperties()->MaskOnly, 1);
    ASSERT_TRUE(c->GetImage());
    EXPECT_NE(c->GetImage(), clipBox.GetImage());
    EXPECT_FALSE(c->HasStyle());

    CBoundingBoxObj bounds;
    std::unique_ptr<CObj> b(bounds.Clone());
    EXPECT_TRUE(dynamic_cast<CBoundingBoxObj*>(b.get()));

    CTextObj text{ObjTextStyle()};
    EXPECT_TRUE(text.HasStyle());
    DrawToolSettings settings;
    settings.TextStyle.Text = QStringLiteral("from the bar");
    text.ApplyOptions(settings);
    EXPECT_EQ(text.GetTextStyle()->Text, QStringLiteral("from the bar"));
    std::unique_ptr<CObj> t(text.Clone());
    EXPECT_EQ(static_cast<CTextObj*>(t.get())->GetTextStyle()->Text, QStringLiteral("from the bar"));
}

TEST(PreviewPen, ComesFromTheDrawSectionAndGoesBackAtExit)
{
    // The pen is a shared one, absent until it is created. The values checked next are read before
    // this test stores its own.
    CreatePreviewPenFromProfile();
    ASSERT_TRUE(GetPreviewPen());
    Color c;
    GetPreviewPen()->GetColor(&c);
    EXPECT_EQ(c.GetValue(), 0xFFFF3000u);
    EXPECT_EQ(GetPreviewPen()->GetWidth(), 3.0f);
    EXPECT_EQ(GetPreviewPen()->GetDashStyle(), DashStyleDot);
    EXPECT_EQ(GetWireMode(), 1);
    SetPreviewPen(0xFF00FF00, 0);
    // Saving also gives the pen up, so GetPreviewPen returns null until the next create. The
    // second argument of SetPreviewPen comes back as the wire mode, 0.
    SavePreviewPenToProfile();
    EXPECT_FALSE(GetPreviewPen());
    CreatePreviewPenFromProfile();
    GetPreviewPen()->GetColor(&c);
    EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
    EXPECT_EQ(GetWireMode(), 0);
    DeletePreviewPen();
}

TEST(Handles, BoxHandlesShowTheModeAndTurnWithTheObject)
{
    struct Case
    {
        int mode;
        ARGB fill;
    };
    // The fill colour tells the user the mode: red for 0, dark green for 1, blue for 4 and black
    // for 3. Each pass has a fresh bitmap, so no earlier colour can show through.
    for (const Case c : {Case{0, 0xFFFF0000}, Case{1, 0xFF008000}, Case{4, 0xFF0000FF},
                         Case{3, 0xFF000000}}) {
        Bitmap bitmap(200, 200, PixelFormat32bppARGB);
        CDC dc(&bitmap);
        auto box = Box(50, 50, 150, 110);
        box->SetHandleType(c.mode);
        box->DrawHandles(&dc);
        Color px;
        bitmap.GetPixel(150, 110, &px); // corner handle 9, a filled square
        EXPECT_EQ(px.GetValue(), c.fill) << c.mode;
        bitmap.GetPixel(100, 50, &px); // top edge handle
        EXPECT_EQ(px.GetValue(), c.fill);
    }
    Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    CDC dc(&bitmap);
    auto box = Box(50, 50, 150, 110);
    // The corner (50, 50) lies at (-50, -30) from the centre (100, 80); a quarter turn makes that
    // (30, -50), so its handle is drawn at (130, 30) and its old place stays transparent.
    box->Transform.Rotate(90);
    box->DrawHandles(&dc);
    Color px;
    bitmap.GetPixel(130, 30, &px); // the top-left corner handle, turned about (100, 80)
    EXPECT_EQ(px.GetValue(), 0xFFFF0000u);
    bitmap.GetPixel(50, 50, &px);
    EXPECT_EQ(px.GetA(), 0);

    // Callout tips are green circles, drawn untransformed; a circle's bottom handle is drawn.
    Bitmap tips(200, 200, PixelFormat32bppARGB);
    CDC tipDC(&tips);
    CBoxCalloutObj callout{ObjStyle()};
    callout.SetTopLeft(20, 20);
    callout.SetBottomRight(180, 120);
    // Callouts[4] is handle 14, and the offset pulls its tip 40 away from the anchor before the
    // handles are drawn.
    callout.Callouts[4].CalloutY = 40;
    callout.DrawHandles(&tipDC);
    const POINT tip = callout.GetHandlePos(14);
    EXPECT_EQ(tipDC.GetPixel(tip.x, tip.y), 0x00FF00u);
    CCircleObj circle{ObjStyle()};
    circle.SetTopLeft(100, 100);
    circle.SetBottomRight(100, 140);
    Bitmap round(200, 200, PixelFormat32bppARGB);
    CDC roundDC(&round);
    circle.DrawHandles(&roundDC);
    EXPECT_EQ(roundDC.GetPixel(100, 140), 0x0000FFu); // red in a GDI colour value
}

TEST(Trackers, ShowTheOutlineOfUnstyledShapesOnly)
{
    // The count covers pixels with any alpha, on a bitmap that starts transparent. Both device
    // colours are black so that dashes and gaps count alike, whatever the phase of the pattern.
    auto ink = [](CObj& obj) {
        Bitmap bitmap(120, 120, PixelFormat32bppARGB);
        CDC dc(&bitmap);
        dc.SetTextColor(0x000000);
        dc.SetBkColor(0x000000);
        obj.DrawTracker(&dc);
        int n = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                Color c;
                bitmap.GetPixel(x, y, &c);
                n += c.GetA() != 0;
            }
        return n;
    };
    // Each class appears once styled and once as a selection with the same corners, so only the
    // style can explain the difference in ink.
    CEllipseObj styled{ObjStyle()}, selection{ObjSelectStyle()};
    CRoundRectObj roundStyled{ObjStyle()}, roundSelection{ObjSelectStyle()};
    for (CBoxObj* o : std::initializer_list<CBoxObj*>{&styled, &selection, &roundStyled,
                                                      &roundSelection}) {
        o->SetTopLeft(10, 10);
        o->SetBottomRight(100, 80);
    }
    EXPECT_EQ(ink(styled), 0);
    EXPECT_GT(ink(selection), 100);
    EXPECT_EQ(ink(roundStyled), 0);
    EXPECT_GT(ink(roundSelection), 200);
    CPolygonObj lasso(ObjSelectStyle(), POLYGON_CLOSED);
    for (const POINT p : {POINT{10, 10}, POINT{100, 10}, POINT{50, 90}})
        lasso.AddPoint(p.x, p.y);
    // The lower limits leave room for how lines are rasterised: this outline has about 250 pixels
    // when counted along the longer axis of each side.
    EXPECT_GT(ink(lasso), 200);
    // A pen style does not hide the tracker of a line, unlike the shape style of the ellipse and
    // the rounded box above.
    CLineObj line{PenObjStyle()};
    line.SetEndPoint(100, 100);
    EXPECT_GT(ink(line), 90);
}
