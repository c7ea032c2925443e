#pragma once
// Small pixel routines the canvas commands share.

#include "imaging/FCObjImage.h"

// The rectangle of the pixels whose alpha is not 0 in a 32-bit image; empty for none.
RECT GetOpaqueRect(FCObjImage& img);

// Cuts a 32-bit image to the rectangle of its opaque pixels (bUniformBorder: also the rows and
// columns of one colour along the border) and puts it back where it was on the canvas.
void TrimKeepingPlace(FCObjImage& img, int bUniformBorder);

// Creates a 32-bit image of that size with blue, green and red of the pixel and alpha 0.
bool CreateClearImage(FCObjImage& img, int nWidth, int nHeight, RGBQUAD pixel);

// A COLORREF (red in the low byte, alpha in the top byte) as the four bytes of a pixel.
RGBQUAD PixelFromColorRef(DWORD cr);
// The same pixel as one little-endian 32-bit value.
DWORD PixelValue(RGBQUAD px);
