// From the request to the frozen-screen overlay being ready for the user: its 1920 x 1080 window
// mapped (MapNotify seen on the root), the keyboard grabbed and the first paint done. Side by
// side in one run with flameshot's "gui" request to its running daemon and "ksnip -r", seen from
// outside the same way (neither grabs the keyboard and their paint cannot be seen, so their
// figure is the map alone); without them, the time ImageMagick's import takes to grab the pointer
// for its region selection. Every figure is a median of five after a
// warm-up, wall time. Needs an X server on $DISPLAY and a D-Bus session (scripts/bench starts
// both).

#include "bench/BenchSupport.h"
#include "engine/CSnapShotChildView.h"
#include "engine/CSnapShotFrame.h"
#include "engine/FrozenScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Watches the root from a connection of its own: whether a screen-sized window was mapped and
// whether another client holds the keyboard.
class RootWatch
{
public:
    RootWatch() : m_d(XOpenDisplay(nullptr))
    {
        if (m_d)
            XSelectInput(m_d, DefaultRootWindow(m_d), SubstructureNotifyMask);
    }
    ~RootWatch()
    {
        if (m_d)
            XCloseDisplay(m_d);
    }
    bool Ok() const { return m_d != nullptr; }
    Display* d() const { return m_d; }
    void Drain()
    {
        XSync(m_d, False);
        while (XPending(m_d)) {
            XEvent e;
            XNextEvent(m_d, &e);
        }
    }
    // Reads the events so far; true once a window of the screen's size has been mapped.
    bool ScreenWindowMapped()
    {
        while (XPending(m_d)) {
            XEvent e;
            XNextEvent(m_d, &e);
            if (e.type == MapNotify) {
                XWindowAttributes a;
                if (XGetWindowAttributes(m_d, e.xmap.window, &a) &&
                    a.width >= DisplayWidth(m_d, DefaultScreen(m_d)) &&
                    a.height >= DisplayHeight(m_d, DefaultScreen(m_d)))
                    m_mapped = true;
            }
        }
        return m_mapped;
    }
    bool KeyboardHeldByOthers()
    {
        const int r = XGrabKeyboard(m_d, DefaultRootWindow(m_d), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime);
        if (r == GrabSuccess)
            XUngrabKeyboard(m_d, CurrentTime);
        XSync(m_d, False);
        return r == AlreadyGrabbed || r == GrabFrozen;
    }
    bool PointerHeldByOthers()
    {
        const int r = XGrabPointer(m_d, DefaultRootWindow(m_d), False, ButtonPressMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (r == GrabSuccess)
            XUngrabPointer(m_d, CurrentTime);
        XSync(m_d, False);
        return r == AlreadyGrabbed || r == GrabFrozen;
    }
    void PressEscape()
    {
        const KeyCode code = XKeysymToKeycode(m_d, XK_Escape);
        XTestFakeKeyEvent(m_d, code, True, CurrentTime);
        XTestFakeKeyEvent(m_d, code, False, CurrentTime);
        XSync(m_d, False);
    }
    void Reset() { m_mapped = false; }

private:
    Display* m_d;
    bool m_mapped = false;
};

// Marks the first paint of the overlay's view.
class PaintSeen : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// One request of our overlay: seconds until mapped, grabbed and painted.
double OursOnce(RootWatch& watch)
{
    watch.Drain();
    watch.Reset();
    PaintSeen paint;
    bool filtered = false;
    double ready = -1;
    const auto t0 = Clock::now();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CSnapShotFrame* frame = CSnapShotFrame::GetActive();
        if (!frame)
            return;
        auto* view = dynamic_cast<CSnapShotChildView*>(frame->GetActiveView());
        if (view && !filtered && view->GetViewport()) {
            view->GetViewport()->installEventFilter(&paint);
            filtered = true;
        }
        if (ready < 0 && frame->IsInputGrabbed() && paint.painted && watch.ScreenWindowMapped()) {
            ready = Since(t0);
            watch.PressEscape();
        }
    });
    poll.start(0);
    SelectRegionOnScreen();
    return ready;
}

// Seconds from t0 until a screen-sized window is mapped; -1 when none is within 10 s.
double UntilScreenWindowMapped(RootWatch& watch, Clock::time_point t0)
{
    while (Since(t0) < 10) {
        if (watch.ScreenWindowMapped())
            return Since(t0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// One "flameshot gui" request to the running daemon: seconds until its screen window is mapped
// and it holds the keyboard; then Esc ends it.
double FlameshotOnce(RootWatch& watch)
{
    watch.Drain();
    watch.Reset();
    const auto t0 = Clock::now();
    QProcess::startDetached("flameshot", {"gui"});
    // flameshot takes the keyboard only by focus, never by a grab: its figure is the map alone,
    // which favours it.
    const double ready = UntilScreenWindowMapped(watch, t0);
    // Esc reaches it once it has the focus.
    for (const auto t1 = Clock::now(); Since(t1) < 0.5;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    watch.PressEscape();
    return ready;
}

// One "ksnip -r" (a new process for each request): seconds until its screen window is mapped;
// then the process is ended.
double KsnipOnce(RootWatch& watch)
{
    watch.Drain();
    watch.Reset();
    QProcess ksnip;
    const auto t0 = Clock::now();
    ksnip.start("ksnip", {"-r"});
    const double ready = UntilScreenWindowMapped(watch, t0);
    ksnip.kill();
    ksnip.waitForFinished(3000);
    return ready;
}

// import's region selection: seconds until it holds the pointer; then it is ended.
double ImportOnce(RootWatch& watch, const bench::TempDir& folder)
{
    QProcess import;
    const auto t0 = Clock::now();
    import.start("import", {QString::fromStdString(folder.File("region.png"))});
    double ready = -1;
    while (Since(t0) < 10) {
        if (watch.PointerHeldByOthers()) {
            ready = Since(t0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    import.kill();
    import.waitForFinished(3000);
    return ready;
}

double MedianOf(const std::function<double()>& once)
{
    once(); // warm-up
    std::vector<double> v;
    for (int i = 0; i < bench::kRepetitions; ++i) {
        const double s = once();
        if (s < 0)
            return -1;
        v.push_back(s);
    }
    return bench::Median(v);
}

bool Installed(const char* program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    RootWatch watch;
    if (!watch.Ok()) {
        std::fprintf(stderr, "no X server on $DISPLAY\n");
        return 1;
    }
    std::printf("Overlay ready (window mapped, keyboard grabbed, painted), median of %d, load %s\n",
                bench::kRepetitions, bench::MachineLoad().c_str());
    const double ours = MedianOf([&] { return OursOnce(watch); });
    std::printf("  quorvex overlay         %8.1f ms\n", ours * 1e3);

    // The quicker of the peers is the target.
    double quickest = -1;
    auto peer = [&](const char* name, const char* note, double seconds) {
        if (seconds <= 0) {
            std::printf("  %-22s no overlay within 10 s\n", name);
            return;
        }
        std::printf("  %-22s %8.1f ms (%s)\n", name, seconds * 1e3, note);
        if (quickest < 0 || seconds < quickest)
            quickest = seconds;
    };
    if (Installed("flameshot")) {
        QProcess daemon;
        daemon.start("flameshot", {});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        peer("flameshot gui", "mapped; it grabs no keyboard",
             MedianOf([&] { return FlameshotOnce(watch); }));
        daemon.kill();
        daemon.waitForFinished(3000);
    }
    if (Installed("ksnip"))
        peer("ksnip -r", "mapped, a process per request", MedianOf([&] { return KsnipOnce(watch); }));
    if (quickest < 0 && Installed("import")) {
        const bench::TempDir folder;
        peer("import", "pointer grab", MedianOf([&] { return ImportOnce(watch, folder); }));
    }
    if (quickest > 0)
        std::printf("  ratio quorvex/quickest %8.2f (target: at most 1)\n", ours / quickest);
    return 0;
}
