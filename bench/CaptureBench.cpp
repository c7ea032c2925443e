// Grabbing the whole screen while it shows a photo-like picture (on the root window, so that a
// PNG of it costs what a real desktop's does), in one run:
// - our grab against its floors: XShmGetImage alone into a segment made once, and a memcpy of
//   the screen's bytes; and against Qt's screen grab;
// - our grab saved as PNG against scrot and ImageMagick's import, whole commands (they cannot
//   grab twice in one process), writing into a folder of this run's own.
// Every figure is a median of five after a warm-up, wall time; grab + PNG also as processor time
// (every thread of ours against scrot's processes). Needs an X server on $DISPLAY (scripts/bench
// starts one).

#include "bench/BenchSupport.h"
#include "capture/options/CCursorOptions.h"
#include "engine/CaptureScreen.h"
#include "imaging/FCObjImage.h"
#include "platform/x11/X11Screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Puts a photo-like picture on the root window of its own connection, kept open while it lives.
class PhotoOnRoot
{
public:
    PhotoOnRoot()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        const int w = DisplayWidth(m_display, screen), h = DisplayHeight(m_display, screen);
        const int depth = DefaultDepth(m_display, screen);
        if (depth != 24 && depth != 32)
            return;
        std::vector<char> pixels(size_t(w) * size_t(h) * 4);
        bench::PaintPhotoLike(w, h, 4, 4242, [&](int y) {
            return reinterpret_cast<uint8_t*>(pixels.data() + size_t(y) * size_t(w) * 4);
        });
        XImage* img = XCreateImage(m_display, DefaultVisual(m_display, screen), unsigned(depth),
                                   ZPixmap, 0, pixels.data(), unsigned(w), unsigned(h), 32, w * 4);
        const Pixmap pm = XCreatePixmap(m_display, root, unsigned(w), unsigned(h), unsigned(depth));
        XPutImage(m_display, pm, DefaultGC(m_display, screen), img, 0, 0, 0, 0, unsigned(w),
                  unsigned(h));
        img->data = nullptr;
        XDestroyImage(img);
        XSetWindowBackgroundPixmap(m_display, root, pm);
        XClearWindow(m_display, root);
        XFreePixmap(m_display, pm);
        XSync(m_display, False);
        m_ok = true;
    }
    ~PhotoOnRoot()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Ok() const { return m_ok; }
    Display* display() const { return m_display; }

private:
    Display* m_display = nullptr;
    bool m_ok = false;
};

// XShmGetImage of the whole root into one segment made before the timing: the server's own copy.
bench::Seconds ShmFloor(Display* d, bool& ok)
{
    const int screen = DefaultScreen(d);
    const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    XShmSegmentInfo info{};
    XImage* img = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                  ZPixmap, nullptr, &info, unsigned(w), unsigned(h));
    ok = img != nullptr;
    if (!ok)
        return {};
    info.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    info.shmaddr = img->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    XShmAttach(d, &info);
    XSync(d, False);
    shmctl(info.shmid, IPC_RMID, nullptr);
    const bench::Seconds t = bench::Time(
        nullptr, [&] { ok = ok && XShmGetImage(d, RootWindow(d, screen), img, 0, 0, AllPlanes); });
    XShmDetach(d, &info);
    XSync(d, False);
    shmdt(info.shmaddr);
    img->data = nullptr;
    XDestroyImage(img);
    return t;
}

CCursorOptions NoCursor()
{
    CCursorOptions o;
    o.CursorMethod = CCursorOptions::NoCursor;
    return o;
}

void Row(const char* what, double ours, const char* peer, double theirs, const char* target)
{
    if (theirs < 0) {
        std::printf("%-22s %8.2f   %-26s %8s %8s  %-12s %s\n", what, ours * 1e3, peer, "failed",
                    "-", target, bench::MachineLoad().c_str());
        return;
    }
    std::printf("%-22s %8.2f   %-26s %8.2f %7.2fx  %-12s %s\n", what, ours * 1e3, peer,
                theirs * 1e3, theirs / ours, target, bench::MachineLoad().c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PhotoOnRoot photo;
    if (!photo.Ok()) {
        std::fprintf(stderr, "no X server with a 24- or 32-bit screen on $DISPLAY\n");
        return 1;
    }
    bench::TempDir dir;
    const CCursorOptions none = NoCursor();
    const RECT screen = x11::GetPrimaryScreenRect();
    const int w = screen.right - screen.left, h = screen.bottom - screen.top;

    bool shmOk = false;
    const bench::Seconds shm = ShmFloor(photo.display(), shmOk);
    const bench::Seconds copy = bench::MemcpyFloor(size_t(w) * size_t(h) * 4);

    bool grabOk = true;
    const bench::Seconds grab = bench::Time(nullptr, [&] {
        CapturedImage img = CaptureScreenRect(screen, none);
        grabOk = grabOk && img;
    });
    bool qtOk = true;
    const bench::Seconds qt = bench::Time(
        nullptr, [&] { qtOk = qtOk && !QGuiApplication::primaryScreen()->grabWindow(0).isNull(); });
    const std::string ourPng = dir.File("ours.png");
    bool saveOk = true;
    const bench::Seconds save = bench::Time(nullptr, [&] {
        CapturedImage img = CaptureScreenRect(screen, none);
        saveOk = saveOk && img && img->Save(ourPng);
    });
    // A command's wall time and the processor time of its processes (median of the runs).
    const auto tool = [&](const std::string& cmd) {
        bool ok = true;
        std::vector<double> cpu;
        const bench::Seconds t = bench::Time(nullptr, [&] {
            bench::Seconds spent;
            ok = ok && bench::RunCommand(cmd, &spent);
            cpu.push_back(spent.cpu);
        });
        return ok ? bench::Seconds{t.wall, bench::Median(cpu)} : bench::Seconds{-1, -1};
    };
    const bench::Seconds scrot = tool("scrot --overwrite " + dir.File("scrot.png"));
    const bench::Seconds import = tool("import -window root " + dir.File("import.png"));

    std::printf("Full-screen grab, %dx%d, a photo on the root, %s\n", w, h,
                bench::MachineLoad().c_str());
    std::printf("%-22s %8s   %-26s %8s %8s  %-12s %s\n", "ours", "ms", "peer / floor", "ms",
                "ratio", "target", "load");
    if (!grabOk || !saveOk) {
        std::fprintf(stderr, "our grab or our PNG save failed\n");
        return 1;
    }
    Row("grab", grab.wall, "memcpy of the screen", copy.wall, "");
    const double toShm = shm.wall / grab.wall;
    Row("grab", grab.wall, "XShmGetImage alone", shmOk ? shm.wall : -1,
        toShm >= 0.5 ? "<=2x met" : "<=2x NOT");
    Row("grab", grab.wall, "Qt grabWindow", qtOk ? qt.wall : -1, "");
    Row("grab + PNG", save.wall, "scrot (whole command)", scrot.wall,
        scrot.wall / save.wall >= 3 ? ">=3x met" : ">=3x NOT");
    Row("grab + PNG", save.wall, "import (whole command)", import.wall, "");
    // On a busy machine the threads wait for processors: processor time says what each side
    // asked for.
    Row("grab + PNG, cpu", save.cpu, "scrot (whole command), cpu", scrot.cpu, "");
    std::printf("PNG sizes: ours %lld bytes, scrot %lld bytes\n",
                static_cast<long long>(std::filesystem::file_size(ourPng)),
                static_cast<long long>(std::filesystem::exists(dir.File("scrot.png"))
                                           ? std::filesystem::file_size(dir.File("scrot.png"))
                                           : 0));
    return 0;
}
