#pragma once
// The edge-decorated rectangle of the edge effect, and the editor's bounding box.

#include "drawing/CBoxObj.h"

class CExtendedBoxObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::ExtendedBox; }
    QString KindName() const override { return QStringLiteral("Extended Box Object"); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    CExtendedBoxObj(int unitSize, int leftEdge, int topEdge, int rightEdge, int bottomEdge,
                    int edgeStyle, const ObjStyle& style);

    // Appends the decoration strips of the enabled edges of the rectangle (0, 0, w, h).
    void BuildEdgePath(Gdiplus::GraphicsPath& path, const RECT& rect) const;
    // Fills the strip with count copies of the unit shape, each unit long.
    void BuildEdgeUnitStrip(Gdiplus::GraphicsPath& strip, int count, int unit) const;

    int UnitSize;
    int LeftEdge;
    int TopEdge;
    int RightEdge;
    int BottomEdge;
    int EdgeStyle;
};

class CBoundingBoxObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::BoundingBox; }
    CBoundingBoxObj() = default;
    CObj* Clone() const override;
};
