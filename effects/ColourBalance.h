/*
 * Declares two processors that follow one pattern: public fields hold the settings, OnEnterProcess
 * turns them into private tables, and ProcessPixel reads the tables. Changing a field has no
 * effect on the tables until the next OnEnterProcess.
 */
#pragma once
// Colour balance (shadows, midtones or highlights shifted toward red/cyan, green/magenta and
// blue/yellow) and hue/saturation, both through tables built at the start of every run.

#include "imaging/FCInterface_PixelProcess.h"

// Only the region chosen by m_nToneRegion is adjusted in a run. ProcessWholeImage is a faster
// route to the same result as ProcessPixel when lightness is not preserved.
class FCPixelColorBalanceEx : public FCSinglePixelProcessBase
{
public:
    enum
    {
        // These values index the shift arrays and are stored as numbers in the registry, so they
        // must stay 0, 1 and 2.
        kShadows = 0,
        kMidtones = 1,
        kHighlights = 2
    };

    FCPixelColorBalanceEx() = default;
    int QueryProcessMode() override { return 0; }
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelColorBalanceEx>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // The pointers lead to 256 entries inside this object and are valid only while it lives.
    const BYTE* GetRedTable() const { return m_RedTable; }
    const BYTE* GetGreenTable() const { return m_GreenTable; }
    const BYTE* GetBlueTable() const { return m_BlueTable; }

    bool m_bPreserveLuminosity = false;
    int m_nToneRegion = kShadows;
    // A positive shift raises the channel named second (red, green, blue) over most levels, a
    // negative one lowers it.
    int m_nCyanRed = 0;
    int m_nMagentaGreen = 0;
    int m_nYellowBlue = 0;

private:
    BYTE m_RedTable[256]{};
    BYTE m_GreenTable[256]{};
    BYTE m_BlueTable[256]{};
};

// Out-of-range settings are limited when the tables are built, not when they are set or loaded.
class FCPixelHueSaturationEx : public FCSinglePixelProcessBase
{
public:
    FCPixelHueSaturationEx() = default;
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelHueSaturationEx>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    const int* GetHueTable() const { return m_HueTable; }
    const int* GetSaturationTable() const { return m_SaturationTable; }

    // 0..200 each, 100 leaving the pixels as they are.
    int m_nHue = 100;
    int m_nSaturation = 100;

private:
    int m_HueTable[256]{};
    int m_SaturationTable[256]{};
};
