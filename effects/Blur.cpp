#include "effects/Blur.h"

#include "imaging/FCObjImage.h"
#include "imaging/FCThreadPool.h"

#include <cmath>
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

bool FCPixelBlur_Box::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key)
        .Int("Block", m_nSize)
        .Int("CopyEdge", m_bCopyEdge ? 1 : 0)
        .Ok();
}

bool FCPixelBlur_Box::LoadFromRegistry(const std::string& key)
{
    const bool ok =
        FCProcessorSettingsReader(key).Int("Block", m_nSize).Bool("CopyEdge", m_bCopyEdge).Ok();
    m_nSize = std::max(m_nSize, 2);
    return ok;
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

bool FCPixelBlur_Zoom::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key).Int("Length", m_nLength).Ok();
}

bool FCPixelBlur_Zoom::LoadFromRegistry(const std::string& key)
{
    const bool ok = FCProcessorSettingsReader(key).Int("Length", m_nLength).Ok();
    m_nLength = std::max(m_nLength, 0);
    return ok;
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

bool FCPixelBlur_Radial::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key).Int("Angle", m_nAngle).Ok();
}

bool FCPixelBlur_Radial::LoadFromRegistry(const std::string& key)
{
    const bool ok = FCProcessorSettingsReader(key).Int("Angle", m_nAngle).Ok();
    m_nAngle = NormalisedAngle(m_nAngle);
    return ok;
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

bool FCPixelBlur_Motion::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key).Int("Direct", m_nDirection).Int("m_nStep", m_nStep).Ok();
}

bool FCPixelBlur_Motion::LoadFromRegistry(const std::string& key)
{
    // The step is brought into range at every run.
    return FCProcessorSettingsReader(key).Int("Direct", m_nDirection).Int("m_nStep", m_nStep).Ok();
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
#define QV_LANE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define QV_LANE_CLONES
#endif

// The causal sums from sample 4 on, where every term lies inside the line.
QV_LANE_CLONES void CausalSums(const double* __restrict x, double* __restrict vp, size_t L,
                               size_t K, const double* np, const double* dp)
{
    const double n0 = np[0], n1 = np[1], n2 = np[2], n3 = np[3], n4 = np[4];
    const double d1 = dp[1], d2 = dp[2], d3 = dp[3], d4 = dp[4];
    for (size_t j = 4; j < L; ++j) {
        const double* x0 = x + j * K;
        const double *x1 = x0 - K, *x2 = x1 - K, *x3 = x2 - K, *x4 = x3 - K;
        double* v0 = vp + j * K;
        const double *p1 = v0 - K, *p2 = p1 - K, *p3 = p2 - K, *p4 = p3 - K;
        for (size_t k = 0; k < K; ++k) {
            double v = n0 * x0[k];
            v += n1 * x1[k] - d1 * p1[k];
            v += n2 * x2[k] - d2 * p2[k];
            v += n3 * x3[k] - d3 * p3[k];
            v += n4 * x4[k] - d4 * p4[k];
            v0[k] = v;
        }
    }
}

// The anti-causal sums from sample L - 5 down to 0, each added to its causal sum and written out
// as soon as it is known. A causal sum is not needed once its output is written, so each
// anti-causal sum takes its place in vp.
QV_LANE_CLONES void AntiCausalSums(const double* __restrict x, double* __restrict vp,
                                   BYTE* __restrict out, size_t L, size_t K, const double* nm,
                                   const double* dm)
{
    const double n0 = nm[0], n1 = nm[1], n2 = nm[2], n3 = nm[3], n4 = nm[4];
    const double d1 = dm[1], d2 = dm[2], d3 = dm[3], d4 = dm[4];
    for (size_t j = 4; j < L; ++j) {
        const size_t m = L - 1 - j;
        const double* x0 = x + m * K;
        const double *x1 = x0 + K, *x2 = x1 + K, *x3 = x2 + K, *x4 = x3 + K;
        double* v0 = vp + m * K;
        const double *m1 = v0 + K, *m2 = m1 + K, *m3 = m2 + K, *m4 = m3 + K;
        BYTE* o = out + m * K;
        for (size_t k = 0; k < K; ++k) {
            double v = n0 * x0[k];
            v += n1 * x1[k] - d1 * m1[k];
            v += n2 * x2[k] - d2 * m2[k];
            v += n3 * x3[k] - d3 * m3[k];
            v += n4 * x4[k] - d4 * m4[k];
            // Clamped first, then truncated: what the byte would be either way, in a form
            // that stays in vector registers.
            const double sum = v0[k] + v;
            v0[k] = v;
            o[k] = BYTE(int(std::min(std::max(sum, 0.0), 255.0)));
        }
    }
}

QV_LANE_CLONES void BytesToDoubles(const BYTE* __restrict in, double* __restrict out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = in[i];
}

} // namespace

void FCPixelBlur_Gauss_IIR::RunRecursiveGauss(const Coefficients& c, const BYTE* pIn, BYTE* pOut,
                                              int nLength, int nLanes, Scratch& s)
{
    // Lanes are independent, so running them side by side keeps each lane's sums in exactly
    // the order of a single line while the inner loops stay on contiguous memory. The causal
    // sums are kept for the whole line; each output is written as soon as its anti-causal sum
    // is known.
    const size_t L = size_t(nLength), K = size_t(nLanes);
    s.x.resize(L * K);
    s.v.resize(L * K);
    BytesToDoubles(pIn, s.x.data(), L * K);
    const double* x = s.x.data();
    double* v = s.v.data();
    const double* first = x;
    const double* last = x + (L - 1) * K;

    // The first samples: the terms before the line take the first sample's value.
    for (size_t j = 0; j < std::min<size_t>(L, 4); ++j)
        for (size_t k = 0; k < K; ++k) {
            double sum = c.np[0] * x[j * K + k];
            for (size_t i = 1; i <= j; ++i)
                sum += c.np[i] * x[(j - i) * K + k] - c.dp[i] * v[(j - i) * K + k];
            for (size_t i = j + 1; i <= 4; ++i)
                sum += (c.np[i] - c.bp[i]) * first[k];
            v[j * K + k] = sum;
        }
    CausalSums(x, v, L, K, c.np, c.dp);

    // The last samples likewise take the last sample's value; from here on v[m] holds the
    // anti-causal sum of m once m is written out.
    for (size_t j = 0; j < std::min<size_t>(L, 4); ++j) {
        const size_t m = L - 1 - j;
        for (size_t k = 0; k < K; ++k) {
            double sum = c.nm[0] * x[m * K + k];
            for (size_t i = 1; i <= j; ++i)
                sum += c.nm[i] * x[(m + i) * K + k] - c.dm[i] * v[(m + i) * K + k];
            for (size_t i = j + 1; i <= 4; ++i)
                sum += (c.nm[i] - c.bm[i]) * last[k];
            const double total = v[m * K + k] + sum;
            v[m * K + k] = sum;
            pOut[m * K + k] = total <= 0 ? 0 : (total >= 255 ? 255 : BYTE(int(total)));
        }
    }
    AntiCausalSums(x, v, pOut, L, K, c.nm, c.dm);
}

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
    const AlphaTables& t = Alpha();
    for (int i = 0; i < nCount; ++i, pPixels += 4) {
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
// Lines filtered side by side: columns per strip in the column pass, rows per block in the row
// pass; small enough for a strip's sums to stay in the caches. A piece of work for one thread is
// several strips (a multiple of 64 bytes wide, so that two threads never write one cache line)
// or several blocks.
constexpr int kColumnStrip = 8;
constexpr int kColumnsPerPiece = 64;
constexpr int kRowBlock = 4;
constexpr int kRowsPerPiece = 16;

// Copies the w pixels of a row to every stride-th byte of a block (toBlock), or back; the pixel
// size is a constant in each loop, so that no copy is a call.
template <int kSpan> void InterleaveSpan(BYTE* row, BYTE* block, int w, int stride, bool toBlock)
{
    for (int x = 0; x < w; ++x, row += kSpan, block += stride) {
        if (toBlock)
            std::memcpy(block, row, kSpan);
        else
            std::memcpy(row, block, kSpan);
    }
}

// One row of a column strip; full strips are copied with a constant size.
inline void CopyStrip(BYTE* dst, const BYTE* src, int bytes, int span)
{
    if (bytes == kColumnStrip * 4)
        std::memcpy(dst, src, kColumnStrip * 4);
    else if (bytes == kColumnStrip * 3)
        std::memcpy(dst, src, kColumnStrip * 3);
    else
        std::memcpy(dst, src, size_t(bytes));
}

void Interleave(BYTE* row, BYTE* block, int w, int span, int stride, bool toBlock)
{
    if (span == 4)
        InterleaveSpan<4>(row, block, w, stride, toBlock);
    else
        InterleaveSpan<3>(row, block, w, stride, toBlock);
}
} // namespace

void FCPixelBlur_Gauss_IIR::ColumnPass(FCObjImage& img, FCProgressSink* progress) const
{
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    Coefficients c;
    ComputeRecursiveGaussCoefficients(m_nVert, c);
    const int pieces = (w + kColumnsPerPiece - 1) / kColumnsPerPiece;
    Report(progress, 0);
    FCThreadPool::Instance().ForEach(
        pieces,
        [&](int piece) {
            thread_local std::vector<BYTE> in, out;
            thread_local Scratch scratch;
            const int end = std::min(w, (piece + 1) * kColumnsPerPiece);
            for (int x0 = piece * kColumnsPerPiece; x0 < end; x0 += kColumnStrip) {
                const int n = std::min(kColumnStrip, end - x0);
                const int lanes = n * span;
                in.resize(size_t(h) * size_t(lanes));
                out.resize(in.size());
                for (int y = 0; y < h; ++y) {
                    BYTE* dst = in.data() + size_t(y) * size_t(lanes);
                    CopyStrip(dst, img.GetBits(x0, y), lanes, span);
                    if (span == 4)
                        PremultiplyAlphaRow(dst, n);
                }
                RunRecursiveGauss(c, in.data(), out.data(), h, lanes, scratch);
                for (int y = 0; y < h; ++y)
                    CopyStrip(img.GetBits(x0, y), out.data() + size_t(y) * size_t(lanes), lanes,
                              span);
            }
        },
        [&](int done) { Report(progress, int(49LL * done / pieces)); });
    Report(progress, 49);
}

void FCPixelBlur_Gauss_IIR::RowPass(FCObjImage& img, FCProgressSink* progress) const
{
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    Coefficients c;
    ComputeRecursiveGaussCoefficients(m_nHorz, c);
    const int pieces = (h + kRowsPerPiece - 1) / kRowsPerPiece;
    const auto rowsDone = [&](int done) {
        const int rows = std::min(h, done * kRowsPerPiece);
        Report(progress, int(50 + 50LL * (rows - 1) / h));
    };
    FCThreadPool::Instance().ForEach(
        pieces,
        [&](int piece) {
            thread_local std::vector<BYTE> in, out;
            thread_local Scratch scratch;
            const int end = std::min(h, (piece + 1) * kRowsPerPiece);
            for (int y0 = piece * kRowsPerPiece; y0 < end; y0 += kRowBlock) {
                const int n = std::min(kRowBlock, end - y0);
                const int lanes = n * span;
                in.resize(size_t(w) * size_t(lanes));
                out.resize(in.size());
                // Sample j of the block is column j of each of its rows.
                for (int r = 0; r < n; ++r)
                    Interleave(img.GetBits(0, y0 + r), in.data() + size_t(r * span), w, span, lanes,
                               true);
                RunRecursiveGauss(c, in.data(), out.data(), w, lanes, scratch);
                for (int r = 0; r < n; ++r) {
                    BYTE* dst = img.GetBits(0, y0 + r);
                    Interleave(dst, out.data() + size_t(r * span), w, span, lanes, false);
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

bool FCPixelBlur_Gauss_IIR::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key).Int("Horz", m_nHorz).Int("Vert", m_nVert).Ok();
}

bool FCPixelBlur_Gauss_IIR::LoadFromRegistry(const std::string& key)
{
    const bool ok = FCProcessorSettingsReader(key).Int("Horz", m_nHorz).Int("Vert", m_nVert).Ok();
    m_nHorz = std::max(m_nHorz, 2);
    m_nVert = std::max(m_nVert, 2);
    return ok;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlur_Gauss_IIR::Clone() const
{
    return std::make_unique<FCPixelBlur_Gauss_IIR>(*this);
}
