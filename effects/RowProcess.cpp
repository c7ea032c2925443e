#include "effects/RowProcess.h"

#include "imaging/FCObjImage.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QV_HAVE_X86_VECTORS 1
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

std::atomic<int> g_widthLimit{int(RowLoopWidth::Avx512)};

bool CanUse(RowLoopWidth width)
{
    return int(width) <= g_widthLimit.load(std::memory_order_relaxed) &&
           int(width) <= int(WidestRowLoopWidth());
}

// Every pixel of a row through fn(pixel), with the pixel size a constant in each loop.
template <typename Fn> void EachPixel(BYTE* p, int count, int span, Fn fn)
{
    if (span == 4)
        for (int i = 0; i < count; ++i, p += 4)
            fn(p);
    else
        for (int i = 0; i < count; ++i, p += 3)
            fn(p);
}

// The 4-byte pixels to take one at a time before a row's vectors start on a 64-byte boundary (a
// store that straddles two cache lines costs nearly twice as much); none for 3-byte pixels,
// whose 48-byte steps cannot stay on the boundary, or a row too short for a vector.
int PixelsBeforeCacheLine(const BYTE* p, int n, int span)
{
    if (span != 4 || n < 32 || uintptr_t(p) % 4 != 0)
        return 0;
    return int((64 - uintptr_t(p) % 64) % 64 / 4);
}

template <int kSpan> void ApplyScalar(BYTE* p, int n, const BYTE* b, const BYTE* g, const BYTE* r)
{
    for (int i = 0; i < n; ++i, p += kSpan) {
        p[0] = b[p[0]];
        p[1] = g[p[1]];
        p[2] = r[p[2]];
    }
}

const BYTE* Identity()
{
    static const struct Table
    {
        BYTE v[256];
        Table()
        {
            for (int i = 0; i < 256; ++i)
                v[i] = BYTE(i);
        }
    } table;
    return table.v;
}

#ifdef QV_HAVE_X86_VECTORS
#define QV_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#define QV_TARGET_AVX2 __attribute__((target("avx2")))

// The bytes of v looked up: table k (four registers) for the bytes masks[k] marks.
QV_TARGET_AVX512 inline __m512i LookUpVbmi(__m512i v, const __m512i (*t)[4], const __mmask64* masks,
                                           int count)
{
    const __mmask64 high = _mm512_movepi8_mask(v);
    __m512i out = v;
    for (int k = 0; k < count; ++k) {
        const __m512i lo = _mm512_permutex2var_epi8(t[k][0], v, t[k][1]);
        const __m512i hi = _mm512_permutex2var_epi8(t[k][2], v, t[k][3]);
        out = _mm512_mask_blend_epi8(masks[k], out, _mm512_mask_blend_epi8(high, lo, hi));
    }
    return out;
}

// 64 bytes at a time (48 for 3-byte pixels, a whole number of pixels): each 256-byte table is
// four registers, and a byte permute across two of them looks up 128 values at once. Whole 64-byte
// loads and stores wherever the row has room for them (for 3-byte pixels the 16 bytes past the step
// are stored back as they were read): masked ones take several times as long on some processors.
QV_TARGET_AVX512 int ApplyVbmi(BYTE* p, int n, int span, const BYTE* const tables[3])
{
    const int step = span == 4 ? 64 : 48;
    const __mmask64 stepMask = step == 64 ? ~0ULL : (1ULL << 48) - 1;
    // Channels whose tables hold the same values are looked up once.
    const BYTE* distinct[3] = {};
    __mmask64 masks[3] = {};
    int count = 0;
    for (int c = 0; c < 3; ++c) {
        if (!tables[c])
            continue;
        int k = 0;
        while (k < count && std::memcmp(distinct[k], tables[c], 256) != 0)
            ++k;
        if (k == count)
            distinct[count++] = tables[c];
        for (int b = c; b < step; b += span)
            masks[k] |= 1ULL << b;
    }
    __m512i t[3][4] = {};
    for (int k = 0; k < count; ++k)
        for (int q = 0; q < 4; ++q)
            t[k][q] = _mm512_loadu_si512(distinct[k] + 64 * q);
    const int pixelsPerStep = step / span;
    // Pixels that leave 64 bytes of the row from the step's start.
    const int roomy = n - (64 + span - 1) / span;
    int done = 0;
    for (; done <= roomy; done += pixelsPerStep, p += step)
        _mm512_storeu_si512(p, LookUpVbmi(_mm512_loadu_si512(p), t, masks, count));
    for (; done + pixelsPerStep <= n; done += pixelsPerStep, p += step)
        _mm512_mask_storeu_epi8(p, stepMask,
                                LookUpVbmi(_mm512_maskz_loadu_epi8(stepMask, p), t, masks, count));
    return done;
}

// Byte weights of blue, green and red in the gray value (alpha weighs nothing), and the
// multiplier that divides a sum of at most 25500 by 100 exactly: (x * 5243) >> 19.
constexpr int kGrayWeights = 0x001E3B0B; // 11, 59, 30, 0
constexpr int kDivideBy100 = 5243;
// Within each 16 bytes, the low byte of each 4-byte lane copied to its first three bytes.
constexpr int kSpread[4] = {int(0x80000000), int(0x80040404), int(0x80080808), int(0x800C0C0C)};

struct PixelIndices
{
    alignas(64) BYTE expand[64];   // 16 pixels of 3 bytes into 4-byte lanes
    alignas(64) BYTE compress[64]; // and back, the 16 bytes past them taken from the second source
};
constexpr PixelIndices MakePixelIndices()
{
    PixelIndices x{};
    for (int i = 0; i < 64; ++i) {
        x.expand[i] = BYTE(3 * (i / 4) + std::min(i % 4, 2));
        x.compress[i] = BYTE(i < 48 ? 4 * (i / 3) + i % 3 : 64 + i);
    }
    return x;
}
constexpr PixelIndices kPixelIndices = MakePixelIndices();

// Sixteen 4-byte pixels with blue, green and red replaced by their gray value (or by 255 or 0
// against the level); the fourth byte is kept.
template <bool kThreshold> QV_TARGET_AVX512 inline __m512i GrayPixels512(__m512i px, __m512i level)
{
    const __m512i sum = _mm512_madd_epi16(_mm512_maddubs_epi16(px, _mm512_set1_epi32(kGrayWeights)),
                                          _mm512_set1_epi16(1));
    const __m512i gray =
        _mm512_srli_epi32(_mm512_mulhi_epu16(sum, _mm512_set1_epi32(kDivideBy100)), 3);
    __m512i colour;
    if constexpr (kThreshold)
        colour = _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(gray, level),
                                        _mm512_set1_epi32(0x00FFFFFF));
    else
        colour = _mm512_shuffle_epi8(
            gray, _mm512_set4_epi32(kSpread[3], kSpread[2], kSpread[1], kSpread[0]));
    return _mm512_or_si512(_mm512_and_si512(px, _mm512_set1_epi32(int(0xFF000000))), colour);
}

template <bool kThreshold> QV_TARGET_AVX512 int GrayAvx512(BYTE* p, int n, int span, int level)
{
    const __m512i lv = _mm512_set1_epi32(level);
    int done = 0;
    if (span == 4) {
        for (; done + 16 <= n; done += 16, p += 64)
            _mm512_storeu_si512(p, GrayPixels512<kThreshold>(_mm512_loadu_si512(p), lv));
        return done;
    }
    // 3-byte pixels: 16 at a time, while 64 bytes from the step's start lie in the row.
    const __m512i expand = _mm512_load_si512(kPixelIndices.expand);
    const __m512i compress = _mm512_load_si512(kPixelIndices.compress);
    for (; done <= n - 22; done += 16, p += 48) {
        const __m512i raw = _mm512_loadu_si512(p);
        const __m512i out = GrayPixels512<kThreshold>(_mm512_permutexvar_epi8(expand, raw), lv);
        _mm512_storeu_si512(p, _mm512_permutex2var_epi8(out, compress, raw));
    }
    return done;
}

// 4-byte pixels only, eight at a time.
template <bool kThreshold> QV_TARGET_AVX2 int GrayAvx2(BYTE* p, int n, int level)
{
    const __m256i weights = _mm256_set1_epi32(kGrayWeights), ones = _mm256_set1_epi16(1);
    const __m256i divide = _mm256_set1_epi32(kDivideBy100), lv = _mm256_set1_epi32(level);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000)), bgr = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i spread = _mm256_setr_epi32(kSpread[0], kSpread[1], kSpread[2], kSpread[3],
                                             kSpread[0], kSpread[1], kSpread[2], kSpread[3]);
    int done = 0;
    for (; done + 8 <= n; done += 8, p += 32) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(px, weights), ones);
        const __m256i gray = _mm256_srli_epi32(_mm256_mulhi_epu16(sum, divide), 3);
        const __m256i colour = kThreshold ? _mm256_and_si256(_mm256_cmpgt_epi32(gray, lv), bgr)
                                          : _mm256_shuffle_epi8(gray, spread);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm256_or_si256(_mm256_and_si256(px, alpha), colour));
    }
    return done;
}
#endif

template <bool kThreshold> void GrayRow(BYTE* p, int n, int span, int level)
{
    if (n <= 0 || (span != 3 && span != 4))
        return;
    const auto plain = [level](BYTE* q, int count, int qspan) {
        EachPixel(q, count, qspan, [level](BYTE* px) {
            const int gray = FGrayValue(px);
            px[0] = px[1] = px[2] = kThreshold ? (level < gray ? 255 : 0) : BYTE(gray);
        });
    };
#ifdef QV_HAVE_X86_VECTORS
    const int head = PixelsBeforeCacheLine(p, n, span);
    plain(p, head, span);
    p += head * span;
    n -= head;
    int done = 0;
    if (CanUse(RowLoopWidth::Avx512))
        done = GrayAvx512<kThreshold>(p, n, span, level);
    else if (span == 4 && CanUse(RowLoopWidth::Avx2))
        done = GrayAvx2<kThreshold>(p, n, level);
    p += done * span;
    n -= done;
#endif
    plain(p, n, span);
}

} // namespace

RowLoopWidth WidestRowLoopWidth()
{
#ifdef QV_HAVE_X86_VECTORS
    static const RowLoopWidth widest = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vbmi"))
            return RowLoopWidth::Avx512;
        return __builtin_cpu_supports("avx2") ? RowLoopWidth::Avx2 : RowLoopWidth::Plain;
    }();
    return widest;
#else
    return RowLoopWidth::Plain;
#endif
}

void LimitRowLoopWidth(RowLoopWidth width)
{
    g_widthLimit.store(int(width), std::memory_order_relaxed);
}

void ApplyChannelTables(BYTE* pRow, int nCount, int nSpan, const BYTE* const tables[3])
{
    if (nCount <= 0 || (!tables[0] && !tables[1] && !tables[2]))
        return;
    const BYTE* b = tables[0] ? tables[0] : Identity();
    const BYTE* g = tables[1] ? tables[1] : Identity();
    const BYTE* r = tables[2] ? tables[2] : Identity();
    const auto plain = [&](BYTE* p, int n) {
        if (nSpan == 4)
            ApplyScalar<4>(p, n, b, g, r);
        else
            ApplyScalar<3>(p, n, b, g, r);
    };
#ifdef QV_HAVE_X86_VECTORS
    if (CanUse(RowLoopWidth::Avx512) && (nSpan == 3 || nSpan == 4)) {
        const int head = PixelsBeforeCacheLine(pRow, nCount, nSpan);
        plain(pRow, head);
        pRow += head * nSpan;
        nCount -= head;
        const int done = ApplyVbmi(pRow, nCount, nSpan, tables);
        pRow += done * nSpan;
        nCount -= done;
    }
#endif
    plain(pRow, nCount);
}

void ApplyGrayRow(BYTE* pRow, int nCount, int nSpan)
{
    GrayRow<false>(pRow, nCount, nSpan, 0);
}

void ApplyThresholdRow(BYTE* pRow, int nCount, int nSpan, int nLevel)
{
    GrayRow<true>(pRow, nCount, nSpan, nLevel);
}

void ForEachPixelRow(FCObjImage& img, FCProgressSink* progress,
                     const std::function<void(BYTE*, int, int)>& row)
{
    if (!img.IsValidImage() || (img.ColorBits() != 24 && img.ColorBits() != 32))
        return;
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    // Rows are taken in the order they lie in memory: walking a large picture stored bottom-up
    // from its top row defeats the processor's prefetching and takes about three times as long.
    const bool bottomUp = h > 1 && img.GetBits(0, 1) < img.GetBits(0, 0);
    for (int i = 0; i < h; ++i) {
        row(img.GetBits(0, bottomUp ? h - 1 - i : i), w, span);
        if (progress)
            progress->SetProgress((i + 1) * 100 / h);
    }
}
