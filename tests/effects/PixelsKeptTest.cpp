// The effects that were made faster keep every pixel they gave before: each case's output on a
// busy image (every byte value, alpha varying, odd sizes) is pinned by its hash, taken from the
// plain per-pixel code those effects ran before.

#include "effects/AutoLevels.h"
#include "effects/Blur.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "effects/LookupTableAdjust.h"

#include "tests/effects/EffectTestSupport.h"

#include <cinttypes>
#include <cstdio>

using namespace effecttest;

namespace {

// FNV-1a over the size, the depth and every byte of every row.
uint64_t Hash(const FCObjImage& img)
{
    // The start value, the multiplier and the order of the added values are all baked into the
    // pinned hashes, so changing one of them invalidates the whole table. The unsigned product
    // wraps modulo 2^64 by design.
    uint64_t h = 1469598103934665603ULL;
    const auto add = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ULL;
    };
    add(uint64_t(img.Width()));
    add(uint64_t(img.Height()));
    add(uint64_t(img.ColorBits()));
    // Counts pixel bytes only, 97 × 24 / 8 = 291 for the 24-bit image, so padding at the end of a
    // row never reaches the hash.
    const int rowBytes = img.Width() * img.ColorBits() / 8;
    for (int y = 0; y < img.Height(); ++y)
        for (int i = 0; i < rowBytes; ++i)
            add(img.GetBits(0, y)[i]);
    return h;
}

FCObjImage BusyImage(int bpp)
{
    // The generator starts from the same seed on every call and keeps its state across pixels
    // through the capture by reference. The image is therefore repeatable, but it depends on the
    // order in which MakeImage visits the pixels.
    uint32_t s = 7;
    return MakeImage(97, 61, bpp, [&](int x, int y, BYTE* p) {
        for (int c = 0; c < bpp / 8; ++c) {
            // Advances for ramp bytes too, so the noise does not depend on which pixels use it.
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods; the first step gives 1025555898, whose top byte is 61.
            s = s * 1664525u + 1013904223u;
            // Half smooth ramps, half noise, so that tables see every value.
            p[c] = BYTE((x + y) % 2 ? (x * 3 + y * 5 + c * 60) : (s >> 24));
        }
        // Runs after the channel loop and overwrites its alpha, so the number of generator steps
        // per pixel stays the same.
        if (bpp == 32 && y % 7 == 0)
            p[3] = BYTE(x % 3 == 0 ? 0 : 255); // transparent and opaque runs among the rest
    });
}

// Holds a factory, not a processor, so that each depth starts from a fresh object and nothing a
// processor keeps from one image can affect the next. The name also becomes part of the gtest name
// and must be unique, with letters, digits and underscores only.
struct PinnedCase
{
    const char* name;
    std::function<std::unique_ptr<FCInterface_PixelProcess>()> make;
    uint64_t hash24, hash32;
};

std::unique_ptr<FCPixelColorBalanceEx> Balance(bool preserve)
{
    auto p = std::make_unique<FCPixelColorBalanceEx>();
    p->m_nToneRegion = FCPixelColorBalanceEx::kMidtones;
    p->m_nCyanRed = 30;
    p->m_nMagentaGreen = -20;
    p->m_nYellowBlue = 10;
    p->m_bPreserveLuminosity = preserve;
    return p;
}

// Each row pins the 24-bit hash first and the 32-bit hash second. A literal with fewer than
// sixteen digits has leading zeros dropped. Some arguments are extreme on purpose of coverage: a
// shift of -300 exceeds the whole byte range, and limits of 60 and 61 leave a span of one level.
const PinnedCase kCases[] = {
    {"invert", [] { return std::make_unique<FCPixelInvert>(); }, 0x7753dd96c707cc2eULL,
     0x6019242e370ae5e2ULL},
    {"invert_green", [] { return std::make_unique<FCPixelInvert>(2); }, 0xd89ad183c131cb7aULL,
     0xfdaad6ed6ea36eceULL},
    {"brightness", [] { return std::make_unique<FCPixelBrightness>(150); }, 0x83e66d2d717a19c4ULL,
     0x69892da6a1a91bbfULL},
    {"contrast", [] { return std::make_unique<FCPixelContrast>(40, 5); }, 0x54185e9d46e74267ULL,
     0xb31385c48f80383bULL},
    {"gamma", [] { return std::make_unique<FCPixelGamma>(1.7); }, 0x6b355b45c2a25d85ULL,
     0xa0ac78320af7b361ULL},
    {"posterize", [] { return std::make_unique<FCPixelPosterize>(4); }, 0xe293bd8bc1ed81cULL,
     0x26626cfb12fe9e9aULL},
    {"solarize", [] { return std::make_unique<FCPixelSolarize>(100); }, 0xab6fb46f81c003bULL,
     0x80078efd8b4cc15bULL},
    {"grayscale", [] { return std::make_unique<FCPixelGrayscale>(); }, 0x121bd1efab7d9d67ULL,
     0x963332e34d229aeULL},
    {"threshold", [] { return std::make_unique<FCPixelThreshold>(128); }, 0x95ccdb3f0650eeddULL,
     0x5a17018901cf13c1ULL},
    {"adjust_rgb", [] { return std::make_unique<FCPixelAdjustRGB>(40, -300, 7); },
     0xf2759cc17687d2e4ULL, 0x5cfe8118a2d24188ULL},
    {"levels", [] { return std::make_unique<FCPixelColorLevel>(false, 20, 230); },
     0x29f556539a0714abULL, 0x905050b50997eb7aULL},
    {"levels_red_blue", [] { return std::make_unique<FCPixelColorLevel>(false, 60, 61, 5); },
     0x26ccec9d459494a0ULL, 0xb2da8c100ceb3f0cULL},
    {"levels_auto", [] { return std::make_unique<FCPixelColorLevel>(true, 0, 255); },
     0x76d1c1bd6366c674ULL, 0xbcb751e4ed66a431ULL},
    {"colour_balance", [] { return Balance(false); }, 0xb434f8904574ed83ULL, 0xd736fe0cd5595784ULL},
    {"colour_balance_luminosity", [] { return Balance(true); }, 0x53fe22fac3309cfULL,
     0x1eb2b55ad91127c8ULL},
    {"gauss_2", [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(2, 2); }, 0x24bd25c00d2147f0ULL,
     0x580a88f7784f127dULL},
    {"gauss_5_20", [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(5, 20); },
     0xcfe82d2d36b65c2dULL, 0x5b63fa9bddd82d63ULL},
    {"gauss_40", [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(40, 40); },
     0x9f8f3e7ab8a32e8ULL, 0x445731821b74e5b9ULL},
    {"box_11", [] { return std::make_unique<FCPixelBlur_Box>(11, true); }, 0xe29de21a9a563f2aULL,
     0xc158db5dd823ad76ULL},
};

class PixelsKept : public ::testing::TestWithParam<PinnedCase>
{
};

TEST_P(PixelsKept, AsBefore)
{
    const PinnedCase& c = GetParam();
    for (int bpp : {24, 32}) {
        auto proc = c.make();
        const uint64_t got = Hash(Applied(*proc, BusyImage(bpp)));
        const uint64_t want = bpp == 24 ? c.hash24 : c.hash32;
        // On a mismatch the new hash is printed in the notation of the table. The switch to hex
        // comes after the depth, which therefore still prints as 24 or 32.
        EXPECT_EQ(got, want) << c.name << " at " << bpp << " bits: 0x" << std::hex << got;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, PixelsKept, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PinnedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
