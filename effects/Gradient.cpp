/*
 * Colours each pixel by mixing two end colours according to its position. ProcessPixel asks the
 * derived class's CalculateFactor for a raw factor, ApplyRepeat folds that into 0..1, and the
 * result weights the colours. The line-based kinds share a start point, a unit direction and a
 * length, which ComputeDirection must refresh whenever the points change. The centred kinds share
 * a centre and two half-extents. Degenerate shapes divide by zero in CalculateFactor, and
 * ApplyRepeat absorbs the resulting infinities and NaNs.
 */
#include "effects/Gradient.h"

#include "effects/LayOverPixel.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

// ---------------------------------------------------------------------------------------------
// Base

FCPixelGradientBase::FCPixelGradientBase(const RGBQUAD& crStart, const RGBQUAD& crEnd,
                                         int nRepeat)
    : m_crStart(crStart), m_crEnd(crEnd), m_nRepeat(nRepeat)
{
}

// Returns a finite value in 0..1 for every input, which ProcessPixel relies on when it converts to
// bytes.
double FCPixelGradientBase::ApplyRepeat(double t) const
{
    // Arises when start and end coincide, since 0 / 0 spoils the direction; the pixel then takes
    // the start colour.
    if (std::isnan(t))
        return 0;
    switch (m_nRepeat) {
    case kRepeatSaw:
        if (std::isinf(t))
            return 0;
        // Keeps the ramp rising across zero: 2.25 gives 0.25 and -0.25 gives 0.75. Whole numbers
        // differ by sign: 1 gives 0, but -1 gives 1.
        return t >= 0 ? t - std::trunc(t) : 1 - (-t - std::trunc(-t));
    case kRepeatMirror: {
        if (std::isinf(t))
            return 0;
        t = std::fabs(t);
        const double n = std::trunc(t), f = t - n;
        // Odd periods run backwards, so neighbouring periods join without a jump: 1.25 gives 0.75
        // and 2.25 gives 0.25.
        return std::fmod(n, 2.0) != 0 ? 1 - f : f;
    }
    default:
        // Repeat values other than the three clamp like the first.
        return t >= 1 ? 1 : (t > 0 ? t : 0);
    }
}

void FCPixelGradientBase::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    const double t = ApplyRepeat(CalculateFactor(x, y));
    const BYTE c1[3] = {m_crStart.rgbBlue, m_crStart.rgbGreen, m_crStart.rgbRed};
    const BYTE c2[3] = {m_crEnd.rgbBlue, m_crEnd.rgbGreen, m_crEnd.rgbRed};
    // Fractions are cut off, not rounded: from 200 to 100 at t = 0.25 gives 175. The end colours'
    // fourth byte plays no part, and a 32-bit pixel keeps its alpha.
    for (int c = 0; c < 3; ++c)
        pPixel[c] = BYTE(int(c1[c] + (c2[c] - c1[c]) * t));
}

const OptionFields<FCPixelGradientBase>& FCPixelGradientBase::Fields()
{
    using namespace processorfields;
    using C = FCPixelGradientBase;
    static const OptionFields<C> fields(
        {
            // Colours are stored as 32-bit numbers: blue in the low byte, alpha in the high one.
            Number<C>(
            "GradientStart", [](const C& p) { return PackColour(p.m_crStart); },
            [](C& p, int v) { p.m_crStart = UnpackColour(v); }),
            Number<C>(
            "GradientEnd", [](const C& p) { return PackColour(p.m_crEnd); },
            [](C& p, int v) { p.m_crEnd = UnpackColour(v); }),
            Value("Repeat", &C::m_nRepeat),
        });
    return fields;
}

bool FCPixelGradientBase::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelGradientBase::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

// ---------------------------------------------------------------------------------------------
// Line

FCPixelGradientLine::FCPixelGradientLine(int nStartX, int nStartY, int nEndX, int nEndY,
                                         const RGBQUAD& crStart, const RGBQUAD& crEnd,
                                         int nRepeat)
    : FCPixelGradientBase(crStart, crEnd, nRepeat), m_nStartX(nStartX), m_nStartY(nStartY),
      m_nEndX(nEndX), m_nEndY(nEndY)
{
    ComputeDirection();
}

FCPixelGradientLine::FCPixelGradientLine(const FCPixelGradientLine& other)
    : FCPixelGradientBase(other.m_crStart, other.m_crEnd, other.m_nRepeat)
{
    *this = other;
}

// Each member is copied by hand, so a new one must be added here too, or copies will lose it; the
// copy constructor also relies on this operator.
FCPixelGradientLine& FCPixelGradientLine::operator=(const FCPixelGradientLine& other)
{
    if (this == &other)
        return *this;
    // Skips FCPixelGradientBase, which is why its colours and repeat mode are assigned separately
    // below.
    FCSinglePixelProcessBase::operator=(other);
    m_crStart = other.m_crStart;
    m_crEnd = other.m_crEnd;
    m_nRepeat = other.m_nRepeat;
    m_nStartX = other.m_nStartX;
    m_nStartY = other.m_nStartY;
    m_nEndX = other.m_nEndX;
    m_nEndY = other.m_nEndY;
    m_dCosA = other.m_dCosA;
    m_dSinA = other.m_dSinA;
    m_dLength = other.m_dLength;
    return *this;
}

// Points (10, 10) and (40, 50) give a length of 50 and the direction (0.6, 0.8). Widening to
// double before subtracting avoids integer overflow for far-apart points.
void FCPixelGradientLine::ComputeDirection()
{
    const double dx = double(m_nEndX) - m_nStartX, dy = double(m_nEndY) - m_nStartY;
    m_dLength = std::sqrt(dy * dy + dx * dx);
    m_dCosA = dx / m_dLength;
    m_dSinA = dy / m_dLength;
}

double FCPixelGradientLine::CalculateFactor(int x, int y)
{
    // Projects the pixel onto the line and divides by its length: with the points (10, 10) and
    // (40, 50), pixel (25, 30) gives (9 + 16) / 50 = 0.5.
    const double t = ((x - m_nStartX) * m_dCosA + (y - m_nStartY) * m_dSinA) / m_dLength;
    // Pixels behind the start take the start colour in every repeat mode, because the negative
    // factor is removed before ApplyRepeat sees it.
    return std::max(t, 0.0);
}

const OptionFields<FCPixelGradientLine>& FCPixelGradientLine::Fields()
{
    using namespace processorfields;
    using C = FCPixelGradientLine;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelGradientBase::Fields()),
            Value("StartX", &C::m_nStartX),
            Value("StartY", &C::m_nStartY),
            Value("EndX", &C::m_nEndX),
            Value("EndY", &C::m_nEndY),
            // The stored direction and length are read but always worked out again from the points.
            WrittenFraction<C>("RatX", [](const C& p) { return p.m_dCosA; }),
            WrittenFraction<C>("RatY", [](const C& p) { return p.m_dSinA; }),
            WrittenFraction<C>("Dist", [](const C& p) { return p.m_dLength; }),
        },
        [](C& p) {
            p.ComputeDirection();
        });
    return fields;
}

bool FCPixelGradientLine::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelGradientLine::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGradientLine::Clone() const
{
    return CloneAs<FCPixelGradientLine>();
}

// ---------------------------------------------------------------------------------------------
// Line-based variants

double FCPixelGradientBiLine::CalculateFactor(int x, int y)
{
    // Same projection, but the absolute value mirrors the gradient about the start point instead
    // of cutting it off there.
    return std::fabs(((x - m_nStartX) * m_dCosA + (y - m_nStartY) * m_dSinA) / m_dLength);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGradientBiLine::Clone() const
{
    return CloneAs<FCPixelGradientBiLine>();
}

// Uses the angle between the line and the ray to the pixel: 0 along the line, 0.5 at right angles
// on either side, 1 straight behind.
double FCPixelGradientConicalSym::CalculateFactor(int x, int y)
{
    const double dx = x - m_nStartX, dy = y - m_nStartY;
    if (dx == 0 && dy == 0)
        return 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    // Rounding can push the dot product just past 1 or -1, where acos returns NaN and the pixel
    // would wrongly take the start colour.
    const double c = std::clamp(m_dCosA * dx / r + m_dSinA * dy / r, -1.0, 1.0);
    return std::clamp(std::acos(c) / kPi, 0.0, 1.0);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGradientConicalSym::Clone() const
{
    return CloneAs<FCPixelGradientConicalSym>();
}

// Measures a full turn from the line's direction, so the factor runs from 0 to 1 once around and
// the two sides of the line differ.
double FCPixelGradientConicalASym::CalculateFactor(int x, int y)
{
    const double dx = x - m_nStartX, dy = y - m_nStartY;
    if (dx == 0 && dy == 0)
        return 0.5;
    // Both angles use the same swapped argument order, so only their difference matters.
    const double a0 = std::atan2(m_dCosA, m_dSinA) + kPi;
    const double a = std::atan2(dx, dy) + kPi;
    double d = a - a0;
    // Wraps a negative difference into one turn: a = 0.5 pi and a0 = 1.5 pi give -pi, then pi, a
    // factor of 0.5.
    if (d < 0)
        d += 2 * kPi;
    return std::clamp(d / (2 * kPi), 0.0, 1.0);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGradientConicalASym::Clone() const
{
    return CloneAs<FCPixelGradientConicalASym>();
}

// ---------------------------------------------------------------------------------------------
// Centred variants

FCPixelGradientCentred::FCPixelGradientCentred(int x1, int y1, int x2, int y2,
                                               const RGBQUAD& crStart, const RGBQUAD& crEnd,
                                               int nRepeat)
    : FCPixelGradientBase(crStart, crEnd, nRepeat), m_dCenX((double(x1) + x2) / 2.0),
      m_dCenY((double(y1) + y2) / 2.0), m_dRadiusX((double(x2) - x1) / 2.0),
      m_dRadiusY((double(y2) - y1) / 2.0)
{
}

// The centre and radii are stored directly, so nothing has to be worked out again after loading.
const OptionFields<FCPixelGradientCentred>& FCPixelGradientCentred::Fields()
{
    using namespace processorfields;
    using C = FCPixelGradientCentred;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelGradientBase::Fields()),
            Value("CenX", &C::m_dCenX),
            Value("CenY", &C::m_dCenY),
            Value("RadiusX", &C::m_dRadiusX),
            Value("RadiusY", &C::m_dRadiusY),
        });
    return fields;
}

bool FCPixelGradientCentred::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelGradientCentred::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

double FCPixelGradientRadial::CalculateFactor(int x, int y)
{
    // Corners (0, 0) and (100, 50) give centre (50, 25) and radii 50 and 25; pixel (80, 45) has fx
    // = 0.6 and fy = 0.8, so it lies on the ellipse at factor 1. Squaring drops the sign of a
    // radius that is negative because the corners were given in reverse.
    const double fy = (y - m_dCenY) / m_dRadiusY, fx = (x - m_dCenX) / m_dRadiusX;
    return std::sqrt(fy * fy + fx * fx);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGradientRadial::Clone() const
{
    return std::make_unique<FCPixelGradientRadial>(*this);
}

double FCPixelGradientRect::CalculateFactor(int x, int y)
{
    // Taking the larger axis distance makes the contours rectangles: the pixel that gives 1 in the
    // radial kind gives 0.8 here.
    return std::max(std::fabs((x - m_dCenX) / m_dRadiusX), std::fabs((y - m_dCenY) / m_dRadiusY));
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGradientRect::Clone() const
{
    return std::make_unique<FCPixelGradientRect>(*this);
}
