/*
 * Works out each pixel from a square window around it: a directional relief in gray, the most
 * frequent gray level, the median gray level, or a sum weighted by an integer kernel.
 * OnEnterProcess has to run first, as it prepares a bordered copy of the unprocessed pixels, which
 * ProcessPixel reads while the image is overwritten in place. The copy is shifted by its margin,
 * so a window starting at (x, y) in it surrounds image pixel (x, y). The edge and sharpen filters
 * only supply kernels to the convolution and refit them after a load.
 */
#include "effects/Neighbourhood.h"

#include "effects/QuarterTurns.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr char kAngle[] = "Angle";
constexpr char kWeights[] = "Weights";
constexpr char kRadius[] = "Radius";
constexpr char kLength[] = "Length";
constexpr char kSize[] = "Size";
constexpr char kBlock[] = "Block";
constexpr char kDivisor[] = "Divisor";
constexpr char kOffset[] = "Offset";
// Largest window side a stored value may ask for; beyond it the kernel alone would take
// gigabytes.
constexpr int kMaxBlock = 201;

// The backup of the image, grown by a margin of repeated edge pixels.
void BackupGrown(FCSinglePixelProcessBase& proc, FCObjImage& img, int margin)
{
    // The backup is a copy, so img keeps its size. With a margin of 1, image pixel (0, 0) sits at
    // (1, 1) in the backup, the centre of the 3 x 3 window that starts at (0, 0) there.
    proc.SetBackupImage(&img);
    proc.GetBackupImage()->GrowByBorder(true, margin, margin, margin, margin);
}
} // namespace

// --- emboss -------------------------------------------------------------------------------

FCPixelEmboss::FCPixelEmboss(int nAngle) : m_nAngle(nAngle)
{
    const double a = nAngle * kPi / 180;
    // Opposite weights are cosines half a turn apart, so they cancel and a flat area sums to about
    // 0. At angle 0 the middle row is 1, 0, -1: the level before the pixel minus the level after
    // it.
    const double w[3][3] = {{std::cos(a + kPi / 4), std::cos(a + kPi / 2), std::cos(a + 3 * kPi / 4)},
                            {std::cos(a), 0, std::cos(a + kPi)},
                            {std::cos(a - kPi / 4), std::cos(a - kPi / 2), std::cos(a - 3 * kPi / 4)}};
    std::memcpy(m_Weights, w, sizeof(m_Weights));
}

void FCPixelEmboss::OnEnterProcess(FCObjImage& img)
{
    // Only the gray levels of the unchanged image are read, so they are all the backup keeps:
    // one byte a pixel with a margin of 1 repeating the edge, as the grown colour copy would.
    const int w = img.Width(), h = img.Height(), span = img.ColorBits() / 8;
    m_nGrayPitch = w + 2;
    m_Gray.resize(size_t(m_nGrayPitch) * (h + 2));
    for (int gy = 0; gy < h + 2; ++gy) {
        const BYTE* p = img.GetBits(0, std::clamp(gy - 1, 0, h - 1));
        BYTE* g = &m_Gray[size_t(gy) * m_nGrayPitch];
        for (int x = 0; x < w; ++x, p += span)
            g[x + 1] = BYTE(FGrayValue(p));
        // The side margins can be set only once the row is filled, as they repeat its first and
        // last level.
        g[0] = g[1];
        g[w + 1] = g[w];
    }
}

void FCPixelEmboss::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        const BYTE* g = &m_Gray[size_t(y + i) * m_nGrayPitch + x];
        s += g[0] * m_Weights[i][0] + g[1] * m_Weights[i][1] + g[2] * m_Weights[i][2];
    }
    // Truncated before the 128 is added; limited in doubles so that loaded weights cannot
    // overflow the conversion.
    const double t = std::isnan(s) ? 0.0 : std::clamp(std::trunc(s), -1000.0, 1000.0);
    // With weights that cancel, a flat area gives 128; a sum of -3.7 gives 125. A fourth byte, if
    // the pixel has one, stays as it was.
    p[0] = p[1] = p[2] = BYTE(FClamp0255(int(t) + 128));
}

const OptionFields<FCPixelEmboss>& FCPixelEmboss::Fields()
{
    using namespace processorfields;
    using C = FCPixelEmboss;
    static const OptionFields<C> fields(
        {
            Value(kAngle, &C::m_nAngle),
            // The weights as nine little-endian doubles, row by row; a block of another length changes
            // nothing, not even the angle.
            ReadFirst(Value(kWeights, &C::m_Weights)),
        });
    return fields;
}

bool FCPixelEmboss::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelEmboss::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelEmboss::Clone() const
{
    return std::make_unique<FCPixelEmboss>(m_nAngle);
}

// --- oil paint ----------------------------------------------------------------------------

FCPixelOilPaint::FCPixelOilPaint(int nRadius)
    : m_nRadius(std::clamp(nRadius, 1, kMaxBlock / 2)), m_nLength(2 * m_nRadius + 1)
{
}

void FCPixelOilPaint::OnEnterProcess(FCObjImage& img)
{
    BackupGrown(*this, img, m_nRadius);
    // The gray image is made from the grown backup, not from img, so a position found in one can
    // be read in the other.
    m_ImgGray = *m_pImgOld;
    FCPixelConvertTo8BitGray gray;
    m_ImgGray.ApplyProcessor(gray);
}

void FCPixelOilPaint::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // Counts how often each level occurs and remembers the pixel that brought the leading level to
    // its count. For levels 10, 20, 20, 10 that is the second 20, as the later 10 only equals its
    // count of 2.
    int counts[256] = {};
    int best = 0, bx = x, by = y;
    for (int i = 0; i < m_nLength; ++i) {
        const BYTE* g = m_ImgGray.GetBits(x, y + i);
        for (int j = 0; j < m_nLength; ++j) {
            // Ties keep the level that reached the count first.
            if (++counts[g[j]] > best) {
                best = counts[g[j]];
                bx = x + j;
                by = y + i;
            }
        }
    }
    std::memcpy(p, m_pImgOld->GetBits(bx, by), 3);
}

const OptionFields<FCPixelOilPaint>& FCPixelOilPaint::Fields()
{
    using namespace processorfields;
    using C = FCPixelOilPaint;
    static const OptionFields<C> fields(
        {
            Value(kRadius, &C::m_nRadius),
            Value(kLength, &C::m_nLength),
        },
        [](C& p) {
            // The brush always follows from the radius, so the window stays inside the grown backup.
            p.m_nRadius = std::clamp(p.m_nRadius, 1, kMaxBlock / 2);
            // The stored length is read but replaced here: a radius of 250 becomes 100 and the
            // length 201.
            p.m_nLength = 2 * p.m_nRadius + 1;
        });
    return fields;
}

bool FCPixelOilPaint::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelOilPaint::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelOilPaint::Clone() const
{
    return std::make_unique<FCPixelOilPaint>(m_nRadius);
}

// --- median -------------------------------------------------------------------------------

FCPixelMedianFilter::FCPixelMedianFilter(int nSize) : m_nSize(std::clamp(nSize, 2, kMaxBlock)) {}

void FCPixelMedianFilter::OnEnterProcess(FCObjImage& img)
{
    m_Work.resize(size_t(m_nSize) * m_nSize);
    // Half the size is enough margin for odd and even sizes: 3 reads from one pixel before to one
    // pixel after, 2 reads the pixel before and the pixel itself.
    BackupGrown(*this, img, m_nSize / 2);
    const FCObjImage& old = *m_pImgOld;
    const int span = old.ColorBits() / 8;
    m_nGrayPitch = old.Width();
    m_Gray.resize(size_t(old.Width()) * old.Height());
    for (int y = 0; y < old.Height(); ++y) {
        const BYTE* p = old.GetBits(0, y);
        BYTE* g = &m_Gray[size_t(y) * m_nGrayPitch];
        for (int x = 0; x < old.Width(); ++x, p += span)
            g[x] = BYTE(FGrayValue(p));
    }
}

void FCPixelMedianFilter::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    const int n = m_nSize;
    uint32_t* e = m_Work.data();
    // Level, window row and window column are packed into one number, so ordering the numbers
    // orders by gray level and the position travels along. Row and column have 8 bits each, enough
    // because kMaxBlock keeps them at 200 or less.
    for (int i = 0; i < n; ++i) {
        const BYTE* g = &m_Gray[size_t(y + i) * m_nGrayPitch + x];
        for (int j = 0; j < n; ++j)
            *e++ = uint32_t(g[j]) << 16 | uint32_t(i << 8 | j);
    }
    // Only the entry in the middle of the order is needed, not the whole sort.
    const size_t mid = m_Work.size() / 2;
    // Positions differ, so no two entries are equal and ties in gray level go by row, then column.
    // Size 3 takes entry 4 of 0 to 8; size 2 takes entry 2 of 0 to 3.
    std::nth_element(m_Work.begin(), m_Work.begin() + mid, m_Work.end());
    const uint32_t pos = m_Work[mid] & 0xFFFF;
    std::memcpy(p, m_pImgOld->GetBits(x + int(pos & 0xFF), y + int(pos >> 8)), 3);
}

const OptionFields<FCPixelMedianFilter>& FCPixelMedianFilter::Fields()
{
    using namespace processorfields;
    using C = FCPixelMedianFilter;
    static const OptionFields<C> fields(
        {
            Value(kSize, &C::m_nSize),
        },
        [](C& p) {
            p.m_nSize = std::clamp(p.m_nSize, 2, kMaxBlock);
        });
    return fields;
}

bool FCPixelMedianFilter::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelMedianFilter::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelMedianFilter::Clone() const
{
    return std::make_unique<FCPixelMedianFilter>(*this);
}

// --- convolution --------------------------------------------------------------------------

void FCPixelConvolute::AssignKernel(const int* pKernel, int nBlock, int nDivisor, int nOffset)
{
    if (!pKernel || nBlock <= 0)
        return;
    m_Kernel.assign(pKernel, pKernel + size_t(nBlock) * nBlock);
    m_nBlock = nBlock;
    // A divisor of 1 or more keeps ProcessPixel from dividing by 0 or flipping the sign of the
    // sum.
    m_nDivisor = std::max(nDivisor, 1);
    m_nOffset = nOffset;
}

void FCPixelConvolute::OnEnterProcess(FCObjImage& img)
{
    BackupGrown(*this, img, m_nBlock / 2);
}

void FCPixelConvolute::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    const int span = m_pImgOld->ColorBits() / 8;
    long long sum[3] = {0, 0, 0};
    const int* w = m_Kernel.data();
    for (int i = 0; i < m_nBlock; ++i) {
        const BYTE* q = m_pImgOld->GetBits(x, y + i);
        for (int j = 0; j < m_nBlock; ++j, ++w, q += span) {
            sum[0] += q[0] * *w;
            sum[1] += q[1] * *w;
            sum[2] += q[2] * *w;
        }
    }
    // The division drops the fraction before the offset is added. For sharpening with strength 20
    // (centre 28, eight times -1), a flat level of 100 sums to 2800 - 800 = 2000 and, divided by
    // 20, stays 100.
    for (int c = 0; c < 3; ++c)
        p[c] = BYTE(std::clamp<long long>(sum[c] / m_nDivisor + m_nOffset, 0, 255));
}

const OptionFields<FCPixelConvolute>& FCPixelConvolute::Fields()
{
    using namespace processorfields;
    using C = FCPixelConvolute;
    static const OptionFields<C> fields(
        {
            // Read after the divisor and offset: the classes that make their own kernel make it
            // anew from the stored size and divisor.
            ReadLast(Number<C>(
                kBlock, [](const C& p) { return p.m_nBlock; },
                [](C& p, int block) {
                    // Limited before the call, because FitKernelToLoaded works with the divisor it
                    // finds in the object.
                    p.m_nDivisor = std::max(p.m_nDivisor, 1);
                    p.FitKernelToLoaded(block);
                })),
            Value(kDivisor, &C::m_nDivisor),
            Value(kOffset, &C::m_nOffset),
        },
        [](C& p) {
            p.m_nDivisor = std::max(p.m_nDivisor, 1);
        });
    return fields;
}

bool FCPixelConvolute::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelConvolute::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelConvolute::Clone() const
{
    auto copy = std::make_unique<FCPixelConvolute>();
    copy->AssignKernel(m_Kernel.data(), m_nBlock, m_nDivisor, m_nOffset);
    copy->SetBackupImage(m_pImgOld.get());
    return copy;
}

// --- detect edges -------------------------------------------------------------------------

FCPixelDetectEdges::FCPixelDetectEdges(int nRadius)
{
    MakeKernel(nRadius);
}

void FCPixelDetectEdges::MakeKernel(int nRadius)
{
    const int r = std::clamp(nRadius, 1, kMaxBlock / 2), n = 2 * r + 1;
    std::vector<int> kernel(size_t(n) * n, -1);
    // The side is odd, so this entry is the exact centre. Radius 1 gives 8 against eight times -1;
    // the weights sum to 0, so flat areas turn black.
    kernel[kernel.size() / 2] = n * n - 1;
    AssignKernel(kernel.data(), n, 1, 0);
}

void FCPixelDetectEdges::FitKernelToLoaded(int nStoredBlock)
{
    if (nStoredBlock != m_nBlock) {
        // MakeKernel resets divisor and offset to 1 and 0, so the loaded values are put back
        // afterwards. A stored block of 5 gives radius 2 and block 5; an even 4 gives radius 1 and
        // block 3.
        const int divisor = m_nDivisor, offset = m_nOffset;
        MakeKernel((nStoredBlock - 1) / 2);
        m_nDivisor = divisor;
        m_nOffset = offset;
    }
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelDetectEdges::Clone() const
{
    // The inherited Clone would return a plain convolution, which cannot rebuild its kernel after
    // a load.
    return std::make_unique<FCPixelDetectEdges>(*this);
}

// --- sharp --------------------------------------------------------------------------------

FCPixelSharp::FCPixelSharp(int nStrength)
{
    MakeKernel(nStrength);
}

void FCPixelSharp::MakeKernel(int nStrength)
{
    // Limited so that the centre weight times 255 stays far inside 32 bits.
    m_nStrength = std::clamp(nStrength, -1000000, 1000000);
    std::vector<int> kernel(9, -1);
    // The weights sum to the strength, which is also the divisor from 1 upwards, so flat areas
    // keep their level. Strength 0 gives centre 8 and divisor 1, the edge kernel of radius 1.
    kernel[4] = m_nStrength + 8;
    AssignKernel(kernel.data(), 3, std::max(m_nStrength, 1), 0);
}

void FCPixelSharp::FitKernelToLoaded(int nStoredBlock)
{
    // A held kernel that already gives the stored divisor stays (strengths below 1 share
    // divisor 1); otherwise the divisor is the strength.
    if (m_nDivisor != std::max(m_nStrength, 1)) {
        // Held strength 20 and stored divisor 30 lead to centre 38 and divisor 30. MakeKernel
        // clears the offset, so the loaded one is kept aside. The stored block plays no part, as
        // this kernel is 3 x 3.
        const int offset = m_nOffset;
        MakeKernel(m_nDivisor);
        m_nOffset = offset;
    }
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSharp::Clone() const
{
    return std::make_unique<FCPixelSharp>(*this);
}
