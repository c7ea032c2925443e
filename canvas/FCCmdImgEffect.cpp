/*
 * Runs a pixel change on the current layer and makes it undoable. Execute picks the layer and
 * either works on a copy of the selection's block or on the whole layer, and both paths save the
 * old pixels before they call the virtual ProcessImage. Derived commands supply only that step: a
 * given processor, or an overlay that is built and then blended in. Undo and Redo pass the same
 * two images to Exchange in opposite order, so Execute must have run first.
 */
#include "canvas/FCCmdImgEffect.h"

#include "imaging/AlphaComposite.h"
#include "canvas/FCObjCanvas.h"

#include <algorithm>

namespace {
constexpr BYTE kClearWhite[4] = {0xFF, 0xFF, 0xFF, 0x00};
}

// A layer with Limited set keeps its transparency: the effect may change its colours but not its
// alpha.
bool FCCmdImgEffect::KeepAlpha(const FCObjLayer& layer) const
{
    return layer.Limited != 0;
}

void FCCmdImgEffect::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    m_pLayer = canvas.GetCurrentLayer();
    if (!m_pLayer || !m_pLayer->IsValidImage()) {
        m_pLayer = nullptr;
        return;
    }
    if (progress)
        progress->ResetProgress();
    if (canvas.HasSelection()) {
        RECT rc;
        const RECT onLayer = CanvasToLayerRect(*m_pLayer, canvas.GetSelection().GetCanvasRect());
        // The selection misses the layer, so no block and no old pixels are kept, and a later Undo
        // finds nothing to put back.
        if (!IntersectRect(&rc, onLayer, RECT{0, 0, m_pLayer->Width(), m_pLayer->Height()}))
            return;
        // Kept in layer coordinates. Its presence also tells Exchange that the saved image is a
        // block and not the whole layer.
        m_pBlock = std::make_unique<RECT>(rc);
        ProcessSelected(canvas, *m_pLayer, progress);
    } else {
        ProcessWhole(*m_pLayer, progress);
    }
    if (progress)
        progress->SetProgress(100);
    canvas.NotifyListeners(CANVAS_LAYER_CHANGED, m_pLayer, 0);
}

void FCCmdImgEffect::ProcessSelected(FCObjCanvas& canvas, FCObjLayer& layer,
                                     FCProgressSink* progress)
{
    const RECT& rc = *m_pBlock;
    if (!layer.GetSubBlock(&m_ImgBefore, rc))
        return;
    const POINT lp = layer.GetGraphObjPos();
    const POINT at{lp.x + rc.left, lp.y + rc.top}; // the block's place on the canvas
    // Set before the work image is copied from this one, because MakeGradient places its points by
    // the position of the image it is handed.
    m_ImgBefore.SetGraphObjPos(at);
    const FCObjSelect& sel = canvas.GetSelection();

    // The processing sees transparent white outside the selection.
    FCObjImage work(m_ImgBefore);
    // The mask is asked in canvas coordinates: with the block at (100, 60), pixel (5, 3) looks up
    // (105, 63).
    for (int y = 0; y < work.Height(); ++y) {
        BYTE* p = work.GetBits(0, y);
        for (int x = 0; x < work.Width(); ++x, p += 4)
            if (sel.MaskAt(at.x + x, at.y + y) == 0)
                CopyPixelBytes(p, kClearWhite, 4);
    }
    ProcessImage(work, progress);

    // A processor may have changed the work image's size or depth: only what still lies in
    // the block comes back, and nothing of another depth.
    if (work.ColorBits() != 32)
        return;
    const int w = std::min(work.Width(), m_ImgBefore.Width());
    const int h = std::min(work.Height(), m_ImgBefore.Height());
    // Pixels are stored blue, green, red, alpha, so copying 3 bytes leaves the layer's alpha
    // alone.
    const int n = KeepAlpha(layer) ? 3 : 4;
    for (int y = 0; y < h; ++y) {
        const BYTE* s = work.GetBits(0, y);
        BYTE* d = layer.GetBits(rc.left, rc.top + y);
        // The mask only decides yes or no here: a pixel with any value but 0 takes the processed
        // result in full, without blending by the mask value.
        for (int x = 0; x < w; ++x, s += 4, d += 4)
            if (sel.MaskAt(at.x + x, at.y + y) != 0)
                CopyPixelBytes(d, s, n);
    }
}

void FCCmdImgEffect::ProcessWhole(FCObjLayer& layer, FCProgressSink* progress)
{
    CopyImageState(m_ImgBefore, layer);
    ProcessImage(layer, progress);
    // A layer stays a 32-bit image on the canvas.
    if (layer.ColorBits() != 32) {
        // The processor left another depth, so the saved image goes back and the effect is
        // dropped.
        CopyImageState(layer, m_ImgBefore);
        return;
    }
    if (!KeepAlpha(layer))
        return;
    // The processor may have changed the size, so alpha is restored only where the old and new
    // images overlap.
    const int w = std::min(layer.Width(), m_ImgBefore.Width());
    const int h = std::min(layer.Height(), m_ImgBefore.Height());
    for (int y = 0; y < h; ++y) {
        const BYTE* s = m_ImgBefore.GetBits(0, y);
        BYTE* d = layer.GetBits(0, y);
        for (int x = 0; x < w; ++x, s += 4, d += 4)
            d[3] = s[3];
    }
}

// Swaps the layer's pixels with a saved image. Emptying imgIn at the end means one of the two
// images is held at a time, and a second Undo without a Redo between them does nothing.
void FCCmdImgEffect::Exchange(FCObjCanvas& canvas, FCObjImage& imgIn, FCObjImage& imgOut)
{
    // The layer is not owned and may have left the canvas since Execute, so the pointer is looked
    // up there before it is used.
    if (!imgIn.IsValidImage() || !m_pLayer || canvas.FindLayer(m_pLayer) < 0)
        return;
    if (m_pBlock) {
        const POINT at = imgIn.GetGraphObjPos();
        // The current pixels must be saved before the paste overwrites them. The block's canvas
        // position is carried over to the new copy.
        m_pLayer->GetSubBlock(&imgOut, *m_pBlock);
        imgOut.SetGraphObjPos(at);
        m_pLayer->PasteRegion(imgIn, m_pBlock->left, m_pBlock->top);
    } else {
        CopyImageState(imgOut, *m_pLayer);
        CopyImageState(*m_pLayer, imgIn);
    }
    imgIn.Destroy();
    canvas.NotifyListeners(CANVAS_LAYER_CHANGED, m_pLayer, 0);
}

void FCCmdImgEffect::Undo(FCObjCanvas& canvas)
{
    Exchange(canvas, m_ImgBefore, m_ImgAfter);
}

void FCCmdImgEffect::Redo(FCObjCanvas& canvas)
{
    Exchange(canvas, m_ImgAfter, m_ImgBefore);
}

void FCCmdImgPixelProcessor::ProcessImage(FCObjImage& img, FCProgressSink* progress)
{
    // With no processor the image stays unchanged.
    if (m_pProcessor)
        img.ApplyProcessor(*m_pProcessor, progress);
}

// The overlay is made at the size of the image received, which is just the block when there is a
// selection, and is therefore blended at 0, 0.
void FCCmdImageMask::ProcessImage(FCObjImage& img, FCProgressSink* progress)
{
    FCObjImage overlay;
    BuildMaskImage(img, overlay, progress);
    BlendImage(img, overlay, 0, 0, 100);
}

// ProcessPixel works on four bytes per pixel, so other depths are refused.
bool FCCmdMaskColor::FCPixelCombineColor::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage() && img.ColorBits() == 32;
}

void FCCmdMaskColor::FCPixelCombineColor::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    // The pixel is both background and destination, so the result replaces it in place.
    CombineAlphaPixel(pPixel, pPixel, reinterpret_cast<const BYTE*>(&m_cr), m_cr.rgbReserved);
}

// The copy gets the same backup image as well as the colour, so it works from the same source.
std::unique_ptr<FCSinglePixelProcessBase> FCCmdMaskColor::FCPixelCombineColor::Clone() const
{
    auto copy = std::make_unique<FCPixelCombineColor>(m_cr);
    copy->SetBackupImage(GetBackupImage());
    return copy;
}

void FCCmdMaskColor::BuildMaskImage(FCObjImage& img, FCObjImage& overlay, FCProgressSink* progress)
{
    if (!overlay.Create(img.Width(), img.Height(), 32))
        return;
    FCPixelCombineColor combine(m_cr);
    overlay.ApplyProcessor(combine);
}

void FCCmdMaskGradientBase::BuildMaskImage(FCObjImage& img, FCObjImage& overlay,
                                           FCProgressSink* progress)
{
    if (!overlay.Create(img.Width(), img.Height(), 32))
        return;
    std::unique_ptr<FCInterface_PixelProcess> gradient =
        CreateGradient(img, m_crStart, m_crEnd, m_nRepeat);
    if (!gradient) {
        overlay.Destroy(); // nothing to lay over
        return;
    }
    overlay.ApplyProcessor(*gradient, progress);
    // Must follow the gradient pass: it gives all overlay pixels the one alpha, whatever the
    // processor wrote there.
    overlay.SetAlphaChannel(m_nAlpha);
}

std::unique_ptr<FCInterface_PixelProcess>
FCCmdMaskGradientBase::MakeGradient(GradientKind kind, const FCObjImage& img, RGBQUAD crStart,
                                    RGBQUAD crEnd, int nRepeat) const
{
    // The end points are stored in canvas coordinates. For an image at (100, 40), a start of (150,
    // 90) becomes (50, 50). With a selection the image is the block, and subtracting its position
    // keeps the gradient fixed to the canvas.
    const POINT pos = img.GetGraphObjPos();
    const POINT s{m_ptStart.x - pos.x, m_ptStart.y - pos.y};
    const POINT e{m_ptEnd.x - pos.x, m_ptEnd.y - pos.y};
    return canvasfx::CreateGradient(kind, s, e, crStart, crEnd, nRepeat);
}
