/*
 * Decodes the one-int zoom scale and maps single coordinates between picture and view. Plain
 * factors use int arithmetic directly, while the ratio form is unpacked by RatioOf and rounded up
 * towards the view and down towards the picture.
 */
#include "canvas/ZoomScale.h"

namespace zoomscale {

namespace {

bool IsRatioForm(int zoom)
{
    return zoom > kRatioZoom;
}

// a / b rounded down and up, for a positive b.
long long FloorDiv(long long a, long long b)
{
    const long long q = a / b;
    // Division truncates toward zero, so a negative inexact quotient goes one lower: -7 / 2 gives
    // -3, corrected to -4.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

long long CeilDiv(long long a, long long b)
{
    return -FloorDiv(-a, b);
}

} // namespace

Ratio RatioOf(int zoom)
{
    if (IsRatioForm(zoom)) {
        const int bits = zoom - kRatioZoom;
        // For 3/2 the bits are 3 * 4096 + 2 = 12290, which split back into 3 and 2.
        return Ratio{bits / kRatioLimit, bits % kRatioLimit};
    }
    if (zoom >= 2)
        return Ratio{zoom, 1};
    if (zoom <= -2)
        return Ratio{1, -zoom};
    return Ratio{1, 1};
}

double Factor(int zoom)
{
    const Ratio r = RatioOf(zoom);
    return double(r.num) / double(r.den);
}

int ToView(int zoom, int coord)
{
    if (!IsRatioForm(zoom)) {
        if (zoom >= 2)
            return coord * zoom;
        if (zoom <= -2)
            return coord / -zoom;
        return coord;
    }
    const Ratio r = RatioOf(zoom);
    // Widened before multiplying, as the product can exceed an int. At 2/3, picture 6 maps to view
    // 4, and ToImage(4) returns 6.
    return int(CeilDiv((long long)coord * r.num, r.den));
}

int ToImage(int zoom, int coord)
{
    if (!IsRatioForm(zoom)) {
        if (zoom >= 2)
            return coord / zoom;
        if (zoom <= -2)
            return coord * -zoom;
        return coord;
    }
    const Ratio r = RatioOf(zoom);
    return int(FloorDiv((long long)coord * r.den, r.num));
}

} // namespace zoomscale
