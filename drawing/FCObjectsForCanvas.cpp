/*
 * Forwards the imaging library's calls on vector layers to the drawing objects and answers null
 * objects with empty results. Objects cross the interface as raw pointers: cloned or loaded ones
 * belong to the caller, who gives them back through DeleteObject.
 */
#include "drawing/FCObjectsForCanvas.h"

#include "drawing/CObj.h"
#include "drawing/ObjectFiles.h"

void FCObjectsForCanvas::Register()
{
    // Static, so the registered pointer stays valid after this returns.
    static FCObjectsForCanvas instance;
    SetVectorObjectHandler(&instance);
}

void FCObjectsForCanvas::DeleteObject(CObj* pObj)
{
    delete pObj;
}

CObj* FCObjectsForCanvas::CloneObject(const CObj* pObj)
{
    return pObj ? pObj->Clone() : nullptr;
}

RECT FCObjectsForCanvas::GetBoundingRect(const CObj* pObj)
{
    RECT rc{};
    if (pObj)
        pObj->GetBoundingRect(&rc);
    return rc;
}

void FCObjectsForCanvas::OffsetObject(CObj* pObj, int dx, int dy)
{
    if (pObj)
        pObj->Offset(dx, dy);
}

// A Has flag marks a part as present, a Use flag as switched on: a shadow with UseShadow 0 gives
// HasShadow true and UseShadow false.
FCVectorObjectStyles GetObjectStyles(const CObj& obj)
{
    FCVectorObjectStyles st;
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
        // Opacity comes from the nested blend: 50 for a default shadow record.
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

FCVectorObjectStyles FCObjectsForCanvas::GetStyles(const CObj* pObj)
{
    return pObj ? GetObjectStyles(*pObj) : FCVectorObjectStyles{};
}

void FCObjectsForCanvas::RenderToImage(CObj* pObj, FCObjImage& img)
{
    if (pObj)
        pObj->RenderToImage(img);
}

bool FCObjectsForCanvas::SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out)
{
    // On failure the global function leaves out untouched.
    return pObj && ::SaveObjectToBuffer(*pObj, out);
}

CObj* FCObjectsForCanvas::LoadObjectFromBuffer(const BYTE* pBuffer, size_t nBytes, size_t& nUsed)
{
    // nUsed is also set when the tree parsed but no object could be made from it, so null does not
    // imply zero.
    return ::LoadObjectFromBuffer(pBuffer, nBytes, nUsed).release();
}
