#pragma once
// Frames painted as a band along the sides of the image: from a pattern picture (3D Frame) or
// built from colours (Border). Both paint two strips, rows being depths into the band: row 0 on
// the outer edge. The horizontal strip paints the top and bottom, the vertical strip (the
// horizontal one turned a quarter turn counter-clockwise) the left and right.

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <string>

class FCPixelPatternFrameEx : public FCPixelWholeImageBase
{
public:
    FCPixelPatternFrameEx();
    FCPixelPatternFrameEx(const std::string& strPath, int nLeft, int nTop, int nRight, int nBottom,
                          int nAlpha, int nOutside, int nDirectAngle);

    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelPatternFrameEx>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // Builds the two strips for this run and grows the image when the band lies outside;
    // false when there is nothing to paint.
    virtual bool PrepareFrame(FCObjImage& img);

    const FCObjImage& GetHorizontalStrip() const { return m_imgHorizontal; }
    const FCObjImage& GetVerticalStrip() const { return m_imgVertical; }

    int m_nLeft = 1, m_nTop = 1, m_nRight = 1, m_nBottom = 1;
    int m_nDirectAngle = 0;
    int m_nAlpha = 255;
    std::string m_strPath;
    int m_nOutside = 0;

protected:
    // Grows the image by nThick on every side with transparent black when the band lies outside.
    void GrowWhenOutside(FCObjImage& img, int nThick) const;
    // The vertical strip: the given horizontal one turned a quarter turn counter-clockwise.
    void TurnToVertical(const FCObjImage& horizontal);

    FCObjImage m_imgHorizontal;
    FCObjImage m_imgVertical;
};

class FCPixelFillGradientFrameEx : public FCPixelPatternFrameEx
{
public:
    enum
    {
        kSolid = 0,
        kGradient = 1,
        kBands = 2,
        kFade = 3,
        kFirstToothed = 4,
        kLastToothed = 8
    };
    // The thickest band a stored setting may ask for (the page offers 4..100).
    static constexpr int kMaxBorderWidth = 100;

    FCPixelFillGradientFrameEx() = default;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelFillGradientFrameEx>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    bool PrepareFrame(FCObjImage& img) override;

    int m_nWidth = 8;
    int m_nShadowWidth = 2;
    // Colours with blue in the lowest byte and alpha in the highest.
    DWORD m_crColor2 = 0xFFFFFFFF;
    DWORD m_crColor1 = 0xFFC0C0C0;
    DWORD m_crColor3 = 0xFF808080;
    int m_nStyle = kBands;

private:
    // The 1 x T strip of styles 0..3, row k holding the colour of depth k.
    bool BuildColourStrip(FCObjImage& strip, int nThick) const;
};

// The toothed strips of the border styles 4..8: strips of the image's width and height, nThick
// deep, whose outer edge carries teeth of the shape in crColor. Both are made lying (length
// across); the caller turns the second one.
void BuildBorderEdgeStrips(const FCObjImage& img, DWORD crColor, int nShape, int nThick,
                           FCObjImage& horizontal, FCObjImage& vertical);
