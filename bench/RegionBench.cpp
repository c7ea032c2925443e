// From the mouse release that ends a region drag to the captured picture painted in the editor,
// beside ksnip's region capture and its editor. Our program (its path the argument) runs on the
// X server of $DISPLAY with a window manager and a D-Bus session (scripts/bench starts them) and
// a home folder of its own, so its default settings and hotkeys; XTest presses Control+Shift+B
// and drags the region. ksnip starts with -r for each round (a process per request, as a
// desktop's shortcut starts it) with a settings folder of its own. Each round puts another
// photo-like picture on the root, so that a piece of the region is found nowhere on the screen
// but where a program shows the capture: the figure ends when the screen, read back, shows that
// piece anywhere but at its place on the desktop. The first round of each program is its first
// capture (the editor made then) and is given apart; the median is of the rounds after it.
//   region_bench path/to/quorvex [rounds]

#include <QCoreApplication>
#include <QImage>

// Xlib after Qt: its macros clash with Qt's names.
#include "bench/PhotoOnRoot.h"
#include "bench/XTestDesk.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Desk;
using bench::Point;
using bench::Since;
using bench::Until;
namespace fs = std::filesystem;

constexpr double kGiveUp = 30;
// The region dragged: large enough that writing and reading its file counts, small enough that
// every editor shows it at its own size.
const QRect kRegion(560, 300, 640, 420);
// The piece looked for: inside the region, clear of any frame a program draws round it.
const QRect kPiece(kRegion.left() + 40, kRegion.top() + 40, 64, 32);

struct Round
{
    double seconds = -1;
    QImage screen; // as it was when the picture showed
    Point at;      // where the piece showed
    double released = 0; // the release on the monotonic clock, to line up with a program's log
};

// Drags the region on an overlay that is up, then reads the screen back until the piece shows
// elsewhere: seconds from the release.
Round DragAndWait(Desk& desk, const QImage& piece)
{
    const Point from{kRegion.left(), kRegion.top()};
    const Point to{kRegion.right() + 1, kRegion.bottom() + 1};
    desk.Move(from);
    desk.Button(true);
    for (int i = 1; i <= 8; ++i)
        desk.Move(Point{from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
    desk.Button(false);
    const auto t0 = Clock::now();
    Round round;
    round.released = std::chrono::duration<double>(t0.time_since_epoch()).count();
    Until(
        [&] {
            QImage screen = desk.Screen();
            const auto at = bench::Find(screen, piece, Point{kPiece.left(), kPiece.top()});
            if (!at)
                return false;
            round.seconds = Since(t0);
            round.at = *at;
            round.screen = std::move(screen);
            return true;
        },
        kGiveUp);
    return round;
}

// Control+Shift+B, the overlay holding the keyboard, the drag.
Round OursOnce(Desk& desk, const QImage& piece)
{
    desk.Key(XK_b, {XK_Control_L, XK_Shift_L});
    if (!Until([&] { return desk.KeyboardHeldByOthers(); }, kGiveUp))
        return {};
    // Its frozen screen painted.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Round round = DragAndWait(desk, piece);
    // Whatever the program does after showing the picture is over before the next round.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return round;
}

// `ksnip -r` until its screen-sized window is mapped, the drag, then the process ended.
Round KsnipOnce(Desk& desk, bench::RootWatch& watch, const QImage& piece)
{
    watch.Reset();
    const pid_t ksnip = bench::Spawn({"ksnip", "-r"});
    if (ksnip <= 0 || bench::UntilScreenWindowMapped(watch, Clock::now()) < 0) {
        bench::Stop(ksnip);
        return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Round round = DragAndWait(desk, piece);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(ksnip, SIGKILL);
    waitpid(ksnip, nullptr, 0);
    return round;
}

// ksnip's settings for the run: no tray, no question when it closes with a capture unsaved, no
// notes, no delay.
void WriteKsnipSettings(const fs::path& config)
{
    fs::create_directories(config / "ksnip");
    FILE* f = std::fopen((config / "ksnip" / "ksnip.conf").c_str(), "w");
    if (!f)
        return;
    std::fprintf(f, "[Application]\nPromptSaveBeforeExit=false\nUseTrayIcon=false\n"
                    "StartMinimizedToTray=false\nCloseToTray=false\nMinimizeToTray=false\n"
                    "CaptureOnStartup=false\nAutoSaveNewCaptures=false\n"
                    "AutoCopyToClipboardNewCaptures=false\n\n[ImageGrabber]\nCaptureDelay=0\n");
    std::fclose(f);
}

struct Figures
{
    double first = -1;
    std::vector<double> rest;
    bool failed = false;
    int retried = 0;
};

void Print(const char* name, const Figures& f)
{
    if (f.failed || f.rest.empty()) {
        std::printf("  %-8s failed\n", name);
        return;
    }
    std::printf("  %-8s %8.3f s median of %zu (first capture %.3f s; quickest %.3f, slowest %.3f)%s\n",
                name, bench::Median(f.rest), f.rest.size(), f.first,
                *std::min_element(f.rest.begin(), f.rest.end()),
                *std::max_element(f.rest.begin(), f.rest.end()),
                f.retried ? QString(", %1 drag(s) missed and tried again").arg(f.retried).toUtf8().constData() : "");
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/quorvex [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kRepetitions;
    Desk desk;
    bench::RootWatch watch;
    if (!desk.Ok() || !watch.Ok()) {
        std::fprintf(stderr, "no X server on $DISPLAY\n");
        return 1;
    }
    // Where the screens a program showed its capture on are written, when asked.
    const char* shots = std::getenv("REGION_BENCH_SHOTS");
    const bench::TempDir dir;
    uint32_t seed = 1;
    std::optional<bench::PhotoOnRoot> photo;
    // A new picture on the root and the piece of it to look for.
    auto newDesktop = [&] {
        photo.reset();
        photo.emplace(seed++);
        // From the picture itself: the program's own windows may stand over it until the
        // capture hides them.
        QImage piece(kPiece.size(), QImage::Format_RGB32);
        for (int y = 0; y < piece.height(); ++y)
            for (int x = 0; x < piece.width(); ++x)
                piece.setPixel(x, y, photo->Pixel(kPiece.left() + x, kPiece.top() + y));
        return piece;
    };
    auto run = [&](const char* name, Figures& f, const std::function<Round(const QImage&)>& once) {
        for (int i = 0; i <= rounds; ++i) {
            // A drag the program missed (its overlay not yet taking the pointer on a busy
            // machine) is tried again, twice at most, and said.
            Round r;
            for (int attempt = 0; attempt < 3 && r.seconds < 0; ++attempt) {
                if (attempt > 0) {
                    ++f.retried;
                    desk.Key(XK_Escape);
                }
                r = once(newDesktop());
            }
            if (r.seconds < 0) {
                std::fprintf(stderr, "%s: the capture did not show within %.0f s\n", name, kGiveUp);
                f.failed = true;
                return;
            }
            if (shots) {
                r.screen.save(QString("%1/%2-%3.png").arg(shots, name).arg(i));
                std::fprintf(stderr, "%s %d: released at %.3f, shown after %.3f s at %d,%d\n",
                             name, i, r.released, r.seconds, r.at.x, r.at.y);
            }
            if (i == 0)
                f.first = r.seconds;
            else
                f.rest.push_back(r.seconds);
        }
    };

    Figures ours, ksnip;
    newDesktop();
    const fs::path home = dir.Path() / "home";
    fs::create_directories(home);
    setenv("QUORVEX_HOME", home.c_str(), 1);
    const pid_t program = bench::Spawn({argv[1]});
    if (!Until([&] { return bench::HotkeyHeld(desk.d, XK_b); }, 3 * kGiveUp)) {
        std::fprintf(stderr, "the program did not take its region hotkey\n");
        bench::Stop(program);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3)); // its window up and painted
    run("quorvex", ours, [&](const QImage& piece) { return OursOnce(desk, piece); });
    bench::Stop(program);

    const bool withKsnip = bench::Installed("ksnip");
    if (withKsnip) {
        const fs::path config = dir.Path() / "ksnip-config";
        WriteKsnipSettings(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        run("ksnip", ksnip, [&](const QImage& piece) { return KsnipOnce(desk, watch, piece); });
    }

    std::printf("Region capture, mouse release to the picture painted in the editor, %s\n",
                bench::MachineLoad().c_str());
    Print("quorvex", ours);
    if (withKsnip)
        Print("ksnip", ksnip);
    else
        std::printf("  ksnip    not installed\n");
    if (!ours.failed && !ksnip.failed && !ours.rest.empty() && !ksnip.rest.empty())
        std::printf("  ratio quorvex/ksnip %6.2f (target: at most 1); first captures %6.2f\n",
                    bench::Median(ours.rest) / bench::Median(ksnip.rest), ours.first / ksnip.first);
    return ours.failed ? 1 : 0;
}
