#pragma once
// Lays a colour with a fixed alpha over one pixel of a 24- or 32-bit image. A 24-bit pixel has no
// alpha byte: it counts as opaque and only its three colour bytes are written.

#include "imaging/AlphaComposite.h"
#include "platform/base/WinTypes.h"

#include <cstring>

inline void LayOverPixel(BYTE* pPixel, int nColorBits, const BYTE* pSrc, int nAlpha)
{
    BYTE bg[4] = {pPixel[0], pPixel[1], pPixel[2], BYTE(nColorBits == 32 ? pPixel[3] : 255)};
    BYTE out[4];
    CombineAlphaPixel(out, bg, pSrc, nAlpha);
    std::memcpy(pPixel, out, nColorBits == 32 ? 4 : 3);
}

// A colour as one stored or page value, blue in the lowest byte and alpha in the highest, and
// back.
inline int PackColour(RGBQUAD c)
{
    return int(DWORD(c.rgbBlue) | DWORD(c.rgbGreen) << 8 | DWORD(c.rgbRed) << 16
               | DWORD(c.rgbReserved) << 24);
}

inline RGBQUAD UnpackColour(int value)
{
    const DWORD v = DWORD(value);
    return RGBQUAD{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

// Blue, green, red, alpha bytes of a colour value kept with blue in the lowest byte.
inline void ColorValueBytes(DWORD cr, BYTE* p)
{
    p[0] = BYTE(cr & 0xFF);
    p[1] = BYTE((cr >> 8) & 0xFF);
    p[2] = BYTE((cr >> 16) & 0xFF);
    p[3] = BYTE((cr >> 24) & 0xFF);
}
