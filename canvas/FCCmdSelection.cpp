/*
 * Builds selection masks with one byte per pixel, 255 for selected and 0 for not, and exchanges
 * them with the canvas's selection. Execute lets a BuildMask override fill the command's own
 * selection, tidies it and swaps it in, so the command then holds the previous one. Shape commands
 * supply only CreateMask, and a shared BuildMask combines their shape with the old selection by
 * mode. Outline commands start from a copy of the current selection and stamp squares along its
 * edge or smooth it. Masks carry their canvas position, so combining two of them means working out
 * the offset between them.
 */
#include "canvas/FCCmdSelection.h"

#include "canvas/CanvasEffects.h"
#include "imaging/FCInterface_PixelProcess.h"
#include "canvas/FCObjCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// An 8-bit mask of the rectangle's size at its top-left, every pixel one value.
bool CreateMaskAt(FCObjSelect& target, const RECT& rc, BYTE value)
{
    // An empty rectangle or a failed allocation returns false, and callers then stop without
    // drawing.
    if (IsRectEmpty(rc) || !target.Create(rc.right - rc.left, rc.bottom - rc.top, 8))
        return false;
    target.SetGraphObjPos(rc.left, rc.top);
    // For value 0 the fill is skipped, which relies on Create leaving the new pixels at zero.
    if (value)
        FillRectWithPixel(target, RECT{0, 0, target.Width(), target.Height()}, &value);
    return true;
}

bool RectInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void RunProcess(FCObjImage& img, std::unique_ptr<FCInterface_PixelProcess> proc)
{
    // Without a processor the image stays as it was, so a caller that needs the result has to
    // check the image.
    if (proc)
        img.ApplyProcessor(*proc);
}

} // namespace

// --- base ----------------------------------------------------------------------------------

void FCCmdSelectionSetBase::Execute(FCObjCanvas& canvas, FCProgressSink* progress)
{
    // Cleared first because a builder may return without touching its target; the outcome is then
    // an empty selection, not a leftover one.
    m_Selection.ClearSelection();
    // Must run before the swap, since builders read the canvas's present selection.
    BuildMask(canvas, m_Selection);
    m_Selection.TrimToMask();
    m_Selection.RecalculateEdge(canvas.GetZoomScale(), true);
    SwapSelection(canvas);
}

void FCCmdSelectionSetBase::SwapSelection(FCObjCanvas& canvas)
{
    FCObjSelect previous(canvas.GetSelection());
    canvas.GetSelection() = m_Selection;
    m_Selection = previous;
}

void FCCmdSelectionCreateBase::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    // With nothing selected there is nothing to combine with, so every mode, subtract included,
    // simply selects the shape.
    if (!canvas.HasSelection() || m_nMode == SELECTION_REPLACE) {
        CreateMask(canvas, target);
        return;
    }
    FCObjSelect shape;
    CreateMask(canvas, shape);
    target = canvas.GetSelection();
    // An empty shape leaves the old selection as it was in both remaining modes.
    if (!target.HasSelection() || !shape.HasSelection())
        return;
    const POINT s = shape.GetGraphObjPos();
    if (m_nMode == SELECTION_ADD) {
        const RECT rcShape = shape.GetCanvasRect(), rcOld = target.GetCanvasRect();
        if (!RectInside(rcShape, rcOld)) {
            const RECT all{std::min(rcShape.left, rcOld.left), std::min(rcShape.top, rcOld.top),
                           std::max(rcShape.right, rcOld.right),
                           std::max(rcShape.bottom, rcOld.bottom)};
            // The old mask is copied because CreateMaskAt replaces the target's pixels. For an old
            // rectangle (10, 10) to (20, 20) and a shape (15, 5) to (30, 15), the union is (10, 5)
            // to (30, 20) and the old mask goes in at (0, 5).
            const FCObjImage old(target);
            if (!CreateMaskAt(target, all, 0))
                return;
            target.PasteRegion(old, rcOld.left - all.left, rcOld.top - all.top);
        }
        // Read again here, as growing may have moved the top-left.
        const POINT t = target.GetGraphObjPos();
        LogicalBlend(target, shape, LOGI_SEL_ADD, s.x - t.x, s.y - t.y);
    } else if (m_nMode == SELECTION_SUBTRACT) {
        // Subtracting can only take pixels away, so the old mask is large enough as it is.
        const POINT t = target.GetGraphObjPos();
        LogicalBlend(target, shape, LOGI_SEL_SUB, s.x - t.x, s.y - t.y);
    }
}

// --- shapes --------------------------------------------------------------------------------

void FCCmdSelectionCreateRect::CreateMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    CreateMaskAt(target, m_rc, 255);
}

void FCCmdSelectionCreateEllipse::CreateMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    if (!CreateMaskAt(target, m_rc, 0))
        return;
    // Half the width and height are the radii; neither is zero, because empty rectangles were
    // refused above. Pixels are tested at their centres, which keeps the shape symmetric: with
    // width 4, the first and last columns give -0.75 and 0.75.
    const double a = target.Width() / 2.0, b = target.Height() / 2.0;
    for (int y = 0; y < target.Height(); ++y) {
        BYTE* p = target.GetBits(0, y);
        const double dy = (y + 0.5 - b) / b;
        for (int x = 0; x < target.Width(); ++x) {
            const double dx = (x + 0.5 - a) / a;
            if (std::sqrt(dx * dx + dy * dy) <= 1.0)
                p[x] = 255;
        }
    }
}

void FCCmdSelectionCreateHRGN::CreateMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    if (m_Region.isEmpty())
        return;
    const QRect box = m_Region.boundingRect();
    // Built from width and height because QRect's right() and bottom() name the last pixel inside,
    // while RECT's right and bottom lie one past it.
    const RECT rc{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    if (!CreateMaskAt(target, rc, 0))
        return;
    for (int y = 0; y < target.Height(); ++y) {
        BYTE* p = target.GetBits(0, y);
        for (int x = 0; x < target.Width(); ++x)
            if (m_Region.contains(QPoint(rc.left + x, rc.top + y)))
                p[x] = 255;
    }
}

void FCCmdSelectionCreateMagicWand::CreateMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    const FCObjLayer* layer = canvas.GetCurrentLayer();
    // The code below reads four bytes per pixel, so only a 32-bit layer will do.
    if (!layer || !layer->IsValidImage() || layer->ColorBits() != 32)
        return;
    const POINT lp = layer->GetGraphObjPos();
    const int px = m_nX - lp.x, py = m_nY - lp.y;

    if (!layer->IsInside(px, py)) {
        // The transparent and uncovered part of the canvas.
        if (!CreateMaskAt(target, RECT{0, 0, canvas.Width(), canvas.Height()}, 0))
            return;
        for (int y = 0; y < target.Height(); ++y) {
            BYTE* m = target.GetBits(0, y);
            for (int x = 0; x < target.Width(); ++x) {
                const int lx = x - lp.x, ly = y - lp.y;
                // IsInside comes first so that GetBits is asked only for pixels the layer has. The
                // tolerance plays no part in this case.
                if (!layer->IsInside(lx, ly) || layer->GetBits(lx, ly)[3] == 0)
                    m[x] = 255;
            }
        }
        return;
    }

    // The mask has the layer's size and place, so the same x and y address both images below.
    if (!CreateMaskAt(target, RECT{lp.x, lp.y, lp.x + layer->Width(), lp.y + layer->Height()}, 0))
        return;
    BYTE seed[4];
    std::copy(layer->GetBits(px, py), layer->GetBits(px, py) + 4, seed);
    const int t = m_nTolerance;
    // Each colour channel is compared by itself and alpha must match exactly. With a tolerance of
    // 10, a seed value of 100 accepts 90 to 110.
    auto similar = [&seed, t](const BYTE* p) {
        return std::abs(p[0] - seed[0]) <= t && std::abs(p[1] - seed[1]) <= t &&
               std::abs(p[2] - seed[2]) <= t && p[3] == seed[3];
    };

    if (!m_bContinuous) {
        for (int y = 0; y < layer->Height(); ++y) {
            const BYTE* p = layer->GetBits(0, y);
            BYTE* m = target.GetBits(0, y);
            for (int x = 0; x < layer->Width(); ++x, p += 4)
                if (similar(p))
                    m[x] = 255;
        }
        return;
    }

    // Four-way flood fill from the click; a point is marked when it is taken from the list.
    std::vector<POINT> work{POINT{px, py}};
    const POINT steps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!work.empty()) {
        const POINT p = work.back();
        work.pop_back();
        *target.GetBits(p.x, p.y) = 255;
        for (const POINT& d : steps) {
            const int nx = p.x + d.x, ny = p.y + d.y;
            // The mask doubles as the record of visited points, and the bounds test must come
            // before both reads. A point can be listed twice before it is taken; the second time
            // only looks at its neighbours again.
            if (layer->IsInside(nx, ny) && *target.GetBits(nx, ny) == 0 &&
                similar(layer->GetBits(nx, ny)))
                work.push_back(POINT{nx, ny});
        }
    }
}

FCCmdSelectionCreateImage::FCCmdSelectionCreateImage(int nMode, const std::filesystem::path& path,
                                                     int nTolerance, DWORD crKey, const RECT& rc,
                                                     FCObjImage* pImage)
    : FCCmdSelectionCreateBase(nMode), m_nTolerance(nTolerance), m_Path(path), m_crKey(crKey),
      m_rcTarget(rc), m_pImage(pImage)
{
}

void FCCmdSelectionCreateImage::CreateMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    FCObjImage picture;
    if (m_Path.empty()) {
        if (!m_pImage)
            return;
        picture = *m_pImage;
        // The handed-in image is used once and then freed. It keeps its own position, whereas a
        // loaded picture takes the target rectangle's top-left.
        m_pImage.reset();
    } else {
        if (!picture.Load(m_Path))
            return;
        picture.SetGraphObjPos(m_rcTarget.left, m_rcTarget.top);
    }
    if (!picture.IsValidImage())
        return;
    // The comparison below needs separate colour bytes, which images under 24 bits do not offer.
    if (picture.ColorBits() < 24)
        picture.ConvertToTrueColor(32);
    // An empty target rectangle means the picture keeps its own size.
    if (!IsRectEmpty(m_rcTarget)) {
        const POINT pos = picture.GetGraphObjPos();
        canvasfx::StretchNearest(picture, m_rcTarget.right - m_rcTarget.left,
                           m_rcTarget.bottom - m_rcTarget.top);
        picture.SetGraphObjPos(pos);
    }
    const POINT pos = picture.GetGraphObjPos();
    if (!CreateMaskAt(target, RECT{pos.x, pos.y, pos.x + picture.Width(), pos.y + picture.Height()},
                      0))
        return;
    const int key[3] = {int(m_crKey & 0xFF), int(m_crKey >> 8 & 0xFF), int(m_crKey >> 16 & 0xFF)};
    // The step is 3 or 4 bytes; a fourth byte is skipped, so alpha does not affect the match.
    const int span = picture.ColorBits() / 8, t = m_nTolerance;
    for (int y = 0; y < picture.Height(); ++y) {
        const BYTE* p = picture.GetBits(0, y);
        BYTE* m = target.GetBits(0, y);
        for (int x = 0; x < picture.Width(); ++x, p += span)
            if (std::abs(p[0] - key[0]) <= t && std::abs(p[1] - key[1]) <= t &&
                std::abs(p[2] - key[2]) <= t)
                m[x] = 255;
    }
    // When smoothing fails, the result is no mask at all, not the unsmoothed one.
    if (!SmoothMask(target, 2))
        target.ClearSelection();
}

// --- whole-canvas selections ---------------------------------------------------------------

void FCCmdSelectionInvert::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    // Without a selection the target stays empty, so inverting nothing does not select the whole
    // canvas.
    if (canvas.Width() <= 0 || canvas.Height() <= 0 || !canvas.HasSelection())
        return;
    if (!CreateMaskAt(target, RECT{0, 0, canvas.Width(), canvas.Height()}, 0))
        return;
    const FCObjSelect& old = canvas.GetSelection();
    // The old mask is laid on a zero mask of canvas size, so pixels it does not cover are 0 and
    // turn into 255 below.
    target.PasteRegion(old, old.GetGraphObjPos().x, old.GetGraphObjPos().y);
    for (int y = 0; y < target.Height(); ++y) {
        BYTE* p = target.GetBits(0, y);
        for (int x = 0; x < target.Width(); ++x)
            p[x] = BYTE(255 - p[x]);
    }
}

void FCCmdSelectionCanvasAll::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    CreateMaskAt(target, RECT{0, 0, canvas.Width(), canvas.Height()}, 255);
}

// --- outline commands ----------------------------------------------------------------------

void FCCmdSelectionBlendHaloBase::BlendHalo(FCObjImage& mask, int nOperation, BYTE value,
                                            bool bClearFirst) const
{
    const int w = m_nWidth;
    if (!mask.IsValidImage() || mask.ColorBits() != 8 || w <= 0)
        return;
    // The margin gives the squares stamped around the outermost edge points room to fit. The
    // points are collected afterwards, so they are in the grown mask's coordinates.
    mask.GrowByBorder(false, w, w, w, w);
    std::vector<POINT> edge;
    CollectMaskEdgePoints(mask, edge);
    // Only possible once the points are collected; from here on just the stamped squares make up
    // the mask.
    if (bClearFirst)
        std::fill(mask.GetMemStart(), mask.GetMemStart() + mask.GetMemBlockSize(), BYTE(0));
    // An odd side centres the square on its point: with w = 2 it is 5 by 5, and a point at (10,
    // 10) covers 8 to 12 each way.
    FCObjImage brush(2 * w + 1, 2 * w + 1, 8);
    if (!brush.IsValidImage())
        return;
    FillRectWithPixel(brush, RECT{0, 0, brush.Width(), brush.Height()}, &value);
    for (const POINT& p : edge)
        LogicalBlend(mask, brush, nOperation, p.x - w, p.y - w);
}

void FCCmdSelectionBorder::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    target = canvas.GetSelection();
    // Clearing first drops the interior and leaves a band reaching w pixels to either side of the
    // edge points.
    BlendHalo(target, LOGI_OR, 255, true);
}

void FCCmdSelectionExpand::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    target = canvas.GetSelection();
    // Here the interior stays and the squares are added to it.
    BlendHalo(target, LOGI_OR, 255, false);
}

void FCCmdSelectionShrink::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    target = canvas.GetSelection();
    // AND with 0 clears each square, so the selection loses a band along its edge.
    BlendHalo(target, LOGI_AND, 0, false);
}

void FCCmdSelectionSmooth::BuildMask(FCObjCanvas& canvas, FCObjSelect& target)
{
    target = canvas.GetSelection();
    if (target.HasSelection())
        SmoothMask(target, std::max(m_nRadius, 2));
}

bool SmoothMask(FCObjImage& mask, int nBlock)
{
    if (!mask.IsValidImage() || mask.ColorBits() != 8)
        return false;
    const POINT pos = mask.GetGraphObjPos();
    FCObjImage work(mask);
    // The blur runs on a 24-bit copy, which is then turned back into one byte per pixel; the mask
    // is not written until that has worked.
    work.ConvertToTrueColor(24);
    RunProcess(work, canvasfx::CreateBoxBlur(nBlock, false));
    RunProcess(work, canvasfx::CreateConvertTo8BitGray());
    // Also catches a missing processor: without the grey conversion the copy still has 24 bits,
    // and the mask is left untouched.
    if (work.ColorBits() != 8 || work.Width() != mask.Width() || work.Height() != mask.Height())
        return false;
    for (int y = 0; y < work.Height(); ++y) {
        const BYTE* s = work.GetBits(0, y);
        BYTE* d = mask.GetBits(0, y);
        // The blur leaves in-between values, and the threshold makes the mask two-valued again:
        // 127 becomes 0 and 128 becomes 255.
        for (int x = 0; x < work.Width(); ++x)
            d[x] = s[x] >= 128 ? 255 : 0;
    }
    mask.SetGraphObjPos(pos);
    return true;
}
