#pragma once
// The library's own fills: a solid colour and a tiled pattern (laid over or embossed).

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

class FCPixelFillColor : public FCSinglePixelProcessBase
{
public:
    // nAlpha -1 writes only blue, green and red; other values are the alpha to write at 32 bits.
    explicit FCPixelFillColor(RGBQUAD cr, int nAlpha = -1);
    // Pixels at 24 or 32 bits; decides whether the whole pixel is written for this image.
    bool ValidateImage(const FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelFillColor>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    RGBQUAD GetColor() const { return m_cr; }
    int GetAlpha() const { return m_nAlpha; }
    bool IsFillAlpha() const { return m_bIsFillAlpha; }

private:
    RGBQUAD m_cr;
    int m_nAlpha;
    bool m_bIsFillAlpha = false;
};

class FCPixelFillPattern : public FCSinglePixelProcessBase
{
public:
    // Takes the pattern (none refuses every image) and makes it 24 bits; alpha 0..255.
    FCPixelFillPattern(std::unique_ptr<FCObjImage> pPattern, int nAlpha, bool bEmboss);
    FCPixelFillPattern(const FCPixelFillPattern& other);
    // Pixels at 32 bits and a pattern of at least 24.
    bool ValidateImage(const FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

private:
    std::unique_ptr<FCObjImage> m_pPattern;
    int m_nAlpha;
    bool m_bEmboss;
};
