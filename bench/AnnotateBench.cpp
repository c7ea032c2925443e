// The annotate task as a user does it, timed from the region hotkey to the marked-up picture
// saved as a PNG and on the clipboard: a region around a terminal of text, an arrow, "Bug here"
// typed on the picture, a highlight over one line, a word pixelated, save, copy. Our program
// (its path the argument) runs on the X server of $DISPLAY with a window manager and a D-Bus
// session (scripts/bench starts them) and a home folder of its own; XTest presses the keys and
// moves the pointer. Each step waits only for what the user would wait for (the frozen screen
// holding the keyboard or shown, the picture shown in the editor), found from outside: the
// window manager's lists, the keyboard grab, the screen's pixels, the clipboard's owner and the
// file written. flameshot, when installed, does the same marks in its turn on the same terminal
// with its own keys (its daemon started here, set to save where it copies); a peer whose step
// does not come is reported as failed. One warm-up round and five timed; medians of wall time.

#include <QCoreApplication>
#include <QImage>

// Xlib after Qt: its macros clash with Qt's names.
#include "bench/XTestDesk.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

extern char** environ;

namespace {

using bench::Clock;
using bench::Since;
using bench::Spawn;
namespace fs = std::filesystem;

constexpr const char* kTargetTitle = "annotate-bench-terminal";

using bench::Desk;
using bench::Find;
using bench::Point;
using bench::Stop;
using bench::Until;

std::optional<fs::file_time_type> NewestPng(const fs::path& folder, fs::path* which = nullptr)
{
    std::optional<fs::file_time_type> newest;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->path().extension() == ".png") {
            const auto t = fs::last_write_time(it->path(), ec);
            if (!ec && (!newest || t > *newest)) {
                newest = t;
                if (which)
                    *which = it->path();
            }
        }
    return newest;
}

// The terminal the region is taken around, and the picture of its text found again on the
// screen once a program shows the capture.
struct Target
{
    QRect rect;
    QImage patch; // a piece of its first line, with letters in it
};

// The marks at their places on the picture (whose top-left is at origin on the screen).
struct Marks
{
    Point arrowFrom{380, 12}, arrowTo{250, 40}, text{250, 4}, lightFrom{4, 30}, lightTo{440, 52},
        wordFrom{150, 56}, wordTo{260, 76};
};

Point At(Point origin, Point p)
{
    return Point{origin.x + p.x, origin.y + p.y};
}

// One round of the task with ours: seconds from the hotkey to the copy, -1 when a step failed.
double OursOnce(Desk& desk, const Target& target, const fs::path& home)
{
    const Marks m;
    desk.TakeClipboard();
    const auto t0 = Clock::now();
    desk.Key(XK_b, {XK_Control_L, XK_Shift_L});
    if (!Until([&] { return desk.KeyboardHeldByOthers(); }))
        return -1;
    desk.Drag(Point{target.rect.left(), target.rect.top()},
              Point{target.rect.right() + 1, target.rect.bottom() + 1});
    std::optional<Point> shown;
    if (!Until([&] {
            if (desk.KeyboardHeldByOthers() ||
                desk.ActiveTitle().find("Quorvex Painter") == std::string::npos)
                return false;
            shown = Find(desk.Screen(), target.patch,
                         Point{target.rect.left() + 8, target.rect.top() + 4});
            return shown.has_value();
        }))
        return -1;
    const Point o{shown->x - 8, shown->y - 4};
    // The arrow is chosen when a capture opens.
    desk.Drag(At(o, m.arrowFrom), At(o, m.arrowTo));
    desk.Key(XK_t);
    desk.Click(At(o, m.text));
    desk.Type("Bug here");
    desk.Key(XK_Return);
    desk.Key(XK_h);
    desk.Drag(At(o, m.lightFrom), At(o, m.lightTo));
    desk.Key(XK_p);
    desk.Drag(At(o, m.wordFrom), At(o, m.wordTo));
    const auto before = NewestPng(home);
    desk.Key(XK_s, {XK_Control_L});
    if (!Until([&] { return NewestPng(home) != before; }))
        return -1;
    desk.Key(XK_c, {XK_Control_L, XK_Alt_L});
    if (!Until([&] { return desk.ClipboardTakenByOthers(); }))
        return -1;
    return Since(t0);
}

// flameshot's settings for the run: no help, no tray, no notes, and a copy also saved (as
// PNG) in a folder of its own, so that Ctrl+C is the save and the copy in one.
void WriteFlameshotSettings(const fs::path& config, const fs::path& saveTo)
{
    fs::create_directories(config / "flameshot");
    fs::create_directories(saveTo);
    FILE* f = std::fopen((config / "flameshot" / "flameshot.ini").c_str(), "w");
    if (!f)
        return;
    std::fprintf(f,
                 "[General]\nsavePath=%s\nsavePathFixed=true\nsaveAfterCopy=true\n"
                 "saveAsFileExtension=png\nshowHelp=false\nshowStartupLaunchMessage=false\n"
                 "disabledTrayIcon=true\nshowDesktopNotification=false\n"
                 "showSidePanelButton=false\ncheckForUpdates=false\n",
                 saveTo.c_str());
    std::fclose(f);
}

// One round with flameshot: `flameshot gui` stands for the hotkey a desktop binds to it; its
// frozen screen is there once its screen-sized window is mapped.
double FlameshotOnce(Desk& desk, bench::RootWatch& watch, const Target& target,
                     const fs::path& saveTo)
{
    const Marks m;
    const Point o{target.rect.left(), target.rect.top()};
    desk.TakeClipboard();
    watch.Reset();
    const auto t0 = Clock::now();
    const pid_t request = Spawn({"flameshot", "gui"});
    if (!Until([&] { return watch.ScreenWindowMapped(); })) {
        std::fprintf(stderr, "flameshot: the frozen screen did not show\n");
        return -1;
    }
    desk.Drag(Point{target.rect.left(), target.rect.top()},
              Point{target.rect.right() + 1, target.rect.bottom() + 1});
    desk.Key(XK_a);
    desk.Drag(At(o, m.arrowFrom), At(o, m.arrowTo));
    desk.Key(XK_t);
    desk.Click(At(o, m.text));
    desk.Type("Bug here");
    // Esc ends the typing.
    desk.Key(XK_Escape);
    desk.Key(XK_m);
    desk.Drag(At(o, m.lightFrom), At(o, m.lightTo));
    desk.Key(XK_b);
    desk.Drag(At(o, m.wordFrom), At(o, m.wordTo));
    const auto saved = NewestPng(saveTo);
    desk.Key(XK_c, {XK_Control_L});
    const bool copied = Until([&] { return desk.ClipboardTakenByOthers(); });
    const bool written = copied && Until([&] { return NewestPng(saveTo) != saved; });
    if (!copied || !written)
        std::fprintf(stderr, "flameshot: %s\n", copied ? "no PNG written" : "nothing copied");
    const bool done = copied && written;
    const double s = Since(t0);
    if (request > 0)
        waitpid(request, nullptr, 0);
    return done ? s : -1;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/quorvex\n", argv[0]);
        return 2;
    }
    Desk desk;
    if (!desk.Ok()) {
        std::fprintf(stderr, "no X server on $DISPLAY\n");
        return 1;
    }
    const bench::TempDir dir;
    const fs::path home = dir.Path() / "home";
    const pid_t terminal =
        Spawn({"xterm", "-T", kTargetTitle, "-geometry", "46x5+300+240", "-fa", "DejaVu Sans Mono",
               "-fs", "13", "-bg", "white", "-fg", "black", "-e", "sh", "-c",
               "printf '$ make test\\nerror: widget.c:42 overflow\\nsecret token ABCD1234\\n1 test "
               "failed'; exec sleep 100000"});
    std::optional<std::pair<Window, QRect>> client;
    if (!terminal || !Until([&] { return (client = desk.Client(kTargetTitle)).has_value(); })) {
        std::fprintf(stderr, "no terminal (xterm) came up\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // its text drawn
    Target target;
    target.rect = client->second;
    target.patch = desk.Screen().copy(target.rect.left() + 8, target.rect.top() + 4, 60, 14);

    // Our captures go to the Pictures folder of this home.
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("QUORVEX_HOME", home.c_str(), 1);
    const pid_t program = Spawn({argv[1]});
    if (!Until([&] { return bench::HotkeyHeld(desk.d, XK_b); }, 60)) {
        std::fprintf(stderr, "the program did not take its region hotkey\n");
        Stop(program);
        Stop(terminal);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3)); // its hotkeys taken, its window painted

    std::map<std::string, std::vector<double>> figures;
    std::map<std::string, bool> failed;
    for (int round = -1; round < bench::kRepetitions; ++round) {
        desk.Activate(client->first);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double s = OursOnce(desk, target, home);
        if (s < 0)
            failed["quorvex"] = true;
        else if (round >= 0)
            figures["quorvex"].push_back(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    Stop(program);

    std::vector<const char*> names{"quorvex"};
    if (bench::Installed("flameshot")) {
        names.push_back("flameshot");
        const fs::path config = dir.Path() / "flameshot-config", saveTo = dir.Path() / "flameshot";
        WriteFlameshotSettings(config, saveTo);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const pid_t daemon = Spawn({"flameshot"});
        bench::RootWatch watch;
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (int round = -1; round < bench::kRepetitions; ++round) {
            desk.Activate(client->first);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double s = FlameshotOnce(desk, watch, target, saveTo);
            if (s < 0) {
                failed["flameshot"] = true;
                desk.Key(XK_Escape);
            } else if (round >= 0) {
                figures["flameshot"].push_back(s);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
        Stop(daemon);
    }
    Stop(terminal);

    std::printf("Annotate task: hotkey to PNG saved and picture copied, medians of %d, %s\n",
                bench::kRepetitions, bench::MachineLoad().c_str());
    std::map<std::string, double> median;
    for (const char* name : names) {
        if (failed[name] || figures[name].empty()) {
            std::printf("  %-10s failed\n", name);
            continue;
        }
        median[name] = bench::Median(figures[name]);
        std::printf("  %-10s %8.2f s\n", name, median[name]);
    }
    if (median.count("quorvex") && median.count("flameshot"))
        std::printf("  ratio quorvex/flameshot %6.2f (target: at most 1)\n",
                    median["quorvex"] / median["flameshot"]);
    if (bench::Installed("ksnip"))
        std::printf("  ksnip      not driven by this benchmark\n");
    return failed.count("quorvex") ? 1 : 0;
}
