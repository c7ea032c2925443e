#pragma once
// The drawing objects as the vector layers see them. The canvas calls the drawing objects through
// one handler: by default the drawing library's own objects; a test may put a stand-in in their
// place for its life and put nullptr back to restore them.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

class CObj;
class FCObjImage;

// The style records of a drawing object that its layer's rendering reads.
struct VectorObjectStyles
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

class VectorObjectHandler
{
public:
    virtual ~VectorObjectHandler() = default;
    virtual void DeleteObject(CObj* pObj) = 0;
    virtual CObj* CloneObject(const CObj* pObj) = 0;
    virtual RECT GetBoundingRect(const CObj* pObj) = 0;
    virtual void OffsetObject(CObj* pObj, int dx, int dy) = 0;
    virtual VectorObjectStyles GetStyles(const CObj* pObj) = 0;
    // Re-creates the image at 32 bits at the object's drawn bounds, placed at their top-left,
    // with the object drawn into it.
    virtual void RenderToImage(CObj* pObj, FCObjImage& img) = 0;
    // The object saved under "Object" as a settings tree: u32 length N and N bytes of text.
    virtual bool SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out) = 0;
    // Reads that form back from at most nBytes; nUsed receives N + 4. Null when nothing could
    // be made of it.
    virtual CObj* LoadObjectFromBuffer(const BYTE* pBuffer, size_t nBytes, size_t& nUsed) = 0;
};

// The style records of an object that its rendering's effects and opacity read.
VectorObjectStyles GetObjectStyles(const CObj& obj);

// The handler in use (never null): the drawing objects, or a test's stand-in (CanvasSeams).
VectorObjectHandler* GetVectorObjectHandler();
