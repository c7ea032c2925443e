// From the request to the frozen-screen overlay being ready for the user: its 1920 x 1080 window
// mapped (MapNotify seen on the root), the keyboard grabbed and the first paint done. Side by
// side in one run with flameshot's "gui" request to its running daemon and "ksnip -r", seen from
// outside the same way (neither grabs the keyboard and their paint cannot be seen, so their
// figure is the map alone); without them, the time ImageMagick's import takes to grab the pointer
// for its region selection. Every figure is a median of five after a
// warm-up, wall time. Needs an X server on $DISPLAY and a D-Bus session (scripts/bench starts
// both).

#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/FrozenScreen.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Xlib last: its macros clash with the names above.
#include "bench/ScreenWindowPeers.h"

namespace {

using bench::Clock;
using bench::RootWatch;
using bench::Since;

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
    if (bench::Installed("flameshot")) {
        const bench::FlameshotDaemon daemon;
        peer("flameshot gui", "mapped; it grabs no keyboard",
             MedianOf([&] { return bench::FlameshotOnce(watch); }));
    }
    if (bench::Installed("ksnip"))
        peer("ksnip -r", "mapped, a process per request",
             MedianOf([&] { return bench::KsnipOnce(watch); }));
    if (quickest < 0 && bench::Installed("import")) {
        const bench::TempDir folder;
        peer("import", "pointer grab", MedianOf([&] { return ImportOnce(watch, folder); }));
    }
    if (quickest > 0)
        std::printf("  ratio quorvex/quickest %8.2f (target: at most 1)\n", ours / quickest);
    return 0;
}
