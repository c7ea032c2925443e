// The vector row loops against a plain per-pixel loop written here: every path this processor has,
// odd widths around the vector steps, both pixel sizes, rows followed by padding that must stay as
// it was, and the last row ending where its buffer ends.

#include "effects/RowProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidths[] = {1, 7, 63, 65, 1001};
constexpr int kRows = 3;
constexpr int kPadding = 13;

// Holds the row loops to one width for a scope.
struct WidthLimit
{
    explicit WidthLimit(RowLoopWidth w) { LimitRowLoopWidth(w); }
    ~WidthLimit() { LimitRowLoopWidth(RowLoopWidth::Avx512); }
};

std::vector<RowLoopWidth> WidthsHere()
{
    std::vector<RowLoopWidth> w{RowLoopWidth::Plain};
    if (WidestRowLoopWidth() >= RowLoopWidth::Avx2)
        w.push_back(RowLoopWidth::Avx2);
    if (WidestRowLoopWidth() >= RowLoopWidth::Avx512)
        w.push_back(RowLoopWidth::Avx512);
    return w;
}

const char* Name(RowLoopWidth w)
{
    return w == RowLoopWidth::Plain ? "plain" : w == RowLoopWidth::Avx2 ? "avx2" : "avx512";
}

// Rows of seeded noise (every byte value) with noise in the padding too.
std::vector<BYTE> Noise(int width, int span, uint32_t seed)
{
    const size_t pitch = size_t(width) * span + kPadding;
    std::vector<BYTE> buf((kRows - 1) * pitch + size_t(width) * span);
    for (BYTE& b : buf) {
        seed = seed * 1664525u + 1013904223u;
        b = BYTE(seed >> 24);
    }
    return buf;
}

using RowLoop = std::function<void(BYTE*, int, int)>;
using PixelRule = std::function<void(BYTE*)>;

// Runs the loop on every row and the rule on every pixel of a copy; both must agree on every
// byte, padding and alpha included.
void ExpectSameAsPlain(const RowLoop& loop, const PixelRule& rule, const std::string& what)
{
    for (RowLoopWidth w : WidthsHere())
        for (int span : {3, 4})
            for (int width : kWidths) {
                const std::vector<BYTE> before = Noise(width, span, uint32_t(width * 7 + span));
                std::vector<BYTE> got = before, want = before;
                const size_t pitch = size_t(width) * span + kPadding;
                {
                    WidthLimit limit(w);
                    for (int y = 0; y < kRows; ++y)
                        loop(got.data() + y * pitch, width, span);
                }
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < width; ++x)
                        rule(want.data() + y * pitch + size_t(x) * span);
                for (size_t i = 0; i < got.size(); ++i)
                    if (got[i] != want[i]) {
                        ADD_FAILURE()
                            << what << ", " << Name(w) << ", " << span * 8 << " bits, width "
                            << width << ": byte " << i << " (row " << i / pitch << ", byte "
                            << i % pitch << ") is " << int(got[i]) << ", not " << int(want[i]);
                        break;
                    }
            }
}

int Gray(const BYTE* p)
{
    return (p[2] * 30 + p[1] * 59 + p[0] * 11) / 100;
}

std::array<BYTE, 256> RandomTable(uint32_t seed)
{
    std::array<BYTE, 256> t{};
    for (BYTE& v : t) {
        seed = seed * 22695477u + 1u;
        v = BYTE(seed >> 16);
    }
    return t;
}

} // namespace

TEST(RowLoops, GrayAndThresholdGiveThePlainLoopsBytesOnEveryPath)
{
    ExpectSameAsPlain(
        ApplyGrayRow, [](BYTE* p) { p[0] = p[1] = p[2] = BYTE(Gray(p)); }, "gray");
    // Levels from a hand-edited setting may lie outside 0..255.
    for (int level : {-7, 0, 1, 127, 128, 254, 255, 1000})
        ExpectSameAsPlain(
            [level](BYTE* row, int n, int span) { ApplyThresholdRow(row, n, span, level); },
            [level](BYTE* p) { p[0] = p[1] = p[2] = level < Gray(p) ? 255 : 0; },
            "threshold " + std::to_string(level));
}

TEST(RowLoops, ChannelTablesGiveThePlainLoopsBytesOnEveryPath)
{
    const auto a = RandomTable(1), b = RandomTable(2), c = RandomTable(3), aCopy = a;
    struct Case
    {
        const char* what;
        std::array<const BYTE*, 3> tables; // blue, green, red
    };
    const Case cases[] = {
        {"one table for all", {a.data(), a.data(), a.data()}},
        {"three tables", {a.data(), b.data(), c.data()}},
        {"equal tables at two places", {a.data(), aCopy.data(), b.data()}},
        {"green alone", {nullptr, b.data(), nullptr}},
        {"blue and red", {c.data(), nullptr, a.data()}},
    };
    for (const Case& k : cases) {
        const auto t = k.tables;
        ExpectSameAsPlain(
            [t](BYTE* row, int n, int span) { ApplyChannelTables(row, n, span, t.data()); },
            [t](BYTE* p) {
                for (int ch = 0; ch < 3; ++ch)
                    if (t[ch])
                        p[ch] = t[ch][p[ch]];
            },
            k.what);
    }
}
