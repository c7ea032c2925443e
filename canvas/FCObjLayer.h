#pragma once
// A canvas layer: a 32-bit image with a place on the canvas, four display properties and a name,
// and the memento the layer commands keep of those properties for undo.

#include "imaging/FCObjImage.h"

#include <memory>
#include <string>

// The four display properties of a layer.
struct PACK_Layer
{
    int Visible = 1; // drawn when the canvas is flattened
    int Limited = 0; // effects and fills keep the layer's alpha
    int Alpha = 100; // opacity in percent
    int Locked = 0;  // a mark for the layer list only
};

// Kinds of layer memento.
enum
{
    MEMO_LAYER = 0,
    MEMO_TEXT_LAYER = 1,
    MEMO_VECTOR_LAYER = 2
};

// The properties of a layer at one moment; owned by the command that asked for it.
class FCMemoLayer : public PACK_Layer
{
public:
    virtual ~FCMemoLayer() = default;
    virtual int GetMemoKind() const { return MEMO_LAYER; }
};

class FCObjLayer : public FCObjImage, public PACK_Layer
{
public:
    FCObjLayer() = default;
    FCObjLayer(const FCObjLayer& other);
    FCObjLayer& operator=(const FCObjLayer& other);
    ~FCObjLayer() override = default;

    // Visible, Limited, Alpha and Locked (four little-endian 32-bit values), then the image;
    // 16 plus the image's count. The name is not part of it.
    int Serialize(bool bSave, BYTE* pBuffer, size_t nBytes) override;
    // The byte count Serialize writes for this layer.
    virtual size_t GetLayerSerializeSize() const { return 16 + GetSerializeSize(); }

    virtual std::unique_ptr<FCMemoLayer> CreateMemoObj() const;
    // Copies the four properties back; none changes nothing.
    virtual void RestoreFromMemo(const FCMemoLayer* pMemo);

    // Image (pixels and position, emptied when the other has none), the four properties and the
    // name; what the layer commands keep for undo.
    void TakeLayerState(const FCObjLayer& other);

    const PACK_Layer& Properties() const { return *this; }
    void SetProperties(const PACK_Layer& props) { static_cast<PACK_Layer&>(*this) = props; }

    std::string Name;
};

// Makes dst an exact copy of src, pixels and position; a src without pixels empties dst (the
// image's own assignment keeps the target then).
void CopyImageState(FCObjImage& dst, const FCObjImage& src);

// A rectangle moved from an object's own coordinates onto the canvas, and back.
RECT LayerToCanvasRect(const FCObjGraph& obj, const RECT& rc);
RECT CanvasToLayerRect(const FCObjGraph& obj, const RECT& rc);

// Little-endian 32-bit values in a byte buffer.
inline void StoreLE32(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}
inline DWORD LoadLE32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
