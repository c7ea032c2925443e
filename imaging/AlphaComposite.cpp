/*
 * Blends pixels with straight alpha and moves alpha between 32-bit images and 8-bit masks.
 * BlendImage clips the overlap once, then gives each pixel in it to CombineAlphaPixel with the
 * source alpha scaled by the opacity. The colour bytes are not premultiplied, so ExtractAlpha and
 * PutAlphaChannel can move the fourth byte alone. Images that do not meet the conditions are left
 * unchanged without an error.
 */
#include "imaging/AlphaComposite.h"

#include "imaging/FCObjImage.h"

#include <algorithm>
#include <cstring>

void CombineAlphaPixel(BYTE* pDst, const BYTE* pBg, const BYTE* pSrc, int nAlpha)
{
    const int bgA = pBg[3];
    // Built aside because pDst may be pBg or pSrc, and memcpy does not allow overlapping ranges.
    BYTE out[4];
    // Nothing visible on either side gives transparent white, whatever colours the inputs held.
    if (bgA == 0 && nAlpha == 0) {
        out[0] = out[1] = out[2] = 255;
        out[3] = 0;
    } else if (nAlpha == 0) {
        std::memcpy(out, pBg, 4);
    } else if (bgA == 0 || nAlpha == 255) {
        std::memcpy(out, pSrc, 3);
        out[3] = BYTE(nAlpha);
    } else {
        // Alphas are scaled by 255 to stay in integers. Background alpha 100 under source alpha 51
        // gives 25500, 13005 and 5100, a total of 33405 and a result alpha of 131; source colour
        // 200 over 100 becomes 138. Both alphas are above 0 here, so total is never 0.
        const int t1 = bgA * 255, t2 = nAlpha * 255, t3 = bgA * nAlpha;
        const int total = t1 + t2 - t3;
        for (int c = 0; c < 3; ++c)
            out[c] = BYTE((pSrc[c] * t2 + (t1 - t3) * pBg[c]) / total);
        out[3] = BYTE(total / 255);
    }
    std::memcpy(pDst, out, 4);
}

void BlendImage(FCObjImage& img, const FCObjImage& imgSrc, int x, int y, int nOpacity)
{
    BlendImage(img, imgSrc, x, y, nOpacity, RECT{0, 0, img.Width(), img.Height()});
}

void BlendImage(FCObjImage& img, const FCObjImage& imgSrc, int x, int y, int nOpacity,
                const RECT& rcClip)
{
    if (!img.IsValidImage() || !imgSrc.IsValidImage() || img.ColorBits() != 32 ||
        imgSrc.ColorBits() != 32)
        return;
    // 64-bit, because x plus a width can overflow int. A negative x is clipped to 0 and shifts the
    // source instead: x = -10 starts at source column 10.
    const long long left = std::max<long long>({x, 0, rcClip.left});
    const long long top = std::max<long long>({y, 0, rcClip.top});
    const long long right =
        std::min<long long>({1LL * x + imgSrc.Width(), img.Width(), rcClip.right});
    const long long bottom =
        std::min<long long>({1LL * y + imgSrc.Height(), img.Height(), rcClip.bottom});
    if (left >= right || top >= bottom)
        return;
    const int opacity = std::clamp(nOpacity, 0, 100);
    for (long long py = top; py < bottom; ++py) {
        BYTE* dst = img.GetBits(int(left), int(py));
        const BYTE* src = imgSrc.GetBits(int(left - x), int(py - y));
        for (long long px = left; px < right; ++px, dst += 4, src += 4) {
            // Rounds down: alpha 255 at 50 percent gives 127.
            const int a = opacity == 100 ? src[3] : src[3] * opacity / 100;
            CombineAlphaPixel(dst, dst, src, a);
        }
    }
}

void ExtractAlpha(const FCObjImage& img, FCObjImage& imgMask)
{
    // The same image must be refused, since Create would replace the pixels about to be read.
    if (&img == &imgMask || !img.IsValidImage() || img.ColorBits() != 32)
        return;
    if (!imgMask.Create(img.Width(), img.Height(), 8))
        return;
    for (int y = 0; y < img.Height(); ++y) {
        const BYTE* src = img.GetBits(0, y);
        BYTE* dst = imgMask.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x)
            dst[x] = src[x * 4 + 3];
    }
}

void PutAlphaChannel(FCObjImage& img, const FCObjImage& imgMask)
{
    if (!img.IsValidImage() || !imgMask.IsValidImage() || img.ColorBits() != 32 ||
        imgMask.ColorBits() != 8 || img.Width() != imgMask.Width() ||
        img.Height() != imgMask.Height())
        return;
    // Rows are fetched one at a time because the two depths have different row lengths.
    for (int y = 0; y < img.Height(); ++y) {
        BYTE* dst = img.GetBits(0, y);
        const BYTE* src = imgMask.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x)
            dst[x * 4 + 3] = src[x];
    }
}
