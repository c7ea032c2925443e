/*
 * Maps each target pixel back to a point of the backup image and samples it there. The base
 * ProcessPixel drives the path: it asks the derived GetSourcePoint for a point, clamps it, splits
 * it into whole and fractional parts and passes four neighbours to InterpolateBilinear.
 * OnEnterProcess has to run first, because it sets the backup; the cylinder and the ribbon also
 * fill a table with one entry per column there. Setting ranges are enforced in the constructors
 * and again in the Fields() callbacks, since loaded values do not pass through a constructor.
 */
#include "effects/Distort.h"

#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Serves two tests: fractions this small count as zero in the interpolation, and a distance this
// small counts as the centre in the whirl.
constexpr double kEpsilon = 1.1920928955078125e-07;
// Source points beyond this can never address the image; they only pick the out-of-range colour.
constexpr double kCoordLimit = 2147483392.0;

// Keeps the later casts to int defined. The limit leaves room for one more step either way:
// 2147483392 + 1 and -2147483392 - 1 both still fit in an int.
double ClampCoord(double v)
{
    // std::clamp would pass a NaN through, so it is sent far outside the image instead.
    if (std::isnan(v))
        return -kCoordLimit;
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

int FloorPart(double v)
{
    // A cast truncates toward zero, so negatives are lowered by 1 first: -0.5 gives int(-1.5) =
    // -1. A whole negative such as -2.0 gives -3, and the fraction then becomes 1.0, which puts
    // all the weight on the neighbour at -2.
    return v >= 0 ? int(v) : int(v - 1);
}

double Lerp4(double a0, double a1, double a2, double a3, double fx, double fy)
{
    // Blends along x in both rows, then along y. Values 0, 100, 100, 200 with both fractions 0.5
    // give 50 for the top, 150 for the bottom and 100 as the result.
    const double top = a0 + fx * (a1 - a0);
    const double bottom = a2 + fx * (a3 - a2);
    return top + fy * (bottom - top);
}

// The aspect factors that make the wave and the whirl round on oblong images.
void AspectFactors(int w, int h, double& kx, double& ky)
{
    // The shorter side is scaled up to the longer one: 200 x 100 gives kx = 1 and ky = 2. Callers
    // multiply by the factors before measuring distances and divide by them afterwards.
    kx = w < h ? double(h) / w : 1.0;
    ky = h < w ? double(w) / h : 1.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Base

bool FCPixelBilinearDistord::ValidateImage(const FCObjImage& img)
{
    return FCSinglePixelProcessBase::ValidateImage(img) && img.Width() >= 2 && img.Height() >= 2;
}

void FCPixelBilinearDistord::OnEnterProcess(FCObjImage& img)
{
    // Sampling reads this backup while ProcessPixel writes to img, so finished pixels never feed
    // into later ones. Overrides call this version first.
    SetBackupImage(&img);
}

const BYTE* FCPixelBilinearDistord::OutOfRangeColour()
{
    // Static storage keeps the returned pointer valid for the whole program. In 32-bit images
    // alpha 0 gives this white no weight in a blend; in 24-bit images only the three white bytes
    // are read.
    static const BYTE kColour[4] = {255, 255, 255, 0};
    return kColour;
}

void FCPixelBilinearDistord::InterpolateBilinear(const BYTE* p0, const BYTE* p1, const BYTE* p2,
                                                 const BYTE* p3, double fx, double fy,
                                                 int nSpan, BYTE* pResult)
{
    // Starts opaque white. The branches below rely on it: the opaque case never sets alpha, and
    // the fully transparent case leaves the colour white.
    BYTE result[4] = {255, 255, 255, 255};
    const int n = nSpan == 4 ? 4 : 3;
    const auto same = [n](const BYTE* a, const BYTE* b) { return std::memcmp(a, b, n) == 0; };
    // Four equal neighbours or a point right on p0 need no arithmetic, so p0 is copied exactly,
    // without rounding.
    if ((same(p0, p1) && same(p0, p2) && same(p0, p3)) || (fx < kEpsilon && fy < kEpsilon)) {
        std::memcpy(result, p0, n);
    } else if (n == 4 && !(p0[3] == 255 && p1[3] == 255 && p2[3] == 255 && p3[3] == 255)) {
        // Colours are weighted by alpha so that transparent neighbours do not tint the edge. With
        // p0 at 200 and alpha 255, p1 at alpha 0, fx = 0.5 and fy = 0, alpha is 127, the weighted
        // sum is 25500, and 25500 / 127 gives back 200.
        const int alpha = int(Lerp4(p0[3], p1[3], p2[3], p3[3], fx, fy));
        if (alpha != 0) {
            for (int c = 0; c < 3; ++c) {
                const int v = int(Lerp4(p0[c] * p0[3], p1[c] * p1[3], p2[c] * p2[3],
                                        p3[c] * p3[3], fx, fy));
                // Alpha was truncated before the division, so the quotient can pass 255: an alpha
                // of 1.9 becomes 1, a sum of 484 stays 484, and the clamp is needed.
                result[c] = FClampByte(v / alpha);
            }
            result[3] = BYTE(alpha);
        } else {
            result[3] = 0;
        }
    } else {
        for (int c = 0; c < 3; ++c)
            result[c] = FClampByte(int(Lerp4(p0[c], p1[c], p2[c], p3[c], fx, fy)));
    }
    // The output is written last and from a local buffer, so pResult may overlap an input. Only n
    // bytes are touched, which protects the next pixel in 24-bit images.
    std::memcpy(pResult, result, n);
}

void FCPixelBilinearDistord::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    const FCObjImage* src = GetBackupImage();
    // The neighbours are read with the pixel size of img, so a backup of another depth cannot be
    // used; the pixel then stays as it is.
    if (!src || !src->IsValidImage() || src->ColorBits() != img.ColorBits())
        return;
    double sx = 0, sy = 0;
    if (!GetSourcePoint(x, y, sx, sy))
        return;
    // Must come before FloorPart, whose cast to int is undefined for NaN and for values outside
    // the int range.
    sx = ClampCoord(sx);
    sy = ClampCoord(sy);
    const int ix = FloorPart(sx), iy = FloorPart(sy);
    const double fx = sx - ix, fy = sy - iy;
    // Each neighbour is tested on its own, so a point half a pixel past the last column blends
    // that column equally with the out-of-range colour.
    const auto at = [src](int px, int py) -> const BYTE* {
        return src->IsInside(px, py) ? src->GetBits(px, py) : OutOfRangeColour();
    };
    InterpolateBilinear(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1), fx, fy,
                        img.ColorBits() / 8, pPixel);
}

// No values of its own: the key alone is written, and a load needs it there.
bool FCPixelBilinearDistord::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key).Ok();
}

bool FCPixelBilinearDistord::LoadFromRegistry(const std::string& key)
{
    return FCProcessorSettingsReader(key).Ok();
}

// ---------------------------------------------------------------------------------------------
// Cylinder

void FCPixelCylinder::OnEnterProcess(FCObjImage& img)
{
    FCPixelBilinearDistord::OnEnterProcess(img);
    const int w = img.Width();
    const double cx = w / 2.0;
    // Rebuilt for each run because the entries depend on the width. For w = 100, column 0 maps to
    // 0, column 25 to 33.3 and column 50 to 50, so the middle is stretched and the sides are
    // squeezed.
    m_ColumnTable.clear();
    m_ColumnTable.reserve(size_t(w));
    for (int i = 0; i < w; ++i)
        m_ColumnTable.push_back((w / kPi) * std::acos((cx - i) / cx));
}

bool FCPixelCylinder::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    // Covers a table that is empty or shorter than the image: such columns keep their pixels.
    if (x < 0 || size_t(x) >= m_ColumnTable.size())
        return false;
    sx = m_ColumnTable[size_t(x)];
    sy = y;
    return true;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelCylinder::Clone() const
{
    return std::make_unique<FCPixelCylinder>(*this);
}

// ---------------------------------------------------------------------------------------------
// Wave

FCPixelWave::FCPixelWave(int nWavelength, int nAmplitude, double fPhase)
    : m_dPhase(fPhase), m_nAmplitude(std::max(nAmplitude, 1)),
      m_nWavelength(2 * std::max(nWavelength, 1))
{
}

// The distance from the centre picks the phase of a sine, and the same offset is added on both
// axes, so points move along the diagonal. With a held wavelength of 20, amplitude 5 and phase 0,
// distance 5 gives an offset of 5 and distance 10 gives 0.
bool FCPixelWave::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    const FCObjImage* src = GetBackupImage();
    const int w = src->Width(), h = src->Height();
    const double cx = w / 2.0, cy = h / 2.0;
    double kx, ky;
    AspectFactors(w, h, kx, ky);
    const double dx = (x - cx) * kx, dy = (y - cy) * ky;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double a = m_nAmplitude * std::sin(d * 2 * kPi / m_nWavelength + m_dPhase);
    // Points pushed past an edge are held on it, so border pixels repeat instead of the
    // out-of-range colour showing.
    sx = std::clamp((a + dx) / kx + cx, 0.0, double(w - 1));
    sy = std::clamp((a + dy) / ky + cy, 0.0, double(h - 1));
    return true;
}

const OptionFields<FCPixelWave>& FCPixelWave::Fields()
{
    using namespace processorfields;
    using C = FCPixelWave;
    static const OptionFields<C> fields(
        {
            Value("Phase", &C::m_dPhase),
            Value("Amplitude", &C::m_nAmplitude),
            Value("Wavelength", &C::m_nWavelength),
        },
        [](C& p) {
            p.m_nAmplitude = std::max(p.m_nAmplitude, 1);
            // The stored value is the held, already doubled one, so it is not doubled again. It is
            // a divisor and must not be 0.
            p.m_nWavelength = std::max(p.m_nWavelength, 1);
            // The sine of an infinite or NaN phase is NaN, which would send every source point out
            // of range.
            if (!std::isfinite(p.m_dPhase))
            p.m_dPhase = 0.0;
        });
    return fields;
}

bool FCPixelWave::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelWave::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelWave::Clone() const
{
    // The constructor doubles its wavelength, so a held 20 passed through it would become 40. A
    // dummy 1 goes in and the held value is copied afterwards.
    auto p = std::make_unique<FCPixelWave>(1, m_nAmplitude, m_dPhase);
    p->m_nWavelength = m_nWavelength;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Whirl and pinch

FCPixelWhirlPinch::FCPixelWhirlPinch(double fWhirl, double fPinch)
    : m_dWhirl(std::clamp(fWhirl, -2 * kPi, 2 * kPi)), m_dPinch(std::clamp(fPinch, -1.0, 1.0))
{
}

bool FCPixelWhirlPinch::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    const FCObjImage* src = GetBackupImage();
    const int w = src->Width(), h = src->Height();
    const double cx = w / 2.0, cy = h / 2.0;
    double kx, ky;
    AspectFactors(w, h, kx, ky);
    double dx = (x - cx) * kx, dy = (y - cy) * ky;
    const double d = std::sqrt(dx * dx + dy * dy);
    // After the aspect scaling both half-axes equal r, so the affected area is the ellipse
    // touching all four edges.
    const double r = std::max(cx, cy);
    // Leaves the exact centre alone, where the sine below is 0 and a negative power of it is
    // infinite, and everything from the rim outward.
    if (d < kEpsilon || d >= r)
        return false;
    const double t = d / r;
    // The factor is 1 at the rim, so the effect joins its surroundings without a jump. At t = 0.5
    // with pinch 0.5 it is about 1.19: the source lies further out and the content shrinks toward
    // the centre. A negative pinch does the reverse.
    const double f = std::pow(std::sin(t * kPi / 2), -m_dPinch);
    dx *= f;
    dy *= f;
    // The turn fades with the square of the distance to the rim: a quarter of the whirl at t =
    // 0.5, none at t = 1.
    const double angle = m_dWhirl * (1 - t) * (1 - t);
    const double c = std::cos(angle), s = std::sin(angle);
    sx = (c * dx - s * dy) / kx + cx;
    sy = (s * dx + c * dy) / ky + cy;
    return true;
}

const OptionFields<FCPixelWhirlPinch>& FCPixelWhirlPinch::Fields()
{
    using namespace processorfields;
    using C = FCPixelWhirlPinch;
    static const OptionFields<C> fields(
        {
            Value("Whirl", &C::m_dWhirl),
            Value("Pinch", &C::m_dPinch),
        },
        [](C& p) {
            // Clamping alone would let NaN through; 0 means no whirl, and likewise no pinch below.
            p.m_dWhirl = std::isfinite(p.m_dWhirl) ? std::clamp(p.m_dWhirl, -2 * kPi, 2 * kPi) : 0.0;
            p.m_dPinch = std::isfinite(p.m_dPinch) ? std::clamp(p.m_dPinch, -1.0, 1.0) : 0.0;
        });
    return fields;
}

bool FCPixelWhirlPinch::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelWhirlPinch::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelWhirlPinch::Clone() const
{
    return std::make_unique<FCPixelWhirlPinch>(m_dWhirl, m_dPinch);
}

// ---------------------------------------------------------------------------------------------
// Fractal trace

FCPixelFractalTrace::FCPixelFractalTrace(int nDepth) : m_nDepth(std::max(nDepth, 1)) {}

void FCPixelFractalTrace::IterateFractal(double& zx, double& zy, double cx, double cy) const
{
    for (int i = 0; i < m_nDepth; ++i) {
        // Computes z = z * z + c. The new real part waits in nx because the next line still needs
        // the old zx.
        const double nx = zx * zx - zy * zy + cx;
        zy = 2 * zx * zy + cy;
        zx = nx;
    }
}

bool FCPixelFractalTrace::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    const FCObjImage* src = GetBackupImage();
    const int w = src->Width(), h = src->Height();
    // Lays the image over -1 to 0.5 across and -1 to 1 down. For w = 150, x = 50 becomes -0.5; on
    // the middle row with depth 1 it turns into -0.25, which maps back to column 75.
    const double ex = 1.5 / w, ey = 2.0 / h;
    const double cx = x * ex - 1, cy = y * ey - 1;
    double zx = cx, zy = cy;
    IterateFractal(zx, zy, cx, cy);
    sx = (zx + 1) / ex;
    sy = (zy + 1) / ey;
    // Written as a negated test so that NaN enters the branch too; it survives fmod and is caught
    // by ClampCoord. Other points wrap round as if the image were tiled: with w = 150, -20 becomes
    // 130.
    if (!(sx >= 0 && sx < w && sy >= 0 && sy < h)) {
        sx = std::fmod(sx, double(w));
        if (sx < 0)
            sx += w;
        sy = std::fmod(sy, double(h));
        if (sy < 0)
            sy += h;
    }
    return true;
}

const OptionFields<FCPixelFractalTrace>& FCPixelFractalTrace::Fields()
{
    using namespace processorfields;
    using C = FCPixelFractalTrace;
    static const OptionFields<C> fields(
        {
            Value("Depth", &C::m_nDepth),
        },
        [](C& p) {
            p.m_nDepth = std::max(p.m_nDepth, 1);
        });
    return fields;
}

bool FCPixelFractalTrace::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelFractalTrace::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFractalTrace::Clone() const
{
    return std::make_unique<FCPixelFractalTrace>(m_nDepth);
}

// ---------------------------------------------------------------------------------------------
// Lens

FCPixelLens::FCPixelLens(double fRefraction, bool bKeepBk)
    : m_dRefraction(std::max(fRefraction, 1.0)), m_bKeepBk(bKeepBk)
{
}

bool FCPixelLens::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    const FCObjImage* src = GetBackupImage();
    const double a = src->Width() / 2.0, b = src->Height() / 2.0;
    const double r = std::min(a, b);
    const double dx = x - a, dy = b - y;
    // True strictly inside the ellipse that touches the image edges, so the value under the root
    // below is positive and z is not 0.
    if (dy * dy < b * b - b * b * dx * dx / (a * a)) {
        // Height of the lens surface above this point, at most r in the middle. The x and y bends
        // are then worked out separately from it.
        const double z = std::sqrt((1 - dx * dx / (a * a) - dy * dy / (b * b)) * r * r);
        const double ax = std::acos(dx / std::sqrt(dx * dx + z * z));
        // A refraction of at least 1 keeps the asin argument within -1 to 1. At exactly 1 both
        // angles cancel and the point maps to itself. With a = b = 100, refraction 1.5 and x = 160
        // on the middle row, sx is about 141, nearer the centre, so the content is magnified.
        const double rx = std::asin(std::sin(kPi / 2 - ax) / m_dRefraction);
        sx = dx - std::tan(kPi / 2 - ax - rx) * z + a;
        const double ay = std::acos(dy / std::sqrt(dy * dy + z * z));
        const double ry = std::asin(std::sin(kPi / 2 - ay) / m_dRefraction);
        // dy was measured upward, so the result is subtracted from b to return to image rows.
        sy = b - (dy - std::tan(kPi / 2 - ay - ry) * z);
    } else if (m_bKeepBk) {
        sx = x;
        sy = y;
    } else {
        // Without the background the area around the lens is cleared to the out-of-range
        // colour, so the lens stands alone.
        sx = sy = -kCoordLimit;
    }
    return true;
}

const OptionFields<FCPixelLens>& FCPixelLens::Fields()
{
    using namespace processorfields;
    using C = FCPixelLens;
    static const OptionFields<C> fields(
        {
            Value("Refraction", &C::m_dRefraction),
            Value("KeepBk", &C::m_bKeepBk),
        },
        [](C& p) {
            // The negated comparison also replaces NaN, which a plain "less than 1" test would let
            // through.
            if (!(p.m_dRefraction >= 1.0))
            p.m_dRefraction = 1.0;
        });
    return fields;
}

bool FCPixelLens::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelLens::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelLens::Clone() const
{
    return std::make_unique<FCPixelLens>(m_dRefraction, m_bKeepBk);
}

// ---------------------------------------------------------------------------------------------
// Ripple

FCPixelRipple::FCPixelRipple(int nWavelength, int nAmplitude, bool bSinType)
    : m_nWavelength(std::max(nWavelength, 1)), m_nAmplitude(std::max(nAmplitude, 1)),
      m_bSinType(bSinType)
{
}

double FCPixelRipple::GetRippleOffset(int y) const
{
    if (m_bSinType)
        return m_nAmplitude * std::sin(y * 2 * kPi / m_nWavelength);
    // A triangle wave in whole pixels: with wavelength 20 and amplitude 5, rows 0, 5, 10 and 15
    // get 5, 0, -5 and 0.
    const double phase = double(y % m_nWavelength) / m_nWavelength;
    return std::floor((std::fabs(phase * 4 - 2) - 1) * m_nAmplitude);
}

bool FCPixelRipple::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    const int w = GetBackupImage()->Width();
    // Adding w first lets a small negative offset wrap round: with w = 100, x = 2 and offset -5
    // the source is column 97. The upper clamp stops points past the last column from blending
    // with the out-of-range colour.
    sx = std::clamp(std::fmod(x + w + GetRippleOffset(y), double(w)), 0.0, double(w - 1));
    sy = y;
    return true;
}

const OptionFields<FCPixelRipple>& FCPixelRipple::Fields()
{
    using namespace processorfields;
    using C = FCPixelRipple;
    static const OptionFields<C> fields(
        {
            Value("Wavelength", &C::m_nWavelength),
            Value("Amplitude", &C::m_nAmplitude),
            Value("SinType", &C::m_bSinType),
        },
        [](C& p) {
            // The wavelength is both divisor and modulus in GetRippleOffset, so 0 must not get in.
            p.m_nWavelength = std::max(p.m_nWavelength, 1);
            p.m_nAmplitude = std::max(p.m_nAmplitude, 1);
        });
    return fields;
}

bool FCPixelRipple::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelRipple::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelRipple::Clone() const
{
    return std::make_unique<FCPixelRipple>(m_nWavelength, m_nAmplitude, m_bSinType);
}

// ---------------------------------------------------------------------------------------------
// Ribbon

FCPixelRibbon::FCPixelRibbon(int nSwing, int nFrequency)
    : m_nSwing(std::clamp(nSwing, 0, 100)), m_nFreq(std::max(nFrequency, 0))
{
}

void FCPixelRibbon::OnEnterProcess(FCObjImage& img)
{
    // The backup has to be set before the next line clears img, or the picture would be lost.
    FCPixelBilinearDistord::OnEnterProcess(img);
    std::memset(img.GetMemStart(), 0, img.GetMemBlockSize());
    const int w = img.Width(), h = img.Height();
    // The largest vertical shift, up to 75 percent of the height: h = 200 and swing 50 give 75.
    m_dDelta = double(h) * m_nSwing * 75 / 100.0 / 100.0;
    FCObjImage* src = GetBackupImage();
    const int blank = std::min(int(m_dDelta), h);
    const size_t rowBytes = size_t(w) * size_t(img.ColorBits() / 8);
    // Zeroes the top rows of the backup, not of img, so source points landing there read zero
    // bytes.
    for (int y = 0; y < blank; ++y)
        std::memset(src->GetBits(0, y), 0, rowBytes);
    m_ColumnOffset.clear();
    m_ColumnOffset.reserve(size_t(w));
    for (int i = 0; i < w; ++i)
        m_ColumnOffset.push_back((1 - std::cos(i * double(m_nFreq) * kPi / 10 / w)) * m_dDelta / 2);
}

bool FCPixelRibbon::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    if (x < 0 || size_t(x) >= m_ColumnOffset.size())
        return false;
    sx = x;
    // The offset never exceeds m_dDelta, so the source is at or below the target row and the
    // content moves up. Rows read past the bottom take the out-of-range colour.
    sy = y + m_dDelta - m_ColumnOffset[size_t(x)];
    return true;
}

const OptionFields<FCPixelRibbon>& FCPixelRibbon::Fields()
{
    using namespace processorfields;
    using C = FCPixelRibbon;
    // Delta is stored with the settings, yet OnEnterProcess computes it afresh from the image
    // height.
    static const OptionFields<C> fields(
        {
            Value("Swing", &C::m_nSwing),
            Value("Freq", &C::m_nFreq),
            Value("Delta", &C::m_dDelta),
        },
        [](C& p) {
            p.m_nSwing = std::clamp(p.m_nSwing, 0, 100);
            p.m_nFreq = std::max(p.m_nFreq, 0);
        });
    return fields;
}

bool FCPixelRibbon::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelRibbon::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelRibbon::Clone() const
{
    // The shift and column table are not copied; until the clone's own OnEnterProcess runs, its
    // empty table makes GetSourcePoint return false.
    return std::make_unique<FCPixelRibbon>(m_nSwing, m_nFreq);
}
