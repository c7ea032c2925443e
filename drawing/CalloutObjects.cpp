/*
 * Adds extra handles to the box family and turns them into geometry: a corner radius, a fold given
 * in percent, or callout tips kept as offsets from points on the edges. Handle numbers below 10 go
 * to the box, and each class maps the numbers from 10 upward to its own values in moving, placing
 * and cursor choice, which therefore have to agree. The two callouts share one set of pointer
 * records and differ in where their handles start and in whether a tip may enter the box. Saving
 * and loading run from the base class outward and stop at the first failure.
 */
#include "drawing/CalloutObjects.h"

#include "drawing/ObjectPaths.h"
#include "platform/registry/OptionFields.h"

#include <algorithm>

namespace {

// Shared by the trackers of all rounded rectangles, so the phase moves on from one drawing call to
// the next.
int g_roundRectTrackerCounter = 0;

constexpr const char* kRatioX = "RatioX";
constexpr const char* kRatioY = "RatioY";

QString RecordKey(const QString& key, int index)
{
    // Each record gets its own sub-key; index 0 gives "\Callout0Y". Saved settings are found by
    // this exact form.
    return key + QStringLiteral("\\Callout%1Y").arg(index);
}

// The corner radius, after the box's values.
const OptionFields<CRoundRectObj>& RadiusFields()
{
    static const OptionFields<CRoundRectObj> fields{optionfields::Field("Radius", &CRoundRectObj::Radius)};
    return fields;
}

// One callout, each under a key of its own.
const OptionFields<CalloutRecord>& CalloutFields()
{
    using namespace optionfields;
    using R = CalloutRecord;
    static const OptionFields<R> fields{
        Field("m_bEnable", &R::m_bEnable), Field("CalloutX", &R::CalloutX), Field("CalloutY", &R::CalloutY),
        Field(kRatioX, &R::RatioX),        Field(kRatioY, &R::RatioY),
    };
    return fields;
}

} // namespace

// --- CRoundRectObj --------------------------------------------------------------------------

CRoundRectObj::CRoundRectObj(const ObjStyle& style) : CBoxObj(style)
{
    ObjectType = OBJ_ROUNDRECT;
}

CRoundRectObj::CRoundRectObj(const ObjSelectStyle& style) : CBoxObj(style)
{
    ObjectType = OBJ_ROUNDRECT_SELECTION;
}

CRoundRectObj::CRoundRectObj()
{
    ObjectType = OBJ_ROUNDRECT;
}

void CRoundRectObj::DrawTracker(CDC* pDC)
{
    // This runs before the early return, so calls that draw nothing also pass the counter through
    // it.
    AdvanceTrackerCounter(g_roundRectTrackerCounter);
    if (!pDC || HasStyle())
        return;
    // The phase is set once, before the first side, and the counter then steps on for the next
    // tracker.
    AntsPhase = g_roundRectTrackerCounter++;
    const POINT a = UpLeft, b{DownRight.x, UpLeft.y}, c = DownRight, d{UpLeft.x, DownRight.y};
    DrawAntsLine(pDC, a, b);
    DrawAntsLine(pDC, b, c);
    DrawAntsLine(pDC, c, d);
    DrawAntsLine(pDC, d, a);
}

void CRoundRectObj::Scale(float fx, float fy)
{
    CBoxObj::Scale(fx, fy);
    // The radius is one number and follows the horizontal factor only, cut to a whole pixel: 15 at
    // a factor of 1.5 becomes 22.
    Radius = int(Radius * fx);
}

void CRoundRectObj::DrawHandles(CDC* pDC)
{
    DrawBoxHandles(pDC);
    if (!pDC)
        return;
    // The class is named so that the call does not go to a derived class's override; number 10 is
    // the radius handle here.
    const POINT p = CRoundRectObj::GetHandlePos(10);
    pDC->Ellipse(p.x - 4, p.y - 4, p.x + 5, p.y + 5);
}

UINT CRoundRectObj::GetHandleCursor() const
{
    return CurrentHandle == 10 ? IDC_ARROW : CBoxObj::GetHandleCursor();
}

void CRoundRectObj::MoveHandle(int x, int y)
{
    // Only x counts. With the left edge at 100, dragging to 130 gives a radius of 30, and
    // GetHandlePos then puts the handle 30 to the right of and 30 below the corner.
    if (CurrentHandle == 10)
        Radius = x - UpLeft.x;
    else
        CBoxObj::MoveHandle(x, y);
}

CObj* CRoundRectObj::Clone() const
{
    auto* copy = new CRoundRectObj();
    CopyTo(*copy);
    return copy;
}

void CRoundRectObj::CopyTo(CRoundRectObj& target) const
{
    CBoxObj::CopyTo(target);
    target.Radius = Radius;
}

bool CRoundRectObj::Save(const QString& keyPath) const
{
    if (!CBoxObj::Save(keyPath))
        return false;
    return RadiusFields().Save(keyPath, *this);
}

bool CRoundRectObj::Load(const QString& keyPath)
{
    if (!CBoxObj::Load(keyPath))
        return false;
    return RadiusFields().Load(keyPath, *this);
}

int CRoundRectObj::HitTest(int x, int y) const
{
    // The box's handles and body are tested first, so they win where they overlap the radius
    // handle.
    const int hit = CBoxObj::HitTest(x, y);
    if (hit != -1)
        return hit;
    // The radius handle is also caught where it would be without the transform.
    const POINT p = CRoundRectObj::GetHandlePos(10);
    // PtInRect leaves out the right and bottom edges, so the catch area runs from 5 pixels before
    // the point to 4 after it.
    if (PtInRect(RECT{p.x - 5, p.y - 5, p.x + 5, p.y + 5}, POINT{x, y}))
        return 10;
    return -1;
}

POINT CRoundRectObj::GetHandlePos(int n) const
{
    if (n == 10)
        return POINT{UpLeft.x + Radius, UpLeft.y + Radius};
    return CBoxObj::GetHandlePos(n);
}

// --- CNotepadObj ----------------------------------------------------------------------------

CNotepadObj::CNotepadObj(const ObjStyle& style) : CBoxObj(style)
{
    ObjectType = OBJ_NOTEPAD;
}

CNotepadObj::CNotepadObj()
{
    ObjectType = OBJ_NOTEPAD;
}

UINT CNotepadObj::GetHandleCursor() const
{
    return CurrentHandle >= 10 ? IDC_SIZENWSE : CBoxObj::GetHandleCursor();
}

void CNotepadObj::MoveHandle(int x, int y)
{
    if (CurrentHandle != 10) {
        CBoxObj::MoveHandle(x, y);
        return;
    }
    RECT r;
    GetBoundingRect(&r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A note without width or height has no fold to place: the step changes nothing.
    if (w == 0 || h == 0)
        return;
    // The position is stored as a percentage, so the fold keeps its proportion when the box is
    // resized. With the left edge at 100 and a width of 200, a drag to 150 gives 25; points
    // outside the box end at 0 or 100.
    RatioX = std::clamp((DragPoint.x - r.left) * 100 / w, 0, 100);
    RatioY = std::clamp((DragPoint.y - r.top) * 100 / h, 0, 100);
}

CObj* CNotepadObj::Clone() const
{
    auto* copy = new CNotepadObj();
    // The box's CopyTo does not know the fold, so both ratios are copied by hand.
    CBoxObj::CopyTo(*copy);
    copy->RatioX = RatioX;
    copy->RatioY = RatioY;
    return copy;
}

namespace {

// The fold's inner point, after the box's values.
const OptionFields<CNotepadObj>& FoldFields()
{
    using namespace optionfields;
    static const OptionFields<CNotepadObj> fields{
        Field(kRatioX, &CNotepadObj::RatioX),
        Field(kRatioY, &CNotepadObj::RatioY),
    };
    return fields;
}

} // namespace

bool CNotepadObj::Save(const QString& keyPath) const
{
    return CBoxObj::Save(keyPath) && FoldFields().Save(keyPath, *this);
}

bool CNotepadObj::Load(const QString& keyPath)
{
    return CBoxObj::Load(keyPath) && FoldFields().Load(keyPath, *this);
}

POINT CNotepadObj::GetHandlePos(int n) const
{
    if (n != 10)
        return CBoxObj::GetHandlePos(n);
    RECT r;
    GetBoundingRect(&r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The reverse of MoveHandle: 25 percent of a width of 200 puts the handle 50 from the left
    // edge.
    return POINT{r.left + w * RatioX / 100, r.top + h * RatioY / 100};
}

// --- callout records ------------------------------------------------------------------------

POINT CalloutAnchor(int k, const RECT& r)
{
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // The numbers run clockwise from the left half of the top edge: 0 and 1 on top, 2 and 3 on the
    // right, 4 and 5 along the bottom from right to left, 6 and 7 up the left. DragTip's limits
    // rely on this order.
    switch (k) {
    case 0:
        return POINT{r.left + w / 4, r.top};
    case 1:
        // Each division is cut to a whole number on its own: a width of 7 gives 3 + 1 = 4.
        return POINT{r.left + w / 2 + w / 4, r.top};
    case 2:
        return POINT{r.right, r.top + h / 4};
    case 3:
        return POINT{r.right, r.top + (3 * h) / 4};
    case 4:
        return POINT{r.left + w / 2 + w / 4, r.bottom};
    case 5:
        return POINT{r.left + w / 4, r.bottom};
    case 6:
        return POINT{r.left, r.top + (3 * h) / 4};
    case 7:
        return POINT{r.left, r.top + h / 4};
    default:
        return POINT{0, 0};
    }
}

void CalloutRecords::SetAll(int ratioX, int ratioY)
{
    // Replaces the whole list, so tips dragged earlier are lost. The new tips have offset 0 and
    // lie on their anchors.
    Callouts.assign(kCalloutCount, CalloutRecord{1, 0, 0, ratioX, ratioY});
}

POINT CalloutRecords::TipPos(int k, const RECT& r) const
{
    if (k < 0 || k >= int(Callouts.size()))
        return POINT{0, 0};
    const POINT a = CalloutAnchor(k, r);
    // Tips are kept relative to the edge, so they travel with the box when it moves.
    return POINT{a.x + Callouts[size_t(k)].CalloutX, a.y + Callouts[size_t(k)].CalloutY};
}

void CalloutRecords::DragTip(int k, const RECT& r, POINT p, bool clamp)
{
    if (k < 0 || k >= int(Callouts.size()))
        return;
    POINT a = CalloutAnchor(k, r);
    // The three-quarter points of the top and bottom edges are taken from the whole width here.
    if (k == 1 || k == 4)
        a.x = r.left + (3 * (r.right - r.left)) / 4;
    CalloutRecord& rec = Callouts[size_t(k)];
    // With the anchor at (150, 100), a drag to (160, 70) is stored as (10, -30).
    rec.CalloutX = p.x - a.x;
    rec.CalloutY = p.y - a.y;
    if (!clamp)
        return;
    // Only the part of the offset that points into the box is cut to 0; movement along the edge
    // stays free. A top tip dragged 20 below its edge comes to rest on the edge.
    if ((k == 0 || k == 1) && rec.CalloutY > 0)
        rec.CalloutY = 0;
    if ((k == 2 || k == 3) && rec.CalloutX < 0)
        rec.CalloutX = 0;
    if ((k == 4 || k == 5) && rec.CalloutY < 0)
        rec.CalloutY = 0;
    if ((k == 6 || k == 7) && rec.CalloutX > 0)
        rec.CalloutX = 0;
}

void CalloutRecords::ScaleTips(float fx, float fy)
{
    for (CalloutRecord& rec : Callouts) {
        // Only the offsets are in pixels; the base ratios are percentages and need no scaling. The
        // result is cut toward zero, so -15 at a factor of 1.5 becomes -22.
        rec.CalloutX = int(rec.CalloutX * fx);
        rec.CalloutY = int(rec.CalloutY * fy);
    }
}

void CalloutRecords::DrawTips(CDC* pDC, const RECT& r, int before) const
{
    if (!pDC)
        return;
    const GdiBrushSpec old = pDC->SelectBrush(GdiBrushSpec{false, 0x00FF00});
    for (int k = 0; k < int(Callouts.size()); ++k) {
        const POINT p = TipPos(k, r);
        // The caller's value sets how far the circle reaches to the left and up; the reach to the
        // right and down is fixed.
        pDC->Ellipse(p.x - before, p.y - before, p.x + 5, p.y + 5);
    }
    // Put the caller's brush back, or later drawing on this device would use the handle brush.
    pDC->SelectBrush(old);
}

bool CalloutRecords::SaveRecords(const QString& keyPath) const
{
    for (size_t i = 0; i < Callouts.size(); ++i)
        if (!CalloutFields().Save(RecordKey(keyPath, int(i)), Callouts[i]))
            return false;
    return true;
}

bool CalloutRecords::LoadRecords(const QString& keyPath)
{
    // Loading fills a separate list, and the current tips are replaced only when each record has
    // been read. The number of records comes from the present list, so SetAll must have run
    // before; an empty list would succeed without reading anything.
    std::vector<CalloutRecord> records(Callouts.size());
    for (size_t i = 0; i < records.size(); ++i)
        if (!CalloutFields().Load(RecordKey(keyPath, int(i)), records[i]))
            return false;
    Callouts = std::move(records);
    return true;
}

// --- CBoxCalloutObj -------------------------------------------------------------------------

CBoxCalloutObj::CBoxCalloutObj(const ObjStyle& style) : CBoxObj(style)
{
    ObjectType = OBJ_BOX_CALLOUT;
    // This creates the eight records, without which tip handles and loading have nothing to work
    // on. The class is named because virtual calls do not reach derived classes from a
    // constructor.
    CBoxCalloutObj::ResetGeometry();
}

CBoxCalloutObj::CBoxCalloutObj()
{
    ObjectType = OBJ_BOX_CALLOUT;
    CBoxCalloutObj::ResetGeometry();
}

void CBoxCalloutObj::ResetGeometry()
{
    CBoxObj::ResetGeometry();
    SetAll(40, 60);
}

void CBoxCalloutObj::Scale(float fx, float fy)
{
    CBoxObj::Scale(fx, fy);
    ScaleTips(fx, fy);
}

void CBoxCalloutObj::DrawHandles(CDC* pDC)
{
    DrawBoxHandles(pDC);
    RECT r;
    GetBoundingRect(&r);
    DrawTips(pDC, r, 6);
}

UINT CBoxCalloutObj::GetHandleCursor() const
{
    return CurrentHandle >= 10 ? IDC_CROSS : CBoxObj::GetHandleCursor();
}

void CBoxCalloutObj::MoveHandle(int x, int y)
{
    if (CurrentHandle < 10) {
        CBoxObj::MoveHandle(x, y);
        return;
    }
    RECT r;
    GetBoundingRect(&r);
    // Handles 10 to 17 stand for records 0 to 7. The tip follows DragPoint rather than x and y,
    // and is kept from entering the box.
    DragTip(CurrentHandle - 10, r, DragPoint, true);
}

CObj* CBoxCalloutObj::Clone() const
{
    auto* copy = new CBoxCalloutObj();
    CBoxObj::CopyTo(*copy);
    // The base's CopyTo covers the box only; the pointers have to be added here.
    copy->Callouts = Callouts;
    return copy;
}

bool CBoxCalloutObj::Save(const QString& keyPath) const
{
    return CBoxObj::Save(keyPath) && SaveRecords(keyPath);
}

bool CBoxCalloutObj::Load(const QString& keyPath)
{
    return CBoxObj::Load(keyPath) && LoadRecords(keyPath);
}

POINT CBoxCalloutObj::GetHandlePos(int n) const
{
    if (n < 10)
        return CBoxObj::GetHandlePos(n);
    RECT r;
    GetBoundingRect(&r);
    return TipPos(n - 10, r);
}

// --- CRoundRectCalloutObj -------------------------------------------------------------------

CRoundRectCalloutObj::CRoundRectCalloutObj(const ObjStyle& style) : CRoundRectObj(style)
{
    ObjectType = OBJ_ROUNDRECT_CALLOUT;
    // The base of a pointer depends on how the object came about: 25 and 75 percent here, 35 and
    // 65 from the default constructor, 40 and 60 after ResetGeometry. Clone and Load overwrite
    // these values with the stored ones.
    SetAll(25, 75);
}

CRoundRectCalloutObj::CRoundRectCalloutObj()
{
    ObjectType = OBJ_ROUNDRECT_CALLOUT;
    SetAll(35, 65);
}

void CRoundRectCalloutObj::ResetGeometry()
{
    CRoundRectObj::ResetGeometry();
    SetAll(40, 60);
}

void CRoundRectCalloutObj::Scale(float fx, float fy)
{
    CRoundRectObj::Scale(fx, fy);
    ScaleTips(fx, fy);
}

void CRoundRectCalloutObj::DrawHandles(CDC* pDC)
{
    CRoundRectObj::DrawHandles(pDC);
    RECT r;
    GetBoundingRect(&r);
    DrawTips(pDC, r, 4);
}

UINT CRoundRectCalloutObj::GetHandleCursor() const
{
    // Number 10 is the radius handle in this class, so the pointers start at 11, one later than in
    // the plain box callout.
    return CurrentHandle >= 11 ? IDC_CROSS : CRoundRectObj::GetHandleCursor();
}

void CRoundRectCalloutObj::MoveHandle(int x, int y)
{
    if (CurrentHandle < 11) {
        CRoundRectObj::MoveHandle(x, y);
        return;
    }
    RECT r;
    GetBoundingRect(&r);
    // No clamping here: a tip may be dragged into the rectangle.
    DragTip(CurrentHandle - 11, r, DragPoint, false);
}

CObj* CRoundRectCalloutObj::Clone() const
{
    auto* copy = new CRoundRectCalloutObj();
    CRoundRectObj::CopyTo(*copy);
    copy->Callouts = Callouts;
    return copy;
}

bool CRoundRectCalloutObj::Save(const QString& keyPath) const
{
    return CRoundRectObj::Save(keyPath) && SaveRecords(keyPath);
}

bool CRoundRectCalloutObj::Load(const QString& keyPath)
{
    return CRoundRectObj::Load(keyPath) && LoadRecords(keyPath);
}

POINT CRoundRectCalloutObj::GetHandlePos(int n) const
{
    if (n < 11)
        return CRoundRectObj::GetHandlePos(n);
    RECT r;
    GetBoundingRect(&r);
    return TipPos(n - 11, r);
}

void CRoundRectObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool) const
{
    AddRoundRect(path, w, h, Radius);
}

void CNotepadObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool) const
{
    // The page with its folded corner.
    const int dx = w * RatioX / 100, dy = h * RatioY / 100;
    // Coordinates start at the shape's own top left corner. At 200 by 100 with both ratios at 10,
    // dx is 20 and dy is 10: the page leaves out that corner, and the fold is the triangle (20,
    // 0), (20, 10), (0, 10).
    const Gdiplus::Point body[6] = {{dx, 0}, {w, 0}, {w, h}, {0, h}, {0, dy}, {dx, dy}};
    path.AddPolygon(body, 6);
    const Gdiplus::Point fold[3] = {{dx, 0}, {dx, dy}, {0, dy}};
    path.AddPolygon(fold, 3);
}

void CBoxCalloutObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool) const
{
    BuildBoxCalloutPath(*this, path, w, h);
}

void CRoundRectCalloutObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool) const
{
    BuildRoundRectCalloutPath(*this, path, w, h);
}
