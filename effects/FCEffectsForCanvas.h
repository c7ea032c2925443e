#pragma once
// The effects the canvas commands and vector layers of the imaging library use, handed to it
// through its FCCanvasEffects interface (the imaging library sits below this folder).

#include "imaging/FCCanvasServices.h"

class FCEffectsForCanvas : public FCCanvasEffects
{
public:
    void StretchNearest(FCObjImage& img, int nWidth, int nHeight) override;
    void StretchSmooth(FCObjImage& img, int nWidth, int nHeight) override;
    std::unique_ptr<FCInterface_PixelProcess> CreateSkew(const POINT corners[4]) override;
    std::unique_ptr<FCInterface_PixelProcess> CreateBoxBlur(int nBlock, bool bCopyEdge) override;
    std::unique_ptr<FCInterface_PixelProcess> CreateConvertTo8BitGray() override;
    std::unique_ptr<FCInterface_PixelProcess> CreateInvert() override;
    std::unique_ptr<FCInterface_PixelProcess> CreateGradient(FCGradientKind kind, POINT start,
                                                             POINT end, RGBQUAD crStart,
                                                             RGBQUAD crEnd, int nRepeat) override;
    std::unique_ptr<FCInterface_PixelProcess> CreateInnerBevel(int nSize, int nSmooth) override;
    std::unique_ptr<FCInterface_PixelProcess> CreateSmoothEdge(int nWidth) override;
    std::unique_ptr<FCInterface_PixelProcess>
    CreateAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX, int nOffsetY) override;

    // Registers the one process-wide instance with the imaging library (user interface thread,
    // at start-up).
    static void Register();
};
