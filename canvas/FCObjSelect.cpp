/*
 * Holds the canvas selection as a mask and derives the marching-ants outline from it. The edge
 * list is a cache for one zoom scale: RecalculateEdge collects the mask's outline pixels and turns
 * them into view points, while clearing or trimming the mask empties the list. Code that alters
 * mask pixels directly, as LogicalBlend does, leaves that cache untouched, so RecalculateEdge must
 * then be called with bForce. MaskAt and GetMaskedImage work in canvas coordinates; the edge list
 * is relative to the mask's own top-left corner.
 */
#include "canvas/FCObjSelect.h"

#include "canvas/FCObjLayer.h"
#include "canvas/ZoomScale.h"

#include <algorithm>

FCObjSelect::FCObjSelect(const FCObjSelect& other) : FCObjImage()
{
    *this = other;
}

FCObjSelect& FCObjSelect::operator=(const FCObjSelect& other)
{
    if (&other == this)
        return *this;
    // Clearing first means that copying an empty selection leaves this one empty, at (0, 0) and
    // without edge points.
    ClearSelection();
    if (other.HasSelection()) {
        CopyImageState(*this, other);
        m_nEdgeZoom = other.m_nEdgeZoom;
        m_nEdgePhase = other.m_nEdgePhase;
        m_EdgeList = other.m_EdgeList;
    }
    return *this;
}

void FCObjSelect::ResetEdge()
{
    m_EdgeList.clear();
    // This marker differs from real zoom scales, so the next RecalculateEdge rebuilds the list
    // even without bForce.
    m_nEdgeZoom = kNoEdgeZoom;
    m_nEdgePhase = 0;
}

void FCObjSelect::ClearSelection()
{
    Destroy();
    SetGraphObjPos(0, 0);
    ResetEdge();
}

RECT FCObjSelect::GetCanvasRect() const
{
    if (!HasSelection())
        return RECT{0, 0, 0, 0};
    return LayerToCanvasRect(*this, RECT{0, 0, Width(), Height()});
}

BYTE FCObjSelect::MaskAt(int canvasX, int canvasY) const
{
    // A mask placed at (10, 20) answers canvas point (12, 25) from its own pixel (2, 5).
    const int x = canvasX - m_nX, y = canvasY - m_nY;
    if (!HasSelection() || ColorBits() != 8 || !IsInside(x, y))
        return 0;
    return *GetBits(x, y);
}

void FCObjSelect::TrimToMask()
{
    if (!HasSelection())
        return;
    // Starts inside out, so the first 255 pixel sets all four sides and a mask without one leaves
    // the rectangle empty. A single hit at (3, 2) gives {3, 2, 4, 3}, right and bottom being
    // exclusive.
    RECT rc{Width(), Height(), 0, 0};
    for (int y = 0; y < Height(); ++y) {
        const BYTE* p = GetBits(0, y);
        for (int x = 0; x < Width(); ++x) {
            if (p[x] != 255)
                continue;
            rc.left = std::min<LONG>(rc.left, x);
            rc.top = std::min<LONG>(rc.top, y);
            rc.right = std::max<LONG>(rc.right, x + 1);
            rc.bottom = std::max<LONG>(rc.bottom, y + 1);
        }
    }
    if (IsRectEmpty(rc)) {
        ClearSelection();
        return;
    }
    // Already tight: the edge list and its phase stay valid and are kept.
    if (rc.left == 0 && rc.top == 0 && rc.right == Width() && rc.bottom == Height())
        return;
    FCObjImage part;
    if (!GetSubBlock(&part, rc))
        return;
    // Taken before the image state is replaced, so the remaining pixels keep their canvas place: a
    // mask at x = 10 trimmed by 3 columns moves to x = 13.
    const POINT pos{m_nX + rc.left, m_nY + rc.top};
    CopyImageState(*this, part);
    SetGraphObjPos(pos);
    ResetEdge();
}

bool IsMaskEdgePixel(const FCObjImage& mask, int x, int y)
{
    if (*mask.GetBits(x, y) != 255)
        return false;
    // Must come before the neighbour loop, which reads one pixel beyond (x, y) on each side.
    if (x == 0 || y == 0 || x == mask.Width() - 1 || y == mask.Height() - 1)
        return true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (*mask.GetBits(x + dx, y + dy) == 0)
                return true;
    return false;
}

void CollectMaskEdgePoints(const FCObjImage& mask, std::vector<POINT>& points)
{
    points.clear();
    if (!mask.IsValidImage() || mask.ColorBits() != 8)
        return;
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (IsMaskEdgePixel(mask, x, y))
                points.push_back(POINT{x, y});
}

void FCObjSelect::RecalculateEdge(int nZoom, bool bForce)
{
    if (!HasSelection()) {
        ResetEdge();
        return;
    }
    if (!bForce && nZoom == m_nEdgeZoom)
        return;
    m_EdgeList.clear();
    m_nEdgePhase = 0;
    // Stored before the early returns, so an empty result is also remembered for this zoom.
    m_nEdgeZoom = nZoom;
    if (nZoom == 0 || nZoom == kNoEdgeZoom || ColorBits() != 8)
        return;

    std::vector<POINT> edge;
    CollectMaskEdgePoints(*this, edge);
    if (edge.empty())
        return;

    const int w = Width(), h = Height();
    const zoomscale::Ratio ratio = zoomscale::RatioOf(nZoom);
    if (nZoom < 0 || ratio.num < ratio.den) {
        // Reduced view: each edge pixel falls on a view point that is listed once.
        const int tw = zoomscale::ToView(nZoom, w) + 2, th = zoomscale::ToView(nZoom, h) + 2;
        std::vector<bool> taken(size_t(tw) * size_t(th), false);
        for (const POINT& p : edge) {
            const int vx = zoomscale::ToView(nZoom, p.x), vy = zoomscale::ToView(nZoom, p.y);
            // One flag per view point, row by row; the bounds test below runs before the flag is
            // read.
            const size_t i = size_t(vy) * size_t(tw) + size_t(vx);
            if (vx < tw && vy < th && !taken[i]) {
                taken[i] = true;
                m_EdgeList.push_back(POINT{vx, vy});
            }
        }
        return;
    }

    // Enlarged view: the view pixels of an edge pixel that touch another value across a side.
    std::vector<bool> isEdge(size_t(w) * size_t(h), false);
    for (const POINT& p : edge)
        isEdge[size_t(p.y) * size_t(w) + size_t(p.x)] = true;
    const int W = zoomscale::ToView(nZoom, w), H = zoomscale::ToView(nZoom, h);
    // The picture column and row each view column and row shows.
    std::vector<int> col(static_cast<size_t>(W)), row(static_cast<size_t>(H));
    for (int X = 0; X < W; ++X)
        col[size_t(X)] = zoomscale::ToImage(nZoom, X);
    for (int Y = 0; Y < H; ++Y)
        row[size_t(Y)] = zoomscale::ToImage(nZoom, Y);
    auto at = [&](int X, int Y) { return *GetBits(col[size_t(X)], row[size_t(Y)]); };
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
            if (!isEdge[size_t(row[size_t(Y)]) * size_t(w) + size_t(col[size_t(X)])])
                continue;
            const BYTE v = at(X, Y);
            // The range tests guard the lookups beside them and make the view's border count as
            // outline. If one isolated mask pixel covers 3 x 3 view pixels, the outer eight are
            // listed and the centre is not. An edge pixel that meets a 0 only diagonally, with 255
            // on its four sides, adds no points.
            const bool inside = Y > 0 && at(X, Y - 1) == v && Y + 1 < H && at(X, Y + 1) == v &&
                                X > 0 && at(X - 1, Y) == v && X + 1 < W && at(X + 1, Y) == v;
            if (!inside)
                m_EdgeList.push_back(POINT{LONG(X), LONG(Y)});
        }
    }
}

void FCObjSelect::GetMaskedImage(const FCObjLayer& layer, FCObjImage& imgDest, DWORD dwFill) const
{
    // Emptied up front, so a selection that misses the layer yields an image without pixels.
    imgDest.Destroy();
    if (!layer.IsValidImage())
        return;
    if (!HasSelection()) {
        CopyImageState(imgDest, layer);
        return;
    }
    RECT rc;
    const RECT onLayer = CanvasToLayerRect(layer, GetCanvasRect());
    if (!IntersectRect(&rc, onLayer, RECT{0, 0, layer.Width(), layer.Height()}))
        return;
    if (!layer.GetSubBlock(&imgDest, rc))
        return;
    if (imgDest.ColorBits() != 32)
        return;
    const POINT lp = layer.GetGraphObjPos();
    for (int y = 0; y < imgDest.Height(); ++y) {
        BYTE* p = imgDest.GetBits(0, y);
        // Adding the layer position and the cut's offset turns x and y into canvas coordinates for
        // MaskAt. Partly selected pixels, such as mask value 128, keep their colour and alpha
        // unchanged.
        for (int x = 0; x < imgDest.Width(); ++x, p += 4)
            if (MaskAt(lp.x + rc.left + x, lp.y + rc.top + y) == 0)
                StoreLE32(p, dwFill);
    }
}

void LogicalBlend(FCObjImage& mask, const FCObjImage& src, int nOperation, int x, int y)
{
    if (!mask.IsValidImage() || !src.IsValidImage() || &mask == &src)
        return;
    if (mask.ColorBits() != 8 || src.ColorBits() != 8)
        return;
    RECT rc;
    const RECT placed{x, y, x + src.Width(), y + src.Height()};
    // Mask pixels outside the placed source keep their value, even for LOGI_AND.
    if (!IntersectRect(&rc, placed, RECT{0, 0, mask.Width(), mask.Height()}))
        return;
    for (int row = rc.top; row < rc.bottom; ++row) {
        BYTE* d = mask.GetBits(rc.left, row);
        // With x = -3 the overlap starts at mask column 0, which reads source column 3.
        const BYTE* s = src.GetBits(rc.left - x, row - y);
        for (int i = 0; i < rc.right - rc.left; ++i, ++d, ++s) {
            switch (nOperation) {
            case LOGI_AND:
                *d &= *s;
                break;
            case LOGI_OR:
                *d |= *s;
                break;
            case LOGI_XOR:
                *d ^= *s;
                break;
            // The two selection operations react only to 255 in the source, whereas the bitwise
            // ones combine partial values too: 255 XOR 128 gives 127.
            case LOGI_SEL_ADD:
                if (*s == 255)
                    *d = 255;
                break;
            case LOGI_SEL_SUB:
                if (*s == 255)
                    *d = 0;
                break;
            default:
                break;
            }
        }
    }
}
