// Grabbing the whole screen while it shows a photo-like picture (on the root window, so that a
// PNG of it costs what a real desktop's does), in one run:
// - our grab against its floors: XShmGetImage alone into a segment made once (and the same
//   request through XCB, as our grab asks it), and a memcpy of the screen's bytes; and against
//   Qt's screen grab;
// - our grab saved as PNG against scrot and ImageMagick's import, whole commands (they cannot
//   grab twice in one process), writing into a folder of this run's own.
// The grab and its floors are timed in turns, many of them, in two states of the caches: each
// call right after an untimed call of its own kind (what it left in them is there again), and
// each call after the caches were filled with other bytes (a grab now and then, as a user takes
// one). Every other figure is a median of five after a warm-up, wall time; grab + PNG also as
// processor time (every thread of ours against scrot's processes). Needs an X server on $DISPLAY
// (scripts/bench starts one).

#include "bench/BenchSupport.h"
#include "options/CCursorOptions.h"
#include "grab/CaptureScreen.h"
#include "imaging/FCObjImage.h"
#include "platform/x11/X11Screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

// Xlib after Qt: its macros (Status, None) break Qt's headers.
#include "bench/PhotoOnRoot.h"
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// XShmGetImage of the whole root into a segment made once, as our grab keeps its own: the
// server's copy and the reply, nothing else.
class ShmFloor
{
public:
    explicit ShmFloor(Display* d) : m_display(d)
    {
        const int screen = DefaultScreen(d);
        m_root = RootWindow(d, screen);
        const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
        m_image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                  ZPixmap, nullptr, &m_info, unsigned(w), unsigned(h));
        if (!m_image)
            return;
        m_info.shmid =
            shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
        m_info.shmaddr = m_image->data = static_cast<char*>(shmat(m_info.shmid, nullptr, 0));
        m_info.readOnly = False;
        XShmAttach(d, &m_info);
        XSync(d, False);
        shmctl(m_info.shmid, IPC_RMID, nullptr);
    }
    ~ShmFloor()
    {
        if (!m_image)
            return;
        XShmDetach(m_display, &m_info);
        XSync(m_display, False);
        shmdt(m_info.shmaddr);
        m_image->data = nullptr;
        XDestroyImage(m_image);
    }
    ShmFloor(const ShmFloor&) = delete;
    ShmFloor& operator=(const ShmFloor&) = delete;

    bool Grab() { return m_image && XShmGetImage(m_display, m_root, m_image, 0, 0, AllPlanes); }
    // The same request through XCB, as our grab asks it.
    bool GrabXcb()
    {
        if (!m_image)
            return false;
        xcb_connection_t* c = XGetXCBConnection(m_display);
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
            c,
            xcb_shm_get_image(c, xcb_drawable_t(m_root), 0, 0, uint16_t(m_image->width),
                              uint16_t(m_image->height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              xcb_shm_seg_t(m_info.shmseg), 0),
            &error);
        const bool ok = reply && !error;
        std::free(reply);
        std::free(error);
        return ok;
    }

private:
    Display* m_display;
    Window m_root = 0;
    XShmSegmentInfo m_info{};
    XImage* m_image = nullptr;
};

// Wall time of one call.
template <class F> double Once(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

CCursorOptions NoCursor()
{
    CCursorOptions o;
    o.CursorMethod = CCursorOptions::NoCursor;
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // --grab-only: the grab and its floors, without Qt's grab and the PNG rows; --turns N: that
    // many turns of grab and floors (more for a profiler); --road plain|ssse3|avx2: the
    // conversion as a processor without the wider instructions takes it.
    bool grabOnly = false;
    int turns = 101;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string next = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--grab-only")
            grabOnly = true;
        else if (arg == "--turns" && !next.empty())
            turns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--road" && (next == "plain" || next == "ssse3" || next == "avx2")) {
            x11::LimitPackingRoad(next == "plain"   ? x11::PackingRoad::Plain
                                  : next == "ssse3" ? x11::PackingRoad::Ssse3
                                                    : x11::PackingRoad::Avx2);
            ++i;
        } else {
            std::fprintf(
                stderr,
                "usage: capture_bench [--grab-only] [--turns N] [--road plain|ssse3|avx2]\n");
            return 2;
        }
    }
    bench::PhotoOnRoot photo;
    if (!photo.Ok()) {
        std::fprintf(stderr, "no X server with a 24- or 32-bit screen on $DISPLAY\n");
        return 1;
    }
    bench::TempDir dir;
    const CCursorOptions none = NoCursor();
    const RECT screen = x11::GetPrimaryScreenRect();
    const int w = screen.right - screen.left, h = screen.bottom - screen.top;

    ShmFloor floor(photo.display());
    bool shmOk = true, xcbOk = true, grabOk = true;
    std::vector<uint8_t> from(size_t(w) * size_t(h) * 4, 1), to(from.size(), 2);
    constexpr int Grab = 0, Shm = 1, Xcb = 2, Copy = 3, Count = 4;
    const std::function<void()> calls[Count] = {
        [&] {
            CapturedImage img = CaptureScreenRect(screen, none);
            grabOk = grabOk && img;
        },
        [&] { shmOk = shmOk && floor.Grab(); }, [&] { xcbOk = xcbOk && floor.GrabXcb(); },
        [&] {
            std::memcpy(to.data(), from.data(), from.size());
            asm volatile("" : : "r"(to.data()) : "memory");
        }};
    // Bigger than the processor's last cache.
    std::vector<uint8_t> other(size_t(128) << 20);
    // One call of each per turn, in a new order each time, so that a busy moment of the machine
    // falls on all of them alike and none always follows the same other one (what a call leaves
    // in the caches changes the next one's time by a quarter); medians over many turns (one call
    // is about a millisecond).
    const auto inTurns = [&](bool cold) {
        std::vector<double> times[Count];
        std::mt19937 random(7);
        std::vector<int> order(Count);
        std::iota(order.begin(), order.end(), 0);
        for (int i = -3; i < turns; ++i) {
            std::shuffle(order.begin(), order.end(), random);
            for (const int call : order) {
                if (cold) {
                    std::memset(other.data(), i + call, other.size());
                    asm volatile("" : : "r"(other.data()) : "memory");
                } else {
                    calls[call]();
                }
                const double t = Once(calls[call]);
                if (i >= 0)
                    times[call].push_back(t);
            }
        }
        std::vector<double> medians;
        for (const std::vector<double>& t : times)
            medians.push_back(bench::Median(t));
        return medians;
    };
    const std::vector<double> warm = inTurns(false), cold = inTurns(true);
    // How much of a grab its conversion to 24 bits takes, timed inside the grab: the sum over
    // its bands, each converted as it arrives.
    const size_t pitch = size_t(w) * 3, pictureBytes = pitch * size_t(h);
    std::unique_ptr<uint8_t, decltype(&std::free)> kept(
        static_cast<uint8_t*>(std::aligned_alloc(64, (pictureBytes + 63) / 64 * 64)), &std::free);
    std::vector<double> conversion;
    for (int i = -3; i < turns; ++i) {
        double t = 0;
        x11::GrabScreenRectInBands(screen, [&](const x11::PixelView& band, int top) {
            t += Once([&] {
                band.ToBGR24BottomUp(kept.get() + size_t(h - top - band.height) * pitch, pitch,
                                     pictureBytes);
            });
        });
        if (i >= 0)
            conversion.push_back(t);
    }

    cpu_set_t usable;
    const int processors =
        sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : -1;
    const char* const roads[] = {"plain", "ssse3", "avx2", "avx-512 vbmi"};
    std::printf("Full-screen grab, %dx%d, a photo on the root, %d processors usable, %s, "
                "conversion road %s\n",
                w, h, processors, bench::MachineLoad().c_str(),
                roads[int(x11::PackingRoadInUse())]);
    if (!grabOk) {
        std::fprintf(stderr, "our grab failed\n");
        return 1;
    }
    bench::PrintTargetHeader();
    for (const auto& [m, state] : {std::pair{&warm, "each call after one of its own"},
                                   {&cold, "each call after other bytes filled the caches"}}) {
        std::printf("(%s)\n", state);
        const double grab = (*m)[Grab], shm = (*m)[Shm];
        bench::PrintTargetRow("grab", grab, "memcpy of the screen", (*m)[Copy], "");
        bench::PrintTargetRow("grab", grab, "XShmGetImage alone", shmOk ? shm : -1,
                              shm / grab >= 0.5 ? "<=2x met" : "<=2x NOT");
        bench::PrintTargetRow("grab", grab, "xcb_shm_get_image alone", xcbOk ? (*m)[Xcb] : -1, "");
    }
    std::printf("of which the conversion to 24 bits: %.2f ms\n", bench::Median(conversion) * 1e3);
    if (grabOnly)
        return 0;
    std::printf("(medians of five after a warm-up)\n");
    const double grab = warm[Grab];

    bool qtOk = true;
    const bench::Seconds qt = bench::Time(
        nullptr, [&] { qtOk = qtOk && !QGuiApplication::primaryScreen()->grabWindow(0).isNull(); });
    bench::PrintTargetRow("grab", grab, "Qt grabWindow", qtOk ? qt.wall : -1, "");
    const std::string ourPng = dir.File("ours.png");
    bool saveOk = true;
    const bench::Seconds save = bench::Time(nullptr, [&] {
        CapturedImage img = CaptureScreenRect(screen, none);
        saveOk = saveOk && img && img->Save(ourPng);
    });
    if (!saveOk) {
        std::fprintf(stderr, "our PNG save failed\n");
        return 1;
    }
    const bench::Seconds scrot = bench::TimeCommand("scrot --overwrite " + dir.File("scrot.png"));
    const bench::Seconds import =
        bench::TimeCommand("import -window root " + dir.File("import.png"));
    bench::PrintTargetRow("grab + PNG", save.wall, "scrot (whole command)", scrot.wall,
        scrot.wall / save.wall >= 3 ? ">=3x met" : ">=3x NOT");
    bench::PrintTargetRow("grab + PNG", save.wall, "import (whole command)", import.wall, "");
    // On a busy machine the threads wait for processors: processor time says what each side
    // asked for.
    bench::PrintTargetRow("grab + PNG, cpu", save.cpu, "scrot (whole command), cpu", scrot.cpu, "");
    std::printf("PNG sizes: ours %lld bytes, scrot %lld bytes\n",
                static_cast<long long>(std::filesystem::file_size(ourPng)),
                static_cast<long long>(std::filesystem::exists(dir.File("scrot.png"))
                                           ? std::filesystem::file_size(dir.File("scrot.png"))
                                           : 0));
    return 0;
}
