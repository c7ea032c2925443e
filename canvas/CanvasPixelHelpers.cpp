/*
 * Wraps single passes of the fill, trim and bounds processors for the canvas commands, and
 * converts colours between COLORREF and pixel byte order.
 */
#include "canvas/CanvasPixelHelpers.h"

#include "imaging/FCPixelFill.h"
#include "imaging/FCPixelTrim.h"

RECT GetOpaqueRect(FCObjImage& img)
{
    FCPixelGetOptimizedRect rect;
    img.ApplyProcessor(rect);
    return rect.GetRect();
}

void TrimKeepingPlace(FCObjImage& img, int bUniformBorder)
{
    const POINT pos = img.GetGraphObjPos();
    FCPixelTrim trim(bUniformBorder);
    img.ApplyProcessor(trim);
    const RECT kept = trim.GetRect();
    // The kept rectangle is relative to the untrimmed image: one at (10, 20) that loses 3 columns
    // on the left and 5 rows on top moves to (13, 25).
    img.SetGraphObjPos(pos.x + kept.left, pos.y + kept.top);
}

bool CreateClearImage(FCObjImage& img, int nWidth, int nHeight, RGBQUAD pixel)
{
    if (!img.Create(nWidth, nHeight, 32))
        return false;
    FCPixelFillColor fill(pixel, -1); // a fresh image's alpha of 0 stays
    img.ApplyProcessor(fill);
    return true;
}

RGBQUAD PixelFromColorRef(DWORD cr)
{
    // 0x80112233 gives blue 0x11, green 0x22, red 0x33 and alpha 0x80; PixelValue turns that pixel
    // into 0x80332211.
    return RGBQUAD{BYTE(cr >> 16), BYTE(cr >> 8), BYTE(cr), BYTE(cr >> 24)};
}

DWORD PixelValue(RGBQUAD px)
{
    return DWORD(px.rgbBlue) | DWORD(px.rgbGreen) << 8 | DWORD(px.rgbRed) << 16 |
           DWORD(px.rgbReserved) << 24;
}
