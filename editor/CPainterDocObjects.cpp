/*
 * Decides which canvas layer an edit works on and turns drawn shapes into layers or selections.
 * CommitShape and ReplaceCurrentObject sort a shape by kind, then hand it to code that builds a
 * command and gives it to ExecuteCommand, usually followed by a hint about the layer it touched.
 * m_pChosenLayer remembers a layer picked on purpose, as opposed to one that merely became
 * current, and PickPaintLayer respects it. Helpers that may switch layers have to run before the
 * command is built, since several commands take the current layer as their target.
 */
#include "editor/CPainterDoc.h"

#include "editor/PainterDocShared.h"

// For a picture layer the result is m_CurrentBox, a member refilled on each call, so the caller
// must not delete it and must not expect an earlier result to keep its values. A layer at (10, 20)
// sized 100 x 50 gives a box from (10, 20) to (110, 70).
CObj* CPainterDoc::GetCurrentObject()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return nullptr;
    if (CObj* obj = VectorObjectOf(layer))
        return obj;
    const POINT p = layer->GetGraphObjPos();
    m_CurrentBox.SetTopLeft(p.x, p.y);
    m_CurrentBox.SetBottomRight(p.x + layer->Width(), p.y + layer->Height());
    return &m_CurrentBox;
}

// Asking for the index that is already current sends no hints. An index without a layer leaves the
// canvas as it is, and the hint then carries the index really in force rather than nIndex.
void CPainterDoc::SetCurrentLayer(int nIndex)
{
    if (nIndex == m_Canvas.GetCurrentLayerIndex())
        return;
    if (FCObjLayer* layer = m_Canvas.GetLayer(nIndex))
        m_Canvas.SetCurrentLayer(layer);
    ForgetChoiceUnlessCurrent();
    SendIndexHint(HINT_CURRENT_LAYER, m_Canvas.GetCurrentLayerIndex());
    SendHint(HINT_CANVAS_CHANGED);
}

// The choice is recorded only after checking that the switch took effect, so a refused index does
// not mark some other layer as chosen.
void CPainterDoc::ChooseLayer(int nIndex)
{
    SetCurrentLayer(nIndex);
    if (m_Canvas.GetCurrentLayerIndex() == nIndex)
        m_pChosenLayer = CurrentLayer();
}

bool CPainterDoc::IsCurrentLayerChosen() const
{
    return m_pChosenLayer && m_pChosenLayer == CurrentLayer();
}

// Compares addresses only, so the remembered pointer is not followed even if its layer is no
// longer the current one.
void CPainterDoc::ForgetChoiceUnlessCurrent()
{
    if (m_pChosenLayer != CurrentLayer())
        m_pChosenLayer = nullptr;
}

// A chosen layer wins. Otherwise the topmost picture layer that covers the whole canvas is made
// current: on an 800 x 600 canvas one at (-10, 0) sized 820 x 600 qualifies, one at (10, 0) sized
// 800 x 600 does not. The pick goes through SetCurrentLayer, not ChooseLayer, so it is not itself
// recorded as a choice.
FCObjLayer* CPainterDoc::PickPaintLayer()
{
    if (IsCurrentLayerChosen() || m_Canvas.GetLayerCount() == 0)
        return CurrentLayer();
    const QRect canvas(0, 0, m_Canvas.Width(), m_Canvas.Height());
    int pick = 0;
    // Stops above index 0 because pick already starts there: the bottom layer is the fallback and
    // is not tested.
    for (int i = m_Canvas.GetLayerCount() - 1; i > 0; --i) {
        FCObjLayer* layer = m_Canvas.GetLayer(i);
        const POINT p = layer->GetGraphObjPos();
        if (!VectorObjectOf(layer) && QRect(p.x, p.y, layer->Width(), layer->Height()).contains(canvas)) {
            pick = i;
            break;
        }
    }
    SetCurrentLayer(pick);
    return CurrentLayer();
}

// Takes canvas coordinates and returns the topmost layer with a pixel there that is not fully
// transparent, or -1. Layers that are not 32 bits deep have no alpha byte to test and are passed
// over.
int CPainterDoc::GetLayerAtPoint(int x, int y) const
{
    for (int i = m_Canvas.GetLayerCount() - 1; i >= 0; --i) {
        const FCObjLayer* layer = m_Canvas.GetLayer(i);
        const POINT p = layer->GetGraphObjPos();
        // Subtracting in 64 bits keeps extreme coordinates from overflowing; the range check then
        // proves that the casts to int below fit.
        const long long lx = 1LL * x - p.x, ly = 1LL * y - p.y;
        if (lx < 0 || ly < 0 || lx >= layer->Width() || ly >= layer->Height())
            continue;
        if (layer->ColorBits() == 32 && layer->GetBits(int(lx), int(ly))[3] > 0)
            return i;
    }
    return -1;
}

// Has to be called before the property changes. It records the undo step without executing
// anything.
void CPainterDoc::SaveLayerProperties()
{
    // The change about to be made is on the undo list: the file no longer holds it.
    if (FCObjLayer* layer = CurrentLayer())
        RecordUndoStep(new FCCmdLayerSaveProperty(layer));
}

// A styled object becomes a layer of its own. An unstyled one becomes a selection, and null or
// empty bounds end up clearing the selection.
void CPainterDoc::CommitShape(CObj* pObj, int nMode)
{
    if (pObj && pObj->HasStyle()) {
        AddObjectLayer(pObj);
        return;
    }
    if (pObj) {
        RECT rc{0, 0, 0, 0};
        pObj->GetBoundingRect(&rc);
        // Empty bounds have no middle to test. For a shape from (10, 40) to (30, 60) the layer is
        // looked up at (20, 50).
        if (rc.right > rc.left && rc.bottom > rc.top)
            PickLayerUnderSelection((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    CreateSelectionFromShape(pObj, nMode);
}

// Moves away from a shape layer only; a current picture layer is kept whatever lies at the point.
// Where no layer is hit, the current one stays.
void CPainterDoc::PickLayerUnderSelection(int x, int y)
{
    if (!VectorObjectOf(CurrentLayer()))
        return;
    const int index = GetLayerAtPoint(x, y);
    if (index >= 0)
        SetCurrentLayer(index);
}

// Null and bounding boxes act on the layer itself, as does a styled object. Null is a real request
// here: ConfirmShapeToImage sends it to replace the shape.
void CPainterDoc::ReplaceCurrentObject(CObj* pObj, int bFlag)
{
    if (!pObj || pObj->HasStyle() || pObj->Kind() == ObjKind::BoundingBox)
        SetCurrentLayerObject(pObj, bFlag);
    else
        CreateSelectionFromShape(pObj, 0);
}

// Swaps the object without a command, so no further undo step appears and the change counts as
// part of the step before it. pObj is taken over in any case and deleted when false is returned.
bool CPainterDoc::ReplaceCurrentObjectInLastStep(CObj* pObj)
{
    std::unique_ptr<CObj> obj(pObj);
    FCObjLayer* layer = CurrentLayer();
    auto* vector = dynamic_cast<FCObjVectorLayer*>(layer);
    if (!obj || !vector || !vector->GetObject())
        return false;
    vector->SetObject(obj.release(), 1);
    // ExecuteCommand is bypassed, so the listeners, the modified flag and the views have to be
    // told here.
    m_Canvas.NotifyListeners(CANVAS_LAYER_CHANGED, layer, 0);
    SetModifiedFlag(TRUE);
    SendHint(HINT_LAYER_CHANGED, layer);
    return true;
}

// A shape layer passes pObj on to its command. A picture layer can only use a bounding box, which
// is translated into a move or a stretch; the object itself is not kept.
void CPainterDoc::SetCurrentLayerObject(CObj* pObj, int bFlag)
{
    FCObjLayer* layer = CurrentLayer();
    if (layer && VectorObjectOf(layer)) {
        ExecuteCommand(new FCCmdLayerSetObject(layer, pObj, bFlag));
        SendHint(HINT_LAYER_CHANGED, layer);
        return;
    }
    auto* box = dynamic_cast<CBoundingBoxObj*>(pObj);
    if (box && layer) {
        if (FCCmdArtPrider* cmd = CreateLayerTransformCommand(*box, layer)) {
            ExecuteCommand(cmd);
            SendHint(HINT_LAYER_CHANGED, layer);
        }
    }
    // m_CurrentBox is a member of the document and must not be deleted. Other objects end here,
    // after the command has been built from them.
    if (pObj != &m_CurrentBox)
        delete pObj;
}

// Compares the box with the layer and returns a new command that the caller takes over, or null
// when there is nothing to do. A box from (10, 20) to (110, 70) over a 100 x 50 layer at (0, 0)
// gives a move to (10, 20) and no stretch.
FCCmdArtPrider* CreateLayerTransformCommand(const CBoundingBoxObj& box, FCObjLayer* pLayer)
{
    if (!pLayer)
        return nullptr;
    RECT rc;
    box.GetBoundingRect(&rc);
    const POINT p = pLayer->GetGraphObjPos();
    const bool moved = rc.left != p.x || rc.top != p.y;
    switch (box.HandleType) {
    case 0: {
        // Created only when a part is needed, so an unchanged box returns null instead of an empty
        // undo step. Move and stretch share one composite and are undone together.
        std::unique_ptr<FCCmdComposite> composite;
        if (moved) {
            composite = std::make_unique<FCCmdComposite>();
            composite->PCL_PushObject(new FCCmdLayerMove(rc.left, rc.top, pLayer));
        }
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        if (width != pLayer->Width() || height != pLayer->Height()) {
            if (!composite)
                composite = std::make_unique<FCCmdComposite>();
            composite->PCL_PushObject(new FCCmdLayerStretch(pLayer, width, height, 1));
        }
        return composite.release();
    }
    // These handle types never stretch, and they move the layer only while handle 1 is the current
    // one.
    case 1:
    case 3:
        if (box.CurrentHandle == 1 && moved)
            return new FCCmdLayerMove(rc.left, rc.top, pLayer);
        return nullptr;
    default:
        return nullptr;
    }
}

// Takes over pObj and deletes it on return; the commands are given copies of its bounds or a
// rendered image, not the object.
void CPainterDoc::CreateSelectionFromShape(CObj* pObj, int nMode)
{
    std::unique_ptr<CObj> obj(pObj);
    FCCmdArtPrider* cmd = nullptr;
    RECT rc{0, 0, 0, 0};
    if (obj)
        obj->GetBoundingRect(&rc);
    if (!obj || rc.right <= rc.left || rc.bottom <= rc.top) {
        cmd = new FCCmdSelectionClear();
    } else {
        switch (obj->GetSelectionShape()) {
        case SelectionShape::Picture:
            if (auto* image = dynamic_cast<CImageBoxObj*>(obj.get()))
                cmd = new FCCmdSelectionCreateImage(nMode, FsPath(ImageBoxFile(*image)), 0,
                                                    0xFFFFFF, rc);
            break;
        case SelectionShape::Ellipse:
            cmd = new FCCmdSelectionCreateEllipse(nMode, rc);
            break;
        case SelectionShape::Rectangle:
            cmd = new FCCmdSelectionCreateRect(nMode, rc);
            break;
        case SelectionShape::Outline: {
            auto rendered = std::make_unique<FCObjImage>();
            obj->RenderToImage(*rendered);
            if (rendered->IsValidImage()) {
                // Measured before the image is released in the argument list below, because the
                // unique_ptr is empty from then on. The rectangle spans the rendered image, not
                // the shape's bounds.
                const RECT whole{0, 0, rendered->Width(), rendered->Height()};
                cmd = new FCCmdSelectionCreateImage(nMode, {}, 0, 0xFFFFFF, whole,
                                                    rendered.release());
            }
            break;
        }
        case SelectionShape::None:
            break;
        }
    }
    ExecuteCommand(cmd);
}

// Null asks for a blank layer of canvas size. An object that yields no valid layer image is
// dropped without an undo step.
void CPainterDoc::AddObjectLayer(CObj* pObj)
{
    if (!pObj) {
        AddBlankLayer(RECT{0, 0, m_Canvas.Width(), m_Canvas.Height()}, 0xFFFFFFFF);
        return;
    }
    auto layer = std::make_unique<FCObjVectorLayer>(pObj);
    if (!layer->IsValidImage())
        return;
    RECT rc{0, 0, layer->Width(), layer->Height()};
    // The unique_ptr gives the layer up to the command, but the hint still has to name it.
    FCObjLayer* raw = layer.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &rc);
    SendHint(HINT_LAYER_ADDED, raw);
}

// The rectangle gives both size and place: (10, 20) to (110, 70) makes a 100 x 50 layer at (10,
// 20). It is filled and placed before the command is built, so the layer is complete when it is
// added.
void CPainterDoc::AddBlankLayer(const RECT& rc, DWORD crColor)
{
    auto layer = std::make_unique<FCObjLayer>();
    if (!layer->Create(rc.right - rc.left, rc.bottom - rc.top, 32))
        return;
    FillLayer(*layer, crColor, 0);
    layer->SetGraphObjPos(rc.left, rc.top);
    RECT update = rc;
    FCObjLayer* raw = layer.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &update);
    SendHint(HINT_LAYER_ADDED, raw);
}

void CPainterDoc::CreateMagicWandSelection(int x, int y, int nTolerance, int nOption, int nMode)
{
    PickLayerUnderSelection(x, y);
    ExecuteCommand(new FCCmdSelectionCreateMagicWand(nMode, x, y, nTolerance, nOption));
}

// A null pColor stands for 0xFFFFFF. An empty rc skips the layer lookup, but the selection command
// still runs.
void CPainterDoc::CreateImageSelection(const QString& path, int nNumber, int nMode, const RECT& rc,
                                       const DWORD* pColor)
{
    if (rc.right > rc.left && rc.bottom > rc.top)
        PickLayerUnderSelection((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ExecuteCommand(new FCCmdSelectionCreateImage(nMode, FsPath(path), nNumber,
                                                 pColor ? *pColor : 0xFFFFFF, rc));
}

// Returns 0 only when the user cancels. 1 means the caller may go on, either because the layer was
// no shape or because the shape has just been replaced.
int CPainterDoc::ConfirmShapeToImage()
{
    if (!VectorObjectOf(CurrentLayer()))
        return 1;
    if (ShowPrompt(QString::fromLatin1(prompt_ids::kShapeToImage), prompt_ids::IDS_SHAPE_TO_IMAGE,
                   FALSE) == IDCANCEL)
        return 0;
    ReplaceCurrentObject(nullptr, 1);
    return 1;
}

// Finds a picture layer for an effect and makes it current. A current picture layer is kept;
// otherwise the one under the middle of the selection is preferred, then the nearest below, then
// those above. False means that there is none.
bool CPainterDoc::PickEffectLayer()
{
    FCObjLayer* current = CurrentLayer();
    if (!current)
        return false;
    if (!VectorObjectOf(current))
        return true;
    const int count = m_Canvas.GetLayerCount();
    const auto isPicture = [&](int i) { return !VectorObjectOf(m_Canvas.GetLayer(i)); };
    int pick = -1;
    if (m_Canvas.HasSelection()) {
        const RECT rc = m_Canvas.GetSelection().GetCanvasRect();
        const long long x = (1LL * rc.left + rc.right) / 2, y = (1LL * rc.top + rc.bottom) / 2;
        for (int i = count - 1; i >= 0 && pick < 0; --i) {
            const FCObjLayer* layer = m_Canvas.GetLayer(i);
            const POINT p = layer->GetGraphObjPos();
            if (isPicture(i) && x >= p.x && y >= p.y && x < p.x + layer->Width()
                && y < p.y + layer->Height())
                pick = i;
        }
    }
    // With five layers and index 2 current, the two loops try 1, 0, 4 and then 3.
    const int top = m_Canvas.GetCurrentLayerIndex();
    for (int i = top - 1; i >= 0 && pick < 0; --i)
        if (isPicture(i))
            pick = i;
    for (int i = count - 1; i > top && pick < 0; --i)
        if (isPicture(i))
            pick = i;
    if (pick < 0)
        return false;
    SetCurrentLayer(pick);
    return true;
}

void CPainterDoc::ClipLayer(const QString& maskPath, const RECT& rc, int nAlpha, int bMaskOnly,
                            int bInvertPicture)
{
    if (!CurrentLayer() || !ConfirmShapeToImage())
        return;
    // Read again after the confirmation, which may have changed the layer.
    FCObjLayer* layer = CurrentLayer();
    auto mask = std::make_unique<FCObjImage>();
    if (!mask->Load(FsPath(maskPath)) || !mask->IsValidImage())
        return;
    mask->ConvertToTrueColor(24);
    // An empty rectangle means the whole layer, already in layer coordinates. A given one is in
    // canvas coordinates and has to be converted.
    RECT clip = rc;
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        clip = RECT{0, 0, layer->Width(), layer->Height()};
    else
        clip = CanvasToLayerRect(*layer, clip);
    ExecuteCommand(
        new FCCmdLayerCrop(layer, mask.release(), clip, nAlpha, bMaskOnly, bInvertPicture));
    SendHint(HINT_LAYER_CHANGED, layer);
}
