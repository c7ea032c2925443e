#include "grab/ScrollStitcher.h"

#include "platform/codecs/DibImage.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcStitch, "quorvex.engine.scroll.stitch", QtInfoMsg)

// Columns per band: narrow enough that a floating button or a caret spoils only a band or two,
// wide enough that a row's bands are few.
constexpr int kBandPixels = 32;
// Fewer moving rows than this cannot be measured.
constexpr int kMinRows = 4;
// A scroll bar is narrower than this, and lies this close to the left or right edge.
constexpr int kMaxBarWidth = 32;
constexpr int kBarInset = 3;
// A floating thing stayed in place at this many steps; its smoothed edge, mixed with the content
// under it, reaches this far beyond what never changed; and this many pixels around that are
// looked at to see that the content moved there and nothing changed by itself.
constexpr int kFloatSteps = 2;
constexpr int kEdge = 2;
constexpr int kRing = 3;

uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v;
    h *= 0x100000001B3ull;
    return h ^ (h >> 29);
}

uint64_t HashBytes(const uint8_t* p, int n)
{
    uint64_t h = 0xCBF29CE484222325ull ^ uint64_t(n);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        h = Mix(h, v);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, size_t(n - i));
    return Mix(h, tail);
}

// Bands of at most kBandPixels columns over [0, width) without the columns [skipBegin, skipEnd).
std::vector<std::pair<int, int>> Bands(int width, int skipBegin, int skipEnd)
{
    std::vector<std::pair<int, int>> bands;
    auto split = [&](int from, int to) {
        for (int x = from; x < to; x += kBandPixels)
            bands.emplace_back(x, std::min(to, x + kBandPixels));
    };
    split(0, std::min(width, skipBegin));
    split(std::max(0, skipEnd), width);
    if (skipEnd <= skipBegin && bands.empty())
        split(0, width);
    return bands;
}

bool PixelEqual(const FCObjImage& a, int xa, int ya, const FCObjImage& b, int xb, int yb, int bpp)
{
    return std::memcmp(a.GetBits(xa, ya), b.GetBits(xb, yb), size_t(bpp)) == 0;
}

bool SameRow(const FCObjImage& a, const FCObjImage& b, int y, int rowBytes)
{
    return std::memcmp(a.GetBits(0, y), b.GetBits(0, y), size_t(rowBytes)) == 0;
}

} // namespace

bool ScrollStitcher::Start(const FCObjImage& first)
{
    if (!first.IsValidImage() || first.ColorBits() < 24 || first.Width() <= 0 ||
        first.Height() <= 0)
        return false;
    m_width = first.Width();
    m_height = first.Height();
    m_bits = first.ColorBits();
    m_rowBytes = m_width * (m_bits / 8);
    m_rows.clear();
    m_last = first;
    // Nothing is final yet: every row of the first grab may still be a fixed bottom.
    m_fixedBottom = m_height;
    m_static.clear();
    const size_t pixels = size_t(m_width) * size_t(m_height);
    m_held.assign(pixels, 0);
    m_changed.assign(pixels, false);
    m_byItself.assign(pixels, false);
    m_source.clear();
    m_lastRow.clear();
    m_later.clear();
    m_barBegin = m_barEnd = m_thumbBegin = m_thumbEnd = 0;
    m_steps.clear();
    m_contentMoved = m_thumbMoved = 0;
    m_unchangedSteps = 0;
    m_moved = 0;
    m_lastExact = true;
    m_refMoved = 0;
    m_offStepLooks = 0;
    m_addedFrom = -1;
    m_estimated = false;
    m_blank = false;
    m_full = false;
    m_seen = Seen::Moved;
    return true;
}

int ScrollStitcher::Length() const
{
    return m_rowBytes ? int(m_rows.size() / size_t(m_rowBytes)) + m_fixedBottom : 0;
}

ScrollStitcher::Hashes ScrollStitcher::HashContent(const FCObjImage& img) const
{
    const auto bands = Bands(m_width, m_barBegin, m_barEnd);
    const int bpp = m_bits / 8;
    Hashes out;
    out.rows = m_height;
    out.bands = int(bands.size());
    out.h.resize(size_t(out.rows) * size_t(out.bands));
    for (int y = 0; y < out.rows; ++y) {
        const uint8_t* row = img.GetBits(0, y);
        for (int b = 0; b < out.bands; ++b)
            out.h[size_t(y) * size_t(out.bands) + size_t(b)] =
                HashBytes(row + bands[size_t(b)].first * bpp,
                          (bands[size_t(b)].second - bands[size_t(b)].first) * bpp);
    }
    return out;
}

// Rows [top, bottom) of `after` against the same rows of `before` moved up by each shift, on the
// cells that have not stayed in place all run long: the shift whose cells match best, as a
// fraction of the cells compared; 0 when not moving explains it at least as well (what changed
// changed by itself), -1 when fewer than half the cells agree at the best shift (these grabs are
// not one picture moved). Where several shifts match equally well (the last rows of content
// leaving a view that is blank below them fit any shift larger than they are), the one nearest
// `expected` is taken: what the scroll bar's thumb or the wheel's usual step says.
int ScrollStitcher::MeasureShift(const Hashes& before, const Hashes& after, int top, int bottom,
                                 int expected) const
{
    const int length = bottom - top;
    if (length < kMinRows)
        return -1;
    // A shift must leave an overlap to compare: a tiny one would match by chance.
    const int minOverlap = std::max(kMinRows, length / 8);
    const int bands = before.bands;
    auto moving = [&](int row, int band) { return !m_static[size_t(row) * size_t(bands) + size_t(band)]; };
    struct Score
    {
        int shift;
        long long matches, cells;
    };
    std::vector<Score> scores;
    long long bestMatches = -1, bestCells = 1;
    for (int s = 0; s <= length - minOverlap; ++s) {
        long long matches = 0, cells = 0;
        for (int i = top; i < bottom - s; ++i)
            for (int b = 0; b < bands; ++b)
                if (moving(i, b) && moving(i + s, b)) {
                    ++cells;
                    matches += before.At(i + s, b) == after.At(i, b);
                }
        if (cells < kMinRows)
            continue;
        scores.push_back({s, matches, cells});
        if (matches * bestCells > bestMatches * cells) {
            bestMatches = matches;
            bestCells = cells;
        }
    }
    if (scores.empty() || bestMatches * 2 < bestCells)
        return -1;
    // A tie on a few cells (a tiny overlap of rows that matched by chance) is no tie with one on
    // many.
    auto tied = [&](const Score& score) { return score.matches * bestCells == bestMatches * score.cells; };
    long long mostCells = 0;
    for (const Score& score : scores)
        if (tied(score))
            mostCells = std::max(mostCells, score.cells);
    int best = -1;
    for (const Score& score : scores) {
        if (!tied(score) || score.cells * 2 < mostCells)
            continue;
        if (score.shift == 0)
            return 0;
        if (best < 0 || std::abs(score.shift - expected) < std::abs(best - expected))
            best = score.shift;
    }
    return best;
}

// Whether rows [top, bottom) hold nothing to measure by: in each band, every cell that has
// moved during the run shows the same.
bool ScrollStitcher::Uniform(const Hashes& img, int top, int bottom) const
{
    for (int b = 0; b < img.bands; ++b) {
        bool seen = false;
        uint64_t value = 0;
        for (int y = top; y < bottom; ++y) {
            if (m_static[size_t(y) * size_t(img.bands) + size_t(b)])
                continue;
            if (!seen) {
                seen = true;
                value = img.At(y, b);
            } else if (img.At(y, b) != value) {
                return false;
            }
        }
    }
    return true;
}

// After a step measured on the content: the columns at the left or right edge that changed in
// place but do not follow the content either are a scroll bar's thumb moving at its own pace.
// Between them and the edge may lie a few columns of anything, and columns that never change: a
// window's own border, the track's margin beside a thumb narrower than the bar.
void ScrollStitcher::FindScrollBar(const FCObjImage& before, const FCObjImage& after, int shift,
                                   int bottom)
{
    const int bpp = m_bits / 8;
    struct Column
    {
        bool changed = false;
        bool unexplained = false;
        bool ThumbLike() const { return changed && unexplained; }
    };
    auto look = [&](int x) {
        Column c;
        for (int y = 0; y < bottom && !c.ThumbLike(); ++y) {
            // Only pixels that changed count: a tool bar above the content stays in place, and
            // so does a blank stretch.
            if (PixelEqual(before, x, y, after, x, y, bpp))
                continue;
            c.changed = true;
            if (y + shift < bottom)
                c.unexplained = c.unexplained || !PixelEqual(before, x, y + shift, after, x, y, bpp);
        }
        return c;
    };
    struct Bar
    {
        int thumbBegin = 0, thumbEnd = 0; // the columns the thumb moves in
        int begin = 0, end = 0;           // and the track's margin on the content's side
    };
    auto runFrom = [&](int edge, int step) -> Bar {
        int x = edge, still = 0;
        for (int skipped = 0; x >= 0 && x < m_width && skipped < kMaxBarWidth; ++skipped, x += step) {
            const Column c = look(x);
            if (c.ThumbLike() || (c.changed && skipped >= kBarInset))
                break;
            still += !c.changed;
        }
        const int first = x;
        while (x >= 0 && x < m_width && std::abs(x - first) < kMaxBarWidth && look(x).ThumbLike())
            x += step;
        const int width = std::abs(x - first);
        if (width < 2 || width >= kMaxBarWidth || width * 4 > m_width)
            return {};
        const int thumbEnd = x;
        // The track beside the thumb on the content's side is no wider than what lay between
        // the thumb and the edge (its margin there and the window's border).
        for (int margin = 0; margin < still && x >= 0 && x < m_width && !look(x).changed; ++margin)
            x += step;
        return step > 0 ? Bar{first, thumbEnd, first, x} : Bar{thumbEnd + 1, first + 1, x + 1, first + 1};
    };
    Bar bar = runFrom(m_width - 1, -1);
    if (bar.thumbEnd <= bar.thumbBegin)
        bar = runFrom(0, 1);
    if (bar.thumbEnd > bar.thumbBegin) {
        m_thumbBegin = bar.thumbBegin;
        m_thumbEnd = bar.thumbEnd;
        m_barBegin = bar.begin;
        m_barEnd = bar.end;
        m_static.clear(); // the content's bands are laid out anew
    }
}

// How far the thumb in the scroll bar's column moved. The first row of the column that changed
// is where the thumb began in the grab it left (the track shows there in the other one): from
// there, the rows of track down to where the thumb begins in the other grab. Rows above it (a
// tool bar, the bar's arrow) stayed as they were and are never looked at.
ScrollStitcher::Thumb ScrollStitcher::MeasureThumb(const FCObjImage& before,
                                                   const FCObjImage& after) const
{
    Thumb thumb;
    if (!HasScrollBar())
        return thumb;
    const int bpp = m_bits / 8;
    std::vector<uint64_t> hb(static_cast<size_t>(m_height)), ha(static_cast<size_t>(m_height));
    int first = -1;
    for (int y = 0; y < m_height; ++y) {
        hb[size_t(y)] = HashBytes(before.GetBits(m_thumbBegin, y), (m_thumbEnd - m_thumbBegin) * bpp);
        ha[size_t(y)] = HashBytes(after.GetBits(m_thumbBegin, y), (m_thumbEnd - m_thumbBegin) * bpp);
        if (first < 0 && hb[size_t(y)] != ha[size_t(y)])
            first = y;
    }
    thumb.changed = first >= 0;
    if (!thumb.changed)
        return thumb;
    // The track: the column's most frequent row.
    std::map<uint64_t, int> counts;
    for (uint64_t h : hb)
        ++counts[h];
    const uint64_t track =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    auto trackBelow = [&](const std::vector<uint64_t>& h) {
        int y = first;
        while (y < m_height && h[size_t(y)] == track)
            ++y;
        return y - first;
    };
    if (ha[size_t(first)] == track)
        thumb.moved = trackBelow(ha);
    else if (hb[size_t(first)] == track)
        thumb.moved = -trackBelow(hb);
    return thumb;
}

// Rows at the bottom of `before` that did not move with the content: its rows, shift rows
// lower, that the content of `after` does not match (a footer, opaque or see-through, a
// floating button). Only the lower third of the view counts, and only below the rows at the top
// of `after` that the content did not move into: a header, which matches nothing moved whether
// or not something in it changes by itself, is no footer (a step longer than two thirds of the
// view reaches it).
int ScrollStitcher::FixedBottomBelow(const Hashes& before, const Hashes& after, int shift) const
{
    int from = std::max(0, m_height - m_height / 3 - shift);
    const auto movedInto = [&](int i) {
        for (int b = 0; b < before.bands; ++b)
            if (after.At(i, b) != before.At(i, b) && after.At(i, b) == before.At(i + shift, b))
                return true;
        return false;
    };
    int header = 0;
    while (header + shift < m_height && !movedInto(header))
        ++header;
    from = std::max(from, header);
    for (int i = from; i + shift < m_height; ++i)
        for (int b = 0; b < before.bands; ++b)
            if (before.At(i + shift, b) != after.At(i, b))
                return m_height - (i + shift);
    return 0;
}

// The rows a step moved that the content could not measure: how far the thumb moved from the
// last grab whose place is known (`fromKnown`, that grab having been `known` rows from the first),
// in proportion, made to end a whole number of wheel steps from the first grab where it is that
// close to such an end, else the wheel's step (once for each step that showed nothing since the
// last change). Measured from a known place, the estimates of several steps in a row do not add
// up their errors. `whole` is false when the thumb's travel does not end about a whole number of
// wheel steps: the window may have been grabbed on its way (one that scrolls smoothly), or come
// to rest short of a step at the document's end. 0 or less when the thumb says the view is no
// farther than what was taken.
int ScrollStitcher::Estimate(const Thumb& fromKnown, long long known, bool* whole,
                             long long restAt) const
{
    const int wheel = WheelStep();
    if (whole)
        *whole = true;
    if (HasScrollBar() && fromKnown.moved > 0 && m_thumbMoved > 0) {
        const double ratio = double(m_contentMoved) / double(m_thumbMoved);
        const long long at = known + std::llround(fromKnown.moved * ratio);
        if (wheel > 0) {
            // Where the caller knows the window rests (every notch sent taken), the thumb only
            // confirms it.
            if (restAt > m_moved && std::abs(double(at - restAt)) <= wheel / 2.0)
                return int(restAt - m_moved);
            // The window comes to rest a whole number of wheel steps from where the run began,
            // whatever the steps taken on their way said.
            const long long rest = std::llround(double(at) / wheel) * wheel;
            const double tolerance = std::min(wheel / 2.0, 2 * ratio + 2);
            if (rest > m_moved && std::abs(double(at - rest)) <= tolerance)
                return int(rest - m_moved);
            if (whole)
                *whole = false;
        }
        return int(std::clamp<long long>(at - m_moved, -m_height, m_height));
    }
    return wheel * (1 + m_unchangedSteps);
}

// The shift most steps taken at rest moved by.
int ScrollStitcher::WheelStep() const
{
    int wheel = 0, seen = 0;
    for (const auto& [shift, count] : m_steps)
        if (count >= seen) {
            wheel = shift;
            seen = count;
        }
    return wheel;
}

void ScrollStitcher::Learn(int shift, const Thumb& thumb, bool atRest)
{
    if (atRest)
        ++m_steps[shift];
    if (thumb.moved > 0) {
        m_contentMoved += shift;
        m_thumbMoved += thumb.moved;
    }
}

void ScrollStitcher::AppendRows(const FCObjImage& img, int from, int to)
{
    for (int y = from; y < to; ++y) {
        const uint8_t* row = img.GetBits(0, y);
        m_rows.insert(m_rows.end(), row, row + m_rowBytes);
        m_source.push_back(y);
        m_lastRow.push_back(y);
        m_later.emplace_back();
    }
}

// Rows at the top that never changed all run long (a tool bar) are no content.
int ScrollStitcher::FixedTopRows(int end) const
{
    int fixedTop = 0;
    const size_t bands = m_static.size() / size_t(m_height);
    while (fixedTop < end && bands > 0 &&
           std::all_of(m_static.begin() + std::ptrdiff_t(size_t(fixedTop) * bands),
                       m_static.begin() + std::ptrdiff_t(size_t(fixedTop + 1) * bands),
                       [](bool still) { return still; }))
        ++fixedTop;
    return fixedTop;
}

// What each pixel of the view did between two grabs: `shift` the rows the content moved (measured
// on it), 0 for grabs taken without scrolling, less for a step whose shift was not measured.
void ScrollStitcher::Watch(const FCObjImage& before, const FCObjImage& after, int shift)
{
    const int bpp = m_bits / 8;
    auto at = [&](int x, int y) { return size_t(y) * size_t(m_width) + size_t(x); };
    std::vector<bool> heldNow(shift > 0 ? m_changed.size() : 0, false);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const bool same = PixelEqual(before, x, y, after, x, y, bpp);
            if (same && shift > 0) {
                // The content moving would have changed it: what came from below, or what
                // was here and moved up, shows otherwise.
                if ((y + shift < m_height && !PixelEqual(before, x, y + shift, after, x, y, bpp)) ||
                    (y >= shift && !PixelEqual(before, x, y, after, x, y - shift, bpp)))
                    heldNow[at(x, y)] = true;
            } else if (!same) {
                m_changed[at(x, y)] = true;
                if (shift == 0)
                    m_byItself[at(x, y)] = true;
            }
        }
    if (shift <= 0)
        return;
    // Changed to something else than the content that moved here, where that content was in
    // sight: not near something that stayed in place over it (the content a floating thing hid
    // comes out from under it).
    auto nearHeld = [&](int x, int y) {
        for (int j = std::max(0, y - kEdge); j <= std::min(m_height - 1, y + kEdge); ++j)
            for (int i = std::max(0, x - kEdge); i <= std::min(m_width - 1, x + kEdge); ++i)
                if (heldNow[at(i, j)])
                    return true;
        return false;
    };
    for (int y = 0; y + shift < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (!PixelEqual(before, x, y, after, x, y, bpp) &&
                !PixelEqual(before, x, y + shift, after, x, y, bpp) && !nearHeld(x, y + shift))
                m_byItself[at(x, y)] = true;
    for (size_t i = 0; i < heldNow.size(); ++i)
        if (heldNow[i] && m_held[i] < 255)
            ++m_held[i];
}

// The rows of the picture the latest grab shows: each is remembered as this grab shows it.
void ScrollStitcher::RememberLastSeen()
{
    const int end = m_height - m_fixedBottom;
    const int body = int(m_rows.size() / size_t(m_rowBytes));
    const int bpp = m_bits / 8;
    for (int y = 0; y < end; ++y) {
        const int r = body - end + y;
        if (r < 0)
            continue;
        const uint8_t* first = m_rows.data() + size_t(r) * size_t(m_rowBytes);
        const uint8_t* now = m_last.GetBits(0, y);
        auto& later = m_later[size_t(r)];
        later.clear();
        m_lastRow[size_t(r)] = y;
        if (std::memcmp(first, now, size_t(m_rowBytes)) == 0)
            continue;
        for (int x = 0; x < m_width; ++x)
            if (std::memcmp(first + x * bpp, now + x * bpp, size_t(bpp)) != 0) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, now + x * bpp, size_t(bpp));
                later.emplace_back(x, pixel);
            }
    }
}

bool ScrollStitcher::ChangesByItself(int x, int y) const
{
    if (m_byItself[size_t(y) * size_t(m_width) + size_t(x)])
        return true;
    return m_changes && (m_changesTransposed ? m_changes->Changing(y, x) : m_changes->Changing(x, y));
}

// The pixels of the view between the fixed rows at the top and `end` that float over the
// content: blocks that never changed, which the content moving would have changed at several
// steps, with the content moving around them and nothing changing by itself there; each with
// its smoothed edge. A block that reaches the view's edges, the scroll bar, the rows at the top
// or the fixed bottom is no floating thing (a header, a panel, a margin that never changes).
std::vector<bool> ScrollStitcher::Floating(int top, int end) const
{
    std::vector<bool> floating(m_held.size(), false);
    auto at = [&](int x, int y) { return size_t(y) * size_t(m_width) + size_t(x); };
    auto inBar = [&](int x) { return x >= m_barBegin && x < m_barEnd; };
    // Stayed at some step, never changed: the parts of blocks a step could tell from content.
    auto held = [&](int x, int y) {
        return y >= top && y < end && !inBar(x) && m_held[at(x, y)] > 0 && !m_changed[at(x, y)];
    };
    struct Block
    {
        int left, top, right, bottom; // inclusive
        bool seen;                    // held at enough steps (only such are kept)
    };
    std::vector<Block> blocks;
    std::vector<bool> visited(m_held.size(), false);
    std::vector<std::pair<int, int>> todo;
    for (int y = top; y < end; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (visited[at(x, y)] || !held(x, y))
                continue;
            Block b{x, y, x, y, false};
            visited[at(x, y)] = true;
            todo.assign(1, {x, y});
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                b.left = std::min(b.left, px);
                b.right = std::max(b.right, px);
                b.top = std::min(b.top, py);
                b.bottom = std::max(b.bottom, py);
                b.seen = b.seen || m_held[at(px, py)] >= kFloatSteps;
                for (int j = py - 1; j <= py + 1; ++j)
                    for (int i = px - 1; i <= px + 1; ++i)
                        if (i >= 0 && i < m_width && j >= 0 && j < m_height &&
                            !visited[at(i, j)] && held(i, j)) {
                            visited[at(i, j)] = true;
                            todo.emplace_back(i, j);
                        }
            }
            if (b.seen)
                blocks.push_back(b);
        }
    // Many blocks are no few things floating over the content but a view that keeps changing.
    constexpr size_t kMaxBlocks = 64;
    if (blocks.size() > kMaxBlocks)
        return floating;
    // Parts of one block that steps shorter than the block could not tell from content (the
    // middle of a flat button) are joined where what lies between them never changed.
    auto stillBetween = [&](const Block& a, const Block& b) {
        const int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
        if (left > right)
            return false;
        const int from = std::min(a.bottom, b.bottom) + 1, to = std::max(a.top, b.top);
        for (int y = from; y < to; ++y)
            for (int x = left; x <= right; ++x)
                if (m_changed[at(x, y)] || inBar(x))
                    return false;
        return true;
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < blocks.size() && !joined; ++i)
            for (size_t j = i + 1; j < blocks.size() && !joined; ++j)
                if (stillBetween(blocks[i], blocks[j])) {
                    Block& a = blocks[i];
                    const Block& b = blocks[j];
                    a = Block{std::min(a.left, b.left), std::min(a.top, b.top),
                              std::max(a.right, b.right), std::max(a.bottom, b.bottom),
                              a.seen || b.seen};
                    blocks.erase(blocks.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
    }
    const int bpp = m_bits / 8;
    for (Block b : blocks) {
        const int reach = kEdge + kRing;
        const int l = b.left - reach, t = b.top - reach, r = b.right + reach, btm = b.bottom + reach;
        if (l < 0 || r >= m_width || t < top || btm >= end ||
            (m_barEnd > m_barBegin && l < m_barEnd && r >= m_barBegin))
            continue;
        // Around the block and its edge: content that moved, nothing that changed by itself.
        long long ring = 0, moved = 0, byItself = 0;
        // ... or one colour that never changed (a blank margin beside a page).
        bool plain = true;
        const uint8_t* colour = m_last.GetBits(l, t);
        auto isPlain = [&](int x, int y) {
            return !m_changed[at(x, y)] && std::memcmp(m_last.GetBits(x, y), colour, size_t(bpp)) == 0;
        };
        for (int y = t; y <= btm; ++y)
            for (int x = l; x <= r; ++x) {
                if (x >= b.left - kEdge && x <= b.right + kEdge && y >= b.top - kEdge &&
                    y <= b.bottom + kEdge)
                    continue;
                ++ring;
                moved += m_changed[at(x, y)];
                byItself += ChangesByItself(x, y);
                plain = plain && isPlain(x, y);
            }
        if (byItself * 10 > ring)
            continue;
        if (moved * 4 < ring) {
            if (!plain)
                continue;
            // Over a plain surround the rows a floating thing passed over stayed as they were
            // too: the thing is what differs from the surround, and kept in place it repeats
            // only where it lies in the rows the steps added.
            Block thing{b.right + 1, b.bottom + 1, b.left - 1, b.top - 1, true};
            bool contentMoved = false;
            for (int y = b.top - kEdge; y <= b.bottom + kEdge && !contentMoved; ++y)
                for (int x = b.left - kEdge; x <= b.right + kEdge && !contentMoved; ++x) {
                    contentMoved = m_changed[at(x, y)];
                    if (!isPlain(x, y)) {
                        thing.left = std::min(thing.left, x);
                        thing.right = std::max(thing.right, x);
                        thing.top = std::min(thing.top, y);
                        thing.bottom = std::max(thing.bottom, y);
                    }
                }
            if (contentMoved || thing.left > thing.right || m_addedFrom < 0 ||
                thing.bottom + kEdge < m_addedFrom)
                continue;
            b = thing;
        }
        for (int y = b.top - kEdge; y <= b.bottom + kEdge; ++y)
            for (int x = b.left - kEdge; x <= b.right + kEdge; ++x)
                floating[at(x, y)] = true;
    }
    return floating;
}

// Takes the step: the rows below the new fixed bottom that were taken as content are given back
// (and those of the old one that moved are added), then the rows the step revealed.
int ScrollStitcher::Append(const FCObjImage& next, int shift, int fixedBottom)
{
    const int have = int(m_rows.size() / size_t(m_rowBytes));
    if (fixedBottom > m_fixedBottom) {
        fixedBottom = m_fixedBottom + std::min(fixedBottom - m_fixedBottom, have);
        m_rows.resize(m_rows.size() - size_t(fixedBottom - m_fixedBottom) * size_t(m_rowBytes));
        const size_t rows = m_rows.size() / size_t(m_rowBytes);
        m_source.resize(rows);
        m_lastRow.resize(rows);
        m_later.resize(rows);
    } else {
        AppendRows(m_last, m_height - m_fixedBottom, m_height - fixedBottom);
    }
    const int end = m_height - fixedBottom;
    int from = end - shift;
    const int fixedTop = FixedTopRows(end);
    // A blank stretch crossed in steps larger than what the view showed of it: the rows no grab
    // showed are the blank ones the last view ended with.
    for (; from < std::min(fixedTop, end); ++from)
        AppendRows(m_last, end - 1, end);
    if (from < end)
        m_addedFrom = m_addedFrom < 0 ? from : std::min(m_addedFrom, from);
    qCDebug(lcStitch) << "append: shift" << shift << "rows" << from << "to" << end << "of the grab at"
                      << int(m_rows.size() / size_t(m_rowBytes)) << "fixed top" << fixedTop
                      << "fixed bottom" << fixedBottom << (m_estimated ? "estimated" : "");
    AppendRows(next, from, end);
    m_fixedBottom = fixedBottom;
    m_last = next;
    RememberLastSeen();
    return shift;
}

int ScrollStitcher::Add(const FCObjImage& next, bool atRest, long long restAt)
{
    m_estimated = false;
    if (!m_rowBytes || m_full || !next.IsValidImage() || next.Width() != m_width ||
        next.Height() != m_height || next.ColorBits() != m_bits) {
        m_seen = Seen::Refused;
        return 0;
    }
    Hashes before = HashContent(m_last);
    Hashes after = HashContent(next);
    const size_t cells = size_t(before.rows) * size_t(before.bands);
    if (m_static.size() != cells)
        m_static.assign(cells, true);
    bool contentChanged = false;
    for (size_t c = 0; c < cells; ++c)
        if (before.h[c] != after.h[c]) {
            m_static[c] = false;
            contentChanged = true;
        }
    Thumb thumb = MeasureThumb(m_last, next);
    m_blank = Uniform(after, 0, m_height);
    if (!contentChanged && !thumb.changed) {
        m_seen = Seen::Unchanged;
        ++m_unchangedSteps;
        return 0;
    }
    int top = 0;
    while (top < m_height && SameRow(m_last, next, top, m_rowBytes))
        ++top;
    int still = 0;
    while (still < m_height - top && SameRow(m_last, next, m_height - 1 - still, m_rowBytes))
        ++still;
    // Rows that stayed in place are left out of the comparison cell by cell (m_static), not
    // row by row: a blank stretch coming into view stays in place too.
    const int bottom = m_height;
    // A view that held nothing to measure by (a blank stretch, the content just coming back
    // into it) moved as far as the thumb or the wheel says; steps that showed nothing before it
    // moved the document too.
    const bool blank = !contentChanged || Uniform(before, 0, bottom);
    // The thumb's travel from the last grab whose place is known.
    const Thumb fromKnown = m_lastExact ? thumb : MeasureThumb(m_known, next);
    const long long known = m_lastExact ? m_moved : m_refMoved;
    bool whole = true;
    int shift = blank ? Estimate(fromKnown, known, &whole, atRest ? restAt : -1) : 0;
    // Content coming back into a blank view is placed by the estimate, which holds only where the
    // window has come to rest, on the wheel's steps (a window that held still for a moment on its
    // way is looked at again a few times); nor is a view taken that the thumb puts no farther
    // than the last one. Not taken: the caller looks again once the window holds still.
    constexpr int kOffStepLooks = 2;
    if (blank && ((!atRest && (!m_blank || shift <= 0)) ||
                  (!m_blank && !whole && m_offStepLooks < kOffStepLooks))) {
        if (atRest)
            ++m_offStepLooks;
        m_seen = Seen::Waiting;
        return 0;
    }
    m_offStepLooks = 0;
    if (blank && shift <= 0) {
        m_seen = Seen::Unchanged;
        ++m_unchangedSteps;
        return 0;
    }
    m_estimated = shift > 0;
    // Nothing in a blank view says where a footer begins: the last one found holds.
    int fixedBottom = m_estimated ? m_fixedBottom : still;
    if (shift == 0 && contentChanged) {
        shift = MeasureShift(before, after, 0, bottom, Estimate(fromKnown, known));
        if (shift > 0 && !atRest && shift < WheelStep() / 2) {
            // A window grabbed as it starts or ends a move shows it a few rows on, and what stays
            // in place at its bottom can hardly be told from content moved that little: taken
            // once it has moved farther, or where it rests.
            m_seen = Seen::Waiting;
            return 0;
        }
        // The rows that stayed in place at the top did not move; a step farther than the rows
        // below them is a match by chance in a view of mostly blank rows (a blank stretch
        // under a tool bar): taken as far as the thumb or the wheel says, or not at all.
        if (shift > 0 && top + shift > m_height) {
            shift = std::max(0, Estimate(fromKnown, known));
            m_estimated = shift > 0;
            fixedBottom = m_fixedBottom;
        } else if (shift > 0) {
            fixedBottom = std::max(still, FixedBottomBelow(before, after, shift));
            if (!HasScrollBar()) {
                FindScrollBar(m_last, next, shift, m_height - fixedBottom);
                thumb = MeasureThumb(m_last, next);
            }
            Learn(shift, thumb, atRest);
        }
    }
    if (shift == 0 && contentChanged) { // only what changes by itself changed
        Watch(m_last, next, 0);
        m_seen = Seen::Unchanged;
        ++m_unchangedSteps;
        return 0;
    }
    if (shift <= 0) {
        // A view grabbed on its way that is no picture of the last one moved may be one the
        // window was still drawing: looked at again before it ends the run.
        m_seen = atRest ? Seen::Unmatched : Seen::Waiting;
        return 0;
    }
    if (!m_estimated)
        fixedBottom = std::max(0, std::min(fixedBottom, m_height - top - shift));
    // The picture stays within the size every picture of the program keeps to, so that it can
    // be opened in the editor and saved and opened again; a very wide view gets fewer rows.
    if (Length() + shift > m_maxLength || !codecs::PictureSizeAllowed(m_width, Length() + shift)) {
        m_full = true;
        m_seen = Seen::Refused;
        return 0;
    }
    m_seen = Seen::Moved;
    m_unchangedSteps = 0;
    // Where the next estimates are measured from: a step measured on the content, or one the
    // thumb put on the wheel's steps where the window rests, is known to the row.
    const bool exact = !m_estimated || (atRest && whole);
    if (!exact && m_lastExact) {
        m_known = m_last;
        m_refMoved = m_moved;
    }
    m_lastExact = exact;
    m_moved += shift;
    qCDebug(lcStitch) << "add: shift" << shift << (m_estimated ? "estimated" : "measured")
                      << "same rows at the top" << top << "at the bottom" << still << "thumb"
                      << thumb.moved << "at rest" << atRest << "moved in all" << m_moved;
    Watch(m_last, next, m_estimated ? -1 : shift);
    return Append(next, shift, fixedBottom);
}

std::unique_ptr<FCObjImage> ScrollStitcher::Finish() const
{
    if (!m_rowBytes)
        return nullptr;
    auto img = std::make_unique<FCObjImage>();
    if (!img->Create(m_width, Length(), m_bits))
        return nullptr;
    const int body = int(m_rows.size() / size_t(m_rowBytes));
    for (int y = 0; y < body; ++y)
        std::memcpy(img->GetBits(0, y), m_rows.data() + size_t(y) * size_t(m_rowBytes),
                    size_t(m_rowBytes));
    for (int y = m_height - m_fixedBottom; y < m_height; ++y)
        std::memcpy(img->GetBits(0, body + y - (m_height - m_fixedBottom)), m_last.GetBits(0, y),
                    size_t(m_rowBytes));
    // What floats over the content: where the grab a row was first taken from had it and the
    // last grab that showed the row did not, the row is as that grab showed it; and the floating
    // things themselves once, where the last grab shows them.
    const int end = m_height - m_fixedBottom;
    const std::vector<bool> floating = Floating(FixedTopRows(end), end);
    if (std::find(floating.begin(), floating.end(), true) == floating.end())
        return img;
    const int bpp = m_bits / 8;
    auto at = [&](int x, int y) { return size_t(y) * size_t(m_width) + size_t(x); };
    for (int r = 0; r < body; ++r) {
        const int first = m_source[size_t(r)], last = m_lastRow[size_t(r)];
        const auto& later = m_later[size_t(r)];
        size_t k = 0;
        for (int x = 0; x < m_width; ++x) {
            while (k < later.size() && later[k].first < x)
                ++k;
            if (!floating[at(x, first)] || floating[at(x, last)])
                continue;
            if (k < later.size() && later[k].first == x)
                std::memcpy(img->GetBits(x, r), &later[k].second, size_t(bpp));
        }
    }
    for (int y = 0; y < end; ++y) {
        const int r = body - end + y;
        if (r < 0)
            continue;
        for (int x = 0; x < m_width; ++x)
            if (floating[at(x, y)])
                std::memcpy(img->GetBits(x, r), m_last.GetBits(x, y), size_t(bpp));
    }
    return img;
}

std::unique_ptr<FCObjImage> TransposeImage(const FCObjImage& img)
{
    if (!img.IsValidImage() || img.ColorBits() < 24)
        return nullptr;
    auto out = std::make_unique<FCObjImage>();
    if (!out->Create(img.Height(), img.Width(), img.ColorBits()))
        return nullptr;
    const int bpp = img.ColorBits() / 8;
    for (int y = 0; y < img.Height(); ++y) {
        const uint8_t* src = img.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x)
            std::memcpy(out->GetBits(y, x), src + x * bpp, size_t(bpp));
    }
    return out;
}

// --- ViewChanges --------------------------------------------------------------------------------

std::vector<bool> ViewChanges::Differing(const FCObjImage& a, const FCObjImage& b) const
{
    const int bpp = a.ColorBits() / 8;
    const int bands = (a.Width() + kBandPixels - 1) / kBandPixels;
    std::vector<bool> out(size_t(a.Height()) * size_t(bands), false);
    for (int y = 0; y < a.Height(); ++y)
        for (int band = 0; band < bands; ++band) {
            const int x0 = band * kBandPixels, x1 = std::min(a.Width(), x0 + kBandPixels);
            out[size_t(y) * size_t(bands) + size_t(band)] =
                std::memcmp(a.GetBits(x0, y), b.GetBits(x0, y), size_t((x1 - x0) * bpp)) != 0;
        }
    return out;
}

void ViewChanges::Learn(const FCObjImage& a, const FCObjImage& b)
{
    if (!a.IsValidImage() || !b.IsValidImage() || a.Width() != b.Width() ||
        a.Height() != b.Height() || a.ColorBits() != b.ColorBits() || a.ColorBits() < 24)
        return;
    if (a.Width() != m_width || a.Height() != m_height) {
        m_width = a.Width();
        m_height = a.Height();
        m_changing.clear();
    }
    const std::vector<bool> differing = Differing(a, b);
    if (m_changing.size() != differing.size())
        m_changing.assign(differing.size(), false);
    for (size_t c = 0; c < differing.size(); ++c)
        if (differing[c])
            m_changing[c] = true;
}

bool ViewChanges::Same(const FCObjImage& a, const FCObjImage& b) const
{
    if (!a.IsValidImage() || !b.IsValidImage() || a.Width() != b.Width() ||
        a.Height() != b.Height() || a.ColorBits() != b.ColorBits() || a.ColorBits() < 24)
        return false;
    const std::vector<bool> differing = Differing(a, b);
    const bool masked = m_changing.size() == differing.size();
    for (size_t c = 0; c < differing.size(); ++c)
        if (differing[c] && !(masked && m_changing[c]))
            return false;
    return true;
}

bool ViewChanges::Changing(int x, int y) const
{
    const int bands = (m_width + kBandPixels - 1) / kBandPixels;
    const size_t cell = size_t(y) * size_t(bands) + size_t(x / kBandPixels);
    return x >= 0 && y >= 0 && x < m_width && y < m_height && cell < m_changing.size() &&
           m_changing[cell];
}

bool ViewChanges::Moved(const FCObjImage& a, const FCObjImage& b)
{
    if (!a.IsValidImage() || !b.IsValidImage() || a.Width() != b.Width() ||
        a.Height() != b.Height() || a.ColorBits() != b.ColorBits() || a.ColorBits() < 24)
        return true;
    const std::vector<bool> differing = Differing(a, b);
    const int bands = (a.Width() + kBandPixels - 1) / kBandPixels;
    const bool masked = m_changing.size() == differing.size();
    int top = a.Height(), bottom = -1, left = bands, right = -1;
    for (size_t c = 0; c < differing.size(); ++c)
        if (differing[c] && !(masked && m_changing[c])) {
            const int y = int(c / size_t(bands)), band = int(c % size_t(bands));
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, band);
            right = std::max(right, band);
        }
    if (bottom < 0)
        return false;
    const bool patch = bottom - top < std::max(24, a.Height() / 8) && right - left < 2;
    if (!patch)
        return true;
    Learn(a, b);
    return false;
}
