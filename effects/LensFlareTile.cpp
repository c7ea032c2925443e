/*
 * Adds a lens flare to an image, or shows the image as if through a grid of curved tiles. The
 * flare works out its radii, colours and reflection positions from the image size in
 * OnEnterProcess, which must therefore run before ProcessPixel. The tile effect derives its
 * rotation, frequency and sample offsets in Init, backs up the image in OnEnterProcess and
 * averages 17 displaced backup pixels per result. Both save just their settings and rebuild the
 * rest.
 */
#include "effects/LensFlareTile.h"

#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr char kCenterX[] = "CenterX";
constexpr char kCenterY[] = "CenterY";
constexpr char kAngle[] = "Angle";
constexpr char kSize[] = "Size";
constexpr char kCurvature[] = "Curvature";
constexpr int kMaxCenter = 1 << 24;

// Sizes are fractions of the image width, colours 0..255. A positive positionFactor puts the
// reflection across the image centre from the flare, a negative one on the flare's side.
struct ReflectionModel
{
    int kind;
    double sizeFactor, positionFactor;
    int r, g, b;
};
// The chain of reflections on the line through the flare and the image centre.
constexpr ReflectionModel kReflectionModel[19] = {
    {1, 0.027, 0.6699, 0, 14, 113},   {1, 0.01, 0.2692, 90, 181, 142},
    {1, 0.005, -0.0112, 56, 140, 106}, {2, 0.031, 0.649, 9, 29, 19},
    {2, 0.015, 0.4696, 24, 14, 0},     {2, 0.037, 0.4087, 24, 14, 0},
    {2, 0.022, -0.2003, 42, 19, 0},    {2, 0.025, -0.4103, 0, 9, 17},
    {2, 0.058, -0.4503, 0, 4, 10},     {2, 0.017, -0.5112, 5, 5, 14},
    {2, 0.2, -1.496, 9, 4, 0},         {2, 0.5, -1.496, 9, 4, 0},
    {3, 0.075, 0.4487, 34, 19, 0},     {3, 0.1, 1.0, 14, 26, 0},
    {3, 0.039, -1.301, 10, 25, 13},    {4, 0.19, 1.309, 9, 0, 17},
    {4, 0.195, 1.309, 9, 16, 5},       {4, 0.2, 1.309, 17, 4, 0},
    {4, 0.038, -1.301, 17, 4, 0}};

// A double coordinate as an integer inside 0..limit - 1; far or undefined values land on an edge.
int ClampCoord(double v, int limit)
{
    // Written as a negation so that NaN is caught here too. Both limits are tested before the
    // cast, because converting a double beyond the int range is undefined.
    if (!(v > 0))
        return 0;
    return v >= limit - 1 ? limit - 1 : int(v);
}
} // namespace

// --- lens flare ---------------------------------------------------------------------------

FCPixelLensFlare::FCPixelLensFlare(int nCenterX, int nCenterY)
    : m_nCenterX(FClampRange(nCenterX, -kMaxCenter, kMaxCenter)),
      m_nCenterY(FClampRange(nCenterY, -kMaxCenter, kMaxCenter))
{
}

void FCPixelLensFlare::OnEnterProcess(FCObjImage& img)
{
    const double w = img.Width();
    const double factors[5] = {0.0375, 0.078125, 0.1796875, 0.3359375, 0.084375};
    const int colours[5][3] = {{239, 239, 239}, {245, 245, 245}, {255, 38, 43}, {69, 59, 64}, {80, 15, 4}};
    for (int i = 0; i < 5; ++i) {
        m_Sizes[i] = w * factors[i];
        m_Colours[i] = Colour{colours[i][0] / 255.0, colours[i][1] / 255.0, colours[i][2] / 255.0};
    }
    InitReflections(img.Width(), img.Height());
}

void FCPixelLensFlare::InitReflections(int width, int height)
{
    const int cx = width / 2, cy = height / 2;
    for (int k = 0; k < kReflections; ++k) {
        const ReflectionModel& m = kReflectionModel[k];
        Reflection& r = m_Reflections[k];
        r.kind = m.kind;
        r.size = width * m.sizeFactor;
        // With a width of 200 and the flare at x = 50, factor 0.6699 gives 100 + 50 * 0.6699 =
        // 133.495, stored as 133; factor -0.2003 gives 89.
        r.x = int(cx + (double(cx) - m_nCenterX) * m.positionFactor);
        r.y = int(cy + (double(cy) - m_nCenterY) * m.positionFactor);
        r.r = m.r / 255.0;
        r.g = m.g / 255.0;
        r.b = m.b / 255.0;
    }
}

// Moves each channel by a share of its remaining distance to 255, so with amount and colour in
// 0..1 repeated lights cannot overflow it: 100 at amount 0.5 and full colour becomes 177.
void FCPixelLensFlare::AddFlareLight(BYTE* p, double amount, const Colour& c)
{
    p[2] = BYTE(int(p[2] + (255 - p[2]) * amount * c.r));
    p[1] = BYTE(int(p[1] + (255 - p[1]) * amount * c.g));
    p[0] = BYTE(int(p[0] + (255 - p[0]) * amount * c.b));
}

// A thin ring, strongest at radius size and gone 7% of that radius to either side: for 67.5, from
// about 62.8 to 72.2.
void FCPixelLensFlare::AddHalo(BYTE* p, double d) const
{
    const double size = m_Sizes[4];
    const double v = std::fabs((d - size) / (size * 0.07));
    if (v < 1)
        AddFlareLight(p, 1 - v, m_Colours[4]);
}

void FCPixelLensFlare::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    const double d = std::hypot(double(x) - m_nCenterX, double(y) - m_nCenterY);
    // Core, glow and inner ring fall off with the square, the outer ring linearly.
    for (int i = 0; i < 4; ++i) {
        const double v = (m_Sizes[i] - d) / m_Sizes[i];
        if (v > 0)
            AddFlareLight(p, i < 3 ? v * v : v, m_Colours[i]);
    }
    AddHalo(p, d);
    for (int k = 0; k < m_nReflectionCount; ++k) {
        const Reflection& r = m_Reflections[k];
        const double dist = std::hypot(double(x) - r.x, double(y) - r.y);
        const Colour c{r.r, r.g, r.b};
        double v;
        switch (r.kind) {
        case 1:
            v = (r.size - dist) / r.size;
            if (v > 0)
                AddFlareLight(p, v * v, c);
            break;
        case 2:
            // An even disc with a soft rim: v reaches 1 at 15% of the radius inside the edge and
            // is capped there.
            v = (r.size - dist) / (r.size * 0.15);
            if (v > 0)
                AddFlareLight(p, std::min(v, 1.0), c);
            break;
        case 3:
            // Brightest near the rim: the amount climbs to 1 over the outer 12%, then continues
            // from 0.88 down to 0 at the centre, where v is 1 / 0.12.
            v = (r.size - dist) / (r.size * 0.12);
            if (v > 0)
                AddFlareLight(p, v <= 1 ? v : 1 - v * 0.12, c);
            break;
        case 4:
            v = std::fabs((dist - r.size) / (r.size * 0.04));
            if (v < 1)
                AddFlareLight(p, 1 - v, c);
            break;
        default:
            break;
        }
    }
}

// The centre is kept with the profile, so that a saved lens flare comes back where it was put.
const OptionFields<FCPixelLensFlare>& FCPixelLensFlare::Fields()
{
    using namespace processorfields;
    using C = FCPixelLensFlare;
    static const OptionFields<C> fields(
        {
            Value(kCenterX, &C::m_nCenterX),
            Value(kCenterY, &C::m_nCenterY),
        },
        [](C& p) {
            // Far enough outside any image to change nothing, near enough for the reflections' sums.
            p.m_nCenterX = FClampRange(p.m_nCenterX, -kMaxCenter, kMaxCenter);
            p.m_nCenterY = FClampRange(p.m_nCenterY, -kMaxCenter, kMaxCenter);
        },
        OptionFields<C>::Rule::Optional);
    return fields;
}

bool FCPixelLensFlare::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelLensFlare::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelLensFlare::Clone() const
{
    // Passing the centre is enough: the clone fills its own radii and reflections in
    // OnEnterProcess.
    return std::make_unique<FCPixelLensFlare>(m_nCenterX, m_nCenterY);
}

// --- tile reflection ----------------------------------------------------------------------

FCPixelTileReflection::FCPixelTileReflection(int nAngle, int nSquareSize, int nCurvature)
{
    Init(nAngle, nSquareSize, nCurvature);
}

void FCPixelTileReflection::Init(int nAngle, int nSquareSize, int nCurvature)
{
    m_nAngle = FClampRange(nAngle, -45, 45);
    m_nSize = FClampRange(nSquareSize, 2, 200);
    m_nCurvature = FClampRange(nCurvature, -20, 20);
    if (m_nCurvature == 0)
        m_nCurvature = 1;
    const double a = m_nAngle * kPi / 180;
    m_fSin = std::sin(a);
    m_fCos = std::cos(a);
    // The tangent repeats every pi, so this scale repeats the distortion every m_nSize pixels,
    // which forms the tiles.
    m_fScale = kPi / m_nSize;
    // Squares the setting but keeps its sign: -5 gives -2.5 and 20 gives 40.
    m_fCurvature = (m_nCurvature < 0 ? -1.0 : 1.0) * m_nCurvature * m_nCurvature / 10.0;
    for (int i = 0; i < 17; ++i) {
        // Spreads 17 points over one pixel, no two sharing a row or column because 4 and 17 have
        // no common factor; point 5 lies at 3/17, 5/17. The offsets are then turned by the tile
        // angle.
        const double fa = std::fmod(4.0 * i / 17.0, 1.0), fb = i / 17.0;
        m_Samples[i][0] = m_fCos * fa + m_fSin * fb;
        m_Samples[i][1] = m_fCos * fb - m_fSin * fa;
    }
}

void FCPixelTileReflection::OnEnterProcess(FCObjImage& img)
{
    // A result depends on pixels elsewhere in the image, so the source must stay unchanged while
    // img is overwritten.
    SetBackupImage(&img);
}

void FCPixelTileReflection::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    const FCObjImage& old = *m_pImgOld;
    const double cx = old.Width() / 2.0, cy = old.Height() / 2.0;
    const double u = x - cx, v = y - cy;
    // Only the pixel's own bytes are summed: four at 32 bits, three at 24.
    const int span = old.ColorBits() / 8;
    int sum[4] = {0, 0, 0, 0};
    for (const auto& s : m_Samples) {
        const double px = u + s[0], py = v - s[1];
        // Turns the sample into the tiles' own axes, where each axis is distorted by itself; qx
        // and qy turn it back.
        double ru = m_fCos * px + m_fSin * py;
        double rv = -m_fSin * px + m_fCos * py;
        // No shift in the middle of a tile, a steep rise toward its edges: with size 20 and
        // strength 10, ru = 5 moves by 10. Near an edge the tangent is huge, hence the clamping
        // below.
        ru += m_fCurvature * std::tan(ru * m_fScale);
        rv += m_fCurvature * std::tan(rv * m_fScale);
        const double qx = m_fCos * ru - m_fSin * rv;
        const double qy = m_fSin * ru + m_fCos * rv;
        // Truncated toward zero like the coordinates themselves, then kept inside the backup.
        const BYTE* q = old.GetBits(ClampCoord(std::trunc(cx + qx), old.Width()),
                                    ClampCoord(std::trunc(cy + qy), old.Height()));
        for (int i = 0; i < span; ++i)
            sum[i] += q[i];
    }
    for (int i = 0; i < span; ++i)
        p[i] = FClampByte(sum[i] / 17);
}

// The angle, size and curvature are kept with the profile, so that a saved tile reflection comes
// back as it was set.
const OptionFields<FCPixelTileReflection>& FCPixelTileReflection::Fields()
{
    using namespace processorfields;
    using C = FCPixelTileReflection;
    static const OptionFields<C> fields(
        {
            Value(kAngle, &C::m_nAngle),
            Value(kSize, &C::m_nSize),
            Value(kCurvature, &C::m_nCurvature),
        },
        [](C& p) {
            // Init limits the three values and also rebuilds the sine, scale and samples; limiting
            // alone would leave those at the earlier settings.
            p.Init(p.m_nAngle, p.m_nSize, p.m_nCurvature);
        },
        OptionFields<C>::Rule::Optional);
    return fields;
}

bool FCPixelTileReflection::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelTileReflection::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelTileReflection::Clone() const
{
    return std::make_unique<FCPixelTileReflection>(*this);
}
