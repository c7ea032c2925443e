#include "drawing/CImageBoxObj.h"

#include "drawing/SettingsKey.h"

namespace {

int g_imageBoxTrackerCounter = 0;

constexpr const char* kStampProperties = "\\StampProperties";
constexpr const char* kClipProperties = "\\ClipProperties";
constexpr const char* kStampType = "StampType";
constexpr const char* kFrameWidth = "FrameWidth";

} // namespace

CImageBoxObj::CImageBoxObj(const StampProperties& props, int stampType)
    : StampType(stampType), m_pStamp(std::make_unique<StampProperties>(props))
{
    ObjectType = OBJ_STAMP;
}

CImageBoxObj::CImageBoxObj(const ObjSelectStyle& style, int stampType)
    : CBoxObj(style), StampType(stampType)
{
    ObjectType = OBJ_IMAGEBOX_SELECTION;
}

CImageBoxObj::CImageBoxObj(const ClipProperties& props, int stampType)
    : StampType(stampType), m_pClip(std::make_unique<ClipProperties>(props))
{
    ObjectType = OBJ_CLIP;
}

CImageBoxObj::CImageBoxObj(int stampType) : StampType(stampType)
{
    ObjectType = OBJ_STAMP;
}

void CImageBoxObj::ApplyOptions(const DrawToolSettings& settings)
{
    CBoxObj::ApplyOptions(settings);
    if (m_pStamp)
        m_pStamp = std::make_unique<StampProperties>(settings.Stamp);
    if (m_pClip)
        m_pClip = std::make_unique<ClipProperties>(settings.Clip);
}

void CImageBoxObj::DrawTracker(CDC* pDC)
{
    if (!pDC)
        return;
    AdvanceTrackerCounter(g_imageBoxTrackerCounter);
    const COLORREF oldText = pDC->SetTextColor(0x0000FF);
    AntsPhase = g_imageBoxTrackerCounter++;
    const POINT a = UpLeft, b{DownRight.x, UpLeft.y}, c = DownRight, d{UpLeft.x, DownRight.y};
    DrawAntsLine(pDC, a, b);
    DrawAntsLine(pDC, b, c);
    DrawAntsLine(pDC, c, d);
    DrawAntsLine(pDC, d, a);
    pDC->SetTextColor(oldText);
}

void CImageBoxObj::Scale(float fx, float fy)
{
    CBoxObj::Scale(fx, fy);
    FrameWidth = int(FrameWidth * fx);
}

ObjBlend* CImageBoxObj::GetBlend() const
{
    return m_pStamp ? m_pStamp->m_blend.get() : nullptr;
}

ObjShadow* CImageBoxObj::GetShadow() const
{
    return m_pStamp ? m_pStamp->m_shadow.get() : nullptr;
}

ObjSmoothEdge* CImageBoxObj::GetSmoothEdge() const
{
    return m_pStamp ? m_pStamp->m_smoothEdge.get() : nullptr;
}

CObj* CImageBoxObj::Clone() const
{
    auto* copy = new CImageBoxObj(0);
    CopyTo(*copy);
    return copy;
}

void CImageBoxObj::CopyTo(CImageBoxObj& target) const
{
    CBoxObj::CopyTo(target);
    target.Rotate = Rotate;
    target.HandleType = HandleType;
    target.StampType = StampType;
    target.FrameWidth = FrameWidth;
    // A picture that cannot be copied leaves the clone without one.
    target.m_pImage.reset();
    if (m_pImage && m_pImage->IsValidImage()) {
        auto copy = std::make_unique<FCObjImage>(*m_pImage);
        if (copy->IsValidImage())
            target.m_pImage = std::move(copy);
    }
    target.m_pClip = m_pClip ? std::make_unique<ClipProperties>(*m_pClip) : nullptr;
    target.m_pStamp = m_pStamp ? std::make_unique<StampProperties>(*m_pStamp) : nullptr;
}

bool CImageBoxObj::Save(const QString& keyPath) const
{
    if (!CBoxObj::Save(keyPath))
        return false;
    if (m_pStamp && !m_pStamp->Save(SettingsKey::Sub(keyPath, kStampProperties)))
        return false;
    if (m_pClip && !m_pClip->Save(SettingsKey::Sub(keyPath, kClipProperties)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return key.WriteInt(kStampType, StampType) && key.WriteInt(kFrameWidth, FrameWidth);
}

bool CImageBoxObj::Load(const QString& keyPath)
{
    if (!CBoxObj::Load(keyPath))
        return false;
    {
        SettingsKey key(keyPath, SettingsKey::ForReading);
        if (!key.ReadInt(kStampType, StampType))
            return false;
    }
    if (StampType == STAMP_FILE) {
        auto props = std::make_unique<StampProperties>();
        m_pStamp = props->Load(SettingsKey::Sub(keyPath, kStampProperties)) ? std::move(props)
                                                                            : nullptr;
    } else if (StampType == STAMP_CLIP) {
        auto props = std::make_unique<ClipProperties>();
        m_pClip =
            props->Load(SettingsKey::Sub(keyPath, kClipProperties)) ? std::move(props) : nullptr;
    }
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return key.ReadInt(kFrameWidth, FrameWidth);
}
