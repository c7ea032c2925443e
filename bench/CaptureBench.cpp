// Grabbing the whole screen, against what a user would use instead, in one run: Qt's screen grab
// for the grab alone; scrot and ImageMagick's import for a grab saved as PNG. Needs an X server
// (xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/capture_bench).

#include "capture/options/CCursorOptions.h"
#include "engine/CaptureScreen.h"
#include "imaging/FCObjImage.h"
#include "platform/x11/X11Screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

const char* const kOurPng = "/dev/shm/quorvex-bench-capture.png";
const char* const kScrotPng = "/dev/shm/quorvex-bench-scrot.png";
const char* const kImportPng = "/dev/shm/quorvex-bench-import.png";

CCursorOptions NoCursor()
{
    CCursorOptions o;
    o.CursorMethod = CCursorOptions::NoCursor;
    return o;
}

void BM_CaptureScreenRect(benchmark::State& state)
{
    const CCursorOptions none = NoCursor();
    const RECT screen = x11::GetPrimaryScreenRect();
    for (auto _ : state) {
        CapturedImage img = CaptureScreenRect(screen, none);
        if (!img) {
            state.SkipWithError("the grab failed");
            break;
        }
        benchmark::DoNotOptimize(img->GetMemStart());
    }
}

void BM_QScreenGrabWindow(benchmark::State& state)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    for (auto _ : state) {
        QPixmap pm = screen->grabWindow(0);
        if (pm.isNull()) {
            state.SkipWithError("Qt's grab failed");
            break;
        }
        benchmark::DoNotOptimize(pm.cacheKey());
    }
}

void BM_CaptureAndSavePng(benchmark::State& state)
{
    const CCursorOptions none = NoCursor();
    const RECT screen = x11::GetPrimaryScreenRect();
    for (auto _ : state) {
        CapturedImage img = CaptureScreenRect(screen, none);
        if (!img || !img->Save(kOurPng)) {
            state.SkipWithError("the grab or the save failed");
            break;
        }
    }
    std::remove(kOurPng);
}

void RunTool(benchmark::State& state, const std::string& command, const char* output)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
    std::remove(output);
}

void BM_ScrotPng(benchmark::State& state)
{
    RunTool(state, std::string("scrot --overwrite ") + kScrotPng, kScrotPng);
}

void BM_ImportPng(benchmark::State& state)
{
    RunTool(state, std::string("import -window root ") + kImportPng, kImportPng);
}

BENCHMARK(BM_CaptureScreenRect)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_QScreenGrabWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CaptureAndSavePng)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ScrotPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ImportPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// Keeps each benchmark's time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark; a loaded machine scatters runs.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && !medians.count(name))
                times[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

void PrintRatio(const RatioReporter& r, const char* ours, const char* theirs, double target)
{
    auto a = r.times.find(ours), b = r.times.find(theirs);
    if (a == r.times.end() || b == r.times.end() || a->second <= 0) {
        std::printf("%-22s vs %-22s: not measured\n", ours, theirs);
        return;
    }
    const double ratio = b->second / a->second;
    std::printf("%-22s vs %-22s: %6.1fx faster (target %.0fx) %s\n", ours, theirs, ratio, target,
                ratio >= target ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "BM_CaptureScreenRect", "BM_QScreenGrabWindow", 20);
    PrintRatio(reporter, "BM_CaptureAndSavePng", "BM_ScrotPng", 1);
    PrintRatio(reporter, "BM_CaptureAndSavePng", "BM_ImportPng", 1);
    benchmark::Shutdown();
    return 0;
}
