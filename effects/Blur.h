/*
 * Declares five filters that do their work in ProcessWholeImage rather than pixel by pixel. Each
 * object keeps only its settings, given to the constructor or read by LoadFromRegistry, and shows
 * them through getters. Box, zoom and radial also override OnEnterProcess, which motion and
 * Gaussian leave to the base class. Clone hands the caller a separate object to own.
 */
#pragma once
// The blurs: box (square average), zoom (away from the centre), radial (along circles about the
// centre), motion (horizontal smear) and Gaussian (recursive filter). Each works on the whole
// image in one call.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelBlur_Box : public FCPixelWholeImageBase
{
public:
    FCPixelBlur_Box(int nSize, bool bCopyEdge);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBlur_Box>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetBlockSize() const { return m_nSize; }
    bool GetCopyEdge() const { return m_bCopyEdge; }

private:
    // Running sums of one window: alpha-weighted blue, green, red, and the weight.
    struct BoxSums
    {
        // One pixel adds at most 255 * 255 = 65025 to a sum, so 32 bits could overflow in a window
        // of 182 by 182; 64 bits leave ample room.
        long long b = 0, g = 0, r = 0, w = 0;
    };
    // Slides the window a step: what enters is added and what leaves is subtracted, so the whole
    // window need not be summed again.
    static void UpdateBoxSums(BoxSums& sums, const BoxSums& add, const BoxSums& remove);
    // The colour sums are weighted, so their divisor is w and not the pixel count. w is 0 when the
    // whole window is transparent.
    void WriteBoxAverage(const BoxSums& sums, BYTE* pPixel, int nSpan) const;

    int m_nSize;
    bool m_bCopyEdge;
};

class FCPixelBlur_Zoom : public FCPixelWholeImageBase
{
public:
    explicit FCPixelBlur_Zoom(int nLength);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBlur_Zoom>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetLength() const { return m_nLength; }

private:
    int m_nLength;
};

class FCPixelBlur_Radial : public FCPixelWholeImageBase
{
public:
    explicit FCPixelBlur_Radial(int nAngle);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBlur_Radial>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetAngle() const { return m_nAngle; }

private:
    int m_nAngle;
};

class FCPixelBlur_Motion : public FCPixelWholeImageBase
{
public:
    // nDirection 3 runs from the left to the right, 4 from the right to the left.
    FCPixelBlur_Motion(int nDirection, int nStep);
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBlur_Motion>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetDirection() const { return m_nDirection; }
    int GetStep() const { return m_nStep; }

private:
    int m_nDirection;
    int m_nStep;
};

// A two-dimensional Gaussian is the product of two one-dimensional ones, so a column pass and a
// row pass, each with its own radius, are enough. The recursion has a fixed number of terms, so
// the work per pixel does not grow with the radius.
class FCPixelBlur_Gauss_IIR : public FCPixelWholeImageBase
{
public:
    FCPixelBlur_Gauss_IIR(int nHorz, int nVert);
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBlur_Gauss_IIR>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetHorz() const { return m_nHorz; }
    int GetVert() const { return m_nVert; }

    // The fourth-order recursion's coefficients for one radius.
    struct Coefficients
    {
        double np[5], nm[5], dp[5], dm[5], bp[5], bm[5];
    };
    static void ComputeRecursiveGaussCoefficients(int nRadius, Coefficients& c);
    // Without this weighting hidden colour would bleed out: opaque blue 0 averaged with a fully
    // transparent blue 255 would give about 128, but premultiplied it gives 0.
    static void PremultiplyAlphaRow(BYTE* pPixels, int nCount);
    // Has to come after the blur. A pixel with alpha 0 has no colour left to recover.
    static void UnpremultiplyAlphaRow(BYTE* pPixels, int nCount);

private:
    void ColumnPass(FCObjImage& img, FCProgressSink* progress) const;
    void RowPass(FCObjImage& img, FCProgressSink* progress) const;

    int m_nHorz;
    int m_nVert;
};
