#include "controls/CDrawViewStretch.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// One target row from a (vertically blended) source row.
void BlendColumns(const uint32_t* row, const Axis& x, const uint16_t* weights4, uint32_t* out,
                  int count)
{
    const int* near = x.near.data();
    const int* next = x.next.data();
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    for (; i + 4 <= count; i += 4) {
        const __m128i l = _mm_set_epi32(int(row[near[i + 3]]), int(row[near[i + 2]]),
                                        int(row[near[i + 1]]), int(row[near[i]]));
        const __m128i r = _mm_set_epi32(int(row[next[i + 3]]), int(row[next[i + 2]]),
                                        int(row[next[i + 1]]), int(row[next[i]]));
        const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights4 + i * 4));
        const __m128i w23 =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights4 + i * 4 + 8));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), _mm_sub_epi16(full, w01)),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(r, zero), w01));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), _mm_sub_epi16(full, w23)),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(r, zero), w23));
        lo = _mm_srli_epi16(lo, 8);
        hi = _mm_srli_epi16(hi, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        out[i] = Blend(row[near[i]], row[next[i]], x.weight[size_t(i)]);
}

} // namespace

bool SmoothEnlarge(const QImage& picture, const QRect& part, QSize target, QImage& out)
{
    if (picture.format() != QImage::Format_RGB32 || part.isEmpty() ||
        !picture.rect().contains(part) || target.width() < part.width() ||
        target.height() < part.height())
        return false;
    const int sw = part.width(), sh = part.height();
    const int dw = target.width(), dh = target.height();
    const Axis x = AxisPoints(sw, dw), y = AxisPoints(sh, dh);
    // The column weights four times over, one per channel, as the vector code reads them.
    std::vector<uint16_t> weights4(size_t(dw) * 4);
    for (int i = 0; i < dw; ++i)
        std::fill_n(weights4.begin() + i * 4, 4, uint16_t(x.weight[size_t(i)]));
    if (out.size() != target || out.format() != QImage::Format_RGB32)
        out = QImage(target, QImage::Format_RGB32);
    if (out.isNull())
        return false;
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const auto sourceRow = [&](int row) {
        return reinterpret_cast<const uint32_t*>(picture.constScanLine(part.top() + row)) +
               part.left();
    };
    const auto rows = [&](int from, int to) {
        std::vector<uint32_t> mix(static_cast<size_t>(sw));
        for (int r = from; r < to; ++r) {
            const uint32_t w = y.weight[size_t(r)];
            const uint32_t* row = sourceRow(y.near[size_t(r)]);
            if (w > 0) {
                BlendRows(row, sourceRow(y.next[size_t(r)]), w, mix.data(), sw);
                row = mix.data();
            }
            BlendColumns(row, x, weights4.data(),
                         reinterpret_cast<uint32_t*>(outBits + r * outStride), dw);
        }
    };
    // A thread for every 64 rows or so, up to the processors there are.
    const int threads = std::clamp(std::min(QThread::idealThreadCount(), dh / 64), 1, 8);
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(rows, dh * t / threads, dh * (t + 1) / threads);
    rows(0, dh / threads);
    for (std::thread& t : helpers)
        t.join();
    return true;
}
