/*
 * Carries out undoable changes to a canvas's layers and its size. The commands for one layer
 * mostly work by exchange: they store the layer's present state, put the stored one in place, and
 * so hold what the opposite step needs. One-layer operations leave the actual change to a
 * ProcessLayer override called from Execute, while undo and redo only exchange copies. Canvas-wide
 * commands and the merge line up such commands in a composite. Layers are held by plain pointer,
 * so a removed layer has to stay alive in the canvas's pool while a command may still put it back.
 */
#include "canvas/FCCmdLayer.h"

#include "imaging/AlphaComposite.h"
#include "canvas/CanvasPixelHelpers.h"
#include "canvas/CanvasEffects.h"
#include "canvas/VectorObjects.h"
#include "canvas/FCCmdSelection.h"
#include "imaging/FCInterface_PixelProcess.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"

#include <algorithm>

// --- add and remove ------------------------------------------------------------------------

FCCmdLayerAdd::FCCmdLayerAdd(FCObjLayer* pLayer, int nIndex)
    : m_nIndex(nIndex), m_pLayer(pLayer), m_pNotYetAdded(pLayer)
{
}

FCCmdLayerAdd::~FCCmdLayerAdd()
{
    // The flag is set only while this command's last step took the layer off the canvas. When an
    // add and a later remove of the same layer have both run, only the remove has it set, so the
    // layer is deleted once.
    if (m_bInPool && m_pCanvas)
        m_pCanvas->DeletePooledLayer(m_pLayer);
}

void FCCmdLayerAdd::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    // Kept for the destructor, which is given no canvas; the canvas has to outlive a command whose
    // layer is in the pool.
    m_pCanvas = &canvas;
    Redo(canvas);
}

void FCCmdLayerAdd::Undo(FCObjCanvas& canvas)
{
    m_bInPool = true;
    canvas.RemoveLayer(m_pLayer);
}

void FCCmdLayerAdd::Redo(FCObjCanvas& canvas)
{
    m_bInPool = false;
    // A layer the canvas already holds is the canvas's, whoever handed it in.
    if (m_pNotYetAdded && (canvas.FindLayer(m_pLayer) >= 0 || canvas.IsLayerPooled(m_pLayer)))
        m_pNotYetAdded.release();
    // Ownership passes only when the canvas accepts the layer; after a refusal the pointer still
    // deletes it with the command. On a redo after a successful add it is already empty.
    if (canvas.AddLayer(m_pLayer, m_nIndex))
        m_pNotYetAdded.release();
}

FCCmdLayerRemove::~FCCmdLayerRemove()
{
    if (m_bInPool && m_pCanvas)
        m_pCanvas->DeletePooledLayer(m_pLayer);
}

void FCCmdLayerRemove::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    m_pCanvas = &canvas;
    Redo(canvas);
}

void FCCmdLayerRemove::Undo(FCObjCanvas& canvas)
{
    m_bInPool = false;
    canvas.AddLayer(m_pLayer, m_nIndex);
}

void FCCmdLayerRemove::Redo(FCObjCanvas& canvas)
{
    m_bInPool = true;
    // Looked up before the removal, while the layer still has an index, and again on each redo.
    // Removing B from A, B, C stores 1, and undo adds it at 1.
    m_nIndex = canvas.FindLayer(m_pLayer);
    canvas.RemoveLayer(m_pLayer);
}

// --- move, order, properties ---------------------------------------------------------------

void FCCmdLayerMove::Redo(FCObjCanvas& canvas)
{
    if (!m_pLayer)
        return;
    // With the layer at (10, 20) and (30, 40) stored, this call moves it to (30, 40) and stores
    // (10, 20). The next call moves it back, so undo and redo must alternate.
    const POINT old = m_pLayer->GetGraphObjPos();
    m_pLayer->SetGraphObjPos(m_nX, m_nY);
    m_nX = old.x;
    m_nY = old.y;
    canvas.NotifyListeners(CANVAS_LAYER_CHANGED, m_pLayer, 0);
}

void FCCmdLayerExchange::Redo(FCObjCanvas& canvas)
{
    // Undo passes the same vector again, so the call has to leave the previous order in m_Order.
    if (canvas.ExchangeLayerOrder(m_Order))
        canvas.NotifyListeners(CANVAS_LAYERS_EXCHANGED, &m_Order, -1);
}

FCCmdLayerSaveProperty::FCCmdLayerSaveProperty(FCObjLayer* pLayer) : m_pLayer(pLayer)
{
    if (pLayer)
        m_pMemo = pLayer->CreateMemoObj();
}

void FCCmdLayerSaveProperty::Redo(FCObjCanvas& canvas)
{
    if (!m_pLayer || !m_pMemo)
        return;
    // The current properties must be recorded before the restore overwrites them, or the next call
    // would have nothing to go back to.
    std::unique_ptr<FCMemoLayer> now = m_pLayer->CreateMemoObj();
    m_pLayer->RestoreFromMemo(m_pMemo.get());
    m_pMemo = std::move(now);
    canvas.NotifyListeners(CANVAS_LAYER_CHANGED, m_pLayer, 0);
}

// --- one-layer operations ------------------------------------------------------------------

void FCCmdLayerOperation::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    if (!m_pLayer)
        return;
    // Pixels and properties are both recorded before ProcessLayer, which may change either or
    // return early; undo works the same in both cases.
    m_Before.TakeLayerState(*m_pLayer);
    m_pBeforeMemo = m_pLayer->CreateMemoObj();
    ProcessLayer(canvas, *m_pLayer, progress);
    canvas.NotifyListeners(CANVAS_LAYER_CHANGED, m_pLayer, 0);
}

// Only one copy is kept at a time: the state the next undo or redo puts back.
void FCCmdLayerOperation::Undo(FCObjCanvas& canvas)
{
    // The memo also marks which step is due: it is null before Execute and after an undo, so a
    // second undo in a row does nothing.
    if (!m_pLayer || !m_pBeforeMemo)
        return;
    m_After.TakeLayerState(*m_pLayer);
    m_pAfterMemo = m_pLayer->CreateMemoObj();
    m_pLayer->TakeLayerState(m_Before);
    m_pLayer->RestoreFromMemo(m_pBeforeMemo.get());
    m_Before.Destroy();
    m_pBeforeMemo.reset();
}

void FCCmdLayerOperation::Redo(FCObjCanvas& canvas)
{
    if (!m_pLayer || !m_pAfterMemo)
        return;
    // ProcessLayer is not run again. The stored result goes back instead, so a redo does not need
    // inputs that the first run used up, such as the object handed over by FCCmdLayerSetObject.
    m_Before.TakeLayerState(*m_pLayer);
    m_pBeforeMemo = m_pLayer->CreateMemoObj();
    m_pLayer->TakeLayerState(m_After);
    m_pLayer->RestoreFromMemo(m_pAfterMemo.get());
    m_After.Destroy();
    m_pAfterMemo.reset();
}

size_t FCCmdLayerOperation::GetHeldBytes() const
{
    // Undo and redo destroy one copy as they take the other, so the sum is normally one layer's
    // pixels. The memos are not counted.
    return m_Before.GetMemBlockSize() + m_After.GetMemBlockSize();
}

// For a layer of another kind the cast gives null, which makes Execute, Undo and Redo of the base
// return at once. The object then stays with the command, and the destructor deletes it.
FCCmdLayerSetObject::FCCmdLayerSetObject(FCObjLayer* pLayer, CObj* pObj, int bRender)
    : FCCmdLayerOperation(dynamic_cast<FCObjVectorLayer*>(pLayer)), m_pObj(pObj), m_bRender(bRender)
{
}

FCCmdLayerSetObject::~FCCmdLayerSetObject()
{
    if (m_pObj && !m_bGiven)
        GetVectorObjectHandler()->DeleteObject(m_pObj);
}

void FCCmdLayerSetObject::ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer,
                                       FCProgressSink* progress)
{
    // Only vector layers reach here: the constructor drops any other layer.
    static_cast<FCObjVectorLayer&>(layer).SetObject(m_pObj, m_bRender);
    m_bGiven = true;
}

void FCCmdLayerStretch::ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer,
                                     FCProgressSink* progress)
{
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // Put back after the stretch, so the layer's top-left stays where it was. A method other than
    // the two listed leaves the pixels as they are.
    const POINT pos = layer.GetGraphObjPos();
    if (m_nMethod == STRETCH_NEAREST)
        canvasfx::StretchNearest(layer, m_nWidth, m_nHeight);
    else if (m_nMethod == STRETCH_SMOOTH)
        canvasfx::StretchSmooth(layer, m_nWidth, m_nHeight);
    layer.SetGraphObjPos(pos);
}

FCCmdLayerSkew::FCCmdLayerSkew(FCObjLayer* pLayer, const POINT corners[4])
    : FCCmdLayerOperation(pLayer)
{
    std::copy(corners, corners + 4, m_Corners);
}

void FCCmdLayerSkew::ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress)
{
    if (std::unique_ptr<FCInterface_PixelProcess> skew = canvasfx::CreateSkew(m_Corners))
        layer.ApplyProcessor(*skew, progress);
}

namespace {

// The crop of one layer shared by the canvas crops: the pixels under the selection, placed
// relative to the crop rectangle's top-left; a layer wholly outside becomes a blank image of
// the rectangle's size at (0, 0).
void CropLayerToRect(const FCObjCanvas& canvas, FCObjLayer& layer, const RECT& rcCrop,
                     RGBQUAD blank, DWORD dwMaskedFill)
{
    RECT rc;
    // The crop rectangle is in canvas coordinates and the overlap test in layer ones: for a layer
    // at (50, 20), a crop from (40, 10) to (140, 110) becomes (-10, -10) to (90, 90). The overlap
    // only decides whether there is anything to cut; the cut itself follows the canvas selection.
    const RECT onLayer = CanvasToLayerRect(layer, rcCrop);
    if (!IntersectRect(&rc, onLayer, RECT{0, 0, layer.Width(), layer.Height()})) {
        if (CreateClearImage(layer, rcCrop.right - rcCrop.left, rcCrop.bottom - rcCrop.top, blank))
            layer.SetGraphObjPos(0, 0);
        return;
    }
    FCObjImage cut;
    canvas.GetSelection().GetMaskedImage(layer, cut, dwMaskedFill);
    if (!cut.IsValidImage())
        return;
    // The cut's place on the canvas decides where it lands in the cropped canvas.
    const RECT kept =
        LayerToCanvasRect(layer, RECT{cut.GetGraphObjPos().x, cut.GetGraphObjPos().y, 0, 0});
    // The kept place was worked out while the layer still had its old position. A cut at (5, 0) in
    // a layer at (50, 20) lies at (55, 20) on the canvas, so a crop from (40, 10) puts it at (15,
    // 10).
    CopyImageState(layer, cut);
    layer.SetGraphObjPos(kept.left - rcCrop.left, kept.top - rcCrop.top);
}

} // namespace

void FCCmdCanvasCrop_Layer::ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer,
                                         FCProgressSink* progress)
{
    const RGBQUAD clearWhite{0xFF, 0xFF, 0xFF, 0};
    CropLayerToRect(canvas, layer, m_rcCrop, clearWhite, PixelValue(clearWhite));
}

void FCCmdCanvasCropEx::FCCmdCanvasCropEx_Layer::ProcessLayer(FCObjCanvas& canvas,
                                                              FCObjLayer& layer,
                                                              FCProgressSink* progress)
{
    // One pixel value serves both uses: the blank image for a layer outside the rectangle and the
    // pixels outside the selection.
    const RGBQUAD fill = PixelFromColorRef(m_crFill);
    CropLayerToRect(canvas, layer, m_rcCrop, fill, PixelValue(fill));
}

FCCmdLayerCrop::FCCmdLayerCrop(FCObjLayer* pLayer, FCObjImage* pMask, const RECT& rc, int nAlpha,
                               int bMaskOnly, int bInvertPicture)
    : FCCmdLayerOperation(pLayer), m_pMask(pMask), m_rcClip(rc), m_nAlpha(nAlpha),
      m_bMaskOnly(bMaskOnly), m_bInvertPicture(bInvertPicture)
{
}

void FCCmdLayerCrop::ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress)
{
    if (!m_pMask || m_pMask->ColorBits() != 24 || !layer.IsValidImage())
        return;
    FCObjImage block;
    if (!layer.GetSubBlock(&block, m_rcClip))
        return;
    // Stretching and inverting work on a copy, so the command's own picture stays unchanged.
    FCObjImage mask(*m_pMask);
    canvasfx::StretchSmooth(mask, block.Width(), block.Height());
    // The stretch reports no result, so its outcome is checked here. The loop steps through both
    // images together, and a smaller mask would be read past its end.
    if (mask.ColorBits() != 24 || mask.Width() != block.Width() || mask.Height() != block.Height())
        return;
    if (m_bInvertPicture)
        if (std::unique_ptr<FCInterface_PixelProcess> inv = canvasfx::CreateInvert())
            mask.ApplyProcessor(*inv);
    // nAlpha works as transparency: 0 keeps the layer's full strength and 255 clears it.
    const int keep = 255 - FClamp0255(m_nAlpha);
    for (int y = 0; y < block.Height(); ++y) {
        BYTE* p = block.GetBits(0, y);
        const BYTE* m = mask.GetBits(0, y);
        for (int x = 0; x < block.Width(); ++x, p += 4, m += 3) {
            // The weights add up to 100, so black gives w = 255 and white gives 0. The divisor
            // 65025 is 255 * 255: alpha 200 under black with keep 200 becomes 200 * 255 * 200 /
            // 65025 = 156.
            const int w = 255 - (m[1] * 59 + m[2] * 30 + m[0] * 11) / 100;
            p[3] = BYTE(p[3] * w * keep / 65025);
        }
    }
    const POINT at = block.GetGraphObjPos();
    if (m_bMaskOnly) {
        layer.PasteRegion(block, at.x, at.y);
        return;
    }
    // The block's position is relative to the layer, so the layer's old position is added: a block
    // at (5, 3) of a layer at (10, 10) ends up at (15, 13).
    const POINT pos = layer.GetGraphObjPos();
    CopyImageState(layer, block);
    layer.SetGraphObjPos(pos.x + at.x, pos.y + at.y);
}

void FCCmdLayerTrim::ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress)
{
    TrimKeepingPlace(layer, m_nMode);
}

// --- canvas-wide operations ----------------------------------------------------------------

void FCCmdCanvasOperation::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    // Read first, because a sub-command can itself be a canvas operation that sets the size, as in
    // the auto-crop.
    m_nOldWidth = canvas.Width();
    m_nOldHeight = canvas.Height();
    FCCmdComposite::Execute(canvas, progress);
    canvas.SetCanvasSize(m_nNewWidth, m_nNewHeight);
}

void FCCmdCanvasOperation::Undo(FCObjCanvas& canvas)
{
    FCCmdComposite::Undo(canvas);
    canvas.SetCanvasSize(m_nOldWidth, m_nOldHeight);
}

void FCCmdCanvasOperation::Redo(FCObjCanvas& canvas)
{
    FCCmdComposite::Redo(canvas);
    canvas.SetCanvasSize(m_nNewWidth, m_nNewHeight);
}

FCCmdCanvasCropEx::FCCmdCanvasCropEx(FCObjCanvas& canvas, int left, int top, int right, int bottom,
                                     DWORD crFill)
{
    // Starting from the present size means that an early return leaves a command without
    // sub-commands that sets the size the canvas had.
    m_nNewWidth = canvas.Width();
    m_nNewHeight = canvas.Height();
    RECT rc;
    // The rectangle is clipped to the canvas: on one of 100 by 80, (-10, 20) to (60, 200) becomes
    // (0, 20) to (60, 80), and the new size is 60 by 60.
    if (!IntersectRect(&rc, RECT{left, top, right, bottom},
                       RECT{0, 0, canvas.Width(), canvas.Height()}))
        return;
    for (int i = 0; i < canvas.GetLayerCount(); ++i)
        PCL_PushObject(new FCCmdCanvasCropEx_Layer(canvas.GetLayer(i), rc, crFill));
    // Has to come after the layer crops, since each of them reads the canvas selection when it
    // runs.
    PCL_PushObject(new FCCmdSelectionClear());
    m_nNewWidth = rc.right - rc.left;
    m_nNewHeight = rc.bottom - rc.top;
}

FCCmdCanvasResize::FCCmdCanvasResize(FCObjCanvas& canvas, int left, int top, int right, int bottom)
{
    m_nNewWidth = canvas.Width();
    m_nNewHeight = canvas.Height();
    // Added up in 64 bits so that large margins cannot overflow before the range check. A width of
    // 100 with margins -60 and -50 gives -10 and is refused.
    const long long w = (long long)canvas.Width() + left + right;
    const long long h = (long long)canvas.Height() + top + bottom;
    if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX)
        return;
    VectorObjectHandler* handler = GetVectorObjectHandler();
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        FCObjLayer* layer = canvas.GetLayer(i);
        auto* vector = dynamic_cast<FCObjVectorLayer*>(layer);
        if (vector && vector->GetObject() && handler) {
            // The layer's object is left alone until the command runs: a moved copy goes with
            // the command, and placing it moves the layer by as much, so undo gets back the
            // object where it was.
            CObj* moved = handler->CloneObject(vector->GetObject());
            if (moved) {
                handler->OffsetObject(moved, left, top);
                PCL_PushObject(new FCCmdLayerSetObject(layer, moved, 0));
                continue;
            }
        }
        // Only the left and top margins shift the origin; right and bottom affect just the size.
        // Vector layers without an object, or whose object could not be cloned, are moved this way
        // too.
        const POINT p = layer->GetGraphObjPos();
        PCL_PushObject(new FCCmdLayerMove(p.x + left, p.y + top, layer));
    }
    PCL_PushObject(new FCCmdSelectionClear());
    m_nNewWidth = int(w);
    m_nNewHeight = int(h);
}

FCCmdCanvasAutoCrop::FCCmdCanvasAutoCrop(FCObjCanvas& canvas)
{
    m_nNewWidth = canvas.Width();
    m_nNewHeight = canvas.Height();
    RECT all{0, 0, 0, 0};
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        FCObjLayer* layer = canvas.GetLayer(i);
        const RECT opaque = GetOpaqueRect(*layer);
        // A layer without opaque pixels must not widen the union.
        if (IsRectEmpty(opaque))
            continue;
        const RECT r = LayerToCanvasRect(*layer, opaque);
        if (IsRectEmpty(all))
            all = r;
        else
            all = RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                       std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
    }
    RECT rc;
    if (IsRectEmpty(all) || !IntersectRect(&rc, all, RECT{0, 0, canvas.Width(), canvas.Height()}))
        return;
    // All four margins are zero or negative. With a canvas 100 wide and opaque pixels from 10 to
    // 70, they are -10 and -30, which leaves 60.
    PCL_PushObject(new FCCmdCanvasResize(canvas, -rc.left, -rc.top, rc.right - canvas.Width(),
                                         rc.bottom - canvas.Height()));
    // The outer command sets its own size after the nested resize has run, so both must arrive at
    // the same numbers.
    m_nNewWidth = rc.right - rc.left;
    m_nNewHeight = rc.bottom - rc.top;
}

// --- merge ---------------------------------------------------------------------------------

FCCmdLayerMerge::FCCmdLayerMerge(std::vector<int> indexes) : m_Indexes(std::move(indexes))
{
    // Ascending order is the blending order, lowest index first, and std::unique only drops equal
    // neighbours.
    std::sort(m_Indexes.begin(), m_Indexes.end());
    // The same layer listed twice would be blended twice and removed twice.
    m_Indexes.erase(std::unique(m_Indexes.begin(), m_Indexes.end()), m_Indexes.end());
}

void FCCmdLayerMerge::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    // The sub-commands are built from the pixels found here, so a command that already has some is
    // not built again.
    if (m_Indexes.empty() || PCL_GetObjCount() > 0)
        return;
    std::vector<FCObjLayer*> layers;
    RECT all{0, 0, 0, 0};
    for (int i : m_Indexes) {
        FCObjLayer* layer = canvas.GetLayer(i);
        if (!layer)
            continue;
        const RECT r = LayerToCanvasRect(*layer, RECT{0, 0, layer->Width(), layer->Height()});
        // The first layer sets the box by itself; a union with the empty rectangle would stretch
        // it to (0, 0).
        all = layers.empty() ? r
                             : RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                                    std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
        layers.push_back(layer);
    }
    if (layers.empty())
        return;
    auto merged = std::make_unique<FCObjLayer>();
    if (!merged->Create(all.right - all.left, all.bottom - all.top, 32))
        return;
    for (size_t k = 0; k < layers.size(); ++k) {
        const POINT p = layers[k]->GetGraphObjPos();
        // Places the layer relative to the box: at (30, 40) with the box at (10, 15), it goes to
        // (20, 25).
        BlendImage(*merged, *layers[k], p.x - all.left, p.y - all.top, layers[k]->Alpha);
        if (progress)
            progress->SetProgress(int((k + 1) * 100 / layers.size()));
    }
    merged->SetGraphObjPos(all.left, all.top);
    // The index is taken while the stack is unchanged. The add then shifts the old layers up,
    // which does not matter to the removals because they find their layers by pointer.
    PCL_PushObject(new FCCmdLayerAdd(merged.release(), canvas.FindLayer(layers.front())));
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        PCL_PushObject(new FCCmdLayerRemove(*it));
    FCCmdComposite::Execute(canvas, progress);
}
