#pragma once
// Compositing of pixels and images that carry alpha: one pixel over another, a 32-bit image over
// another, and moving the alpha bytes of a 32-bit image to and from an 8-bit mask.

#include "platform/base/WinTypes.h"

class FCObjImage;

// Writes into pDst the colour of pSrc with alpha nAlpha (0..255) placed over the pixel pBg
// (four bytes with its own alpha). pDst may be the same pixel as pBg or pSrc.
void CombineAlphaPixel(BYTE* pDst, const BYTE* pBg, const BYTE* pSrc, int nAlpha);

// Blends the 32-bit imgSrc onto the 32-bit img with its top-left corner at (x, y); nOpacity in
// percent (clamped to 0..100). Nothing happens for other depths or when they do not overlap.
void BlendImage(FCObjImage& img, const FCObjImage& imgSrc, int x, int y, int nOpacity);
// The same within the clip rectangle of img alone (right and bottom exclusive): its pixels
// become what the whole blend gives them, the others stay.
void BlendImage(FCObjImage& img, const FCObjImage& imgSrc, int x, int y, int nOpacity,
                const RECT& rcClip);

// Makes imgMask an 8-bit image of img's size holding each pixel's alpha byte; nothing happens
// unless img has pixels at 32 bits and imgMask is another image.
void ExtractAlpha(const FCObjImage& img, FCObjImage& imgMask);

// Copies the 8-bit mask into img's alpha bytes; nothing happens unless both have pixels, img is
// 32 bits, the mask 8 bits and the sizes are equal.
void PutAlphaChannel(FCObjImage& img, const FCObjImage& imgMask);
