/*
 * Copies, saves and restores a layer: its image, its four display properties and its name. Copy
 * construction and assignment both go through TakeLayerState, which also carries the position and
 * empties the target when the source has no pixels. A memento made here holds the properties
 * alone, so restoring it leaves pixels, position and name as they are.
 */
#include "canvas/FCObjLayer.h"

FCObjLayer::FCObjLayer(const FCObjLayer& other) : FCObjImage(), PACK_Layer()
{
    TakeLayerState(other);
}

FCObjLayer& FCObjLayer::operator=(const FCObjLayer& other)
{
    if (&other != this)
        TakeLayerState(other);
    return *this;
}

void FCObjLayer::TakeLayerState(const FCObjLayer& other)
{
    if (&other == this)
        return;
    CopyImageState(*this, other);
    SetProperties(other.Properties());
    Name = other.Name;
}

int FCObjLayer::Serialize(bool bSave, BYTE* pBuffer, size_t nBytes)
{
    if (!pBuffer || nBytes < 16)
        return 0;
    if (bSave) {
        // nBytes is at least 16 here, so the unsigned subtraction cannot wrap.
        if (nBytes - 16 < GetSerializeSize())
            return 0;
        StoreLE32(pBuffer, DWORD(Visible));
        StoreLE32(pBuffer + 4, DWORD(Limited));
        StoreLE32(pBuffer + 8, DWORD(Alpha));
        StoreLE32(pBuffer + 12, DWORD(Locked));
        const int n = FCObjImage::Serialize(true, pBuffer + 16, nBytes - 16);
        return n ? 16 + n : 0;
    }
    // The properties are taken only once the image has been read whole.
    const int n = FCObjImage::Serialize(false, pBuffer + 16, nBytes - 16);
    if (n == 0)
        return 0;
    Visible = int(LoadLE32(pBuffer));
    Limited = int(LoadLE32(pBuffer + 4));
    Alpha = int(LoadLE32(pBuffer + 8));
    Locked = int(LoadLE32(pBuffer + 12));
    return 16 + n;
}

std::unique_ptr<FCMemoLayer> FCObjLayer::CreateMemoObj() const
{
    auto memo = std::make_unique<FCMemoLayer>();
    static_cast<PACK_Layer&>(*memo) = Properties();
    return memo;
}

void FCObjLayer::RestoreFromMemo(const FCMemoLayer* pMemo)
{
    if (pMemo)
        SetProperties(*pMemo);
}

void CopyImageState(FCObjImage& dst, const FCObjImage& src)
{
    if (&dst == &src)
        return;
    if (src.IsValidImage())
        dst = src;
    else
        dst.Destroy();
    // The position is copied even when src has no pixels.
    dst.SetGraphObjPos(src.GetGraphObjPos());
}

RECT LayerToCanvasRect(const FCObjGraph& obj, const RECT& rc)
{
    const POINT p = obj.GetGraphObjPos();
    return RECT{rc.left + p.x, rc.top + p.y, rc.right + p.x, rc.bottom + p.y};
}

RECT CanvasToLayerRect(const FCObjGraph& obj, const RECT& rc)
{
    // For an object at (10, 20), the canvas rectangle (15, 25, 40, 50) becomes (5, 5, 30, 30).
    // Nothing is clipped, so coordinates may come out negative.
    const POINT p = obj.GetGraphObjPos();
    return RECT{rc.left - p.x, rc.top - p.y, rc.right - p.x, rc.bottom - p.y};
}
