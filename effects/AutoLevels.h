#pragma once
// Processors that look at the whole image first or work through a colour model: automatic
// contrast, automatic colour enhancement, input levels and colour tone.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelAutoContrast : public FCSinglePixelProcessBase
{
public:
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

private:
    BYTE m_LUT[256][3] = {}; // by input level and channel (0 blue, 1 green, 2 red)
};

class FCPixelAutoColorEnhance : public FCSinglePixelProcessBase
{
public:
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

private:
    double m_dLargest = 0;
    double m_dSmallest = 1;
};

class FCPixelColorLevel : public FCSinglePixelProcessBase
{
public:
    // nChannel: bit 0 red, bit 1 green, bit 2 blue.
    FCPixelColorLevel(bool bAuto, int nInLow, int nInHigh, int nChannel = 7);
    int QueryProcessMode() override { return 0; }
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelColorLevel>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // Index 0 blue, 1 green, 2 red.
    int GetInputLow(int i) const { return m_InputLow[i]; }
    int GetInputHigh(int i) const { return m_InputHigh[i]; }
    bool IsAuto() const { return m_bAuto; }
    // Bit 0 red, bit 1 green, bit 2 blue.
    int GetChannels() const { return (m_bChannelR ? 1 : 0) | (m_bChannelG ? 2 : 0) | (m_bChannelB ? 4 : 0); }

private:
    void SetAutoRange(const class ImageHistogram& histogram, int nChannel, int index);
    // The level of one input value in channel c (0 blue, 1 green, 2 red).
    BYTE LevelOf(int c, int v) const;

    int m_InputLow[3];
    int m_InputHigh[3];
    int m_nOutputLow = 0;
    int m_nOutputHigh = 255;
    bool m_bAuto;
    bool m_bChannelR, m_bChannelG, m_bChannelB;
};

class FCPixelColorTone : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelColorTone(RGBQUAD crTone);
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelColorTone>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double GetHue() const { return m_dHue; }
    RGBQUAD GetTone() const { return m_crTone; }

private:
    void SetTone(RGBQUAD cr);

    double m_dHue = 0;
    RGBQUAD m_crTone{};
};
