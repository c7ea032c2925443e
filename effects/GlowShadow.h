#pragma once
// Processors that work on lightness and transparency: soft glow, inner bevel, smooth (feathered)
// edge and drop shadow.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelSoftGlow : public FCPixelWholeImageBase
{
public:
    // nBrightness and nContrast are levels of 0..200, 100 leaving the blurred copy unchanged.
    FCPixelSoftGlow(int nRadius, int nBrightness, int nContrast);
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetRadius() const { return m_nRadius; }
    int GetBrightness() const { return m_nBrightness; }
    int GetContrast() const { return m_nContrast; }

private:
    int m_nRadius;
    int m_nBrightness;
    int m_nContrast;
};

class FCPixelInnerBevel : public FCPixelWholeImageBase
{
public:
    FCPixelInnerBevel(int nSize, int nSmoothDepth);
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelInnerBevel>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetSize() const { return m_nSize; }
    int GetSmoothDepth() const { return m_nSmoothDepth; }
    // The shading percentage of pixel (x, y) before smoothing: 160 in the lit left and top
    // bands, 40 in the shaded right and bottom bands, 100 elsewhere.
    static int BevelLevel(int x, int y, int w, int h, int nSize);

    // Scales the colours of each pixel by the mask's alpha byte, read as a percentage.
    class __FCPixelFillInnerBevel : public FCSinglePixelProcessBase
    {
    public:
        explicit __FCPixelFillInnerBevel(const FCObjImage* pMask) : m_pMask(pMask) {}
        bool ValidateImage(const FCObjImage& img) override;
        void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;

    private:
        const FCObjImage* m_pMask;
    };

private:
    int m_nSize;
    int m_nSmoothDepth;
};

class FCPixelSmoothEdge : public FCPixelWholeImageBase
{
public:
    explicit FCPixelSmoothEdge(int nBlock);
    // Only 32-bit images: the edge is feathered in the alpha bytes.
    bool ValidateImage(const FCObjImage& img) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelSmoothEdge>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetBlock() const { return m_nBlock; }

    // Paints a round gradient into a new 8-bit image of side 2 * radius + 1: nInner at the
    // centre rising to nOuter at the rim and beyond.
    class FCPixelCreateHalo : public FCSinglePixelProcessBase
    {
    public:
        FCPixelCreateHalo(int nRadius, int nInner, int nOuter);
        // The image it is run over is made by the run itself.
        bool ValidateImage(const FCObjImage& img) override { return true; }
        void OnEnterProcess(FCObjImage& img) override;
        void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;

    private:
        double m_dRadius;
        int m_nInner;
        int m_nOuter;
        int m_nCentreX;
        int m_nCentreY;
    };

private:
    int m_nBlock;
};

// The drop shadow's parameters.
struct ShadowParams
{
    int nSmooth = 5;
    // Bytes blue, green, red, alpha from the lowest up; the alpha byte is not used.
    DWORD crColor = 0xFF4B4B4B;
    int nAlpha = 75;
    int nOffsetX = 5;
    int nOffsetY = 5;
};

class FCPixelAddShadow : public FCPixelWholeImageBase
{
public:
    FCPixelAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX, int nOffsetY);
    // Only 32-bit images: the shadow lies in the new transparent margin.
    bool ValidateImage(const FCObjImage& img) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    const ShadowParams& GetShadow() const { return m_Shadow; }

private:
    ShadowParams m_Shadow;
};
