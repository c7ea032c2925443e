#pragma once
// The effects the canvas, its layers and commands run (skew, resampling, blurs, gradients, bevel,
// shadow), called straight into the effects library.

#include "platform/base/WinTypes.h"

#include <memory>

class FCInterface_PixelProcess;
class FCObjImage;
struct VectorObjectStyles;

// Gradient shapes of the gradient overlay commands.
enum GradientKind
{
    GRADIENT_LINE = 0,
    GRADIENT_BILINE = 1,
    GRADIENT_CONICAL_SYM = 2,
    GRADIENT_CONICAL_ASYM = 3,
    GRADIENT_RADIAL = 4,
    GRADIENT_RECT = 5
};

namespace canvasfx {

// Resizes an image in place by nearest neighbour, or smoothly (high-quality bicubic).
void StretchNearest(FCObjImage& img, int nWidth, int nHeight);
void StretchSmooth(FCObjImage& img, int nWidth, int nHeight);
// corners: top-left, top-right, bottom-right, bottom-left.
std::unique_ptr<FCInterface_PixelProcess> CreateSkew(const POINT corners[4]);
std::unique_ptr<FCInterface_PixelProcess> CreateBoxBlur(int nBlock, bool bCopyEdge);
std::unique_ptr<FCInterface_PixelProcess> CreateConvertTo8BitGray();
// Inverts blue, green and red.
std::unique_ptr<FCInterface_PixelProcess> CreateInvert();
std::unique_ptr<FCInterface_PixelProcess> CreateGradient(GradientKind kind,
                                                                 POINT start, POINT end,
                                                                 RGBQUAD crStart, RGBQUAD crEnd,
                                                                 int nRepeat);
std::unique_ptr<FCInterface_PixelProcess> CreateInnerBevel(int nSize, int nSmooth);
std::unique_ptr<FCInterface_PixelProcess> CreateSmoothEdge(int nWidth);
// crColor: blue, green, red bytes and alpha in the top byte.
std::unique_ptr<FCInterface_PixelProcess>
CreateAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX, int nOffsetY);

} // namespace canvasfx

// Runs a drawing's bevel, smooth edge and drop shadow over its rendering, in that order; a record
// that is absent or switched off is skipped.
void ApplyObjectStyleEffects(FCObjImage& img, const VectorObjectStyles& styles);
