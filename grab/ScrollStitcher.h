#pragma once
// Joins successive grabs of a scrolled area into one tall picture. The window is never asked for
// its scroll position: each grab is compared with the one before to find how many rows the
// content moved, and only the rows the step revealed are added.
// The shift is measured on the content alone. Left out of the comparison are what has stayed in
// place in every grab of the run (a ruler, a status bar, a floating button, the scroll bar's
// arrows) and the scroll bar's column, found at the left or right edge as the columns that move
// neither in place nor with the content. What stays at the bottom and does not move with the
// content (a footer, opaque or not, a floating button) is taken once, from the last grab.
// Where the view gives nothing to measure by (a blank stretch), the shift is what the scroll
// bar's thumb moved, in proportion to how far the content moved for the thumb before, or else the
// step the wheel has moved so far.
// For a horizontal capture, give it transposed grabs and transpose the result (TransposeImage).

#include "imaging/FCObjImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ScrollStitcher
{
public:
    // The picture never grows beyond this many rows: a window that keeps producing new content
    // (an endless feed) ends the capture there instead of exhausting memory.
    static constexpr int kMaxLength = 32000;

    // What the last Add saw.
    enum class Seen
    {
        Moved,     // the content moved (measured, or taken from the thumb or the wheel's step)
        Unchanged, // neither the content nor the scroll bar's thumb changed
        Unmatched, // the view changed but is not the last one moved (something else was drawn)
        Refused,   // not a grab of this run, or the picture is full
    };

    explicit ScrollStitcher(int maxLength = kMaxLength) : m_maxLength(maxLength) {}

    // The first grab. False for an empty image or one of fewer than 24 bits per pixel.
    bool Start(const FCObjImage& first);
    // The grab after one scroll step: the rows the content moved, 0 when nothing moved or the
    // grabs do not match at any shift. A grab of another size than the first gives 0 and is
    // ignored. Steps that changed nothing are remembered: when a blank stretch ends after them,
    // the rows they moved by the wheel's step are added; at the end they add nothing.
    int Add(const FCObjImage& next);
    Seen LastSeen() const { return m_seen; }
    // Whether the latest view holds nothing but one colour where the content moved (a blank
    // stretch, or a blank end): steps that change nothing there do not yet mean the end.
    bool ViewBlank() const { return m_blank; }
    // Whether a scroll bar's column was found beside the content.
    bool HasScrollBar() const { return m_barEnd > m_barBegin; }
    // Whether the last Add's shift was not measured on the content but taken from the thumb or
    // the wheel's step.
    bool LastShiftEstimated() const { return m_estimated; }
    // Rows the picture holds when finished now.
    int Length() const;
    // Whether a step was refused because the picture would have grown beyond its limit.
    bool Full() const { return m_full; }
    // The stitched picture, at the grabs' depth; null before Start.
    std::unique_ptr<FCObjImage> Finish() const;

private:
    struct Hashes
    {
        int bands = 0;
        int rows = 0;
        std::vector<uint64_t> h; // rows x bands
        uint64_t At(int row, int band) const { return h[size_t(row) * size_t(bands) + size_t(band)]; }
    };
    struct Thumb
    {
        bool changed = false; // any pixel of the bar's column changed
        int moved = 0;        // rows its thumb moved (down is positive)
    };

    Hashes HashContent(const FCObjImage& img) const;
    int MeasureShift(const Hashes& before, const Hashes& after, int top, int bottom) const;
    bool Uniform(const Hashes& img, int top, int bottom) const;
    void FindScrollBar(const FCObjImage& before, const FCObjImage& after, int shift, int bottom);
    Thumb MeasureThumb(const FCObjImage& before, const FCObjImage& after) const;
    int FixedBottomBelow(const Hashes& before, const Hashes& after, int shift) const;
    int Estimate(const Thumb& thumb, bool* whole = nullptr) const;
    void Learn(int shift, const Thumb& thumb);
    int Append(const FCObjImage& next, int shift, int fixedBottom);
    void AppendRows(const FCObjImage& img, int from, int to);

    int m_maxLength;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_rowBytes = 0;
    std::vector<uint8_t> m_rows; // the final rows so far
    FCObjImage m_last;           // the latest grab
    // Rows at the bottom of the latest grab taken as fixed; the picture's rows end with its rows
    // [0, height - m_fixedBottom).
    int m_fixedBottom = 0;
    // Cells (rows x bands of the content's columns) the same in every grab of the run.
    std::vector<bool> m_static;
    // The scroll bar's columns, [begin, end), left out of the content; empty when none was found.
    // Its thumb moves in [m_thumbBegin, m_thumbEnd) of them.
    int m_barBegin = 0;
    int m_barEnd = 0;
    int m_thumbBegin = 0;
    int m_thumbEnd = 0;
    // Learned from the steps measured: how often each shift came, and content rows per thumb row.
    std::map<int, int> m_steps;
    long long m_contentMoved = 0;
    long long m_thumbMoved = 0;
    int m_lastShift = 0;
    int m_unchangedSteps = 0;
    // The rows of a step not yet taken: its thumb's travel was not about whole wheel steps.
    int m_waiting = -1;
    bool m_estimated = false;
    bool m_blank = false;
    bool m_full = false;
    Seen m_seen = Seen::Refused;
};

// The image mirrored about its main diagonal: rows become columns.
std::unique_ptr<FCObjImage> TransposeImage(const FCObjImage& img);

// Compares grabs of one view taken without scrolling between them, in cells of rows x 32-column
// bands, and keeps the cells that changed by themselves (a caret, a spinner, an animation) so
// that later comparisons leave them out.
class ViewChanges
{
public:
    // Adds to the mask the cells in which the two grabs differ.
    void Learn(const FCObjImage& a, const FCObjImage& b);
    // Whether the two grabs agree outside the cells that change by themselves.
    bool Same(const FCObjImage& a, const FCObjImage& b) const;
    // Whether what differs outside those cells is more than a small patch (a caret that blinked
    // since the last look): the view itself moved. Such a patch is learned as changing by itself.
    bool Moved(const FCObjImage& a, const FCObjImage& b);

private:
    std::vector<bool> Differing(const FCObjImage& a, const FCObjImage& b) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_changing;
};
