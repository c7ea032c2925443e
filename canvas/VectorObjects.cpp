/*
 * Passes the canvas's operations on drawing objects through one replaceable handler.
 * GetVectorObjectHandler picks the handler on each call; the default one keeps no state and
 * forwards to the object's own methods or to the drawing library's save and load functions. Its
 * methods take raw pointers and accept null. Objects returned by cloning or loading belong to the
 * caller, who gives them back through DeleteObject.
 */
#include "canvas/VectorObjects.h"

#include "canvas/CanvasSeams.h"
#include "drawing/CObj.h"
#include "drawing/ObjectFiles.h"

namespace {

// The drawing library's own objects.
class DrawingObjects : public VectorObjectHandler
{
public:
    void DeleteObject(CObj* pObj) override;
    CObj* CloneObject(const CObj* pObj) override;
    RECT GetBoundingRect(const CObj* pObj) override;
    void OffsetObject(CObj* pObj, int dx, int dy) override;
    VectorObjectStyles GetStyles(const CObj* pObj) override;
    void RenderToImage(CObj* pObj, FCObjImage& img) override;
    bool SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out) override;
    CObj* LoadObjectFromBuffer(const BYTE* pBuffer, size_t nBytes, size_t& nUsed) override;
};

DrawingObjects g_drawingObjects;

} // namespace

VectorObjectHandler* GetVectorObjectHandler()
{
    VectorObjectHandler* standIn = GetCanvasSeams().vectorObjects;
    return standIn ? standIn : &g_drawingObjects;
}

void DrawingObjects::DeleteObject(CObj* pObj)
{
    delete pObj;
}

CObj* DrawingObjects::CloneObject(const CObj* pObj)
{
    return pObj ? pObj->Clone() : nullptr;
}

RECT DrawingObjects::GetBoundingRect(const CObj* pObj)
{
    // Zeroed first, so a null object yields the empty rectangle 0,0,0,0.
    RECT rc{};
    if (pObj)
        pObj->GetBoundingRect(&rc);
    return rc;
}

void DrawingObjects::OffsetObject(CObj* pObj, int dx, int dy)
{
    if (pObj)
        pObj->Offset(dx, dy);
}

// Copies each record the object has. A Has flag tells that the record exists and a Use flag that
// it is switched on, so an effect can be present yet off. A missing record leaves the struct's
// defaults, such as alpha 255.
VectorObjectStyles GetObjectStyles(const CObj& obj)
{
    VectorObjectStyles st;
    if (const ObjBevel* bevel = obj.GetBevel()) {
        st.HasBevel = true;
        st.UseBevel = bevel->UseBevel != 0;
        st.BevelSize = bevel->Size;
        st.BevelSmoothDepth = bevel->SmoothDepth;
    }
    if (const ObjSmoothEdge* edge = obj.GetSmoothEdge()) {
        st.HasSmoothEdge = true;
        st.UseSmoothEdge = edge->UseSmoothEdge != 0;
        st.SmoothEdgeWidth = edge->Width;
    }
    if (const ObjShadow* shadow = obj.GetShadow()) {
        st.HasShadow = true;
        st.UseShadow = shadow->UseShadow != 0;
        st.ShadowColor = shadow->ShadowColor;
        // Taken from the shadow's own blend record, separate from the object's blend read below.
        st.ShadowAlpha = shadow->ShadowBlend.Alpha;
        st.ShadowX = shadow->xShadow;
        st.ShadowY = shadow->yShadow;
        st.ShadowSmoothDepth = shadow->SmoothDepth;
    }
    if (const ObjBlend* blend = obj.GetBlend()) {
        st.HasBlend = true;
        st.BlendAlpha = blend->Alpha;
    }
    return st;
}

VectorObjectStyles DrawingObjects::GetStyles(const CObj* pObj)
{
    return pObj ? GetObjectStyles(*pObj) : VectorObjectStyles{};
}

void DrawingObjects::RenderToImage(CObj* pObj, FCObjImage& img)
{
    if (pObj)
        pObj->RenderToImage(img);
}

bool DrawingObjects::SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out)
{
    // The :: is required: inside this class the plain name finds the member, which hides the
    // library's function. A null object gives false and leaves the buffer untouched.
    return pObj && ::SaveObjectToBuffer(*pObj, out);
}

CObj* DrawingObjects::LoadObjectFromBuffer(const BYTE* pBuffer, size_t nBytes, size_t& nUsed)
{
    // release() hands ownership to the caller as a raw pointer; a failed load passes through as
    // null.
    return ::LoadObjectFromBuffer(pBuffer, nBytes, nUsed).release();
}
