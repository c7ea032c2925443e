#pragma once
// Colour adjustments that send each selected channel through a 256-entry table built once per
// run: brightness, contrast, gamma, invert, solarize, posterize.

#include "imaging/FCInterface_PixelProcess.h"

#include <initializer_list>

class FCPixelLUTRoutine : public FCSinglePixelProcessBase
{
public:
    // nChannel: 1 red, 2 green, 4 blue (7 all three).
    explicit FCPixelLUTRoutine(int nChannel = 7);

    // Whole rows at a time (the pixels are independent): see effects/RowProcess.h.
    int QueryProcessMode() override { return 0; }
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelLUTRoutine>& Fields();

    // The table value for one input level, already limited to 0..255.
    virtual int ComputeTableEntry(int nValue) = 0;

    int TableEntry(int nValue) const { return m_LUT[nValue & 0xFF]; }
    // Bit 0 red, bit 1 green, bit 2 blue.
    int GetChannels() const { return (m_bChannelR ? 1 : 0) | (m_bChannelG ? 2 : 0) | (m_bChannelB ? 4 : 0); }

protected:
    int m_LUT[256] = {};
    BYTE m_Bytes[256] = {}; // the table as the bytes written
    // The masked bit values 1, 2, 4 (or 0): they are stored as they are.
    int m_bChannelR;
    int m_bChannelG;
    int m_bChannelB;
};

class FCPixelBrightness : public FCPixelLUTRoutine
{
public:
    // nLevel 0..200, 100 = unchanged.
    FCPixelBrightness(int nLevel, int nChannel = 7);
    int ComputeTableEntry(int nValue) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBrightness>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetLevel() const { return m_nLevel; }

private:
    int m_nLevel; // -100..100
};

class FCPixelContrast : public FCPixelLUTRoutine
{
public:
    // nLevel 0..200, 100 = unchanged.
    FCPixelContrast(int nLevel, int nChannel = 7);
    int ComputeTableEntry(int nValue) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelContrast>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetLevel() const { return m_nLevel; }

private:
    int m_nLevel; // -100..100
};

class FCPixelGamma : public FCPixelLUTRoutine
{
public:
    FCPixelGamma(double fGamma, int nChannel = 7);
    // A gamma of 0 or less has no table: such a processor refuses every image.
    bool ValidateImage(const FCObjImage& img) override;
    int ComputeTableEntry(int nValue) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelGamma>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double GetInverseGamma() const { return m_fInvGamma; }

private:
    double m_fInvGamma;
};

class FCPixelInvert : public FCPixelLUTRoutine
{
public:
    explicit FCPixelInvert(int nChannel = 7) : FCPixelLUTRoutine(nChannel) {}
    int ComputeTableEntry(int nValue) override { return 255 - nValue; }
    // Nothing is stored, not even the channels.
    bool SaveToRegistry(const std::string& key) override { return true; }
    bool LoadFromRegistry(const std::string& key) override { return true; }
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

class FCPixelSolarize : public FCPixelLUTRoutine
{
public:
    FCPixelSolarize(int nThreshold, int nChannel = 7);
    int ComputeTableEntry(int nValue) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelSolarize>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetThreshold() const { return m_nThreshold; }

private:
    int m_nThreshold;
};

class FCPixelPosterize : public FCPixelLUTRoutine
{
public:
    FCPixelPosterize(int nLevel, int nChannel = 7);
    int ComputeTableEntry(int nValue) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelPosterize>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetLevel() const { return m_nLevel; }

private:
    int m_nLevel; // at least 2
};

// Runs table routines over the image one after another, leaving the pixels as applying each in
// turn would (a routine that refuses the image is left out), in one pass: each channel's tables
// are composed first.
void ApplyLookupTablesInTurn(FCObjImage& img, std::initializer_list<FCPixelLUTRoutine*> routines);

// Rounds half away from zero, as the tables and levels do.
inline int FRoundHalfAway(double v)
{
    return v > 0 ? int(v + 0.5) : int(v - 0.5);
}
// A double result limited to 0..255 before it becomes an integer (NaN gives 0), so that no
// parameter can make the conversion overflow.
inline int FClampDouble0255(double v)
{
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : int(v);
}
