// Pixel processors on a 3840 x 2160 32-bit image against ImageMagick run single-threaded on the
// same image, in one run: invert, brightness/contrast, gray conversion, median (despeckle) and
// emboss. ImageMagick's times are its command's wall time less the time of the same command
// without the operation (start-up and reading the image), so both sides count only the work.
// Prints the ratios at the end (above 1: ours is faster).

#include "effects/ColourAdjust.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "imaging/FCObjImage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840, kHeight = 2160;
const char* const kRaw = "/dev/shm/quorvex-bench-effects.rgba";
const char* const kMpc = "/dev/shm/quorvex-bench-effects.mpc";

// Seconds per run, by operation and side.
std::map<std::string, double> g_ours, g_magick;

const FCObjImage& BenchImage()
{
    static const FCObjImage img = [] {
        FCObjImage im(kWidth, kHeight, 32);
        uint32_t s = 12345;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = im.GetBits(0, y);
            for (int x = 0; x < kWidth; ++x, p += 4) {
                s = s * 1664525u + 1013904223u;
                // Smooth gradients with some noise, like a screen capture with photos in it.
                p[0] = BYTE((x / 15 + (s >> 28)) & 0xFF);
                p[1] = BYTE((y / 9 + (s >> 27)) & 0xFF);
                p[2] = BYTE(((x + y) / 23) & 0xFF);
                p[3] = 255;
            }
        }
        return im;
    }();
    return img;
}

// The same pixels for ImageMagick, as its own memory-mapped cache.
bool WriteMagickImage()
{
    const FCObjImage& img = BenchImage();
    std::ofstream out(kRaw, std::ios::binary);
    std::vector<BYTE> row(size_t(kWidth) * 4);
    for (int y = 0; y < kHeight; ++y) {
        const BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < kWidth; ++x) {
            row[x * 4 + 0] = p[x * 4 + 2];
            row[x * 4 + 1] = p[x * 4 + 1];
            row[x * 4 + 2] = p[x * 4 + 0];
            row[x * 4 + 3] = p[x * 4 + 3];
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    out.close();
    const std::string cmd = "convert -size " + std::to_string(kWidth) + "x" +
                            std::to_string(kHeight) + " -depth 8 rgba:" + kRaw + " " + kMpc;
    return std::system(cmd.c_str()) == 0;
}

double TimeCommand(const std::string& op)
{
    const std::string cmd = std::string("convert -limit thread 1 ") + kMpc + " " + op + " null:";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MagickBaseline()
{
    static const double base = [] {
        std::vector<double> t;
        for (int i = 0; i < 5; ++i)
            t.push_back(TimeCommand(""));
        std::sort(t.begin(), t.end());
        return t[2];
    }();
    return base;
}

using Make = std::function<std::vector<std::unique_ptr<FCInterface_PixelProcess>>()>;

void RunOurs(benchmark::State& state, const std::string& name, const Make& make)
{
    const FCObjImage& src = BenchImage();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FCObjImage img(src);
        auto procs = make();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (auto& p : procs)
            img.ApplyProcessor(*p);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(img.GetMemStart());
    }
    g_ours[name] = total / double(state.iterations());
}

void RunMagick(benchmark::State& state, const std::string& name, const std::string& op)
{
    const double base = MagickBaseline();
    double total = 0;
    for (auto _ : state) {
        const double t = TimeCommand(op);
        if (t < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        const double work = std::max(t - base, 1e-6);
        state.SetIterationTime(work);
        total += work;
    }
    g_magick[name] = total / double(state.iterations());
}

struct Operation
{
    const char* name;
    Make ours;
    const char* magick;
};

const Operation kOperations[] = {
    {"invert", [] {
         std::vector<std::unique_ptr<FCInterface_PixelProcess>> v;
         v.push_back(std::make_unique<FCPixelInvert>());
         return v;
     },
     "-negate"},
    {"brightness-contrast", [] {
         std::vector<std::unique_ptr<FCInterface_PixelProcess>> v;
         v.push_back(std::make_unique<FCPixelBrightness>(120));
         v.push_back(std::make_unique<FCPixelContrast>(130));
         return v;
     },
     "-brightness-contrast 20x30"},
    {"gray", [] {
         std::vector<std::unique_ptr<FCInterface_PixelProcess>> v;
         v.push_back(std::make_unique<FCPixelGrayscale>());
         return v;
     },
     "-colorspace gray"},
    {"median-3", [] {
         std::vector<std::unique_ptr<FCInterface_PixelProcess>> v;
         v.push_back(std::make_unique<FCPixelMedianFilter>(3));
         return v;
     },
     "-median 3"},
    {"emboss", [] {
         std::vector<std::unique_ptr<FCInterface_PixelProcess>> v;
         v.push_back(std::make_unique<FCPixelEmboss>(45));
         return v;
     },
     "-emboss 1"},
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool haveMagick = WriteMagickImage();
    if (!haveMagick)
        std::fprintf(stderr, "ImageMagick's convert is missing: only our side runs\n");
    for (const Operation& op : kOperations) {
        const std::string name = op.name;
        const Make make = op.ours;
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), [name, make](benchmark::State& s) {
            RunOurs(s, name, make);
        })->Unit(benchmark::kMillisecond)->Iterations(5);
        if (haveMagick) {
            const std::string magick = op.magick;
            benchmark::RegisterBenchmark(("imagemagick/" + name).c_str(),
                                         [name, magick](benchmark::State& s) {
                                             RunMagick(s, name, magick);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-22s %12s %14s %8s\n", "operation", "ours (ms)", "magick (ms)", "ratio");
    for (const Operation& op : kOperations) {
        const auto o = g_ours.find(op.name), m = g_magick.find(op.name);
        if (o == g_ours.end())
            continue;
        if (m == g_magick.end()) {
            std::printf("%-22s %12.1f %14s %8s\n", op.name, o->second * 1000, "-", "-");
            continue;
        }
        std::printf("%-22s %12.1f %14.1f %7.1fx\n", op.name, o->second * 1000, m->second * 1000,
                    m->second / o->second);
    }
    std::remove(kRaw);
    std::remove(kMpc);
    std::remove("/dev/shm/quorvex-bench-effects.cache");
    return 0;
}
