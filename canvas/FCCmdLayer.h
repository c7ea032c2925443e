#pragma once
// Commands that change the layer stack or the canvas size: add, remove, move, reorder and merge
// layers, record a layer's properties, the one-layer operations (set a vector layer's object,
// stretch, skew, crops, trim) on a base that keeps a copy of the layer, and the canvas-wide
// crop, resize and auto-crop built from one-layer commands.

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjLayer.h"

#include <memory>
#include <vector>

class CObj;
class FCObjCanvas;
class FCObjVectorLayer;

// Puts a layer on the canvas at an index (-1 on top). A new layer belongs to the command until
// the canvas takes it; while the layer sits in the pool the command is its last hope and
// deletes it when it is deleted.
class FCCmdLayerAdd : public FCCmdArtPrider
{
public:
    FCCmdLayerAdd(FCObjLayer* pLayer, int nIndex);
    ~FCCmdLayerAdd() override;
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override;
    void Redo(FCObjCanvas& canvas) override;

private:
    int m_nIndex;
    FCObjLayer* m_pLayer;
    std::unique_ptr<FCObjLayer> m_pNotYetAdded;
    FCObjCanvas* m_pCanvas = nullptr;
    bool m_bInPool = false;
};

class FCCmdLayerRemove : public FCCmdArtPrider
{
public:
    explicit FCCmdLayerRemove(FCObjLayer* pLayer) : m_pLayer(pLayer) {}
    ~FCCmdLayerRemove() override;
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override;
    void Redo(FCObjCanvas& canvas) override;

private:
    int m_nIndex = -1;
    FCObjLayer* m_pLayer;
    FCObjCanvas* m_pCanvas = nullptr;
    bool m_bInPool = false;
};

// Exchanges the layer's position with the stored one, each way.
class FCCmdLayerMove : public FCCmdArtPrider
{
public:
    FCCmdLayerMove(int x, int y, FCObjLayer* pLayer) : m_nX(x), m_nY(y), m_pLayer(pLayer) {}
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override { Redo(canvas); }
    void Undo(FCObjCanvas& canvas) override { Redo(canvas); }
    void Redo(FCObjCanvas& canvas) override;

private:
    int m_nX, m_nY;
    FCObjLayer* m_pLayer;
};

// Installs a complete new order of the canvas's layers; undo installs the previous one.
class FCCmdLayerExchange : public FCCmdArtPrider
{
public:
    explicit FCCmdLayerExchange(std::vector<FCObjLayer*> order) : m_Order(std::move(order)) {}
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override { Redo(canvas); }
    void Undo(FCObjCanvas& canvas) override { Redo(canvas); }
    void Redo(FCObjCanvas& canvas) override;

private:
    std::vector<FCObjLayer*> m_Order;
};

// Takes a memento of the layer's properties at construction, before the caller changes them;
// undo and redo exchange it with the layer's current ones.
class FCCmdLayerSaveProperty : public FCCmdArtPrider
{
public:
    explicit FCCmdLayerSaveProperty(FCObjLayer* pLayer);
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override {}
    void Undo(FCObjCanvas& canvas) override { Redo(canvas); }
    void Redo(FCObjCanvas& canvas) override;

private:
    std::unique_ptr<FCMemoLayer> m_pMemo;
    FCObjLayer* m_pLayer;
};

// A change of one layer in place. Executed, it keeps a copy of the layer as it was; undone, a
// copy of the layer as the change left it.
class FCCmdLayerOperation : public FCCmdArtPrider
{
public:
    explicit FCCmdLayerOperation(FCObjLayer* pLayer) : m_pLayer(pLayer) {}
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override;
    void Redo(FCObjCanvas& canvas) override;

    // Bytes of pixels the command holds for undo.
    size_t GetHeldBytes() const;

protected:
    virtual void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) = 0;

    FCObjLayer* m_pLayer;

private:
    FCObjLayer m_Before, m_After;
    std::unique_ptr<FCMemoLayer> m_pBeforeMemo, m_pAfterMemo;
};

// Gives a vector layer another drawing object (or none). The command owns the object until the
// layer takes it; a layer that is not a vector layer is refused and the command does nothing.
class FCCmdLayerSetObject : public FCCmdLayerOperation
{
public:
    FCCmdLayerSetObject(FCObjLayer* pLayer, CObj* pObj, int bRender);
    ~FCCmdLayerSetObject() override;

protected:
    void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) override;

private:
    CObj* m_pObj;
    int m_bRender;
    bool m_bGiven = false;
};

class FCCmdLayerStretch : public FCCmdLayerOperation
{
public:
    enum
    {
        STRETCH_NEAREST = 0,
        STRETCH_SMOOTH = 1
    };
    FCCmdLayerStretch(FCObjLayer* pLayer, int nWidth, int nHeight, int nMethod)
        : FCCmdLayerOperation(pLayer), m_nWidth(nWidth), m_nHeight(nHeight), m_nMethod(nMethod)
    {
    }

protected:
    void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) override;

private:
    int m_nWidth, m_nHeight, m_nMethod;
};

class FCCmdLayerSkew : public FCCmdLayerOperation
{
public:
    // corners: top-left, top-right, bottom-right, bottom-left.
    FCCmdLayerSkew(FCObjLayer* pLayer, const POINT corners[4]);

protected:
    void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) override;

private:
    POINT m_Corners[4];
};

// Keeps the layer's pixels under the canvas selection, placed relative to a crop rectangle's
// top-left, as a canvas crop to it places them; white with alpha 0 elsewhere.
class FCCmdCanvasCrop_Layer : public FCCmdLayerOperation
{
public:
    FCCmdCanvasCrop_Layer(FCObjLayer* pLayer, const RECT& rcCrop)
        : FCCmdLayerOperation(pLayer), m_rcCrop(rcCrop)
    {
    }

protected:
    void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) override;

private:
    RECT m_rcCrop;
};

// Cuts a layer to a rectangle (layer coordinates) and fades it by a 24-bit picture resized to
// it: dark picture areas keep the layer, light ones clear it.
class FCCmdLayerCrop : public FCCmdLayerOperation
{
public:
    FCCmdLayerCrop(FCObjLayer* pLayer, FCObjImage* pMask, const RECT& rc, int nAlpha, int bMaskOnly,
                   int bInvertPicture);

protected:
    void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) override;

private:
    std::unique_ptr<FCObjImage> m_pMask;
    RECT m_rcClip;
    int m_nAlpha;
    int m_bMaskOnly;
    int m_bInvertPicture;
};

// Cuts the layer to its opaque pixels; the layer keeps its place on the canvas.
class FCCmdLayerTrim : public FCCmdLayerOperation
{
public:
    FCCmdLayerTrim(FCObjLayer* pLayer, int nMode) : FCCmdLayerOperation(pLayer), m_nMode(nMode) {}

protected:
    void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress) override;

private:
    int m_nMode;
};

// A command over the whole canvas: sub-commands, and the canvas size before and after.
class FCCmdCanvasOperation : public FCCmdComposite
{
public:
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override;
    void Redo(FCObjCanvas& canvas) override;

    int GetNewWidth() const { return m_nNewWidth; }
    int GetNewHeight() const { return m_nNewHeight; }

protected:
    int m_nOldWidth = -1, m_nOldHeight = -1;
    int m_nNewWidth = -1, m_nNewHeight = -1;
};

// Crops the canvas to a rectangle; the new pixels outside a layer take the fill colour
// (COLORREF, its top byte the alpha of the pixels kept outside the selection).
class FCCmdCanvasCropEx : public FCCmdCanvasOperation
{
public:
    FCCmdCanvasCropEx(FCObjCanvas& canvas, int left, int top, int right, int bottom, DWORD crFill);

    class FCCmdCanvasCropEx_Layer : public FCCmdLayerOperation
    {
    public:
        FCCmdCanvasCropEx_Layer(FCObjLayer* pLayer, const RECT& rcCrop, DWORD crFill)
            : FCCmdLayerOperation(pLayer), m_rcCrop(rcCrop), m_crFill(crFill)
        {
        }

    protected:
        void ProcessLayer(FCObjCanvas& canvas, FCObjLayer& layer,
                          FCProgressSink* progress) override;

    private:
        RECT m_rcCrop;
        DWORD m_crFill;
    };
};

// Adds margins on each side (negative margins cut). The sub-commands are fixed from the
// canvas as it is at construction.
class FCCmdCanvasResize : public FCCmdCanvasOperation
{
public:
    FCCmdCanvasResize(FCObjCanvas& canvas, int left, int top, int right, int bottom);
};

// Cuts the canvas to the union of the layers' opaque pixels.
class FCCmdCanvasAutoCrop : public FCCmdCanvasOperation
{
public:
    explicit FCCmdCanvasAutoCrop(FCObjCanvas& canvas);
};

// Merges listed layers into a new one placed where the lowest was; hidden layers take part.
class FCCmdLayerMerge : public FCCmdComposite
{
public:
    explicit FCCmdLayerMerge(std::vector<int> indexes);
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;

private:
    std::vector<int> m_Indexes;
};
