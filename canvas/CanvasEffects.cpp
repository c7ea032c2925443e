/*
 * Builds pixel processors and runs them over images, so that callers need canvasfx and not the
 * effect classes behind it. The Create functions only construct a processor and hand its ownership
 * to the caller; no pixel changes until it is passed to FCObjImage::ApplyProcessor. The two
 * stretch functions change the image at once. ApplyObjectStyleEffects joins both steps: it picks
 * processors from a drawing's style record and sends them through Run.
 */
#include "canvas/CanvasEffects.h"

#include "canvas/VectorObjects.h"
#include "effects/Blur.h"
#include "effects/GlowShadow.h"
#include "effects/Gradient.h"
#include "effects/LookupTableAdjust.h"
#include "effects/QuarterTurns.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <algorithm>

namespace {

// The processor serves this one pass and is then destroyed. A null pointer leaves the image as it
// was.
void Run(FCObjImage& img, std::unique_ptr<FCInterface_PixelProcess> proc)
{
    if (proc)
        img.ApplyProcessor(*proc);
}

} // namespace

namespace canvasfx {

void StretchNearest(FCObjImage& img, int nWidth, int nHeight)
{
    Stretch(img, nWidth, nHeight);
}

void StretchSmooth(FCObjImage& img, int nWidth, int nHeight)
{
    ResizeImageGdiplus(img, nWidth, nHeight, kInterpolationHighQualityBicubic);
}

// The array size in the parameter is not enforced, as it decays to a pointer: the caller must
// supply four points in the order the header gives.
std::unique_ptr<FCInterface_PixelProcess> CreateSkew(const POINT corners[4])
{
    auto skew = std::make_unique<FCPixelSkew>();
    skew->SetCorners(corners[0], corners[1], corners[2], corners[3]);
    return skew;
}

std::unique_ptr<FCInterface_PixelProcess> CreateBoxBlur(int nBlock,
                                                                            bool bCopyEdge)
{
    return std::make_unique<FCPixelBlur_Box>(nBlock, bCopyEdge);
}

std::unique_ptr<FCInterface_PixelProcess> CreateConvertTo8BitGray()
{
    return std::make_unique<FCPixelConvertTo8BitGray>();
}

std::unique_ptr<FCInterface_PixelProcess> CreateInvert()
{
    return std::make_unique<FCPixelInvert>();
}

// The points are in the coordinates of the image the processor will run on, which is why
// MakeGradient subtracts the image's canvas position before it calls this.
std::unique_ptr<FCInterface_PixelProcess>
CreateGradient(GradientKind kind, POINT s, POINT e, RGBQUAD crStart,
                                   RGBQUAD crEnd, int nRepeat)
{
    switch (kind) {
    case GRADIENT_LINE:
        return std::make_unique<FCPixelGradientLine>(s.x, s.y, e.x, e.y, crStart, crEnd, nRepeat);
    case GRADIENT_BILINE:
        return std::make_unique<FCPixelGradientBiLine>(s.x, s.y, e.x, e.y, crStart, crEnd, nRepeat);
    case GRADIENT_CONICAL_SYM:
        return std::make_unique<FCPixelGradientConicalSym>(s.x, s.y, e.x, e.y, crStart, crEnd,
                                                           nRepeat);
    case GRADIENT_CONICAL_ASYM:
        return std::make_unique<FCPixelGradientConicalASym>(s.x, s.y, e.x, e.y, crStart, crEnd,
                                                            nRepeat);
    case GRADIENT_RADIAL:
        return std::make_unique<FCPixelGradientRadial>(s.x, s.y, e.x, e.y, crStart, crEnd, nRepeat);
    case GRADIENT_RECT:
        return std::make_unique<FCPixelGradientRect>(s.x, s.y, e.x, e.y, crStart, crEnd, nRepeat);
    }
    // Reached for a value outside the six kinds, such as one cast from an integer. Callers must
    // test for null; FCCmdMaskGradientBase drops its overlay in that case.
    return nullptr;
}

std::unique_ptr<FCInterface_PixelProcess> CreateInnerBevel(int nSize,
                                                                               int nSmooth)
{
    return std::make_unique<FCPixelInnerBevel>(nSize, nSmooth);
}

std::unique_ptr<FCInterface_PixelProcess> CreateSmoothEdge(int nWidth)
{
    return std::make_unique<FCPixelSmoothEdge>(nWidth);
}

std::unique_ptr<FCInterface_PixelProcess>
CreateAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX,
                                    int nOffsetY)
{
    return std::make_unique<FCPixelAddShadow>(nSmooth, crColor, nOpacity, nOffsetX, nOffsetY);
}

} // namespace canvasfx

// Each effect works on the result of the one before, so the shadow processor receives the image
// already bevelled and smoothed.
void ApplyObjectStyleEffects(FCObjImage& img, const VectorObjectStyles& st)
{
    if (!img.IsValidImage())
        return;
    // A size of 0 or less is raised to 1, while the smooth depth is passed on unchanged.
    if (st.HasBevel && st.UseBevel)
        Run(img, canvasfx::CreateInnerBevel(std::max(st.BevelSize, 1), st.BevelSmoothDepth));
    if (st.HasSmoothEdge && st.UseSmoothEdge)
        Run(img, canvasfx::CreateSmoothEdge(std::max(st.SmoothEdgeWidth, 1)));
    if (st.HasShadow && st.UseShadow) {
        // The shadow processor takes blue, green, red with the colour's top byte as alpha.
        const DWORD cr = st.ShadowColor;
        // Swaps the lowest byte with the third and leaves green and the top byte in place:
        // 0x80112233 becomes 0x80332211. Without the swap, red and blue would trade places in the
        // shadow.
        const DWORD bgra = (cr & 0xFF00FF00u) | (cr & 0xFFu) << 16 | (cr >> 16 & 0xFFu);
        Run(img, canvasfx::CreateAddShadow(st.ShadowSmoothDepth, bgra, st.ShadowAlpha, st.ShadowX,
                                     st.ShadowY));
    }
}
