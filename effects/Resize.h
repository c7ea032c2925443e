#pragma once
// Resizing: the smooth (high-quality bicubic) and the nearest-neighbour routines, and the
// resize processor that picks the target size by preset, percentages or pixels.

#include "imaging/FCInterface_PixelProcess.h"

class FCObjImage;

// The interpolation mode that asks ResizeImageGdiplus for high-quality bicubic resampling.
constexpr int kInterpolationHighQualityBicubic = 7;

// Replaces the image (16, 24 or 32 bits) by a smoothly resized copy of nWidth x nHeight; the
// edges are resampled as if the border pixels went on. 16-bit images come back at 24 bits.
// Nothing happens without pixels or for a size of 0 or less.
void ResizeImageGdiplus(FCObjImage& img, int nWidth, int nHeight, int nInterpolationMode);

// Resizes an image of 8 bits or more in place by nearest neighbour.
void Stretch(FCObjImage& img, int nWidth, int nHeight);

class FCPixelSize : public FCPixelWholeImageBase
{
public:
    enum
    {
        kScaleFactor = 0,
        kPercentage = 1,
        kByWidth = 2,
        kByHeight = 3,
        kFixedSize = 4
    };

    FCPixelSize() = default;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // The target size for an image of w x h; 0 or less in either means no change.
    void TargetSize(int w, int h, int& nWidth, int& nHeight) const;
    // Percent of the scale-factor preset; 100 for an index outside the table.
    static int PresetPercent(int nPreset);

    int m_nMode = kScaleFactor;
    int m_nPreset = 4;
    int m_nWidthPercent = 100;
    int m_nHeightPercent = 100;
    // Modes 2 and 3 keep the aspect ratio and take these as the new width or height in pixels,
    // as the resize page's "Scale to width" and "Scale to height" choices fill them.
    int m_nByWidth = 100;
    int m_nByHeight = 100;
    int m_nFixedWidth = 100;
    int m_nFixedHeight = 100;
    int m_nKeepAspect = 1;
    int m_nSmooth = 1;
};
