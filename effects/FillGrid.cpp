#include "effects/FillGrid.h"

#include "effects/LayOverPixel.h"
#include "imaging/FCObjImage.h"

#include <algorithm>

namespace {
constexpr char kGradientStart[] = "GradientStart";
constexpr char kGradientEnd[] = "GradientEnd";
constexpr char kPitch[] = "Pitch";
constexpr char kAlpha[] = "Alpha";
} // namespace

FCPixelFillGrid::FCPixelFillGrid(DWORD crEven, DWORD crOdd, int nCell)
    : m_crColor1(crEven), m_crColor2(crOdd), m_nCell(std::max(nCell, 1))
{
}

DWORD FCPixelFillGrid::CellColor(int x, int y) const
{
    const int cell = std::max(m_nCell, 1);
    return (x / cell + y / cell) % 2 == 0 ? m_crColor1 : m_crColor2;
}

void FCPixelFillGrid::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    BYTE c[4];
    ColorValueBytes(CellColor(x, y), c);
    CopyPixelBytes(pPixel, c, std::min(img.ColorBits() / 8, 4));
}

bool FCPixelFillGrid::SaveToRegistry(const std::string& key)
{
    return FCProcessorSettingsWriter(key)
        .Int(kGradientStart, int(m_crColor1))
        .Int(kGradientEnd, int(m_crColor2))
        .Int(kPitch, m_nCell)
        .Ok();
}

bool FCPixelFillGrid::LoadFromRegistry(const std::string& key)
{
    int c1 = int(m_crColor1), c2 = int(m_crColor2);
    const bool ok = FCProcessorSettingsReader(key)
                        .Int(kGradientStart, c1)
                        .Int(kGradientEnd, c2)
                        .Int(kPitch, m_nCell)
                        .Ok();
    m_crColor1 = DWORD(c1);
    m_crColor2 = DWORD(c2);
    m_nCell = std::max(m_nCell, 1);
    return ok;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillGrid::Clone() const
{
    return std::make_unique<FCPixelFillGrid>(m_crColor1, m_crColor2, m_nCell);
}

FCPixelFillGridEx::FCPixelFillGridEx(DWORD crEven, DWORD crOdd, int nCell, int nAlpha)
    : FCPixelFillGrid(crEven, crOdd, nCell), m_nAlpha(FClamp0255(nAlpha))
{
}

void FCPixelFillGridEx::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    BYTE c[4];
    ColorValueBytes(CellColor(x, y), c);
    LayOverPixel(pPixel, img.ColorBits(), c, m_nAlpha & 0xFF);
    if (img.ColorBits() == 32)
        pPixel[3] = 255;
}

bool FCPixelFillGridEx::SaveToRegistry(const std::string& key)
{
    return FCPixelFillGrid::SaveToRegistry(key) &&
           FCProcessorSettingsWriter(key).Int(kAlpha, m_nAlpha).Ok();
}

bool FCPixelFillGridEx::LoadFromRegistry(const std::string& key)
{
    const bool ok = FCPixelFillGrid::LoadFromRegistry(key) &&
                    FCProcessorSettingsReader(key).Int(kAlpha, m_nAlpha).Ok();
    m_nAlpha = FClamp0255(m_nAlpha);
    return ok;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillGridEx::Clone() const
{
    return std::make_unique<FCPixelFillGridEx>(m_crColor1, m_crColor2, m_nCell, m_nAlpha);
}
