#include "engine/ScrollStitcher.h"

#include <algorithm>
#include <cstring>

namespace {

// Columns per band: narrow enough that a scroll bar spoils only a band or two, wide enough that
// a row's bands are few.
constexpr int kBandPixels = 32;
// Fewer moving rows than this cannot be measured.
constexpr int kMinRows = 4;

struct BandHashes
{
    int bands = 0;
    int rows = 0;
    std::vector<uint64_t> h; // rows x bands

    uint64_t At(int row, int band) const { return h[size_t(row) * size_t(bands) + size_t(band)]; }
    bool RowEqual(const BandHashes& o, int row) const
    {
        return std::equal(h.begin() + ptrdiff_t(row) * bands, h.begin() + ptrdiff_t(row + 1) * bands,
                          o.h.begin() + ptrdiff_t(row) * bands);
    }
};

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

BandHashes HashBands(const FCObjImage& img)
{
    BandHashes out;
    const int bpp = img.ColorBits() / 8;
    out.rows = img.Height();
    out.bands = (img.Width() + kBandPixels - 1) / kBandPixels;
    out.h.resize(size_t(out.rows) * size_t(out.bands));
    for (int y = 0; y < out.rows; ++y) {
        const uint8_t* row = img.GetBits(0, y);
        for (int b = 0; b < out.bands; ++b) {
            const int x0 = b * kBandPixels;
            const int x1 = std::min(img.Width(), x0 + kBandPixels);
            out.h[size_t(y) * size_t(out.bands) + size_t(b)] =
                HashBytes(row + x0 * bpp, (x1 - x0) * bpp);
        }
    }
    return out;
}

// Rows [top, bottom) of `after` against the same rows of `before` moved up by each shift: the
// shift whose overlapping cells match best, as a fraction of the overlap.
int BestShift(const BandHashes& before, const BandHashes& after, int top, int bottom, int hint)
{
    const int length = bottom - top;
    if (length < kMinRows)
        return 0;
    // A shift must leave an overlap to compare: a tiny one would match by chance.
    const int minOverlap = std::max(kMinRows, length / 8);
    const int bands = before.bands;
    long long bestMatches = -1, bestCells = 1;
    int best = 0;
    long long hintMatches = -1, hintCells = 1;
    for (int s = 0; s <= length - minOverlap; ++s) {
        long long matches = 0;
        for (int i = top; i < bottom - s; ++i)
            for (int b = 0; b < bands; ++b)
                matches += before.At(i + s, b) == after.At(i, b);
        const long long cells = (long long)(length - s) * bands;
        if (matches * bestCells > bestMatches * cells) {
            bestMatches = matches;
            bestCells = cells;
            best = s;
        }
        if (s == hint) {
            hintMatches = matches;
            hintCells = cells;
        }
    }
    if (best != 0 && hint > 0 && hintMatches * bestCells == bestMatches * hintCells)
        best = hint;
    // Fewer than half the cells agreeing at the best shift: these grabs are not one picture
    // moved, and no shift can be trusted.
    if (bestMatches * 2 < bestCells)
        return 0;
    return best;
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
    m_lastShift = 0;
    m_full = false;
    return true;
}

int ScrollStitcher::Length() const
{
    return m_rowBytes ? int(m_rows.size() / size_t(m_rowBytes)) + m_fixedBottom : 0;
}

void ScrollStitcher::AppendRows(const FCObjImage& img, int from, int to)
{
    for (int y = from; y < to; ++y) {
        const uint8_t* row = img.GetBits(0, y);
        m_rows.insert(m_rows.end(), row, row + m_rowBytes);
    }
}

int ScrollStitcher::Add(const FCObjImage& next)
{
    if (!m_rowBytes || m_full || !next.IsValidImage() || next.Width() != m_width ||
        next.Height() != m_height || next.ColorBits() != m_bits)
        return 0;
    const BandHashes before = HashBands(m_last);
    const BandHashes after = HashBands(next);
    int top = 0;
    while (top < m_height && before.RowEqual(after, top))
        ++top;
    if (top == m_height)
        return 0;
    int still = 0;
    while (still < m_height - top && before.RowEqual(after, m_height - 1 - still))
        ++still;
    const int shift = BestShift(before, after, top, m_height - still, m_lastShift);
    if (shift == 0)
        return 0;
    const int fixedBottom = std::min(m_fixedBottom, still);
    if (Length() + shift > m_maxLength) {
        m_full = true;
        return 0;
    }
    // Rows once taken for a fixed bottom that have now moved are content of the last grab.
    AppendRows(m_last, m_height - m_fixedBottom, m_height - fixedBottom);
    AppendRows(next, m_height - fixedBottom - shift, m_height - fixedBottom);
    m_fixedBottom = fixedBottom;
    m_last = next;
    m_lastShift = shift;
    return shift;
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
    return img;
}

int ScrollStitcher::FindShift(const FCObjImage& before, const FCObjImage& after, int top,
                              int bottom, int hint)
{
    if (!before.IsValidImage() || !after.IsValidImage() || before.Width() != after.Width() ||
        before.Height() != after.Height() || before.ColorBits() != after.ColorBits() ||
        before.ColorBits() < 24)
        return 0;
    top = std::max(top, 0);
    bottom = std::min(bottom, before.Height());
    return BestShift(HashBands(before), HashBands(after), top, bottom, hint);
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
