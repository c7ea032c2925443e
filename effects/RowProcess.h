#pragma once
// The row loops under the effects whose pixels depend on nothing but their own bytes: each row
// is one call over contiguous pixels, with progress reported as the per-pixel driver reports it.
// The loops use the widest vectors the processor has, chosen when they run, and give the same
// bytes on every path.

#include "imaging/FCInterface_PixelProcess.h"

#include <functional>

// Calls row(pixels, count, span) for every row of a 24- or 32-bit image, in the order the rows
// lie in memory, reporting (n + 1) * 100 / height after the n-th; an empty image is left alone.
void ForEachPixelRow(FCObjImage& img, FCProgressSink* progress,
                     const std::function<void(BYTE*, int, int)>& row);

// Replaces each blue byte b by tables[0][b], green by tables[1][...], red by tables[2][...], over
// nCount pixels of nSpan (3 or 4) bytes; a null table leaves its channel, and alpha is never
// touched. Where the processor can look up 64 bytes at once it does, once for the channels whose
// tables hold the same values.
void ApplyChannelTables(BYTE* pRow, int nCount, int nSpan, const BYTE* const tables[3]);

// Sets blue, green and red of each of nCount pixels of nSpan (3 or 4) bytes to the pixel's gray
// value, FGrayValue; alpha is never touched.
void ApplyGrayRow(BYTE* pRow, int nCount, int nSpan);

// Sets blue, green and red of each pixel to 255 where nLevel is below its gray value, else to 0;
// alpha is never touched.
void ApplyThresholdRow(BYTE* pRow, int nCount, int nSpan, int nLevel);

// The vector widths the row loops can use. They take the widest the processor has; a test holds
// them to a narrower one to compare every path with the plain loop.
enum class RowLoopWidth
{
    Plain,  // one pixel at a time: any x86-64 or other processor
    Avx2,   // 32-byte vectors
    Avx512, // 64-byte vectors with byte permutes (AVX-512 BW and VBMI)
};

// The widest width this processor supports.
RowLoopWidth WidestRowLoopWidth();
// Holds the row loops to at most this width from now on (process-wide; for tests).
void LimitRowLoopWidth(RowLoopWidth width);
