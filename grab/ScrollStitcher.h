#pragma once
// Joins successive grabs of a scrolled area into one tall picture. The window is never asked for
// its scroll position: each grab is compared with the one before to find how many rows the
// content moved, and only the rows the step revealed are added.
// The shift is measured on the content alone. Left out of the comparison are what has stayed in
// place in every grab of the run (a ruler, a status bar, a floating button, the scroll bar's
// arrows) and the scroll bar's column, found at the left or right edge as the columns that move
// neither in place nor with the content. What stays at the bottom and does not move with the
// content (a footer, opaque or not, a floating button) is taken once, from the last grab; so is
// a thing floating farther up (a button at mid-height): a block that stayed in place over
// several steps while the content around it moved, and that nothing around it changed by
// itself; or one over a surround of one colour that never changed (a blank margin beside the
// page) where it lies in the rows the steps added, so that it would repeat. The content it hid where the picture's rows were first taken is taken from the last
// grab that showed those rows. What stays in place at the top (a header, a tool bar), and what
// stays amid something that changes by itself (a line edit in an animated header), stays where
// the first grab had it.
// Where several shifts fit equally well (the last content leaving a view blank below it), the
// one nearest what the scroll bar's thumb or the wheel's usual step says is taken, not the last
// step's: a step grabbed on its way makes the next one longer than the wheel's.
// Where the view gives nothing to measure by (a blank stretch), the shift is what the scroll
// bar's thumb moved, in proportion to how far the content moved for the thumb before, made to end
// a whole number of wheel steps from the first grab where it is that close to it (a step taken
// while the window still moved is made up for), or else the step the wheel has moved so far.
// For a horizontal capture, give it transposed grabs and transpose the result (TransposeImage).

#include "imaging/FCObjImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ViewChanges;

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
        Waiting,   // grabbed on its way, content coming back into a blank view, a move of a
                   // few rows or no match: not taken; a later look (no step in between) takes
                   // it, where the window has moved on or rests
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
    // `atRest`: the window had stopped moving when it was grabbed, rather than being taken on its
    // way (a window that scrolls smoothly); only such steps teach the wheel's step, and only such
    // a view of content coming back into a blank one, or moved less than half the wheel's step,
    // is taken (else Seen::Waiting). `restAt`, when not negative, is where the window rests, in
    // rows from the first grab, if it took every step sent (the notches times the wheel's step):
    // a blank view at rest that the thumb puts within half a wheel's step of it is taken there.
    int Add(const FCObjImage& next, bool atRest = true, long long restAt = -1);
    Seen LastSeen() const { return m_seen; }
    // Whether the latest view holds nothing but one colour where the content moved (a blank
    // stretch, or a blank end): steps that change nothing there do not yet mean the end.
    bool ViewBlank() const { return m_blank; }
    // Whether a scroll bar's column was found beside the content.
    bool HasScrollBar() const { return m_barEnd > m_barBegin; }
    // Whether the last Add's shift was not measured on the content but taken from the thumb or
    // the wheel's step.
    bool LastShiftEstimated() const { return m_estimated; }
    // The rows most steps taken where the window rested moved by (the wheel's step); 0 before one.
    int WheelStep() const;
    // Rows the picture holds when finished now.
    int Length() const;
    // Whether a step was refused because the picture would have grown beyond its limit.
    bool Full() const { return m_full; }
    // The stitched picture, at the grabs' depth; null before Start.
    std::unique_ptr<FCObjImage> Finish() const;
    // What the capture saw change in the view without scrolling (in the grabs' own orientation,
    // so transposed for a horizontal capture): no floating thing lies next to it. It must live
    // until Finish.
    void WatchChanges(const ViewChanges* changes, bool transposed)
    {
        m_changes = changes;
        m_changesTransposed = transposed;
    }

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
    int MeasureShift(const Hashes& before, const Hashes& after, int top, int bottom,
                     int expected) const;
    bool Uniform(const Hashes& img, int top, int bottom) const;
    void FindScrollBar(const FCObjImage& before, const FCObjImage& after, int shift, int bottom);
    Thumb MeasureThumb(const FCObjImage& before, const FCObjImage& after) const;
    int FixedBottomBelow(const Hashes& before, const Hashes& after, int shift) const;
    int Estimate(const Thumb& fromKnown, long long known, bool* whole = nullptr,
                 long long restAt = -1) const;
    void Learn(int shift, const Thumb& thumb, bool atRest);
    int Append(const FCObjImage& next, int shift, int fixedBottom);
    void AppendRows(const FCObjImage& img, int from, int to);
    int FixedTopRows(int end) const;
    void Watch(const FCObjImage& before, const FCObjImage& after, int shift);
    void RememberLastSeen();
    bool ChangesByItself(int x, int y) const;
    std::vector<bool> Floating(int top, int end) const;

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
    // Per pixel of the view (rows x columns): at how many steps measured on the content it
    // stayed as it was where the content moving would have changed it (capped at 255) ...
    std::vector<uint8_t> m_held;
    // ... whether it ever changed in place ...
    std::vector<bool> m_changed;
    // ... and whether it changed by itself: between grabs taken without scrolling, or at a step
    // to something the content moving does not explain (where the content could be seen).
    std::vector<bool> m_byItself;
    // For each row of m_rows, the row of the grab it was first taken from (what may float over
    // it is looked up there), the row of the last grab that showed it, and that grab's pixels
    // where they differ from the first ones (column, pixel).
    std::vector<int> m_source;
    std::vector<int> m_lastRow;
    std::vector<std::vector<std::pair<int, uint32_t>>> m_later;
    const ViewChanges* m_changes = nullptr;
    bool m_changesTransposed = false;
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
    int m_unchangedSteps = 0;
    // The rows the content moved since the first grab, as the steps were taken.
    long long m_moved = 0;
    // Whether the latest grab's place is known to the row (measured on the content); if not, the
    // last grab whose place was, and its rows from the first.
    bool m_lastExact = true;
    FCObjImage m_known;
    long long m_refMoved = 0;
    // Looks at a view of content coming back, at rest but off the wheel's steps.
    int m_offStepLooks = 0;
    // The highest row of the view that a step's rows were taken from; -1 before any step.
    int m_addedFrom = -1;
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
    // Whether the pixel lies in a cell seen changing by itself.
    bool Changing(int x, int y) const;

private:
    std::vector<bool> Differing(const FCObjImage& a, const FCObjImage& b) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_changing;
};
