/*
 * Rewrites single pixels from their own colour alone, so neither processor needs a setup step or a
 * copy of the image. The first compares the pixel with pairs of source and target colours and
 * takes over the matching partner; the second computes alpha from the three colour bytes.
 * ValidateImage guards the pixel size that each ProcessPixel relies on.
 */
#include "effects/ColourSubstitution.h"

#include "imaging/FCObjImage.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each of blue, green and red differs by at most the tolerance.
bool IsNear(const BYTE* pixel, const RGBQUAD& c, int tolerance)
{
    // A tolerance of 0 asks for an exact match, and a negative one matches nothing.
    return std::abs(pixel[0] - c.rgbBlue) <= tolerance &&
           std::abs(pixel[1] - c.rgbGreen) <= tolerance &&
           std::abs(pixel[2] - c.rgbRed) <= tolerance;
}

void PutColour(BYTE* pixel, const RGBQUAD& c)
{
    pixel[0] = c.rgbBlue;
    pixel[1] = c.rgbGreen;
    pixel[2] = c.rgbRed;
}

} // namespace

FCPixelSubStituteColor::FCPixelSubStituteColor(std::vector<RGBQUAD> sources,
                                               std::vector<RGBQUAD> targets, int nTolerance,
                                               int bSwap)
    : m_Sources(std::move(sources)), m_Targets(std::move(targets)), m_nTolerance(nTolerance),
      m_bSwap(bSwap)
{
}

FCPixelSubStituteColor::FCPixelSubStituteColor(const FCPixelSubStituteColor& other) = default;

FCPixelSubStituteColor& FCPixelSubStituteColor::operator=(const FCPixelSubStituteColor& other)
{
    // Self-assignment is skipped. The base part has to be assigned explicitly, as a hand-written
    // operator does not do it.
    if (this != &other) {
        FCSinglePixelProcessBase::operator=(other);
        m_Sources = other.m_Sources;
        m_Targets = other.m_Targets;
        m_nTolerance = other.m_nTolerance;
        m_bSwap = other.m_bSwap;
    }
    return *this;
}

bool FCPixelSubStituteColor::ValidateImage(const FCObjImage& img)
{
    // Three colour bytes are read and written, so anything below 24 bits is refused.
    return img.IsValidImage() && img.ColorBits() > 23;
}

void FCPixelSubStituteColor::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    // The lists may differ in length; the surplus of the longer one is ignored.
    const size_t pairs = std::min(m_Sources.size(), m_Targets.size());
    for (size_t i = 0; i < pairs; ++i) {
        // Returning after the first match prevents chains: with pairs A to B and B to C, a pixel A
        // ends as B. The source is tested before the target, so a pixel near both becomes the
        // target.
        if (IsNear(pPixel, m_Sources[i], m_nTolerance)) {
            PutColour(pPixel, m_Targets[i]);
            return;
        }
        if (m_bSwap && IsNear(pPixel, m_Targets[i], m_nTolerance)) {
            PutColour(pPixel, m_Sources[i]);
            return;
        }
    }
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSubStituteColor::Clone() const
{
    return std::make_unique<FCPixelSubStituteColor>(*this);
}

bool FCPixelGrayscaleAlpha::ValidateImage(const FCObjImage& img)
{
    // ProcessPixel writes a fourth byte, which only 32-bit pixels have.
    return img.IsValidImage() && img.ColorBits() == 32;
}

void FCPixelGrayscaleAlpha::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    // The weights add up to 100, so the result cannot exceed 255; pure red gives 30 * 255 / 100 =
    // 76.
    pPixel[3] = BYTE((59 * pPixel[1] + 30 * pPixel[2] + 11 * pPixel[0]) / 100);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGrayscaleAlpha::Clone() const
{
    return std::make_unique<FCPixelGrayscaleAlpha>();
}
