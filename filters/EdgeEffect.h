#pragma once
// The edge effect: a toothed edge cut into chosen sides of the image; the pixels under the teeth
// take the fill colour and become transparent.

#include "imaging/FCInterface_PixelProcess.h"

#include <QImage>

#include <memory>

namespace Gdiplus {
class Region;
}

class FCPixelEdgeEffect : public FCSinglePixelProcessBase
{
public:
    // crColor is a colour reference (red in the low byte); nShape is the tooth shape 0..4,
    // other values cut no teeth.
    FCPixelEdgeEffect(int nToothWidth, int nLeft, int nTop, int nRight, int nBottom, int nShape,
                      COLORREF crColor);
    ~FCPixelEdgeEffect() override;
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void OnLeaveProcess(FCObjImage& img) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int m_nToothWidth;
    int m_nLeft, m_nTop, m_nRight, m_nBottom;
    int m_nShape;
    COLORREF m_crColor;

private:
    // The teeth of the current run, and the same area as one byte a pixel so that each pixel
    // costs one look-up.
    std::unique_ptr<Gdiplus::Region> m_pRegion;
    QImage m_Coverage;
};
