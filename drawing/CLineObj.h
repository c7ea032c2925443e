/*
 * Declares a line held as two free end points plus a pen style it owns. PlaceAt puts both points
 * on one spot, and StretchTo then moves the end alone, which draws the line out. Without a style
 * HasStyle is false and the blend, shadow and smooth edge getters return null.
 */
#pragma once
// The straight line.

#include "drawing/CObj.h"

#include <memory>

class CLineObj : public CObj
{
public:
    ObjKind Kind() const override { return ObjKind::Line; }
    QString KindName() const override { return QStringLiteral("Line Object"); }
    StyleFamily GetStyleFamily() const override { return STYLE_FAMILY_LINE; }
    void PlaceAt(int x, int y) override
    {
        SetStartPoint(x, y);
        SetEndPoint(x, y);
    }
    void StretchTo(int x, int y) override { SetEndPoint(x, y); }
    void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const override;
    explicit CLineObj(const PenObjStyle& style);
    CLineObj();

    bool HasStyle() const override { return m_pLineStyle != nullptr; }
    // The result holds raw pointers into the owned style, so it must not be kept across a call
    // that replaces the style.
    ObjDrawStyle GetDrawStyle() const override { return LineDrawStyle(m_pLineStyle.get()); }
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
    ObjSmoothEdge* GetSmoothEdge() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    int HitTest(int x, int y) const override;
    // Numbered from 1: middle, start, end.
    int GetHandleCount() const override { return 3; }
    POINT GetHandlePos(int n) const override;
    void ResetGeometry() override;

    void SetStartPoint(int x, int y) { Start = POINT{x, y}; }
    void SetEndPoint(int x, int y) { End = POINT{x, y}; }
    void CopyTo(CLineObj& target) const;
    PenObjStyle* GetLineStyle() const { return m_pLineStyle.get(); }

    // The two points are in no particular order; GetBoundingRect gives the sorted rectangle.
    POINT Start{0, 0};
    POINT End{0, 0};

private:
    // Null for a line built without a style, and ApplyOptions leaves it null.
    std::unique_ptr<PenObjStyle> m_pLineStyle;
};
