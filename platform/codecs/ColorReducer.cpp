/*
 * Converts pictures between pixel depths: down to a palette of 2, 16 or 256 colours, or up to 16,
 * 24 or 32 bits. Both directions read the source one pixel at a time as blue, green, red, alpha
 * bytes, so the source depth matters only to the shortcut for same-depth palettes and to the alpha
 * flag. Reduction tries the cheapest faithful result first: a grey ramp if asked for, then the
 * exact colours, then black and white at 1 bit, and finally a median cut. The median cut works on
 * a histogram of 32768 cells indexed red << 10 | green << 5 | blue, and every step must use that
 * same index.
 */
#include "platform/codecs/ColorReducer.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace codecs {

namespace {

// One box of the median cut over a 5-5-5 histogram.
struct Box
{
    // Both ends belong to the box, so lo == hi on an axis means one cell thick.
    int lo[3], hi[3]; // red, green, blue, 0..31 inclusive
    uint64_t count = 0;
};

// Pulls the box in to the occupied cells and recounts its pixels. MedianCut relies on the tight
// bounds: with pixels in both end slices of an axis, any cut between them leaves neither half
// empty.
void Shrink(Box& b, const std::vector<uint32_t>& hist)
{
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    uint64_t count = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
        for (int g = b.lo[1]; g <= b.hi[1]; ++g)
            for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                const uint32_t n = hist[size_t(r << 10 | g << 5 | bl)];
                if (!n)
                    continue;
                count += n;
                const int c[3] = {r, g, bl};
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], c[i]);
                    hi[i] = std::max(hi[i], c[i]);
                }
            }
    b.count = count;
    // An empty box keeps its old bounds, since lo and hi would still be the inverted 31 and 0.
    if (count)
        for (int i = 0; i < 3; ++i) {
            b.lo[i] = lo[i];
            b.hi[i] = hi[i];
        }
}

// Returns at most the requested number of colours: fewer when every box is down to one cell, and
// none for an empty histogram.
std::vector<RGBQUAD> MedianCut(const std::vector<uint32_t>& hist, int colours)
{
    std::vector<Box> boxes(1);
    boxes[0] = Box{{0, 0, 0}, {31, 31, 31}, 0};
    Shrink(boxes[0], hist);
    while (int(boxes.size()) < colours) {
        // Split the box with the most pixels that can still be split, along its longest side.
        int pick = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            // A box of a single cell cannot be split; without this test the cut would produce a
            // half with lo above hi.
            const bool splittable = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
            if (splittable && (pick < 0 || b.count > boxes[size_t(pick)].count))
                pick = int(i);
        }
        if (pick < 0)
            break;
        Box b = boxes[size_t(pick)];
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (b.hi[i] - b.lo[i] > b.hi[axis] - b.lo[axis])
                axis = i;
        // The cut that halves the pixel count along that axis.
        std::vector<uint64_t> slice(32, 0);
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const int c[3] = {r, g, bl};
                    slice[size_t(c[axis])] += hist[size_t(r << 10 | g << 5 | bl)];
                }
        uint64_t acc = 0;
        int cut = b.lo[axis];
        // Stops short of hi so the upper half keeps at least one slice. With slices 4 to 7 holding
        // 10, 0, 5 and 5 pixels, 10 * 2 >= 20 already at 4, giving 4..4 and 5..7, which Shrink
        // narrows to 6..7.
        for (int v = b.lo[axis]; v < b.hi[axis]; ++v) {
            acc += slice[size_t(v)];
            cut = v;
            if (acc * 2 >= b.count)
                break;
        }
        Box a = b, c = b;
        a.hi[axis] = cut;
        c.lo[axis] = cut + 1;
        Shrink(a, hist);
        Shrink(c, hist);
        boxes[size_t(pick)] = a;
        boxes.push_back(c);
    }
    std::vector<RGBQUAD> palette;
    for (const Box& b : boxes) {
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const uint64_t k = hist[size_t(r << 10 | g << 5 | bl)];
                    sum[0] += k * r;
                    sum[1] += k * g;
                    sum[2] += k * bl;
                    n += k;
                }
        if (!n)
            continue;
        // Rounded mean of the box, weighted by pixels and scaled from 0..31 to 0..255. Two pixels
        // at 31 and 30 sum to 61: 61 * 255 / 31 = 501, and (501 + 1) / 2 = 251.
        auto eight = [n](uint64_t s) { return BYTE(std::min<uint64_t>(255, (s * 255 / 31 + n / 2) / n)); };
        palette.push_back(RGBQUAD{eight(sum[2]), eight(sum[1]), eight(sum[0]), 0});
    }
    return palette;
}

// Squared distance with green weighted most and blue least. The first entry wins a tie, and an
// empty palette gives 0.
int Nearest(const std::vector<RGBQUAD>& pal, int r, int g, int b)
{
    int best = 0, bestD = 1 << 30;
    for (size_t i = 0; i < pal.size(); ++i) {
        const int dr = pal[i].rgbRed - r, dg = pal[i].rgbGreen - g, db = pal[i].rgbBlue - b;
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

} // namespace

// out is created before src is read, so src must not be a view of out's own pixels. Alpha plays no
// part in choosing colours.
bool ReduceColors(const DibView& src, int bpp, bool grey, DibImage& out)
{
    if (!src.bits || (bpp != 1 && bpp != 4 && bpp != 8))
        return false;
    if (!out.Create(src.width, src.height, bpp))
        return false;
    const int colours = 1 << bpp;
    BYTE px[4];

    if (grey) {
        // The new image's own palette is the grey ramp.
        const int step = 255 / (colours - 1);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                ExpandPixelToBgra(src, x, y, px);
                // Rounds to the closest ramp entry. At 4 bits the step is 17, so a luma of 130
                // gives (130 + 8) / 17 = 8, which stands for 136.
                out.SetIndex(x, y, (Luma(px) + step / 2) / step);
            }
        return true;
    }

    // The exact colours, when they fit.
    std::unordered_map<uint32_t, int> exact;
    bool fits = true;
    for (int y = 0; y < src.height && fits; ++y)
        for (int x = 0; x < src.width; ++x) {
            ExpandPixelToBgra(src, x, y, px);
            const uint32_t key = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
            if (exact.count(key))
                continue;
            // Only a new colour beyond the palette size gets here, so exactly 16 colours still fit
            // at 4 bits. The break leaves the inner loop and the cleared flag ends the outer one.
            if (int(exact.size()) == colours) {
                fits = false;
                break;
            }
            exact.emplace(key, int(exact.size()));
        }
    auto& pal = out.Palette();
    if (fits) {
        // Same-depth sources keep their own palette order.
        if (src.bpp == bpp && src.palette) {
            // Indices are copied unchanged, so this needs a source palette of full length and rows
            // laid out as in out.
            std::copy(src.palette, src.palette + colours, pal.begin());
            std::memcpy(out.Bits(), src.bits, out.BitsSize());
            return true;
        }
        // Entries beyond the colours found stay black.
        std::fill(pal.begin(), pal.end(), RGBQUAD{0, 0, 0, 0});
        for (const auto& [key, index] : exact)
            pal[size_t(index)] = RGBQUAD{BYTE(key), BYTE(key >> 8), BYTE(key >> 16), 0};
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                ExpandPixelToBgra(src, x, y, px);
                out.SetIndex(x, y, exact[uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]]);
            }
        return true;
    }

    if (bpp == 1) {
        pal[0] = RGBQUAD{0, 0, 0, 0};
        pal[1] = RGBQUAD{255, 255, 255, 0};
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                ExpandPixelToBgra(src, x, y, px);
                out.SetIndex(x, y, Luma(px) >= 128 ? 1 : 0);
            }
        return true;
    }

    std::vector<uint32_t> hist(32768, 0);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            ExpandPixelToBgra(src, x, y, px);
            ++hist[size_t((px[2] >> 3) << 10 | (px[1] >> 3) << 5 | px[0] >> 3)];
        }
    const std::vector<RGBQUAD> cut = MedianCut(hist, colours);
    std::fill(pal.begin(), pal.end(), RGBQUAD{0, 0, 0, 0});
    // The cut never exceeds the palette size, so the copy stays within pal.
    std::copy(cut.begin(), cut.end(), pal.begin());
    // Every 5-5-5 cell maps to its nearest palette entry once.
    std::vector<int16_t> lookup(32768, -1);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            ExpandPixelToBgra(src, x, y, px);
            const size_t cell = size_t((px[2] >> 3) << 10 | (px[1] >> 3) << 5 | px[0] >> 3);
            // -1 marks a cell not looked up yet. The | 4 takes the middle of the cell's eight
            // values, so 200..207 is matched as 204. Searching cut rather than pal keeps the black
            // filler entries from being chosen.
            if (lookup[cell] < 0)
                lookup[cell] = int16_t(Nearest(cut, (px[2] & 0xF8) | 4, (px[1] & 0xF8) | 4,
                                               (px[0] & 0xF8) | 4));
            out.SetIndex(x, y, lookup[cell]);
        }
    return true;
}

// Widens or repacks any source depth into direct colour; 16 bits means 5-5-5.
bool ExpandColors(const DibView& src, int bpp, DibImage& out)
{
    if (!src.bits || (bpp != 16 && bpp != 24 && bpp != 32))
        return false;
    if (!out.Create(src.width, src.height, bpp))
        return false;
    BYTE px[4];
    for (int y = 0; y < src.height; ++y) {
        BYTE* d = out.Row(y);
        for (int x = 0; x < src.width; ++x) {
            ExpandPixelToBgra(src, x, y, px);
            if (bpp == 16) {
                // The top bit stays clear and the low byte is stored first: pure red is 0x7C00,
                // written as 00 7C.
                const unsigned v = unsigned(px[2] >> 3) << 10 | unsigned(px[1] >> 3) << 5 | px[0] >> 3;
                d[x * 2] = BYTE(v);
                d[x * 2 + 1] = BYTE(v >> 8);
            } else {
                // At 24 bits the copy stops before the alpha byte; at 32 it takes it along.
                std::memcpy(d + x * (bpp / 8), px, size_t(bpp / 8));
            }
        }
    }
    // Alpha counts only when the source had 32 bits as well; from other depths the fourth byte is
    // not to be read as transparency.
    out.hasAlpha = bpp == 32 && src.bpp == 32;
    return true;
}

} // namespace codecs
