// Exit from the tray with a capture, the editor and the explorer open, through the program as a
// user has it: the program (its path the argument) on the X server of $DISPLAY with a window
// manager, a system tray and a D-Bus session (scripts/bench starts them), a settings folder of
// its own and a screen profile whose captures open in the editor. Each run starts the program
// with the profile, opens the explorer from the capture window's ribbon (its key tips: F10, the
// Quorvex tab, Explorer; it lists the folder it starts in, the user's pictures or home), captures the screen with the profile's hotkey into the editor, waits
// until the program has handled everything, opens the tray icon's menu and presses E&xit Quorvex.
// Timed from that key, on events: until every window of the program shown then (the capture
// window, the editor, the explorer, the tray icon and its menu) is unmapped or destroyed, and
// until the process has ended. The first run starts with an empty settings folder and is shown
// on its own; the figures are the medians of the runs after it. Targets: windows gone within 1 s,
// the process within 2 s.

#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "options/CCursorOptions.h"

#include <QCoreApplication>
#include <QString>

#include "bench/BenchSupport.h"
// Xlib after Qt: its macros clash with Qt's names.
#include "tests/common/XDesktop.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGiveUpMs = 60000;

double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A screen profile whose captures open in the editor, saved to the path.
bool SaveScreenProfileToEditor(const std::string& path)
{
    CImageCapture profile;
    profile.Input = 0;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 1;
    return SaveCaptureProfileFile(QString::fromStdString(path), &profile);
}

// The program started with the profile, ended (killed when still running) with the object.
class Program
{
public:
    Program(const std::string& path, const std::string& home, const std::string& profile)
    {
        setenv("QUORVEX_HOME", home.c_str(), 1);
        std::string arg0 = path, arg1 = profile;
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv, environ) != 0)
            m_pid = 0;
        else
            m_fd = int(syscall(SYS_pidfd_open, m_pid, 0));
    }
    ~Program()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }
    // Readable once the process has ended.
    int Fd() const { return m_fd; }
    bool Running() { return m_pid > 0 && !m_reaped && waitpid(m_pid, &m_status, WNOHANG) == 0; }
    // The exit status once it has ended (reaped here); -1 when it was killed by a signal.
    int Reap()
    {
        if (!m_reaped && waitpid(m_pid, &m_status, 0) == m_pid)
            m_reaped = true;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = 0;
    int m_fd = -1;
    int m_status = 0;
    bool m_reaped = false;
};

struct ExitFigures
{
    double windows = -1, process = -1;
    // The windows shown as Exit was chosen, and the one that went last.
    std::string shown, lastWindow, failure;
    int status = 0;
};

// The program's shown windows: its managed windows, its menu and its tray icon.
std::vector<Window> ShownWindowsOf(xtest::Desktop& desk, long pid)
{
    std::vector<Window> shown;
    for (Window w : desk.WindowsOf(pid))
        if (desk.x.MapState(w) == IsViewable)
            shown.push_back(w);
    return shown;
}

std::string Named(xtest::Desktop& desk, Window w)
{
    const std::string title = desk.Title(w);
    return title.empty() ? desk.ClassOf(w) + " window" : "\"" + title + "\"";
}

// Reads the X events until every watched window has been unmapped or destroyed and the process
// has ended, or the time is up; the seconds from t0 of each.
void WaitForTheEnd(xtest::Desktop& desk, Program& program, std::map<Window, std::string> watched,
                   Clock::time_point t0, ExitFigures& f)
{
    pollfd fds[2] = {{ConnectionNumber(desk.d), POLLIN, 0}, {program.Fd(), POLLIN, 0}};
    while ((f.windows < 0 || f.process < 0) && Since(t0) * 1000 < kGiveUpMs) {
        while (XPending(desk.d)) {
            XEvent e;
            XNextEvent(desk.d, &e);
            const Window w = e.type == UnmapNotify    ? e.xunmap.window
                             : e.type == DestroyNotify ? e.xdestroywindow.window
                                                      : xtest::kNoWindow;
            if (w == xtest::kNoWindow || !watched.count(w))
                continue;
            f.lastWindow = watched[w];
            watched.erase(w);
            if (watched.empty())
                f.windows = Since(t0);
        }
        if (f.process < 0 && program.Fd() >= 0 && poll(&fds[1], 1, 0) == 1)
            f.process = Since(t0);
        if (f.windows >= 0 && f.process >= 0)
            break;
        fds[0].revents = fds[1].revents = 0;
        poll(fds, f.process < 0 ? 2 : 1, 50);
    }
    if (f.windows < 0) {
        f.failure = "still shown after " + std::to_string(kGiveUpMs / 1000) + " s:";
        for (const auto& [w, name] : watched)
            f.failure += " " + name;
    } else if (f.process < 0) {
        f.failure = "the process still runs after " + std::to_string(kGiveUpMs / 1000) + " s";
    }
}

// One start of the program to its end by Exit from the tray.
ExitFigures ExitOnce(xtest::Desktop& desk, const std::string& quorvex, const std::string& home,
                     const std::string& profile)
{
    ExitFigures f;
    Program program(quorvex, home, profile);
    const long pid = program.Pid();
    const auto fail = [&](const std::string& why) {
        f.failure = why;
        return f;
    };
    if (pid <= 0 || program.Fd() < 0)
        return fail("the program did not start");
    Window capture = xtest::kNoWindow;
    if (!xtest::Poll([&] {
            capture = desk.FindClient("Quorvex");
            return !program.Running() ||
                   (capture != xtest::kNoWindow && desk.TrayIcon() != xtest::kNoWindow &&
                    desk.Grabbed(XK_s));
        }, kGiveUpMs) || !program.Running())
        return fail("no capture window, tray icon or capture hotkey");

    // The explorer from the capture window's ribbon: F10, then the Quorvex tab's key tip, then
    // the Explorer button's.
    if (!xtest::Poll([&] {
            if (!desk.MakeActive(capture) || !desk.Answered(pid).empty())
                return false;
            desk.Press(XK_F10);
            desk.Press(XK_w);
            desk.Press(XK_p);
            return xtest::Poll([&] { return desk.FindClient("Quorvex Explorer") != xtest::kNoWindow; },
                               10000);
        }, kGiveUpMs))
        return fail("no explorer window");

    // The screen captured with the profile's hotkey, into the editor.
    desk.Chord(XK_s);
    if (!xtest::Poll([&] { return desk.FindClient("Quorvex Painter") != xtest::kNoWindow; },
                     kGiveUpMs))
        return fail("the capture did not open in the editor");
    // Everything the capture started is done: the three windows shown again and painted.
    if (!xtest::Poll([&] {
            return desk.Answered(pid).empty() && desk.FindClient("Quorvex Explorer") &&
                   desk.FindClient("Quorvex Painter") && desk.x.MapState(capture) == IsViewable;
        }, kGiveUpMs))
        return fail("the capture window, the editor and the explorer are not all shown");

    // The tray icon's menu, holding the keyboard.
    const Window icon = desk.TrayIcon();
    if (icon == xtest::kNoWindow)
        return fail("no tray icon after the capture");
    desk.Click(icon, -1, -1, 3);
    if (!xtest::Poll([&] { return desk.ProgramPopup() != xtest::kNoWindow; }, kGiveUpMs) ||
        !desk.Answered(pid).empty())
        return fail("no tray menu");

    // The icon and the menu even where they do not name the process.
    std::map<Window, std::string> watched{{desk.TrayIcon(), "tray icon"}, {desk.ProgramPopup(), "tray menu"}};
    watched.erase(xtest::kNoWindow);
    for (Window w : ShownWindowsOf(desk, pid))
        if (!watched.count(w))
            watched[w] = Named(desk, w);
    for (const auto& [w, name] : watched)
        XSelectInput(desk.d, w, StructureNotifyMask);
    for (const auto& [w, name] : watched)
        f.shown += (f.shown.empty() ? "" : ", ") + name;
    XSync(desk.d, False);
    const auto t0 = Clock::now();
    desk.Press(XK_x);
    WaitForTheEnd(desk, program, watched, t0, f);
    if (f.process >= 0)
        f.status = program.Reap();
    if (f.failure.empty() && f.status != 0)
        f.failure = "the program ended with status " + std::to_string(f.status);
    return f;
}

void PrintRun(const char* what, const ExitFigures& f)
{
    if (!f.failure.empty())
        std::printf("  %-28s failed: %s  %s\n", what, f.failure.c_str(), bench::MachineLoad().c_str());
    else
        std::printf("  %-28s windows gone %7.0f ms (last: %s), process gone %7.0f ms  %s\n", what,
                    f.windows * 1e3, f.lastWindow.c_str(), f.process * 1e3,
                    bench::MachineLoad().c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/quorvex [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kRepetitions;
    xtest::Connection x;
    if (!x.d) {
        std::fprintf(stderr, "no X server on $DISPLAY\n");
        return 1;
    }
    xtest::Desktop desk{x};
    if (!xtest::Poll([&] { return desk.TrayOwner() != xtest::kNoWindow; }, 20000)) {
        std::fprintf(stderr, "no system tray on $DISPLAY\n");
        return 1;
    }
    const bench::TempDir dir;
    const std::string home = dir.File("home"), profile = dir.File("screen.qvp");
    if (!SaveScreenProfileToEditor(profile)) {
        std::fprintf(stderr, "the profile could not be saved\n");
        return 1;
    }

    std::printf("Exit from the tray with a capture, the editor and the explorer open (%s)\n",
                bench::MachineLoad().c_str());
    const ExitFigures first = ExitOnce(desk, argv[1], home, profile);
    PrintRun("first start (new settings)", first);
    std::printf("    shown at Exit: %s\n", first.shown.c_str());
    std::vector<double> windows, process;
    bool failed = !first.failure.empty();
    for (int i = 0; i < runs; ++i) {
        const ExitFigures f = ExitOnce(desk, argv[1], home, profile);
        PrintRun(("run " + std::to_string(i + 1)).c_str(), f);
        if (!f.failure.empty()) {
            failed = true;
            continue;
        }
        windows.push_back(f.windows);
        process.push_back(f.process);
    }
    if (windows.empty())
        return 1;
    const double w = bench::Median(windows), p = bench::Median(process);
    std::printf("  median of %zu: windows gone %7.0f ms (target: under 1000 ms, %.2fx), process gone "
                "%7.0f ms (target: under 2000 ms, %.2fx)  %s\n",
                windows.size(), w * 1e3, 1.0 / w, p * 1e3, 2.0 / p, bench::MachineLoad().c_str());
    return failed ? 1 : 0;
}
