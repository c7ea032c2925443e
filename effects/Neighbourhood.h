#pragma once
// Filters whose result for a pixel depends on a square window of the unprocessed image: emboss,
// oil paint, median (despeckle) and integer convolution with its edge and sharpen kernels. The
// windows are read from the backup grown with repeated edge pixels, so no window needs edge tests.

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <cstdint>
#include <vector>

class FCPixelEmboss : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelEmboss(int nAngle);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelEmboss>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetAngle() const { return m_nAngle; }
    double GetWeight(int row, int col) const { return m_Weights[row][col]; }

private:
    int m_nAngle;
    double m_Weights[3][3];
    // Gray levels of the unchanged image with a margin of 1, worked out once per run.
    std::vector<BYTE> m_Gray;
    int m_nGrayPitch = 0;
};

class FCPixelOilPaint : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelOilPaint(int nRadius);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelOilPaint>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetRadius() const { return m_nRadius; }

private:
    int m_nRadius;
    int m_nLength; // the brush side, 2 x radius + 1
    FCObjImage m_ImgGray;
};

class FCPixelMedianFilter : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelMedianFilter(int nSize);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelMedianFilter>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetSize() const { return m_nSize; }

private:
    int m_nSize;
    // One entry per window position: gray level in the high bits, the position in the low ones.
    std::vector<uint32_t> m_Work;
    // Gray levels of the grown backup (whose colours the entries take), one byte a pixel.
    std::vector<BYTE> m_Gray;
    int m_nGrayPitch = 0;
};

class FCPixelConvolute : public FCSinglePixelProcessBase
{
public:
    FCPixelConvolute() = default;
    // Nothing changes for missing entries or a block of 0 or less; the divisor is at least 1.
    void AssignKernel(const int* pKernel, int nBlock, int nDivisor, int nOffset);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelConvolute>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetBlock() const { return m_nBlock; }
    int GetDivisor() const { return m_nDivisor; }
    int GetOffset() const { return m_nOffset; }
    const std::vector<int>& GetKernel() const { return m_Kernel; }

protected:
    // The kernel entries are not stored: after a load the kernel is made to fit the stored
    // values. The plain filter keeps the kernel it holds (a stored block that differs from it
    // cannot be read from weights it does not have).
    virtual void FitKernelToLoaded(int nStoredBlock) {}

    std::vector<int> m_Kernel;
    int m_nBlock = 0;
    int m_nDivisor = 1;
    int m_nOffset = 0;
};

class FCPixelDetectEdges : public FCPixelConvolute
{
public:
    explicit FCPixelDetectEdges(int nRadius = 1);
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

protected:
    // The kernel follows from the block alone.
    void FitKernelToLoaded(int nStoredBlock) override;

private:
    void MakeKernel(int nRadius);
};

class FCPixelSharp : public FCPixelConvolute
{
public:
    explicit FCPixelSharp(int nStrength);
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

protected:
    // The kernel follows from the divisor, the strength when it is 1 or more.
    void FitKernelToLoaded(int nStoredBlock) override;

private:
    void MakeKernel(int nStrength);
    int m_nStrength = 0;
};
