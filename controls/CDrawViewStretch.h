#pragma once
// The draw view's smooth enlargement and reduction of the visible part of its picture.

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

// The rows of an opaque 32-bit picture (blue, green, red, 255) where they lie: row y starts at
// top + y * stride, so a picture kept bottom row first is read through a negative stride.
struct PictureRows
{
    const uchar* top = nullptr;
    qsizetype stride = 0;
    QSize size;

    const uint32_t* Row(int y) const
    {
        return reinterpret_cast<const uint32_t*>(top + qsizetype(y) * stride);
    }
    // The rows of a Format_RGB32 image; none for any other format.
    static PictureRows Of(const QImage& picture);
};

// Enlarges `part` of an opaque picture (Format_RGB32) to `target` (at least as wide and as high as
// the part), into `out`, with the very pixels QImage::scaled(target, Qt::IgnoreAspectRatio,
// Qt::SmoothTransformation) gives for a copy of the part: each target pixel blends the two
// nearest source rows, then the two nearest columns of that, in 1/256 steps. Rows are shared
// among the processor's cores. `out` is reused when it already has the target's size and format.
// Returns false (and leaves `out` alone) for a picture or sizes it does not handle.
bool SmoothEnlarge(const QImage& picture, const QRect& part, QSize target, QImage& out);
// The same from rows where they lie (no copy of the picture is made). With a band of target rows
// [fromRow, toRow) only those rows of `out` are made again, the very pixels a whole stretch
// gives them; the band needs `out` at the target's size already (else false).
bool SmoothEnlarge(const PictureRows& picture, const QRect& part, QSize target, QImage& out,
                   int fromRow = 0, int toRow = -1);

// Reduces `part` of an opaque picture (Format_RGB32) to `target` (narrower and lower than the
// part), into `out`, with the very pixels QImage::scaled(target, Qt::IgnoreAspectRatio,
// Qt::SmoothTransformation) gives for a copy of the part: each target pixel is the shared sum of
// the source pixels it covers, across each row first, in 1/16384 steps. Rows are shared among
// the processor's cores; `out` is reused when it already has the target's size and format.
// Returns false (and leaves `out` alone) for a picture or sizes it does not handle.
bool SmoothReduce(const QImage& picture, const QRect& part, QSize target, QImage& out);
// The same from rows where they lie; a band of target rows as for SmoothEnlarge.
bool SmoothReduce(const PictureRows& picture, const QRect& part, QSize target, QImage& out,
                  int fromRow = 0, int toRow = -1);
