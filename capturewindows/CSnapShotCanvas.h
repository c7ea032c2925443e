#pragma once
// The capture overlay's layered picture: the frozen screen as the first layer, the areas chosen
// so far as the selection, and everything the user does there as one canvas command each, so
// that the overlay can undo it. The operations take image coordinates; the view converts its
// points before it calls them. User-interface thread only.

#include "canvas/FCObjCanvas.h"
#include "platform/base/WinTypes.h"

#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

class CObj;
class FCCmdArtPrider;
struct FillProperties;

// Update hints the overlay sends its view; the view repaints on 2 and 3.
namespace overlayhint {
constexpr int Reload = 2;
constexpr int Refresh = 3;
constexpr int LayerAdded = 14;
constexpr int LayerChanged = 15;
constexpr int Merged = 16;
} // namespace overlayhint

// A COLORREF (red in the low byte, alpha in the top byte) as a pixel colour.
RGBQUAD PixelColourOf(COLORREF colour);

// The selection of the last finished overlay (empty at start): a repeated capture of the last
// area cuts a new screenshot with it.
FCObjSelect& LastOverlaySelection();

class CSnapShotCanvas
{
public:
    static constexpr int kUndoLevel = 20;

    CSnapShotCanvas();
    ~CSnapShotCanvas();
    CSnapShotCanvas(const CSnapShotCanvas&) = delete;
    CSnapShotCanvas& operator=(const CSnapShotCanvas&) = delete;

    FCObjCanvas& GetCanvas() { return m_Canvas; }
    const FCObjCanvas& GetCanvas() const { return m_Canvas; }

    // Told (hint, object) after every change; the view flattens and repaints.
    std::function<void(int hint, const void* object)> OnUpdate;

    // The frozen screen as the only layer (32 bits), the canvas sized to it; everything
    // selected when asked. False, and nothing changes, for an image without pixels. A 32-bit
    // screenshot becomes the layer itself, without a copy.
    bool LoadOverlayImage(FCObjImage image, bool bSelectAll);
    // The frozen screen again, undarkened, with no history; everything selected when asked.
    void RestartCapture(bool bSelectAll);

    // Darkens what is not yet chosen (the selection, which holds the rest): at most one
    // darkening stays on the canvas because the next area undoes it first.
    void Darken();
    bool IsDarkened() const { return m_bDarkened; }
    // Undoes the darkening when it is the newest command.
    void UndoDarkening();

    // Runs and files a command, then tells the view.
    void RunCanvasCommand(std::unique_ptr<FCCmdArtPrider> cmd, const RECT* area = nullptr);

    // Cuts every layer to the selection's box; pixels of the box the selection leaves out take
    // the fill colour, its top byte as alpha. Keeps the selection as the last overlay
    // selection; without one nothing changes and the last selection becomes empty.
    void CropCanvasToSelection(COLORREF fill);

    // The area of similar colour at a point of the canvas; a point outside it builds nothing
    // (false).
    bool SelectMagicWandAt(POINT pt, int nTolerance, int bContiguous, int nMode);
    // The pixels of a picture file within the tolerance of the key colour, stretched over the
    // rectangle; a file that cannot be read builds nothing (false).
    bool CommitImageFileAsSelection(const QString& path, int nTolerance, int nMode,
                                    const RECT& rc, COLORREF crKey);
    void CommitRegionAsSelection(const QRegion& region, int nMode);

    // A styled drawing becomes a vector layer on top; any other shape a selection.
    void CommitShape(std::unique_ptr<CObj> obj, int nMode);
    // An empty box clears the selection; an image box selects its picture, ellipses and circles
    // their ellipse, other boxes their rectangle, pen shapes their rendered pixels.
    void CommitShapeAsSelection(std::unique_ptr<CObj> obj, int nMode);
    // A styled drawing (or none) goes to the current vector layer, any other shape becomes the
    // selection.
    void CommitObjectToVectorLayer(std::unique_ptr<CObj> obj, int bRender);
    // Nothing unless the current layer is a vector layer.
    void SetVectorLayerObject(std::unique_ptr<CObj> obj, int bRender);
    // The drawing as a vector layer on top; without one a transparent layer of the canvas size.
    void AddOverlayObjectLayer(std::unique_ptr<CObj> obj);
    // A transparent layer (the colour with alpha 0) over the rectangle, on top.
    void AddOverlayBlankLayer(const RECT& rc, COLORREF colour);
    void MergeAllLayers();

    // Fills the current layer (its selected part) by the fill settings: 0 a colour at the
    // opacity, 2 a hatch, 3 a pattern picture. False when nothing was built: a vector layer
    // holding a drawing, a layer without pixels, a picture that cannot be read, another type.
    bool FillCurrentLayer(const FillProperties& fill);
    // A gradient of the kind (0 line, 1 mirrored line, 2 symmetric conical, 3 asymmetric
    // conical, 4 radial, 5 rectangular) from start to end (image coordinates; the box corners for
    // 4 and 5) in the fill settings' colours at their opacity. False for another kind.
    bool CommitGradient(const FillProperties& fill, POINT ptStart, POINT ptEnd);

private:
    void Update(int hint, const void* object);

    FCObjCanvas m_Canvas;
    bool m_bDarkened = false;
    const FCCmdArtPrider* m_pDarkening = nullptr;
};
