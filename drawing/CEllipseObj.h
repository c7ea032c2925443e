#pragma once
// The ellipse, the circle (its two points are centre and rim) and the circle with a control
// point, drawn as a star, polygon or flower.

#include "drawing/CBoxObj.h"

class CEllipseObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::Ellipse; }
    // Only the symmetric shapes have a name among the ellipses.
    QString KindName() const override { return {}; }
    SelectionShape GetSelectionShape() const override { return SelectionShape::Ellipse; }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CEllipseObj(const ObjStyle& style);
    explicit CEllipseObj(const ObjSelectStyle& style);
    CEllipseObj();

    void DrawTracker(CDC* pDC) override;
    CObj* Clone() const override;
};

class CCircleObj : public CEllipseObj
{
public:
    ObjKind Kind() const override { return ObjKind::Circle; }
    explicit CCircleObj(const ObjStyle& style);
    explicit CCircleObj(const ObjSelectStyle& style);
    CCircleObj();

    void DrawTracker(CDC* pDC) override;
    void GetBoundingRect(RECT* rect) const override;
    // The centre, the four rim points (top, left, right, bottom): six handles, the first two
    // sharing the centre.
    int GetHandleCount() const override { return 6; }
    POINT GetHandlePos(int n) const override;
    UINT GetHandleCursor() const override;
    void MoveHandle(int x, int y) override;
    int HitTest(int x, int y) const override;
    CObj* Clone() const override;

    // The radius: the distance from centre to rim point, truncated.
    int GetRadius() const;
    // A distance computed the way the radius is.
    static int Distance(int dx, int dy);
};

class CExtendedCircleObj : public CCircleObj
{
public:
    ObjKind Kind() const override { return ObjKind::SymmetricShape; }
    // Named after the line its shape style draws with.
    QString KindName() const override;
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CExtendedCircleObj(const ObjStyle& style);

    int GetHandleCount() const override { return 3; }
    POINT GetHandlePos(int n) const override;
    void MoveHandle(int x, int y) override;
    int HitTest(int x, int y) const override;
    void Scale(float fx, float fy) override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;

    int ControlPointX = 100; // percent of half the span from centre to rim point
    int ControlPointY = 100;

private:
    CExtendedCircleObj() = default;
};
