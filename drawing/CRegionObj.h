#pragma once
// A region: an area taken from the editor's region selection, moved as a whole; it has no
// handles and no tracker.

#include "drawing/CObj.h"

#include <memory>
#include <vector>

class CRegionObj : public CObj
{
public:
    ObjKind Kind() const override { return ObjKind::Region; }
    QString KindName() const override { return QStringLiteral("Region Object"); }
    explicit CRegionObj(const ObjSelectStyle& style);
    CRegionObj();

    bool HasStyle() const override { return m_pShapeStyle != nullptr; }
    // A region is filled, never outlined.
    ObjDrawStyle GetDrawStyle() const override;
    void ApplyOptions(const DrawToolSettings& settings) override;
    void DrawTracker(CDC*) override {}
    void RenderToImage(FCObjImage& img) override;
    void Offset(int dx, int dy) override;
    void Scale(float, float) override {}
    void DrawHandles(CDC*) override {}
    UINT GetHandleCursor() const override { return IDC_ARROW; }
    void MoveHandle(int, int) override {}
    void LogicalToDevice(CDC*) override {}
    CObj* Clone() const override;
    void GetBoundingRect(RECT* rect) const override { *rect = Bounds; }
    ObjBlend* GetBlend() const override;
    int HitTest(int, int) const override { return -1; }
    int GetHandleCount() const override { return 9; }
    POINT GetHandlePos(int) const override { return POINT{0, 0}; }
    void ResetGeometry() override;

    // The region of a window-system region, given as its rectangles; the bounds follow.
    void SetRegion(const std::vector<RECT>& rects);
    Gdiplus::Region* GetRegion() const { return m_pRegion.get(); }
    ObjStyle* GetShapeStyle() const { return m_pShapeStyle.get(); }
    void CopyTo(CRegionObj& target) const;

    RECT Bounds{0, 0, 0, 0};

private:
    std::unique_ptr<Gdiplus::Region> m_pRegion;
    std::unique_ptr<ObjStyle> m_pShapeStyle;
    std::unique_ptr<ObjSelectStyle> m_pSelectStyle;
};
