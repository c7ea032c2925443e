/*
 * Connects the canvas to the concrete effects, so that canvas code can work through an interface
 * without naming their classes. Register installs one shared object; after that, the two stretch
 * calls change the image they are given at once, while the Create functions only build a
 * configured processor and return it. A created processor touches no image until the caller runs
 * it, and the caller owns it.
 */
#include "effects/FCEffectsForCanvas.h"

#include "effects/Blur.h"
#include "effects/GlowShadow.h"
#include "effects/Gradient.h"
#include "effects/LookupTableAdjust.h"
#include "effects/QuarterTurns.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"

void FCEffectsForCanvas::Register()
{
    // Built on the first call and kept until the program ends, so the pointer handed over stays
    // valid. Further calls pass the same object again.
    static FCEffectsForCanvas instance;
    SetCanvasEffects(&instance);
}

void FCEffectsForCanvas::StretchNearest(FCObjImage& img, int nWidth, int nHeight)
{
    Stretch(img, nWidth, nHeight);
}

void FCEffectsForCanvas::StretchSmooth(FCObjImage& img, int nWidth, int nHeight)
{
    // Works on img itself, like the nearest variant, but resamples through GDI+ with its
    // high-quality bicubic mode.
    ResizeImageGdiplus(img, nWidth, nHeight, kInterpolationHighQualityBicubic);
}

std::unique_ptr<FCInterface_PixelProcess> FCEffectsForCanvas::CreateSkew(const POINT corners[4])
{
    auto skew = std::make_unique<FCPixelSkew>();
    // The parameter is really a pointer, so its length is not checked: the caller must supply four
    // points. Their order is passed on unchanged.
    skew->SetCorners(corners[0], corners[1], corners[2], corners[3]);
    return skew;
}

std::unique_ptr<FCInterface_PixelProcess> FCEffectsForCanvas::CreateBoxBlur(int nBlock,
                                                                            bool bCopyEdge)
{
    return std::make_unique<FCPixelBlur_Box>(nBlock, bCopyEdge);
}

std::unique_ptr<FCInterface_PixelProcess> FCEffectsForCanvas::CreateConvertTo8BitGray()
{
    return std::make_unique<FCPixelConvertTo8BitGray>();
}

std::unique_ptr<FCInterface_PixelProcess> FCEffectsForCanvas::CreateInvert()
{
    return std::make_unique<FCPixelInvert>();
}

std::unique_ptr<FCInterface_PixelProcess>
FCEffectsForCanvas::CreateGradient(FCGradientKind kind, POINT s, POINT e, RGBQUAD crStart,
                                   RGBQUAD crEnd, int nRepeat)
{
    // The kinds share one argument list, so only the class differs: s and e are split into
    // coordinates and go in as start before end.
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
    // Reached when kind holds a value outside the six cases, such as a cast integer. The caller
    // then gets an empty pointer and has to test for it.
    return nullptr;
}

std::unique_ptr<FCInterface_PixelProcess> FCEffectsForCanvas::CreateInnerBevel(int nSize,
                                                                               int nSmooth)
{
    // Arguments go through unchanged here and in the creators below; no range is checked at this
    // level.
    return std::make_unique<FCPixelInnerBevel>(nSize, nSmooth);
}

std::unique_ptr<FCInterface_PixelProcess> FCEffectsForCanvas::CreateSmoothEdge(int nWidth)
{
    return std::make_unique<FCPixelSmoothEdge>(nWidth);
}

std::unique_ptr<FCInterface_PixelProcess>
FCEffectsForCanvas::CreateAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX,
                                    int nOffsetY)
{
    // The colour is a DWORD here, whereas the gradients take RGBQUAD, so the two cannot be
    // interchanged without converting.
    return std::make_unique<FCPixelAddShadow>(nSmooth, crColor, nOpacity, nOffsetX, nOffsetY);
}
