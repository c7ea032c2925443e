#pragma once
// Checkerboards of square cells: the plain one paints the two cell colours, the other lays them
// over the image with a fixed opacity.

#include "imaging/FCInterface_PixelProcess.h"

class FCPixelFillGrid : public FCSinglePixelProcessBase
{
public:
    // Colours are kept with blue in the lowest byte and alpha in the highest.
    FCPixelFillGrid(DWORD crEven, DWORD crOdd, int nCell);
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelFillGrid>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // The colour of the cell holding (x, y); a stored cell size below 1 counts as 1.
    DWORD CellColor(int x, int y) const;
    DWORD GetColor1() const { return m_crColor1; }
    DWORD GetColor2() const { return m_crColor2; }
    int GetCell() const { return m_nCell; }

protected:
    DWORD m_crColor1;
    DWORD m_crColor2;
    int m_nCell;
};

class FCPixelFillGridEx : public FCPixelFillGrid
{
public:
    // nAlpha 0..255, the opacity of the grid.
    FCPixelFillGridEx(DWORD crEven, DWORD crOdd, int nCell, int nAlpha);
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelFillGridEx>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    int GetAlpha() const { return m_nAlpha; }

private:
    int m_nAlpha;
};
