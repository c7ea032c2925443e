#pragma once
// Small image helpers of the editor's view: cutting away a border of one colour (a brush picture
// loaded from a file) and clearing one colour (the paper behind a rendered rich text).

#include "platform/base/WinTypes.h"

class FCObjImage;

// Cuts away the columns and rows at the edges that are all of the corner's pixel value; an image
// without such a border, or of one colour only, stays as it is.
void CropUniformBorder(FCObjImage& img);

// Gives alpha 0 to every pixel of a 32-bit image whose colour is the COLORREF's; nothing for
// other depths.
void MakeColorTransparent(FCObjImage& img, DWORD crColor);
