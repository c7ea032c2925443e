#include "tests/common/XServer.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

// Children started for the program, ended in reverse order when it exits.
std::vector<pid_t>& Children()
{
    static std::vector<pid_t> children;
    return children;
}

void EndChildren()
{
    auto& children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        kill(*it, SIGTERM);
        waitpid(*it, nullptr, 0);
    }
    children.clear();
}

// Starts a program with its output discarded. The child ends with this process even if it
// crashes. keepFd stays open in the child (-1 for none).
pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1)
{
    // The list is made first, so that it is destroyed after the exit handler that reads it.
    static const bool registered = (Children(), std::atexit(EndChildren), true);
    (void)registered;
    // Everything the child needs is made before the fork: other threads may hold the allocator.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    _exit(127);
}

bool Running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

// Starts a program on the test's X server and waits (at most ten seconds) until ready() holds
// on a connection of the test's own.
QString StartClient(const std::vector<std::string>& args, bool (*ready)(Display*))
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return "no X server: the test is not labelled x11";
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "cannot connect to " + qEnvironmentVariable("DISPLAY");
    QString error;
    if (!ready(display)) {
        const pid_t pid = Spawn(args);
        if (pid < 0)
            error = QString::fromStdString(args[0]) + ": cannot start";
        else
            Children().push_back(pid);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (error.isEmpty() && !ready(display)) {
            if (!Running(pid)) {
                error = QString::fromStdString(args[0]) + " ended at start (is it installed?)";
                std::erase(Children(), pid);
            } else if (std::chrono::steady_clock::now() > deadline) {
                error = QString::fromStdString(args[0]) + " did not become ready in 10 s";
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    XCloseDisplay(display);
    return error;
}

bool WindowManagerRunning(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data)
                           == Success
                       && count == 1;
    if (data)
        XFree(data);
    return found;
}

// The window manager names its check window before it manages windows, so a window mapped just
// then would not be managed. A window of our own shows when it is: the manager gives it WM_STATE
// and a frame. At most ten seconds.
QString WaitUntilWindowsAreManaged()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "cannot connect to " + qEnvironmentVariable("DISPLAY");
    const Window root = DefaultRootWindow(display);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    auto managed = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool hasState = XGetWindowProperty(display, probe, wmState, 0, 2, False, wmState,
                                                 &type, &format, &count, &after, &data)
                                  == Success
                              && count > 0;
        if (data)
            XFree(data);
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        const bool framed = XQueryTree(display, probe, &rootReturn, &parent, &children, &n)
                            && parent != root;
        if (children)
            XFree(children);
        return hasState && framed;
    };
    // A window mapped before the manager asked for map requests stays unmanaged: mapped anew
    // every 100 ms until the manager takes it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ok = managed();
    for (int tick = 1; !ok && std::chrono::steady_clock::now() < deadline; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (tick % 10 == 0) {
            XUnmapWindow(display, probe);
            XMapWindow(display, probe);
            XSync(display, False);
        }
        ok = managed();
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    XCloseDisplay(display);
    return ok ? QString() : QString("openbox did not manage a window in 10 s");
}

bool TrayRunning(Display* display)
{
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != 0;
}

} // namespace

QString StartXServer()
{
    static QString result = [] () -> QString {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return "pipe failed";
        // A test may ask for Xorg with a configuration of its own (the dummy driver's outputs
        // make real RandR monitors, which Xvfb cannot).
        const QByteArray config = qgetenv("QUORVEX_XORG_CONFIG");
        // A test program may ask for another Xvfb screen (a 16-bit one).
        const QByteArray screen = qEnvironmentVariable("QUORVEX_XVFB_SCREEN", "1920x1080x24").toLatin1();
        const std::vector<std::string> args =
            config.isEmpty()
                ? std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                           "-screen", "0", screen.toStdString(), "-nolisten", "tcp"}
                : std::vector<std::string>{"Xorg", "-displayfd", std::to_string(fds[1]),
                                           "-config", config.toStdString(), "-configdir",
                                           "/nonexistent", "-logfile", "/dev/null",
                                           "-noreset", "-nolisten", "tcp"};
        const pid_t pid = Spawn(args, fds[1]);
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return "Xvfb: cannot start";
        }
        Children().push_back(pid);
        // The server writes the display number and a newline once it accepts connections. It is
        // waited for as long as it lives: on a loaded machine several Xorg servers loading their
        // modules at once took longer than any fixed limit; one that ends or closes the pipe
        // without a number did not start. Ten minutes bound a server that hangs.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const int ready = poll(&p, 1, 1000);
            if (ready == 1) {
                if (read(fds[0], &c, 1) != 1 || c == '\n')
                    break;
                number += c;
            } else if (ready == 0 && waitpid(pid, nullptr, WNOHANG) == pid) {
                break;
            } else if (ready < 0 && errno != EINTR) {
                break;
            }
        }
        close(fds[0]);
        if (c != '\n' || number.empty())
            return QString::fromStdString(args[0]) + " did not start (is it installed?)";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return {};
    }();
    return result;
}

QString StartWindowManager()
{
    static const QString result = [] {
        const QString error = StartClient({"openbox", "--sm-disable"}, WindowManagerRunning);
        return error.isEmpty() ? WaitUntilWindowsAreManaged() : error;
    }();
    return result;
}

QString StartSystemTray()
{
    return StartClient({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                        "--width", "160", "--height", "24"},
                       TrayRunning);
}

} // namespace testsupport
