#pragma once
// Counts of every level of an image: luminance, red, green and blue.

#include "platform/base/WinTypes.h"

#include <array>

class FCObjImage;

class ImageHistogram
{
public:
    // Channel codes that pick an array; any other value picks luminance.
    enum { CHANNEL_RED = 1, CHANNEL_GREEN = 2, CHANNEL_BLUE = 4 };

    // Counts an image of 24 or 32 bits; any other image gives all zeros.
    explicit ImageHistogram(const FCObjImage& img);

    // Sum of the channel's counts from the low to the high level, both included.
    int CountRange(int nChannel) const;
    // The channel's count at the level clamped to 0..255.
    int GetCount(int nLevel, int nChannel) const;
    int GetPixelCount() const { return m_nPixelNum; }

private:
    const std::array<int, 256>& Counts(int nChannel) const;

    std::array<int, 256> m_Lum{};
    std::array<int, 256> m_Red{};
    std::array<int, 256> m_Green{};
    std::array<int, 256> m_Blue{};
    int m_nLowLevel = 0;
    int m_nHighLevel = 255;
    int m_nPixelNum = 0;
};
