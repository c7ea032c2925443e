/*
 * Edits an image in place, and leaves it alone when it is not valid or not of the needed depth.
 * The crop moves each edge inward while ColumnIs or RowIs finds one pixel value along the whole
 * line, then replaces the image by the block that remains.
 */
#include "editor/ImageUtilities.h"

#include "imaging/FCObjImage.h"

namespace {

bool ColumnIs(const FCObjImage& img, int x, DWORD value)
{
    for (int y = 0; y < img.Height(); ++y)
        if (img.GetPixelData(x, y) != value)
            return false;
    return true;
}

bool RowIs(const FCObjImage& img, int y, DWORD value)
{
    for (int x = 0; x < img.Width(); ++x)
        if (img.GetPixelData(x, y) != value)
            return false;
    return true;
}

} // namespace

void CropUniformBorder(FCObjImage& img)
{
    if (!img.IsValidImage())
        return;
    const int w = img.Width(), h = img.Height();
    const DWORD topLeft = img.GetPixelData(0, 0);
    const DWORD topRight = img.GetPixelData(w - 1, 0);
    const DWORD bottomLeft = img.GetPixelData(0, h - 1);
    int left = 0;
    while (left < w && ColumnIs(img, left, topLeft))
        ++left;
    int right = w;
    while (right - 1 > left && ColumnIs(img, right - 1, topRight))
        --right;
    int top = 0;
    while (top < h && RowIs(img, top, topLeft))
        ++top;
    int bottom = h;
    while (bottom - 1 > 0 && RowIs(img, bottom - 1, bottomLeft))
        --bottom;
    if (left == 0 && top == 0 && right == w && bottom == h)
        return;
    // Nothing would be left: with one row of A above three rows of B, top and bottom both end at
    // 1, and the image stays whole.
    if (left >= right || top >= bottom)
        return;
    FCObjImage part;
    if (img.GetSubBlock(&part, RECT{left, top, right, bottom})) {
        part.SetGraphObjPos(0, 0);
        img = std::move(part);
    }
}

void MakeColorTransparent(FCObjImage& img, DWORD crColor)
{
    if (!img.IsValidImage() || img.ColorBits() != 32)
        return;
    // A COLORREF has red in its low byte, while the pixels lie as blue, green, red, alpha.
    const BYTE red = BYTE(crColor), green = BYTE(crColor >> 8), blue = BYTE(crColor >> 16);
    for (int y = 0; y < img.Height(); ++y) {
        BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x, p += 4)
            if (p[0] == blue && p[1] == green && p[2] == red)
                p[3] = 0;
    }
}
