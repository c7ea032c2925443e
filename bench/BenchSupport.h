#pragma once
// What every comparison in bench/ shares, so that a ratio compares like with like:
// - a figure is the median of at least five timed repetitions after one untimed warm-up;
// - processor time is the whole process's (every thread), wall time a monotonic clock;
// - a peer that is a command runs the operation once and N times in ONE process, and the figure
//   is the difference divided by N - 1: start-up, reading, writing and fresh memory cancel out;
// - inputs are photo-like pictures made here from a seed;
// - temporary files go to a folder of this run's own, removed at the end;
// - each row carries the machine's load when it was measured.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

constexpr int kRepetitions = 5;

// Runs a command found on the PATH, with this process's environment: its id, 0 when it could
// not start.
inline pid_t Spawn(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

struct Seconds
{
    double wall = 0, cpu = 0;
};

inline double ProcessCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double ChildrenCpu()
{
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The one-minute load average and the processors, as "load 7.2/8".
inline std::string MachineLoad()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    char text[48];
    std::snprintf(text, sizeof(text), "load %.1f/%d", load,
                  int(std::thread::hardware_concurrency()));
    return text;
}

// Runs prepare (untimed) and work: one warm-up, then the median of the repetitions.
inline Seconds Time(const std::function<void()>& prepare, const std::function<void()>& work,
                    int repetitions = kRepetitions)
{
    std::vector<double> wall, cpu;
    for (int i = -1; i < repetitions; ++i) {
        if (prepare)
            prepare();
        const double c0 = ProcessCpu();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double w =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double c = ProcessCpu() - c0;
        if (i >= 0) {
            wall.push_back(w);
            cpu.push_back(c);
        }
    }
    return {Median(wall), Median(cpu)};
}

// Copying the bytes between two buffers that are already in memory: the floor of any operation
// that reads and writes them once.
inline Seconds MemcpyFloor(size_t bytes)
{
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    return Time(nullptr, [&] {
        std::memcpy(b.data(), a.data(), bytes);
        asm volatile("" : : "r"(b.data()) : "memory");
    });
}

// Runs a shell command, its output thrown away; processor time is the children's.
inline bool RunCommand(const std::string& cmd, Seconds* spent = nullptr)
{
    const double c0 = ChildrenCpu();
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    if (spent) {
        spent->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        spent->cpu = ChildrenCpu() - c0;
    }
    return rc == 0;
}

// A whole command timed as Time does: the median wall time and the median processor time of its
// processes; both -1 when a run failed.
inline Seconds TimeCommand(const std::string& cmd)
{
    bool ok = true;
    std::vector<double> cpu;
    const Seconds t = Time(nullptr, [&] {
        Seconds spent;
        ok = ok && RunCommand(cmd, &spent);
        cpu.push_back(spent.cpu);
    });
    return ok ? Seconds{t.wall, Median(cpu)} : Seconds{-1, -1};
}

// The spread of repeated figures: their median distance from their median.
inline double Spread(const std::vector<double>& v)
{
    const double m = Median(v);
    std::vector<double> d;
    for (double x : v)
        d.push_back(std::abs(x - m));
    return Median(d);
}

// A peer's marginal cost and the noise it was measured through.
struct MarginalCost
{
    Seconds cost, noise;
    bool failed = false;

    // A processor-time difference no bigger than the runs' own scatter says nothing: its ratio
    // would be noise divided by our figure.
    bool BelowNoise() const { return cost.cpu <= noise.cpu; }
};

// The marginal cost of one operation inside a peer's own process: command(1) and command(n) are
// run in turn after a warm-up, and the figure is the difference of their medians over n - 1. The
// noise is the two series' spreads over n - 1, so that a difference below it is reported as such
// rather than as a ratio.
inline MarginalCost Marginal(const std::function<std::string(int)>& command, int n)
{
    std::vector<double> w1, c1, wn, cn;
    for (int i = -1; i < kRepetitions; ++i) {
        Seconds one, many;
        if (!RunCommand(command(1), &one) || !RunCommand(command(n), &many))
            return {{}, {}, true};
        if (i < 0)
            continue;
        w1.push_back(one.wall);
        c1.push_back(one.cpu);
        wn.push_back(many.wall);
        cn.push_back(many.cpu);
    }
    MarginalCost m;
    m.cost = {(Median(wn) - Median(w1)) / (n - 1), (Median(cn) - Median(c1)) / (n - 1)};
    m.noise = {(Spread(wn) + Spread(w1)) / (n - 1), (Spread(cn) + Spread(c1)) / (n - 1)};
    return m;
}

// The operation written n times, for the marginal method.
inline std::string Repeat(const std::string& op, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " " + op;
    return s;
}

// A folder of this run's own under the system temp folder, removed with everything in it.
class TempDir
{
public:
    // Under the system temp folder, or under the folder given (for example /dev/shm).
    explicit TempDir(const std::filesystem::path& under = std::filesystem::temp_directory_path())
    {
        std::string tmpl = (under / "quorvex-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            m_path = tmpl;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Ok() const { return !m_path.empty(); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A photo-like picture as blue, green, red(, alpha 255) rows: soft light and colour over several
// scales (interpolated lattice noise), a few hard edges, and fine grain, all from the seed.
// row(y) gives the start of row y; span is 3 or 4.
inline void PaintPhotoLike(int width, int height, int span, uint32_t seed,
                           const std::function<uint8_t*(int)>& row)
{
    struct Lattice
    {
        int cell, nx;
        std::vector<float> v;
    };
    uint32_t s = seed * 2654435761u + 1;
    const auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    // Per channel: octaves of 256, 64 and 16 pixels.
    const int cells[3] = {256, 64, 16};
    const float weights[3] = {150.f, 60.f, 25.f};
    Lattice lat[3][3];
    for (auto& channel : lat)
        for (int o = 0; o < 3; ++o) {
            Lattice& l = channel[o];
            l.cell = cells[o];
            l.nx = width / l.cell + 2;
            const int ny = height / l.cell + 2;
            l.v.resize(size_t(l.nx) * size_t(ny));
            for (float& f : l.v)
                f = float(next() % 1000) / 1000.f - 0.5f;
        }
    const auto sample = [](const Lattice& l, int x, int y) {
        const int cx = x / l.cell, cy = y / l.cell;
        const float fx = float(x % l.cell) / float(l.cell), fy = float(y % l.cell) / float(l.cell);
        const float* r0 = l.v.data() + size_t(cy) * size_t(l.nx) + size_t(cx);
        const float* r1 = r0 + l.nx;
        const float top = r0[0] + (r0[1] - r0[0]) * fx, bottom = r1[0] + (r1[1] - r1[0]) * fx;
        return top + (bottom - top) * fy;
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* p = row(y);
        for (int x = 0; x < width; ++x, p += span) {
            // A hard-edged shape: brighter inside a tilted band, like a sunlit wall.
            const bool band = ((x + 2 * y) / 700) % 2 == 0;
            for (int c = 0; c < 3; ++c) {
                float v = 110.f + (band ? 35.f : 0.f) + float(c) * 10.f;
                for (int o = 0; o < 3; ++o)
                    v += weights[o] * sample(lat[c][o], x, y);
                v += float(int(next() % 9) - 4); // grain
                p[c] = uint8_t(std::clamp(int(std::lround(v)), 0, 255));
            }
            if (span == 4)
                p[3] = 255;
        }
    }
}

// Prints a table row: ours, the peer, their ratio (above 1: ours is faster) and the load.
inline void PrintRow(const std::string& what, const std::string& peer, double ours, double theirs)
{
    if (theirs < 0)
        std::printf("%-34s %10.2f   %-30s %10s %8s   %s\n", what.c_str(), ours * 1e3, peer.c_str(),
                    "failed", "-", MachineLoad().c_str());
    else
        std::printf("%-34s %10.2f   %-30s %10.2f %7.2fx   %s\n", what.c_str(), ours * 1e3,
                    peer.c_str(), theirs * 1e3, theirs / ours, MachineLoad().c_str());
    std::fflush(stdout);
}

inline void PrintHeader(const std::string& title)
{
    std::printf("\n%s (%s)\n%-34s %10s   %-30s %10s %8s\n", title.c_str(), MachineLoad().c_str(),
                "ours", "ms", "peer / floor", "ms", "ratio");
}

// A row of a comparison with a target: ours, the peer, their ratio (above 1: ours is faster), the
// target's verdict and the load; a peer below 0 failed.
inline void PrintTargetRow(const char* what, double ours, const char* peer, double theirs,
                           const char* target)
{
    if (theirs < 0)
        std::printf("%-22s %8.2f   %-26s %8s %8s  %-12s %s\n", what, ours * 1e3, peer, "failed",
                    "-", target, MachineLoad().c_str());
    else
        std::printf("%-22s %8.2f   %-26s %8.2f %7.2fx  %-12s %s\n", what, ours * 1e3, peer,
                    theirs * 1e3, theirs / ours, target, MachineLoad().c_str());
    std::fflush(stdout);
}

inline void PrintTargetHeader()
{
    std::printf("%-22s %8s   %-26s %8s %8s  %-12s %s\n", "ours", "ms", "peer / floor", "ms",
                "ratio", "target", "load");
}

} // namespace bench
