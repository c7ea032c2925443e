// Opening a large photo from the command line until it is on the screen: `quorvex big.jpg` (the
// image editor) side by side with eog and feh, in turns (ours, eog, feh; one warm-up round, then
// five), on the X server of $DISPLAY with a window manager running (scripts/bench starts
// openbox). The picture is a photo-like 6000 x 4000 JPEG made here.
//
// Every program is seen from outside the same way: the figure is the wall time from its start to
// the first moment the middle of the screen shows the photo (a patch there holding many distinct
// colours, which no window frame, tool bar or empty view has), then its resident memory there
// and one second later (what it makes after its first paint counts too). Medians of the rounds.
// Every program runs with the C library's allocator on large pages (GLIBC_TUNABLES).
// Arguments: the program's path (build/app/quorvex); a peer that is not installed is
// reported so.

#include "bench/BenchSupport.h"
#include "imaging/FCObjImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kPatch = 64;
// A flat or anti-aliased interface patch has a few dozen colours at most.
constexpr size_t kPhotoColours = 300;
constexpr double kGiveUp = 30;

struct Program
{
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> wall, rssPainted, rssLater;
    bool failed = false;
};

bool Installed(const std::string& program)
{
    return bench::RunCommand("command -v " + program);
}

// The number of distinct colours in the patch at the middle of the screen.
size_t ColoursInTheMiddle(Display* d)
{
    const int screen = DefaultScreen(d);
    const int x = DisplayWidth(d, screen) / 2 - kPatch / 2;
    const int y = DisplayHeight(d, screen) / 2 - kPatch / 2;
    XImage* img = XGetImage(d, RootWindow(d, screen), x, y, kPatch, kPatch, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    std::set<unsigned long> colours;
    for (int j = 0; j < kPatch; ++j)
        for (int i = 0; i < kPatch; ++i)
            colours.insert(XGetPixel(img, i, j));
    XDestroyImage(img);
    return colours.size();
}

// Resident memory of the process in MB; -1 when it is gone.
double ResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        std::getline(status, key);
    }
    return -1;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts the program and waits for the photo in the middle of the screen.
bool OpenOnce(Display* d, Program& p, bool record)
{
    std::vector<char*> argv;
    for (std::string& a : p.argv)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The screen must not show the photo before the program does.
    if (ColoursInTheMiddle(d) >= kPhotoColours)
        return false;
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    double wall = -1;
    while (std::chrono::duration<double>(Clock::now() - t0).count() < kGiveUp) {
        if (ColoursInTheMiddle(d) >= kPhotoColours) {
            wall = std::chrono::duration<double>(Clock::now() - t0).count();
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double painted = ResidentMb(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double later = ResidentMb(pid);
    Stop(pid);
    // Until its window is gone from the screen.
    while (ColoursInTheMiddle(d) >= kPhotoColours)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (wall < 0)
        return false;
    if (record) {
        p.wall.push_back(wall);
        p.rssPainted.push_back(painted);
        p.rssLater.push_back(later);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/quorvex\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X server on $DISPLAY\n");
        return 1;
    }
    const bench::TempDir dir;
    const std::string photo = dir.File("big.jpg");
    {
        FCObjImage img(kWidth, kHeight, 24);
        bench::PaintPhotoLike(kWidth, kHeight, 3, 6000,
                              [&img](int y) { return static_cast<uint8_t*>(img.GetBits(0, y)); });
        if (!img.Save(photo, 85)) {
            std::fprintf(stderr, "the photo could not be written\n");
            return 1;
        }
    }
    // The program keeps its settings in a home of this run's own.
    setenv("QUORVEX_HOME", dir.File("home").c_str(), 1);
    // Every program's allocator gets large pages for its large blocks, as ours asks for them:
    // the comparison is then of the work, not of the page faults.
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);

    std::vector<Program> programs;
    programs.push_back({"quorvex", {argv[1], photo}});
    for (const char* peer : {"eog", "feh"}) {
        if (Installed(peer))
            programs.push_back({peer, {peer, photo}});
        else
            std::printf("%s is not installed: left out\n", peer);
    }
    for (int round = -1; round < bench::kRepetitions; ++round)
        for (Program& p : programs)
            if (!p.failed && !OpenOnce(d, p, round >= 0))
                p.failed = true;

    std::printf("\nOpening a %d x %d photo (JPEG) until it is on the screen (%s), medians of %d in "
                "turns\n%-10s %10s %14s %16s\n",
                kWidth, kHeight, bench::MachineLoad().c_str(), bench::kRepetitions, "program",
                "ms", "MB at paint", "MB 1 s later");
    for (const Program& p : programs) {
        if (p.failed) {
            std::printf("%-10s %10s\n", p.name.c_str(), "failed");
            continue;
        }
        std::printf("%-10s %10.0f %14.0f %16.0f\n", p.name.c_str(), bench::Median(p.wall) * 1e3,
                    bench::Median(p.rssPainted), bench::Median(p.rssLater));
    }
    XCloseDisplay(d);
    return 0;
}
