/*
 * Displaces pixels or lays repeating patterns over them, one pixel at a time. Shift, splash,
 * illusion and mosaic need OnEnterProcess first, to seed the random draws, set the backup image
 * that ProcessPixel reads through m_pImgOld, or work out sizes; blinds uses it to limit the stripe
 * width. Video and 3D grid depend only on their settings and the pixel position. Shift and mosaic
 * also rely on the order of visits, since work done at one pixel serves later ones. Each class
 * stores its settings through a static Fields list, whose closing function brings values into
 * range.
 */
#include "effects/DisplacementPattern.h"

#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.141592653589793;
// These are the stored names, so changing one loses existing settings. A name is unique only
// within a class: Amount serves shift and illusion, Block serves splash and mosaic.
constexpr char kAmount[] = "Amount";
constexpr char kBlock[] = "Block";
constexpr char kScale[] = "Scale";
constexpr char kOffset[] = "Offset";
constexpr char kDirect[] = "Direct";
constexpr char kOpacity[] = "Opacity";
constexpr char kBlindWidth[] = "Saturation"; // the width has always been stored under this name
constexpr char kBlue[] = "Blue";
constexpr char kGreen[] = "Green";
constexpr char kRed[] = "Red";
constexpr char kVideoType[] = "VideoType";
constexpr char kSize[] = "Size";
constexpr char kDepth[] = "Depth";

// Positions outside the image take the nearest edge pixel. The image must be at least one pixel
// wide.
int ClampX(const FCObjImage& img, int x)
{
    return std::clamp(x, 0, img.Width() - 1);
}
int ClampY(const FCObjImage& img, int y)
{
    return std::clamp(y, 0, img.Height() - 1);
}
} // namespace

// --- shift --------------------------------------------------------------------------------

FCPixelShift::FCPixelShift(int nAmount) : m_nAmount(std::max(nAmount, 0)) {}

void FCPixelShift::OnEnterProcess(FCObjImage&)
{
    FCRandom::SeedFromValues({m_nAmount});
}

// Shifts a whole row when its first pixel is visited, by 0 to m_nAmount pixels in a random
// direction. It therefore needs p to point into the full row, with the rest of the row in reach
// behind it.
void FCPixelShift::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // A draw at every pixel; only the one at a row's first pixel counts.
    int s = int(FCRandom::Draw() % (static_cast<long long>(m_nAmount) + 1));
    if (x != 0 || m_nAmount == 0 || s == 0)
        return;
    const int span = img.ColorBits() / 8, width = img.Width();
    // Room for one pixel of up to 32 bits. The edge pixels are saved first because the fill below
    // writes over their places.
    BYTE left[4], right[4];
    std::memcpy(left, p, size_t(span));
    std::memcpy(right, p + (width - 1) * span, size_t(span));
    const bool toRight = FCRandom::Draw() % 2 == 1;
    // The parts overlap, hence memmove. A shift of the full width or more has nothing left to
    // move, and the fill then covers the whole row.
    if (s < width) {
        if (toRight)
            std::memmove(p + s * span, p, size_t(width - s) * span);
        else
            std::memmove(p, p + s * span, size_t(width - s) * span);
    } else {
        s = width;
    }
    // Fills the vacated end with the edge pixel. For a row A B C D E and a shift of 2, right gives
    // A A A B C and left gives C D E E E.
    for (int i = 0; i < s; ++i) {
        if (toRight)
            std::memcpy(p + i * span, left, size_t(span));
        else
            std::memcpy(p + (width - 1 - i) * span, right, size_t(span));
    }
}

const OptionFields<FCPixelShift>& FCPixelShift::Fields()
{
    using namespace processorfields;
    using C = FCPixelShift;
    static const OptionFields<C> fields(
        {
            Value(kAmount, &C::m_nAmount),
        },
        [](C& p) {
            // An amount of -1 would make the divisor in ProcessPixel 0.
            p.m_nAmount = std::max(p.m_nAmount, 0);
        });
    return fields;
}

bool FCPixelShift::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelShift::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelShift::Clone() const
{
    return std::make_unique<FCPixelShift>(*this);
}

// --- splash -------------------------------------------------------------------------------

FCPixelSplash::FCPixelSplash(int nSize) : m_nSize(std::max(nSize, 3)) {}

void FCPixelSplash::OnEnterProcess(FCObjImage& img)
{
    // Sources are read from the backup, so it must be set before the first pixel.
    SetBackupImage(&img);
    FCRandom::SeedFromValues({m_nSize});
}

void FCPixelSplash::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // Centres the offset on the pixel: a size of 5 gives -2..2, a size of 4 gives -2..1. The two
    // draws are separate statements, which fixes their order.
    const int dx = FCRandom::Draw() % m_nSize - m_nSize / 2;
    const int dy = FCRandom::Draw() % m_nSize - m_nSize / 2;
    const FCObjImage& old = *m_pImgOld;
    CopyPixelBytes(p, old.GetBits(ClampX(old, x + dx), ClampY(old, y + dy)), old.ColorBits() / 8);
}

const OptionFields<FCPixelSplash>& FCPixelSplash::Fields()
{
    using namespace processorfields;
    using C = FCPixelSplash;
    static const OptionFields<C> fields(
        {
            Value(kBlock, &C::m_nSize),
        },
        [](C& p) {
            p.m_nSize = std::max(p.m_nSize, 3); // 0 would divide by zero
        });
    return fields;
}

bool FCPixelSplash::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelSplash::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSplash::Clone() const
{
    // Built from the size alone, so the clone has to set its own backup in OnEnterProcess.
    return std::make_unique<FCPixelSplash>(m_nSize);
}

// --- illusion -----------------------------------------------------------------------------

FCPixelIllusion::FCPixelIllusion(int nAmount) : m_nAmount(nAmount) {}

void FCPixelIllusion::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
    // The scale is half the diagonal and the offset half of that, without its fraction: 300 x 400
    // gives 250 and 125. Converting to double before multiplying avoids integer overflow.
    m_fScale = std::sqrt(double(img.Width()) * img.Width() + double(img.Height()) * img.Height()) / 2;
    m_fOffset = std::trunc(m_fScale / 2);
}

// Blends each pixel with one taken m_fOffset away in the backup. The direction is the same across
// a whole sector around the centre, which makes the displaced copies repeat like a kaleidoscope.
void FCPixelIllusion::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    const double cx = img.Width() / 2.0, cy = img.Height() / 2.0;
    const double dx = (x - cx) / m_fScale, dy = (y - cy) / m_fScale;
    // Fewer than one fold has no sector to fold into.
    const double step = kPi / std::max(m_nAmount, 1);
    const double angle = std::atan2(dy, dx);
    // Snaps the angle to the middle of its sector, which is 2 * step wide. With an amount of 4 the
    // step is 45 degrees, so an angle of 100 falls in the sector 90..180 and becomes 135.
    const double a = step + 2 * std::floor(angle / 2 / step) * step;
    // The distance is 0 at the centre and 1 at the corner (0, 0), so it can serve directly as the
    // blend weight below.
    const double r = std::sqrt(dx * dx + dy * dy);
    const FCObjImage& old = *m_pImgOld;
    const int sx = ClampX(old, int(x - std::cos(a) * m_fOffset));
    const int sy = ClampY(old, int(y - std::sin(a) * m_fOffset));
    const BYTE* src = old.GetBits(sx, sy);
    // The centre keeps its own colour and the corners take nearly all of the source. Every byte of
    // the pixel is blended, alpha included.
    for (int i = 0; i < img.ColorBits() / 8; ++i)
        p[i] = FClampByte(int((src[i] - p[i]) * r) + p[i]);
}

const OptionFields<FCPixelIllusion>& FCPixelIllusion::Fields()
{
    using namespace processorfields;
    using C = FCPixelIllusion;
    static const OptionFields<C> fields(
        {
            Value(kAmount, &C::m_nAmount),
            // Scale and offset must be there but are worked out anew from every image.
            Written<C>(kScale, [](const C& p) { return int(p.m_fScale); }),
            Written<C>(kOffset, [](const C& p) { return int(p.m_fOffset); }),
        },
        [](C& p) {
            p.m_nAmount = std::max(p.m_nAmount, 1);
        });
    return fields;
}

bool FCPixelIllusion::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelIllusion::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelIllusion::Clone() const
{
    return std::make_unique<FCPixelIllusion>(*this);
}

// --- blinds -------------------------------------------------------------------------------

FCPixelBlinds::FCPixelBlinds(int nDirect, int nWidth, int nOpacity, RGBQUAD crBlind)
    : m_nDirect(nDirect), m_nWidth(nWidth), m_nOpacity(FClampRange(nOpacity, 1, 100)),
      m_crBlind(crBlind)
{
}

void FCPixelBlinds::OnEnterProcess(FCObjImage& img)
{
    // At least 2, because ProcessPixel divides by the width less one; at most the longer image
    // side.
    m_nWidth = std::max(2, std::min(m_nWidth, std::max(img.Width(), img.Height())));
}

void FCPixelBlinds::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // BLIND_X makes stripes of rows; any other direction makes stripes of columns.
    const int m = (m_nDirect == BLIND_X ? y : x) % m_nWidth;
    const double step = m_nOpacity * 255 / 100.0 / (m_nWidth - 1);
    const int a = FClamp0255(int(m * step));
    const BYTE colour[3] = {m_crBlind.rgbBlue, m_crBlind.rgbGreen, m_crBlind.rgbRed};
    // Full strength copies the colour and zero leaves the pixel alone, the same results as the
    // formula without its arithmetic. Alpha is not touched in either case.
    if (a == 255) {
        std::memcpy(p, colour, 3);
    } else if (a != 0) {
        // Moves each channel towards the blind colour: from 100 to 200 at strength 127 gives 100 +
        // 49 = 149.
        for (int i = 0; i < 3; ++i)
            p[i] = BYTE(p[i] + a * (colour[i] - p[i]) / 255);
    }
}

const OptionFields<FCPixelBlinds>& FCPixelBlinds::Fields()
{
    using namespace processorfields;
    using C = FCPixelBlinds;
    static const OptionFields<C> fields(
        {
            Value(kDirect, &C::m_nDirect),
            Value(kOpacity, &C::m_nOpacity),
            Value(kBlindWidth, &C::m_nWidth),
            Value(kBlue, &C::m_crBlind, &RGBQUAD::rgbBlue),
            Value(kGreen, &C::m_crBlind, &RGBQUAD::rgbGreen),
            Value(kRed, &C::m_crBlind, &RGBQUAD::rgbRed),
        },
        [](C& p) {
            // Only the two stripe directions exist; an opacity outside 1..100 would overflow the colour.
            p.m_nDirect = FClampRange(p.m_nDirect, BLIND_X, BLIND_Y);
            // The width is not limited here because OnEnterProcess does it once the image size is
            // known.
            p.m_nOpacity = FClampRange(p.m_nOpacity, 1, 100);
        });
    return fields;
}

bool FCPixelBlinds::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBlinds::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBlinds::Clone() const
{
    return std::make_unique<FCPixelBlinds>(*this);
}

// --- video --------------------------------------------------------------------------------

namespace {
// The pattern is tiled over the image, so cells must hold exactly w * h entries.
struct VideoPattern
{
    int w, h;
    const BYTE* cells; // channel numbers, row by row: 0 blue, 1 green, 2 red
};
constexpr BYTE kVideo0[] = {0, 1, 0, 2, 1, 2, 1, 0, 2, 0, 2, 1};
constexpr BYTE kVideo1[] = {0, 1, 2};
constexpr BYTE kVideo2[] = {0, 1, 2, 2, 0, 1, 1, 2, 0};
constexpr BYTE kVideo3[] = {0, 1, 2, 0, 0, 1, 1, 1, 2, 0, 0, 1, 2, 2, 2, 0, 0, 1, 2, 0,
                            0, 1, 1, 1, 2, 2, 0, 1, 2, 2, 0, 0, 0, 1, 2, 2, 0, 1, 1, 1,
                            2, 2, 0, 1, 2, 2, 0, 0, 0, 1, 1, 2, 0, 1, 1, 2, 2, 2, 0, 1,
                            1, 2, 0, 0, 0, 1, 1, 2, 0, 1, 1, 2, 2, 2, 0};
// The position in this list is the stored video type; reordering it would change what saved
// settings select. A new pattern also needs the limit of 3 raised in ProcessPixel and Fields.
constexpr VideoPattern kVideoPatterns[] = {
    {2, 6, kVideo0}, {1, 3, kVideo1}, {3, 3, kVideo2}, {5, 15, kVideo3}};
} // namespace

FCPixelVideo::FCPixelVideo(int nVideoType) : m_nVideoType(nVideoType) {}

void FCPixelVideo::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // A type outside the four patterns runs as the nearest one.
    const VideoPattern& pat = kVideoPatterns[FClampRange(m_nVideoType, 0, 3)];
    // For a 3 x 3 pattern, x = 3 and y = 4 lead to cell 1 * 3 + 0 = 3.
    const int e = pat.cells[(y % pat.h) * pat.w + (x % pat.w)];
    // Doubles the one channel the cell names and caps it: 100 becomes 200, 150 becomes 255. The
    // other channels stay.
    p[e] = BYTE(std::min(2 * p[e], 255));
}

const OptionFields<FCPixelVideo>& FCPixelVideo::Fields()
{
    using namespace processorfields;
    using C = FCPixelVideo;
    static const OptionFields<C> fields(
        {
            Value(kVideoType, &C::m_nVideoType),
        },
        [](C& p) {
            p.m_nVideoType = FClampRange(p.m_nVideoType, 0, 3);
        });
    return fields;
}

bool FCPixelVideo::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelVideo::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelVideo::Clone() const
{
    return std::make_unique<FCPixelVideo>(*this);
}

// --- 3D grid ------------------------------------------------------------------------------

FCPixel3DGrid::FCPixel3DGrid(int nSize, int nDepth) : m_nSize(std::max(nSize, 1)), m_nDepth(nDepth)
{
}

// Draws a bevel inside each n x n cell: the outermost ring stays as it is and the ring inside it
// is shifted by the depth. Cells smaller than 3 have no inner pixels, so nothing changes.
void FCPixel3DGrid::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // A shift of 255 already drives any level to its limit, and the bound keeps the negation and
    // the sums from overflowing.
    const int n = m_nSize, d = FClampRange(m_nDepth, -255, 255);
    const int px = x % n, qy = y % n;
    const bool innerX = px != 0 && px != n - 1, innerY = qy != 0 && qy != n - 1;
    int delta = 0;
    // The order decides the corners: row 1 wins over both columns, and row n - 2 wins over column
    // n - 2. With a positive depth, row 1 and column n - 2 darken while row n - 2 and column 1
    // brighten; a negative depth reverses this.
    if (qy == 1 && innerX)
        delta = -d;
    else if ((qy == n - 2 && innerX) || (px == 1 && innerY))
        delta = d;
    else if (px == n - 2 && innerY)
        delta = -d;
    if (delta)
        for (int i = 0; i < 3; ++i)
            p[i] = FClampByte(p[i] + delta);
}

const OptionFields<FCPixel3DGrid>& FCPixel3DGrid::Fields()
{
    using namespace processorfields;
    using C = FCPixel3DGrid;
    static const OptionFields<C> fields(
        {
            Value(kSize, &C::m_nSize),
            Value(kDepth, &C::m_nDepth),
        },
        [](C& p) {
            // The depth needs no limit here, since ProcessPixel applies its own.
            p.m_nSize = std::max(p.m_nSize, 1); // 0 would divide by zero
        });
    return fields;
}

bool FCPixel3DGrid::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixel3DGrid::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixel3DGrid::Clone() const
{
    return std::make_unique<FCPixel3DGrid>(m_nSize, m_nDepth);
}

// --- mosaic -------------------------------------------------------------------------------

FCPixelMosaic::FCPixelMosaic(int nBlock) : m_nBlock(std::max(nBlock, 2)) {}

bool FCPixelMosaic::ValidateImage(const FCObjImage& img)
{
    // The averaging steps four bytes per pixel and weights by the fourth, so other depths are
    // refused.
    return img.IsValidImage() && img.ColorBits() == 32;
}

void FCPixelMosaic::OnEnterProcess(FCObjImage& img)
{
    SetBackupImage(&img);
}

// Averages the block that starts at (x, y), weighting colours by alpha so that clear pixels do not
// tint the result. A pixel of level 200 and alpha 255 beside one of level 0 and alpha 0 gives
// level 200 and alpha 127.
void FCPixelMosaic::GetBlockAverage(int x, int y, BYTE* p) const
{
    const FCObjImage& old = *m_pImgOld;
    // Blocks at the right and bottom edges are cut to the image. The sum is done in long long
    // because a very large block size would overflow int.
    const int right = int(std::min<long long>(x + static_cast<long long>(m_nBlock), old.Width()));
    const int bottom = int(std::min<long long>(y + static_cast<long long>(m_nBlock), old.Height()));
    double alpha = 0, sum[3] = {0, 0, 0};
    for (int j = y; j < bottom; ++j) {
        const BYTE* q = old.GetBits(x, j);
        for (int i = x; i < right; ++i, q += 4) {
            alpha += q[3];
            for (int c = 0; c < 3; ++c)
                sum[c] += double(q[c]) * q[3];
        }
    }
    // Counts only the pixels inside the image, so cut blocks are not darkened. It is at least 1
    // for a start within the image.
    const double count = double(right - x) * (bottom - y);
    p[3] = BYTE(int(alpha / count));
    // A fully clear block gets colour 0, which avoids dividing 0 by 0.
    for (int c = 0; c < 3; ++c)
        p[c] = alpha == 0 ? 0 : BYTE(int(sum[c] / alpha));
}

void FCPixelMosaic::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // The average is computed once per block and copied to the rest, so the top-left pixel must be
    // visited before the others; an upward, leftward or unordered parallel walk would copy
    // unprocessed pixels.
    const int ox = x % m_nBlock, oy = y % m_nBlock;
    if (ox || oy)
        // The block's top-left pixel, already rewritten by the visiting order.
        CopyPixelBytes(p, img.GetBits(x - ox, y - oy), 4);
    else
        GetBlockAverage(x, y, p);
}

const OptionFields<FCPixelMosaic>& FCPixelMosaic::Fields()
{
    using namespace processorfields;
    using C = FCPixelMosaic;
    static const OptionFields<C> fields(
        {
            Value(kBlock, &C::m_nBlock),
        },
        [](C& p) {
            // A block of 0 would divide by zero in ProcessPixel, and a block of 1 would average
            // single pixels.
            p.m_nBlock = std::max(p.m_nBlock, 2);
        });
    return fields;
}

bool FCPixelMosaic::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelMosaic::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelMosaic::Clone() const
{
    return std::make_unique<FCPixelMosaic>(*this);
}
