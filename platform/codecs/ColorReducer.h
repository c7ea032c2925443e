#pragma once
// Reduces a picture of any depth to a palette of 2, 16 or 256 colours for the writers that need
// one. Pictures whose colours fit keep them exactly; others get a median-cut palette (or black
// and white at 1 bit); a grey request gives an even grey ramp.

#include "platform/codecs/DibImage.h"

namespace codecs {

// Fills out with the picture at 1, 4 or 8 bits; false for another depth or an empty picture.
bool ReduceColors(const DibView& src, int bpp, bool grey, DibImage& out);

// Widens a picture to 16 (5-5-5), 24 or 32 bits (alpha 255 unless the source has it).
bool ExpandColors(const DibView& src, int bpp, DibImage& out);

} // namespace codecs
