/*
 * Finds the smallest rectangle around the pixels with non-zero alpha and cuts the image to it.
 * FCPixelTrim runs FCPixelGetOptimizedRect over the image, takes its rectangle, narrows that
 * further when uniform borders are to go, and then replaces the image with the block inside. Right
 * and bottom are exclusive throughout.
 */
#include "imaging/FCPixelTrim.h"

#include "imaging/FCObjImage.h"

#include <algorithm>
#include <cstring>

// --- bounding rectangle -------------------------------------------------------------------

bool FCPixelGetOptimizedRect::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage() && img.ColorBits() == 32;
}

void FCPixelGetOptimizedRect::OnEnterProcess(FCObjImage& img)
{
    m_rcOptimized = RECT{0, 0, 0, 0};
    m_bFirst = 1;
}

void FCPixelGetOptimizedRect::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    if (p[3] == 0)
        return;
    // The first hit has to set the rectangle outright: taking minimums against the initial zeros
    // would hold left and top at 0. A lone pixel at (5, 7) gives (5, 7, 6, 8).
    if (m_bFirst) {
        m_rcOptimized = RECT{x, y, x + 1, y + 1};
        m_bFirst = 0;
        return;
    }
    m_rcOptimized.left = std::min<LONG>(m_rcOptimized.left, x);
    m_rcOptimized.top = std::min<LONG>(m_rcOptimized.top, y);
    m_rcOptimized.right = std::max<LONG>(m_rcOptimized.right, x + 1);
    m_rcOptimized.bottom = std::max<LONG>(m_rcOptimized.bottom, y + 1);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGetOptimizedRect::Clone() const
{
    return std::make_unique<FCPixelGetOptimizedRect>(*this);
}

// --- trim ---------------------------------------------------------------------------------

namespace {
bool SamePixel(const BYTE* a, const BYTE* b)
{
    // All four bytes count, so equal colours with different alpha are different pixels.
    return std::memcmp(a, b, 4) == 0;
}

bool RowIs(const FCObjImage& img, int y, int left, int right, const BYTE* ref)
{
    for (int x = left; x < right; ++x)
        if (!SamePixel(img.GetBits(x, y), ref))
            return false;
    return true;
}

bool ColumnIs(const FCObjImage& img, int x, int top, int bottom, const BYTE* ref)
{
    for (int y = top; y < bottom; ++y)
        if (!SamePixel(img.GetBits(x, y), ref))
            return false;
    return true;
}
} // namespace

void FCPixelTrim::NarrowUniformBorder(const FCObjImage& img)
{
    // Each side is compared with its corner pixel (top-left for the top and left sides,
    // bottom-right for the others); the scan stops at the first row or column that differs and
    // always leaves one row and one column.
    RECT& rc = m_rcTrim;
    BYTE topLeft[4], bottomRight[4];
    std::memcpy(topLeft, img.GetBits(rc.left, rc.top), 4);
    std::memcpy(bottomRight, img.GetBits(rc.right - 1, rc.bottom - 1), 4);
    // Rows go first, so the columns are compared only over the rows that remain. A 10 by 10
    // rectangle of one colour shrinks to top 9, then left 9, and keeps just its bottom-right
    // pixel.
    while (rc.bottom - rc.top > 1 && RowIs(img, rc.top, rc.left, rc.right, topLeft))
        ++rc.top;
    while (rc.bottom - rc.top > 1 && RowIs(img, rc.bottom - 1, rc.left, rc.right, bottomRight))
        --rc.bottom;
    while (rc.right - rc.left > 1 && ColumnIs(img, rc.left, rc.top, rc.bottom, topLeft))
        ++rc.left;
    while (rc.right - rc.left > 1 && ColumnIs(img, rc.right - 1, rc.top, rc.bottom, bottomRight))
        --rc.right;
}

void FCPixelTrim::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    FCPixelGetOptimizedRect opaque;
    img.ApplyProcessor(opaque);
    m_rcTrim = opaque.GetRect();
    // An empty rectangle has no corner pixels for NarrowUniformBorder to read, so this must come
    // before it.
    if (IsRectEmpty(m_rcTrim))
        return;
    if (m_bUniformBorder)
        NarrowUniformBorder(img);
    FCObjImage block;
    if (img.GetSubBlock(&block, m_rcTrim) && img.IsValidImage())
        img = block; // the kept rectangle's top-left corner becomes the position
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelTrim::Clone() const
{
    // Only the setting is carried over; the clone's rectangle starts empty.
    return std::make_unique<FCPixelTrim>(m_bUniformBorder);
}
