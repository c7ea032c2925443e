// From a hotkey to what the user waits for, through the program as a user starts it: the program
// (its path the argument) on the X server of $DISPLAY, with a window manager and a D-Bus session
// (scripts/bench starts them), a settings folder of its own and so the default hotkeys, a
// photo-like picture on the root. XTest presses the keys.
// - Region: Control+Shift+B until a screen-sized window is mapped and the program holds the
//   keyboard (then Esc), beside `flameshot gui` (to its running daemon) and `ksnip -r`, timed
//   from their start until their screen-sized window is mapped (neither grabs the keyboard).
// - Full screen: Control+Shift+F until its PNG is in the capture folder (the default output; it
//   is written to another name and renamed, so a PNG there is whole), beside `scrot` until its
//   PNG is written (the process's end).
// - The capture verb a desktop's shortcut runs: `quorvex --capture=screen` from its start until
//   the running program's PNG is in the capture folder, beside scrot and `flameshot full -p
//   FOLDER` (to its running daemon) until its PNG is written and the command has ended.
// - With --wayland, inside tests/common/wayland-bed: the same verb on sway (through the desktop
//   portal) beside grim, and the verb's time when no program runs and it starts one.
// In turns, one warm-up round and five timed; medians of wall time.

#include <QCoreApplication>
#include <QImage>

// Xlib after Qt: its macros clash with Qt's names.
#include "bench/ScreenWindowPeers.h"
#include "bench/PhotoOnRoot.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

extern char** environ;

namespace {

using bench::Clock;
using bench::RootWatch;
using bench::Since;
using bench::Spawn;
namespace fs = std::filesystem;

constexpr double kGiveUp = 20;
// What the program does after each capture (showing its windows again, opening the picture in
// the editor) is over by then, and so not in the next figure.
constexpr auto kAfterCapture = std::chrono::milliseconds(2500);

std::set<std::string> PngsIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".png")
            names.insert(e.path().string());
    return names;
}

class Program
{
public:
    Program(const std::string& path, const std::string& home)
    {
        setenv("QUORVEX_HOME", home.c_str(), 1);
        std::string arg0 = path;
        char* argv[] = {arg0.data(), nullptr};
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv, environ) != 0)
            m_pid = 0;
    }
    ~Program()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = 0;
};

// Control+Shift+B: seconds until the overlay covers the screen and holds the keyboard.
double RegionOnce(RootWatch& watch)
{
    watch.Reset();
    const auto t0 = Clock::now();
    watch.Press({XK_Control_L, XK_Shift_L, XK_b});
    double ready = -1;
    while (Since(t0) < kGiveUp) {
        if (watch.ScreenWindowMapped() && watch.KeyboardHeldByOthers()) {
            ready = Since(t0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    watch.PressEscape();
    std::this_thread::sleep_for(kAfterCapture);
    return ready;
}

// Control+Shift+F: seconds until a new PNG is in the capture folder.
double FullScreenOnce(RootWatch& watch, const fs::path& folder, std::string& written)
{
    const std::set<std::string> before = PngsIn(folder);
    const auto t0 = Clock::now();
    watch.Press({XK_Control_L, XK_Shift_L, XK_f});
    double ready = -1;
    while (Since(t0) < kGiveUp && ready < 0) {
        for (const std::string& name : PngsIn(folder))
            if (!before.count(name)) {
                ready = Since(t0);
                written = name;
            }
        if (ready < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(kAfterCapture);
    return ready;
}

// A screenshot command (scrot, grim) writing the screen to a PNG it is given: seconds until it
// has written it and ended.
double ShotOnce(const bench::TempDir& dir, const std::string& command)
{
    const std::string file = dir.File(command + ".png");
    fs::remove(file);
    int status = 0;
    const auto t0 = Clock::now();
    const pid_t pid = Spawn({command, file});
    if (pid == 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    const double done = Since(t0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(file) ? done : -1;
}

// `quorvex --capture=screen` handed to the running program: seconds from the command's start
// until a new PNG is in the capture folder (the command must end with 0 too).
double VerbOnce(const std::string& program, const fs::path& folder, std::string& written,
                double giveUp = kGiveUp)
{
    const std::set<std::string> before = PngsIn(folder);
    const auto t0 = Clock::now();
    const pid_t pid = Spawn({program, "--capture=screen"});
    if (pid == 0)
        return -1;
    double ready = -1;
    int status = -1;
    bool ended = false;
    while (Since(t0) < giveUp && (ready < 0 || !ended)) {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        for (const std::string& name : ready < 0 ? PngsIn(folder) : std::set<std::string>())
            if (!before.count(name)) {
                ready = Since(t0);
                written = name;
            }
        if (ready < 0 || !ended)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::this_thread::sleep_for(kAfterCapture);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ready : -1;
}

// `flameshot full -p FOLDER` to its daemon: seconds until the command has ended and its PNG is
// in the folder.
double FlameshotFullOnce(const bench::TempDir& dir)
{
    const fs::path folder = dir.Path() / "flameshot";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto t0 = Clock::now();
    const pid_t pid = Spawn({"flameshot", "full", "-p", folder.string()});
    if (pid == 0)
        return -1;
    bool ended = false;
    while (Since(t0) < kGiveUp) {
        if (!ended && waitpid(pid, nullptr, WNOHANG) == pid)
            ended = true;
        if (ended && !PngsIn(folder).empty())
            return Since(t0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

// The whole screen, as a PNG of its size.
bool IsScreenPng(const std::string& path, Display* d)
{
    const QImage img(QString::fromStdString(path));
    return img.width() == DisplayWidth(d, DefaultScreen(d)) &&
           img.height() == DisplayHeight(d, DefaultScreen(d));
}

// Ends the processes that run with this home: the program a verb started.
void EndProgramsOf(const fs::path& home)
{
    const std::string entry = "QUORVEX_HOME=" + home.string();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(e.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(in, variable, '\0');)
            if (variable == entry) {
                kill(std::stoi(pid), SIGTERM);
                break;
            }
    }
}

// On a Wayland desktop (inside tests/common/wayland-bed: headless sway, the portal's -wlr back
// end): the verb while no program runs (it starts one, which captures by itself), then in turns
// the verb handed to the running program beside grim writing the screen to a PNG.
int WaylandRows(const std::string& program)
{
    const bench::TempDir dir;
    const fs::path home = dir.Path() / "home";
    setenv("QUORVEX_HOME", home.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM"); // a native Wayland client, as a user starts it there
    const fs::path captures = home / "Pictures" / "Quorvex";
    std::string written;
    const double started = VerbOnce(program, captures, written, 120);
    std::map<std::string, std::vector<double>> figures;
    bool failed = started < 0;
    for (int round = -1; round < bench::kRepetitions && !failed; ++round) {
        const double verb = VerbOnce(program, captures, written);
        const double grim = ShotOnce(dir, "grim");
        failed = verb < 0 || grim < 0;
        if (round >= 0) {
            figures["verb"].push_back(verb);
            figures["grim"].push_back(grim);
        }
    }
    EndProgramsOf(home);
    const QImage ours(QString::fromStdString(written)), theirs(QString::fromStdString(dir.File("grim.png")));
    if (!failed && ours.size() != theirs.size()) {
        std::fprintf(stderr, "the verb's PNG is %dx%d, grim's %dx%d\n", ours.width(), ours.height(),
                     theirs.width(), theirs.height());
        failed = true;
    }
    std::printf("On sway (headless, one 1920x1080 output, the desktop portal), medians of %d in "
                "turns, %s\n", bench::kRepetitions, bench::MachineLoad().c_str());
    if (failed) {
        std::printf("  failed\n");
        return 1;
    }
    const double verb = bench::Median(figures["verb"]), grim = bench::Median(figures["grim"]);
    std::printf("  quorvex --capture=screen %8.1f ms  command start to PNG, no program running\n",
                started * 1e3);
    std::printf("  quorvex --capture=screen %8.1f ms  command start to the running program's PNG\n",
                verb * 1e3);
    std::printf("  grim                     %8.1f ms  start to PNG written\n", grim * 1e3);
    std::printf("  grim/verb              %8.2f x, %s\n", grim / verb, bench::MachineLoad().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--wayland")
        return WaylandRows(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--wayland] path/to/quorvex\n", argv[0]);
        return 2;
    }
    RootWatch watch;
    const bench::PhotoOnRoot photo;
    if (!watch.Ok() || !photo.Ok()) {
        std::fprintf(stderr, "no X server on $DISPLAY (24 or 32 bits deep)\n");
        return 1;
    }
    const bench::TempDir dir;
    const fs::path home = dir.Path() / "home";
    const Program program(argv[1], home.string());
    const auto t0 = Clock::now();
    while (!(bench::HotkeyHeld(watch.d(), XK_b) && bench::HotkeyHeld(watch.d(), XK_f))) {
        if (Since(t0) > 60 || !program.Running()) {
            std::fprintf(stderr, "the program did not take its hotkeys\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Its capture window up and painted.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const fs::path captures = home / "Pictures" / "Quorvex";

    std::map<std::string, std::vector<double>> figures;
    std::set<std::string> failed;
    auto take = [&](const std::string& name, bool record, double seconds) {
        if (seconds < 0)
            failed.insert(name);
        else if (record)
            figures[name].push_back(seconds);
    };
    const bool flameshot = bench::Installed("flameshot"), ksnip = bench::Installed("ksnip"),
               scrot = bench::Installed("scrot");
    std::optional<bench::FlameshotDaemon> daemon;
    if (flameshot)
        daemon.emplace();
    std::string written, verbWritten;
    for (int round = -1; round < bench::kRepetitions; ++round) {
        const bool record = round >= 0;
        take("quorvex region", record, RegionOnce(watch));
        if (flameshot)
            take("flameshot gui", record, bench::FlameshotOnce(watch));
        if (ksnip)
            take("ksnip -r", record, bench::KsnipOnce(watch));
        take("quorvex full screen", record, FullScreenOnce(watch, captures, written));
        if (scrot)
            take("scrot", record, ShotOnce(dir, "scrot"));
        take("quorvex --capture=screen", record, VerbOnce(argv[1], captures, verbWritten));
        if (flameshot)
            take("flameshot full", record, FlameshotFullOnce(dir));
    }
    if (!written.empty() && !IsScreenPng(written, watch.d()))
        failed.insert("quorvex full screen");
    if (!verbWritten.empty() && !IsScreenPng(verbWritten, watch.d()))
        failed.insert("quorvex --capture=screen");

    const auto median = [&](const std::string& name) {
        return failed.count(name) || figures[name].empty() ? -1.0 : bench::Median(figures[name]);
    };
    std::printf("Hotkey to overlay and to PNG, default settings, medians of %d in turns, %s\n",
                bench::kRepetitions, bench::MachineLoad().c_str());
    const auto row = [&](const char* name, const char* note) {
        const double s = median(name);
        if (s < 0)
            std::printf("  %-24s failed\n", name);
        else
            std::printf("  %-24s %8.1f ms  %s\n", name, s * 1e3, note);
        return s;
    };
    const double region = row("quorvex region", "hotkey to overlay mapped, keyboard grabbed");
    double quickest = -1;
    for (const char* peer : {"flameshot gui", "ksnip -r"}) {
        const double s = row(peer, "start to screen window mapped");
        if (s > 0 && (quickest < 0 || s < quickest))
            quickest = s;
    }
    if (region > 0 && quickest > 0)
        std::printf("  ratio region/quickest  %8.2f (target: at most 1)\n", region / quickest);
    const double full = row("quorvex full screen", "hotkey to PNG in the capture folder");
    const double peer = row("scrot", "start to PNG written");
    if (full > 0 && peer > 0)
        std::printf("  ratio full/scrot       %8.2f (target: at most 1)\n", full / peer);
    const double verb = row("quorvex --capture=screen", "command start to PNG in the capture folder");
    const double flameshotFull = row("flameshot full", "command start to PNG written, command ended");
    // Peer time over ours, as the issue states its figures: above 1, the verb is the quicker.
    if (verb > 0 && peer > 0)
        std::printf("  scrot/verb             %8.2f x (target: at least 1), %s\n", peer / verb,
                    bench::MachineLoad().c_str());
    if (verb > 0 && flameshotFull > 0)
        std::printf("  flameshot full/verb    %8.2f x, %s\n", flameshotFull / verb,
                    bench::MachineLoad().c_str());
    return failed.empty() ? 0 : 1;
}
