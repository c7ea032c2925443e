#pragma once
// Two processors with larger fixed models: a camera lens flare added to the pixels, and the look
// of the image through a grid of rounded glass tiles.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelLensFlare : public FCSinglePixelProcessBase
{
public:
    FCPixelLensFlare(int nCenterX, int nCenterY);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelLensFlare>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    POINT GetCenter() const { return POINT{m_nCenterX, m_nCenterY}; }

    struct Reflection
    {
        double r, g, b; // colour, 0..1
        double size;    // pixels
        int x, y;
        int kind; // 1..4
    };
    const Reflection& GetReflection(int k) const { return m_Reflections[k]; }

private:
    struct Colour
    {
        double r, g, b;
    };
    void InitReflections(int width, int height);
    void AddHalo(BYTE* p, double d) const;
    // Brightens the pixel toward white by p times the colour.
    static void AddFlareLight(BYTE* p, double amount, const Colour& c);

    static constexpr int kReflections = 19;
    Reflection m_Reflections[kReflections]{};
    int m_nReflectionCount = kReflections;
    double m_Sizes[5] = {}; // core, glow, inner ring, outer ring, halo
    Colour m_Colours[5] = {};
    int m_nCenterX, m_nCenterY;
};

class FCPixelTileReflection : public FCSinglePixelProcessBase
{
public:
    // Angle in degrees (-45..45), tile size in pixels (2..200), curvature (-20..20, 0 runs as 1).
    FCPixelTileReflection(int nAngle, int nSquareSize, int nCurvature);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelTileReflection>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    double GetSin() const { return m_fSin; }
    double GetCos() const { return m_fCos; }
    double GetFrequency() const { return m_fScale; }
    double GetStrength() const { return m_fCurvature; }
    // The limited arguments.
    int GetAngle() const { return m_nAngle; }
    int GetSquareSize() const { return m_nSize; }
    int GetCurvature() const { return m_nCurvature; }

private:
    void Init(int nAngle, int nSquareSize, int nCurvature);

    int m_nAngle = 0, m_nSize = 2, m_nCurvature = 1; // the limited arguments
    double m_fSin = 0, m_fCos = 1;
    double m_fScale = 0;     // frequency: pi / size
    double m_fCurvature = 0; // strength
    double m_Samples[17][2] = {};
};
