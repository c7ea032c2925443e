#include "effects/RowProcess.h"

#include "imaging/FCObjImage.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QV_HAVE_VBMI 1
#endif

#include <cstdint>

namespace {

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

#ifdef QV_HAVE_VBMI
// The bytes of v looked up: table k (four registers) for the bytes masks[k] marks.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i LookUpVbmi(
    __m512i v, const __m512i (*t)[4], const __mmask64* masks, int count)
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
// four registers, and a byte permute across two of them looks up 128 values at once. Whole
// 64-byte loads and stores wherever the row has room for them (for 3-byte pixels the 16 bytes
// past the step are stored back as they were read): masked ones take several times as long on
// some processors.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int ApplyVbmi(BYTE* p, int n, int span,
                                                                     const BYTE* const tables[3])
{
    const int step = span == 4 ? 64 : 48;
    const __mmask64 stepMask = step == 64 ? ~0ULL : (1ULL << 48) - 1;
    // Channels that share a table are looked up once.
    const BYTE* distinct[3] = {};
    __mmask64 masks[3] = {};
    int count = 0;
    for (int c = 0; c < 3; ++c) {
        if (!tables[c])
            continue;
        int k = 0;
        while (k < count && distinct[k] != tables[c])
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
        _mm512_mask_storeu_epi8(
            p, stepMask, LookUpVbmi(_mm512_maskz_loadu_epi8(stepMask, p), t, masks, count));
    return done;
}

bool HaveVbmi()
{
    static const bool have =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return have;
}
#endif

} // namespace

void ApplyChannelTables(BYTE* pRow, int nCount, int nSpan, const BYTE* const tables[3])
{
    if (nCount <= 0 || (!tables[0] && !tables[1] && !tables[2]))
        return;
#ifdef QV_HAVE_VBMI
    if (HaveVbmi() && (nSpan == 3 || nSpan == 4)) {
        const int done = ApplyVbmi(pRow, nCount, nSpan, tables);
        pRow += done * nSpan;
        nCount -= done;
    }
#endif
    const BYTE* b = tables[0] ? tables[0] : Identity();
    const BYTE* g = tables[1] ? tables[1] : Identity();
    const BYTE* r = tables[2] ? tables[2] : Identity();
    if (nSpan == 4)
        ApplyScalar<4>(pRow, nCount, b, g, r);
    else
        ApplyScalar<3>(pRow, nCount, b, g, r);
}

void ForEachPixelRow(FCObjImage& img, FCProgressSink* progress,
                     const std::function<void(BYTE*, int, int)>& row)
{
    if (!img.IsValidImage() || (img.ColorBits() != 24 && img.ColorBits() != 32))
        return;
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    for (int y = 0; y < h; ++y) {
        row(img.GetBits(0, y), w, span);
        if (progress)
            progress->SetProgress((y + 1) * 100 / h);
    }
}
