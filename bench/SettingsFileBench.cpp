// The settings-file parser on 7 MB of text: a flat file of many short values against a file
// nested far too deep, which must be refused. Prints how long the refusal takes as a share of
// the flat parse (it should stay well under a tenth).

#include "settings/CBCGPXMLNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr qsizetype kSize = 7 * 1024 * 1024;

std::map<std::string, double> g_seconds;

QString FlatText()
{
    static const QString text = [] {
        QString t = "<Settings>\n";
        for (int i = 0; t.size() < kSize; ++i)
            t += QStringLiteral("<Value%1>\"%2\"</Value%1>\n").arg(i % 1000).arg(i);
        return t + "</Settings>\n";
    }();
    return text;
}

QString DeepText()
{
    static const QString text = [] {
        const qsizetype levels = kSize / 7;
        return QString("<a>").repeated(levels) + QString("</a>").repeated(levels);
    }();
    return text;
}

void Parse(benchmark::State& state, QString (*make)(), bool accepted, const char* name)
{
    const QString source = make();
    double seconds = 0;
    for (auto _ : state) {
        QString text = source;
        CBCGPXMLNode root;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = root.Parse(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (ok != accepted)
            state.SkipWithError("unexpected parse result");
    }
    g_seconds[name] = seconds / double(state.iterations());
}

void BM_ParseFlat7MB(benchmark::State& state) { Parse(state, FlatText, true, "flat"); }
void BM_RefuseDeep7MB(benchmark::State& state) { Parse(state, DeepText, false, "deep"); }

BENCHMARK(BM_ParseFlat7MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseDeep7MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.count("flat") && g_seconds.count("deep") && g_seconds["flat"] > 0)
        std::printf("deep refusal / flat parse: %.3f (must stay under 0.1)\n",
                    g_seconds["deep"] / g_seconds["flat"]);
    return 0;
}
