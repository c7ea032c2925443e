#include "effects/Blur.h"

#include "imaging/FCObjImage.h"
#include "imaging/FCThreadPool.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

void Report(FCProgressSink* progress, int percent)
{
    if (progress)
        progress->SetProgress(percent);
}

// Alpha-weighted sums of samples: a sample's weight is its alpha at 32 bits, 255 at 24.
struct WeightedSums
{
    long long b = 0, g = 0, r = 0, w = 0;
    int count = 0;

    void Add(const BYTE* p, int span)
    {
        const int a = span == 4 ? p[3] : 255;
        b += p[0] * a;
        g += p[1] * a;
        r += p[2] * a;
        w += a;
        ++count;
    }

    // Zoom and radial output: the pixel keeps its bytes when no weight was gathered.
    void WriteMean(BYTE* p, int span) const
    {
        if (w == 0)
            return;
        p[0] = BYTE(b / w);
        p[1] = BYTE(g / w);
        p[2] = BYTE(r / w);
        if (span == 4 && count > 0)
            p[3] = BYTE(w / count);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Box

FCPixelBlur_Box::FCPixelBlur_Box(int nSize, bool bCopyEdge)
    : m_nSize(std::max(nSize, 2)), m_bCopyEdge(bCopyEdge)
{
}

void FCPixelBlur_Box::OnEnterProcess(FCObjImage& img)
{
    // The backup is read as if grown by s / 2 pixels on every side (see ProcessWholeImage), which
    // spares copying the whole image into a larger one.
    SetBackupImage(&img);
}

void FCPixelBlur_Box::UpdateBoxSums(BoxSums& sums, const BoxSums& add, const BoxSums& remove)
{
    sums.b += add.b - remove.b;
    sums.g += add.g - remove.g;
    sums.r += add.r - remove.r;
    sums.w += add.w - remove.w;
}

namespace {
// a / b for 0 <= a, 0 < b, through a multiplication by the reciprocal (integer division is the
// slow part of the box blur), corrected to the exact integer quotient.
inline long long DivideExact(long long a, long long b, double inverse)
{
    long long q = (long long)(double(a) * inverse);
    while (q * b > a)
        --q;
    while ((q + 1) * b <= a)
        ++q;
    return q;
}
} // namespace

void FCPixelBlur_Box::WriteBoxAverage(const BoxSums& sums, BYTE* pPixel, int nSpan) const
{
    if (sums.w != 0) {
        const double inverse = 1.0 / double(sums.w);
        pPixel[0] = BYTE(DivideExact(sums.b, sums.w, inverse));
        pPixel[1] = BYTE(DivideExact(sums.g, sums.w, inverse));
        pPixel[2] = BYTE(DivideExact(sums.r, sums.w, inverse));
    } else {
        pPixel[0] = pPixel[1] = pPixel[2] = 0;
    }
    if (nSpan == 4) {
        const long long area = 1LL * m_nSize * m_nSize;
        pPixel[3] = BYTE(DivideExact(sums.w, area, 1.0 / double(area)));
    }
}

void FCPixelBlur_Box::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const FCObjImage* src = GetBackupImage();
    const int s = m_nSize, w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    if (!src || src->Width() != w || src->Height() != h || src->ColorBits() != img.ColorBits())
        return;
    const int m = s / 2, gw = w + 2 * m;

    // The window is summed in two steps: every column of the grown backup keeps the sums of
    // its s rows of the current window (moved down a row at a time), and each output row slides
    // an s-column window along those column sums. Integer sums make this exact.
    std::vector<BoxSums> columns(static_cast<size_t>(gw));
    // A pixel of the backup grown by m on every side: the margin repeats the nearest edge pixel
    // with the copy-edge flag, else it is zero bytes (black, and alpha 0 at 32 bits).
    const auto rowSums = [&](int row, int col) {
        int x = col - m, y = row - m;
        if (x < 0 || y < 0 || x >= w || y >= h) {
            if (!m_bCopyEdge)
                return BoxSums{0, 0, 0, span == 4 ? 0 : 255};
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        const BYTE* p = src->GetBits(x, y);
        const int a = span == 4 ? p[3] : 255;
        return BoxSums{1LL * p[0] * a, 1LL * p[1] * a, 1LL * p[2] * a, a};
    };
    for (int row = 0; row < s; ++row)
        for (int col = 0; col < gw; ++col)
            UpdateBoxSums(columns[size_t(col)], rowSums(row, col), BoxSums{});

    for (int y = 0; y < h; ++y) {
        if (y > 0)
            for (int col = 0; col < gw; ++col)
                UpdateBoxSums(columns[size_t(col)], rowSums(y + s - 1, col), rowSums(y - 1, col));
        BoxSums window;
        for (int col = 0; col < s; ++col)
            UpdateBoxSums(window, columns[size_t(col)], BoxSums{});
        BYTE* out = img.GetBits(0, y);
        for (int x = 0; x < w; ++x, out += span) {
            if (x > 0)
                UpdateBoxSums(window, columns[size_t(x + s - 1)], columns[size_t(x - 1)]);
            WriteBoxAverage(window, out, span);
        }
        Report(progress, (y + 1) * 100 / h);
    }
}

const OptionFields<FCPixelBlur_Box>& FCPixelBlur_Box::Fields()
{
    using namespace processorfields;
    using C = FCPixelBlur_Box;
    static const OptionFields<C> fields(
        {
            Value("Block", &C::m_nSize),
            Value("CopyEdge", &C::m_bCopyEdge),
        },
        [](C& p) {
            p.m_nSize = std::max(p.m_nSize, 2);
        });
    return fields;
}

bool FCPixelBlur_Box::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBlur_Box::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlur_Box::Clone() const
{
    return std::make_unique<FCPixelBlur_Box>(*this);
}

// ---------------------------------------------------------------------------------------------
// Zoom

FCPixelBlur_Zoom::FCPixelBlur_Zoom(int nLength) : m_nLength(std::max(nLength, 0)) {}

void FCPixelBlur_Zoom::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
}

void FCPixelBlur_Zoom::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const FCObjImage* src = GetBackupImage();
    if (!src || src->Width() != img.Width() || src->Height() != img.Height())
        return;
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    const int cx = w / 2, cy = h / 2;
    // Past this many samples every pixel but the centre has left the image, and the centre
    // only samples itself: a longer series changes nothing.
    const int length = int(std::min<long long>(m_nLength, 50LL * (std::max(w, h) + 1) + 1));
    for (int y = 0; y < h; ++y) {
        BYTE* out = img.GetBits(0, y);
        for (int x = 0; x < w; ++x, out += span) {
            WeightedSums sums;
            for (int k = 0; k < length; ++k) {
                const double d = 1 + k * 0.02;
                const int sx = int(cx + (x - cx) * d), sy = int(cy + d * (y - cy));
                if (!src->IsInside(sx, sy))
                    break;
                sums.Add(src->GetBits(sx, sy), span);
            }
            sums.WriteMean(out, span);
        }
        Report(progress, (y + 1) * 100 / h);
    }
}

const OptionFields<FCPixelBlur_Zoom>& FCPixelBlur_Zoom::Fields()
{
    using namespace processorfields;
    using C = FCPixelBlur_Zoom;
    static const OptionFields<C> fields(
        {
            Value("Length", &C::m_nLength),
        },
        [](C& p) {
            p.m_nLength = std::max(p.m_nLength, 0);
        });
    return fields;
}

bool FCPixelBlur_Zoom::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBlur_Zoom::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlur_Zoom::Clone() const
{
    return std::make_unique<FCPixelBlur_Zoom>(m_nLength);
}

// ---------------------------------------------------------------------------------------------
// Radial

namespace {
int NormalisedAngle(int angle)
{
    return int(std::llabs(angle) % 360);
}
} // namespace

FCPixelBlur_Radial::FCPixelBlur_Radial(int nAngle) : m_nAngle(NormalisedAngle(nAngle)) {}

void FCPixelBlur_Radial::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
}

void FCPixelBlur_Radial::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const FCObjImage* src = GetBackupImage();
    if (!src || src->Width() != img.Width() || src->Height() != img.Height())
        return;
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    const int cx = w / 2, cy = h / 2;
    const double ex = std::max(cx, w - cx), ey = std::max(cy, h - cy);
    const int R = int(std::sqrt(ex * ex + ey * ey));
    const double arc = m_nAngle * kPi / 180;
    const int m = int(std::sqrt(double(R)) * 4 * m_nAngle * kPi / 180 + 2);
    const double step = arc / (m - 1);
    std::vector<double> cosTable(static_cast<size_t>(m)), sinTable(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const double a = i * step - (m - 1) * step / 2;
        cosTable[size_t(i)] = std::cos(a);
        sinTable[size_t(i)] = std::sin(a);
    }
    for (int y = 0; y < h; ++y) {
        BYTE* out = img.GetBits(0, y);
        const int dy = y - cy;
        for (int x = 0; x < w; ++x, out += span) {
            const int dx = x - cx;
            const int r = int(std::sqrt(double(dx) * dx + double(dy) * dy));
            const int stride = std::clamp(r > 0 ? R / r : 1, 1, std::max(m - 1, 1));
            WeightedSums sums;
            for (int i = 0; i < m; i += stride) {
                const double c = cosTable[size_t(i)], s = sinTable[size_t(i)];
                const int sx = int(cx + dx * c - dy * s), sy = int(cy + dx * s + dy * c);
                if (src->IsInside(sx, sy))
                    sums.Add(src->GetBits(sx, sy), span);
            }
            sums.WriteMean(out, span);
        }
        Report(progress, (y + 1) * 100 / h);
    }
}

const OptionFields<FCPixelBlur_Radial>& FCPixelBlur_Radial::Fields()
{
    using namespace processorfields;
    using C = FCPixelBlur_Radial;
    static const OptionFields<C> fields(
        {
            Value("Angle", &C::m_nAngle),
        },
        [](C& p) {
            p.m_nAngle = NormalisedAngle(p.m_nAngle);
        });
    return fields;
}

bool FCPixelBlur_Radial::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBlur_Radial::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlur_Radial::Clone() const
{
    return std::make_unique<FCPixelBlur_Radial>(m_nAngle);
}

// ---------------------------------------------------------------------------------------------
// Motion

FCPixelBlur_Motion::FCPixelBlur_Motion(int nDirection, int nStep)
    : m_nDirection(nDirection), m_nStep(nStep)
{
}

void FCPixelBlur_Motion::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    if (w < 5)
        return;
    m_nStep = std::clamp(m_nStep, 2, w - 2);
    const int step = m_nStep;
    // Any direction but 4 runs from the left to the right.
    const bool backwards = m_nDirection == 4;
    const int nb = span == 4 ? 4 : 3;
    for (int y = 0; y < h; ++y) {
        BYTE* row = img.GetBits(0, y);
        const auto at = [&](int k) { return row + (backwards ? w - 1 - k : k) * span; };
        const BYTE* edge = at(w - 1);
        int sums[4] = {0, 0, 0, 0};
        for (int k = 0; k < step; ++k)
            for (int c = 0; c < nb; ++c)
                sums[c] += at(k)[c];
        for (int k = 0; k < w - 2; ++k) {
            BYTE* cur = at(k);
            BYTE out[4];
            for (int c = 0; c < nb; ++c)
                out[c] = FClampByte(sums[c] / step);
            const BYTE* next = k >= w - step ? edge : at(k + step);
            for (int c = 0; c < nb; ++c)
                sums[c] += next[c] - cur[c];
            std::memcpy(cur, out, size_t(nb));
        }
        Report(progress, (y + 1) * 100 / h);
    }
}

const OptionFields<FCPixelBlur_Motion>& FCPixelBlur_Motion::Fields()
{
    using namespace processorfields;
    using C = FCPixelBlur_Motion;
    static const OptionFields<C> fields(
        {
            Value("Direct", &C::m_nDirection),
            // The step is brought into range at every run.
            Value("m_nStep", &C::m_nStep),
        });
    return fields;
}

bool FCPixelBlur_Motion::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBlur_Motion::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlur_Motion::Clone() const
{
    return std::make_unique<FCPixelBlur_Motion>(*this);
}

// ---------------------------------------------------------------------------------------------
// Gaussian (recursive)

FCPixelBlur_Gauss_IIR::FCPixelBlur_Gauss_IIR(int nHorz, int nVert)
    : m_nHorz(std::max(nHorz, 2)), m_nVert(std::max(nVert, 2))
{
}

void FCPixelBlur_Gauss_IIR::ComputeRecursiveGaussCoefficients(int nRadius, Coefficients& c)
{
    const double r1 = nRadius + 1.0;
    const double sd = std::sqrt(-(r1 * r1) / (2 * std::log(1.0 / 255.0)));
    const double div = std::sqrt(2 * kPi) * sd;
    const double b0 = -1.783 / sd, b1 = -1.723 / sd, w0 = 0.6318 / sd, w1 = 1.997 / sd;
    const double a0 = 1.6803 / div, a1 = 3.735 / div, c0 = -0.6803 / div, c1 = -0.2598 / div;
    const double cw0 = std::cos(w0), sw0 = std::sin(w0), cw1 = std::cos(w1), sw1 = std::sin(w1);

    c.np[0] = a0 + c0;
    c.np[1] = std::exp(b1) * (c1 * sw1 - (c0 + 2 * a0) * cw1) +
              std::exp(b0) * (a1 * sw0 - (2 * c0 + a0) * cw0);
    c.np[2] = 2 * std::exp(b0 + b1) * ((a0 + c0) * cw1 * cw0 - a1 * cw1 * sw0 - c1 * cw0 * sw1) +
              c0 * std::exp(2 * b0) + a0 * std::exp(2 * b1);
    c.np[3] = std::exp(b1 + 2 * b0) * (c1 * sw1 - c0 * cw1) +
              std::exp(b0 + 2 * b1) * (a1 * sw0 - a0 * cw0);
    c.np[4] = 0.0;

    c.dp[0] = 0.0;
    c.dp[1] = -2 * std::exp(b1) * cw1 - 2 * std::exp(b0) * cw0;
    c.dp[2] = 4 * cw1 * cw0 * std::exp(b0 + b1) + std::exp(2 * b1) + std::exp(2 * b0);
    c.dp[3] = -2 * cw0 * std::exp(b0 + 2 * b1) - 2 * cw1 * std::exp(b1 + 2 * b0);
    c.dp[4] = std::exp(2 * b0 + 2 * b1);

    for (int i = 0; i < 5; ++i)
        c.dm[i] = c.dp[i];
    c.nm[0] = 0.0;
    for (int i = 1; i < 5; ++i)
        c.nm[i] = c.np[i] - c.dp[i] * c.np[0];

    double snp = 0, snm = 0, sd0 = 0;
    for (int i = 0; i < 5; ++i) {
        snp += c.np[i];
        snm += c.nm[i];
        sd0 += c.dp[i];
    }
    for (int i = 0; i < 5; ++i) {
        c.bp[i] = c.dp[i] * snp / (1 + sd0);
        c.bm[i] = c.dm[i] * snm / (1 + sd0);
    }
}

namespace {

// The lane loops are built for the wider vector units too, the best one picked when the program
// starts. Lanes never mix, and the build contracts no multiply-add (-ffp-contract=off for this
// library), so every width gives the same sums in the same order.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define QV_LANE_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#define QV_INLINE __attribute__((always_inline))
#else
#define QV_LANE_CLONES
#define QV_INLINE
#endif

// The helpers below pass vectors wider than the default target's registers; they are always
// inlined, so no call with that layout is ever made.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight lanes side by side, as doubles, bytes, integers and 64-bit words; a block is kLanes
// lanes.
typedef double Lanes8 __attribute__((vector_size(64)));
typedef unsigned char Bytes8 __attribute__((vector_size(8)));
typedef int Ints8 __attribute__((vector_size(32)));
typedef std::uint64_t Words8 __attribute__((vector_size(64)));
constexpr int kLanes = 16;

// The recursion's state in one group of eight lanes: the last four samples and sums.
struct Chain
{
    Lanes8 x1, x2, x3, x4, s1, s2, s3, s4;
};

// The recursion over kLanes lanes of L samples; sample j of the lanes starts at in + j * stride
// (out likewise). The causal sums are kept for the whole line in v (L * kLanes doubles); the last
// four samples' terms and sums ride along in registers, so each step reads one sample and writes
// one sum. The sums are formed in the order
// of the definition, term by term, so that every lane gives the bytes a line on its own gives.
QV_LANE_CLONES void GaussBlock(const FCPixelBlur_Gauss_IIR::Coefficients& c,
                               const BYTE* __restrict in, BYTE* __restrict out, size_t stride,
                               size_t L, double* __restrict v)
{
    // The helpers are lambdas so that they take this clone's vector unit.
    // Eight bytes read as one word and spread over the lanes by shifts, which every vector unit
    // does in a few instructions (a byte-to-double conversion is split into single bytes).
    const auto load = [&](size_t j, int q) QV_INLINE {
        std::uint64_t word;
        std::memcpy(&word, in + j * stride + size_t(q) * 8, sizeof(word));
        const Words8 shifts = {0, 8, 16, 24, 32, 40, 48, 56};
        return __builtin_convertvector(((Words8{} + word) >> shifts) & 255, Lanes8);
    };
    const auto sumAt = [&](size_t j, int q) QV_INLINE { return v + j * kLanes + size_t(q) * 8; };
    const auto get = [&](size_t j, int q) QV_INLINE {
        Lanes8 s;
        std::memcpy(&s, sumAt(j, q), sizeof(s));
        return s;
    };
    const auto put = [&](size_t j, int q, Lanes8 s) QV_INLINE {
        std::memcpy(sumAt(j, q), &s, sizeof(s));
    };
    // Truncated, then clamped to 0..255.
    const auto write = [&](size_t j, int q, Lanes8 sum) QV_INLINE {
        Ints8 i = __builtin_convertvector(sum, Ints8);
        i = i < 0 ? 0 : i;
        i = i > 255 ? 255 : i;
        const Bytes8 b = __builtin_convertvector(i, Bytes8);
        std::memcpy(out + j * stride + size_t(q) * 8, &b, sizeof(b));
    };
    // One step of the recursion: the new sample x0 against the state's samples and sums. The
    // causal recursion's fifth sample term and the anti-causal one's first are zero by
    // construction; leaving them out changes at most the sign of a zero sum.
    const auto causal = [](const double* n, const double* d, Chain& s, Lanes8 x0) QV_INLINE {
        Lanes8 sum = n[0] * x0;
        sum += n[1] * s.x1 - d[1] * s.s1;
        sum += n[2] * s.x2 - d[2] * s.s2;
        sum += n[3] * s.x3 - d[3] * s.s3;
        sum -= d[4] * s.s4;
        s.x4 = s.x3, s.x3 = s.x2, s.x2 = s.x1, s.x1 = x0;
        s.s4 = s.s3, s.s3 = s.s2, s.s2 = s.s1, s.s1 = sum;
        return sum;
    };
    const auto antiCausal = [](const double* n, const double* d, Chain& s, Lanes8 x0) QV_INLINE {
        Lanes8 sum = n[1] * s.x1 - d[1] * s.s1;
        sum += n[2] * s.x2 - d[2] * s.s2;
        sum += n[3] * s.x3 - d[3] * s.s3;
        sum += n[4] * s.x4 - d[4] * s.s4;
        s.x4 = s.x3, s.x3 = s.x2, s.x2 = s.x1, s.x1 = x0;
        s.s4 = s.s3, s.s3 = s.s2, s.s2 = s.s1, s.s1 = sum;
        return sum;
    };
    const size_t edge = std::min<size_t>(L, 4);

    // The first samples: the terms before the line take the first sample's value.
    for (size_t j = 0; j < edge; ++j)
        for (int q = 0; q < 2; ++q) {
            Lanes8 sum = c.np[0] * load(j, q);
            for (size_t i = 1; i <= j; ++i)
                sum += c.np[i] * load(j - i, q) - c.dp[i] * get(j - i, q);
            for (size_t i = j + 1; i <= 4; ++i)
                sum += (c.np[i] - c.bp[i]) * load(0, q);
            put(j, q, sum);
        }
    if (L > 4) {
        const double n[5] = {c.np[0], c.np[1], c.np[2], c.np[3], c.np[4]};
        const double d[5] = {c.dp[0], c.dp[1], c.dp[2], c.dp[3], c.dp[4]};
        Chain a{load(3, 0), load(2, 0), load(1, 0), load(0, 0),
                get(3, 0),  get(2, 0),  get(1, 0),  get(0, 0)};
        Chain b{load(3, 1), load(2, 1), load(1, 1), load(0, 1),
                get(3, 1),  get(2, 1),  get(1, 1),  get(0, 1)};
        for (size_t j = 4; j < L; ++j) {
            const Lanes8 sa = causal(n, d, a, load(j, 0));
            const Lanes8 sb = causal(n, d, b, load(j, 1));
            put(j, 0, sa);
            put(j, 1, sb);
        }
    }

    // The last samples likewise take the last sample's value. Each output is written as soon as
    // its anti-causal sum is known; the edge's anti-causal sums replace their causal ones in v.
    for (size_t j = 0; j < edge; ++j) {
        const size_t m = L - 1 - j;
        for (int q = 0; q < 2; ++q) {
            Lanes8 sum = c.nm[0] * load(m, q);
            for (size_t i = 1; i <= j; ++i)
                sum += c.nm[i] * load(m + i, q) - c.dm[i] * get(m + i, q);
            for (size_t i = j + 1; i <= 4; ++i)
                sum += (c.nm[i] - c.bm[i]) * load(L - 1, q);
            const Lanes8 total = get(m, q) + sum;
            put(m, q, sum);
            write(m, q, total);
        }
    }
    if (L > 4) {
        const double n[5] = {c.nm[0], c.nm[1], c.nm[2], c.nm[3], c.nm[4]};
        const double d[5] = {c.dm[0], c.dm[1], c.dm[2], c.dm[3], c.dm[4]};
        Chain a{load(L - 4, 0), load(L - 3, 0), load(L - 2, 0), load(L - 1, 0),
                get(L - 4, 0),  get(L - 3, 0),  get(L - 2, 0),  get(L - 1, 0)};
        Chain b{load(L - 4, 1), load(L - 3, 1), load(L - 2, 1), load(L - 1, 1),
                get(L - 4, 1),  get(L - 3, 1),  get(L - 2, 1),  get(L - 1, 1)};
        for (size_t m = L - 5;; --m) {
            const Lanes8 sa = antiCausal(n, d, a, load(m, 0));
            const Lanes8 sb = antiCausal(n, d, b, load(m, 1));
            write(m, 0, get(m, 0) + sa);
            write(m, 1, get(m, 1) + sb);
            if (m == 0)
                break;
        }
    }
}

#pragma GCC diagnostic pop

} // namespace

namespace {
// Premultiplied and straight values of every byte under every alpha, as the formulas below
// give them: [alpha][value].
struct AlphaTables
{
    BYTE pre[256][256], straight[256][256];
    AlphaTables()
    {
        for (int a = 0; a < 256; ++a)
            for (int v = 0; v < 256; ++v) {
                pre[a][v] = BYTE(int(v * a * (1.0 / 255)));
                straight[a][v] = a == 0 ? BYTE(v) : BYTE(std::min(255, v * 255 / a));
            }
    }
};

const AlphaTables& Alpha()
{
    static const AlphaTables tables;
    return tables;
}
} // namespace

void FCPixelBlur_Gauss_IIR::PremultiplyAlphaRow(BYTE* pPixels, int nCount)
{
    // Alpha 255 keeps the colour as it is.
    const AlphaTables& t = Alpha();
    for (int i = 0; i < nCount; ++i, pPixels += 4) {
        if (pPixels[3] == 255)
            continue;
        const BYTE* pre = t.pre[pPixels[3]];
        pPixels[0] = pre[pPixels[0]];
        pPixels[1] = pre[pPixels[1]];
        pPixels[2] = pre[pPixels[2]];
    }
}

void FCPixelBlur_Gauss_IIR::UnpremultiplyAlphaRow(BYTE* pPixels, int nCount)
{
    // Alpha 0 and 255 leave the colour as it is.
    const AlphaTables& t = Alpha();
    for (int i = 0; i < nCount; ++i, pPixels += 4) {
        const int a = pPixels[3];
        if (a == 0 || a == 255)
            continue;
        const BYTE* straight = t.straight[a];
        pPixels[0] = straight[pPixels[0]];
        pPixels[1] = straight[pPixels[1]];
        pPixels[2] = straight[pPixels[2]];
    }
}

namespace {
// A piece of work for one thread: in the column pass a strip of the rows' bytes (a multiple of
// 64 bytes wide, so that two threads never write one cache line), in the row pass a few blocks
// of rows.
constexpr int kStripBytes = 256;
constexpr int kBlocksPerPiece = 4;

// One thread's buffers: samples in and out, and the causal sums of one block of lanes.
struct BlockBuffers
{
    std::vector<BYTE> in, out;
    std::vector<double> sums;

    // Samples of width bytes each.
    void Size(int samples, int width)
    {
        in.resize(size_t(samples) * size_t(width));
        out.resize(in.size());
        sums.resize(size_t(samples) * kLanes);
    }
};

// One row of a column strip; a whole strip is copied with a constant size, which the compiler
// turns into a few vector moves.
inline void CopyStrip(BYTE* dst, const BYTE* src, size_t n)
{
    if (n == kStripBytes)
        std::memcpy(dst, src, kStripBytes);
    else
        std::memcpy(dst, src, n);
}

// Copies the w pixels of a row to every kLanes-th byte of a block (toBlock), or back; the pixel
// size is a constant in each loop, so that no copy is a call.
template <int kSpan> void InterleaveSpan(BYTE* row, BYTE* block, int w, bool toBlock)
{
    for (int x = 0; x < w; ++x, row += kSpan, block += kLanes) {
        if (toBlock)
            std::memcpy(block, row, kSpan);
        else
            std::memcpy(row, block, kSpan);
    }
}

void Interleave(BYTE* row, BYTE* block, int w, int span, bool toBlock)
{
    if (span == 4)
        InterleaveSpan<4>(row, block, w, toBlock);
    else
        InterleaveSpan<3>(row, block, w, toBlock);
}
} // namespace

void FCPixelBlur_Gauss_IIR::ColumnPass(FCObjImage& img, FCProgressSink* progress) const
{
    // Every byte of a row is a lane of its own. A piece's strip of every row is copied to a
    // buffer (premultiplied at 32 bits) and filtered there kLanes bytes at a time.
    const int h = img.Height(), span = img.ColorBits() / 8, rowBytes = img.Width() * span;
    Coefficients c;
    ComputeRecursiveGaussCoefficients(m_nVert, c);
    const int pieces = (rowBytes + kStripBytes - 1) / kStripBytes;
    Report(progress, 0);
    FCThreadPool::Instance().ForEach(
        pieces,
        [&](int piece) {
            thread_local BlockBuffers b;
            b.Size(h, kStripBytes);
            const int x0 = piece * kStripBytes;
            const size_t n = size_t(std::min(kStripBytes, rowBytes - x0));
            for (int y = 0; y < h; ++y) {
                BYTE* dst = b.in.data() + size_t(y) * kStripBytes;
                CopyStrip(dst, img.GetBits(0, y) + x0, n);
                if (span == 4)
                    PremultiplyAlphaRow(dst, int(n / 4));
            }
            for (size_t lane = 0; lane < n; lane += kLanes)
                GaussBlock(c, b.in.data() + lane, b.out.data() + lane, kStripBytes, size_t(h),
                           b.sums.data());
            for (int y = 0; y < h; ++y)
                CopyStrip(img.GetBits(0, y) + x0, b.out.data() + size_t(y) * kStripBytes, n);
        },
        [&](int done) { Report(progress, int(49LL * done / pieces)); });
    Report(progress, 49);
}

void FCPixelBlur_Gauss_IIR::RowPass(FCObjImage& img, FCProgressSink* progress) const
{
    // A block is as many rows as fit their pixels' bytes in its lanes; sample j of the block is
    // column j of each of its rows.
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    const int rowsPerBlock = kLanes / span, rowsPerPiece = rowsPerBlock * kBlocksPerPiece;
    Coefficients c;
    ComputeRecursiveGaussCoefficients(m_nHorz, c);
    const int pieces = (h + rowsPerPiece - 1) / rowsPerPiece;
    const auto rowsDone = [&](int done) {
        const int rows = std::min(h, done * rowsPerPiece);
        Report(progress, int(50 + 50LL * (rows - 1) / h));
    };
    FCThreadPool::Instance().ForEach(
        pieces,
        [&](int piece) {
            thread_local BlockBuffers b;
            b.Size(w, kLanes);
            const int end = std::min(h, (piece + 1) * rowsPerPiece);
            for (int y0 = piece * rowsPerPiece; y0 < end; y0 += rowsPerBlock) {
                const int n = std::min(rowsPerBlock, end - y0);
                for (int r = 0; r < n; ++r)
                    Interleave(img.GetBits(0, y0 + r), b.in.data() + size_t(r * span), w, span,
                               true);
                GaussBlock(c, b.in.data(), b.out.data(), kLanes, size_t(w), b.sums.data());
                for (int r = 0; r < n; ++r) {
                    BYTE* dst = img.GetBits(0, y0 + r);
                    Interleave(dst, b.out.data() + size_t(r * span), w, span, false);
                    if (span == 4)
                        UnpremultiplyAlphaRow(dst, w);
                }
            }
        },
        rowsDone);
    rowsDone(pieces);
}

void FCPixelBlur_Gauss_IIR::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    ColumnPass(img, progress);
    RowPass(img, progress);
}

const OptionFields<FCPixelBlur_Gauss_IIR>& FCPixelBlur_Gauss_IIR::Fields()
{
    using namespace processorfields;
    using C = FCPixelBlur_Gauss_IIR;
    static const OptionFields<C> fields(
        {
            Value("Horz", &C::m_nHorz),
            Value("Vert", &C::m_nVert),
        },
        [](C& p) {
            p.m_nHorz = std::max(p.m_nHorz, 2);
            p.m_nVert = std::max(p.m_nVert, 2);
        });
    return fields;
}

bool FCPixelBlur_Gauss_IIR::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBlur_Gauss_IIR::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlur_Gauss_IIR::Clone() const
{
    return std::make_unique<FCPixelBlur_Gauss_IIR>(*this);
}
