#pragma once
// What the canvas, its layers and commands need from the folders above the imaging library: the
// effects (skew, resampling, blurs, gradients, bevel, shadow) and the drawing objects of the
// vector layers. Those folders implement the two interfaces and the program registers them at
// start-up (user interface thread); until then the operations that need them change nothing.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class CObj;
class FCInterface_PixelProcess;
class FCObjImage;

// Gradient shapes of the gradient overlay commands.
enum FCGradientKind
{
    GRADIENT_LINE = 0,
    GRADIENT_BILINE = 1,
    GRADIENT_CONICAL_SYM = 2,
    GRADIENT_CONICAL_ASYM = 3,
    GRADIENT_RADIAL = 4,
    GRADIENT_RECT = 5
};

class FCCanvasEffects
{
public:
    virtual ~FCCanvasEffects() = default;
    // Resizes an image in place by nearest neighbour, or smoothly (high-quality bicubic).
    virtual void StretchNearest(FCObjImage& img, int nWidth, int nHeight) = 0;
    virtual void StretchSmooth(FCObjImage& img, int nWidth, int nHeight) = 0;
    // corners: top-left, top-right, bottom-right, bottom-left.
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateSkew(const POINT corners[4]) = 0;
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateBoxBlur(int nBlock, bool bCopyEdge) = 0;
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateConvertTo8BitGray() = 0;
    // Inverts blue, green and red.
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateInvert() = 0;
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateGradient(FCGradientKind kind,
                                                                     POINT start, POINT end,
                                                                     RGBQUAD crStart, RGBQUAD crEnd,
                                                                     int nRepeat) = 0;
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateInnerBevel(int nSize, int nSmooth) = 0;
    virtual std::unique_ptr<FCInterface_PixelProcess> CreateSmoothEdge(int nWidth) = 0;
    // crColor: blue, green, red bytes and alpha in the top byte.
    virtual std::unique_ptr<FCInterface_PixelProcess>
    CreateAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX, int nOffsetY) = 0;
};

// The style records of a drawing object that its layer's rendering reads.
struct FCVectorObjectStyles
{
    bool HasBevel = false, UseBevel = false;
    int BevelSize = 0, BevelSmoothDepth = 0;
    bool HasSmoothEdge = false, UseSmoothEdge = false;
    int SmoothEdgeWidth = 0;
    bool HasShadow = false, UseShadow = false;
    COLORREF ShadowColor = 0; // red in the low byte, alpha in the top byte
    int ShadowAlpha = 255;    // the shadow's blend alpha, 0..255
    int ShadowX = 0, ShadowY = 0, ShadowSmoothDepth = 0;
    bool HasBlend = false;
    int BlendAlpha = 255; // 0..255
};

class FCVectorObjectHandler
{
public:
    virtual ~FCVectorObjectHandler() = default;
    virtual void DeleteObject(CObj* pObj) = 0;
    virtual CObj* CloneObject(const CObj* pObj) = 0;
    virtual RECT GetBoundingRect(const CObj* pObj) = 0;
    virtual void OffsetObject(CObj* pObj, int dx, int dy) = 0;
    virtual FCVectorObjectStyles GetStyles(const CObj* pObj) = 0;
    // Re-creates the image at 32 bits at the object's drawn bounds, placed at their top-left,
    // with the object drawn into it.
    virtual void RenderToImage(CObj* pObj, FCObjImage& img) = 0;
    // The object saved under "Object" as a settings tree: u32 length N and N bytes of text.
    virtual bool SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out) = 0;
    // Reads that form back from at most nBytes; nUsed receives N + 4. Null when nothing could
    // be made of it.
    virtual CObj* LoadObjectFromBuffer(const BYTE* pBuffer, size_t nBytes, size_t& nUsed) = 0;
};

// Runs a drawing's bevel, smooth edge and drop shadow over its rendering, in that order, with the
// registered effects; a record that is absent or switched off is skipped, and without registered
// effects nothing changes.
void ApplyObjectStyleEffects(FCObjImage& img, const FCVectorObjectStyles& styles);

void SetCanvasEffects(FCCanvasEffects* pEffects);
FCCanvasEffects* GetCanvasEffects();
void SetVectorObjectHandler(FCVectorObjectHandler* pHandler);
FCVectorObjectHandler* GetVectorObjectHandler();
