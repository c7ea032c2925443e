/*
 * Declares five filters that rewrite a pixel in place through ProcessPixel. Three of them also
 * override ProcessWholeImage to work by rows; halftone and noise do not. Settings are fixed by the
 * constructor or LoadFromRegistry and read through getters. Noise is the one with a preparation
 * step, OnEnterProcess, which must run before its first pixel.
 */
#pragma once
// Per-pixel colour adjustments that change each pixel from its own value alone: grayscale,
// threshold, channel offsets, ordered-dither halftone and noise.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelGrayscale : public FCSinglePixelProcessBase
{
public:
    // Overridden only in the classes that also supply their own ProcessWholeImage, so keep the two
    // overrides together.
    int QueryProcessMode() override { return 0; }
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

class FCPixelThreshold : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelThreshold(int nLevel);
    int QueryProcessMode() override { return 0; }
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelThreshold>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetLevel() const { return m_nLevel; }

private:
    // The constructor limits this to 0..255, the range of the gray values it is compared with.
    int m_nLevel;
};

class FCPixelAdjustRGB : public FCSinglePixelProcessBase
{
public:
    FCPixelAdjustRGB(int nR, int nG, int nB);
    int QueryProcessMode() override { return 0; }
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelAdjustRGB>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetR() const { return m_R; }
    int GetG() const { return m_G; }
    int GetB() const { return m_B; }

private:
    // Kept as given and limited to -255..255 only when applied, so a getter can return 400
    // although it acts like 255.
    int m_R, m_G, m_B;
};

// The result depends on x and y as well as the colour: the same gray can turn black at one
// position and white at the next, so a table by colour alone could not replace it.
class FCPixelHalftoneM3 : public FCSinglePixelProcessBase
{
public:
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

class FCPixelNoisify : public FCSinglePixelProcessBase
{
public:
    // nLevel 0..100; bRandom: a separate noise value for each channel (else gray noise).
    FCPixelNoisify(int nLevel, bool bRandom);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelNoisify>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetLevel() const { return m_nLevel; }
    bool IsRandom() const { return m_bRandom; }

private:
    // Const for the object only: each call moves the shared generator on, so the number and order
    // of calls affect later noise.
    int GenerateNoise() const;

    int m_nLevel;
    bool m_bRandom;
};
