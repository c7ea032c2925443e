#pragma once
// Geometric distortions: every target pixel is mapped to a point of the unchanged image (the
// backup taken when the run starts) and sampled there bilinearly. This file holds the base and
// the distortions that keep the image size.

#include "imaging/FCInterface_PixelProcess.h"

#include <vector>

class FCPixelBilinearDistord : public FCSinglePixelProcessBase
{
public:
    // Pixels, 24 or 32 bits per pixel, at least 2 x 2.
    bool ValidateImage(const FCObjImage& img) override;
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;

    // Samples the four neighbours p0 (ix, iy), p1 (ix + 1, iy), p2 (ix, iy + 1), p3 (ix + 1,
    // iy + 1) at the fractions fx, fy into pResult (nSpan bytes, 3 or 4).
    static void InterpolateBilinear(const BYTE* p0, const BYTE* p1, const BYTE* p2,
                                    const BYTE* p3, double fx, double fy, int nSpan,
                                    BYTE* pResult);
    // The colour of every neighbour outside the source: white, alpha 0.
    static const BYTE* OutOfRangeColour();

protected:
    // The source point (sx, sy) for target (x, y); false leaves the pixel unchanged.
    virtual bool GetSourcePoint(int x, int y, double& sx, double& sy) = 0;
};

class FCPixelCylinder : public FCPixelBilinearDistord
{
public:
    FCPixelCylinder() = default;
    void OnEnterProcess(FCObjImage& img) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    std::vector<double> m_ColumnTable;
};

class FCPixelWave : public FCPixelBilinearDistord
{
public:
    FCPixelWave(int nWavelength, int nAmplitude, double fPhase = 0.0);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelWave>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // The held wavelength: twice the constructor's.
    int GetWavelength() const { return m_nWavelength; }
    int GetAmplitude() const { return m_nAmplitude; }
    double GetPhase() const { return m_dPhase; }

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    double m_dPhase;
    int m_nAmplitude;
    int m_nWavelength;
};

class FCPixelWhirlPinch : public FCPixelBilinearDistord
{
public:
    FCPixelWhirlPinch(double fWhirl, double fPinch);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelWhirlPinch>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    double GetWhirl() const { return m_dWhirl; }
    double GetPinch() const { return m_dPinch; }

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    double m_dWhirl;
    double m_dPinch;
};

class FCPixelFractalTrace : public FCPixelBilinearDistord
{
public:
    explicit FCPixelFractalTrace(int nDepth);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelFractalTrace>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetDepth() const { return m_nDepth; }

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;
    void IterateFractal(double& zx, double& zy, double cx, double cy) const;

private:
    int m_nDepth;
};

class FCPixelLens : public FCPixelBilinearDistord
{
public:
    FCPixelLens(double fRefraction, bool bKeepBk);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelLens>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    double GetRefraction() const { return m_dRefraction; }
    bool GetKeepBk() const { return m_bKeepBk; }

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    double m_dRefraction;
    bool m_bKeepBk;
};

class FCPixelRipple : public FCPixelBilinearDistord
{
public:
    FCPixelRipple(int nWavelength, int nAmplitude, bool bSinType);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelRipple>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // Horizontal offset of row y.
    double GetRippleOffset(int y) const;
    int GetWavelength() const { return m_nWavelength; }
    int GetAmplitude() const { return m_nAmplitude; }
    bool IsSine() const { return m_bSinType; }

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    int m_nWavelength;
    int m_nAmplitude;
    bool m_bSinType;
};

class FCPixelRibbon : public FCPixelBilinearDistord
{
public:
    FCPixelRibbon(int nSwing, int nFrequency);
    void OnEnterProcess(FCObjImage& img) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelRibbon>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetSwing() const { return m_nSwing; }
    int GetFrequency() const { return m_nFreq; }

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    int m_nSwing;
    int m_nFreq;
    double m_dDelta = 0.0;
    std::vector<double> m_ColumnOffset;
};
