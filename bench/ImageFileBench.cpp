// Loading and saving a 1920 x 1080 24-bit screen shot as PNG, JPEG (quality 80) and BMP, against
// ImageMagick's convert on the same files, in one run. ImageMagick's load time is its command's
// wall time reading the file less the same command on a 1-pixel file (start-up); its save time is
// the command writing the format from its own memory-mapped cache less the command writing
// nothing. Both of ImageMagick's times are the fastest of their runs, so that a busy machine's
// noise does not swallow them; ours are the mean. Prints the ratios at the end (above 1: ours is
// faster).

#include "bench/BenchSupport.h"
#include "imaging/FCObjImage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// This run's own folder: two runs at once never share files.
bench::TempDir& Dir()
{
    static bench::TempDir dir;
    return dir;
}

std::map<std::string, double> g_ours, g_magick;

// A synthetic screen: flat window areas, title bars with a gradient, lines of text-like glyphs
// and a photo-like block with noise.
const FCObjImage& Screenshot()
{
    static const FCObjImage img = [] {
        FCObjImage im(kWidth, kHeight, 24);
        uint32_t s = 2024;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = im.GetBits(0, y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                s = s * 1664525u + 1013904223u;
                BYTE b = 236, g = 236, r = 236;
                if (y % 360 < 28) { // title bars
                    b = BYTE(120 + x / 16), g = BYTE(80 + x / 24), r = 40;
                } else if (x > 1200 && y > 500 && y < 900) { // a photo
                    b = BYTE((x / 7 + (s >> 27)) & 0xFF);
                    g = BYTE((y / 5 + (s >> 28)) & 0xFF);
                    r = BYTE(((x + y) / 9) & 0xFF);
                } else if ((y / 18) % 2 == 0 && x % 9 < 6 && ((x * 7 + y * 3) / 11) % 5 < 3) {
                    b = g = r = 30; // text
                }
                p[0] = b, p[1] = g, p[2] = r;
            }
        }
        return im;
    }();
    return img;
}

std::string File(const std::string& name)
{
    return Dir().File(name);
}

double TimeCommand(const std::string& cmd)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system((cmd + " 2>/dev/null").c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Fastest(const std::string& cmd)
{
    double best = 1e9;
    for (int i = 0; i < 9; ++i)
        best = std::min(best, TimeCommand(cmd));
    return best;
}

bool Prepare()
{
    const FCObjImage& img = Screenshot();
    // The files both sides load are written by ImageMagick; its cache holds the same pixels.
    if (!img.Save(File("source.bmp")))
        return false;
    if (std::system(("convert " + File("source.bmp") + " " + File("source.mpc")).c_str()) != 0)
        return false;
    for (const char* ext : {"png", "jpg", "bmp"})
        if (std::system(("convert " + File("source.mpc") + " -quality 80 " + File("in.") + ext)
                            .c_str())
            != 0)
            return false;
    return std::system(("convert -size 1x1 xc:white " + File("tiny.ppm")).c_str()) == 0;
}

struct Format
{
    const char* ext;
    int quality;
};
const Format kFormats[] = {{"png", -1}, {"jpg", 80}, {"bmp", -1}};

void OursLoad(benchmark::State& state, const std::string& ext)
{
    double total = 0;
    for (auto _ : state) {
        FCObjImage img;
        const auto start = std::chrono::steady_clock::now();
        if (!img.Load(File("in." + ext))) {
            state.SkipWithError("load failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(img.GetMemStart());
    }
    g_ours["load " + ext] = total / double(state.iterations());
}

void OursSave(benchmark::State& state, const std::string& ext, int quality)
{
    const FCObjImage& img = Screenshot();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!img.Save(File("ours." + ext), quality)) {
            state.SkipWithError("save failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_ours["save " + ext] = total / double(state.iterations());
}

void Magick(benchmark::State& state, const std::string& key, const std::string& cmd,
            double baseline)
{
    double best = 1e9;
    for (auto _ : state) {
        const double t = TimeCommand(cmd);
        if (t < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        const double work = std::max(t - baseline, 1e-6);
        state.SetIterationTime(work);
        best = std::min(best, work);
    }
    g_magick[key] = best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!Prepare()) {
        std::fprintf(stderr, "ImageMagick's convert is needed for this benchmark\n");
        return 1;
    }
    const double startUp = Fastest("convert " + File("tiny.ppm") + " null:");
    const double fromCache = Fastest("convert " + File("source.mpc") + " null:");
    for (const Format& f : kFormats) {
        const std::string ext = f.ext;
        const int quality = f.quality;
        benchmark::RegisterBenchmark(("ours/load/" + ext).c_str(),
                                     [ext](benchmark::State& s) { OursLoad(s, ext); })
            ->Unit(benchmark::kMillisecond)->Iterations(10);
        benchmark::RegisterBenchmark(("imagemagick/load/" + ext).c_str(),
                                     [ext, startUp](benchmark::State& s) {
                                         Magick(s, "load " + ext,
                                                "convert " + File("in." + ext) + " null:", startUp);
                                     })
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
        benchmark::RegisterBenchmark(("ours/save/" + ext).c_str(),
                                     [ext, quality](benchmark::State& s) { OursSave(s, ext, quality); })
            ->Unit(benchmark::kMillisecond)->Iterations(10);
        benchmark::RegisterBenchmark(
            ("imagemagick/save/" + ext).c_str(), [ext, fromCache](benchmark::State& s) {
                Magick(s, "save " + ext,
                       "convert " + File("source.mpc") + " -quality 80 " + File("magick." + ext),
                       fromCache);
            })
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-10s %12s %16s %8s\n", "operation", "ours (ms)", "ImageMagick (ms)", "ratio");
    for (const auto& [key, ours] : g_ours) {
        const auto it = g_magick.find(key);
        if (it == g_magick.end())
            continue;
        std::printf("%-10s %12.2f %16.2f %7.2fx\n", key.c_str(), ours * 1e3, it->second * 1e3,
                    it->second / ours);
    }
    return 0;
}
