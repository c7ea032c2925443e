/*
 * Gives an image new dimensions, either by bicubic filtering or by picking the nearest source
 * pixel, and works out which dimensions a chosen mode asks for. The smooth path first tabulates,
 * for each axis, which source samples feed a target position and with what weight, then filters
 * rows horizontally and blends those rows vertically. The other path moves whole pixels and so
 * suits 8-bit palette images too. FCPixelSize computes the target size, leaves the image alone if
 * a side comes out as 0 and otherwise hands over to one of the two paths.
 */
#include "effects/Resize.h"

#include "imaging/FCObjImage.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

// The margin of repeated edge pixels the smooth resize reads beyond the picture.
constexpr int kResizeMargin = 10;

// Bicubic kernel with a = -0.5.
double Cubic(double x)
{
    // The curve is 1 at distance 0, 0 at distances 1 and 2, and negative between those two.
    // Halfway between samples the four weights are -0.0625, 0.5625, 0.5625 and -0.0625, which sum
    // to 1.
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x <= 1)
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2)
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// The source samples and weights of every target position along one axis. Shrinking widens the
// kernel by the scale so that every source pixel takes part (no aliasing).
struct AxisTaps
{
    std::vector<int> first, count;
    std::vector<float> weights; // count[i] entries from i * maxCount
    int maxCount = 0;

    AxisTaps(int srcLen, int offset, int srcCount, int dstLen)
    {
        const double scale = double(dstLen) / srcCount;
        const double widen = scale < 1 ? 1 / scale : 1.0;
        // Reducing 100 samples to 50 gives a widen of 2 and a support of 4, so up to 9 samples
        // take part; the extra 1 in maxCount covers a centre lying exactly on a sample.
        const double support = 2 * widen;
        maxCount = int(std::ceil(2 * support)) + 1;
        first.resize(size_t(dstLen));
        count.resize(size_t(dstLen));
        weights.assign(size_t(dstLen) * size_t(maxCount), 0.0f);
        std::vector<double> w(static_cast<size_t>(maxCount));
        for (int i = 0; i < dstLen; ++i) {
            // Pixel middles are matched, not left edges: at half size, target 0 lies between
            // source samples 0 and 1, which is 10.5 once the margin is added.
            const double centre = (i + 0.5) / scale - 0.5 + offset;
            // A strong reduction can reach beyond the margin: 1000 to 100 gives a support of 20
            // around 14.5, so lo is cut to 0. Dividing by sum below makes up for the samples cut
            // off.
            const int lo = std::max(int(std::ceil(centre - support)), 0);
            const int hi = std::min(int(std::floor(centre + support)), srcLen - 1);
            double sum = 0;
            int n = 0;
            for (int k = lo; k <= hi && n < maxCount; ++k, ++n) {
                w[size_t(n)] = Cubic((k - centre) / widen);
                sum += w[size_t(n)];
            }
            if (n == 0 || sum == 0) {
                // Cannot happen with the margin in place; keep the nearest sample.
                first[size_t(i)] = std::clamp(int(std::lround(centre)), 0, srcLen - 1);
                count[size_t(i)] = 1;
                weights[size_t(i) * size_t(maxCount)] = 1.0f;
                continue;
            }
            first[size_t(i)] = lo;
            count[size_t(i)] = n;
            for (int k = 0; k < n; ++k)
                weights[size_t(i) * size_t(maxCount) + size_t(k)] = float(w[size_t(k)] / sum);
        }
    }
};

// Resamples src into dst (both 24 or 32 bits of the same depth) as if src were grown by the
// margin with its edge pixels repeated: margin samples read the nearest edge pixel. At 32 bits
// the colours are weighted by alpha, so transparent pixels add no colour.
void ResampleBicubic(const FCObjImage& src, FCObjImage& dst)
{
    const int span = src.ColorBits() / 8;
    const int w0 = src.Width(), h0 = src.Height();
    const int gw = w0 + 2 * kResizeMargin, gh = h0 + 2 * kResizeMargin;
    const int dw = dst.Width(), dh = dst.Height();
    const AxisTaps hx(gw, kResizeMargin, w0, dw);
    const AxisTaps vy(gh, kResizeMargin, h0, dh);

    // Source rows filtered horizontally, kept in a ring as the vertical window moves down.
    const int ringSize = vy.maxCount;
    std::vector<std::vector<float>> ring(size_t(ringSize), std::vector<float>(size_t(dw) * 4));
    // -1 marks an empty slot. A target row needs at most maxCount consecutive source rows, so each
    // gets its own slot and the pointers gathered in rows stay valid until they are blended. With
    // 5 slots, rows 9 to 12 use slots 4, 0, 1 and 2.
    std::vector<int> ringRow(size_t(ringSize), -1);
    std::vector<float> line(size_t(gw) * 4);
    const auto filteredRow = [&](int row) -> const float* {
        const size_t slot = size_t(row % ringSize);
        if (ringRow[slot] == row)
            return ring[slot].data();
        const BYTE* srcRow = src.GetBits(0, std::clamp(row - kResizeMargin, 0, h0 - 1));
        for (int x = 0; x < gw; ++x) {
            const BYTE* p = srcRow + std::clamp(x - kResizeMargin, 0, w0 - 1) * span;
            // At 24 bits alpha counts as 255 and the factor is 1. At 32 bits a colour of 200 with
            // alpha 128 goes in as about 100, and the factor 255 / a further down brings it back
            // to 200.
            const float a = span == 4 ? p[3] : 255.0f;
            const float k = a * (1.0f / 255.0f);
            line[size_t(x) * 4 + 0] = p[0] * k;
            line[size_t(x) * 4 + 1] = p[1] * k;
            line[size_t(x) * 4 + 2] = p[2] * k;
            line[size_t(x) * 4 + 3] = a;
        }
        float* out = ring[slot].data();
        for (int x = 0; x < dw; ++x, out += 4) {
            const float* wt = &hx.weights[size_t(x) * size_t(hx.maxCount)];
            const float* s = &line[size_t(hx.first[size_t(x)]) * 4];
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < hx.count[size_t(x)]; ++k, s += 4)
                for (int c = 0; c < 4; ++c)
                    acc[c] += wt[k] * s[c];
            for (int c = 0; c < 4; ++c)
                out[c] = acc[c];
        }
        ringRow[slot] = row;
        return ring[slot].data();
    };

    std::vector<const float*> rows(size_t(vy.maxCount));
    std::vector<float> acc(size_t(dw) * 4);
    for (int y = 0; y < dh; ++y) {
        const int n = vy.count[size_t(y)];
        const float* wt = &vy.weights[size_t(y) * size_t(vy.maxCount)];
        for (int k = 0; k < n; ++k)
            rows[size_t(k)] = filteredRow(vy.first[size_t(y)] + k);
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = 0; k < n; ++k) {
            const float wk = wt[k];
            const float* r = rows[size_t(k)];
            float* a = acc.data();
            // Blocks of a fixed size let the compiler use vector registers; acc holds dw * 4
            // values, a multiple of 4.
            size_t i = 0;
            for (; i + 16 <= acc.size(); i += 16)
                for (size_t u = 0; u < 16; ++u)
                    a[i + u] += wk * r[i + u];
            for (; i < acc.size(); ++i)
                a[i] += wk * r[i];
        }
        BYTE* out = dst.GetBits(0, y);
        for (int x = 0; x < dw; ++x, out += span) {
            const float* v = &acc[size_t(x) * 4];
            const float a = std::clamp(v[3], 0.0f, 255.0f);
            if (span == 4) {
                out[3] = BYTE(std::lround(a));
                // An alpha that rounds to 0 ends here, which also keeps 255 / a from dividing by
                // 0.
                if (out[3] == 0) {
                    out[0] = out[1] = out[2] = 0;
                    continue;
                }
            }
            const float k = span == 4 ? 255.0f / a : 1.0f;
            // Negative weights can push a value below 0 or above 255 next to a hard edge, hence
            // the clamp before the conversion to a byte.
            for (int c = 0; c < 3; ++c)
                out[c] = BYTE(std::lround(std::clamp(v[c] * k, 0.0f, 255.0f)));
        }
    }
}

} // namespace

void ResizeImageGdiplus(FCObjImage& img, int nWidth, int nHeight, int nInterpolationMode)
{
    if (!img.IsValidImage() || nWidth <= 0 || nHeight <= 0 || img.ColorBits() < 16)
        return;
    if (img.ColorBits() == 16)
        img.ConvertToTrueColor(24);
    // The result is built apart from img, so a failed Create leaves the picture at its old size.
    FCObjImage out;
    if (!out.Create(nWidth, nHeight, img.ColorBits()))
        return;
    // Every interpolation mode the program asks for is the high-quality bicubic one.
    (void)nInterpolationMode;
    ResampleBicubic(img, out);
    // Kept aside because img is replaced as a whole by the next line.
    const POINT pos = img.GetGraphObjPos();
    img = out;
    img.SetGraphObjPos(pos);
}

void Stretch(FCObjImage& img, int nWidth, int nHeight)
{
    if (!img.IsValidImage() || nWidth <= 0 || nHeight <= 0 || img.ColorBits() < 8 ||
        (img.Width() == nWidth && img.Height() == nHeight))
        return;
    const FCObjImage old(img);
    if (!img.Create(nWidth, nHeight, old.ColorBits()))
        return;
    if (old.ColorBits() <= 8)
        img.CopyPalette(old);
    const int span = old.ColorBits() / 8;
    const int w0 = old.Width(), h0 = old.Height();
    // Byte offsets of the source columns, worked out once for all rows. Rounding down keeps them
    // in range: from 100 to 250 columns, the last one, 249, reads 24900 / 250 = 99.
    std::vector<int> columns(static_cast<size_t>(nWidth));
    for (int x = 0; x < nWidth; ++x)
        columns[size_t(x)] = int(1LL * x * w0 / nWidth) * span;
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* src = old.GetBits(0, int(1LL * y * h0 / nHeight));
        BYTE* dst = img.GetBits(0, y);
        for (int x = 0; x < nWidth; ++x, dst += span)
            CopyPixelBytes(dst, src + columns[size_t(x)], span);
    }
}

int FCPixelSize::PresetPercent(int nPreset)
{
    static const int kPercent[] = {500, 400, 300, 200, 100, 75, 50, 33, 20};
    return nPreset >= 0 && nPreset < int(std::size(kPercent)) ? kPercent[nPreset] : 100;
}

void FCPixelSize::TargetSize(int w, int h, int& nWidth, int& nHeight) const
{
    // w and h must not be 0, as two modes divide by them. A mode not listed below keeps these
    // starting values and so the size.
    long long tw = w, th = h;
    switch (m_nMode) {
    case kScaleFactor:
        // Percentages round down, so 2 pixels at 33 percent become 0, and ProcessWholeImage then
        // leaves the image alone.
        tw = 1LL * w * PresetPercent(m_nPreset) / 100;
        th = 1LL * h * PresetPercent(m_nPreset) / 100;
        break;
    case kPercentage:
        tw = 1LL * w * m_nWidthPercent / 100;
        th = 1LL * h * m_nHeightPercent / 100;
        break;
    case kByWidth:
        tw = m_nByWidth;
        th = 1LL * h * m_nByWidth / w;
        break;
    case kByHeight:
        th = m_nByHeight;
        tw = 1LL * w * m_nByHeight / h;
        break;
    case kFixedSize:
        tw = m_nFixedWidth;
        th = m_nFixedHeight;
        break;
    default:
        break;
    }
    nWidth = int(std::clamp<long long>(tw, 0, INT_MAX));
    nHeight = int(std::clamp<long long>(th, 0, INT_MAX));
}

void FCPixelSize::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    int w = 0, h = 0;
    TargetSize(img.Width(), img.Height(), w, h);
    if (w <= 0 || h <= 0)
        return;
    // An image below 16 bits stays unchanged on the smooth path, while Stretch takes 8 bits as
    // well.
    if (m_nSmooth == 1)
        ResizeImageGdiplus(img, w, h, kInterpolationHighQualityBicubic);
    else
        Stretch(img, w, h);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSize::Clone() const
{
    return std::make_unique<FCPixelSize>(*this);
}
