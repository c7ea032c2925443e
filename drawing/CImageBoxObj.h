#pragma once
// The image box: stamps, picture frames, clips and the image-box selection.

#include "drawing/CBoxObj.h"
#include "imaging/FCObjImage.h"

#include <memory>

template <class T> class OptionFields;

// Kinds of image box (the stored "StampType").
enum StampTypeCode
{
    STAMP_CLIP = 2,
    STAMP_TYPE3 = 3,
    STAMP_FILE_FRAME = 4,
    STAMP_FILE = 5
};

class CImageBoxObj : public CBoxObj
{
public:
    ObjKind Kind() const override { return ObjKind::Stamp; }
    QString KindName() const override { return QStringLiteral("Stamp Object"); }
    StyleFamily GetStyleFamily() const override { return STYLE_FAMILY_STAMP; }
    SelectionShape GetSelectionShape() const override { return SelectionShape::Picture; }
    CImageBoxObj(const StampProperties& props, int stampType);
    CImageBoxObj(const ObjSelectStyle& style, int stampType);
    CImageBoxObj(const ClipProperties& props, int stampType);
    explicit CImageBoxObj(int stampType);

    bool HasStyle() const override { return m_pShapeStyle || m_pStamp; }
    void ApplyOptions(const DrawToolSettings& settings) override;
    void DrawTracker(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void RenderToImage(FCObjImage& img) override;
    void Scale(float fx, float fy) override;
    ObjBlend* GetBlend() const override;
    ObjShadow* GetShadow() const override;
    ObjBevel* GetBevel() const override { return nullptr; }
    ObjSmoothEdge* GetSmoothEdge() const override;
    CObj* Clone() const override;
    bool Save(const QString& key) const override;
    bool Load(const QString& key) override;
    // Its values after the box's: the stamp's or the clip's record in a sub-key, then
    // "StampType" (read first: it says which record there is) and "FrameWidth".
    static const OptionFields<CImageBoxObj>& Fields();

    void CopyTo(CImageBoxObj& target) const;
    FCObjImage* GetImage() const { return m_pImage.get(); }
    void SetImage(std::unique_ptr<FCObjImage> image) { m_pImage = std::move(image); }
    StampProperties* GetStampProperties() const { return m_pStamp.get(); }
    ClipProperties* GetClipProperties() const { return m_pClip.get(); }

    int StampType;
    int FrameWidth = 0;

private:
    // Replaces the texture by a w x h frame of it, FrameWidth wide.
    bool BuildFrame(FCObjImage& texture, int w, int h);

    std::unique_ptr<FCObjImage> m_pImage;
    std::unique_ptr<StampProperties> m_pStamp;
    std::unique_ptr<ClipProperties> m_pClip;
};
