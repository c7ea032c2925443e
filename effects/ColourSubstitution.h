#pragma once
// Processors that change pixels by their colour: the substitution of listed colours (one pass,
// optionally both ways) and the one that turns a pixel's brightness into its alpha.

#include "imaging/FCInterface_PixelProcess.h"

#include <vector>

// Colours here are four bytes as the pixels hold them: blue, green, red, alpha.
class FCPixelSubStituteColor : public FCSinglePixelProcessBase
{
public:
    // Source i is replaced by target i; a pair missing its target is never used. With bSwap a
    // pixel near a target takes its source too, so two colours trade places in one pass.
    FCPixelSubStituteColor(std::vector<RGBQUAD> sources, std::vector<RGBQUAD> targets,
                           int nTolerance, int bSwap);
    FCPixelSubStituteColor(const FCPixelSubStituteColor& other);
    FCPixelSubStituteColor& operator=(const FCPixelSubStituteColor& other);

    // Pixels at 24 or 32 bits.
    bool ValidateImage(const FCObjImage& img) override;
    // The first pair the pixel is near decides; the alpha stays.
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

private:
    std::vector<RGBQUAD> m_Sources;
    std::vector<RGBQUAD> m_Targets;
    int m_nTolerance;
    int m_bSwap;
};

// Alpha becomes the pixel's brightness (white opaque, black clear); the colour stays.
class FCPixelGrayscaleAlpha : public FCSinglePixelProcessBase
{
public:
    // Pixels at 32 bits.
    bool ValidateImage(const FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};
