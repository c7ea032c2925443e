#include "effects/Blur.h"

#include "imaging/FCObjImage.h"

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

void FCPixelBlur_Gauss_IIR::RunRecursiveGauss(const Coefficients& c, const BYTE* pIn, BYTE* pOut,
                                              int nLength, int nLanes, std::vector<double>& vp,
                                              std::vector<double>& vm)
{
    // Lanes are independent, so running them side by side keeps each lane's sums in exactly
    // the order of a single line while the inner loops stay on contiguous memory. The causal
    // sums are kept for the whole line; of the anti-causal ones only the last four rows are
    // needed, and each output is written as soon as its anti-causal sum is known.
    const size_t L = size_t(nLength), K = size_t(nLanes);
    vp.resize(L * K);
    vm.assign(5 * K, 0.0);
    const BYTE* first = pIn;
    const BYTE* last = pIn + (L - 1) * K;

    for (size_t j = 0; j < L; ++j) {
        double* vpj = vp.data() + j * K;
        const BYTE* in0 = pIn + j * K;
        if (j >= 4) {
            const BYTE *in1 = in0 - K, *in2 = in1 - K, *in3 = in2 - K, *in4 = in3 - K;
            const double *p1 = vpj - K, *p2 = p1 - K, *p3 = p2 - K, *p4 = p3 - K;
            for (size_t k = 0; k < K; ++k) {
                double v = c.np[0] * in0[k];
                v += c.np[1] * in1[k] - c.dp[1] * p1[k];
                v += c.np[2] * in2[k] - c.dp[2] * p2[k];
                v += c.np[3] * in3[k] - c.dp[3] * p3[k];
                v += c.np[4] * in4[k] - c.dp[4] * p4[k];
                vpj[k] = v;
            }
            continue;
        }
        // The first samples: the terms before the line take the first sample's value.
        for (size_t k = 0; k < K; ++k) {
            double v = c.np[0] * in0[k];
            for (size_t i = 1; i <= j; ++i)
                v += c.np[i] * pIn[(j - i) * K + k] - c.dp[i] * vp[(j - i) * K + k];
            for (size_t i = j + 1; i <= 4; ++i)
                v += (c.np[i] - c.bp[i]) * first[k];
            vpj[k] = v;
        }
    }

    const auto ring = [&](size_t m) { return vm.data() + (m % 5) * K; };
    for (size_t j = 0; j < L; ++j) {
        const size_t m = L - 1 - j;
        double* vmm = ring(m);
        const double* vpm = vp.data() + m * K;
        const BYTE* in0 = pIn + m * K;
        BYTE* out = pOut + m * K;
        if (j >= 4) {
            const BYTE *in1 = in0 + K, *in2 = in1 + K, *in3 = in2 + K, *in4 = in3 + K;
            const double *m1 = ring(m + 1), *m2 = ring(m + 2), *m3 = ring(m + 3), *m4 = ring(m + 4);
            for (size_t k = 0; k < K; ++k) {
                double v = c.nm[0] * in0[k];
                v += c.nm[1] * in1[k] - c.dm[1] * m1[k];
                v += c.nm[2] * in2[k] - c.dm[2] * m2[k];
                v += c.nm[3] * in3[k] - c.dm[3] * m3[k];
                v += c.nm[4] * in4[k] - c.dm[4] * m4[k];
                vmm[k] = v;
                const double sum = vpm[k] + v;
                out[k] = sum <= 0 ? 0 : (sum >= 255 ? 255 : BYTE(int(sum)));
            }
            continue;
        }
        for (size_t k = 0; k < K; ++k) {
            double v = c.nm[0] * in0[k];
            for (size_t i = 1; i <= j; ++i)
                v += c.nm[i] * pIn[(m + i) * K + k] - c.dm[i] * ring(m + i)[k];
            for (size_t i = j + 1; i <= 4; ++i)
                v += (c.nm[i] - c.bm[i]) * last[k];
            vmm[k] = v;
            const double sum = vpm[k] + v;
            out[k] = sum <= 0 ? 0 : (sum >= 255 ? 255 : BYTE(int(sum)));
        }
    }
}

void FCPixelBlur_Gauss_IIR::PremultiplyAlphaRow(BYTE* pPixels, int nCount)
{
    for (int i = 0; i < nCount; ++i, pPixels += 4)
        for (int c = 0; c < 3; ++c)
            pPixels[c] = BYTE(int(pPixels[c] * pPixels[3] * (1.0 / 255)));
}

void FCPixelBlur_Gauss_IIR::UnpremultiplyAlphaRow(BYTE* pPixels, int nCount)
{
    for (int i = 0; i < nCount; ++i, pPixels += 4) {
        const int a = pPixels[3];
        if (a == 0 || a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            pPixels[c] = BYTE(std::min(255, pPixels[c] * 255 / a));
    }
}

namespace {
// Lines filtered side by side: columns per strip in the column pass, rows per block in the row
// pass. Small enough for the scratch sums to stay in the caches.
constexpr int kColumnStrip = 16;
constexpr int kRowBlock = 8;
} // namespace

void FCPixelBlur_Gauss_IIR::ColumnPass(FCObjImage& img, FCProgressSink* progress) const
{
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    Coefficients c;
    ComputeRecursiveGaussCoefficients(m_nVert, c);
    std::vector<BYTE> in, out;
    std::vector<double> vp, vm;
    for (int x0 = 0; x0 < w; x0 += kColumnStrip) {
        const int n = std::min(kColumnStrip, w - x0);
        const int lanes = n * span;
        in.resize(size_t(h) * size_t(lanes));
        out.resize(in.size());
        for (int y = 0; y < h; ++y) {
            BYTE* dst = in.data() + size_t(y) * size_t(lanes);
            std::memcpy(dst, img.GetBits(x0, y), size_t(lanes));
            if (span == 4)
                PremultiplyAlphaRow(dst, n);
        }
        RunRecursiveGauss(c, in.data(), out.data(), h, lanes, vp, vm);
        for (int y = 0; y < h; ++y)
            std::memcpy(img.GetBits(x0, y), out.data() + size_t(y) * size_t(lanes), size_t(lanes));
        for (int x = x0; x < x0 + n; ++x)
            Report(progress, x * 50 / w);
    }
}

void FCPixelBlur_Gauss_IIR::RowPass(FCObjImage& img, FCProgressSink* progress) const
{
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    Coefficients c;
    ComputeRecursiveGaussCoefficients(m_nHorz, c);
    std::vector<BYTE> in, out;
    std::vector<double> vp, vm;
    for (int y0 = 0; y0 < h; y0 += kRowBlock) {
        const int n = std::min(kRowBlock, h - y0);
        const int lanes = n * span;
        in.resize(size_t(w) * size_t(lanes));
        out.resize(in.size());
        // Sample j of the block is column j of each of its rows.
        for (int r = 0; r < n; ++r) {
            const BYTE* src = img.GetBits(0, y0 + r);
            for (int x = 0; x < w; ++x)
                std::memcpy(in.data() + size_t(x) * size_t(lanes) + size_t(r * span),
                            src + x * span, size_t(span));
        }
        RunRecursiveGauss(c, in.data(), out.data(), w, lanes, vp, vm);
        for (int r = 0; r < n; ++r) {
            BYTE* dst = img.GetBits(0, y0 + r);
            for (int x = 0; x < w; ++x)
                std::memcpy(dst + x * span,
                            out.data() + size_t(x) * size_t(lanes) + size_t(r * span),
                            size_t(span));
            if (span == 4)
                UnpremultiplyAlphaRow(dst, w);
            Report(progress, (y0 + r) * 50 / h + 50);
        }
    }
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
