#pragma once
// Distortions that give the image a new size: skew (parallelogram), perspective (trapezoid),
// free rotation, and the skew and perspective that derive their corners from percentages.

#include "effects/Distort.h"
#include "imaging/ProcessorFields.h"

// Shared by the skew and the perspective: the new positions of the top-left, top-right,
// bottom-right and bottom-left corners, and the size the last run worked out.
class FCPixelCornerDistord : public FCPixelBilinearDistord
{
public:
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelCornerDistord>& Fields();

    void SetCorners(const POINT& topLeft, const POINT& topRight, const POINT& bottomRight,
                    const POINT& bottomLeft);
    POINT GetCorner(int index) const { return POINT{m_ptNew[index].x, m_ptNew[index].y}; }
    int GetNewWidth() const { return m_nNewWidth; }
    int GetNewHeight() const { return m_nNewHeight; }

protected:
    // Keeps the backup and re-creates the image at the new size; a size below 1 keeps the image.
    void RecreateAt(FCObjImage& img, long long newWidth, long long newHeight);
    // False after a run whose new size could not be made: the pixels then stay as they are.
    bool Resized() const { return m_bResized; }

    POINT m_ptNew[4]{};
    int m_nNewWidth = 0;
    int m_nNewHeight = 0;

private:
    bool m_bResized = false;
};

class FCPixelSkew : public FCPixelCornerDistord
{
public:
    FCPixelSkew() = default;
    void OnEnterProcess(FCObjImage& img) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;
};

class FCPixelPerspective : public FCPixelCornerDistord
{
public:
    FCPixelPerspective() = default;
    void OnEnterProcess(FCObjImage& img) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;
};

class FCPixelRotate : public FCPixelBilinearDistord
{
public:
    explicit FCPixelRotate(int nDegrees);
    void OnEnterProcess(FCObjImage& img) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelRotate>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    double GetAngle() const { return m_dAngle; }
    double GetInvAngle() const { return m_dInvAngle; }
    int GetNewWidth() const { return m_nNewWidth; }
    int GetNewHeight() const { return m_nNewHeight; }

    // Turns (px, py) about (a, b) by q radians, clockwise on the screen.
    static void RotatePoint(double& px, double& py, double a, double b, double q);

protected:
    bool GetSourcePoint(int x, int y, double& sx, double& sy) override;

private:
    void SetDegrees(int nDegrees);
    int Degrees() const;

    double m_dAngle = 0.0;
    double m_dInvAngle = 0.0;
    int m_nNewWidth = 0;
    int m_nNewHeight = 0;
    // Per-run values of the mapping.
    double m_dCos = 1.0, m_dSin = 0.0, m_dCentreX = 0.0, m_dCentreY = 0.0;
    double m_dShiftX = 0.0, m_dShiftY = 0.0;
    bool m_bResized = false;
};

// The percentage variants: at every run they work out the corners from the image size, the
// percentages and the mode (the border that stays in place: 0 top, 1 left, 2 right, 3 bottom),
// then run the corner distortion.
template <class Base>
class FCPixelCornerPercent : public Base
{
public:
    static const OptionFields<FCPixelCornerPercent>& Fields()
    {
        using namespace processorfields;
        using C = FCPixelCornerPercent;
        static const OptionFields<C> fields({
            processorfields::Base<C>(FCPixelCornerDistord::Fields()),
            Value("Horizontal", &C::m_nHorizontal),
            Value("Vertical", &C::m_nVertical),
        });
        return fields;
    }
    bool SaveToRegistry(const std::string& key) override { return Fields().Save(key, *this); }
    bool LoadFromRegistry(const std::string& key) override { return Fields().Load(key, *this); }

    int m_nHorizontal = 0;
    int m_nVertical = 0;
    int m_nMode = 0;

protected:
    // A new object with the percentages and mode; its corners are zero until its own run.
    template <class T>
    std::unique_ptr<FCSinglePixelProcessBase> ClonePercent() const
    {
        auto p = std::make_unique<T>();
        p->m_nHorizontal = m_nHorizontal;
        p->m_nVertical = m_nVertical;
        p->m_nMode = m_nMode;
        return p;
    }
};

// Skew by a percentage of the side.
class FCPixelSkewEx : public FCPixelCornerPercent<FCPixelSkew>
{
public:
    void OnEnterProcess(FCObjImage& img) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

// Perspective whose moving corners shift by fractions of 50 of the sides.
class FCPixelPerspectiveEx : public FCPixelCornerPercent<FCPixelPerspective>
{
public:
    void OnEnterProcess(FCObjImage& img) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};
