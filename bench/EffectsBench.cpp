// Pixel processors on a photo-like 3840 x 2160 32-bit image, in one run: each against the floor
// of any pass over the image (a memcpy of the same bytes, timed in turns with the operation so
// that both see the machine's load of the moment) and against ImageMagick doing the matching
// operation single-threaded. ImageMagick's figure is the marginal cost of the operation inside
// one process (see BenchSupport.h); ours is the operation on an image already in memory. Every
// figure is the processor time of one thread (both sides run on one), a median after a warm-up.
// Above 1 in "vs magick": ours is faster; "below noise" where ImageMagick's marginal cost is
// within the scatter of its own runs (the figure is then shown with that scatter, and no ratio is
// drawn from it). Arguments name the operations to run; none runs them all. "--plain" or
// "--avx2" holds the row loops to that width, as on a processor without the wider vectors;
// "--no-magick" leaves ImageMagick out.

#include "bench/BenchSupport.h"
#include "effects/AutoLevels.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "effects/RowProcess.h"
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

// One operation on an image, its processors made beforehand.
using Run = std::function<void(FCObjImage&)>;

struct Operation
{
    const char* name;
    bool point; // a point effect: held to twice the memcpy floor
    std::function<Run()> ours;
    const char* magick; // empty: ImageMagick has no matching operation
    int magickRepeat;   // the N of the marginal method
};

template <typename P> Run Apply(std::unique_ptr<P> p)
{
    std::shared_ptr<P> proc(std::move(p));
    return [proc](FCObjImage& img) { img.ApplyProcessor(*proc); };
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
    {"invert", true, [] { return Apply(std::make_unique<FCPixelInvert>()); }, "-negate", 21},
    // Brightness then contrast, as the soft glow applies them: one pass of the composed tables.
    {"brightness-contrast", true,
     [] {
         auto brightness = std::make_shared<FCPixelBrightness>(120);
         auto contrast = std::make_shared<FCPixelContrast>(130);
         return Run([brightness, contrast](FCObjImage& img) {
             ApplyLookupTablesInTurn(img, {brightness.get(), contrast.get()});
         });
     },
     "-brightness-contrast 20x30", 21},
    {"gray", true, [] { return Apply(std::make_unique<FCPixelGrayscale>()); },
     "-colorspace gray -colorspace sRGB", 11},
    {"levels", true, [] { return Apply(std::make_unique<FCPixelColorLevel>(false, 20, 230)); },
     "-level 7.8%,90.2%", 21},
    {"posterize", true, [] { return Apply(std::make_unique<FCPixelPosterize>(4)); },
     "+dither -posterize 4", 21},
    {"colour-balance", true, [] { return Apply(Balance()); }, "", 0},
    {"threshold", true, [] { return Apply(std::make_unique<FCPixelThreshold>(128)); },
     "-colorspace gray -threshold 50%", 11},
    {"median-3", false, [] { return Apply(std::make_unique<FCPixelMedianFilter>(3)); },
     "-statistic Median 3x3", 2},
    {"emboss", false, [] { return Apply(std::make_unique<FCPixelEmboss>(45)); }, "-emboss 1", 3},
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

// Our operation and the floor in turns: each repetition copies the image's bytes between two
// buffers, then runs the operation on a fresh copy of the image. Medians of processor time.
struct BesideFloor
{
    double ours = 0, floor = 0;
};

BesideFloor TimeBesideFloor(const FCObjImage& src, const Operation& op)
{
    constexpr int kTurns = 11;
    const size_t bytes = size_t(src.GetPitch()) * size_t(src.Height());
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    std::vector<double> ours, floor;
    for (int i = -1; i < kTurns; ++i) {
        FCObjImage img = src;
        const Run run = op.ours();
        const double c0 = bench::ProcessCpu();
        std::memcpy(b.data(), a.data(), bytes);
        asm volatile("" : : "r"(b.data()) : "memory");
        const double c1 = bench::ProcessCpu();
        run(img);
        const double c2 = bench::ProcessCpu();
        if (i >= 0) {
            floor.push_back(c1 - c0);
            ours.push_back(c2 - c1);
        }
    }
    return {bench::Median(ours), bench::Median(floor)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> names;
    RowLoopWidth width = WidestRowLoopWidth();
    bool withMagick = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-magick") == 0)
            withMagick = false;
        else if (std::strcmp(argv[i], "--plain") == 0)
            width = RowLoopWidth::Plain;
        else if (std::strcmp(argv[i], "--avx2") == 0)
            width = std::min(width, RowLoopWidth::Avx2);
        else
            names.push_back(argv[i]);
    }
    LimitRowLoopWidth(width);
    const char* widthName = width == RowLoopWidth::Avx512 ? "AVX-512"
                            : width == RowLoopWidth::Avx2 ? "AVX2"
                                                          : "plain";
    bench::TempDir dir;
    const FCObjImage src = MakeImage();
    const bool haveMagick = withMagick && dir.Ok() && WriteMagickImage(src, dir);
    if (withMagick && !haveMagick)
        std::fprintf(stderr, "ImageMagick's convert is missing or failed: its column is empty\n");

    const size_t bytes = size_t(src.GetPitch()) * size_t(kHeight);
    std::printf("Pixel processors, %dx%d 32-bit (%.1f MB), row loops %s, %s\n", kWidth, kHeight,
                bytes / 1e6, widthName, bench::MachineLoad().c_str());
    std::printf("floor: memcpy of the same bytes, in turns with each operation\n");
    std::printf("%-20s %9s %9s %10s %8s %14s %12s   %s\n", "operation", "ours ms", "floor ms",
                "x floor", "target", "magick ms", "vs magick", "load");
    for (const Operation& op : kOperations) {
        if (!names.empty() && std::find(names.begin(), names.end(), op.name) == names.end())
            continue;
        const BesideFloor t = TimeBesideFloor(src, op);
        const double xFloor = t.ours / t.floor;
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
                std::snprintf(vs, sizeof(vs), "%.2fx", m.cost.cpu / t.ours);
            }
        }
        std::printf("%-20s %9.2f %9.2f %9.2fx %8s %14s %12s   %s\n", op.name, t.ours * 1e3,
                    t.floor * 1e3, xFloor, target, magick, vs, bench::MachineLoad().c_str());
        std::fflush(stdout);
    }
    return 0;
}
