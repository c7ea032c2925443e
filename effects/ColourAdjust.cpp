/*
 * Applies simple colour rules to pixels in place. Grayscale, threshold and channel offsets exist
 * in two forms, ProcessPixel for one pixel and ProcessWholeImage for rows passed through
 * ForEachPixelRow, and a change to one form must be matched in the other. Halftone and noise have
 * the per-pixel form only, and noise needs OnEnterProcess first to seed the generator. Classes
 * with settings describe them in one static table that serves both saving and loading.
 */
#include "effects/ColourAdjust.h"

#include "effects/RowProcess.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

namespace {
// These strings name the stored values, so changing a spelling, even an odd one, would lose touch
// with settings already saved.
constexpr char kLevel[] = "Level";
constexpr char kRed[] = "Red";
constexpr char kGreen[] = "Glue"; // the name the settings have always used
constexpr char kBlue[] = "Blue";
constexpr char kRandom[] = "Radom";
} // namespace

// --- grayscale ----------------------------------------------------------------------------

void FCPixelGrayscale::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // The gray value is computed from the old colours before any of the three bytes is
    // overwritten. A fourth byte, if the pixel has one, is left alone.
    p[0] = p[1] = p[2] = BYTE(FGrayValue(p));
}

void FCPixelGrayscale::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    ForEachPixelRow(img, progress, ApplyGrayRow);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGrayscale::Clone() const
{
    return std::make_unique<FCPixelGrayscale>(*this);
}

// --- threshold ----------------------------------------------------------------------------

FCPixelThreshold::FCPixelThreshold(int nLevel) : m_nLevel(FClampRange(nLevel, 0, 255)) {}

void FCPixelThreshold::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // The comparison is strict, so a gray equal to the level turns black: at level 128, gray 128
    // gives 0 and 129 gives 255. Level 255 makes everything black.
    p[0] = p[1] = p[2] = m_nLevel < FGrayValue(p) ? 255 : 0;
}

void FCPixelThreshold::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const int level = m_nLevel;
    ForEachPixelRow(img, progress, [level](BYTE* row, int count, int span) {
        ApplyThresholdRow(row, count, span, level);
    });
}

const OptionFields<FCPixelThreshold>& FCPixelThreshold::Fields()
{
    using namespace processorfields;
    using C = FCPixelThreshold;
    // Built on the first call and shared by all instances; it holds member pointers, so Save and
    // Load must be given the object.
    static const OptionFields<C> fields(
        {
            Value(kLevel, &C::m_nLevel),
        });
    return fields;
}

bool FCPixelThreshold::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelThreshold::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelThreshold::Clone() const
{
    return std::make_unique<FCPixelThreshold>(*this);
}

// --- adjust RGB ---------------------------------------------------------------------------

FCPixelAdjustRGB::FCPixelAdjustRGB(int nR, int nG, int nB) : m_R(nR), m_G(nG), m_B(nB) {}

// The bytes lie in the order blue, green, red, so m_B belongs to p[0]. With m_R = 100 a red of 200
// becomes 300 and is cut to 255.
void FCPixelAdjustRGB::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // Offsets beyond ±255 saturate all the same; limiting them keeps the sum from overflowing.
    p[0] = FClampByte(p[0] + FClampRange(m_B, -255, 255));
    p[1] = FClampByte(p[1] + FClampRange(m_G, -255, 255));
    p[2] = FClampByte(p[2] + FClampRange(m_R, -255, 255));
}

void FCPixelAdjustRGB::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    // Each channel's new value depends on its old one alone: one table per channel.
    BYTE table[3][256];
    const int offset[3] = {FClampRange(m_B, -255, 255), FClampRange(m_G, -255, 255),
                           FClampRange(m_R, -255, 255)};
    // Clamping is done 768 times per image instead of three times per pixel. With an offset of 60,
    // entry 100 holds 160 and entry 200 holds 255.
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[c][v] = FClampByte(v + offset[c]);
    const BYTE* const tables[3] = {table[0], table[1], table[2]};
    // The lambda refers to tables on this stack frame, so all row work must be over when
    // ForEachPixelRow returns.
    ForEachPixelRow(img, progress, [&](BYTE* row, int count, int span) {
        ApplyChannelTables(row, count, span, tables);
    });
}

const OptionFields<FCPixelAdjustRGB>& FCPixelAdjustRGB::Fields()
{
    using namespace processorfields;
    using C = FCPixelAdjustRGB;
    static const OptionFields<C> fields(
        {
            Value(kRed, &C::m_R),
            Value(kGreen, &C::m_G),
            Value(kBlue, &C::m_B),
        });
    return fields;
}

bool FCPixelAdjustRGB::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelAdjustRGB::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelAdjustRGB::Clone() const
{
    return std::make_unique<FCPixelAdjustRGB>(*this);
}

// --- halftone -----------------------------------------------------------------------------

namespace {
// The 8x8 ordered-dither matrix of the values 0..63.
constexpr BYTE kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
} // namespace

void FCPixelHalftoneM3::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    // Dividing by 4 brings 0..255 down to the matrix range 0..63. Gray 128 gives 32, which exceeds
    // the 32 cells holding 0..31, so half of each 8x8 tile turns white. x and y must not be
    // negative, as they index the matrix.
    const int q = FGrayValue(p) / 4;
    p[0] = p[1] = p[2] = q > kBayer8[y % 8][x % 8] ? 255 : 0;
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelHalftoneM3::Clone() const
{
    return std::make_unique<FCPixelHalftoneM3>(*this);
}

// --- noisify ------------------------------------------------------------------------------

FCPixelNoisify::FCPixelNoisify(int nLevel, bool bRandom)
    : m_nLevel(FClampRange(nLevel, 0, 100)), m_bRandom(bRandom)
{
}

void FCPixelNoisify::OnEnterProcess(FCObjImage&)
{
    // Seeding from the settings makes the noise repeatable: the same settings give the same noise,
    // provided the pixels are visited in the same order.
    FCRandom::SeedFromValues({m_nLevel, m_bRandom});
}

// Adding four draws gives a bell-shaped spread around 0, so small changes are common and large
// ones rare. The scaling fits draws of 0..32767, whose sum averages 65534. At level 50 the largest
// sum gives 50 * 3.464 * 127 / 100, cut to 219; level 0 gives no noise.
int FCPixelNoisify::GenerateNoise() const
{
    const int sum = FCRandom::Draw() + FCRandom::Draw() + FCRandom::Draw() + FCRandom::Draw();
    // The sum of four uniform draws, centred and scaled to about ±3.46.
    return int(m_nLevel * (sum * 0.0000528596089837 - 3.46410161514) * 127 / 100);
}

void FCPixelNoisify::ProcessPixel(FCObjImage& img, int x, int y, BYTE* p)
{
    if (m_bRandom) {
        for (int i = 0; i < 3; ++i)
            p[i] = FClampByte(p[i] + GenerateNoise());
    } else {
        // Drawn once, outside the loop, so all three channels shift together: with n = 30, the
        // bytes 10, 100, 240 become 40, 130, 255.
        const int n = GenerateNoise();
        for (int i = 0; i < 3; ++i)
            p[i] = FClampByte(p[i] + n);
    }
}

const OptionFields<FCPixelNoisify>& FCPixelNoisify::Fields()
{
    using namespace processorfields;
    using C = FCPixelNoisify;
    // Loading writes the members directly and bypasses the constructor's limit, so the limit is
    // applied again afterwards.
    static const OptionFields<C> fields(
        {
            Value(kLevel, &C::m_nLevel),
            Value(kRandom, &C::m_bRandom),
        },
        [](C& p) {
            // A hand-edited level far outside 0..100 would overflow the noise value.
            p.m_nLevel = FClampRange(p.m_nLevel, 0, 100);
        });
    return fields;
}

bool FCPixelNoisify::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelNoisify::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

// The generator's state lives in FCRandom, not in the object, so a clone carries the settings but
// no place in the noise sequence.
std::unique_ptr<FCSinglePixelProcessBase> FCPixelNoisify::Clone() const
{
    return std::make_unique<FCPixelNoisify>(*this);
}
