/*
 * Colours pixels by position alone: CellColor picks one of two colours from the cell a pixel lies
 * in, and ProcessPixel writes it. The derived grid shares that choice and changes only the write,
 * laying the colour over the existing pixel. Its field table takes in the base table, so both
 * kinds store colours and cell size under the same names.
 */
#include "effects/FillGrid.h"

#include "effects/LayOverPixel.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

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
    // Keeps the divisions below from dividing by zero, whatever a derived class puts in the
    // protected member.
    const int cell = std::max(m_nCell, 1);
    // With cells of 8, pixel (20, 5) lies in column 2, row 0; the sum is even and gives
    // m_crColor1. Pixel (20, 9) is one row lower, sum 3, and gives m_crColor2.
    return (x / cell + y / cell) % 2 == 0 ? m_crColor1 : m_crColor2;
}

void FCPixelFillGrid::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    BYTE c[4];
    ColorValueBytes(CellColor(x, y), c);
    // Three bytes at 24 bits leave out the colour's alpha; four at 32 bits overwrite the pixel's
    // alpha with it.
    CopyPixelBytes(pPixel, c, std::min(img.ColorBits() / 8, 4));
}

const OptionFields<FCPixelFillGrid>& FCPixelFillGrid::Fields()
{
    using namespace processorfields;
    using C = FCPixelFillGrid;
    static const OptionFields<C> fields(
        {
            Value(kGradientStart, &C::m_crColor1),
            Value(kGradientEnd, &C::m_crColor2),
            Value(kPitch, &C::m_nCell),
        },
        [](C& p) {
            p.m_nCell = std::max(p.m_nCell, 1);
        });
    return fields;
}

bool FCPixelFillGrid::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelFillGrid::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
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
    // A 32-bit pixel ends opaque even where it was transparent or the grid's opacity is 0.
    if (img.ColorBits() == 32)
        pPixel[3] = 255;
}

const OptionFields<FCPixelFillGridEx>& FCPixelFillGridEx::Fields()
{
    using namespace processorfields;
    using C = FCPixelFillGridEx;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelFillGrid::Fields()),
            Value(kAlpha, &C::m_nAlpha),
        },
        [](C& p) {
            p.m_nAlpha = FClamp0255(p.m_nAlpha);
        });
    return fields;
}

bool FCPixelFillGridEx::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelFillGridEx::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillGridEx::Clone() const
{
    return std::make_unique<FCPixelFillGridEx>(m_crColor1, m_crColor2, m_nCell, m_nAlpha);
}
