#pragma once
// A JPEG decoded straight at a reduced size: the library scales while it decodes (1/8 to 8/8), so
// a thumbnail of a large photo costs a fraction of the full decode.

#include "platform/codecs/DibImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace codecs {

// Decodes at the smallest of the eight scales whose picture still covers what fitting the image
// into boxWidth x boxHeight needs (never more than the full size). The full size goes to
// fullWidth/fullHeight when given. False, with out cleared, for anything that is not a JPEG the
// full reader would take.
bool DecodeJpegReduced(const BYTE* data, size_t size, int boxWidth, int boxHeight, DibImage& out,
                       int* fullWidth = nullptr, int* fullHeight = nullptr);

// The scale, in eighths, that DecodeJpegReduced uses for an image of that size. (Here, so that
// the program's starter, which links no codec library, decodes at the same scale.)
inline int JpegReducedScale(int imageWidth, int imageHeight, int boxWidth, int boxHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return 8;
    const double scale =
        std::min({double(boxWidth) / imageWidth, double(boxHeight) / imageHeight, 1.0});
    return std::clamp(int(std::ceil(scale * 8 - 1e-9)), 1, 8);
}

// The size the decoder gives at that scale (it rounds up).
inline int JpegScaledLength(int length, int eighths)
{
    return int((int64_t(length) * eighths + 7) / 8);
}

} // namespace codecs
