/*
 * Skews, tilts in perspective or rotates a whole image by mapping backwards, from each target
 * pixel to a position in the source. OnEnterProcess must run first: it stores the source as the
 * backup image, works out the new size and recreates the image at it. GetSourcePoint then reads
 * that size and the corners or angle, and answers false if the resize did not succeed. The
 * percentage variants only turn their settings into corners and leave the rest to their base
 * classes. Corners and angles persist through field tables that saving and loading share.
 */
#include "effects/SkewRotate.h"

#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSizeNoise = 1e-9;

// Callers multiply by 1LL before subtracting, so the difference of two LONG coordinates is taken
// in 64 bits and cannot overflow before it gets here.
long long Abs64(long long v)
{
    return v < 0 ? -v : v;
}

POINT Pt(double x, double y)
{
    // Corner coordinates are truncated toward zero.
    return POINT{LONG(x), LONG(y)};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Corner distortions

void FCPixelCornerDistord::SetCorners(const POINT& topLeft, const POINT& topRight,
                                      const POINT& bottomRight, const POINT& bottomLeft)
{
    // The order runs clockwise from the top left. Both GetSourcePoint methods and the stored
    // NewPos0 to NewPos3 values rely on these indices.
    m_ptNew[0] = topLeft;
    m_ptNew[1] = topRight;
    m_ptNew[2] = bottomRight;
    m_ptNew[3] = bottomLeft;
}

// The backup has to be set before Create, which gives img its new size. A size below 1 or above
// INT_MAX stops the && chain before Create, so img keeps its size and m_bResized is false; the
// clamped members still hold values that fit an int.
void FCPixelCornerDistord::RecreateAt(FCObjImage& img, long long newWidth, long long newHeight)
{
    SetBackupImage(&img);
    m_nNewWidth = int(std::clamp<long long>(newWidth, 0, INT_MAX));
    m_nNewHeight = int(std::clamp<long long>(newHeight, 0, INT_MAX));
    m_bResized = newWidth >= 1 && newHeight >= 1 && newWidth <= INT_MAX &&
                 newHeight <= INT_MAX && img.Create(int(newWidth), int(newHeight), img.ColorBits());
}

namespace {
// One coordinate of a corner's new position.
template <class C>
OptionField<C> Corner(const char* stored, POINT (C::*corners)[4], int index, LONG POINT::*axis)
{
    // The lambdas capture by value because the static field table that holds them outlives this
    // call and its parameters.
    return processorfields::Number<C>(
        stored, [=](const C& p) { return int((p.*corners)[index].*axis); },
        [=](C& p, int v) { (p.*corners)[index].*axis = v; });
}
} // namespace

const OptionFields<FCPixelCornerDistord>& FCPixelCornerDistord::Fields()
{
    using namespace processorfields;
    using C = FCPixelCornerDistord;
    // Built once, on first use. The strings are the stored names, so renaming one orphans values
    // already saved. The two sizes are overwritten by the next OnEnterProcess.
    static const OptionFields<C> fields(
        {
            Value("NewWidth", &C::m_nNewWidth),
            Value("NewHeight", &C::m_nNewHeight),
            Corner<C>("NewPos0x", &C::m_ptNew, 0, &POINT::x),
            Corner<C>("NewPos1x", &C::m_ptNew, 1, &POINT::x),
            Corner<C>("NewPos2x", &C::m_ptNew, 2, &POINT::x),
            Corner<C>("NewPos3x", &C::m_ptNew, 3, &POINT::x),
            Corner<C>("NewPos0y", &C::m_ptNew, 0, &POINT::y),
            Corner<C>("NewPos1y", &C::m_ptNew, 1, &POINT::y),
            Corner<C>("NewPos2y", &C::m_ptNew, 2, &POINT::y),
            Corner<C>("NewPos3y", &C::m_ptNew, 3, &POINT::y),
        });
    return fields;
}

bool FCPixelCornerDistord::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelCornerDistord::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

// ---------------------------------------------------------------------------------------------
// Skew

void FCPixelSkew::OnEnterProcess(FCObjImage& img)
{
    const POINT* p = m_ptNew;
    // For a parallelogram, the wider of the two diagonals' extents is the width of the bounding
    // box. Corners (0,0), (100,0), (80,50), (-20,50) give max(120, 80) = 120 wide and max(50, 50)
    // = 50 high.
    RecreateAt(img, std::max(Abs64(1LL * p[1].x - p[3].x), Abs64(1LL * p[0].x - p[2].x)),
               std::max(Abs64(1LL * p[1].y - p[3].y), Abs64(1LL * p[0].y - p[2].y)));
}

bool FCPixelSkew::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    if (!Resized())
        return false;
    const FCObjImage* src = GetBackupImage();
    // The source size comes from the backup, as the image itself already has the new size. 64-bit
    // values keep the products below from overflowing an int.
    const long long W = src->Width(), H = src->Height(), NW = m_nNewWidth, NH = m_nNewHeight;
    const POINT* p = m_ptNew;
    if (p[0].x == p[3].x && p[0].y == p[1].y) {
        // A level top and an upright left edge mean no slant, so positions pass through unscaled.
        sx = x;
        sy = y;
    } else if (p[0].x == p[3].x) {
        // Columns slide vertically. With the top right corner higher (dy > 0) the shift is dy at x
        // = 0 and shrinks to nothing at the right; otherwise it grows from left to right.
        const long long dy = 1LL * p[0].y - p[1].y;
        const long long t = dy > 0 ? NW - x : x;
        sx = double(x * W) / NW;
        sy = y - double(Abs64(dy) * t) / NW;
    } else {
        // Rows slide sideways. With dx = 20 and NH = 50, row 0 reads from x - 20 and row 25 from x
        // - 10. The result may lie outside the source and the method still returns true.
        const long long dx = 1LL * p[0].x - p[3].x;
        const long long t = dx > 0 ? NH - y : y;
        sx = x - double(Abs64(dx) * t) / NH;
        sy = double(y * H) / NH;
    }
    return true;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSkew::Clone() const
{
    auto p = std::make_unique<FCPixelSkew>();
    p->SetCorners(m_ptNew[0], m_ptNew[1], m_ptNew[2], m_ptNew[3]);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Perspective

void FCPixelPerspective::OnEnterProcess(FCObjImage& img)
{
    const POINT* p = m_ptNew;
    // Takes the longer of the top and bottom edges as the width and the longer of the left and
    // right edges as the height, so the shorter edge fits centred inside.
    RecreateAt(img, std::max(Abs64(1LL * p[2].x - p[3].x), Abs64(1LL * p[0].x - p[1].x)),
               std::max(Abs64(1LL * p[1].y - p[2].y), Abs64(1LL * p[0].y - p[3].y)));
}

bool FCPixelPerspective::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    if (!Resized())
        return false;
    const FCObjImage* src = GetBackupImage();
    const double W = src->Width(), H = src->Height(), NW = m_nNewWidth, NH = m_nNewHeight;
    const POINT* p = m_ptNew;
    if (p[0].y != p[1].y) {
        // Left edge length minus right edge length. The offset grows toward the shorter side, and
        // each column is stretched between equal margins above and below.
        const long long d = Abs64(1LL * p[0].y - p[3].y) - Abs64(1LL * p[1].y - p[2].y);
        const double t = d > 0 ? x : NW - x;
        const double off = std::fabs(d * t / (NW * 2.0));
        sy = (y - off) * H / (NH - 2 * off);
        sx = W * x / NW;
    } else if (p[0].x == p[3].x) {
        sx = x;
        sy = y;
    } else {
        // Same scheme for rows. A top of 100 and a bottom of 180 give d = -80: at y = 0 the margin
        // is 40, so the 100 source pixels fill x = 40 to 140, while at y = NH the margin is 0 and
        // they fill all 180.
        const long long d = Abs64(1LL * p[0].x - p[1].x) - Abs64(1LL * p[2].x - p[3].x);
        const double t = d > 0 ? y : NH - y;
        const double off = std::fabs(d * t / (NH * 2.0));
        sx = (x - off) * W / (NW - 2 * off);
        sy = H * y / NH;
    }
    return true;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelPerspective::Clone() const
{
    auto p = std::make_unique<FCPixelPerspective>();
    p->SetCorners(m_ptNew[0], m_ptNew[1], m_ptNew[2], m_ptNew[3]);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Rotation

FCPixelRotate::FCPixelRotate(int nDegrees)
{
    SetDegrees(nDegrees);
}

void FCPixelRotate::SetDegrees(int nDegrees)
{
    // The remainder of a negative angle is taken after bringing it to 0..359.
    long long deg = nDegrees % 360;
    if (deg < 0)
        deg += 360;
    // -90 is held as 270 with an inverse of 90; 0 gets an inverse of 360, a full turn.
    m_dAngle = double(deg) * kPi / 180;
    m_dInvAngle = double(360 - deg) * kPi / 180;
}

int FCPixelRotate::Degrees() const
{
    // Rounds rather than truncates, since the trip through radians can land just below the whole
    // degree.
    return int(std::lround(m_dAngle * 180 / kPi));
}

// Turns the point about (a, b) by q radians, clockwise on screen because y grows downwards. Both
// results are computed before either is stored, as px and py are references that both formulas
// read.
void FCPixelRotate::RotatePoint(double& px, double& py, double a, double b, double q)
{
    const double c = std::cos(q), s = std::sin(q);
    const double nx = a + ((px - a) * c + (b - py) * s);
    const double ny = b - ((b - py) * c - (px - a) * s);
    px = nx;
    py = ny;
}

void FCPixelRotate::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
    const double W = img.Width(), H = img.Height();
    // The new size is the extent of the four turned corners: 100 x 50 at 90 degrees becomes 50 x
    // 100.
    double xs[4] = {0, W, 0, W}, ys[4] = {0, 0, H, H};
    for (int i = 0; i < 4; ++i)
        RotatePoint(xs[i], ys[i], W / 2, H / 2, m_dAngle);
    const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
    const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
    // Rounding noise of the sines (sin(pi) is not 0) must not add a row or column to a half or
    // quarter turn.
    m_nNewWidth = int(std::ceil(*maxX - *minX - kSizeNoise));
    m_nNewHeight = int(std::ceil(*maxY - *minY - kSizeNoise));
    m_bResized = img.Create(m_nNewWidth, m_nNewHeight, img.ColorBits());
    m_dCos = std::cos(m_dInvAngle);
    m_dSin = std::sin(m_dInvAngle);
    // Pixel indices run from 0 to size - 1, hence the - 1. In that quarter turn target (0,0) maps
    // to source (0,49), the bottom left pixel; halving the full size would give row 50, past the
    // last one.
    m_dCentreX = (m_nNewWidth - 1) / 2.0;
    m_dCentreY = (m_nNewHeight - 1) / 2.0;
    // Half the size difference, which moves a position from the new image's centre to the
    // source's. It is negative along a side that got shorter.
    m_dShiftX = (m_nNewWidth - W) / 2;
    m_dShiftY = (m_nNewHeight - H) / 2;
}

bool FCPixelRotate::GetSourcePoint(int x, int y, double& sx, double& sy)
{
    if (!m_bResized)
        return false;
    // RotatePoint by the inverse angle, with its cosine and sine taken once per run.
    const double a = m_dCentreX, b = m_dCentreY;
    sx = a + ((x - a) * m_dCos + (b - y) * m_dSin) - m_dShiftX;
    sy = b - ((b - y) * m_dCos - (x - a) * m_dSin) - m_dShiftY;
    return true;
}

const OptionFields<FCPixelRotate>& FCPixelRotate::Fields()
{
    using namespace processorfields;
    using C = FCPixelRotate;
    static const OptionFields<C> fields(
        {
            Value("NewWidth", &C::m_nNewWidth),
            Value("NewHeight", &C::m_nNewHeight),
            // Both angles are kept as whole degrees; loading rebuilds them from "Angle".
            Number<C>("Angle", &C::Degrees, &C::SetDegrees),
            Written<C>("InvAngle", [](const C& p) { return 360 - p.Degrees(); }),
        });
    return fields;
}

bool FCPixelRotate::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelRotate::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelRotate::Clone() const
{
    // Copies the angles in radians without rounding them to degrees. The sines, centre and shifts
    // are not copied, so a clone needs its own OnEnterProcess.
    auto p = std::make_unique<FCPixelRotate>(0);
    p->m_dAngle = m_dAngle;
    p->m_dInvAngle = m_dInvAngle;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Skew and perspective by percentages

void FCPixelSkewEx::OnEnterProcess(FCObjImage& img)
{
    const double W = img.Width(), H = img.Height(), a = m_nHorizontal / 100.0;
    // Modes 0 and 3 slide rows in opposite directions, 1 and 2 columns. With W = 200 and 25
    // percent, mode 0 puts the bottom corners at 250 and -50, giving a width of 250 and a slant of
    // 50. Another mode keeps the corners already set.
    switch (m_nMode) {
    case 0:
        SetCorners(Pt(0, 0), Pt(W, 0), Pt(W * (1 + a), H), Pt(-W * a, H));
        break;
    case 1:
        SetCorners(Pt(0, 0), Pt(W, -H * a), Pt(W, H * (1 + a)), Pt(0, H));
        break;
    case 2:
        SetCorners(Pt(0, -H * a), Pt(W, 0), Pt(W, H), Pt(0, H * (1 + a)));
        break;
    case 3:
        SetCorners(Pt(-W * a, 0), Pt(W * (1 + a), 0), Pt(W, H), Pt(0, H));
        break;
    default:
        break;
    }
    // Comes last because it reads the corners and then resizes img, whose source size they were
    // computed from.
    FCPixelSkew::OnEnterProcess(img);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSkewEx::Clone() const
{
    return ClonePercent<FCPixelSkewEx>();
}

void FCPixelPerspectiveEx::OnEnterProcess(FCObjImage& img)
{
    const double W = img.Width(), H = img.Height();
    // Dividing by 50 makes a setting of 50 equal one full width or height. In mode 0, 25
    // horizontally on a width of 200 moves each bottom corner out by 100, so the bottom edge is
    // 400 wide against a top of 200.
    const double a = m_nHorizontal / 50.0, b = m_nVertical / 50.0;
    switch (m_nMode) {
    case 0:
        SetCorners(Pt(0, 0), Pt(W, 0), Pt(W + W * a, H + H * b), Pt(-W * a, H + H * b));
        break;
    case 1:
        SetCorners(Pt(0, 0), Pt(W + W * a, H * b), Pt(W + W * a, H + H * b), Pt(0, H));
        break;
    case 2:
        SetCorners(Pt(-W * a, -H * a), Pt(W, 0), Pt(W, H), Pt(-W * a, H + H * b));
        break;
    case 3:
        SetCorners(Pt(-W * b, -H * a), Pt(-W * a, -H * b), Pt(W, H), Pt(0, H));
        break;
    default:
        break;
    }
    FCPixelPerspective::OnEnterProcess(img);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelPerspectiveEx::Clone() const
{
    return ClonePercent<FCPixelPerspectiveEx>();
}
