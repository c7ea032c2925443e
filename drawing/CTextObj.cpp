/*
 * Holds a text box's style and an optional picture of its text, and chooses between them when
 * drawing: a valid picture is fitted to the box, otherwise the general renderer works from the
 * style. The style is owned here and replaced as a whole, so the blend, shadow and smooth edge
 * handed out stop being valid once a new style is set. Copying, saving and loading do the box's
 * share first and the style's after it.
 */
#include "drawing/CTextObj.h"

#include "drawing/ObjectPaths.h"
#include "drawing/ObjectRenderer.h"
#include "drawing/SettingsKey.h"

namespace {
constexpr const char* kTextProperties = "\\TextProperties";
} // namespace

CTextObj::CTextObj(const ObjTextStyle& style) : m_pTextStyle(std::make_unique<ObjTextStyle>(style))
{
    ObjectType = OBJ_TEXT;
    CBoxObj::ResetGeometry();
}

void CTextObj::ApplyOptions(const DrawToolSettings& settings)
{
    CBoxObj::ApplyOptions(settings);
    SetTextStyle(settings.TextStyle);
}

void CTextObj::SetTextStyle(const ObjTextStyle& style)
{
    // The copy is built before the old style is released, so even the object's own style may be
    // passed in.
    m_pTextStyle = std::make_unique<ObjTextStyle>(style);
}

ObjBlend* CTextObj::GetBlend() const
{
    return m_pTextStyle ? m_pTextStyle->m_blend.get() : nullptr;
}

ObjShadow* CTextObj::GetShadow() const
{
    return m_pTextStyle ? m_pTextStyle->m_shadow.get() : nullptr;
}

ObjSmoothEdge* CTextObj::GetSmoothEdge() const
{
    return m_pTextStyle ? m_pTextStyle->m_smoothEdge.get() : nullptr;
}

CObj* CTextObj::Clone() const
{
    // The default style only satisfies the constructor; CopyTo replaces it at once.
    auto* copy = new CTextObj(ObjTextStyle());
    CopyTo(*copy);
    return copy;
}

void CTextObj::CopyTo(CTextObj& target) const
{
    CBoxObj::CopyTo(target);
    target.m_pPicture.reset();
    // The copy is checked as well as the source, so the target ends up with a valid picture or
    // with none.
    if (m_pPicture && m_pPicture->IsValidImage()) {
        auto copy = std::make_unique<FCObjImage>(*m_pPicture);
        if (copy->IsValidImage())
            target.m_pPicture = std::move(copy);
    }
    target.m_pTextStyle = m_pTextStyle ? std::make_unique<ObjTextStyle>(*m_pTextStyle) : nullptr;
}

bool CTextObj::Save(const QString& keyPath) const
{
    // The picture is not written; only the box and the style are.
    return CBoxObj::Save(keyPath) &&
           (!m_pTextStyle || m_pTextStyle->Save(SettingsKey::Sub(keyPath, kTextProperties)));
}

ObjDrawStyle CTextObj::GetDrawStyle() const
{
    if (!m_pTextStyle)
        return {};
    return ObjDrawStyle{nullptr, m_pTextStyle->m_brush.get(), false, m_pTextStyle->UseBrush != 0};
}

bool CTextObj::Load(const QString& keyPath)
{
    return CBoxObj::Load(keyPath) &&
           (!m_pTextStyle || m_pTextStyle->Load(SettingsKey::Sub(keyPath, kTextProperties)));
}

// A rich text arrives as a picture; it is shown as it stands, fitted to the box.
void CTextObj::RenderToImage(FCObjImage& img)
{
    if (m_pPicture && m_pPicture->IsValidImage()) {
        RECT r{0, 0, 0, 0};
        GetBoundingRect(&r);
        // Resizing works on a copy. The stored picture keeps its own size, so repeated changes of
        // the box do not add up to a loss of quality.
        img = *m_pPicture;
        ResizeImageSmooth(img, r.right - r.left, r.bottom - r.top);
        img.SetGraphObjPos(r.left, r.top);
        return;
    }
    RenderObject(this, &img, nullptr,
                 RenderAntialias(*this, m_pTextStyle ? &m_pTextStyle->SmoothingMode : nullptr));
}

void CTextObj::AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const
{
    // Only drawing into an image needs the letters; other callers get the box's own outline.
    if (forImage)
        AddTextPath(*this, path, w, h);
    else
        CBoxObj::AddOutline(path, w, h, forImage);
}
