/*
 * Puts one solid colour on pixels, or lays a tiled pattern over them, one pixel for each
 * ProcessPixel call. ValidateImage has to accept the image first: for the colour it also settles
 * how many bytes each pixel gets, and for the pattern it checks the depth and the pattern that
 * ProcessPixel then uses unchecked. The colour fill's values are saved and loaded through one
 * shared table.
 */
#include "imaging/FCPixelFill.h"

#include "imaging/AlphaComposite.h"
#include "imaging/ProcessorFields.h"

namespace {
constexpr char kBlue[] = "Blue";
constexpr char kGreen[] = "Green";
constexpr char kRed[] = "Red";
constexpr char kAlpha[] = "Alpha";
constexpr char kIsFillAlpha[] = "IsFillAlpha";
} // namespace

// --- solid colour -------------------------------------------------------------------------

FCPixelFillColor::FCPixelFillColor(RGBQUAD cr, int nAlpha) : m_cr(cr), m_nAlpha(nAlpha) {}

bool FCPixelFillColor::ValidateImage(const FCObjImage& img)
{
    if (!img.IsValidImage() || img.ColorBits() < 24)
        return false;
    // Worked out anew for each image, so a flag loaded from the registry lasts only until the next
    // validation.
    m_bIsFillAlpha = m_nAlpha != -1 && img.ColorBits() == 32;
    // The alpha rides in the colour's fourth byte, which lets ProcessPixel write colour and alpha
    // with a single copy.
    m_cr.rgbReserved = m_bIsFillAlpha ? FClampByte(m_nAlpha) : 0;
    return true;
}

void FCPixelFillColor::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    CopyPixelBytes(p, &m_cr, m_bIsFillAlpha ? 4 : 3);
}

const OptionFields<FCPixelFillColor>& FCPixelFillColor::Fields()
{
    using namespace processorfields;
    using C = FCPixelFillColor;
    static const OptionFields<C> fields(
        {
            Value(kBlue, &C::m_cr, &RGBQUAD::rgbBlue),
            Value(kGreen, &C::m_cr, &RGBQUAD::rgbGreen),
            Value(kRed, &C::m_cr, &RGBQUAD::rgbRed),
            Value(kAlpha, &C::m_nAlpha),
            Value(kIsFillAlpha, &C::m_bIsFillAlpha),
        });
    return fields;
}

bool FCPixelFillColor::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelFillColor::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillColor::Clone() const
{
    return std::make_unique<FCPixelFillColor>(*this);
}

// --- pattern ------------------------------------------------------------------------------

FCPixelFillPattern::FCPixelFillPattern(std::unique_ptr<FCObjImage> pPattern, int nAlpha, bool bEmboss)
    : m_pPattern(std::move(pPattern)), m_nAlpha(FClamp0255(nAlpha)), m_bEmboss(bEmboss)
{
    if (m_pPattern)
        m_pPattern->ConvertToTrueColor(24);
}

FCPixelFillPattern::FCPixelFillPattern(const FCPixelFillPattern& other)
    : FCSinglePixelProcessBase(other), m_nAlpha(other.m_nAlpha), m_bEmboss(other.m_bEmboss)
{
    // A deep copy, so that a clone owns its pattern; a missing pattern stays missing.
    if (other.m_pPattern)
        m_pPattern = std::make_unique<FCObjImage>(*other.m_pPattern);
}

bool FCPixelFillPattern::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage() && img.ColorBits() == 32 && m_pPattern &&
           m_pPattern->IsValidImage() && m_pPattern->ColorBits() >= 24;
}

void FCPixelFillPattern::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // Tiled from the image's top-left corner.
    const BYTE* q = m_pPattern->GetBits(x % m_pPattern->Width(), y % m_pPattern->Height());
    if (!m_bEmboss) {
        CombineAlphaPixel(p, p, q, m_nAlpha);
        return;
    }
    // Light pattern pixels darken, dark ones lighten; alpha stays.
    const int e = (q[0] + q[1] + q[2] - 384) * m_nAlpha / 765;
    // With m_nAlpha 255, a white pattern pixel gives (765 - 384) * 255 / 765 = 127 and darkens by
    // 127, a black one gives -128 and lightens by 128, and a sum of 384 changes nothing.
    for (int i = 0; i < 3; ++i)
        p[i] = FClampByte(p[i] - e);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillPattern::Clone() const
{
    return std::make_unique<FCPixelFillPattern>(*this);
}
