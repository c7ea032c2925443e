#pragma once
// Point-list objects: the freehand line (and lasso selection) and the polygon and curve family.

#include "drawing/CObj.h"

#include <memory>
#include <vector>

// How the path runs through a polygon's points.
enum PolygonTypeCode
{
    POLYGON_CLOSED = 0,
    POLYGON_POLYLINE = 1,
    POLYGON_BEZIER = 2,
    POLYGON_CLOSED_CURVE = 3,
    POLYGON_CURVE = 4,
    POLYGON_NO_PATH = 5
};

class CPenObj : public CObj
{
public:
    ObjKind Kind() const override { return ObjKind::FreeHand; }
    QString KindName() const override { return QStringLiteral("Free Hand Object"); }
    StyleFamily GetStyleFamily() const override { return STYLE_FAMILY_LINE; }
    SelectionShape GetSelectionShape() const override { return SelectionShape::Outline; }
    void PlaceAt(int x, int y) override { AddPoint(x, y); }
    void StretchTo(int x, int y) override { AddPoint(x, y); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CPenObj(const PenObjStyle& style);
    explicit CPenObj(const ObjSelectStyle& style);
    CPenObj();

    bool HasStyle() const override { return m_pLineStyle != nullptr; }
    ObjDrawStyle GetDrawStyle() const override { return LineDrawStyle(m_pLineStyle.get()); }
    void ApplyOptions(const DrawToolSettings& settings) override;
    void DrawTracker(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void RenderToImage(FCObjImage& img) override;
    void Offset(int dx, int dy) override;
    void Scale(float fx, float fy) override;
    void DrawHandles(CDC* pDC) override;
    UINT GetHandleCursor() const override;
    void MoveHandle(int x, int y) override;
    void LogicalToDevice(CDC* pDC) override;
    CObj* Clone() const override;
    void GetBoundingRect(RECT* rect) const override;
    ObjBlend* GetBlend() const override;
    ObjShadow* GetShadow() const override;
    ObjSmoothEdge* GetSmoothEdge() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int HitTest(int x, int y) const override;
    int GetHandleCount() const override { return int(Points.size()) + 2; }
    POINT GetHandlePos(int n) const override;
    void ResetGeometry() override { Points.clear(); }
    virtual void AddPoint(int x, int y) { Points.push_back(POINT{x, y}); }

    void RemoveLastPoint();
    // The mean of the points; the origin for an object without points.
    POINT GetCentroid() const;
    // Every point minus (dx, dy).
    std::vector<POINT> GetOffsetPoints(int dx, int dy) const;
    void CopyTo(CPenObj& target) const;

    PenObjStyle* GetLineStyle() const { return m_pLineStyle.get(); }
    ObjSelectStyle* GetSelectStyle() const { return m_pSelectStyle.get(); }

    std::vector<POINT> Points;

protected:
    std::unique_ptr<PenObjStyle> m_pLineStyle;
    std::unique_ptr<ObjSelectStyle> m_pSelectStyle;
};

class CPolygonObj : public CPenObj
{
public:
    ObjKind Kind() const override { return ObjKind::Polygon; }
    QString KindName() const override;
    // Closed polygons and curves are shapes; polylines and Bézier lines are lines.
    StyleFamily GetStyleFamily() const override;
    CPolygonObj(const ObjStyle& style, int polygonType);
    CPolygonObj(const PenObjStyle& style, int polygonType);
    CPolygonObj(const ObjSelectStyle& style, int polygonType);
    explicit CPolygonObj(int polygonType);

    bool HasStyle() const override { return m_pLineStyle || m_pShapeStyle; }
    // A closed kind draws with its shape style, an open one with its line; an unknown kind draws
    // nothing.
    ObjDrawStyle GetDrawStyle() const override;
    void ApplyOptions(const DrawToolSettings& settings) override;
    void DrawTracker(CDC* pDC) override;
    void RenderToImage(FCObjImage& img) override;
    CObj* Clone() const override;
    ObjBlend* GetBlend() const override;
    ObjShadow* GetShadow() const override;
    ObjBevel* GetBevel() const override;
    ObjSmoothEdge* GetSmoothEdge() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    void ResetGeometry() override {}

    void CopyTo(CPolygonObj& target) const;
    bool IsClosedKind() const
    {
        return PolygonType == POLYGON_CLOSED || PolygonType == POLYGON_CLOSED_CURVE;
    }
    ObjStyle* GetShapeStyle() const { return m_pShapeStyle.get(); }
    // The tracker lines of the current points (pairs of point indexes), as DrawTracker draws
    // them.
    std::vector<std::pair<int, int>> TrackerLines() const;

    int PolygonType;

protected:
    std::unique_ptr<ObjStyle> m_pShapeStyle;
};
