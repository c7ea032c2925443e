#pragma once
// A codec's read-only look at an image object's pixels (no copy).

#include "imaging/FCObjImage.h"
#include "platform/codecs/DibImage.h"

inline codecs::DibView ViewOfImage(const FCObjImage& img)
{
    codecs::DibView v;
    v.width = img.Width();
    v.height = img.Height();
    v.bpp = img.ColorBits();
    v.pitch = img.GetPitch();
    v.bits = img.GetMemStart();
    v.palette = img.GetPalette();
    for (int i = 0; i < 3; ++i)
        v.masks[i] = img.GetColorMasks()[i];
    v.bitFields = img.GetInfoHeader().biCompression == BI_BITFIELDS;
    return v;
}
