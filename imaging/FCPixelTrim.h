#pragma once
// The bounding rectangle of a layer's opaque pixels, and the trim that cuts the layer to it.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelGetOptimizedRect : public FCSinglePixelProcessBase
{
public:
    FCPixelGetOptimizedRect() = default;
    // Pixels at exactly 32 bits.
    bool ValidateImage(const FCObjImage& img) override;
    // Every run starts from an empty rectangle.
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // (0, 0, 0, 0) when no pixel has a non-zero alpha.
    RECT GetRect() const { return m_rcOptimized; }

private:
    RECT m_rcOptimized{0, 0, 0, 0};
    int m_bFirst = 1;
};

class FCPixelTrim : public FCPixelWholeImageBase
{
public:
    // bUniformBorder: also cut away rows and columns along the border that hold only the colour
    // of their corner pixel.
    explicit FCPixelTrim(int bUniformBorder = 0) : m_bUniformBorder(bUniformBorder) {}
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // The rectangle that was kept, in the image's coordinates before the trim; empty when the
    // image was left as it was.
    RECT GetRect() const { return m_rcTrim; }

private:
    void NarrowUniformBorder(const FCObjImage& img);

    RECT m_rcTrim{0, 0, 0, 0};
    int m_bUniformBorder;
};
