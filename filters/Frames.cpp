/*
 * Paints a border from two strips, one for top and bottom and a turned one for the sides.
 * ProcessWholeImage drops the last run's strips, has PrepareFrame build new ones and perhaps
 * enlarge the image, then lays them on from the outer edge inwards. A strip's height is the
 * frame's thickness, and its row 0 is the outermost line. The pattern frame takes its strip from a
 * picture file; the gradient frame draws one from colours or teeth. The image's size must be read
 * after PrepareFrame, which can change it.
 */
#include "filters/Frames.h"

#include "drawing/CExtendedBoxObj.h"
#include "drawing/DrawSurfaces.h"
#include "effects/Gradient.h"
#include "effects/LayOverPixel.h"
#include "effects/QuarterTurns.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <filesystem>

namespace {
constexpr char kWatermark[] = "Watermark";
constexpr char kAlpha[] = "Alpha";
constexpr char kWidth[] = "Width";
constexpr char kShadowWidth[] = "ShadowWidth";
constexpr char kColor2[] = "Color2";
constexpr char kColor1[] = "Color1";
constexpr char kColor3[] = "Color3";
constexpr char kBorderStyle[] = "Border Style";
constexpr char kBorderOutside[] = "BorderOutside";
constexpr char kDirectAngle[] = "DirectAngle";

// Profiles written on Windows carry backslashes.
std::filesystem::path StoredPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path);
}

void FillRow(FCObjImage& strip, int row, DWORD cr)
{
    BYTE c[4];
    ColorValueBytes(cr, c);
    for (int x = 0; x < strip.Width(); ++x)
        CopyPixelBytes(strip.GetBits(x, row), c, 4);
}
} // namespace

FCPixelPatternFrameEx::FCPixelPatternFrameEx() = default;

FCPixelPatternFrameEx::FCPixelPatternFrameEx(const std::string& strPath, int nLeft, int nTop,
                                             int nRight, int nBottom, int nAlpha, int nOutside,
                                             int nDirectAngle)
    : m_nLeft(nLeft), m_nTop(nTop), m_nRight(nRight), m_nBottom(nBottom),
      m_nDirectAngle(nDirectAngle), m_nAlpha(FClamp0255(nAlpha)), m_strPath(strPath),
      m_nOutside(nOutside)
{
}

// Only m_nOutside == 1 enlarges: with nThick 10, a 100 x 80 image is to become 120 x 100, so the
// frame falls on the new margin. Any other value paints over the image's own edge.
void FCPixelPatternFrameEx::GrowWhenOutside(FCObjImage& img, int nThick) const
{
    if (m_nOutside == 1 && nThick > 0)
        img.GrowByBorder(false, nThick, nThick, nThick, nThick);
}

// Turns a copy, so the horizontal strip stays as it is. A 64 x 10 strip becomes 10 wide and 64
// high, and the painting loop reads its column k as depth k.
void FCPixelPatternFrameEx::TurnToVertical(const FCObjImage& horizontal)
{
    m_imgVertical = horizontal;
    FCPixelRotate270 turn;
    m_imgVertical.ApplyProcessor(turn);
}

bool FCPixelPatternFrameEx::PrepareFrame(FCObjImage& img)
{
    FCObjImage picture;
    if (m_strPath.empty() || !picture.Load(StoredPath(m_strPath)) || !picture.IsValidImage())
        return false;
    picture.ConvertToTrueColor(32);
    if (picture.ColorBits() != 32)
        return false;
    // Makes the picture fully opaque, so its own transparency plays no part and m_nAlpha alone
    // sets the strength.
    picture.SetAlphaChannel(255);
    m_imgHorizontal = picture;
    TurnToVertical(m_imgHorizontal);
    GrowWhenOutside(img, m_imgHorizontal.Height());
    return true;
}

void FCPixelPatternFrameEx::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    m_imgHorizontal.Destroy();
    m_imgVertical.Destroy();
    if (!PrepareFrame(img) || !m_imgHorizontal.IsValidImage())
        return;
    const FCObjImage& hs = m_imgHorizontal;
    // A vertical strip that did not come out falls back to the horizontal one's pixels.
    const FCObjImage& vs = m_imgVertical.IsValidImage() ? m_imgVertical : m_imgHorizontal;
    const int W = img.Width(), H = img.Height(), T = hs.Height();
    // Opposite bands must not overlap, and the side loop reads columns 0..T-1 of vs, so vs must be
    // at least T wide, also when it is the horizontal strip.
    if (W < 2 * T || H < 2 * T || vs.Width() < T || img.ColorBits() < 24)
        return;
    const int bpp = img.ColorBits(), a = m_nAlpha & 0xFF;
    const int sw = hs.Width(), vh = vs.Height();
    // Each k is one ring, k pixels in from the edge. With W = 100 and k = 2 a mitred row runs from
    // x = 2 to 97.
    for (int k = 0; k < T; ++k) {
        // The square-corner variant paints the top and bottom rows from the left edge.
        const int x0 = m_nDirectAngle == 1 ? 0 : k;
        const int x1 = m_nDirectAngle == 1 ? W - 2 * k - 1 : W - 1 - k;
        for (int x = x0; x <= x1; ++x) {
            // The modulo repeats a strip shorter than the side: at sw = 64, x = 130 reads column
            // 2.
            const BYTE* s = hs.GetBits(x % sw, k);
            if (m_nTop)
                LayOverPixel(img.GetBits(x, k), bpp, s, a);
            if (m_nBottom)
                LayOverPixel(img.GetBits(x, H - 1 - k), bpp, s, a);
        }
        for (int y = k; y <= H - 1 - k; ++y) {
            const BYTE* s = vs.GetBits(k, y % vh);
            if (m_nLeft)
                LayOverPixel(img.GetBits(k, y), bpp, s, a);
            if (m_nRight)
                LayOverPixel(img.GetBits(W - 1 - k, y), bpp, s, a);
        }
    }
}

const OptionFields<FCPixelPatternFrameEx>& FCPixelPatternFrameEx::Fields()
{
    using namespace processorfields;
    using C = FCPixelPatternFrameEx;
    static const OptionFields<C> fields(
        {
            Value(kWatermark, &C::m_strPath),
            Value(kAlpha, &C::m_nAlpha),
        },
        [](C& p) {
            // Repeats the constructor's limit, which a value read through the table bypasses.
            p.m_nAlpha = FClamp0255(p.m_nAlpha);
        });
    return fields;
}

bool FCPixelPatternFrameEx::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelPatternFrameEx::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelPatternFrameEx::Clone() const
{
    return std::make_unique<FCPixelPatternFrameEx>(m_strPath, m_nLeft, m_nTop, m_nRight, m_nBottom,
                                                   m_nAlpha, m_nOutside, m_nDirectAngle);
}

// Expects T of at least 1, which PrepareFrame ensures, as the fade divides by it. One pixel of
// width is enough because the painting loop repeats the strip.
bool FCPixelFillGradientFrameEx::BuildColourStrip(FCObjImage& strip, int T) const
{
    if (!strip.Create(1, T, 32))
        return false;
    switch (m_nStyle) {
    case kGradient: {
        RGBQUAD c1, c2;
        ColorValueBytes(m_crColor1, reinterpret_cast<BYTE*>(&c1));
        ColorValueBytes(m_crColor2, reinterpret_cast<BYTE*>(&c2));
        FCPixelGradientLine gradient(0, 0, 0, T - 1, c1, c2, FCPixelGradientBase::kRepeatNone);
        strip.ApplyProcessor(gradient);
        break;
    }
    case kBands: {
        // Half the thickness is the limit, so the outer and inner bands cannot overlap. T = 10
        // with a shadow width of 3 gives rows 0..2 colour 2, rows 3..6 colour 1 and rows 7..9
        // colour 3; a width of 0 leaves colour 1 alone.
        const int b = std::clamp(m_nShadowWidth, 0, T / 2);
        for (int k = 0; k < T; ++k)
            FillRow(strip, k, k < b ? m_crColor2 : (k < T - b ? m_crColor1 : m_crColor3));
        break;
    }
    case kFade: {
        // Brightens inwards. At T = 10 step is 25, so a channel of 200 is 19 at row 0 and 196 at
        // row 9, just short of 200 because step is rounded down.
        const int step = 255 / T;
        BYTE c[4];
        ColorValueBytes(m_crColor1, c);
        for (int k = 0; k < T; ++k) {
            const int f = (k + 1) * step;
            BYTE* p = strip.GetBits(0, k);
            for (int i = 0; i < 3; ++i)
                p[i] = BYTE(c[i] * f / 255);
        }
        break;
    }
    default:
        for (int k = 0; k < T; ++k)
            FillRow(strip, k, m_crColor1);
        break;
    }
    return true;
}

bool FCPixelFillGradientFrameEx::PrepareFrame(FCObjImage& img)
{
    const int T = m_nWidth;
    // A band without thickness paints nothing.
    if (T < 1)
        return false;
    FCObjImage horizontal, vertical;
    if (m_nStyle >= kFirstToothed && m_nStyle <= kLastToothed) {
        // Shape numbers count from 0 at kFirstToothed. Both strips come back lying flat, so the
        // vertical one still has to be turned below.
        BuildBorderEdgeStrips(img, m_crColor1, m_nStyle - kFirstToothed, T, horizontal, vertical);
        if (!horizontal.IsValidImage())
            return false;
    } else if (!BuildColourStrip(horizontal, T)) {
        return false;
    }
    horizontal.SetAlphaChannel(255);
    m_imgHorizontal = horizontal;
    if (vertical.IsValidImage()) {
        vertical.SetAlphaChannel(255);
        TurnToVertical(vertical);
    } else {
        TurnToVertical(horizontal);
    }
    // Comes last, because the toothed strips are measured on the image as it came in, and a strip
    // that failed must leave its size alone.
    GrowWhenOutside(img, T);
    return true;
}

const OptionFields<FCPixelFillGradientFrameEx>& FCPixelFillGradientFrameEx::Fields()
{
    using namespace processorfields;
    using C = FCPixelFillGradientFrameEx;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelPatternFrameEx::Fields()),
            Value(kWidth, &C::m_nWidth),
            Value(kShadowWidth, &C::m_nShadowWidth),
            Value(kColor2, &C::m_crColor2),
            Value(kColor1, &C::m_crColor1),
            Value(kColor3, &C::m_crColor3),
            Value(kBorderStyle, &C::m_nStyle),
            Inherited<C>(kBorderOutside, &C::m_nOutside),
            Inherited<C>(kDirectAngle, &C::m_nDirectAngle),
        },
        [](C& p) {
            // A hand-edited thickness must not make the run build images of any size.
            p.m_nWidth = std::clamp(p.m_nWidth, 0, kMaxBorderWidth);
            // Follows the width because it uses the limited value: width 9 allows at most 4, so a
            // stored 7 becomes 4.
            p.m_nShadowWidth = std::clamp(p.m_nShadowWidth, 0, std::max(p.m_nWidth / 2, 0));
        });
    return fields;
}

bool FCPixelFillGradientFrameEx::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelFillGradientFrameEx::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelFillGradientFrameEx::Clone() const
{
    // Settings are copied one by one onto a default object, so a new one needs a line here too.
    // The strips are left out, as each run rebuilds them.
    auto p = std::make_unique<FCPixelFillGradientFrameEx>();
    p->m_nWidth = m_nWidth;
    p->m_nShadowWidth = m_nShadowWidth;
    p->m_crColor2 = m_crColor2;
    p->m_crColor1 = m_crColor1;
    p->m_crColor3 = m_crColor3;
    p->m_nStyle = m_nStyle;
    p->m_nOutside = m_nOutside;
    p->m_strPath = m_strPath;
    p->m_nAlpha = m_nAlpha;
    p->m_nDirectAngle = m_nDirectAngle;
    return p;
}

void BuildBorderEdgeStrips(const FCObjImage& img, DWORD crColor, int nShape, int nThick,
                           FCObjImage& horizontal, FCObjImage& vertical)
{
    ObjStyle style;
    BYTE c[4];
    ColorValueBytes(crColor, c);
    // Gdiplus::Color takes alpha, red, green, blue, while c holds blue first.
    const Gdiplus::SolidBrush brush(Gdiplus::Color(255, c[2], c[1], c[0]));
    auto render = [&](int length, FCObjImage& strip) {
        // A side without length leaves its strip as the caller passed it, so PrepareFrame tests
        // each strip before using it.
        if (length < 1 || !strip.Create(length, nThick, 32))
            return;
        // The teeth hang from the top side of a box as long as the side and one band deep.
        const CExtendedBoxObj box(nThick, 0, 1, 0, 0, nShape, style);
        Gdiplus::GraphicsPath path;
        box.BuildEdgePath(path, RECT{0, 0, length, nThick});
        KitImageGraphics surface(strip, Gdiplus::SmoothingModeAntiAlias);
        if (surface.GetGraphics())
            surface.GetGraphics()->FillPath(&brush, &path);
    };
    render(img.Width(), horizontal);
    render(img.Height(), vertical);
}
