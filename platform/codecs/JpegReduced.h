#pragma once
// A JPEG decoded straight at a reduced size: the library scales while it decodes (1/8 to 8/8), so
// a thumbnail of a large photo costs a fraction of the full decode.

#include "platform/codecs/DibImage.h"

namespace codecs {

// Decodes at the smallest of the eight scales whose picture still covers what fitting the image
// into boxWidth x boxHeight needs (never more than the full size). The full size goes to
// fullWidth/fullHeight when given. False, with out cleared, for anything that is not a JPEG the
// full reader would take.
bool DecodeJpegReduced(const BYTE* data, size_t size, int boxWidth, int boxHeight, DibImage& out,
                       int* fullWidth = nullptr, int* fullHeight = nullptr);

// The scale, in eighths, that DecodeJpegReduced uses for an image of that size.
int JpegReducedScale(int imageWidth, int imageHeight, int boxWidth, int boxHeight);

} // namespace codecs
