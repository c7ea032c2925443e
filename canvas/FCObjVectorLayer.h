#pragma once
// A layer whose pixels are the rendering of one editable drawing object. The layer owns the
// object and keeps its rendered 32-bit image, so the canvas composes, saves and undoes it like
// any other layer. The drawing object is reached through GetVectorObjectHandler (canvas/VectorObjects.h).

#include "canvas/FCObjLayer.h"

#include <vector>

class CObj;

// Owns one drawing object (or none); assigning holds a clone of the other's object.
class ObjectHolder
{
public:
    ObjectHolder() = default;
    ObjectHolder(const ObjectHolder& other) { *this = other; }
    ObjectHolder& operator=(const ObjectHolder& other);
    ~ObjectHolder() { Release(); }

    CObj* Get() const { return m_pObj; }
    // Takes ownership of pObj after deleting the held one.
    void Reset(CObj* pObj);
    // Deletes the held object.
    void Release() { Reset(nullptr); }

private:
    CObj* m_pObj = nullptr;
};

struct PACK_VectorLayer
{
    ObjectHolder Object;
};

class FCMemoVectorLayer : public FCMemoLayer, public PACK_VectorLayer
{
public:
    int GetMemoKind() const override { return MEMO_VECTOR_LAYER; }
};

class FCObjVectorLayer : public FCObjLayer
{
public:
    FCObjVectorLayer();
    // Takes ownership of the object and renders it.
    explicit FCObjVectorLayer(CObj* pObj);
    ~FCObjVectorLayer() override;

    // Renders (bRender set or a new object), re-places (same kind of object, no render) or trims
    // (no object) the layer; then holds the given object.
    void SetObject(CObj* pObj, int bRender);
    CObj* GetObject() const { return m_Object.Get(); }

    // u32 N, N bytes of the object's settings-tree text, the four properties, the image.
    int Serialize(bool bSave, BYTE* pBuffer, size_t nBytes) override;
    size_t GetLayerSerializeSize() const override;
    std::unique_ptr<FCMemoLayer> CreateMemoObj() const override;
    void RestoreFromMemo(const FCMemoLayer* pMemo) override;

    // The number the next vector layer's "Object - %d" name takes.
    static int PeekNextObjectNumber();

private:
    void NameNewLayer();
    void RenderObject(CObj* pObj);
    // The object's settings-tree form (u32 length and text); four zero bytes for none.
    std::vector<BYTE> ObjectText() const;

    ObjectHolder m_Object;
};
