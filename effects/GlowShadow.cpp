/*
 * Builds four effects from a helper image combined with the original. The glow screens a blurred
 * copy over the image, and the bevel blurs a map of shading percentages and scales the colours by
 * it. The smooth edge lowers alpha around points where alpha changes, and the shadow blurs a
 * tinted silhouette on a larger canvas before the original is blended on top. In each, the helper
 * must be finished before it is combined, because the last step reads its final pixels.
 */
#include "effects/GlowShadow.h"

#include "effects/Blur.h"
#include "effects/LookupTableAdjust.h"
#include "imaging/AlphaComposite.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Soft glow

FCPixelSoftGlow::FCPixelSoftGlow(int nRadius, int nBrightness, int nContrast)
    : m_nRadius(nRadius), m_nBrightness(nBrightness), m_nContrast(nContrast)
{
}

void FCPixelSoftGlow::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    FCObjImage glow(img);
    const int radius = std::max(m_nRadius, 2);
    FCPixelBlur_Gauss_IIR blur(radius, radius);
    glow.ApplyProcessor(blur, progress);
    FCPixelBrightness brightness(m_nBrightness);
    FCPixelContrast contrast(m_nContrast);
    ApplyLookupTablesInTurn(glow, {&brightness, &contrast});
    // The loop below walks both images with raw row pointers, so the copy must still have the
    // image's size after the three adjustments.
    if (!glow.IsValidImage() || glow.Width() != img.Width() || glow.Height() != img.Height())
        return;

    // Screen blend; (p + (p >> 8)) >> 8 divides by 255.
    const int span = img.ColorBits() / 8;
    for (int y = 0; y < img.Height(); ++y) {
        BYTE* dst = img.GetBits(0, y);
        const BYTE* src = glow.GetBits(0, y);
        for (int x = 0; x < img.Width(); ++x, dst += span, src += span)
            for (int c = 0; c < 3; ++c) {
                // For 100 and 50: 155 * 205 + 128 = 31903, the shifts give 125, and the result is
                // 130. A black glow pixel leaves the image's value as it is, and no glow value
                // darkens it.
                const int p = (255 - dst[c]) * (255 - src[c]) + 128;
                dst[c] = BYTE(255 - (((p >> 8) + p) >> 8));
            }
    }
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSoftGlow::Clone() const
{
    return std::make_unique<FCPixelSoftGlow>(m_nRadius, m_nBrightness, m_nContrast);
}

// ---------------------------------------------------------------------------------------------
// Inner bevel

FCPixelInnerBevel::FCPixelInnerBevel(int nSize, int nSmoothDepth)
    : m_nSize(std::max(nSize, 1)), m_nSmoothDepth(nSmoothDepth)
{
}

// The extra comparisons cut the bands along diagonals so that they meet in mitred corners. With w
// = h = 100 and s = 10, (3, 50) gives 160, (50, 95) gives 40 and (50, 50) gives 100. The lit test
// comes first and so wins where bands overlap: (3, 95) is still 160, while (3, 98) lies past the
// diagonal and gets 40.
int FCPixelInnerBevel::BevelLevel(int x, int y, int w, int h, int s)
{
    if ((x < s && y < h - x && x < y) || (y < s && x < w - y && y < x))
        return 160;
    if ((x > w - s && y > w - x && y < h + x - w) || y > h - s)
        return 40;
    return 100;
}

// ProcessPixel looks up the mask at the image's own coordinates and reads its fourth byte, hence
// the demand for equal size and 32 bits. The null test must precede the calls through the pointer.
bool FCPixelInnerBevel::__FCPixelFillInnerBevel::ValidateImage(const FCObjImage& img)
{
    return FCSinglePixelProcessBase::ValidateImage(img) && m_pMask && m_pMask->IsValidImage() &&
           m_pMask->ColorBits() == 32 && m_pMask->Width() == img.Width() &&
           m_pMask->Height() == img.Height();
}

void FCPixelInnerBevel::__FCPixelFillInnerBevel::ProcessPixel(FCObjImage& img, int x, int y,
                                                              BYTE* pPixel)
{
    // At level 160 a channel of 200 reaches 320 and is clamped to 255; at 40 it drops to 80; 100
    // changes nothing.
    const int level = m_pMask->GetBits(x, y)[3];
    for (int c = 0; c < 3; ++c)
        pPixel[c] = FClampByte(pPixel[c] * level / 100);
}

void FCPixelInnerBevel::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const int w = img.Width(), h = img.Height();
    FCObjImage mask;
    if (!mask.Create(w, h, 32))
        return;
    for (int y = 0; y < h; ++y) {
        BYTE* p = mask.GetBits(0, y);
        // Only the fourth byte is filled, since it is the one the fill step reads back.
        for (int x = 0; x < w; ++x)
            p[x * 4 + 3] = BYTE(BevelLevel(x, y, w, h, m_nSize));
    }
    // Blurring turns the hard steps between 160, 100 and 40 into ramps. The floor of 2 is applied
    // here, so the stored depth may be lower.
    FCPixelBlur_Box smooth(std::max(m_nSmoothDepth, 2), true);
    mask.ApplyProcessor(smooth);
    // The fill keeps only a pointer, so the mask has to outlive the run on the next line.
    __FCPixelFillInnerBevel fill(&mask);
    img.ApplyProcessor(fill, progress);
}

const OptionFields<FCPixelInnerBevel>& FCPixelInnerBevel::Fields()
{
    using namespace processorfields;
    using C = FCPixelInnerBevel;
    static const OptionFields<C> fields(
        {
            Value("Size", &C::m_nSize),
            Value("SmoothDepth", &C::m_nSmoothDepth),
        },
        [](C& p) {
            p.m_nSize = std::max(p.m_nSize, 1);
        });
    return fields;
}

bool FCPixelInnerBevel::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelInnerBevel::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelInnerBevel::Clone() const
{
    return std::make_unique<FCPixelInnerBevel>(m_nSize, m_nSmoothDepth);
}

// ---------------------------------------------------------------------------------------------
// Smooth edge

FCPixelSmoothEdge::FCPixelCreateHalo::FCPixelCreateHalo(int nRadius, int nInner, int nOuter)
    : m_dRadius(std::max(nRadius, 1) + 1.0), m_nInner(nInner), m_nOuter(nOuter),
      m_nCentreX(int(m_dRadius)), m_nCentreY(int(m_dRadius))
{
}

// The odd side gives the halo an exact middle pixel. For nRadius = 5 the constructor sets
// m_dRadius to 6, so the side is 13 and the centre is 6.
void FCPixelSmoothEdge::FCPixelCreateHalo::OnEnterProcess(FCObjImage& img)
{
    const int side = int(2 * m_dRadius + 1);
    img.Create(side, side, 8);
}

void FCPixelSmoothEdge::FCPixelCreateHalo::ProcessPixel(FCObjImage& img, int x, int y,
                                                        BYTE* pPixel)
{
    const double dx = x - m_nCentreX, dy = y - m_nCentreY;
    const double d = std::sqrt(dx * dx + dy * dy);
    // With m_dRadius 6 and levels 0 to 255, a distance of 3 gives 127.5, rounded to 128.
    if (d <= m_dRadius)
        *pPixel = FClampByte(int(std::lround(m_nInner + d * (m_nOuter - m_nInner) / m_dRadius)));
    else
        *pPixel = FClampByte(m_nOuter);
}

FCPixelSmoothEdge::FCPixelSmoothEdge(int nBlock) : m_nBlock(std::max(nBlock, 1)) {}

bool FCPixelSmoothEdge::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage() && img.ColorBits() == 32;
}

// Finds the points where alpha changes, then stamps a halo on each, keeping the lowest alpha that
// the stamps propose for a pixel. The stamps read the untouched alpha copy and write to another,
// so the order of the points does not affect the result.
void FCPixelSmoothEdge::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const int w = img.Width(), h = img.Height();
    FCObjImage alpha;
    ExtractAlpha(img, alpha);
    if (!alpha.IsValidImage())
        return;

    // Edge points: of two 4-neighbours that differ, the one with less alpha, found on the
    // image framed by a transparent ring (so points may lie on that ring).
    FCObjImage framed, marks;
    if (!framed.Create(w + 2, h + 2, 8) || !marks.Create(w + 2, h + 2, 8))
        return;
    // Shifting by one pixel lets the neighbour reads below run from 0 to w + 1 and h + 1 without
    // bounds checks.
    framed.PasteRegion(alpha, 1, 1);
    static const int kNeighbours[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            const BYTE v = *framed.GetBits(x, y);
            for (const auto& n : kNeighbours) {
                const int nx = x + n[0], ny = y + n[1];
                const BYTE nv = *framed.GetBits(nx, ny);
                // A pair inside the image is met from both sides and marks the same pixel twice,
                // which is harmless in a mark image. A pixel on the ring is reached only as a
                // neighbour.
                if (nv != v)
                    *(nv < v ? marks.GetBits(nx, ny) : marks.GetBits(x, y)) = 255;
            }
        }
    // Taking off the frame gives image coordinates, so a point may be at -1, w or h.
    std::vector<POINT> edges;
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 2; ++x)
            if (*marks.GetBits(x, y))
                edges.push_back(POINT{x - 1, y - 1});
    // Happens when alpha is 0 everywhere; a fully opaque image still has its edge points on the
    // ring.
    if (edges.empty())
        return;

    FCObjImage halo;
    // Level 0 at the centre and 255 at the rim make the halo a factor that removes alpha at the
    // edge point and keeps it further out.
    FCPixelCreateHalo makeHalo(m_nBlock, 0, 255);
    halo.ApplyProcessor(makeHalo);
    if (!halo.IsValidImage())
        return;
    const int c = (halo.Width() - 1) / 2;

    FCObjImage result(alpha);
    const int count = int(edges.size());
    for (int i = 0; i < count; ++i) {
        const int px = edges[size_t(i)].x, py = edges[size_t(i)].y;
        // Clips the stamp to the image: for c = 6, a point at px = -1 covers columns 0 to 5.
        const int left = std::max(px - c, 0), right = std::min(px + c, w - 1);
        const int top = std::max(py - c, 0), bottom = std::min(py + c, h - 1);
        if (left <= right && top <= bottom) {
            // The edge point's own alpha is the floor for its stamp, so feathering never goes
            // below the lower side of the edge; off the image that side counts as 0.
            const int ve = alpha.IsInside(px, py) ? *alpha.GetBits(px, py) : 0;
            for (int y = top; y <= bottom; ++y) {
                const BYTE* a = alpha.GetBits(0, y);
                const BYTE* hl = halo.GetBits(0, y - py + c);
                BYTE* r = result.GetBits(0, y);
                for (int x = left; x <= right; ++x) {
                    // One pixel from an edge point with m_dRadius 6 the halo holds 43, so an alpha
                    // of 255 becomes 43 if ve is 0. A later stamp can only lower it further.
                    const int f = a[x] * hl[x - px + c] / 255;
                    const int v = std::max(f, ve);
                    if (v < r[x])
                        r[x] = BYTE(v);
                }
            }
        }
        if (progress)
            progress->SetProgress(i * 100 / count);
    }
    PutAlphaChannel(img, result);
}

const OptionFields<FCPixelSmoothEdge>& FCPixelSmoothEdge::Fields()
{
    using namespace processorfields;
    using C = FCPixelSmoothEdge;
    static const OptionFields<C> fields(
        {
            Value("Block", &C::m_nBlock),
        },
        [](C& p) {
            p.m_nBlock = std::max(p.m_nBlock, 1);
        });
    return fields;
}

bool FCPixelSmoothEdge::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelSmoothEdge::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSmoothEdge::Clone() const
{
    return std::make_unique<FCPixelSmoothEdge>(m_nBlock);
}

// ---------------------------------------------------------------------------------------------
// Drop shadow

FCPixelAddShadow::FCPixelAddShadow(int nSmooth, DWORD crColor, int nOpacity, int nOffsetX,
                                   int nOffsetY)
{
    m_Shadow.nSmooth = std::max(nSmooth, 2);
    m_Shadow.crColor = crColor;
    // Opacity is a percentage here, unlike the 0..255 alpha bytes it scales.
    m_Shadow.nAlpha = std::clamp(nOpacity, 1, 100);
    m_Shadow.nOffsetX = nOffsetX;
    m_Shadow.nOffsetY = nOffsetY;
}

bool FCPixelAddShadow::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage() && img.ColorBits() == 32;
}

void FCPixelAddShadow::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const ShadowParams& s = m_Shadow;
    // Create below gives img a new size, so the silhouette and the final blend need this copy.
    const FCObjImage old(img);
    const int w = old.Width(), h = old.Height();
    const RECT rcImg{0, 0, w, h};
    const RECT rcShadow{s.nOffsetX, s.nOffsetY, w + s.nOffsetX, h + s.nOffsetY};
    // Holds the picture and the shadow with nSmooth pixels of room for the blur on each side. For
    // a width of 100, offset -8 and smoothing 5, it runs from -13 to 100, a width of 113.
    const RECT rcNew{std::min(rcImg.left, rcShadow.left - s.nSmooth),
                     std::min(rcImg.top, rcShadow.top - s.nSmooth),
                     std::max(rcImg.right, rcShadow.right + s.nSmooth),
                     std::max(rcImg.bottom, rcShadow.bottom + s.nSmooth)};
    if (!img.Create(rcNew.right - rcNew.left, rcNew.bottom - rcNew.top, 32))
        return;

    const BYTE blue = BYTE(s.crColor & 0xFF), green = BYTE((s.crColor >> 8) & 0xFF),
               red = BYTE((s.crColor >> 16) & 0xFF);
    // Moves the shadow's corner into canvas coordinates; in the same example dx = -8 + 13 = 5.
    const int dx = rcShadow.left - rcNew.left, dy = rcShadow.top - rcNew.top;
    for (int y = 0; y < h; ++y) {
        const BYTE* src = old.GetBits(0, y);
        BYTE* dst = img.GetBits(dx, y + dy);
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            dst[0] = blue;
            dst[1] = green;
            dst[2] = red;
            // The shadow follows the picture's transparency: alpha 255 at 75 percent gives 191,
            // and clear pixels cast none.
            dst[3] = BYTE(src[3] * s.nAlpha / 100);
        }
    }
    // Must run before the original is blended in, or the picture itself would be blurred.
    FCPixelBlur_Box blur(s.nSmooth, false);
    img.ApplyProcessor(blur, progress);
    BlendImage(img, old, rcImg.left - rcNew.left, rcImg.top - rcNew.top, 100);
    // Moves the object by as much as the canvas grew to the left and top, so the picture stays in
    // place: a corner at -13 shifts the position by -13 while the picture sits 13 pixels in.
    const POINT pos = old.GetGraphObjPos();
    img.SetGraphObjPos(pos.x + rcNew.left - rcImg.left, pos.y + rcNew.top - rcImg.top);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelAddShadow::Clone() const
{
    return std::make_unique<FCPixelAddShadow>(m_Shadow.nSmooth, m_Shadow.crColor,
                                              m_Shadow.nAlpha, m_Shadow.nOffsetX,
                                              m_Shadow.nOffsetY);
}
