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

// Xlib after Qt: its macros (Status, None) break Qt's headers.
#include "bench/PhotoOnRoot.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bench::PhotoOnRoot photo;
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
    const bench::Seconds scrot = bench::TimeCommand("scrot --overwrite " + dir.File("scrot.png"));
    const bench::Seconds import = bench::TimeCommand("import -window root " + dir.File("import.png"));

    cpu_set_t usable;
    const int processors =
        sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : -1;
    std::printf("Full-screen grab, %dx%d, a photo on the root, %d processors usable, %s\n", w, h,
                processors, bench::MachineLoad().c_str());
    bench::PrintTargetHeader();
    if (!grabOk || !saveOk) {
        std::fprintf(stderr, "our grab or our PNG save failed\n");
        return 1;
    }
    bench::PrintTargetRow("grab", grab.wall, "memcpy of the screen", copy.wall, "");
    const double toShm = shm.wall / grab.wall;
    bench::PrintTargetRow("grab", grab.wall, "XShmGetImage alone", shmOk ? shm.wall : -1,
        toShm >= 0.5 ? "<=2x met" : "<=2x NOT");
    bench::PrintTargetRow("grab", grab.wall, "Qt grabWindow", qtOk ? qt.wall : -1, "");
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
