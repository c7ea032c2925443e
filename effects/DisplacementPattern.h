/*
 * Declares seven pixel processors built to one shape: the constructor takes the settings,
 * ProcessPixel receives one pixel at a time through pPixel, and a save and load pair works on a
 * registry key. Five of them also override OnEnterProcess, the hook where a run can be prepared
 * before its pixels are visited. The getters expose the settings read-only, so after construction
 * they change only through the class's own code.
 */
#pragma once
// Processors that move pixels around or lay a regular pattern over the image: row shift, splash,
// illusion, blinds, video mask, 3D grid and mosaic. Several rely on the top-down visiting order.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelShift : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelShift(int nAmount);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    // Static and returned as a const reference: the option table belongs to the class rather than
    // to one object, so asking for it needs no instance.
    static const OptionFields<FCPixelShift>& Fields();
    // The caller owns the copy and holds it through the base type, so a processor can be
    // duplicated without knowing its concrete class.
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetAmount() const { return m_nAmount; }

private:
    int m_nAmount;
};

class FCPixelSplash : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelSplash(int nSize);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelSplash>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetSize() const { return m_nSize; }

private:
    int m_nSize;
};

class FCPixelIllusion : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelIllusion(int nAmount);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelIllusion>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetAmount() const { return m_nAmount; }

private:
    int m_nAmount;
    // No constructor parameter or getter covers this pair. Both start at 0, so any other value
    // comes from the class's own code after construction.
    double m_fScale = 0;
    double m_fOffset = 0;
};

class FCPixelBlinds : public FCSinglePixelProcessBase
{
public:
    enum { BLIND_X = 0, BLIND_Y = 1 }; // horizontal or vertical stripes
    FCPixelBlinds(int nDirect, int nWidth, int nOpacity, RGBQUAD crBlind);
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelBlinds>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetWidth() const { return m_nWidth; }
    int GetDirection() const { return m_nDirect; }
    int GetOpacity() const { return m_nOpacity; }
    RGBQUAD GetColor() const { return m_crBlind; }

private:
    // The direction travels as a plain int through constructor, field and getter, so the compiler
    // does not hold it to BLIND_X and BLIND_Y.
    int m_nDirect;
    int m_nWidth;
    int m_nOpacity;
    RGBQUAD m_crBlind;
};

class FCPixelVideo : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelVideo(int nVideoType);
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelVideo>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetVideoType() const { return m_nVideoType; }

private:
    // The only state this class adds to the base; it declares no OnEnterProcess of its own.
    int m_nVideoType;
};

class FCPixel3DGrid : public FCSinglePixelProcessBase
{
public:
    // Both parameters are int, so swapped arguments compile without complaint: size comes first,
    // depth second.
    FCPixel3DGrid(int nSize, int nDepth);
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixel3DGrid>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetSize() const { return m_nSize; }
    int GetDepth() const { return m_nDepth; }

private:
    int m_nSize;
    int m_nDepth;
};

class FCPixelMosaic : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelMosaic(int nBlock);
    // Pixels at exactly 32 bits: the average is weighted by alpha.
    bool ValidateImage(const FCObjImage& img) override;
    // The averages come from the backup, so pixels already overwritten in img do not feed into
    // later blocks.
    void OnEnterProcess(FCObjImage& img) override;
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelMosaic>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
    int GetBlock() const { return m_nBlock; }

private:
    // The alpha-weighted average of the block at (x, y), clipped to the image, from the backup.
    void GetBlockAverage(int x, int y, BYTE* pPixel) const;

    // Clipping shortens blocks at the border: a block of 8 starting at x = 16 in an image 20 wide
    // averages only columns 16 to 19.
    int m_nBlock;
};
