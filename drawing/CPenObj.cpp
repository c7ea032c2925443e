/*
 * Keeps an object as a list of points and edits, draws and stores it: freehand lines and lasso
 * selections in the base class, polygons and curves in the derived one. Which style pointer is set
 * decides what the object is: a line or shape style makes it drawn, while one without either is
 * treated as a selection. Handle numbers tie HitTest, GetHandlePos and MoveHandle together: 0 and
 * 1 both mean the centroid, and n from 2 up means point n - 2. The polygon class runs the base
 * step first when it copies, saves, loads or applies options, then adds its shape style.
 */
#include "drawing/CPenObj.h"

#include "drawing/ObjectPaths.h"
#include "drawing/ObjectRenderer.h"
#include "drawing/SettingsKey.h"
#include "platform/registry/OptionFields.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// Shared by all polygon objects, so each DrawTracker call moves the ants on by one step, whichever
// object it is for.
int g_polygonTrackerCounter = 0;

constexpr const char* kPointCount = "ptSize";
// A polygon's kind, after the pen object's values.
const OptionFields<CPolygonObj>& PolygonFields()
{
    // Built once on first use. Save and Load both go through this table, so the stored name cannot
    // differ between them.
    static const OptionFields<CPolygonObj> fields{optionfields::Field("PolygonType", &CPolygonObj::PolygonType)};
    return fields;
}

QString PointName(int i, char axis)
{
    // Point 12 gives "pt12X" and "pt12Y". Stored objects depend on this form, so changing it makes
    // their points unreadable.
    return QStringLiteral("pt%1%2").arg(i).arg(QChar(axis));
}

// Serves only the constructor that takes a line style; a code without a case of its own, the
// closed ones included, becomes OBJ_PEN.
int PolygonObjectType(int polygonType)
{
    switch (polygonType) {
    case POLYGON_POLYLINE:
        return OBJ_POLYLINE;
    case POLYGON_BEZIER:
        return OBJ_BEZIER;
    case POLYGON_CURVE:
        return OBJ_CURVE;
    case POLYGON_NO_PATH:
        return OBJ_POLYGON_TYPE5;
    default:
        return OBJ_PEN;
    }
}

} // namespace

// --- CPenObj --------------------------------------------------------------------------------

CPenObj::CPenObj(const PenObjStyle& style) : m_pLineStyle(std::make_unique<PenObjStyle>(style))
{
    ObjectType = OBJ_PEN;
    CPenObj::ResetGeometry();
}

CPenObj::CPenObj(const ObjSelectStyle& style)
    : m_pSelectStyle(std::make_unique<ObjSelectStyle>(style))
{
    ObjectType = OBJ_LASSO_SELECTION;
    CPenObj::ResetGeometry();
}

CPenObj::CPenObj()
{
    ObjectType = OBJ_LASSO_SELECTION;
    CPenObj::ResetGeometry();
}

void CPenObj::ApplyOptions(const DrawToolSettings& settings)
{
    // Only a style the object already holds is replaced, so new options never turn a selection
    // into a drawn line or the reverse. The old style object is destroyed, which ends any pointer
    // obtained earlier from GetLineStyle, GetBlend and the like.
    if (m_pLineStyle)
        m_pLineStyle = std::make_unique<PenObjStyle>(settings.LineStyle);
    if (m_pSelectStyle)
        m_pSelectStyle = std::make_unique<ObjSelectStyle>(settings.SelectStyle);
}

void CPenObj::DrawTracker(CDC* pDC)
{
    // A freehand line shows itself while it is drawn rather than an outline of its own.
    RenderObject(this, nullptr, pDC, 0);
}

void CPenObj::Draw(CDC* pDC)
{
    if (pDC)
        RenderObject(this, nullptr, pDC, 0);
}

void CPenObj::RenderToImage(FCObjImage& img)
{
    // A null mode pointer tells RenderAntialias that there is no line style to take the smoothing
    // from.
    RenderObject(this, &img, nullptr,
                 RenderAntialias(*this, m_pLineStyle ? &m_pLineStyle->SmoothingMode : nullptr));
}

void CPenObj::Offset(int dx, int dy)
{
    for (POINT& p : Points) {
        p.x += dx;
        p.y += dy;
    }
}

void CPenObj::Scale(float fx, float fy)
{
    // Scales about the origin, not the centroid, and truncates toward zero: 7 by 1.5 gives 10, and
    // -7 gives -10. The rounding loss stays in the points, so repeated scaling adds it up.
    for (POINT& p : Points) {
        p.x = LONG(p.x * fx);
        p.y = LONG(p.y * fy);
    }
}

void CPenObj::DrawHandles(CDC* pDC)
{
    if (!pDC)
        return;
    const int n = GetHandleCount();
    if (n > 0) {
        const POINT c = GetHandlePos(0);
        pDC->Ellipse(c.x - 3, c.y - 3, c.x + 4, c.y + 4);
    }
    // Starts at 2 because handles 0 and 1 share the centroid, already marked by the circle above.
    for (int i = 2; i < n; ++i) {
        const POINT p = GetHandlePos(i);
        const POINT a{p.x - 3, p.y - 3}, b{p.x + 3, p.y - 3}, c{p.x + 3, p.y + 3},
            d{p.x - 3, p.y + 3};
        DrawAntsLine(pDC, a, b);
        DrawAntsLine(pDC, b, c);
        DrawAntsLine(pDC, c, d);
        DrawAntsLine(pDC, d, a);
        pDC->PatBlt(p.x - 2, p.y - 2, 3, 3, DSTINVERT);
    }
}

UINT CPenObj::GetHandleCursor() const
{
    return CurrentHandle == 1 ? IDC_SIZEALL : IDC_CROSS;
}

void CPenObj::MoveHandle(int x, int y)
{
    // The centroid handles move the whole object by the distance from DragPoint, so the caller
    // must set DragPoint after each move. With DragPoint at (10, 10), a mouse at (13, 9) shifts
    // every point by (3, -1); leaving DragPoint there would add that distance again at the next
    // move.
    if (CurrentHandle == 0 || CurrentHandle == 1) {
        Offset(x - DragPoint.x, y - DragPoint.y);
    } else if (CurrentHandle >= 2 && CurrentHandle - 2 < int(Points.size())) {
        // A point handle takes the mouse position as it is, so DragPoint plays no part.
        // CurrentHandle of -1 reaches neither branch and changes nothing.
        Points[size_t(CurrentHandle - 2)] = POINT{x, y};
    }
}

void CPenObj::LogicalToDevice(CDC* pDC)
{
    // Converts the stored points in place, so a second call would convert them again.
    if (pDC && !Points.empty())
        pDC->LPtoDP(Points.data(), int(Points.size()));
}

CObj* CPenObj::Clone() const
{
    auto* copy = new CPenObj();
    CopyTo(*copy);
    return copy;
}

// Points are appended to those the target already has, so a target needs an empty list to become
// an exact copy; Clone passes a new object. Styles are duplicated, never shared.
void CPenObj::CopyTo(CPenObj& target) const
{
    CopyBase(target);
    target.Points.insert(target.Points.end(), Points.begin(), Points.end());
    target.m_pLineStyle = m_pLineStyle ? std::make_unique<PenObjStyle>(*m_pLineStyle) : nullptr;
    target.m_pSelectStyle =
        m_pSelectStyle ? std::make_unique<ObjSelectStyle>(*m_pSelectStyle) : nullptr;
}

void CPenObj::GetBoundingRect(RECT* rect) const
{
    // Without points the caller's rectangle is left untouched, so it must be initialised
    // beforehand.
    if (Points.empty())
        return;
    // Right and bottom are the largest point coordinates themselves, not one past them: a single
    // point gives a rectangle of zero size.
    RECT r{Points[0].x, Points[0].y, Points[0].x, Points[0].y};
    for (const POINT& p : Points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    *rect = r;
}

ObjBlend* CPenObj::GetBlend() const
{
    return m_pLineStyle ? m_pLineStyle->m_blend.get() : nullptr;
}

ObjShadow* CPenObj::GetShadow() const
{
    return m_pLineStyle ? m_pLineStyle->m_shadow.get() : nullptr;
}

ObjSmoothEdge* CPenObj::GetSmoothEdge() const
{
    return m_pLineStyle ? m_pLineStyle->m_smoothEdge.get() : nullptr;
}

int CPenObj::HitTest(int x, int y) const
{
    const POINT m{x, y};
    // Points are tested before the centroid, so a vertex lying on it can still be grabbed, and of
    // overlapping points the lowest index wins. PtInRect leaves out the right and bottom edges, so
    // a point at x = 20 is hit from 16 to 23.
    for (size_t i = 0; i < Points.size(); ++i) {
        const POINT& p = Points[i];
        if (PtInRect(RECT{p.x - 4, p.y - 4, p.x + 4, p.y + 4}, m))
            return int(i) + 2;
    }
    const POINT c = GetCentroid();
    if (PtInRect(RECT{c.x - 5, c.y - 5, c.x + 5, c.y + 5}, m))
        return 1;
    return -1;
}

POINT CPenObj::GetHandlePos(int n) const
{
    if (n == 0 || n == 1)
        return GetCentroid();
    if (n >= 2 && n - 2 < int(Points.size()))
        return Points[size_t(n - 2)];
    return POINT{0, 0};
}

void CPenObj::RemoveLastPoint()
{
    if (!Points.empty())
        Points.pop_back();
}

POINT CPenObj::GetCentroid() const
{
    if (Points.empty())
        return POINT{0, 0};
    // The sums are 64-bit so that many large coordinates cannot overflow them. The division
    // truncates: (0, 0), (10, 0) and (10, 5) give (6, 1).
    long long sx = 0, sy = 0;
    for (const POINT& p : Points) {
        sx += p.x;
        sy += p.y;
    }
    const auto n = static_cast<long long>(Points.size());
    return POINT{LONG(sx / n), LONG(sy / n)};
}

std::vector<POINT> CPenObj::GetOffsetPoints(int dx, int dy) const
{
    std::vector<POINT> out(Points);
    for (POINT& p : out) {
        p.x -= dx;
        p.y -= dy;
    }
    return out;
}

bool CPenObj::Save(const QString& keyPath) const
{
    if (!CObj::Save(keyPath))
        return false;
    if (m_pLineStyle && !m_pLineStyle->Save(SettingsKey::Sub(keyPath, objkeys::LineProperties)))
        return false;
    if (m_pSelectStyle &&
        !m_pSelectStyle->Save(SettingsKey::Sub(keyPath, objkeys::SelectProperties)))
        return false;
    // The count is written before the points because Load reads it to know how many pairs to ask
    // for. A failed write returns at once and leaves the values already stored.
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    if (!key.WriteInt(kPointCount, int(Points.size())))
        return false;
    for (size_t i = 0; i < Points.size(); ++i)
        if (!key.WriteInt(PointName(int(i), 'X'), Points[i].x) ||
            !key.WriteInt(PointName(int(i), 'Y'), Points[i].y))
            return false;
    return true;
}

// Any point count loads, two-point lines included; the points are read one by one, so a
// damaged count fails at the first missing point instead of reserving room for it.
bool CPenObj::Load(const QString& keyPath)
{
    if (!CObj::Load(keyPath))
        return false;
    if (IsDrawnObjectType(ObjectType)) {
        m_pLineStyle.reset();
        // These two kinds are drawn with a shape style, which CPolygonObj::Load reads; asking for
        // a line style here would make them fail.
        if (ObjectType != OBJ_POLYGON && ObjectType != OBJ_CLOSED_CURVE) {
            auto style = std::make_unique<PenObjStyle>();
            if (!style->Load(SettingsKey::Sub(keyPath, objkeys::LineProperties)))
                return false;
            m_pLineStyle = std::move(style);
        }
    }
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int count = 0;
    if (!key.ReadInt(kPointCount, count) || count < 0)
        return false;
    std::vector<POINT> points;
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0;
        if (!key.ReadInt(PointName(i, 'X'), x) || !key.ReadInt(PointName(i, 'Y'), y))
            return false;
        points.push_back(POINT{x, y});
    }
    // Replaced only when every point has been read, so a failure part way keeps the old points,
    // though the base values and line style may already have changed.
    Points = std::move(points);
    return true;
}

// --- CPolygonObj ----------------------------------------------------------------------------

CPolygonObj::CPolygonObj(const ObjStyle& style, int polygonType) : PolygonType(polygonType)
{
    // The default base constructor has run and set the lasso code, so the type must be set here.
    // It also leaves the line style null, as the shape style takes its place.
    ObjectType = polygonType == POLYGON_CLOSED_CURVE ? OBJ_CLOSED_CURVE : OBJ_POLYGON;
    m_pShapeStyle = std::make_unique<ObjStyle>(style);
}

CPolygonObj::CPolygonObj(const PenObjStyle& style, int polygonType)
    : CPenObj(style), PolygonType(polygonType)
{
    ObjectType = PolygonObjectType(polygonType);
}

CPolygonObj::CPolygonObj(const ObjSelectStyle& style, int polygonType)
    : CPenObj(style), PolygonType(polygonType)
{
    ObjectType = OBJ_POLYGON_SELECTION;
}

CPolygonObj::CPolygonObj(int polygonType) : PolygonType(polygonType)
{
    ObjectType = OBJ_POLYGON;
}

void CPolygonObj::ApplyOptions(const DrawToolSettings& settings)
{
    CPenObj::ApplyOptions(settings);
    if (m_pShapeStyle)
        m_pShapeStyle = std::make_unique<ObjStyle>(settings.ShapeStyle);
}

// Returns index pairs rather than coordinates, and none for fewer than three points. Without a
// line or shape style the outline is always closed, whatever PolygonType says.
std::vector<std::pair<int, int>> CPolygonObj::TrackerLines() const
{
    std::vector<std::pair<int, int>> lines;
    const int n = int(Points.size());
    if (n < 3)
        return lines;
    auto chain = [&](bool closed) {
        if (closed)
            lines.emplace_back(0, n - 1);
        for (int i = 0; i + 1 < n; ++i)
            lines.emplace_back(i, i + 1);
    };
    if (!HasStyle()) {
        chain(true);
        return lines;
    }
    switch (PolygonType) {
    case POLYGON_CLOSED:
        chain(true);
        break;
    case POLYGON_POLYLINE:
        chain(false);
        break;
    case POLYGON_BEZIER:
        if (n >= 4)
            lines.emplace_back(3, 0);
        lines.emplace_back(2, 1);
        // Each further group of three points adds two lines. Seven points give (3, 0), (2, 1), (4,
        // 5) and (6, 3); an incomplete group is dropped by the integer division, so eight points
        // give the same.
        if (n > 4)
            for (int k = 0; k < ((n - 4) / 3) * 3; k += 3) {
                lines.emplace_back(k + 4, k + 5);
                lines.emplace_back(k + 6, k + 3);
            }
        break;
    default:
        break;
    }
    return lines;
}

void CPolygonObj::DrawTracker(CDC* pDC)
{
    // The counter is wrapped before it is used and stepped after, so the phase runs from 0 to 15
    // and starts over. It is wrapped even when nothing is drawn.
    AdvanceTrackerCounter(g_polygonTrackerCounter);
    if (!pDC || Points.size() < 3)
        return;
    AntsPhase = g_polygonTrackerCounter++;
    const bool styled = HasStyle();
    // COLORREF holds blue in its high byte, so this is blue. The old colour is put back below
    // because the context belongs to the caller.
    const COLORREF oldText = styled ? pDC->SetTextColor(0xFF0000) : 0;
    for (const auto& [a, b] : TrackerLines())
        DrawAntsLine(pDC, Points[size_t(a)], Points[size_t(b)]);
    if (styled)
        pDC->SetTextColor(oldText);
}

// Open kinds hold no shape style and so render smoothed.
void CPolygonObj::RenderToImage(FCObjImage& img)
{
    RenderObject(this, &img, nullptr,
                 RenderAntialias(*this, m_pShapeStyle ? &m_pShapeStyle->SmoothingMode : nullptr));
}

QString CPolygonObj::KindName() const
{
    // Indexed by PolygonType, so the order must follow PolygonTypeCode. POLYGON_NO_PATH is 5, past
    // the end, and gets an empty name.
    static const char* const kinds[] = {"Polygon Object", "Polylines Object", "Bezier Object",
                                        "Closed Curve Object", "Curve Object"};
    return PolygonType >= 0 && PolygonType < int(std::size(kinds))
               ? QString::fromLatin1(kinds[PolygonType])
               : QString();
}

StyleFamily CPolygonObj::GetStyleFamily() const
{
    if (IsClosedKind())
        return STYLE_FAMILY_SHAPE;
    if (PolygonType == POLYGON_POLYLINE || PolygonType == POLYGON_BEZIER)
        return STYLE_FAMILY_LINE;
    return STYLE_FAMILY_NONE;
}

CObj* CPolygonObj::Clone() const
{
    // CopyTo does not carry PolygonType over, so it has to be given to the constructor.
    auto* copy = new CPolygonObj(PolygonType);
    CopyTo(*copy);
    return copy;
}

void CPolygonObj::CopyTo(CPolygonObj& target) const
{
    CPenObj::CopyTo(target);
    target.m_pShapeStyle = m_pShapeStyle ? std::make_unique<ObjStyle>(*m_pShapeStyle) : nullptr;
}

ObjDrawStyle CPolygonObj::GetDrawStyle() const
{
    if (IsClosedKind())
        return ShapeDrawStyle(m_pShapeStyle.get());
    // POLYGON_NO_PATH lies above POLYGON_CURVE and so draws with nothing, even if it holds a line
    // style.
    if (PolygonType < 0 || PolygonType > POLYGON_CURVE)
        return {};
    return LineDrawStyle(m_pLineStyle.get());
}

ObjBlend* CPolygonObj::GetBlend() const
{
    if (IsClosedKind())
        return m_pShapeStyle ? m_pShapeStyle->m_blend.get() : nullptr;
    // Open kinds take their effects from the line style. Unlike GetDrawStyle, the range here
    // includes POLYGON_NO_PATH.
    return PolygonType >= 0 && PolygonType <= POLYGON_NO_PATH ? CPenObj::GetBlend() : nullptr;
}

ObjShadow* CPolygonObj::GetShadow() const
{
    if (IsClosedKind())
        return m_pShapeStyle ? m_pShapeStyle->m_shadow.get() : nullptr;
    return PolygonType >= 0 && PolygonType <= POLYGON_NO_PATH ? CPenObj::GetShadow() : nullptr;
}

ObjBevel* CPolygonObj::GetBevel() const
{
    // Only a shape style is asked for a bevel, so open kinds have none.
    return IsClosedKind() && m_pShapeStyle ? m_pShapeStyle->m_bevel.get() : nullptr;
}

ObjSmoothEdge* CPolygonObj::GetSmoothEdge() const
{
    if (IsClosedKind())
        return m_pShapeStyle ? m_pShapeStyle->m_smoothEdge.get() : nullptr;
    return PolygonType >= 0 && PolygonType <= POLYGON_NO_PATH ? CPenObj::GetSmoothEdge()
                                                              : nullptr;
}

bool CPolygonObj::Save(const QString& keyPath) const
{
    if (!CPenObj::Save(keyPath))
        return false;
    if (!PolygonFields().Save(keyPath, *this))
        return false;
    return !m_pShapeStyle ||
           m_pShapeStyle->Save(SettingsKey::Sub(keyPath, objkeys::ShapeProperties));
}

bool CPolygonObj::Load(const QString& keyPath)
{
    if (!CPenObj::Load(keyPath))
        return false;
    // Must come before the IsClosedKind test, which depends on the PolygonType read here;
    // ObjectType was already set by the base Load.
    if (!PolygonFields().Load(keyPath, *this))
        return false;
    if (IsClosedKind()) {
        if (IsDrawnObjectType(ObjectType)) {
            auto style = std::make_unique<ObjStyle>();
            if (style->Load(SettingsKey::Sub(keyPath, objkeys::ShapeProperties)))
                m_pShapeStyle = std::move(style);
            else
                m_pShapeStyle.reset();
        }
        if (!m_pShapeStyle)
            return false;
    }
    return true;
}

void CPenObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const
{
    // The path is built from the object itself, so the box size and forImage have no effect.
    // Polygons use this too, as CPolygonObj does not override it.
    AddPointPath(*this, path);
}
