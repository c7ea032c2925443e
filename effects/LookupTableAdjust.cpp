/*
 * Adjusts colours by replacing each channel byte through a 256-entry table, so a result depends
 * only on the byte's old value. A subclass supplies ComputeTableEntry; OnEnterProcess calls it for
 * each level and must run first, since ProcessPixel and ProcessWholeImage just read the finished
 * table. ApplyLookupTablesInTurn merges several adjustments into one table per channel and walks
 * the pixels once. The tables are not saved, only the settings they are computed from.
 */
#include "effects/LookupTableAdjust.h"

#include "effects/RowProcess.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"

#include <cmath>

namespace {
constexpr char kChannelR[] = "ChannelR";
constexpr char kChannelG[] = "ChannelG";
constexpr char kChannelB[] = "ChannelB";
constexpr char kLevel[] = "Level";
constexpr char kInvGamma[] = "InvGamma";
constexpr char kThreshold[] = "Threshold";
} // namespace

// The mask runs red 1, green 2, blue 4, the reverse of the byte order in a pixel; 5 selects red
// and blue.
FCPixelLUTRoutine::FCPixelLUTRoutine(int nChannel)
    : m_bChannelR(nChannel & 1), m_bChannelG(nChannel & 2), m_bChannelB(nChannel & 4)
{
}

void FCPixelLUTRoutine::OnEnterProcess(FCObjImage& img)
{
    for (int v = 0; v < 256; ++v) {
        m_LUT[v] = ComputeTableEntry(v);
        // The cast keeps the low eight bits, so ComputeTableEntry has to return 0..255; 256 would
        // turn into 0.
        m_Bytes[v] = BYTE(m_LUT[v]);
    }
}

void FCPixelLUTRoutine::ProcessWholeImage(FCObjImage& img, FCProgressSink* progress)
{
    const BYTE* const tables[3] = {m_bChannelB ? m_Bytes : nullptr,
                                   m_bChannelG ? m_Bytes : nullptr,
                                   m_bChannelR ? m_Bytes : nullptr};
    ForEachPixelRow(img, progress, [&](BYTE* row, int count, int span) {
        ApplyChannelTables(row, count, span, tables);
    });
}

void FCPixelLUTRoutine::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    if (m_bChannelB)
        pPixel[0] = BYTE(m_LUT[pPixel[0]]);
    if (m_bChannelG)
        pPixel[1] = BYTE(m_LUT[pPixel[1]]);
    if (m_bChannelR)
        pPixel[2] = BYTE(m_LUT[pPixel[2]]);
}

const OptionFields<FCPixelLUTRoutine>& FCPixelLUTRoutine::Fields()
{
    using namespace processorfields;
    using C = FCPixelLUTRoutine;
    static const OptionFields<C> fields(
        {
            Value(kChannelR, &C::m_bChannelR),
            Value(kChannelG, &C::m_bChannelG),
            Value(kChannelB, &C::m_bChannelB),
        });
    return fields;
}

bool FCPixelLUTRoutine::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelLUTRoutine::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

// Feeds each routine's output into the next, so the order of the list matters. Brightness at its
// strongest takes 100 to 177, and solarize with threshold 128 then gives 255 - 177 = 78; the other
// way round, 100 stays 100 and ends as 177.
void ApplyLookupTablesInTurn(FCObjImage& img, std::initializer_list<FCPixelLUTRoutine*> routines)
{
    // Blue, green, red, as the pixel bytes; each starts as the identity.
    BYTE table[3][256];
    bool changed[3] = {};
    for (auto& t : table)
        for (int v = 0; v < 256; ++v)
            t[v] = BYTE(v);
    for (FCPixelLUTRoutine* routine : routines) {
        if (!routine || !routine->ValidateImage(img))
            continue;
        // Builds the routine's table before its entries are read below. The merged result is
        // written to the pixels only after this loop, so a routine sees nothing of the earlier
        // adjustments in img.
        routine->OnEnterProcess(img);
        const int channels = routine->GetChannels();
        // Channel bits in the order of the tables: blue, green, red.
        const int bits[3] = {4, 2, 1};
        for (int c = 0; c < 3; ++c) {
            if (!(channels & bits[c]))
                continue;
            changed[c] = true;
            for (BYTE& v : table[c])
                v = BYTE(routine->TableEntry(v));
        }
        routine->OnLeaveProcess(img);
    }
    const BYTE* const tables[3] = {changed[0] ? table[0] : nullptr,
                                   changed[1] ? table[1] : nullptr,
                                   changed[2] ? table[2] : nullptr};
    ForEachPixelRow(img, nullptr, [&](BYTE* row, int count, int span) {
        ApplyChannelTables(row, count, span, tables);
    });
}

// --- brightness ---------------------------------------------------------------------------

FCPixelBrightness::FCPixelBrightness(int nLevel, int nChannel)
    : FCPixelLUTRoutine(nChannel), m_nLevel(FClampRange(nLevel, 0, 200) - 100)
{
}

// The level is -100..100 here, because the constructor takes 0..200 and subtracts 100. At 100,
// level 100 gives 100 + 155 * 100 / 200 = 177 and level -100 gives 50.
int FCPixelBrightness::ComputeTableEntry(int v)
{
    // Divided by 200: the strongest setting moves each level half-way to 255 or to 0.
    const int r = m_nLevel > 0 ? v + (255 - v) * m_nLevel / 200 : v + v * m_nLevel / 200;
    return FClamp0255(r);
}

// Brightness and contrast keep the channels and a level of -100..100 (beyond 100 the contrast's
// exponent turns negative and its table is meaningless).
template <class C> OptionFields<C> LevelFields(int C::*level)
{
    using namespace processorfields;
    // The stored level is the shifted one, not the constructor's argument. The lambda captures the
    // member pointer by value because it outlives this call.
    return OptionFields<C>({Base<C>(FCPixelLUTRoutine::Fields()), Value(kLevel, level)},
                              [level](C& p) { p.*level = FClampRange(p.*level, -100, 100); });
}

const OptionFields<FCPixelBrightness>& FCPixelBrightness::Fields()
{
    static const OptionFields<FCPixelBrightness> fields = LevelFields(&FCPixelBrightness::m_nLevel);
    return fields;
}

bool FCPixelBrightness::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelBrightness::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelBrightness::Clone() const
{
    // Copied whole: handing m_nLevel to the constructor would subtract 100 a second time.
    return std::make_unique<FCPixelBrightness>(*this);
}

// --- contrast -----------------------------------------------------------------------------

FCPixelContrast::FCPixelContrast(int nLevel, int nChannel)
    : FCPixelLUTRoutine(nChannel), m_nLevel(FClampRange(nLevel, 0, 200) - 100)
{
}

// Bends the levels around mid-grey with a power curve. The upper half is folded onto the lower,
// bent, and folded back, which keeps the curve symmetric: at level 50 the exponent is 2, so 64
// goes to about 32 and 191 to about 223.
int FCPixelContrast::ComputeTableEntry(int v)
{
    const double c = m_nLevel / 100.0;
    const double t = v / 255.0;
    double m = t <= 0.5 ? t : 1.0 - t;
    if (m < 0)
        m = 0;
    double p;
    // Exponents below 1 pull the levels toward mid-grey; at -100 the exponent is 0 and every level
    // lands on 127.5. Level 0 gives exponent 1, no change. Level 100 would divide by zero in the
    // last formula, so a large fixed exponent stands in and nearly splits the levels into black
    // and white.
    if (c < 0)
        p = c + 1.0;
    else if (m_nLevel == 100)
        p = 127.0;
    else
        p = 1.0 / (1.0 - c);
    double d = 0.5 * std::pow(2.0 * m, p);
    if (t > 0.5)
        d = 1.0 - d;
    return FClampDouble0255(d * 255.0);
}

const OptionFields<FCPixelContrast>& FCPixelContrast::Fields()
{
    static const OptionFields<FCPixelContrast> fields = LevelFields(&FCPixelContrast::m_nLevel);
    return fields;
}

bool FCPixelContrast::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelContrast::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelContrast::Clone() const
{
    return std::make_unique<FCPixelContrast>(*this);
}

// --- gamma --------------------------------------------------------------------------------

FCPixelGamma::FCPixelGamma(double fGamma, int nChannel)
    : FCPixelLUTRoutine(nChannel), m_fInvGamma(1.0 / (fGamma > 0 ? fGamma : 0.0))
{
}

// The constructor turns a gamma of zero, below zero or NaN into an infinite inverse; refusing it
// here keeps it from reaching ComputeTableEntry, also in ApplyLookupTablesInTurn, which asks
// first.
bool FCPixelGamma::ValidateImage(const FCObjImage& img)
{
    return std::isfinite(m_fInvGamma) && m_fInvGamma >= 0 &&
           FCPixelLUTRoutine::ValidateImage(img);
}

// Computes 255 * (v / 255) ^ m_fInvGamma; k scales the power so that 255 maps to itself. With an
// inverse of 0.5, 64 gives 8 / 0.0626, about 127.75, before the half for rounding is added.
int FCPixelGamma::ComputeTableEntry(int v)
{
    const double k = std::pow(255.0, m_fInvGamma) / 255.0;
    const double x = std::pow(double(v), m_fInvGamma) / k;
    return FClampDouble0255(x > 0 ? x + 0.5 : x - 0.5);
}

const OptionFields<FCPixelGamma>& FCPixelGamma::Fields()
{
    using namespace processorfields;
    using C = FCPixelGamma;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelLUTRoutine::Fields()),
            // Kept as text so that a fractional inverse gamma reloads equal.
            Value(kInvGamma, &C::m_fInvGamma),
        },
        [](C& p) {
            // Infinity passes this test and stays; ValidateImage then refuses the image.
            if (!(p.m_fInvGamma >= 0)) // negative or NaN
            p.m_fInvGamma = 0;
        });
    return fields;
}

bool FCPixelGamma::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelGamma::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelGamma::Clone() const
{
    // The constructor expects the gamma, while the member holds its inverse, so the object is
    // copied instead.
    return std::make_unique<FCPixelGamma>(*this);
}

// --- invert -------------------------------------------------------------------------------

std::unique_ptr<FCSinglePixelProcessBase> FCPixelInvert::Clone() const
{
    return std::make_unique<FCPixelInvert>(*this);
}

// --- solarize -----------------------------------------------------------------------------

FCPixelSolarize::FCPixelSolarize(int nThreshold, int nChannel)
    : FCPixelLUTRoutine(nChannel), m_nThreshold(FClampRange(nThreshold, 0, 255))
{
}

// Inverts the levels from the threshold upward: with 128, 100 stays and 200 becomes 55. Threshold
// 0 inverts everything, and 255 changes only level 255, to 0. Values outside that range would
// still give entries within 0..255.
int FCPixelSolarize::ComputeTableEntry(int v)
{
    return v < m_nThreshold ? v : 255 - v;
}

const OptionFields<FCPixelSolarize>& FCPixelSolarize::Fields()
{
    using namespace processorfields;
    using C = FCPixelSolarize;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelLUTRoutine::Fields()),
            Value(kThreshold, &C::m_nThreshold),
        });
    return fields;
}

bool FCPixelSolarize::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelSolarize::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelSolarize::Clone() const
{
    return std::make_unique<FCPixelSolarize>(*this);
}

// --- posterize ----------------------------------------------------------------------------

FCPixelPosterize::FCPixelPosterize(int nLevel, int nChannel)
    : FCPixelLUTRoutine(nChannel), m_nLevel(std::max(nLevel, 2))
{
}

// Snaps each level to the nearest of m_nLevel evenly spaced values that include 0 and 255. With 4
// levels the step is 85: 100 / 85 rounds to 1 and gives 85, 128 / 85 rounds to 2 and gives 170.
int FCPixelPosterize::ComputeTableEntry(int v)
{
    // Beyond 256 levels every step is below one level: the table is the identity either way.
    const double s = 255.0 / (std::min(m_nLevel, 256) - 1);
    const int q = FRoundHalfAway(v / s);
    return FClamp0255(FRoundHalfAway(q * s));
}

const OptionFields<FCPixelPosterize>& FCPixelPosterize::Fields()
{
    using namespace processorfields;
    using C = FCPixelPosterize;
    static const OptionFields<C> fields(
        {
            Base<C>(FCPixelLUTRoutine::Fields()),
            Value(kLevel, &C::m_nLevel),
        },
        [](C& p) {
            // One level would divide by zero.
            p.m_nLevel = std::max(p.m_nLevel, 2);
        });
    return fields;
}

bool FCPixelPosterize::SaveToRegistry(const std::string& key)
{
    return Fields().Save(key, *this);
}

bool FCPixelPosterize::LoadFromRegistry(const std::string& key)
{
    return Fields().Load(key, *this);
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelPosterize::Clone() const
{
    // The copy takes the channel flags along with the level.
    return std::make_unique<FCPixelPosterize>(*this);
}
