#include "controls/CDrawViewStretch.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define QV_AVX2_COLUMNS 1
#endif

namespace {

// For each target position along one axis: the source position, the next one (the same at the
// end) and the weight of the next one in 1/256. The fixed-point steps, the half-pixel offset and
// the zero weight at both ends are those of Qt's smooth scaling, so the pixels match it.
struct Axis
{
    std::vector<int> near, next;
    std::vector<uint32_t> weight;
};

Axis AxisPoints(int source, int target)
{
    Axis a;
    a.near.resize(size_t(target));
    a.next.resize(size_t(target));
    a.weight.resize(size_t(target));
    int64_t val = int64_t(0x8000 * source / target) - 0x8000;
    const int64_t inc = (int64_t(source) << 16) / target;
    for (int i = 0; i < target; ++i) {
        const int pos = int(val >> 16);
        const int n = std::max(0, pos);
        a.near[size_t(i)] = n;
        a.next[size_t(i)] = std::min(n + 1, source - 1);
        a.weight[size_t(i)] = pos < 0 || pos >= source - 1 ? 0 : uint32_t((val >> 8) & 0xFF);
        val += inc;
    }
    return a;
}

// (x * (256 - w) + y * w) / 256 in each of the four channels, truncated.
inline uint32_t Blend(uint32_t x, uint32_t y, uint32_t w)
{
    const uint32_t iw = 256 - w;
    uint32_t rb = (x & 0xFF00FF) * iw + (y & 0xFF00FF) * w;
    uint32_t ag = ((x >> 8) & 0xFF00FF) * iw + ((y >> 8) & 0xFF00FF) * w;
    return (ag & 0xFF00FF00) | ((rb >> 8) & 0xFF00FF);
}

// One source row pair blended vertically into `mix` (count pixels).
void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* mix, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(short(w));
    const __m128i wa = _mm_set1_epi16(short(256 - w));
    for (; i + 4 <= count; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb));
        lo = _mm_srli_epi16(lo, 8);
        hi = _mm_srli_epi16(hi, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mix + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        mix[i] = Blend(a[i], b[i], w);
}

// Target columns [from, count) of a row from a (vertically blended) source row.
void BlendColumns(const uint32_t* row, const Axis& x, const uint16_t* weights4, uint32_t* out,
                  int from, int count)
{
    const int* near = x.near.data();
    const int* next = x.next.data();
    int i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    for (; i + 4 <= count; i += 4) {
        const __m128i l = _mm_set_epi32(int(row[near[i + 3]]), int(row[near[i + 2]]),
                                        int(row[near[i + 1]]), int(row[near[i]]));
        const __m128i r = _mm_set_epi32(int(row[next[i + 3]]), int(row[next[i + 2]]),
                                        int(row[next[i + 1]]), int(row[next[i]]));
        const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights4 + i * 4));
        const __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights4 + i * 4 + 8));
        __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), _mm_sub_epi16(full, w01)),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(r, zero), w01));
        __m128i hi =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), _mm_sub_epi16(full, w23)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(r, zero), w23));
        lo = _mm_srli_epi16(lo, 8);
        hi = _mm_srli_epi16(hi, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        out[i] = Blend(row[near[i]], row[next[i]], x.weight[size_t(i)]);
}

#if defined(QV_AVX2_COLUMNS)
// The target columns in blocks of eight for processors with AVX2: the source pixels a block reads
// lie within eight from its first, so they are loaded once and each target picks its two. Only
// the leading blocks for which that holds (and which read no further than the row) are listed.
struct ColumnBlocks
{
    int count = 0;
    std::vector<int> base;        // the first source pixel of each block
    std::vector<int32_t> pick;    // 16 a block: the near then the next pixel, from the base
    std::vector<uint16_t> weight; // 32 a block, in the order the byte unpacking reads them
};

ColumnBlocks MakeColumnBlocks(const Axis& x, int source)
{
    ColumnBlocks b;
    const int target = int(x.near.size());
    for (int i = 0; i + 8 <= target; i += 8) {
        const int base = x.near[size_t(i)];
        if (base + 8 > source || x.next[size_t(i + 7)] - base > 7)
            break;
        b.base.push_back(base);
        for (int k = 0; k < 8; ++k)
            b.pick.push_back(x.near[size_t(i + k)] - base);
        for (int k = 0; k < 8; ++k)
            b.pick.push_back(x.next[size_t(i + k)] - base);
        // Unpacking bytes to words takes pixels 0, 1, 4, 5 into the low half and 2, 3, 6, 7 into
        // the high one.
        for (int k : {0, 1, 4, 5, 2, 3, 6, 7})
            b.weight.insert(b.weight.end(), 4, uint16_t(x.weight[size_t(i + k)]));
        ++b.count;
    }
    return b;
}

// The listed blocks of a target row; returns the number of columns done.
__attribute__((target("avx2"))) int BlendColumnBlocks(const uint32_t* row, const ColumnBlocks& b,
                                                      uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    for (int k = 0; k < b.count; ++k) {
        const __m256i src =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + b.base[size_t(k)]));
        const auto* pick = reinterpret_cast<const __m256i*>(b.pick.data() + k * 16);
        const auto* weight = reinterpret_cast<const __m256i*>(b.weight.data() + k * 32);
        const __m256i l = _mm256_permutevar8x32_epi32(src, _mm256_loadu_si256(pick));
        const __m256i r = _mm256_permutevar8x32_epi32(src, _mm256_loadu_si256(pick + 1));
        const __m256i wlo = _mm256_loadu_si256(weight), whi = _mm256_loadu_si256(weight + 1);
        __m256i lo = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(l, zero), _mm256_sub_epi16(full, wlo)),
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(r, zero), wlo));
        __m256i hi = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(l, zero), _mm256_sub_epi16(full, whi)),
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(r, zero), whi));
        lo = _mm256_srli_epi16(lo, 8);
        hi = _mm256_srli_epi16(hi, 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * 8), _mm256_packus_epi16(lo, hi));
    }
    return b.count * 8;
}
#endif

// Runs rows(from, to) over bands of [0, count) on a thread for every 64 rows or so, up to the
// processors there are.
template <typename Rows> void InRowBands(int count, const Rows& rows)
{
    const int threads = std::clamp(std::min(QThread::idealThreadCount(), count / 64), 1, 8);
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(rows, count * t / threads, count * (t + 1) / threads);
    rows(0, count / threads);
    for (std::thread& t : helpers)
        t.join();
}

// For each target position of a reduction: the source positions it covers and their shares in
// 1/16384, which sum to 16384. The steps, the share of a whole pixel (rounded up) and the
// truncations are those of Qt's smooth scaling, so the pixels match it. Every target lists the
// same even number of positions (`span`); the ones beyond its own carry share 0 at its first.
struct Shares
{
    int span = 0;
    std::vector<int> at;          // target * span + k
    std::vector<uint32_t> weight; // target * span + k
};

bool ReductionShares(int source, int target, Shares& s)
{
    const int64_t inc = (int64_t(source) << 16) / target;
    const int64_t whole = ((int64_t(target) << 14) + source - 1) / source;
    std::vector<std::vector<std::pair<int, uint32_t>>> lists(static_cast<size_t>(target));
    int64_t val = 0;
    for (int i = 0; i < target; ++i, val += inc) {
        int at = int(val >> 16);
        int64_t first = ((0x10000 - (val & 0xFFFF)) * whole) >> 16;
        auto& list = lists[size_t(i)];
        list.emplace_back(at, uint32_t(first));
        int64_t rest = (1 << 14) - first;
        for (; rest > whole; rest -= whole)
            list.emplace_back(++at, uint32_t(whole));
        list.emplace_back(++at, uint32_t(rest));
        if (list.back().second == 0)
            list.pop_back();
        if (list.back().first >= source)
            return false;
        s.span = std::max(s.span, int(list.size()));
    }
    s.span += s.span % 2;
    s.at.assign(size_t(target) * size_t(s.span), 0);
    s.weight.assign(s.at.size(), 0);
    for (int i = 0; i < target; ++i) {
        const auto& list = lists[size_t(i)];
        for (size_t k = 0; k < size_t(s.span); ++k) {
            const size_t to = size_t(i) * size_t(s.span) + k;
            s.at[to] = k < list.size() ? list[k].first : list[0].first;
            s.weight[to] = k < list.size() ? list[k].second : 0;
        }
    }
    return true;
}

// One source row reduced across: for each target column and channel the shared sum of the
// covered pixels, divided by 16 (count columns, four values each).
void ReduceAcross(const uint32_t* row, const Shares& x, uint32_t* sums, int count)
{
    const int span = x.span;
    const int* at = x.at.data();
    const uint32_t* weight = x.weight.data();
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < count; ++i, at += span, weight += span) {
        __m128i sum = zero;
        for (int k = 0; k < span; k += 2) {
            // Two pixels' channels side by side, each multiplied by its share and added.
            const __m128i pair =
                _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(row[at[k]])),
                                                    _mm_cvtsi32_si128(int(row[at[k + 1]]))),
                                  zero);
            const __m128i shares = _mm_set1_epi32(int(weight[k] | weight[k + 1] << 16));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(pair, shares));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i * 4), _mm_srli_epi32(sum, 4));
    }
#else
    for (int i = 0; i < count; ++i, at += span, weight += span)
        for (int c = 0; c < 4; ++c) {
            uint32_t sum = 0;
            for (int k = 0; k < span; ++k)
                sum += (row[at[k]] >> (c * 8) & 0xFF) * weight[k];
            sums[i * 4 + c] = sum >> 4;
        }
#endif
}

// Readies `out` for a stretch to `target`, keeping its memory when it has that size already.
bool MakeTarget(QImage& out, QSize target)
{
    if (out.size() != target || out.format() != QImage::Format_RGB32)
        out = QImage(target, QImage::Format_RGB32);
    return !out.isNull();
}

// The band of target rows a stretch makes: all of them, or [from, to) of an `out` that has the
// target's size already. False for a band outside the rows or a target not made yet.
bool TargetBand(QImage& out, QSize target, int& from, int& to)
{
    if (to < 0) {
        from = 0;
        to = target.height();
        return MakeTarget(out, target);
    }
    from = std::max(from, 0);
    to = std::min(to, target.height());
    return from < to && out.size() == target && out.format() == QImage::Format_RGB32;
}

} // namespace

bool SmoothEnlarge(const PictureRows& picture, const QRect& part, QSize target, QImage& out,
                   int fromRow, int toRow)
{
    if (!picture.top || part.isEmpty() || !QRect(QPoint(), picture.size).contains(part) ||
        target.width() < part.width() || target.height() < part.height())
        return false;
    const int sw = part.width(), sh = part.height();
    const int dw = target.width(), dh = target.height();
    const Axis x = AxisPoints(sw, dw), y = AxisPoints(sh, dh);
    // The column weights four times over, one per channel, as the vector code reads them.
    std::vector<uint16_t> weights4(size_t(dw) * 4);
    for (int i = 0; i < dw; ++i)
        std::fill_n(weights4.begin() + i * 4, 4, uint16_t(x.weight[size_t(i)]));
    if (!TargetBand(out, target, fromRow, toRow))
        return false;
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
#if defined(QV_AVX2_COLUMNS)
    const ColumnBlocks blocks =
        __builtin_cpu_supports("avx2") ? MakeColumnBlocks(x, sw) : ColumnBlocks();
#endif
    const auto sourceRow = [&](int row) { return picture.Row(part.top() + row) + part.left(); };
    const auto rows = [&](int from, int to) {
        std::vector<uint32_t> mix(static_cast<size_t>(sw));
        for (int r = from; r < to; ++r) {
            const uint32_t w = y.weight[size_t(r)];
            const uint32_t* row = sourceRow(y.near[size_t(r)]);
            if (w > 0) {
                BlendRows(row, sourceRow(y.next[size_t(r)]), w, mix.data(), sw);
                row = mix.data();
            }
            auto* line = reinterpret_cast<uint32_t*>(outBits + r * outStride);
            int done = 0;
#if defined(QV_AVX2_COLUMNS)
            if (blocks.count > 0)
                done = BlendColumnBlocks(row, blocks, line);
#endif
            BlendColumns(row, x, weights4.data(), line, done, dw);
        }
    };
    InRowBands(toRow - fromRow,
               [&](int from, int to) { rows(fromRow + from, fromRow + to); });
    return true;
}

bool SmoothReduce(const PictureRows& picture, const QRect& part, QSize target, QImage& out,
                  int fromRow, int toRow)
{
    if (!picture.top || part.isEmpty() || target.isEmpty() ||
        !QRect(QPoint(), picture.size).contains(part) || target.width() >= part.width() ||
        target.height() >= part.height())
        return false;
    const int dw = target.width(), dh = target.height();
    Shares x, y;
    if (!ReductionShares(part.width(), dw, x) || !ReductionShares(part.height(), dh, y))
        return false;
    if (!TargetBand(out, target, fromRow, toRow))
        return false;
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const size_t values = size_t(dw) * 4;
    const auto rows = [&](int from, int to) {
        // The sums across of the last source row read, and the shared sum of the rows down.
        std::vector<uint32_t> across(values), down(values);
        int lastRow = -1;
        for (int r = from; r < to; ++r) {
            std::fill(down.begin(), down.end(), 0u);
            for (int k = 0; k < y.span; ++k) {
                const uint32_t w = y.weight[size_t(r * y.span + k)];
                const int row = y.at[size_t(r * y.span + k)];
                if (w == 0)
                    continue;
                if (row != lastRow) {
                    ReduceAcross(picture.Row(part.top() + row) + part.left(), x, across.data(), dw);
                    lastRow = row;
                }
                // At most 255 * 16384 / 16 * 16384 in all: fits 32 bits unsigned.
                for (size_t i = 0; i < values; ++i)
                    down[i] += across[i] * w;
            }
            auto* line = reinterpret_cast<uint32_t*>(outBits + r * outStride);
            for (int i = 0; i < dw; ++i)
                line[i] = 0xFF000000u | (down[size_t(i) * 4 + 2] >> 24) << 16 |
                          (down[size_t(i) * 4 + 1] >> 24) << 8 | down[size_t(i) * 4] >> 24;
        }
    };
    InRowBands(toRow - fromRow,
               [&](int from, int to) { rows(fromRow + from, fromRow + to); });
    return true;
}

PictureRows PictureRows::Of(const QImage& picture)
{
    if (picture.format() != QImage::Format_RGB32)
        return {};
    return PictureRows{picture.constBits(), picture.bytesPerLine(), picture.size()};
}

bool SmoothEnlarge(const QImage& picture, const QRect& part, QSize target, QImage& out)
{
    return SmoothEnlarge(PictureRows::Of(picture), part, target, out);
}

bool SmoothReduce(const QImage& picture, const QRect& part, QSize target, QImage& out)
{
    return SmoothReduce(PictureRows::Of(picture), part, target, out);
}
