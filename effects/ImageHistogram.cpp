/*
 * Tallies each pixel once, at construction, into four 256-entry tables that the queries then read,
 * so later changes to the image do not show.
 */
#include "effects/ImageHistogram.h"

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <algorithm>

ImageHistogram::ImageHistogram(const FCObjImage& img)
{
    if (!img.IsValidImage() || img.ColorBits() < 24)
        return;
    m_nPixelNum = img.Width() * img.Height();
    // Three or four bytes per pixel; the alpha byte of a 32-bit pixel is stepped over uncounted.
    const int span = img.ColorBits() / 8;
    for (int y = 0; y < img.Height(); ++y) {
        const BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x, p += span) {
            ++m_Blue[p[0]];
            ++m_Green[p[1]];
            ++m_Red[p[2]];
            ++m_Lum[FGrayValue(p)];
        }
    }
}

const std::array<int, 256>& ImageHistogram::Counts(int nChannel) const
{
    switch (nChannel) {
    case CHANNEL_RED: return m_Red;
    case CHANNEL_GREEN: return m_Green;
    case CHANNEL_BLUE: return m_Blue;
    default: return m_Lum;
    }
}

int ImageHistogram::CountRange(int nChannel) const
{
    const auto& c = Counts(nChannel);
    int sum = 0;
    // Over the full range 0..255 this equals the pixel count, since each pixel adds one to each
    // table.
    for (int i = m_nLowLevel; i <= m_nHighLevel; ++i)
        sum += c[i];
    return sum;
}

int ImageHistogram::GetCount(int nLevel, int nChannel) const
{
    return Counts(nChannel)[std::clamp(nLevel, 0, 255)];
}
