/*
 * Implements a rectangle held as two corner points, together with its handles, hit test, dragging,
 * drawing and storage. HitTest yields a handle number; MoveHandle acts on the number in
 * CurrentHandle, and HandleType decides whether a drag changes the corners or the Transform
 * matrix. The corners may cross during a drag, so code needing an ordered rectangle normalises
 * copies of them. Two optional styles tell a drawn shape from a selection, and Save and
 * ApplyOptions deal with whichever is present.
 */
#include "drawing/CBoxObj.h"

#include "drawing/ObjectRenderer.h"
#include "drawing/SettingsKey.h"
#include "platform/registry/OptionFields.h"

#include <cmath>

using namespace Gdiplus;

namespace {

int g_boxTrackerCounter = 0;

// The box's corners and its rotation (whole degrees), after the object's own values and styles;
// a load takes all or none of them.
const OptionFields<CBoxObj>& BoxFields()
{
    using namespace optionfields;
    using B = CBoxObj;
    // Rotate passes through int both ways, so 12.9 is stored as 12.
    static const OptionFields<B> fields(
        {
            Field(nullptr, objkeys::UpLeftX, &B::UpLeft, &POINT::x),
            Field(nullptr, objkeys::UpLeftY, &B::UpLeft, &POINT::y),
            Field(nullptr, objkeys::DownRightX, &B::DownRight, &POINT::x),
            Field(nullptr, objkeys::DownRightY, &B::DownRight, &POINT::y),
            Field<B>(
                nullptr, "Rotate", FieldType::Number, [](const B& o) { return QVariant(int(o.Rotate)); },
                [](B& o, const QVariant& v) { o.Rotate = v.toInt(); }),
        },
        OptionFields<B>::Rule::AllOrNothing);
    return fields;
}
// Radians to degrees as the rotation step has always converted them.
constexpr double kPi = 3.1415926;

ARGB HandleFillColor(int mode)
{
    switch (mode) {
    case 0:
        return 0xFFFF0000;
    case 1:
        return 0xFF008000;
    case 4:
        return 0xFF0000FF;
    default:
        return 0xFF000000;
    }
}

} // namespace

CBoxObj::CBoxObj(const ObjStyle& style) : m_pShapeStyle(std::make_unique<ObjStyle>(style))
{
    ObjectType = OBJ_BOX;
    CBoxObj::ResetGeometry();
}

CBoxObj::CBoxObj(const ObjSelectStyle& style)
    : m_pSelectStyle(std::make_unique<ObjSelectStyle>(style))
{
    ObjectType = OBJ_RECT_SELECTION;
    CBoxObj::ResetGeometry();
}

CBoxObj::CBoxObj()
{
    ObjectType = OBJ_BOX;
    CBoxObj::ResetGeometry();
}

// Replaces just the kind of style the object already has, so a selection does not turn into a
// drawn shape. The old style is freed, and pointers taken from it earlier become invalid.
void CBoxObj::ApplyOptions(const DrawToolSettings& settings)
{
    if (m_pSelectStyle)
        m_pSelectStyle = std::make_unique<ObjSelectStyle>(settings.SelectStyle);
    if (m_pShapeStyle)
        m_pShapeStyle = std::make_unique<ObjStyle>(settings.ShapeStyle);
}

void CBoxObj::DrawTracker(CDC* pDC)
{
    AdvanceTrackerCounter(g_boxTrackerCounter);
    if (!pDC)
        return;
    const bool styled = HasStyle();
    const COLORREF oldText = styled ? pDC->SetTextColor(0xFF0000) : 0;
    AntsPhase = g_boxTrackerCounter++;
    const POINT a = UpLeft, b{DownRight.x, UpLeft.y}, c = DownRight, d{UpLeft.x, DownRight.y};
    DrawAntsLine(pDC, a, b);
    DrawAntsLine(pDC, b, c);
    DrawAntsLine(pDC, c, d);
    DrawAntsLine(pDC, d, a);
    if (styled)
        pDC->SetTextColor(oldText);
}

void CBoxObj::Offset(int dx, int dy)
{
    UpLeft.x += dx;
    UpLeft.y += dy;
    DownRight.x += dx;
    DownRight.y += dy;
}

// Casting to LONG cuts towards zero: 15 at 0.5 becomes 7 and -15 becomes -7. Repeated scaling
// therefore adds up rounding loss.
void CBoxObj::Scale(float fx, float fy)
{
    UpLeft.x = LONG(UpLeft.x * fx);
    UpLeft.y = LONG(UpLeft.y * fy);
    DownRight.x = LONG(DownRight.x * fx);
    DownRight.y = LONG(DownRight.y * fy);
}

void CBoxObj::DrawBoxHandles(CDC* pDC) const
{
    if (!pDC || !pDC->GetTarget())
        return;
    Graphics g(pDC->GetTarget());
    Pen pen(Color(0xFF000000), 2.0f);
    SolidBrush brush(Color(HandleFillColor(HandleType)));
    const Matrix m = GetWorkingMatrix();
    // Drawing through the working matrix keeps the handles on a sheared or rotated object; the
    // positions themselves are untransformed.
    g.SetTransform(&m);
    for (int n = 0; n < GetHandleCount(); ++n) {
        const POINT p = GetHandlePos(n);
        const REAL l = REAL(p.x - 6), t = REAL(p.y - 6);
        if (n == 0) {
            g.DrawRectangle(&pen, l, t, 11.0f, 11.0f);
            g.FillEllipse(&brush, l, t, 11.0f, 11.0f);
        } else if (n == 1) {
            g.FillEllipse(&brush, l, t, 11.0f, 11.0f);
        } else {
            g.FillRectangle(&brush, l, t, 11.0f, 11.0f);
        }
    }
}

void CBoxObj::DrawHandles(CDC* pDC)
{
    DrawBoxHandles(pDC);
}

UINT CBoxObj::GetHandleCursor() const
{
    switch (CurrentHandle) {
    case 1:
        return IDC_SIZEALL;
    case 2:
    case 5:
        return IDC_SIZENS;
    case 3:
    case 4:
        return IDC_SIZEWE;
    case 6:
    case 9:
        return IDC_SIZENWSE;
    case 7:
    case 8:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

void CBoxObj::MoveHandle(int x, int y)
{
    if (HandleType == HANDLE_RESIZE)
        ResizeByHandle(x, y);
    else if (HandleType == HANDLE_TRANSFORM)
        TransformByHandle(x, y);
}

// Edge and corner handles write the mouse position straight into the corners, without ordering
// them: pulling the top edge below the bottom leaves UpLeft.y greater than DownRight.y. Handle 1
// moves by the distance from DragPoint, which is not updated here, so it must hold the previous
// mouse position at each step.
void CBoxObj::ResizeByHandle(int x, int y)
{
    switch (CurrentHandle) {
    case 0:
        // Reached through MoveHandle, each call with handle 0 swaps the two modes, so two calls in
        // a row end where they began.
        HandleType = HANDLE_TRANSFORM;
        break;
    case 1:
        Offset(x - DragPoint.x, y - DragPoint.y);
        break;
    case 2:
        UpLeft.y = y;
        break;
    case 3:
        UpLeft.x = x;
        break;
    case 4:
        DownRight.x = x;
        break;
    case 5:
        DownRight.y = y;
        break;
    case 6:
        UpLeft = POINT{x, y};
        break;
    case 7:
        UpLeft.y = y;
        DownRight.x = x;
        break;
    case 8:
        DownRight.y = y;
        UpLeft.x = x;
        break;
    case 9:
        DownRight = POINT{x, y};
        break;
    default:
        break;
    }
}

void CBoxObj::TransformByHandle(int x, int y)
{
    RECT r;
    GetBoundingRect(&r);
    switch (CurrentHandle) {
    case 0:
        HandleType = HANDLE_RESIZE;
        break;
    case 1:
        Offset(x - DragPoint.x, y - DragPoint.y);
        break;
    // With a box 200 wide, a drag of 20 to the right adds a shear of 0.1. Prepending applies each
    // new step before the transform gathered so far.
    case 2:
    case 5:
        // A box without width cannot be sheared by a width fraction: the step is skipped.
        if (r.right != r.left)
            Transform.Shear(REAL(double(x - DragPoint.x) / (r.right - r.left)), 0,
                            MatrixOrderPrepend);
        break;
    case 3:
    case 4:
        if (r.bottom != r.top)
            Transform.Shear(0, REAL(double(y - DragPoint.y) / (r.bottom - r.top)),
                            MatrixOrderPrepend);
        break;
    case 6:
    case 7:
    case 8:
    case 9: {
        const double cx = (UpLeft.x + DownRight.x) / 2, cy = (UpLeft.y + DownRight.y) / 2;
        const double ax = x - cx, ay = y - cy, bx = DragPoint.x - cx, by = DragPoint.y - cy;
        // A step from or to the centre itself has no direction.
        if ((ax == 0 && ay == 0) || (bx == 0 && by == 0))
            break;
        // The full-circle bearing, so the object turns with the mouse all the way round
        // instead of jumping half a turn where the mouse crosses the vertical through the centre.
        double step = std::atan2(ay, ax) - std::atan2(by, bx);
        // The difference of two bearings can pass half a turn: going from 170 to -170 degrees
        // gives -340, which becomes a step of 20.
        if (step > kPi)
            step -= 2 * M_PI;
        else if (step < -kPi)
            step += 2 * M_PI;
        Transform.Rotate(REAL(step * 180.0 / kPi), MatrixOrderPrepend);
        break;
    }
    default:
        break;
    }
}

// Overwrites the object's own corners, so a second call would convert them again.
void CBoxObj::LogicalToDevice(CDC* pDC)
{
    if (!pDC)
        return;
    POINT pts[2] = {UpLeft, DownRight};
    pDC->LPtoDP(pts, 2);
    UpLeft = pts[0];
    DownRight = pts[1];
}

CObj* CBoxObj::Clone() const
{
    auto* copy = new CBoxObj();
    CopyTo(*copy);
    return copy;
}

// Styles are copied deeply, so source and target can be changed apart; a style the source lacks is
// cleared in the target.
void CBoxObj::CopyTo(CBoxObj& target) const
{
    CopyBase(target);
    target.UpLeft = UpLeft;
    target.DownRight = DownRight;
    target.m_pShapeStyle = m_pShapeStyle ? std::make_unique<ObjStyle>(*m_pShapeStyle) : nullptr;
    target.m_pSelectStyle =
        m_pSelectStyle ? std::make_unique<ObjSelectStyle>(*m_pSelectStyle) : nullptr;
}

// Each axis is ordered alone: (10, 2) and (4, 8) become (4, 2) and (10, 8).
void CBoxObj::NormalizeCorners(POINT& a, POINT& b)
{
    if (b.x < a.x)
        std::swap(a.x, b.x);
    if (b.y < a.y)
        std::swap(a.y, b.y);
}

void CBoxObj::GetBoundingRect(RECT* rect) const
{
    POINT a = UpLeft, b = DownRight;
    NormalizeCorners(a, b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

// Null without a shape style, and also when the style has no blend; the style keeps ownership. The
// three getters below follow the same pattern.
ObjBlend* CBoxObj::GetBlend() const
{
    return m_pShapeStyle ? m_pShapeStyle->m_blend.get() : nullptr;
}

ObjShadow* CBoxObj::GetShadow() const
{
    return m_pShapeStyle ? m_pShapeStyle->m_shadow.get() : nullptr;
}

ObjBevel* CBoxObj::GetBevel() const
{
    return m_pShapeStyle ? m_pShapeStyle->m_bevel.get() : nullptr;
}

ObjSmoothEdge* CBoxObj::GetSmoothEdge() const
{
    return m_pShapeStyle ? m_pShapeStyle->m_smoothEdge.get() : nullptr;
}

// Stops at the first part that fails and does not take back what earlier parts wrote.
bool CBoxObj::Save(const QString& keyPath) const
{
    if (!CObj::Save(keyPath))
        return false;
    if (m_pShapeStyle && !m_pShapeStyle->Save(SettingsKey::Sub(keyPath, objkeys::ShapeProperties)))
        return false;
    if (m_pSelectStyle &&
        !m_pSelectStyle->Save(SettingsKey::Sub(keyPath, objkeys::SelectProperties)))
        return false;
    return BoxFields().Save(keyPath, *this);
}

bool CBoxObj::Load(const QString& keyPath)
{
    if (!CObj::Load(keyPath))
        return false;
    if (IsDrawnObjectType(ObjectType)) {
        // Read into a fresh style that replaces the current one only when loading succeeds. If it
        // fails the old style is dropped as well, and HasStyle turns false.
        auto style = std::make_unique<ObjStyle>();
        if (style->Load(SettingsKey::Sub(keyPath, objkeys::ShapeProperties))) {
            // A box's outline stays inside its box, so the drawn bounds match the box, whatever
            // alignment the stored pen gives.
            style->m_pen->SetAlignment(Gdiplus::PenAlignmentInset);
            m_pShapeStyle = std::move(style);
        } else
            m_pShapeStyle.reset();
    }
    return BoxFields().Load(keyPath, *this);
}

// Returns the lowest matching handle, so 0 hides 1 at the shared centre, and 1 is reached through
// the outline. For a box from 100 to 200 the outline band lies between an outer rectangle from 95
// to 205 and an inner one from 103 to 197. A box up to 6 wide or high has no inner part, so any
// point of the outer rectangle that is off the handles gives 1.
int CBoxObj::BoxHitTest(int x, int y, int handleCount) const
{
    const POINT p = MapToObject(x, y);
    for (int n = 0; n < handleCount; ++n) {
        const POINT h = GetHandlePos(n);
        if (PtInRect(RECT{h.x - 5, h.y - 5, h.x + 5, h.y + 5}, p))
            return n;
    }
    POINT a = UpLeft, b = DownRight;
    NormalizeCorners(a, b);
    const RECT outer{a.x - 5, a.y - 5, b.x + 5, b.y + 5};
    const RECT inner{outer.left + 8, outer.top + 8, outer.right - 8, outer.bottom - 8};
    if (PtInRect(outer, p) && !PtInRect(inner, p))
        return 1;
    return -1;
}

int CBoxObj::HitTest(int x, int y) const
{
    return BoxHitTest(x, y, GetHandleCount());
}

// Corner handles 6 to 9 follow the stored corners, not the ordered ones, so a handle stays with
// the corner it drags after the two have crossed.
POINT CBoxObj::GetHandlePos(int n) const
{
    const LONG mx = (UpLeft.x + DownRight.x) / 2, my = (UpLeft.y + DownRight.y) / 2;
    switch (n) {
    case 0:
    case 1:
        return POINT{mx, my};
    case 2:
        return POINT{mx, UpLeft.y};
    case 3:
        return POINT{UpLeft.x, my};
    case 4:
        return POINT{DownRight.x, my};
    case 5:
        return POINT{mx, DownRight.y};
    case 6:
        return UpLeft;
    case 7:
        return POINT{DownRight.x, UpLeft.y};
    case 8:
        return POINT{UpLeft.x, DownRight.y};
    case 9:
        return DownRight;
    default:
        return POINT{0, 0};
    }
}

void CBoxObj::ResetGeometry()
{
    HandleType = HANDLE_RESIZE;
    UpLeft = POINT{0, 0};
    DownRight = POINT{0, 0};
}

void CBoxObj::RenderToImage(FCObjImage& img)
{
    RenderObject(this, &img, nullptr,
                 RenderAntialias(*this, m_pShapeStyle ? &m_pShapeStyle->SmoothingMode : nullptr));
}
