/*
 * Holds the table that ties a tool number to the functions and ids for it, and answers the
 * questions asked of that table. The small functions ahead of the table fill its function-pointer
 * columns: they make tools, build sample objects, or pass a finished object on to the view's or
 * overlay's site. A lookup goes from a number or command id to a row, and the caller's work then
 * runs through that row's pointers and flags. The table is constant and has static storage, so row
 * pointers may be kept and compared by address. A number without a row gives null, zero or the
 * none family, so behaviour for a new tool is added as a row and not as a branch.
 */
#include "controls/ToolKinds.h"

#include "controls/CCensorTool.h"
#include "controls/CStepMarkerTool.h"
#include "controls/CTool.h"
#include "controls/PropertyBarList.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"

#include <algorithm>
#include <vector>

namespace {

// --- tools ---------------------------------------------------------------------------------------

// A tool of class T for the view with the row's cursor and the class's own arguments.
template <class T, int... Args>
std::unique_ptr<CTool> Make(CDrawView* pView, UINT nCursor)
{
    // The extra arguments are template arguments, so each instantiation is a plain function whose
    // address fits the row's make pointer, with nothing captured. Make<CBoxTool, BOX_RECT, 0>
    // calls the constructor with (pView, nCursor, BOX_RECT, 0), while the drawing row for a
    // rectangle uses the same class with a last argument of 1.
    return std::make_unique<T>(pView, nCursor, Args...);
}

// --- sample objects ------------------------------------------------------------------------------

struct SampleFrame
{
    // Copies the edges once, so the point lists below can be written by edge name. The midpoints
    // use integer division: edges 0 and 101 give 50.
    explicit SampleFrame(const RECT& rc)
        : L(rc.left), T(rc.top), R(rc.right), B(rc.bottom), midX((L + R) / 2), midY((T + B) / 2)
    {
    }
    // The declaration order matters: members are initialized in this order, and midX and midY are
    // computed from the four edges, which must therefore come first.
    LONG L, T, R, B, midX, midY;
    // The freehand sample: down the middle, right, down, back left.
    std::vector<POINT> Hook() const { return {{midX, T}, {midX, midY}, {R, midY}, {R, B}, {L, B}}; }
    // The order is left, top, bottom, right, not a walk around the outline. A rectangle from 0,0
    // to 100,60 gives (0,30), (50,0), (50,60), (100,30), so the curve through them crosses the
    // middle from top to bottom.
    std::vector<POINT> Diamond() const { return {{L, midY}, {midX, T}, {midX, B}, {R, midY}}; }
};

// Takes ownership of the new object, adds the points and hands it back as a CObj. It is a template
// so that AddPoint is called on the concrete class the sample function made.
template <class Pen>
std::unique_ptr<CObj> WithPoints(std::unique_ptr<Pen> pen, const std::vector<POINT>& points)
{
    // The points go in as listed, and their order decides the shape that is drawn, so a list must
    // not be sorted or have points removed.
    for (const POINT& p : points)
        pen->AddPoint(p.x, p.y);
    // The return moves the pointer and converts it to the base type, which works only for a class
    // derived from CObj.
    return pen;
}

// Does for objects set by two corners what WithPoints does for those made of points: it takes the
// object, places it and returns it as a CObj.
template <class Box>
std::unique_ptr<CObj> PlacedBox(std::unique_ptr<Box> box, LONG l, LONG t, LONG r, LONG b)
{
    // The corners are passed on exactly as given, without ordering or normalizing them, so the
    // caller decides which one is first.
    box->SetTopLeft(l, t);
    box->SetBottomRight(r, b);
    return box;
}

// The line sample is the diagonal of the rectangle, drawn with the settings' line style.
std::unique_ptr<CObj> SampleLine(const DrawToolSettings& s, const RECT& rc)
{
    auto line = std::make_unique<CLineObj>(s.LineStyle);
    line->SetStartPoint(rc.left, rc.top);
    line->SetEndPoint(rc.right, rc.bottom);
    return line;
}

// Uses the hook shape, so the sample shows corners as well as straight runs. A rectangle from 0,0
// to 100,60 gives (50,0), (50,30), (100,30), (100,60), (0,60).
std::unique_ptr<CObj> SampleFreehand(const DrawToolSettings& s, const RECT& rc)
{
    return WithPoints(std::make_unique<CPenObj>(s.LineStyle), SampleFrame(rc).Hook());
}

// Five points that alternate between the top and bottom edge, a W. A rectangle from 0,0 to 100,60
// gives (0,0), (25,60), (50,0), (75,60), (100,0).
std::unique_ptr<CObj> SamplePolyline(const DrawToolSettings& s, const RECT& rc)
{
    const SampleFrame f(rc);
    return WithPoints(std::make_unique<CPolygonObj>(s.LineStyle, POLYGON_POLYLINE),
                      {{f.L, f.T}, {(f.L + f.R) / 4 + f.L, f.B}, {f.midX, f.T},
                       {(f.L + f.R) * 3 / 4 + f.L, f.B}, {f.R, f.T}});
}

// Four points down the left side, across the bottom and up the right side. That is one cubic
// Bezier segment: it starts and ends at the top corners, and the two bottom corners are its
// control points, which pull the curve down without lying on it.
std::unique_ptr<CObj> SampleBezier(const DrawToolSettings& s, const RECT& rc)
{
    const SampleFrame f(rc);
    return WithPoints(std::make_unique<CPolygonObj>(s.LineStyle, POLYGON_BEZIER),
                      {{f.L, f.T}, {f.L, f.B}, {f.R, f.B}, {f.R, f.T}});
}

// An open curve takes the line style. SampleClosedCurve gives the same points to the closed type
// with the shape style, so the two samples differ only in closing and style.
std::unique_ptr<CObj> SampleCurve(const DrawToolSettings& s, const RECT& rc)
{
    return WithPoints(std::make_unique<CPolygonObj>(s.LineStyle, POLYGON_CURVE),
                      SampleFrame(rc).Diamond());
}

// Uses the shape style and not the line style, in step with its row, which belongs to the shape
// family.
std::unique_ptr<CObj> SampleClosedCurve(const DrawToolSettings& s, const RECT& rc)
{
    return WithPoints(std::make_unique<CPolygonObj>(s.ShapeStyle, POLYGON_CLOSED_CURVE),
                      SampleFrame(rc).Diamond());
}

// The same hook points as the freehand sample, but as a closed polygon in the shape style. The
// closing side runs from the bottom left corner back to the top middle.
std::unique_ptr<CObj> SamplePolygon(const DrawToolSettings& s, const RECT& rc)
{
    return WithPoints(std::make_unique<CPolygonObj>(s.ShapeStyle, POLYGON_CLOSED),
                      SampleFrame(rc).Hook());
}

// The rectangle is not used: the object is built from the stamp settings alone and no corners are
// set on it here. The object-file row shares this function, so a change here affects both samples.
std::unique_ptr<CObj> SampleStamp(const DrawToolSettings& s, const RECT&)
{
    return std::make_unique<CImageBoxObj>(s.Stamp, STAMP_FILE);
}

// Reads the same stamp settings as SampleStamp; only the type passed to the constructor makes it a
// frame.
std::unique_ptr<CObj> SampleFrameStamp(const DrawToolSettings& s, const RECT&)
{
    return std::make_unique<CImageBoxObj>(s.Stamp, STAMP_FILE_FRAME);
}

// One function for the shapes that are built from the shape style and two corners. The fill,
// gradient and transparency rows also use it, with CBoxObj, to show a plain box as their sample.
template <class Box>
std::unique_ptr<CObj> SampleShape(const DrawToolSettings& s, const RECT& rc)
{
    // A circle's corners are its centre and a point on its rim.
    return PlacedBox(std::make_unique<Box>(s.ShapeStyle), rc.left, rc.top, rc.right, rc.bottom);
}

// Places the object between one quarter and three quarters of the sum of opposite edges, so the
// two corners lie evenly around the middle of the rectangle. For 0,0 to 100,100 they are (25,25)
// and (75,75).
std::unique_ptr<CObj> SampleStar(const DrawToolSettings& s, const RECT& rc)
{
    return PlacedBox(std::make_unique<CExtendedCircleObj>(s.ShapeStyle), (rc.left + rc.right) / 4,
                     (rc.top + rc.bottom) / 4, (rc.left + rc.right) * 3 / 4,
                     (rc.top + rc.bottom) * 3 / 4);
}

// The only sample here that reads the text style; the text box fills the whole rectangle.
std::unique_ptr<CObj> SampleText(const DrawToolSettings& s, const RECT& rc)
{
    return PlacedBox(std::make_unique<CTextObj>(s.TextStyle), rc.left, rc.top, rc.right, rc.bottom);
}

// --- commits -------------------------------------------------------------------------------------

bool CommitZoomBox(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    // Like the other commits that pass obj.get(), this lends the object to the site. The caller
    // still owns it afterwards and can go on to draw it when the result is false.
    return site.ZoomToBox(obj.get());
}

// The one commit that gives the object away. FillGradient takes the pointer by value, so obj is
// empty after the call even when the result is false, and the caller must check it before using it
// again.
bool CommitGradient(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.FillGradient(std::move(obj));
}

// Ignores the object it is given, because the site works on its own current object. The parameter
// stays so that the signature fits the row's commit pointer.
bool CommitBrushStrokes(IToolCommitSite& site, std::unique_ptr<CObj>&)
{
    return site.ConvertCurrentObject();
}

// The box only says where the file goes. The site gets a non-const pointer, so it may change the
// object before returning.
bool CommitObjectFile(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.PlaceObjectFile(obj.get());
}

// Reached from the clip row only; the box gives the place for the clip picture.
bool CommitClip(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.ClipToBox(obj.get());
}

// Belongs to the row that selects by a picture. The other selection-family rows that draw a shape
// have no commit function.
bool CommitImageSelection(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.SelectImageInBox(obj.get());
}

// Set for the Text row but not for TextBox, although both rows make the same tool with the same
// arguments. The row, not the tool's class, decides whether this step runs.
bool CommitRichText(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.DrawRichText(obj.get());
}

// Pixelating and blurring share one site call and differ only in the flag. It must match the flag
// the row's make function gives CCensorTool: false here and in MakePixelate.
bool CommitPixelate(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.CensorBox(obj.get(), false);
}

// The counterpart with the flag true, the same value MakeBlur passes to its tool.
bool CommitBlur(IToolCommitSite& site, std::unique_ptr<CObj>& obj)
{
    return site.CensorBox(obj.get(), true);
}

// --- the capture overlay's accepts ------------------------------------------------------------------

bool AcceptWindow(IOverlayAcceptSite& site, std::unique_ptr<CObj>&)
{
    // The object is not looked at, since the site finds the window from the pointer. The
    // SelectObject row makes the same tool class with another argument but accepts through
    // AcceptArea.
    return site.SelectWindowUnderPointer();
}

// The site gets a const pointer, so it can read the box but neither change nor keep ownership of
// the object.
bool AcceptShapePicture(IOverlayAcceptSite& site, std::unique_ptr<CObj>& obj)
{
    return site.SelectShapePictureInBox(obj.get());
}

// Passes the owning pointer itself by reference, so the site can take the shape while it collects
// several areas. When the result is false the caller goes on with obj as the captured shape, so
// the site must leave it in place in that case.
bool AcceptArea(IOverlayAcceptSite& site, std::unique_ptr<CObj>& obj)
{
    return site.CollectArea(obj);
}

// The quick tools that make their own cursor.
std::unique_ptr<CTool> MakePixelate(CDrawView* pView, UINT)
{
    // The row's cursor is dropped here because this constructor takes none. Changing the cursor
    // column of the pixelate, blur or step marker row therefore has no effect on the tool that is
    // made.
    return std::make_unique<CCensorTool>(pView, false);
}

std::unique_ptr<CTool> MakeBlur(CDrawView* pView, UINT)
{
    return std::make_unique<CCensorTool>(pView, true);
}

// A separate function is needed because this constructor takes only the view, while the Make
// template always passes a cursor as well.
std::unique_ptr<CTool> MakeStepMarker(CDrawView* pView, UINT)
{
    return std::make_unique<CStepMarkerTool>(pView);
}

// --- the rows ------------------------------------------------------------------------------------

using K = ToolKind;
using F = ToolFamily;
using M = CategoryMask;
using TF = ToolFile;
using RB = RightButton;
using TS = ToolStyle;

// clang-format off
constexpr ToolKindRow kRows[] = {
//   kind                  family        tool                                             cursor            property bar          category folder                    sample                            caption  commit                 inserted file    browsed file     right button    floats stamps  cmd   check group style         overlay accept
    {K::SelectFreehand,    F::Selection, Make<CLassoTool, 0>,                             CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::Selection,   TF::None,        RB::Cancels,    true,  false, 3050, 3050, 3072, TS::Shared,   AcceptArea},
    {K::SelectLine,        F::Selection, Make<CLineTool, 0>,                              CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::Selection,   TF::None,        RB::Cancels,    false, false, 3054, 3054, 3072, TS::Shared,   nullptr},
    {K::SelectRectangle,   F::Selection, Make<CBoxTool, BOX_RECT, 0>,                     CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::Selection,   TF::None,        RB::Cancels,    true,  false, 3051, 3051, 3072, TS::Shared,   AcceptArea},
    {K::SelectPolygon,     F::Selection, Make<CPolygonTool, POLYGON_CLOSED, 0>,           CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::Selection,   TF::None,        RB::Finishes,   true,  false, 3053, 3053, 3072, TS::Shared,   AcceptArea},
    {K::SelectEllipse,     F::Selection, Make<CBoxTool, BOX_ELLIPSE, 0>,                  CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::Selection,   TF::None,        RB::Cancels,    true,  false, 3055, 3055, 3072, TS::Shared,   AcceptArea},
    {K::SelectCircle,      F::Selection, Make<CBoxTool, BOX_CIRCLE, 0>,                   CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::Selection,   TF::None,        RB::Cancels,    true,  false, 3052, 3052, 3072, TS::Shared,   AcceptArea},
    {K::SelectImage,       F::Selection, Make<CBoxTool, BOX_STAMP, 0>,                    CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          33347,   CommitImageSelection,  TF::Selection,   TF::Selection,   RB::Cancels,    false, false, 3059, 0,    0,    TS::Shared,   AcceptShapePicture},
    {K::MagicWand,         F::Selection, Make<CClickPickTool, 1>,                         CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          33347,   nullptr,               TF::Selection,   TF::None,        RB::Cancels,    false, false, 3058, 0,    0,    TS::Shared,   nullptr},
    {K::SelectWindow,      F::None,      Make<CWindowTool, 0>,                            CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          3061,    nullptr,               TF::Selection,   TF::None,        RB::Cancels,    false, false, 3061, 3061, 3072, TS::Shared,   AcceptWindow},
    {K::SelectObject,      F::None,      Make<CWindowTool, 1>,                            CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          3056,    nullptr,               TF::Selection,   TF::None,        RB::Cancels,    false, false, 3056, 3056, 3072, TS::Shared,   AcceptArea},
    {K::SelectClosedCurve, F::Selection, Make<CPolygonTool, POLYGON_CLOSED_CURVE, 0>,     CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          217,     nullptr,               TF::Selection,   TF::None,        RB::Finishes,   true,  false, 3060, 0,    0,    TS::Shared,   AcceptArea},
    {K::FixedRegion,       F::None,      Make<CFixedRegionTool, 0>,                       CUR_SELECTION,    IDD_BAR_SELECTION,    IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          195,     nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3057, 3057, 0,    TS::Shared,   AcceptArea},
    {K::Transform,         F::None,      Make<CTransformTool>,                            CUR_PAN,          0,                    0,                  M::None,       nullptr,                          0,       nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Pan,               F::None,      Make<CPanTool>,                                  CUR_PAN,          IDD_BAR_PAN,          IDS_CATEGORY_EFFECT, M::Effect,    nullptr,                          209,     nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3031, 3031, 0,    TS::Shared,   nullptr},
    {K::Line,              F::Line,      Make<CLineTool, 1>,                              CUR_LINE,         IDD_BAR_LINE,         IDS_CATEGORY_LINES, M::Object,     SampleLine,                       207,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 3047, 3047, 3037, TS::Shared,   nullptr},
    {K::Freehand,          F::Line,      Make<CLassoTool, 1>,                             CUR_FREEHAND,     IDD_BAR_LINE,         IDS_CATEGORY_LINES, M::Object,     SampleFreehand,                   223,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Polyline,          F::Line,      Make<CPolygonTool, POLYGON_POLYLINE, 1>,         CUR_POLYGON,      IDD_BAR_LINE,         IDS_CATEGORY_LINES, M::Object,     SamplePolyline,                   215,     nullptr,               TF::Object,      TF::None,        RB::Finishes,   false, false, 0,    3039, 3037, TS::Shared,   nullptr},
    {K::Bezier,            F::Line,      Make<CPolygonTool, POLYGON_BEZIER, 1>,           CUR_POLYGON,      IDD_BAR_LINE,         IDS_CATEGORY_LINES, M::Object,     SampleBezier,                     217,     nullptr,               TF::Object,      TF::None,        RB::Finishes,   false, false, 0,    3038, 3037, TS::Shared,   nullptr},
    {K::Curve,             F::Line,      Make<CPolygonTool, POLYGON_CURVE, 1>,            CUR_POLYGON,      IDD_BAR_LINE,         IDS_CATEGORY_LINES, M::Object,     SampleCurve,                      15265,   nullptr,               TF::Object,      TF::None,        RB::Finishes,   false, false, 0,    3035, 0,    TS::Shared,   nullptr},
    {K::ClosedCurve,       F::Shape,     Make<CPolygonTool, POLYGON_CLOSED_CURVE, 1>,     CUR_POLYGON,      IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleClosedCurve,                15264,   nullptr,               TF::Object,      TF::None,        RB::Finishes,   false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Stamp,             F::None,      Make<CBoxTool, BOX_STAMP, 1>,                    CUR_STAMP,        IDD_BAR_STAMP,        IDS_CATEGORY_STAMPS, M::Image,     SampleStamp,                      196,     nullptr,               TF::Stamp,       TF::Stamp,       RB::Cancels,    false, true, 3040, 3040, 0,    TS::Shared,   nullptr},
    {K::Frame,             F::None,      Make<CBoxTool, BOX_FRAME, 1>,                    CUR_STAMP,        IDD_BAR_SHAPE,        IDS_CATEGORY_CALLOUTS, M::Image,   SampleFrameStamp,                 0,       nullptr,               TF::Stamp,       TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Rectangle,         F::Shape,     Make<CBoxTool, BOX_RECT, 1>,                     CUR_SHAPE,        IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleShape<CBoxObj>,             202,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 3044, 3044, 3036, TS::Shared,   nullptr},
    {K::RoundRect,         F::Shape,     Make<CBoxTool, BOX_ROUNDRECT, 1>,                CUR_SHAPE,        IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleShape<CRoundRectObj>,       15263,   nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Callout,           F::Shape,     Make<CBoxTool, BOX_CALLOUT, 1>,                  CUR_SHAPE,        IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    nullptr,                          253,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::RoundRectCallout,  F::Shape,     Make<CBoxTool, BOX_ROUNDRECT_CALLOUT, 1>,        CUR_SHAPE,        IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    nullptr,                          586,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Notepad,           F::Shape,     Make<CBoxTool, BOX_NOTEPAD, 1>,                  CUR_SHAPE,        IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    nullptr,                          256,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Polygon,           F::Shape,     Make<CPolygonTool, POLYGON_CLOSED, 1>,           CUR_POLYGON,      IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SamplePolygon,                    214,     nullptr,               TF::Object,      TF::None,        RB::Finishes,   false, false, 3046, 3046, 3036, TS::Shared,   nullptr},
    {K::Ellipse,           F::Shape,     Make<CBoxTool, BOX_ELLIPSE, 1>,                  CUR_ELLIPSE,      IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleShape<CEllipseObj>,         213,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 3048, 3048, 3036, TS::Shared,   nullptr},
    {K::Circle,            F::Shape,     Make<CBoxTool, BOX_CIRCLE, 1>,                   CUR_CIRCLE,       IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleShape<CCircleObj>,          211,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 3045, 3045, 3036, TS::Shared,   nullptr},
    {K::PaintBrush,        F::None,      Make<CPaintBrushTool>,                           CUR_BRUSH,        IDD_BAR_PEN,          IDS_CATEGORY_PAINTBRUSHES, M::Image, nullptr,                        198,     CommitBrushStrokes,    TF::None,        TF::None,        RB::Cancels,    false, false, 3043, 3043, 0,    TS::Shared,   nullptr},
    {K::Clip,              F::None,      Make<CBoxTool, BOX_CLIP, 1>,                     CUR_CLIP,         IDD_BAR_CLIP,         IDS_CATEGORY_CLIPS, M::Image,      nullptr,                          200,     CommitClip,            TF::Clip,        TF::Clip,        RB::Cancels,    false, false, 3042, 3042, 0,    TS::Shared,   nullptr},
    {K::Star,              F::Shape,     Make<CBoxTool, BOX_EXTENDED_CIRCLE, 1>,          CUR_CIRCLE,       IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleStar,                       254,     nullptr,               TF::Object,      TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::ObjectBox,         F::Selection, Make<CBoxTool, BOX_IMAGE_TYPE3, 1>,              CUR_POLYGON,      IDD_BAR_SHAPE,        IDS_CATEGORY_SHAPES, M::Object,    SampleStamp,                      252,     CommitObjectFile,      TF::Object,      TF::Object,      RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Fill,              F::None,      Make<CClickPickTool, 2>,                         CUR_FILL,         IDD_BAR_FILL,         IDS_CATEGORY_TEXTURES, M::Image,   SampleShape<CBoxObj>,             197,     nullptr,               TF::Texture,     TF::Texture,     RB::Cancels,    false, false, 3041, 3041, 0,    TS::Shared,   nullptr},
    {K::Gradient,          F::None,      Make<CFillGradientTool>,                         CUR_FILL,         IDD_BAR_FILL,         IDS_CATEGORY_TEXTURES, M::Image,   SampleShape<CBoxObj>,             197,     CommitGradient,        TF::None,        TF::None,        RB::Cancels,    false, false, 0,    0,    0,    TS::Shared,   nullptr},
    {K::Hand,              F::None,      Make<CPanTool>,                                  CUR_PAN,          IDD_BAR_PAN,          0,                  M::None,       nullptr,                          32874,   nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3062, 0,    0,    TS::Shared,   nullptr},
    {K::ZoomBox,           F::None,      Make<CBoxTool, BOX_ZOOM, 0>,                     CUR_ZOOM,         IDD_BAR_ZOOM,         0,                  M::None,       nullptr,                          32874,   CommitZoomBox,         TF::None,        TF::None,        RB::Cancels,    false, false, 3063, 0,    0,    TS::Shared,   nullptr},
    {K::Rotate,            F::None,      Make<CRotateTool>,                               CUR_ROTATE,       0,                    0,                  M::None,       nullptr,                          0,       nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3034, 3034, 0,    TS::Shared,   nullptr},
    {K::Text,              F::None,      Make<CBoxTool, BOX_TEXT, 1>,                     CUR_TEXT,         IDD_BAR_TEXT,         IDS_CATEGORY_TEXTS, M::Object,     SampleText,                       204,     CommitRichText,        TF::ObjectOnce,  TF::None,        RB::Cancels,    false, false, 3049, 3049, 0,    TS::Shared,   nullptr},
    {K::Transparency,      F::None,      Make<CSetTransparencyTool>,                      CUR_TRANSPARENCY, IDD_BAR_TRANSPARENCY, IDS_CATEGORY_TEXTURES, M::Image,   SampleShape<CBoxObj>,             0,       nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3070, 3070, 0,    TS::Shared,   nullptr},
    {K::TextBox,           F::None,      Make<CBoxTool, BOX_TEXT, 1>,                     CUR_TEXT,         IDD_BAR_TEXT,         0,                  M::None,       nullptr,                          0,       nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3067, 3067, 0,    TS::Shared,   nullptr},
    {K::Eyedropper,        F::None,      Make<CGetColorTool>,                             CUR_GETCOLOR,     IDD_BAR_GETCOLOR,     0,                  M::None,       nullptr,                          248,     nullptr,               TF::None,        TF::None,        RB::ToTool,     false, false, 3033, 3033, 0,    TS::Shared,   nullptr},
    {K::Arrow,             F::None,      Make<CLineTool, 1>,                              CUR_LINE,         IDD_BAR_LINE,         0,                  M::None,       nullptr,                          3090,    nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3090, 3090, 0,    TS::OwnLine,  nullptr},
    {K::Highlighter,       F::None,      Make<CBoxTool, BOX_RECT, 1>,                     CUR_SHAPE,        IDD_BAR_SHAPE,        0,                  M::None,       nullptr,                          3091,    nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3091, 3091, 0,    TS::OwnShape, nullptr},
    {K::Pixelate,          F::None,      MakePixelate,                                    CUR_SEL_RECT,     IDD_BAR_CENSOR,       0,                  M::None,       nullptr,                          3092,    CommitPixelate,        TF::None,        TF::None,        RB::Cancels,    false, false, 3092, 3092, 0,    TS::Shared,   nullptr},
    {K::Blur,              F::None,      MakeBlur,                                        CUR_SEL_RECT,     IDD_BAR_CENSOR,       0,                  M::None,       nullptr,                          3093,    CommitBlur,            TF::None,        TF::None,        RB::Cancels,    false, false, 3093, 3093, 0,    TS::Shared,   nullptr},
    {K::StepMarker,        F::None,      MakeStepMarker,                                  CUR_CIRCLE,       IDD_BAR_SHAPE,        0,                  M::None,       nullptr,                          3094,    nullptr,               TF::None,        TF::None,        RB::Cancels,    false, false, 3094, 3094, 0,    TS::OwnShape, nullptr},
};
// clang-format on

// The tool commands that choose no row's kind: the last kinds of the families, and kind 40,
// which makes no tool.
constexpr struct
{
    // Must not repeat the command of a row: ChoiceOfToolCommand searches the rows first, and an
    // entry here with the same id would never be reached.
    UINT command;
    // A kind of 0 with a family asks for the last tool used of that family, while a nonzero kind
    // asks for that kind directly.
    ToolCommandChoice choice;
} kOtherCommands[] = {
    {3036, {0, F::Shape}},
    {3037, {0, F::Line}},
    {3072, {0, F::Selection}},
    {3071, {40, F::None}},
};

} // namespace

std::span<const ToolKindRow> ToolKindRows()
{
    // The span looks straight into the static table, so nothing is copied and it stays valid for
    // the life of the program.
    return kRows;
}

const ToolKindRow* FindToolKind(int nKind)
{
    // A search is needed because the numbers have gaps, so a kind is not an index: kind 14 is the
    // twelfth row, at index 11.
    const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                   [nKind](const ToolKindRow& r) { return int(r.kind) == nKind; });
    // Not finding a row is a normal result: 0, 12, 13, 40 and negative numbers all end here as
    // null, so callers must test the pointer. The address of a found row is stable and unique,
    // which IsToolCommandCheckedFor relies on.
    return row == std::end(kRows) ? nullptr : row;
}

std::unique_ptr<CTool> CreateToolForKind(CDrawView* pView, int nKind, int& nRemember)
{
    // Cleared before the lookup, so a kind without a row leaves 0 in the caller's variable and not
    // the family of an earlier tool.
    nRemember = 0;
    const ToolKindRow* row = FindToolKind(nKind);
    if (!row)
        return nullptr;
    // The cast relies on the order of ToolFamily: None, Selection, Line and Shape are 0 to 3.
    // Reordering that enum would change the numbers the view remembers. Polyline, kind 19, gives
    // 2.
    nRemember = int(row->family);
    std::unique_ptr<CTool> tool = row->make(pView, row->cursor);
    // The tool gets its row only after construction, so its constructor cannot use it. The pointer
    // refers to the static table and may be kept as long as the tool lives.
    tool->SetKindRow(row);
    return tool;
}

std::unique_ptr<CObj> CreateObjectForTool(const DrawToolSettings& settings, int nToolKind,
                                          const RECT& rc)
{
    const ToolKindRow* row = FindToolKind(nToolKind);
    // Null has two causes the caller can't tell apart: no row for the number, or a row without a
    // sample, such as Callout. The row must be tested first, before its sample pointer is read.
    return row && row->sample ? row->sample(settings, rc) : nullptr;
}

// Turns a command into a choice without making a tool. 3044 gives kind 25, and 3037 gives kind 0
// with the line family. The id must be nonzero, because rows without a command store 0 and the
// first of them would match.
ToolCommandChoice ChoiceOfToolCommand(UINT nID)
{
    for (const ToolKindRow& row : kRows)
        if (row.command == nID)
            return {int(row.kind), F::None};
    for (const auto& other : kOtherCommands)
        if (other.command == nID)
            return other.choice;
    // Reached also by ids that appear only as a check-mark command: 3038 marks Bezier but chooses
    // no row, so it gives kind 0 and no family.
    return {};
}

// A command can be marked by several rows, so the search runs on until it meets the chosen row.
// With kind 25 both 3044 and 3036 are checked. With kind 26 neither is, as the RoundRect row names
// no check-mark or group command.
bool IsToolCommandCheckedFor(UINT nID, int nKind)
{
    // Null for a kind without a row. It then equals no row's address below, so only the final test
    // can give true.
    const ToolKindRow* chosen = FindToolKind(nKind);
    bool checksSome = false;
    for (const ToolKindRow& row : kRows) {
        if (row.checkedCommand == nID || row.groupCommand == nID) {
            if (&row == chosen)
                return true;
            // Remembers that the command belongs to some other kind. Without this, 3044 would
            // count as a command that checks nothing and would show its mark while the kind is 0.
            checksSome = true;
        }
    }
    // Covers commands that no row names for a check mark. 3062 chooses Hand but is not its
    // check-mark command, so it is checked for kind 0 and not for kind 39.
    return !checksSome && nKind == 0;
}

// The row's own style setting is looked at before its family. Arrow has no family, so it is not
// remembered as the last line tool, yet it edits a line style and gives Line here; Highlighter and
// StepMarker give Shape in the same way.
ToolFamily StyleFamilyOf(int nKind)
{
    const ToolKindRow* row = FindToolKind(nKind);
    if (!row)
        return F::None;
    switch (row->style) {
    case TS::OwnLine: return F::Line;
    case TS::OwnShape: return F::Shape;
    case TS::Shared: break;
    }
    // Shared styles follow the family, which may be None: Stamp and Text, for example, have no
    // shared line or shape record.
    return row->family;
}

// The kind number itself serves as the slot. Rows start at kind 1, so an own slot never collides
// with 0, the shared one. Arrow gives 47 and Line gives 0, as does a number without a row. Use it
// together with StyleFamilyOf, which says in which family the slot lies.
int StyleSlotOf(int nKind)
{
    const ToolKindRow* row = FindToolKind(nKind);
    return row && row->style != TS::Shared ? nKind : 0;
}
