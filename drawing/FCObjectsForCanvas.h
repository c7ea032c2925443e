#pragma once
// The drawing objects as the vector layers of the imaging library see them, handed to it through
// its FCVectorObjectHandler interface (the imaging library sits below this folder).

#include "imaging/FCCanvasServices.h"

// The style records of an object that its rendering's effects and opacity read.
FCVectorObjectStyles GetObjectStyles(const CObj& obj);

class FCObjectsForCanvas : public FCVectorObjectHandler
{
public:
    void DeleteObject(CObj* pObj) override;
    CObj* CloneObject(const CObj* pObj) override;
    RECT GetBoundingRect(const CObj* pObj) override;
    void OffsetObject(CObj* pObj, int dx, int dy) override;
    FCVectorObjectStyles GetStyles(const CObj* pObj) override;
    void RenderToImage(CObj* pObj, FCObjImage& img) override;
    bool SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out) override;
    CObj* LoadObjectFromBuffer(const BYTE* pBuffer, size_t nBytes, size_t& nUsed) override;

    // Registers the one process-wide instance with the imaging library (user interface thread,
    // at start-up).
    static void Register();
};
