#include "effects/QuarterTurns.h"

#include "imaging/FCObjImage.h"

#include <utility>

bool FHasBytePixels(const FCObjImage& img)
{
    return img.IsValidImage() && img.ColorBits() >= 8;
}

namespace {
void SwapPixel(BYTE* a, BYTE* b, int span)
{
    for (int i = 0; i < span; ++i)
        std::swap(a[i], b[i]);
}
} // namespace

// --- mirror and flip ----------------------------------------------------------------------

void FCPixelMirror::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // The right half moves by the swaps made from the left; an odd middle column stays.
    if (x < img.Width() / 2)
        SwapPixel(p, img.GetBits(img.Width() - 1 - x, y), img.ColorBits() / 8);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelMirror::Clone() const
{
    return std::make_unique<FCPixelMirror>(*this);
}

void FCPixelFlip::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    if (y < img.Height() / 2)
        SwapPixel(p, img.GetBits(x, img.Height() - 1 - y), img.ColorBits() / 8);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFlip::Clone() const
{
    return std::make_unique<FCPixelFlip>(*this);
}

// --- quarter turns ------------------------------------------------------------------------

void FCPixelRotate90::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
    const FCObjImage& old = *m_pImgOld;
    // Re-created empty, sides exchanged; the position stays.
    // Without the new image nothing is copied (a span of 0 leaves every pixel alone).
    m_nSpan = 0;
    if (!img.Create(old.Height(), old.Width(), old.ColorBits()))
        return;
    if (old.ColorBits() <= 8)
        img.CopyPalette(old);
    m_nSpan = img.ColorBits() / 8;
}

void FCPixelRotate90::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    if (m_nSpan)
        CopyPixelBytes(p, m_pImgOld->GetBits(y, img.Width() - 1 - x), m_nSpan);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelRotate90::Clone() const
{
    return std::make_unique<FCPixelRotate90>(*this);
}

void FCPixelRotate270::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    if (m_nSpan)
        CopyPixelBytes(p, m_pImgOld->GetBits(img.Height() - 1 - y, x), m_nSpan);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelRotate270::Clone() const
{
    return std::make_unique<FCPixelRotate270>(*this);
}

// --- 8-bit gray ---------------------------------------------------------------------------

bool FCPixelConvertTo8BitGray::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage();
}

void FCPixelConvertTo8BitGray::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
    if (m_pImgOld->ColorBits() <= 16)
        m_pImgOld->ConvertToTrueColor(24);
    // A new 8-bit image has the gray ramp: index and gray level coincide.
    if (!img.Create(m_pImgOld->Width(), m_pImgOld->Height(), 8))
        m_pImgOld.reset();
}

void FCPixelConvertTo8BitGray::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    if (m_pImgOld)
        *p = BYTE(FGrayValue(m_pImgOld->GetBits(x, y)));
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelConvertTo8BitGray::Clone() const
{
    return std::make_unique<FCPixelConvertTo8BitGray>(*this);
}
