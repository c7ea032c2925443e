#pragma once
// Processors that move pixels without changing them (mirror, flip, quarter turns) and the
// conversion of any image to an 8-bit gray one.

#include "imaging/FCInterface_PixelProcess.h"

// Pixels and at least 8 bits per pixel: the moving processors take palette and 16-bit images too.
bool FHasBytePixels(const FCObjImage& img);

class FCPixelMirror : public FCSinglePixelProcessBase
{
public:
    bool ValidateImage(const FCObjImage& img) override { return FHasBytePixels(img); }
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

class FCPixelFlip : public FCSinglePixelProcessBase
{
public:
    bool ValidateImage(const FCObjImage& img) override { return FHasBytePixels(img); }
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

// A quarter turn clockwise.
class FCPixelRotate90 : public FCSinglePixelProcessBase
{
public:
    bool ValidateImage(const FCObjImage& img) override { return FHasBytePixels(img); }
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

protected:
    int m_nSpan = 0;
};

// A quarter turn counter-clockwise.
class FCPixelRotate270 : public FCPixelRotate90
{
public:
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

class FCPixelConvertTo8BitGray : public FCSinglePixelProcessBase
{
public:
    bool ValidateImage(const FCObjImage& img) override;
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};
