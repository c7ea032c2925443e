/*
 * Changes the layers and canvas of the document through undoable commands. An edit first checks
 * that it has something to work on and returns early otherwise, so that no empty undo step
 * appears; it then passes a new command object to ExecuteCommand, and some edits follow this with
 * a hint, which must come last because the views read the canvas as it then stands. Dialogs are
 * callables taken from GetEditorServices(), which may be unset: the handlers then do nothing and
 * the matching update functions disable the command. The histogram and the handle mode bypass
 * ExecuteCommand.
 */
#include "editor/CPainterDoc.h"

#include "editor/PainterDocShared.h"

// --- layer commands --------------------------------------------------------------------------

void CPainterDoc::NewLayer()
{
    AddObjectLayer(nullptr);
}

void CPainterDoc::DeleteCurrentLayer()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    // Read before the command runs, because afterwards the layer is off the canvas and its old
    // index can no longer be asked for; the views get that index, not a pointer.
    const int index = m_Canvas.GetCurrentLayerIndex();
    RECT rc{0, 0, layer->Width(), layer->Height()};
    ExecuteCommand(new FCCmdLayerRemove(layer), &rc);
    SendIndexHint(HINT_LAYER_REMOVED, index);
}

void CPainterDoc::DuplicateCurrentLayer()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    std::unique_ptr<FCObjLayer> copy = CopyLayer(*layer);
    RECT rc{0, 0, copy->Width(), copy->Height()};
    // The command takes over the copy, so the unique_ptr has to let go of it first; the raw
    // pointer is kept only to name the new layer in the hint.
    FCObjLayer* raw = copy.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &rc);
    SendHint(HINT_LAYER_ADDED, raw);
}

void CPainterDoc::MergeLayers(std::vector<int> indexes)
{
    ExecuteCommand(new FCCmdLayerMerge(std::move(indexes)));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::MergeAllLayers()
{
    if (!CurrentLayer())
        return;
    // The merge takes layer indexes, so three layers give {0, 1, 2}.
    std::vector<int> all(size_t(m_Canvas.GetLayerCount()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    MergeLayers(std::move(all));
}

void CPainterDoc::MergeLayerUp()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i > 0)
        MergeLayers({i, i - 1});
}

void CPainterDoc::MergeLayerDown()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    // Both tests are needed: an index of -1 would pass the second one alone and put -1 in the
    // merge list.
    if (i >= 0 && i + 1 < m_Canvas.GetLayerCount())
        MergeLayers({i, i + 1});
}

// Takes the complete new layer order, not just the layers that moved. Callers rearrange a local
// copy of the list, so the canvas keeps its old order until the command runs.
void CPainterDoc::ReorderLayers(std::vector<FCObjLayer*> order)
{
    ExecuteCommand(new FCCmdLayerExchange(std::move(order)));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::MoveLayerUp()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 0 || i + 1 >= m_Canvas.GetLayerCount())
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    std::swap(order[size_t(i)], order[size_t(i) + 1]);
    ReorderLayers(std::move(order));
}

void CPainterDoc::MoveLayerDown()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 1)
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    std::swap(order[size_t(i)], order[size_t(i) - 1]);
    ReorderLayers(std::move(order));
}

void CPainterDoc::MoveLayerTop()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 1)
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    // Takes the layer out of its place and puts it at index 0, the others keeping their order:
    // with i = 2, A B C D becomes C A B D.
    std::rotate(order.begin(), order.begin() + i, order.begin() + i + 1);
    ReorderLayers(std::move(order));
}

void CPainterDoc::MoveLayerBottom()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 0 || i + 1 >= m_Canvas.GetLayerCount())
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    // The reverse rotation, to the last index: with i = 1, A B C D becomes A C D B.
    std::rotate(order.begin() + i, order.begin() + i + 1, order.end());
    ReorderLayers(std::move(order));
}

void CPainterDoc::OnLayerProperties()
{
    const auto& edit = GetEditorServices().layerProperties;
    if (edit && CurrentLayer() && edit(*this))
        SendHint(HINT_CANVAS_CHANGED);
}

void CPainterDoc::OnUpdateLayerProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditorServices().layerProperties && CurrentLayer());
}

// --- canvas commands -----------------------------------------------------------------------------

void CPainterDoc::ResizeCurrentLayer(int nWidth, int nHeight, int nOption)
{
    FCObjLayer* layer = CurrentLayer();
    // The size comes straight from the dialog, so zero and negative values are stopped here.
    if (!layer || nWidth <= 0 || nHeight <= 0)
        return;
    ExecuteCommand(new FCCmdLayerStretch(layer, nWidth, nHeight, nOption));
}

void CPainterDoc::OnResizeLayer()
{
    const auto& ask = GetEditorServices().layerSize;
    FCObjLayer* layer = CurrentLayer();
    if (!ask || !layer)
        return;
    int width = layer->Width(), height = layer->Height(), option = 1;
    if (ask(width, height, option))
        ResizeCurrentLayer(width, height, option);
}

void CPainterDoc::OnUpdateResizeLayer(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditorServices().layerSize && CurrentLayer());
}

// A positive margin widens its side and a negative one cuts it. One margin outside -500..500 drops
// the whole request; nothing is clamped. On a canvas 100 wide, left -60 with right -40 leaves 0
// and is refused, while -60 with -39 leaves 1 and goes through. The sums are made in 64 bits so
// that they cannot overflow.
void CPainterDoc::ExpandCanvas(int left, int top, int right, int bottom)
{
    const auto outside = [](int v) { return v < -500 || v > 500; };
    if (outside(left) || outside(top) || outside(right) || outside(bottom))
        return;
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return;
    // Margins that would cut the whole canvas away leave nothing to show.
    if (1LL * m_Canvas.Width() + left + right <= 0 || 1LL * m_Canvas.Height() + top + bottom <= 0)
        return;
    ExecuteCommand(new FCCmdCanvasResize(m_Canvas, left, top, right, bottom));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::OnExpandCanvas()
{
    const auto& ask = GetEditorServices().canvasBorder;
    int left = 10, top = 10, right = 10, bottom = 10;
    if (ask && ask(left, top, right, bottom))
        ExpandCanvas(left, top, right, bottom);
}

void CPainterDoc::OnUpdateExpandCanvas(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetEditorServices().canvasBorder));
}

// Grows the canvas until the layers fit. The four values start at 0 and only go down, each ending
// as the largest overhang on its side, negated, so the canvas never shrinks here. On a canvas 100
// wide, a layer at x = -20 that is 150 wide gives left -20 and right 100 + 20 - 150 = -30; with
// the signs turned, the command adds 20 and 30. The -500..500 limit of ExpandCanvas does not
// apply.
void CPainterDoc::AutoExpandCanvas()
{
    long long left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < m_Canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = m_Canvas.GetLayer(i);
        const POINT p = layer->GetGraphObjPos();
        left = std::min<long long>(left, p.x);
        top = std::min<long long>(top, p.y);
        right = std::min<long long>(right, 1LL * m_Canvas.Width() - p.x - layer->Width());
        bottom = std::min<long long>(bottom, 1LL * m_Canvas.Height() - p.y - layer->Height());
    }
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return;
    ExecuteCommand(
        new FCCmdCanvasResize(m_Canvas, int(-left), int(-top), int(-right), int(-bottom)));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::TrimCanvas()
{
    ExecuteCommand(new FCCmdCanvasAutoCrop(m_Canvas));
}

void CPainterDoc::TrimCurrentLayer(int nMode)
{
    if (!CurrentLayer() || !ConfirmShapeToImage())
        return;
    // The current layer is fetched again, not kept from before the confirmation, so the trim works
    // on the layer that is current once ConfirmShapeToImage has returned.
    ExecuteCommand(new FCCmdLayerTrim(CurrentLayer(), nMode));
}

void CPainterDoc::OnTrimLayer()
{
    TrimCurrentLayer(0);
}

void CPainterDoc::OnTrimLayer1()
{
    TrimCurrentLayer(1);
}

void CPainterDoc::OnHistogram()
{
    const auto& show = GetEditorServices().histogram;
    if (show && CurrentLayer())
        show(*CurrentLayer());
}

void CPainterDoc::OnUpdateHistogram(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditorServices().histogram && CurrentLayer());
}

void CPainterDoc::OnHandleMode(UINT nID)
{
    // The cast also gives null when there is no current object, so one test covers both that and
    // an object of another kind.
    auto* box = dynamic_cast<CImageBoxObj*>(GetCurrentObject());
    if (!box)
        return;
    // The handle type is the command's offset in its ID range: ID_HANDLE_MODE_FIRST + 2 sets type
    // 2. The box is changed directly, so no undo step is recorded here.
    box->SetHandleType(int(nID - ID_HANDLE_MODE_FIRST));
    SendHint(HINT_HANDLE_MODE);
}

void CPainterDoc::OnUpdateHandleMode(CCmdUI* pCmdUI)
{
    auto* box = dynamic_cast<CImageBoxObj*>(GetCurrentObject());
    // Checks the entry whose offset equals the box's handle type; without an image box the entry
    // is unchecked.
    pCmdUI->SetCheck(box && box->HandleType == int(pCmdUI->m_nID - ID_HANDLE_MODE_FIRST));
}
