// Pixel processors on a photo-like 3840 x 2160 32-bit image, in one run: each against the floor
// of any pass over the image (a memcpy of the same bytes) and against ImageMagick doing the
// matching operation single-threaded. ImageMagick's figure is the marginal cost of the operation
// inside one process (see BenchSupport.h); ours is the operation on an image already in memory.
// Every figure is the processor time of one thread (both sides run on one), a median of five
// after a warm-up. Above 1 in "vs magick": ours is faster; "below noise" where ImageMagick's
// marginal cost is within the scatter of its own runs (the figure is then shown with that
// scatter, and no ratio is drawn from it). Arguments name the operations to run; none runs them
// all.

#include "bench/BenchSupport.h"
#include "effects/AutoLevels.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "imaging/FCObjImage.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

using Processors = std::vector<std::unique_ptr<FCInterface_PixelProcess>>;

struct Operation
{
    const char* name;
    bool point; // a point effect: held to twice the memcpy floor
    std::function<Processors()> ours;
    const char* magick; // empty: ImageMagick has no matching operation
    int magickRepeat;   // the N of the marginal method
};

template <typename... P> Processors List(std::unique_ptr<P>... p)
{
    Processors v;
    (v.push_back(std::move(p)), ...);
    return v;
}

std::unique_ptr<FCPixelColorBalanceEx> Balance()
{
    auto p = std::make_unique<FCPixelColorBalanceEx>();
    p->m_nToneRegion = FCPixelColorBalanceEx::kMidtones;
    p->m_nCyanRed = 30;
    p->m_nMagentaGreen = -20;
    p->m_nYellowBlue = 10;
    return p;
}

const Operation kOperations[] = {
    {"invert", true, [] { return List(std::make_unique<FCPixelInvert>()); }, "-negate", 21},
    {"brightness-contrast", true,
     [] {
         return List(std::make_unique<FCPixelBrightness>(120),
                     std::make_unique<FCPixelContrast>(130));
     },
     "-brightness-contrast 20x30", 21},
    {"gray", true, [] { return List(std::make_unique<FCPixelGrayscale>()); },
     "-colorspace gray -colorspace sRGB", 11},
    {"levels", true, [] { return List(std::make_unique<FCPixelColorLevel>(false, 20, 230)); },
     "-level 7.8%,90.2%", 21},
    {"posterize", true, [] { return List(std::make_unique<FCPixelPosterize>(4)); },
     "+dither -posterize 4", 21},
    {"colour-balance", true, [] { return List(Balance()); }, "", 0},
    {"threshold", true, [] { return List(std::make_unique<FCPixelThreshold>(128)); },
     "-colorspace gray -threshold 50%", 11},
    {"median-3", false, [] { return List(std::make_unique<FCPixelMedianFilter>(3)); },
     "-statistic Median 3x3", 2},
    {"emboss", false, [] { return List(std::make_unique<FCPixelEmboss>(45)); }, "-emboss 1", 3},
};

FCObjImage MakeImage()
{
    FCObjImage im(kWidth, kHeight, 32);
    bench::PaintPhotoLike(kWidth, kHeight, 4, 12345, [&](int y) { return im.GetBits(0, y); });
    return im;
}

// The same pixels as ImageMagick's own memory-mapped cache, so that reading it costs little.
bool WriteMagickImage(const FCObjImage& img, const bench::TempDir& dir)
{
    const std::string raw = dir.File("in.bgra");
    {
        std::ofstream out(raw, std::ios::binary);
        for (int y = 0; y < kHeight; ++y)
            out.write(reinterpret_cast<const char*>(img.GetBits(0, y)),
                      std::streamsize(kWidth) * 4);
    }
    return bench::RunCommand("convert -size " + std::to_string(kWidth) + "x" +
                             std::to_string(kHeight) + " -depth 8 bgra:" + raw + " " +
                             dir.File("in.mpc"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::TempDir dir;
    const FCObjImage src = MakeImage();
    const bool haveMagick = dir.Ok() && WriteMagickImage(src, dir);
    if (!haveMagick)
        std::fprintf(stderr, "ImageMagick's convert is missing or failed: its column is empty\n");

    const size_t bytes = size_t(src.GetPitch()) * size_t(kHeight);
    const bench::Seconds floor = bench::MemcpyFloor(bytes);
    std::printf("Pixel processors, %dx%d 32-bit (%.1f MB), %s\n", kWidth, kHeight, bytes / 1e6,
                bench::MachineLoad().c_str());
    std::printf("floor: memcpy of the same bytes %.2f ms\n", floor.cpu * 1e3);
    std::printf("%-20s %9s %10s %8s %14s %12s   %s\n", "operation", "ours ms", "x floor", "target",
                "magick ms", "vs magick", "load");
    for (const Operation& op : kOperations) {
        if (argc > 1 && std::find_if(argv + 1, argv + argc, [&](const char* a) {
                            return std::strcmp(a, op.name) == 0;
                        }) == argv + argc)
            continue;
        FCObjImage img;
        Processors procs;
        const bench::Seconds ours = bench::Time(
            [&] {
                img = src;
                procs = op.ours();
            },
            [&] {
                for (auto& p : procs)
                    img.ApplyProcessor(*p);
            });
        const double xFloor = ours.cpu / floor.cpu;
        char target[16] = "";
        if (op.point)
            std::snprintf(target, sizeof(target), "%s", xFloor <= 2 ? "<=2 met" : "<=2 NOT");
        char magick[40] = "-", vs[24] = "-";
        if (haveMagick && *op.magick) {
            const std::string mpc = dir.File("in.mpc"), what = op.magick;
            const bench::MarginalCost m = bench::Marginal(
                [&](int n) {
                    return "convert -limit thread 1 " + mpc + bench::Repeat(what, n) + " null:";
                },
                op.magickRepeat);
            if (m.failed) {
                std::snprintf(magick, sizeof(magick), "failed");
            } else if (m.BelowNoise()) {
                std::snprintf(magick, sizeof(magick), "%.2f+-%.2f", m.cost.cpu * 1e3,
                              m.noise.cpu * 1e3);
                std::snprintf(vs, sizeof(vs), "below noise");
            } else {
                std::snprintf(magick, sizeof(magick), "%.2f", m.cost.cpu * 1e3);
                std::snprintf(vs, sizeof(vs), "%.2fx", m.cost.cpu / ours.cpu);
            }
        }
        std::printf("%-20s %9.2f %9.2fx %8s %14s %12s   %s\n", op.name, ours.cpu * 1e3, xFloor,
                    target, magick, vs, bench::MachineLoad().c_str());
        std::fflush(stdout);
    }
    return 0;
}
