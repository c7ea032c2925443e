#pragma once
// A watermark picture from a file put onto an image (anchored, tiled or stretched; laid over or
// embossed), and the placing and blending the text stamp shares with it.

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <memory>
#include <string>

// Top-left corner of a w x h picture on a W x H image at one of nine anchors: column anchor % 3
// (left, centre, right), row anchor / 3 (top, middle, bottom). Anchors outside 0..8 take the
// left column or the top row for the part that is out of range.
POINT AnchorPosition(int nAnchor, int W, int H, int w, int h);

// Blends rcSrc of the 32-bit imgSrc into rcDest of img (24 or 32 bits) with nOpacity percent,
// stretching by nearest neighbour when the sizes differ. img's alpha bytes are never written.
void AlphaBlendRect(FCObjImage& img, const FCObjImage& imgSrc, const RECT& rcDest,
                    const RECT& rcSrc, int nOpacity);

// The opacity (of 255) a new watermark starts at: the picture shows as it is.
constexpr int kNewWatermarkAlpha = 255;

class FCPixelFillPatternEx : public FCSinglePixelProcessBase
{
public:
    enum
    {
        kAnchored = 0,
        kTiled = 1,
        kStretched = 2
    };

    FCPixelFillPatternEx(int nAnchor, const std::string& strPath, int nAlpha, bool bOnlyTexture,
                         int nPlacement);
    // Only 32-bit images.
    bool ValidateImage(const FCObjImage& img) override;
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    void OnLeaveProcess(FCObjImage& img) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelFillPatternEx>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    const RECT& GetPlace() const { return m_rcPlace; }

    std::string m_strPath;
    int m_nAlpha;
    bool m_bOnlyTexture;
    int m_nPlacement;
    int m_nAnchor;

private:
    // The picture pixel that lands on (x, y), or null where the picture does not reach.
    const BYTE* PicturePixel(int x, int y) const;

    std::unique_ptr<FCObjImage> m_pPicture;
    RECT m_rcPlace{0, 0, 0, 0};
    FCObjImage m_imgStretched;
};
