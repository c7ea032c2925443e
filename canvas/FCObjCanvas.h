#pragma once
// The layered picture the editor and the capture overlay work on: a stack of layers, one
// selection, a size, a resolution, a zoom scale, and the history of every change. Layers are
// changed only by commands; a layer a command takes off the canvas waits in the pool of removed
// layers until the last command that could put it back is deleted.

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjLayer.h"
#include "canvas/FCObjSelect.h"
#include "canvas/PCL_Interface_Undo.h"

#include <filesystem>
#include <memory>
#include <vector>

// Canvas events.
enum
{
    CANVAS_LAYER_ADDED = 0,
    CANVAS_LAYER_CHANGED = 1,
    CANVAS_LAYERS_EXCHANGED = 2,
    CANVAS_LAYER_REMOVED = 3,
    // Every layer went at once (the canvas was reset); sent afterwards, with no object.
    CANVAS_CLEARED = 4
};

// A listener of the canvas (the editor's layer list). The object is the layer, or for event 2
// the previous layer order (a const std::vector<FCObjLayer*>*).
class IQuorvexNotificaton
{
public:
    virtual ~IQuorvexNotificaton() = default;
    virtual void Notify(int nEvent, const void* pObject, int nExtra) = 0;
};

class FCObjCanvas : public PCL_Interface_ZoomScale, public PCL_Interface_Undo<FCCmdArtPrider>
{
public:
    // Every canvas of the program starts with undo level 20.
    static constexpr int kDefaultUndoLevel = 20;

    explicit FCObjCanvas(int nUndoLevel = kDefaultUndoLevel);
    ~FCObjCanvas() override;

    // Runs a command and files it for undo (or deletes it at level 0 or when it is not
    // undoable); undone commands are deleted first.
    void ExecuteCommand(std::unique_ptr<FCCmdArtPrider> cmd, FCProgressSink* progress = nullptr);
    void ExecuteCommand(FCCmdArtPrider* cmd, FCProgressSink* progress = nullptr)
    {
        ExecuteCommand(std::unique_ptr<FCCmdArtPrider>(cmd), progress);
    }

    // --- layers (changed by the layer commands only) -----------------------------------------
    // Inserts a 32-bit layer before index (-1, or an index out of range: on top) and makes it
    // current. A layer out of the pool leaves the pool; any other layer the canvas did not hold
    // becomes the canvas's. False when nothing was inserted: the caller then keeps a layer the
    // canvas did not hold.
    bool AddLayer(FCObjLayer* pLayer, int nIndex);
    // Moves a layer of the list (never the last one) into the pool.
    void RemoveLayer(FCObjLayer* pLayer);
    // Deletes a pooled layer; nothing for any other.
    void DeletePooledLayer(FCObjLayer* pLayer);
    // Installs a new order of the same layers and hands back the previous one; an order that is
    // not the same set of layers is refused (false, nothing changes).
    bool ExchangeLayerOrder(std::vector<FCObjLayer*>& order);

    int GetLayerCount() const { return int(m_LayerList.size()); }
    FCObjLayer* GetLayer(int nIndex) const;
    // Index in the list, -1 when absent.
    int FindLayer(const FCObjLayer* pLayer) const;
    bool IsLayerPooled(const FCObjLayer* pLayer) const;
    int GetPooledCount() const { return int(m_RemovedPool.size()); }
    std::vector<FCObjLayer*> GetLayerOrder() const;

    FCObjLayer* GetCurrentLayer() const { return m_pCurrentLayer; }
    int GetCurrentLayerIndex() const { return FindLayer(m_pCurrentLayer); }
    // Only a layer of the list (or none) can be current.
    void SetCurrentLayer(FCObjLayer* pLayer);

    // --- listeners ---------------------------------------------------------------------------
    void AddListener(IQuorvexNotificaton* pListener);
    void RemoveListener(IQuorvexNotificaton* pListener);
    void NotifyListeners(int nEvent, const void* pObject, int nExtra);

    // --- size, resolution, selection ---------------------------------------------------------
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    void SetCanvasSize(int nWidth, int nHeight)
    {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
    int GetResolutionX() const { return m_nResX; }
    int GetResolutionY() const { return m_nResY; }
    void SetResolution(int x, int y)
    {
        m_nResX = x;
        m_nResY = y;
    }
    FCObjSelect& GetSelection() { return m_Selection; }
    const FCObjSelect& GetSelection() const { return m_Selection; }
    bool HasSelection() const { return m_Selection.HasSelection(); }

    // Re-creates img at the canvas size (32 bits; left empty when that fails), fills it with the
    // background (a COLORREF: red in the low byte) at the given alpha (-1 keeps the alpha the
    // new image has), and blends every visible layer onto it from the bottom up at its place and
    // opacity.
    void FlattenVisibleLayers(FCObjImage& img, DWORD background, int alpha) const;

    // Deletes the history, every layer and the pool; size 0 × 0, resolution 72 × 72, no
    // selection. The undo level, the listeners and the zoom stay; the listeners are told.
    void Reset();

    // --- multi-layer file ("*.qvi") ----------------------------------------------------------
    bool SaveMultiLayerFile(const std::filesystem::path& path) const;
    // Adds the file's layers on top of what the canvas holds.
    bool LoadMultiLayerFile(const std::filesystem::path& path);
    // The same from the file's bytes in memory.
    bool LoadMultiLayerData(const BYTE* data, size_t length);

protected:
    void UndoCommand(FCCmdArtPrider* cmd) override;
    void RedoCommand(FCCmdArtPrider* cmd) override;

private:
    bool ReadMultiLayerData(const BYTE* data, size_t length);
    std::vector<IQuorvexNotificaton*> m_Listeners;
    int m_nWidth = 0;
    int m_nHeight = 0;
    FCObjLayer* m_pCurrentLayer = nullptr;
    std::vector<std::unique_ptr<FCObjLayer>> m_LayerList;
    std::vector<std::unique_ptr<FCObjLayer>> m_RemovedPool;
    int m_nResX = 72;
    int m_nResY = 72;
    FCObjSelect m_Selection;
};

// Renders every visible layer at its place and opacity over opaque white into one 32-bit image
// of the canvas's size.
void FlattenCanvasLayers(const FCObjCanvas& canvas, FCObjImage& img);
// The canvas's layer when every rendering of the canvas (over white, over a checkerboard) would
// be exactly its pixels: the one layer, visible, at full opacity, covering the canvas from its
// top left, 32 bits, every pixel opaque; null otherwise.
const FCObjLayer* LayerShownAsIs(const FCObjCanvas& canvas);
