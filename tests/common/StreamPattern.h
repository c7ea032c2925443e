#ifndef QUORVEX_TESTS_STREAM_PATTERN_H
#define QUORVEX_TESTS_STREAM_PATTERN_H
/* The picture of frame n of the test's screen stream (tests/common/PipeWireTestSource.c), in C
 * so that the source and the tests that read it back draw the same: a smooth gradient every
 * codec keeps, under a row of 12 large squares that spell n in binary (white for a one, black
 * for a zero), and a bright bar that moves with n. The page of the scrolling stream is a column
 * of rows that differ from every other row. */

#include <stdint.h>

enum { kCodeTop = 32, kCodeSide = 64, kCodeStep = 80, kCodeLeft = 32, kCodeBits = 12, kBarWidth = 32 };

/* The left column of frame n's bar, in the rows from 160 down. */
static inline int StreamPatternBar(unsigned n, int width)
{
    return (int)((n * 24u) % (unsigned)(width > kBarWidth ? width - kBarWidth : 1));
}

/* 0x00RRGGBB */
static inline uint32_t StreamPatternPixel(int x, int y, unsigned n, int width, int height)
{
    if (y >= kCodeTop && y < kCodeTop + kCodeSide && x >= kCodeLeft &&
        x < kCodeLeft + kCodeBits * kCodeStep) {
        const int bit = (x - kCodeLeft) / kCodeStep;
        if ((x - kCodeLeft) % kCodeStep < kCodeSide)
            return ((n >> bit) & 1u) ? 0xFFFFFFu : 0x000000u;
    }
    const int bar = StreamPatternBar(n, width);
    if (y >= 160 && x >= bar && x < bar + kBarWidth)
        return 0xFFE000u;
    const uint32_t r = (uint32_t)(x * 255 / (width > 1 ? width - 1 : 1));
    const uint32_t g = (uint32_t)(y * 255 / (height > 1 ? height - 1 : 1));
    return r << 16 | g << 8 | 0x60u;
}

/* The rows of a tall page: each row's colour is its own (a 24-bit count through a mix), with a
 * dark mark every 8 pixels across so that rows are not flat. */
static inline uint32_t StreamPagePixel(int x, int pageRow)
{
    const uint32_t v = (uint32_t)pageRow * 2654435761u;
    const uint32_t colour = (v >> 8) & 0xFFFFFFu;
    return (x % 64) < 8 ? (colour >> 2) & 0x3F3F3Fu : colour | 0x404040u;
}

#endif
