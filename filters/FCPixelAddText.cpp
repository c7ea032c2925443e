/*
 * Builds a text stamp afresh on each run and blends it onto the image. ProcessWholeImage asks
 * RenderStamp for the picture, then sizes, anchors and blends it, and leaves the image untouched
 * when no valid stamp comes back. Saving and loading share the one table in Fields, and Clone
 * gives the copy a text of its own.
 */
#include "filters/FCPixelAddText.h"

#include "drawing/CTextObj.h"
#include "drawing/ObjectFiles.h"
#include "drawing/ObjectRenderer.h"
#include "effects/GlowShadow.h"
#include "effects/Watermark.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <QString>

#include <algorithm>

namespace {
constexpr char kTextSubKey[] = "\\Text";
constexpr char kSmoothMode[] = "Smooth mode";
constexpr char kDirection[] = "Direction";
} // namespace

FCPixelAddText::FCPixelAddText(std::unique_ptr<CTextObj> pText, int nSmoothMode, int nAnchor)
    : m_nSmoothMode(nSmoothMode), m_nAnchor(nAnchor), m_pText(std::move(pText))
{
}

// Defined here, where CTextObj is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
FCPixelAddText::~FCPixelAddText() = default;

bool FCPixelAddText::RenderStamp(FCObjImage& stamp) const
{
    if (!m_pText)
        return false;
    RenderObject(m_pText.get(), &stamp, nullptr, m_nSmoothMode);
    if (!stamp.IsValidImage())
        return false;
    // The soft edge goes first, so the shadow is made from the already softened text. A width
    // below 1 is raised to 1.
    if (const ObjSmoothEdge* edge = m_pText->GetSmoothEdge(); edge && edge->UseSmoothEdge) {
        FCPixelSmoothEdge smooth(std::max(edge->Width, 1));
        stamp.ApplyProcessor(smooth);
    }
    if (const ObjShadow* shadow = m_pText->GetShadow(); shadow && shadow->UseShadow) {
        // The style keeps a Windows colour (red lowest); the shadow wants blue lowest.
        const COLORREF cr = shadow->ShadowColor;
        // Swaps red and blue and fills the top byte: pure red, 0x000000FF in the style, becomes
        // 0xFFFF0000.
        const DWORD color = DWORD(GetBValue(cr)) | DWORD(GetGValue(cr)) << 8 |
                            DWORD(GetRValue(cr)) << 16 | 0xFF000000u;
        FCPixelAddShadow add(shadow->SmoothDepth, color, shadow->ShadowBlend.Alpha, shadow->xShadow,
                             shadow->yShadow);
        stamp.ApplyProcessor(add);
    }
    return stamp.IsValidImage();
}

void FCPixelAddText::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    FCObjImage stamp;
    if (!RenderStamp(stamp))
        return;
    const ObjBlend* blend = m_pText->GetBlend();
    const int alpha = blend ? blend->Alpha : 255;
    // Turns 0..255 into a percentage, rounded down: 128 gives 50, 254 gives 99 and 255 gives 100.
    const int opacity = int(alpha * 100 / 255.0);
    // Measured after edge and shadow, so any margin they add counts when the stamp is anchored.
    const int tw = stamp.Width(), th = stamp.Height();
    const POINT pt = AnchorPosition(m_nAnchor, img.Width(), img.Height(), tw, th);
    AlphaBlendRect(img, stamp, RECT{pt.x, pt.y, pt.x + tw, pt.y + th}, RECT{0, 0, tw, th}, opacity);
}

const OptionFields<FCPixelAddText>& FCPixelAddText::Fields()
{
    using namespace processorfields;
    using C = FCPixelAddText;
    static const OptionFields<C> fields(
        {
            // The text object under its own sub-key. The object's own result does not decide: its values
            // are only one part of the stamp. Only a text object can stand in the stamp; any other kind
            // from the key leaves it as it was.
            Part<C>(
            [](const C& p, const std::string& key) {
            if (p.m_pText)
            p.m_pText->Save(QString::fromStdString(key + kTextSubKey));
            },
            [](C& p, const std::string& key) {
            std::unique_ptr<CObj> made = CreateObjectFromKey(QString::fromStdString(key + kTextSubKey));
            // Ownership moves only once the cast has succeeded; otherwise made still holds the
            // object and deletes it.
            if (auto* text = dynamic_cast<CTextObj*>(made.get())) {
            made.release();
            p.m_pText.reset(text);
            }
            }),
            Value(kSmoothMode, &C::m_nSmoothMode),
            Value(kDirection, &C::m_nAnchor),
        });
    return fields;
}

bool FCPixelAddText::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelAddText::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelAddText::Clone() const
{
    std::unique_ptr<CTextObj> text;
    if (m_pText)
        text.reset(static_cast<CTextObj*>(m_pText->Clone()));
    return std::make_unique<FCPixelAddText>(std::move(text), m_nSmoothMode, m_nAnchor);
}
