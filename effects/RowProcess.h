#pragma once
// The row loops under the effects whose pixels depend on nothing but their own bytes: each row
// is one call over contiguous pixels (so the compiler can vectorise it), with progress reported
// as the per-pixel driver reports it.

#include "imaging/FCInterface_PixelProcess.h"

#include <functional>

// Calls row(pixels, count, span) for every row of a 24- or 32-bit image, top to bottom,
// reporting (y + 1) * 100 / height after row y; an empty image is left alone.
void ForEachPixelRow(FCObjImage& img, FCProgressSink* progress,
                     const std::function<void(BYTE*, int, int)>& row);

// Replaces each blue byte b by tables[0][b], green by tables[1][...], red by tables[2][...], over
// nCount pixels of nSpan (3 or 4) bytes; a null table leaves its channel, and alpha is never
// touched. Where the processor can look up 64 bytes at once it does.
void ApplyChannelTables(BYTE* pRow, int nCount, int nSpan, const BYTE* const tables[3]);
