#pragma once
// BMP files of the kinds other programs write and ours does not (top-down rows, bit-field masks,
// V4/V5 headers, run-length pixels), made byte by byte: seeds for the fuzz targets and files for
// the reader's tests.

#include "platform/base/WinTypes.h"

#include <vector>

namespace bmpvariants {

using Bytes = std::vector<BYTE>;

// The colour of pixel (x, y) of every sample: blue, green, red, alpha, all varied.
void SampleColour(int x, int y, BYTE out[4]);

struct Shape
{
    int width = 13;
    int height = 7;
    int bpp = 24;
    DWORD compression = BI_RGB;
    DWORD headerSize = 40; // 40, or 56 and up for headers that hold the masks (V4 108, V5 124)
    bool topDown = false;
    // Red, green, blue, alpha. At 16 and 32 bits they pack the sample colours (each channel's
    // top bits); they are written after a 40-byte header with bit fields, or inside longer ones.
    DWORD masks[4] = {0, 0, 0, 0};
};

// The file of a shape around pixel data given in file row order and a palette.
Bytes Assemble(const Shape& s, const std::vector<RGBQUAD>& palette, const Bytes& pixels);

// The sample colours at 16, 24 or 32 bits in the shape's layout.
Bytes PackedSample(const Shape& s);

// The palette of the run-length samples: 16 or 256 distinct colours.
std::vector<RGBQUAD> SamplePalette(int count);

// A 13 × 7 run-length file (RLE4 when four is set, else RLE8) with encoded runs, absolute runs
// (with their padding), deltas within a row and across rows, end-of-line codes and the
// end-of-picture code.
Bytes RunLengthSample(bool four, bool topDown = false);

// One file of every variant above: run-length 8 and 4 bits (also top-down), top-down 16, 24 and
// 32 bits, 5-5-5 and 5-6-5 with and without bit fields, V4/V5 headers with and without an alpha
// mask, 16-bit alpha masks, 32-bit masks in another order.
std::vector<Bytes> ReaderSeeds();

} // namespace bmpvariants
