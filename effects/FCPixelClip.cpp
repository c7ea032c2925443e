/*
 * Turns the luminance of a mask picture loaded from disk into a fade to white and a new alpha
 * channel. ProcessWholeImage prepares two pictures, the mask scaled to the image's size and a
 * 32-bit work copy, and walks them together. The target is written only at the end, so a mask that
 * cannot be loaded or scaled leaves it as it was. The table in Fields() serves saving and loading
 * alike.
 */
#include "effects/FCPixelClip.h"

#include "effects/LookupTableAdjust.h"
#include "effects/Resize.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <filesystem>

namespace {
constexpr char kWatermark[] = "Watermark";
constexpr char kAlpha[] = "Alpha";
constexpr char kOnlyMask[] = "OnlyMask";
constexpr char kInvertPicture[] = "InvertPicture";
} // namespace

FCPixelClip::FCPixelClip(const std::string& strPath, int nAlpha, bool bOnlyMask, bool bInvertPicture)
    : m_nAlpha(FClamp0255(nAlpha)), m_strPath(strPath), m_bOnlyMask(bOnlyMask),
      m_bInvertPicture(bInvertPicture)
{
}

void FCPixelClip::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    // Profiles written on Windows carry backslashes.
    std::string path = m_strPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    FCObjImage mask;
    if (path.empty() || !mask.Load(std::filesystem::path(path)) || !mask.IsValidImage())
        return;
    mask.ConvertToTrueColor(24);
    if (mask.ColorBits() != 24)
        return;
    FCObjImage work;
    if (!img.GetSubBlock(&work, RECT{0, 0, img.Width(), img.Height()}) || !img.IsValidImage())
        return;
    // The result carries transparency: a 24-bit image is composed at 32 bits, so no four-byte
    // pixel is ever written into a three-byte row.
    work.ConvertToTrueColor(32);
    ResizeImageGdiplus(mask, work.Width(), work.Height(), kInterpolationHighQualityBicubic);
    if (mask.Width() != work.Width() || mask.Height() != work.Height() || mask.ColorBits() < 24)
        return;
    if (m_bInvertPicture) {
        FCPixelInvert invert;
        mask.ApplyProcessor(invert);
    }
    // The check above admits 24 or 32 bits after scaling, so the mask's step is worked out here as
    // 3 or 4 bytes.
    const int maskSpan = mask.ColorBits() / 8;
    for (int y = 0; y < work.Height(); ++y) {
        BYTE* p = work.GetBits(0, y);
        const BYTE* m = mask.GetBits(0, y);
        for (int x = 0; x < work.Width(); ++x, p += 4, m += maskSpan) {
            // Black keeps the picture, white fades it to transparent white.
            const int l = 255 - (m[1] * 59 + m[2] * 30 + m[0] * 11) / 100;
            // A mask luminance of 55 gives l = 200, so a channel of 100 becomes (100 * 200 + 255 *
            // 55) / 255 = 133.
            for (int c = 0; c < 3; ++c)
                p[c] = BYTE((p[c] * l + 255 * (255 - l)) / 255);
            // The image's earlier alpha is replaced, not scaled: l = 200 with m_nAlpha = 55 gives
            // 200 * 200 / 255 = 156.
            p[3] = BYTE(l * (255 - m_nAlpha) / 255);
        }
    }
    if (m_bOnlyMask) {
        if (img.ColorBits() != 32)
            img.ConvertToTrueColor(32); // the position stays
        img.PasteRegion(work, 0, 0);
    } else {
        img = work;
    }
}

const OptionFields<FCPixelClip>& FCPixelClip::Fields()
{
    using namespace processorfields;
    using C = FCPixelClip;
    static const OptionFields<C> fields(
        {
            Value(kWatermark, &C::m_strPath),
            Value(kAlpha, &C::m_nAlpha),
            Value(kOnlyMask, &C::m_bOnlyMask),
            Value(kInvertPicture, &C::m_bInvertPicture),
        },
        [](C& p) {
            // A level above 255 would make 255 - m_nAlpha negative, and the cast to BYTE would
            // wrap it.
            p.m_nAlpha = FClamp0255(p.m_nAlpha);
        });
    return fields;
}

bool FCPixelClip::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelClip::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelClip::Clone() const
{
    return std::make_unique<FCPixelClip>(m_strPath, m_nAlpha, m_bOnlyMask, m_bInvertPicture);
}
