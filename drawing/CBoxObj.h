/*
 * Declares the rectangle and, through its virtual methods, the base that the ellipse and circle
 * classes build on. An object is placed with PlaceAt, grown with StretchTo and later edited
 * through HitTest and MoveHandle, which work on UpLeft and DownRight. A derived class may give the
 * two points another meaning, as the circle does with centre and rim point, and then replaces the
 * methods that depend on it.
 */
#pragma once
// The rectangle object, whose ten handles, hit test, handle dragging, tracker and transform are
// the defaults of the box family.

#include "drawing/CObj.h"

#include <memory>

class CBoxObj : public CObj
{
public:
    ObjKind Kind() const override { return ObjKind::Rectangle; }
    QString KindName() const override { return QStringLiteral("Rectangle Object"); }
    StyleFamily GetStyleFamily() const override { return STYLE_FAMILY_SHAPE; }
    SelectionShape GetSelectionShape() const override { return SelectionShape::Rectangle; }
    // Both corners start on one point, so the object has no size until StretchTo moves DownRight.
    void PlaceAt(int x, int y) override
    {
        SetTopLeft(x, y);
        SetBottomRight(x, y);
    }
    void StretchTo(int x, int y) override { SetBottomRight(x, y); }
    explicit CBoxObj(const ObjStyle& style);
    explicit CBoxObj(const ObjSelectStyle& style);
    CBoxObj();

    bool HasStyle() const override { return m_pShapeStyle != nullptr; }
    ObjDrawStyle GetDrawStyle() const override { return ShapeDrawStyle(m_pShapeStyle.get()); }
    void ApplyOptions(const DrawToolSettings& settings) override;
    void DrawTracker(CDC* pDC) override;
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
    ObjBevel* GetBevel() const override;
    ObjSmoothEdge* GetSmoothEdge() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int HitTest(int x, int y) const override;
    // Has to agree with the cases in GetHandlePos, which gives (0, 0) for other numbers.
    int GetHandleCount() const override { return 10; }
    POINT GetHandlePos(int n) const override;
    void ResetGeometry() override;

    void SetTopLeft(int x, int y) { UpLeft = POINT{x, y}; }
    void SetBottomRight(int x, int y) { DownRight = POINT{x, y}; }
    void CopyTo(CBoxObj& target) const;
    static void NormalizeCorners(POINT& a, POINT& b);

    void ResizeByHandle(int x, int y);
    void TransformByHandle(int x, int y);

    ObjStyle* GetShapeStyle() const { return m_pShapeStyle.get(); }
    ObjSelectStyle* GetSelectStyle() const { return m_pSelectStyle.get(); }

    // Not kept in order: a drag to the upper left puts UpLeft to the right of and below DownRight.
    POINT UpLeft{0, 0};
    POINT DownRight{0, 0};
    // Dragging handles turns Transform and leaves this value alone.
    double Rotate = 0;

protected:
    // The box family's own hit test over the first count handles.
    int BoxHitTest(int x, int y, int handleCount) const;
    // The box handles through the object's transform.
    void DrawBoxHandles(CDC* pDC) const;

    // Each constructor sets at most one of the two styles; HasStyle looks at this one alone.
    std::unique_ptr<ObjStyle> m_pShapeStyle;
    std::unique_ptr<ObjSelectStyle> m_pSelectStyle;
};
