// Blurs, the smooth resize and the free rotation on a 3840 x 2160 32-bit image, side by side in
// one run with ImageMagick (single-threaded) and libvips (its default threads) on the same
// pixels. The tools' times are their command's time less the time of the same command without
// the operation (start-up and reading; ImageMagick writes to null:, libvips to a file in memory),
// so every side counts only the work. Both processor time (user and system, of all threads; it
// holds up on a busy machine) and wall time are kept; the table prints the ratios of both (above
// 1: ours is faster).

#include "effects/Blur.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "imaging/FCObjImage.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
const std::string kDir = "/dev/shm/quorvex-bench-blur";
const std::string kRaw = kDir + "/in.rgba", kMpc = kDir + "/in.mpc", kVipsFile = kDir + "/in.v";

enum Side
{
    kOurs,
    kMagick,
    kVips
};
// Best seconds per run, by side and operation: processor time and wall time.
struct Seconds
{
    double cpu = 1e9, wall = 1e9;
};
std::map<std::string, Seconds> g_seconds[3];

double ChildrenCpu()
{
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double ThreadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

FCObjImage MakeBenchImage()
{
    FCObjImage im(kWidth, kHeight, 32);
    uint32_t s = 977;
    for (int y = 0; y < kHeight; ++y) {
        BYTE* p = im.GetBits(0, y);
        for (int x = 0; x < kWidth; ++x, p += 4) {
            s = s * 1103515245u + 12345u;
            // A screen-like picture: flat areas, gradients and some noise.
            p[0] = BYTE(((x / 64) % 2 ? 230 : x / 17) + (s >> 29));
            p[1] = BYTE((y / 11 + (s >> 28)) & 0xFF);
            p[2] = BYTE(((x ^ y) / 29) & 0xFF);
            p[3] = 255;
        }
    }
    return im;
}

const FCObjImage& BenchImage()
{
    static const FCObjImage img = MakeBenchImage();
    return img;
}

bool Run(const std::string& cmd)
{
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// The bench image as raw RGBA, then in each tool's own fast format.
void WriteToolImages(bool& haveMagick, bool& haveVips)
{
    Run("mkdir -p " + kDir);
    const FCObjImage& img = BenchImage();
    std::ofstream out(kRaw, std::ios::binary);
    std::vector<char> row(size_t(kWidth) * 4);
    for (int y = 0; y < kHeight; ++y) {
        const BYTE* p = img.GetBits(0, y);
        for (int x = 0; x < kWidth; ++x) {
            row[size_t(x) * 4 + 0] = char(p[x * 4 + 2]);
            row[size_t(x) * 4 + 1] = char(p[x * 4 + 1]);
            row[size_t(x) * 4 + 2] = char(p[x * 4 + 0]);
            row[size_t(x) * 4 + 3] = char(p[x * 4 + 3]);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
    out.close();
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    haveMagick = Run("convert -size " + size + " -depth 8 rgba:" + kRaw + " " + kMpc);
    haveVips = Run("vips rawload " + kRaw + " " + kVipsFile + " " + std::to_string(kWidth) + " " +
                   std::to_string(kHeight) + " 4");
}

// Processor and wall seconds of a command; negative when it fails.
Seconds Measure(const std::string& cmd)
{
    const double cpu0 = ChildrenCpu();
    const auto start = std::chrono::steady_clock::now();
    if (!Run(cmd))
        return {-1, -1};
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {ChildrenCpu() - cpu0, wall};
}

std::string ToolCommand(Side side, const std::string& op)
{
    if (side == kMagick)
        return "convert -limit thread 1 " + kMpc + " " + op + " null:";
    if (op.empty())
        return "vips copy " + kVipsFile + " " + kDir + "/out.v";
    // op is "<operation> <arguments>"; vips takes the files between them.
    const size_t space = op.find(' ');
    return "vips " + op.substr(0, space) + " " + kVipsFile + " " + kDir + "/out.v" +
           (space == std::string::npos ? "" : op.substr(space));
}

// The best of five runs of the command without an operation (the operations count their best
// run too).
Seconds Baseline(Side side)
{
    static std::map<Side, Seconds> cache;
    auto it = cache.find(side);
    if (it != cache.end())
        return it->second;
    std::vector<double> cpu, wall;
    for (int i = 0; i < 5; ++i) {
        const Seconds t = Measure(ToolCommand(side, ""));
        cpu.push_back(t.cpu);
        wall.push_back(t.wall);
    }
    return cache[side] = Seconds{*std::min_element(cpu.begin(), cpu.end()),
                                 *std::min_element(wall.begin(), wall.end())};
}

void RunTool(benchmark::State& state, Side side, const std::string& name, const std::string& op)
{
    const Seconds base = Baseline(side);
    Seconds& best = g_seconds[side][name];
    for (auto _ : state) {
        const Seconds t = Measure(ToolCommand(side, op));
        if (t.wall < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        const double wall = std::max(t.wall - base.wall, 1e-6);
        state.SetIterationTime(wall);
        best.wall = std::min(best.wall, wall);
        best.cpu = std::min(best.cpu, std::max(t.cpu - base.cpu, 1e-6));
    }
}

using Make = std::function<std::unique_ptr<FCInterface_PixelProcess>()>;

void RunOurs(benchmark::State& state, const std::string& name, const Make& make)
{
    Seconds& best = g_seconds[kOurs][name];
    for (auto _ : state) {
        state.PauseTiming();
        FCObjImage img(BenchImage());
        auto proc = make();
        state.ResumeTiming();
        const double cpu0 = ThreadCpu();
        const auto start = std::chrono::steady_clock::now();
        img.ApplyProcessor(*proc);
        const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        best.cpu = std::min(best.cpu, ThreadCpu() - cpu0);
        best.wall = std::min(best.wall, wall.count());
        benchmark::DoNotOptimize(img.GetMemStart());
    }
}

// The standard deviation the recursive Gaussian uses for a radius.
std::string SigmaOf(int radius)
{
    const double sd = std::sqrt((radius + 1.0) * (radius + 1.0) / (2 * std::log(255.0)));
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", sd);
    return text;
}

struct Operation
{
    std::string name;
    Make ours;
    std::string magick;
    std::string vips; // empty: libvips has no such operation
};

std::vector<Operation> Operations()
{
    return {
        {"gauss-r5", [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(5, 5); },
         "-gaussian-blur 0x" + SigmaOf(5), "gaussblur " + SigmaOf(5)},
        {"gauss-r20", [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(20, 20); },
         "-gaussian-blur 0x" + SigmaOf(20), "gaussblur " + SigmaOf(20)},
        {"box-11", [] { return std::make_unique<FCPixelBlur_Box>(11, true); }, "-blur 5x3", ""},
        {"resize-half",
         [] {
             auto p = std::make_unique<FCPixelSize>();
             p->m_nMode = FCPixelSize::kFixedSize;
             p->m_nFixedWidth = kWidth / 2;
             p->m_nFixedHeight = kHeight / 2;
             return p;
         },
         "-filter Catrom -resize 1920x1080!", "resize 0.5 --kernel cubic"},
        {"rotate-30", [] { return std::make_unique<FCPixelRotate>(30); }, "-rotate 30",
         "rotate 30"},
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bool haveMagick = false, haveVips = false;
    WriteToolImages(haveMagick, haveVips);
    if (!haveMagick)
        std::fprintf(stderr, "ImageMagick's convert is missing: its side is left out\n");
    if (!haveVips)
        std::fprintf(stderr, "libvips's vips is missing: its side is left out\n");
    const std::vector<Operation> ops = Operations();
    for (const Operation& op : ops) {
        benchmark::RegisterBenchmark(("ours/" + op.name).c_str(),
                                     [op](benchmark::State& s) { RunOurs(s, op.name, op.ours); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        if (haveMagick)
            benchmark::RegisterBenchmark(("imagemagick/" + op.name).c_str(),
                                         [op](benchmark::State& s) {
                                             RunTool(s, kMagick, op.name, op.magick);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(op.name == "gauss-r20" ? 1 : 2);
        if (haveVips && !op.vips.empty())
            benchmark::RegisterBenchmark(("libvips/" + op.name).c_str(),
                                         [op](benchmark::State& s) {
                                             RunTool(s, kVips, op.name, op.vips);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // ms and ratio of one side, by processor or wall time.
    const auto cell = [](Side side, const std::string& name, bool cpu) {
        const auto o = g_seconds[kOurs].find(name), t = g_seconds[side].find(name);
        char text[32] = "      -        -";
        if (o != g_seconds[kOurs].end() && t != g_seconds[side].end()) {
            const double ours = cpu ? o->second.cpu : o->second.wall;
            const double theirs = cpu ? t->second.cpu : t->second.wall;
            std::snprintf(text, sizeof(text), "%7.0f %7.2fx", theirs * 1000, theirs / ours);
        }
        return std::string(text);
    };
    for (bool cpu : {true, false}) {
        std::printf("\n%s time (ms; ratio above 1: ours is faster)\n", cpu ? "Processor" : "Wall");
        std::printf("%-12s %7s %16s %16s\n", "operation", "ours", "imagemagick", "libvips");
        for (const Operation& op : ops) {
            const auto o = g_seconds[kOurs].find(op.name);
            if (o == g_seconds[kOurs].end())
                continue;
            std::printf("%-12s %7.0f %16s %16s\n", op.name.c_str(),
                        (cpu ? o->second.cpu : o->second.wall) * 1000,
                        cell(kMagick, op.name, cpu).c_str(), cell(kVips, op.name, cpu).c_str());
        }
    }
    Run("rm -rf " + kDir);
    return 0;
}
