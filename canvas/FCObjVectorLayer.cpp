/*
 * Ties a layer's pixels to the drawing object it owns, working through the shared vector object
 * handler. SetObject renders, moves or trims the layer before swapping the object, while loading
 * and undo put an object back without rendering. ObjectHolder deletes a replaced object and clones
 * on assignment, so a layer and its mementos never share one.
 */
#include "canvas/FCObjVectorLayer.h"

#include "canvas/CanvasPixelHelpers.h"
#include "canvas/CanvasEffects.h"
#include "canvas/VectorObjects.h"

#include <atomic>
#include <cstdio>

namespace {
// Process-wide, never reset and never saved: numbers the names of new vector layers.
std::atomic<int> g_nextObjectNumber{1};
constexpr const char* kObjectNameFormat = "Object - %d";
} // namespace

ObjectHolder& ObjectHolder::operator=(const ObjectHolder& other)
{
    if (&other == this)
        return *this;
    VectorObjectHandler* h = GetVectorObjectHandler();
    // Without a handler no clone can be made, and the holder ends up empty.
    Reset(other.m_pObj && h ? h->CloneObject(other.m_pObj) : nullptr);
    return *this;
}

void ObjectHolder::Reset(CObj* pObj)
{
    // Resetting to the held pointer must do nothing, or the object would be deleted and then kept.
    if (m_pObj == pObj)
        return;
    if (m_pObj) {
        // Without a handler the object cannot have been made either.
        if (VectorObjectHandler* h = GetVectorObjectHandler())
            h->DeleteObject(m_pObj);
    }
    m_pObj = pObj;
}

FCObjVectorLayer::FCObjVectorLayer()
{
    Limited = 1;
    NameNewLayer();
}

FCObjVectorLayer::FCObjVectorLayer(CObj* pObj)
{
    Limited = 1;
    NameNewLayer();
    SetObject(pObj, 1);
}

FCObjVectorLayer::~FCObjVectorLayer() = default;

int FCObjVectorLayer::PeekNextObjectNumber()
{
    return g_nextObjectNumber.load();
}

void FCObjVectorLayer::NameNewLayer()
{
    char text[32];
    // The atomic increment gives each new layer its own number, including layers created only to
    // be loaded from a file.
    std::snprintf(text, sizeof text, kObjectNameFormat, g_nextObjectNumber.fetch_add(1));
    Name = text;
}

void FCObjVectorLayer::RenderObject(CObj* pObj)
{
    VectorObjectHandler* h = GetVectorObjectHandler();
    if (!h)
        return;
    Destroy();
    h->RenderToImage(pObj, *this);
    ApplyObjectStyleEffects(*this, h->GetStyles(pObj));
}

void FCObjVectorLayer::SetObject(CObj* pObj, int bRender)
{
    VectorObjectHandler* h = GetVectorObjectHandler();
    CObj* held = m_Object.Get();
    if (held && pObj && !bRender) {
        if (h) {
            const RECT now = h->GetBoundingRect(pObj), was = h->GetBoundingRect(held);
            const POINT p = GetGraphObjPos();
            // Moves the layer by the shift of the bounds and leaves its pixels alone: bounds going
            // from left 10 to 14 take a layer at x = 30 to 34.
            SetGraphObjPos(p.x + now.left - was.left, p.y + now.top - was.top);
        }
    } else if (pObj) {
        RenderObject(pObj);
    } else {
        TrimKeepingPlace(*this, 0);
    }
    // Comes after the bounds comparison because Reset deletes the held object.
    if (pObj != held)
        m_Object.Reset(pObj);
    if (m_Object.Get() && h) {
        const VectorObjectStyles st = h->GetStyles(m_Object.Get());
        // Scales 0..255 to percent, rounding down: 128 becomes 50.
        if (st.HasBlend)
            Alpha = st.BlendAlpha * 100 / 255;
    }
}

int FCObjVectorLayer::Serialize(bool bSave, BYTE* pBuffer, size_t nBytes)
{
    if (!pBuffer || nBytes < 4)
        return 0;
    if (bSave) {
        const std::vector<BYTE> text = ObjectText();
        if (nBytes < text.size())
            return 0;
        std::copy(text.begin(), text.end(), pBuffer);
        const int n = FCObjLayer::Serialize(true, pBuffer + text.size(), nBytes - text.size());
        return n ? int(text.size()) + n : 0;
    }

    VectorObjectHandler* h = GetVectorObjectHandler();
    const size_t nText = LoadLE32(pBuffer);
    // Compared by subtraction, which cannot wrap since nBytes is at least 4.
    if (nText > nBytes - 4)
        return 0;
    // The base layer is read first, so if it fails the held object is not replaced.
    const int n = FCObjLayer::Serialize(false, pBuffer + 4 + nText, nBytes - 4 - nText);
    if (n == 0)
        return 0;
    CObj* pObj = nullptr;
    size_t used = 0;
    if (nText > 0 && h)
        pObj = h->LoadObjectFromBuffer(pBuffer, 4 + nText, used);
    m_Object.Reset(pObj); // the stored pixels stand; nothing is rendered
    return int(4 + nText) + n;
}

std::vector<BYTE> FCObjVectorLayer::ObjectText() const
{
    std::vector<BYTE> text;
    VectorObjectHandler* h = GetVectorObjectHandler();
    // The length prefix must match the text exactly, because loading uses it to find where the
    // image data starts.
    if (!m_Object.Get() || !h || !h->SaveObjectToBuffer(m_Object.Get(), text) || text.size() < 4 ||
        LoadLE32(text.data()) != text.size() - 4)
        text.assign(4, 0); // a layer without object stores an empty tree
    return text;
}

size_t FCObjVectorLayer::GetLayerSerializeSize() const
{
    return ObjectText().size() + FCObjLayer::GetLayerSerializeSize();
}

std::unique_ptr<FCMemoLayer> FCObjVectorLayer::CreateMemoObj() const
{
    auto memo = std::make_unique<FCMemoVectorLayer>();
    static_cast<PACK_Layer&>(*memo) = Properties();
    VectorObjectHandler* h = GetVectorObjectHandler();
    // The memento gets its own clone, which later changes to the layer's object do not reach.
    if (m_Object.Get() && h)
        memo->Object.Reset(h->CloneObject(m_Object.Get()));
    return memo;
}

void FCObjVectorLayer::RestoreFromMemo(const FCMemoLayer* pMemo)
{
    if (!pMemo)
        return;
    FCObjLayer::RestoreFromMemo(pMemo);
    // Assignment clones again, so the memento keeps its object and can be restored repeatedly.
    if (pMemo->GetMemoKind() == MEMO_VECTOR_LAYER)
        m_Object = static_cast<const FCMemoVectorLayer*>(pMemo)->Object;
}
