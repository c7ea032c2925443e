#pragma once
// Gradient fills: every pixel takes a blend of two colours at a position (factor) that each
// class works out from its geometry. Factor 0 is the first colour, 1 the second.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelGradientBase : public FCSinglePixelProcessBase
{
public:
    enum
    {
        kRepeatNone = 0, // clamp to 0..1
        kRepeatSaw = 1,
        kRepeatMirror = 2
    };

    FCPixelGradientBase(const RGBQUAD& crStart, const RGBQUAD& crEnd, int nRepeat);
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelGradientBase>& Fields();

    // The position of pixel (x, y) between the two colours.
    virtual double CalculateFactor(int x, int y) = 0;
    // The factor brought into 0..1 by the repeat rule; a factor that is not a number (a
    // gradient of no length) gives 0.
    double ApplyRepeat(double t) const;

protected:
    RGBQUAD m_crStart;
    RGBQUAD m_crEnd;
    int m_nRepeat;
};

// Linear from a start point to an end point; pixels before the start take the first colour.
class FCPixelGradientLine : public FCPixelGradientBase
{
public:
    FCPixelGradientLine(int nStartX, int nStartY, int nEndX, int nEndY, const RGBQUAD& crStart,
                        const RGBQUAD& crEnd, int nRepeat);
    FCPixelGradientLine& operator=(const FCPixelGradientLine& other);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelGradientLine>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double CalculateFactor(int x, int y) override;

protected:
    FCPixelGradientLine(const FCPixelGradientLine& other);
    void ComputeDirection();
    // A copy of this gradient's settings as another line-based class.
    template <class T>
    std::unique_ptr<FCSinglePixelProcessBase> CloneAs() const
    {
        auto p = std::unique_ptr<T>(new T(0, 0, 0, 0, m_crStart, m_crEnd, m_nRepeat));
        static_cast<FCPixelGradientLine&>(*p) = *this;
        return p;
    }

    int m_nStartX, m_nStartY, m_nEndX, m_nEndY;
    double m_dCosA = 0, m_dSinA = 0, m_dLength = 0;
};

// The linear gradient mirrored on both sides of the start point.
class FCPixelGradientBiLine : public FCPixelGradientLine
{
public:
    using FCPixelGradientLine::FCPixelGradientLine;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double CalculateFactor(int x, int y) override;
};

// By the angle from the line's direction, the same on both sides: 0 along it, 1 opposite.
class FCPixelGradientConicalSym : public FCPixelGradientLine
{
public:
    using FCPixelGradientLine::FCPixelGradientLine;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double CalculateFactor(int x, int y) override;
};

// One full turn around the start point, starting at the line's direction.
class FCPixelGradientConicalASym : public FCPixelGradientLine
{
public:
    using FCPixelGradientLine::FCPixelGradientLine;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double CalculateFactor(int x, int y) override;
};

// Gradients about the centre of the rectangle (x1, y1)-(x2, y2).
class FCPixelGradientCentred : public FCPixelGradientBase
{
public:
    FCPixelGradientCentred(int x1, int y1, int x2, int y2, const RGBQUAD& crStart,
                           const RGBQUAD& crEnd, int nRepeat);
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelGradientCentred>& Fields();

protected:
    double m_dCenX, m_dCenY, m_dRadiusX, m_dRadiusY;
};

// 1 on the ellipse inscribed in the rectangle.
class FCPixelGradientRadial : public FCPixelGradientCentred
{
public:
    using FCPixelGradientCentred::FCPixelGradientCentred;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double CalculateFactor(int x, int y) override;
};

// 1 on the border of the rectangle.
class FCPixelGradientRect : public FCPixelGradientCentred
{
public:
    using FCPixelGradientCentred::FCPixelGradientCentred;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    double CalculateFactor(int x, int y) override;
};
