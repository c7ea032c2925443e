/*
 * Lays a picture loaded from a file over an image pixel by pixel, and offers placing and blending
 * helpers that work without the class. A run goes OnEnterProcess, ProcessPixel, OnLeaveProcess:
 * the first loads the picture and works out its place or its stretched copy, the second finds the
 * picture pixel for a position and either covers or embosses the image pixel with it. A non-null
 * m_pPicture is the sign that the run is ready, so a picture that fails to load leaves the image
 * as it was.
 */
#include "effects/Watermark.h"

#include "effects/Resize.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
constexpr char kWatermark[] = "Watermark";
constexpr char kAlpha[] = "Alpha";
constexpr char kOnlyTexture[] = "OnlyTexture";
constexpr char kWallpaperOutput[] = "WallpaperOutput";
constexpr char kDirection[] = "Direction";

// Source index of destination offset d along one axis when dLen maps onto sLen.
int StretchSource(int d, int dLen, int sLen)
{
    long long s = 1LL * d * sLen / dLen;
    // Moves on to the last source index that still maps back to d. Shrinking 10 to 4 with d = 1,
    // the division gives 2 and the loop ends at 4, since 5 * 4 / 10 is already 2.
    while ((s + 1) * dLen / sLen == d)
        ++s;
    return int(s);
}

// The mark pixel q (straight colour with its own alpha) at nAlpha of 255 over the pixel p, both
// as exact fractions and rounded once at the end, so that opaque white stays white at full
// strength and a clear mark pixel leaves p as it was.
void LayOver(BYTE* p, const BYTE* q, int nAlpha)
{
    const double a = q[3] * nAlpha / (255.0 * 255.0);
    // Also keeps the division below away from zero: past this point out is at least a.
    if (a <= 0.0)
        return;
    const double below = p[3] / 255.0 * (1.0 - a);
    const double out = a + below;
    for (int c = 0; c < 3; ++c)
        p[c] = BYTE(std::lround((q[c] * a + p[c] * below) / out));
    p[3] = BYTE(std::lround(out * 255.0));
}
} // namespace

POINT AnchorPosition(int nAnchor, int W, int H, int w, int h)
{
    // Anchor 5 gives column 2 and row 1, the middle of the right edge. A picture larger than the
    // image can get a negative offset, so callers have to clip.
    const int column = nAnchor % 3, row = nAnchor / 3;
    POINT pt{0, 0};
    if (column == 1)
        pt.x = W / 2 - w / 2;
    else if (column == 2)
        pt.x = W - w;
    if (row == 1)
        pt.y = H / 2 - h / 2;
    else if (row == 2)
        pt.y = H - h;
    return pt;
}

void AlphaBlendRect(FCObjImage& img, const FCObjImage& imgSrc, const RECT& rcDest,
                    const RECT& rcSrc, int nOpacity)
{
    if (nOpacity == 0)
        return;
    // These checks also protect the divisions in StretchSource, which need source and destination
    // lengths above zero.
    RECT clip{};
    const RECT whole{0, 0, img.Width(), img.Height()};
    if (!img.IsValidImage() || img.ColorBits() < 24 || !imgSrc.IsValidImage() ||
        imgSrc.ColorBits() != 32 || rcSrc.left < 0 || rcSrc.top < 0 ||
        rcSrc.right > imgSrc.Width() || rcSrc.bottom > imgSrc.Height() ||
        rcSrc.right <= rcSrc.left || rcSrc.bottom <= rcSrc.top ||
        !IntersectRect(&clip, rcDest, whole))
        return;
    const int opacity = std::clamp(nOpacity, 0, 100);
    const int span = img.ColorBits() / 8;
    // Measured on the whole of rcDest and not on clip, so that a destination partly outside the
    // image is cut off there instead of being squeezed into the visible part.
    const int dW = rcDest.right - rcDest.left, dH = rcDest.bottom - rcDest.top;
    const int sW = rcSrc.right - rcSrc.left, sH = rcSrc.bottom - rcSrc.top;
    const bool same = dW == sW && dH == sH;
    for (int y = clip.top; y < clip.bottom; ++y) {
        int sy =
            same ? y - rcDest.top + rcSrc.top : StretchSource(y - rcDest.top, dH, sH) + rcSrc.top;
        sy = std::clamp(sy, 0, imgSrc.Height() - 1);
        BYTE* d = img.GetBits(clip.left, y);
        for (int x = clip.left; x < clip.right; ++x, d += span) {
            int sx = same ? x - rcDest.left + rcSrc.left
                          : StretchSource(x - rcDest.left, dW, sW) + rcSrc.left;
            sx = std::clamp(sx, 0, imgSrc.Width() - 1);
            const BYTE* s = imgSrc.GetBits(sx, sy);
            // At 50 percent a source alpha of 255 gives a = 127; a channel going from 100 towards
            // 200 then becomes 100 + 127 * 100 / 255 = 149.
            const int a = opacity == 100 ? s[3] : s[3] * opacity / 100;
            if (a == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                d[c] = a == 255 ? s[c] : BYTE(d[c] + a * (s[c] - d[c]) / 255);
        }
    }
}

FCPixelFillPatternEx::FCPixelFillPatternEx(int nAnchor, const std::string& strPath, int nAlpha,
                                           bool bOnlyTexture, int nPlacement)
    : m_strPath(strPath), m_nAlpha(FClamp0255(nAlpha)), m_bOnlyTexture(bOnlyTexture),
      m_nPlacement(nPlacement), m_nAnchor(nAnchor)
{
}

bool FCPixelFillPatternEx::ValidateImage(const FCObjImage& img)
{
    // LayOver reads and writes the fourth byte of the image pixel.
    return img.IsValidImage() && img.ColorBits() == 32;
}

void FCPixelFillPatternEx::OnEnterProcess(FCObjImage& img)
{
    // Cleared first and set last: a return in between leaves it null, and ProcessPixel then does
    // nothing.
    m_pPicture.reset();
    std::string path = m_strPath;
    // Profiles written on Windows carry backslashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    auto picture = std::make_unique<FCObjImage>();
    if (path.empty() || !picture->Load(std::filesystem::path(path)) || !picture->IsValidImage())
        return;
    // The mark keeps its own transparency: a PNG with a clear background marks only its shapes.
    picture->ConvertToTrueColor(32);
    if (picture->ColorBits() != 32)
        return;
    const int W = img.Width(), H = img.Height(), w = picture->Width(), h = picture->Height();
    if (m_nPlacement == kAnchored) {
        const POINT pt = AnchorPosition(m_nAnchor, W, H, w, h);
        m_rcPlace = RECT{pt.x, pt.y, pt.x + w, pt.y + h};
    } else if (m_nPlacement == kStretched) {
        // PicturePixel reads this copy with plain image coordinates, so it must be exactly W x H;
        // with another size the run is dropped.
        m_imgStretched = *picture;
        ResizeImageGdiplus(m_imgStretched, W, H, kInterpolationHighQualityBicubic);
        if (m_imgStretched.Width() != W || m_imgStretched.Height() != H ||
            m_imgStretched.ColorBits() != 32)
            return;
    }
    m_pPicture = std::move(picture);
}

const BYTE* FCPixelFillPatternEx::PicturePixel(int x, int y) const
{
    switch (m_nPlacement) {
    case kAnchored:
        if (x < m_rcPlace.left || x >= m_rcPlace.right || y < m_rcPlace.top ||
            y >= m_rcPlace.bottom)
            return nullptr;
        return m_pPicture->GetBits(x - m_rcPlace.left, y - m_rcPlace.top);
    case kTiled:
        // Tiles start at the image's top-left corner: with a picture 64 pixels wide, x = 130 reads
        // column 2.
        return m_pPicture->GetBits(x % m_pPicture->Width(), y % m_pPicture->Height());
    case kStretched:
        return m_imgStretched.GetBits(x, y);
    default:
        return nullptr;
    }
}

void FCPixelFillPatternEx::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    if (!m_pPicture)
        return;
    const BYTE* q = PicturePixel(x, y);
    if (!q)
        return;
    // Embossing leaves the alpha byte alone. At full strength an opaque white picture pixel gives
    // t = (765 - 384) / 3 = 127 and a black one -128.
    if (m_bOnlyTexture) {
        // Dark picture parts brighten the image, light parts darken it; clear parts do nothing.
        const int t = (q[0] + q[1] + q[2] - 384) * m_nAlpha * q[3] / (765 * 255);
        for (int c = 0; c < 3; ++c)
            pPixel[c] = FClampByte(pPixel[c] - t);
    } else {
        LayOver(pPixel, q, m_nAlpha);
    }
}

void FCPixelFillPatternEx::OnLeaveProcess(FCObjImage& img)
{
    m_pPicture.reset();
}

const OptionFields<FCPixelFillPatternEx>& FCPixelFillPatternEx::Fields()
{
    using namespace processorfields;
    using C = FCPixelFillPatternEx;
    static const OptionFields<C> fields(
        {
            Value(kWatermark, &C::m_strPath),
            Value(kAlpha, &C::m_nAlpha),
            Value(kOnlyTexture, &C::m_bOnlyTexture),
            Value(kWallpaperOutput, &C::m_nPlacement),
            Value(kDirection, &C::m_nAnchor),
        },
        [](C& p) {
            p.m_nAlpha = FClamp0255(p.m_nAlpha);
        });
    return fields;
}

bool FCPixelFillPatternEx::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelFillPatternEx::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillPatternEx::Clone() const
{
    // The clone gets the settings only; it loads the picture for itself in its own OnEnterProcess.
    return std::make_unique<FCPixelFillPatternEx>(m_nAnchor, m_strPath, m_nAlpha, m_bOnlyTexture,
                                                  m_nPlacement);
}
