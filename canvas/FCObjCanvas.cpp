/*
 * Runs, undoes and redoes commands against a stack of layers, and renders that stack into a flat
 * image. A command enters through ExecuteCommand, changes the canvas through calls such as
 * AddLayer and RemoveLayer, and may then be kept for undo. The layer list and the pool of removed
 * layers own the layers between them; a layer moves from one to the other without changing its
 * address, so raw pointers to it stay good until it is deleted. Index 0 is the bottom of the
 * stack.
 */
#include "canvas/FCObjCanvas.h"

#include "imaging/AlphaComposite.h"

#include <algorithm>

void FCCmdComposite::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    for (int i = 0; i < PCL_GetObjCount(); ++i)
        GetObj(i)->Execute(canvas, progress);
}

void FCCmdComposite::Undo(FCObjCanvas& canvas)
{
    // Children are undone last to first, since each expects the canvas as it left it: run as 0, 1,
    // 2, they are taken back as 2, 1, 0.
    for (int i = PCL_GetObjCount() - 1; i >= 0; --i)
        GetObj(i)->Undo(canvas);
}

void FCCmdComposite::Redo(FCObjCanvas& canvas)
{
    for (int i = 0; i < PCL_GetObjCount(); ++i)
        GetObj(i)->Redo(canvas);
}

FCObjCanvas::FCObjCanvas(int nUndoLevel) : PCL_Interface_Undo<FCCmdArtPrider>(nUndoLevel) {}

// Reset also sends CANVAS_CLEARED, so a listener still registered at this point must be alive; one
// that goes earlier has to call RemoveListener first.
FCObjCanvas::~FCObjCanvas()
{
    // The commands go while the canvas still stands: they hand their pooled layers back to it.
    Reset();
}

void FCObjCanvas::ExecuteCommand(std::unique_ptr<FCCmdArtPrider> cmd, FCProgressSink* progress)
{
    if (!cmd)
        return;
    ClearRedoList();
    cmd->Execute(*this, progress);
    if (GetUndoLevel() > 0 && !cmd->m_bNotUndoable)
        AddCommand(std::move(cmd));
}

void FCObjCanvas::UndoCommand(FCCmdArtPrider* cmd)
{
    cmd->Undo(*this);
}

void FCObjCanvas::RedoCommand(FCCmdArtPrider* cmd)
{
    cmd->Redo(*this);
}

FCObjLayer* FCObjCanvas::GetLayer(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetLayerCount() ? m_LayerList[size_t(nIndex)].get() : nullptr;
}

int FCObjCanvas::FindLayer(const FCObjLayer* pLayer) const
{
    if (!pLayer)
        return -1;
    for (size_t i = 0; i < m_LayerList.size(); ++i)
        if (m_LayerList[i].get() == pLayer)
            return int(i);
    return -1;
}

bool FCObjCanvas::IsLayerPooled(const FCObjLayer* pLayer) const
{
    return pLayer && std::any_of(m_RemovedPool.begin(), m_RemovedPool.end(),
                                 [pLayer](const auto& p) { return p.get() == pLayer; });
}

std::vector<FCObjLayer*> FCObjCanvas::GetLayerOrder() const
{
    std::vector<FCObjLayer*> order;
    for (const auto& p : m_LayerList)
        order.push_back(p.get());
    return order;
}

void FCObjCanvas::SetCurrentLayer(FCObjLayer* pLayer)
{
    if (!pLayer || FindLayer(pLayer) >= 0)
        m_pCurrentLayer = pLayer;
}

bool FCObjCanvas::AddLayer(FCObjLayer* pLayer, int nIndex)
{
    if (!pLayer || pLayer->ColorBits() != 32 || FindLayer(pLayer) >= 0)
        return false;
    if (nIndex < -1 || nIndex > GetLayerCount())
        nIndex = -1;

    // A pooled layer already has an owner, so its pointer is moved out of the pool; a second
    // unique_ptr made from pLayer would delete the layer twice.
    std::unique_ptr<FCObjLayer> owned;
    auto pooled = std::find_if(m_RemovedPool.begin(), m_RemovedPool.end(),
                               [pLayer](const auto& p) { return p.get() == pLayer; });
    if (pooled != m_RemovedPool.end()) {
        owned = std::move(*pooled);
        m_RemovedPool.erase(pooled);
    } else {
        owned.reset(pLayer);
    }
    if (nIndex == -1)
        m_LayerList.push_back(std::move(owned));
    else
        m_LayerList.insert(m_LayerList.begin() + nIndex, std::move(owned));
    m_pCurrentLayer = pLayer;
    NotifyListeners(CANVAS_LAYER_ADDED, pLayer, -1);
    return true;
}

void FCObjCanvas::RemoveLayer(FCObjLayer* pLayer)
{
    const int i = FindLayer(pLayer);
    if (i < 0 || GetLayerCount() <= 1)
        return;
    // Listeners are told while the layer is still in the list, so FindLayer can still give them
    // its index.
    NotifyListeners(CANVAS_LAYER_REMOVED, pLayer, 0);
    std::unique_ptr<FCObjLayer> taken = std::move(m_LayerList[size_t(i)]);
    m_LayerList.erase(m_LayerList.begin() + i);
    // The index is clamped after the erase: taking layer 0 of 3 makes the one that was above it
    // current, while taking layer 2 of 3 gives min(2, 1) = 1, the one below.
    if (m_pCurrentLayer == pLayer)
        m_pCurrentLayer = GetLayer(std::min(i, GetLayerCount() - 1));
    m_RemovedPool.push_back(std::move(taken));
}

void FCObjCanvas::DeletePooledLayer(FCObjLayer* pLayer)
{
    auto it = std::find_if(m_RemovedPool.begin(), m_RemovedPool.end(),
                           [pLayer](const auto& p) { return p.get() == pLayer; });
    if (it != m_RemovedPool.end())
        m_RemovedPool.erase(it);
}

bool FCObjCanvas::ExchangeLayerOrder(std::vector<FCObjLayer*>& order)
{
    if (order.size() != m_LayerList.size())
        return false;
    std::vector<std::unique_ptr<FCObjLayer>> next(order.size());
    std::vector<bool> used(m_LayerList.size(), false);
    // Checks the whole order before anything moves. With equal sizes, every entry found and none
    // used twice, it must be a permutation of the list; a null, foreign or repeated pointer is
    // refused with the list untouched.
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = FindLayer(order[k]);
        if (i < 0 || used[size_t(i)])
            return false;
        used[size_t(i)] = true;
    }
    // Taken before the moves, which leave null slots behind. FindLayer still works between moves,
    // as it compares addresses and the layers not yet moved keep their slots.
    std::vector<FCObjLayer*> previous = GetLayerOrder();
    for (size_t k = 0; k < order.size(); ++k)
        next[k] = std::move(m_LayerList[size_t(FindLayer(order[k]))]);
    m_LayerList = std::move(next);
    order = std::move(previous);
    return true;
}

void FCObjCanvas::AddListener(IQuorvexNotificaton* pListener)
{
    m_Listeners.push_back(pListener);
}

void FCObjCanvas::RemoveListener(IQuorvexNotificaton* pListener)
{
    auto it = std::find(m_Listeners.begin(), m_Listeners.end(), pListener);
    if (it != m_Listeners.end())
        m_Listeners.erase(it);
}

void FCObjCanvas::NotifyListeners(int nEvent, const void* pObject, int nExtra)
{
    // Walks the vector itself, so a listener must not add or remove listeners from within Notify.
    for (IQuorvexNotificaton* listener : m_Listeners)
        if (listener)
            listener->Notify(nEvent, pObject, nExtra);
}

void FCObjCanvas::Reset()
{
    ClearUndoList();
    ClearRedoList();
    m_pCurrentLayer = nullptr;
    m_LayerList.clear();
    m_RemovedPool.clear();
    m_nWidth = m_nHeight = 0;
    m_nResX = m_nResY = 72;
    m_Selection.ClearSelection();
    NotifyListeners(CANVAS_CLEARED, nullptr, 0);
}

void FCObjCanvas::FlattenVisibleLayers(FCObjImage& img, DWORD background, int alpha) const
{
    if (!img.Create(Width(), Height(), 32)) {
        img.Destroy();
        return;
    }
    // The background has red in its low byte while pixels are stored blue, green, red: 0x0000FF
    // gives red = 255, which lands in p[2].
    const BYTE red = BYTE(background), green = BYTE(background >> 8), blue = BYTE(background >> 16);
    for (int y = 0; y < img.Height(); ++y) {
        BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x, p += 4) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            if (alpha != -1)
                p[3] = BYTE(std::clamp(alpha, 0, 255));
        }
    }
    for (int i = 0; i < GetLayerCount(); ++i) {
        const FCObjLayer* layer = GetLayer(i);
        if (!layer->Visible)
            continue;
        const POINT p = layer->GetGraphObjPos();
        BlendImage(img, *layer, p.x, p.y, layer->Alpha);
    }
}

void FlattenCanvasLayers(const FCObjCanvas& canvas, FCObjImage& img)
{
    canvas.FlattenVisibleLayers(img, 0xFFFFFF, 255);
}

const FCObjLayer* LayerShownAsIs(const FCObjCanvas& canvas)
{
    if (canvas.GetLayerCount() != 1)
        return nullptr;
    const FCObjLayer* layer = canvas.GetLayer(0);
    const POINT at = layer->GetGraphObjPos();
    if (!layer->Visible || layer->Alpha < 100 || at.x != 0 || at.y != 0 ||
        layer->ColorBits() != 32 || layer->Width() != canvas.Width() ||
        layer->Height() != canvas.Height())
        return nullptr;
    // Pixels still to be decoded are a photo's: opaque.
    if (layer->PixelsDeferred())
        return layer;
    // One alpha byte below 255 settles the answer; p starts at the fourth byte of the row's first
    // pixel and steps by whole pixels.
    for (int y = 0; y < layer->Height(); ++y) {
        const BYTE* p = layer->GetBits(0, y) + 3;
        for (int x = 0; x < layer->Width(); ++x, p += 4)
            if (*p != 0xFF)
                return nullptr;
    }
    return layer;
}
