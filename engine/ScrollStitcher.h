#pragma once
// Joins successive grabs of a scrolled area into one tall picture. The window is never asked for
// its scroll position: each grab is compared with the one before to find how many rows the
// content moved, and only the rows the step revealed are added. Rows at the top and bottom that
// stay put (a ruler, a status bar, a horizontal scroll bar inside the area) are kept once; a
// moving vertical scroll bar beside the content does not spoil the measurement, because rows are
// compared in narrow column bands and the best-matching shift wins.
// For a horizontal capture, give it transposed grabs and transpose the result (TransposeImage).

#include "imaging/FCObjImage.h"

#include <cstdint>
#include <memory>
#include <vector>

class ScrollStitcher
{
public:
    // The picture never grows beyond this many rows: a window that keeps producing new content
    // (an endless feed) ends the capture there instead of exhausting memory.
    static constexpr int kMaxLength = 32000;

    explicit ScrollStitcher(int maxLength = kMaxLength) : m_maxLength(maxLength) {}

    // The first grab. False for an empty image or one of fewer than 24 bits per pixel.
    bool Start(const FCObjImage& first);
    // The grab after one scroll step: the rows the content moved, 0 when it did not move (the
    // end of the document) or when the two grabs do not match at any shift (a window that
    // repainted something else). A grab of another size than the first gives 0 and is ignored.
    int Add(const FCObjImage& next);
    // Rows the picture holds when finished now.
    int Length() const;
    // Whether a step was refused because the picture would have grown beyond its limit.
    bool Full() const { return m_full; }
    // The stitched picture, at the grabs' depth; null before Start.
    std::unique_ptr<FCObjImage> Finish() const;

    // The shift that best explains `after` as `before` moved up, searched over rows
    // [top, bottom) of both; 0 when not moving explains it at least as well, or when no shift
    // keeps enough of the rows matching. `hint` (the last step) wins ties.
    static int FindShift(const FCObjImage& before, const FCObjImage& after, int top, int bottom,
                         int hint);

private:
    void AppendRows(const FCObjImage& img, int from, int to);

    int m_maxLength;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_rowBytes = 0;
    std::vector<uint8_t> m_rows; // the final rows so far
    FCObjImage m_last;           // the latest grab
    // Rows at the bottom of every grab that have not moved so far; the picture's rows end with
    // the latest grab's rows [0, height - m_fixedBottom).
    int m_fixedBottom = 0;
    int m_lastShift = 0;
    bool m_full = false;
};

// The image mirrored about its main diagonal: rows become columns.
std::unique_ptr<FCObjImage> TransposeImage(const FCObjImage& img);
