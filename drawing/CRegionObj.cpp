/*
 * Holds an object whose shape is a GDI+ region, together with a cached bounding rectangle.
 * SetRegion, Offset, CopyTo and ResetGeometry change the two together, and any new code that
 * alters the region must do the same. Drawing fills the region with the shape style's brush and
 * uses no pen.
 */
#include "drawing/CRegionObj.h"

#include "drawing/ObjectRenderer.h"

CRegionObj::CRegionObj(const ObjSelectStyle& style)
    : m_pSelectStyle(std::make_unique<ObjSelectStyle>(style))
{
    ObjectType = OBJ_REGION_SELECTION;
    CRegionObj::ResetGeometry();
}

CRegionObj::CRegionObj()
{
    ObjectType = OBJ_REGION;
    CRegionObj::ResetGeometry();
}

void CRegionObj::ApplyOptions(const DrawToolSettings& settings)
{
    // Only styles already present are renewed, so a selection stays a selection.
    if (m_pSelectStyle)
        m_pSelectStyle = std::make_unique<ObjSelectStyle>(settings.SelectStyle);
    if (m_pShapeStyle)
        m_pShapeStyle = std::make_unique<ObjStyle>(settings.ShapeStyle);
}

void CRegionObj::Offset(int dx, int dy)
{
    if (m_pRegion)
        m_pRegion->Translate(dx, dy);
    Bounds.left += dx;
    Bounds.right += dx;
    Bounds.top += dy;
    Bounds.bottom += dy;
}

CObj* CRegionObj::Clone() const
{
    auto* copy = new CRegionObj();
    CopyTo(*copy);
    return copy;
}

void CRegionObj::CopyTo(CRegionObj& target) const
{
    CopyBase(target);
    // The region is cloned because each object deletes its own; sharing the pointer would free it
    // twice.
    target.m_pRegion.reset(m_pRegion ? m_pRegion->Clone() : nullptr);
    target.Bounds = Bounds;
    target.m_pShapeStyle = m_pShapeStyle ? std::make_unique<ObjStyle>(*m_pShapeStyle) : nullptr;
    target.m_pSelectStyle =
        m_pSelectStyle ? std::make_unique<ObjSelectStyle>(*m_pSelectStyle) : nullptr;
}

ObjDrawStyle CRegionObj::GetDrawStyle() const
{
    ObjDrawStyle style = ShapeDrawStyle(m_pShapeStyle.get());
    style.pen = nullptr;
    style.usePen = false;
    style.fillsRegion = true;
    // Borrowed, not copied: the record is valid only until SetRegion or ResetGeometry replaces the
    // region.
    style.region = m_pRegion.get();
    return style;
}

ObjBlend* CRegionObj::GetBlend() const
{
    return m_pShapeStyle ? m_pShapeStyle->m_blend.get() : nullptr;
}

void CRegionObj::ResetGeometry()
{
    m_pRegion.reset();
    Bounds = RECT{0, 0, 0, 0};
}

void CRegionObj::SetRegion(const std::vector<RECT>& rects)
{
    m_pRegion.reset(Gdiplus::Region::FromRects(rects));
    Gdiplus::Rect b;
    m_pRegion->GetBounds(&b);
    // Turns position and size into edges: X 5 with Width 20 gives left 5 and right 25.
    Bounds = RECT{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
}

void CRegionObj::RenderToImage(FCObjImage& img)
{
    RenderObject(this, &img, nullptr,
                 RenderAntialias(*this, m_pShapeStyle ? &m_pShapeStyle->SmoothingMode : nullptr));
}
