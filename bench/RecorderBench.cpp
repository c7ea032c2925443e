// The screen recorder against ffmpeg's x11grab, in one run on one X display: the whole screen
// (1920x1080 under scripts/bench) recorded for some seconds per handler, at the profile's rate
// (5) and at 30 frames a second, both pinned to the same 2 cores, written to /dev/shm. Prints
// the frame slots of the recording, frames written per second, dropped frames, processor time
// per written frame and the file's size, and the ratios of our processor time and size to
// ffmpeg's. QUORVEX_BENCH_SECONDS changes the length (default 10); handler names as arguments
// ("MJPG") run only those. "recorder_bench --move" is the changing screen scripts/bench runs
// beside it: a photo-like window that moves across a photo-like root every 1/60 s.

#include "bench/BenchSupport.h"
#include "capture/CVideoCapture.h"
#include "platform/media/Vfw.h"
#include "platform/x11/X11Screen.h"
#include "recorder/CVideoRecorder.h"

#include <QGuiApplication>
#include <QProcess>

// Xlib last: its macros (Bool, Status) clash with Qt's names.
#include "bench/PhotoOnRoot.h"

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

struct Result
{
    int slotCount = 0;
    double expected = 0; // the time recorded in frame periods
    double fps = 0;
    int dropped = 0;
    double cpuPerFrame = 0; // milliseconds
    double megabytes = 0;
};

double FileMegabytes(const char* path)
{
    struct stat st{};
    return stat(path, &st) == 0 ? double(st.st_size) / 1e6 : 0;
}

// The changing screen: a window of a photo-like picture moving over the photo on the root.
int Move()
{
    bench::PhotoOnRoot root;
    Display* d = root.display();
    if (!root.Ok())
        return 1;
    const int screen = DefaultScreen(d);
    const int w = 640, h = 480;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    const Window win = XCreateWindow(d, RootWindow(d, screen), 0, 0, w, h, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect, &a);
    std::vector<char> pixels(size_t(w) * h * 4);
    bench::PaintPhotoLike(w, h, 4, 77, [&](int y) {
        return reinterpret_cast<uint8_t*>(pixels.data() + size_t(y) * w * 4);
    });
    XImage* img = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                               ZPixmap, 0, pixels.data(), w, h, 32, w * 4);
    const Pixmap pm = XCreatePixmap(d, win, w, h, unsigned(DefaultDepth(d, screen)));
    XPutImage(d, pm, DefaultGC(d, screen), img, 0, 0, 0, 0, w, h);
    img->data = nullptr;
    XDestroyImage(img);
    XSetWindowBackgroundPixmap(d, win, pm);
    XMapWindow(d, win);
    const int sw = DisplayWidth(d, screen) - w, sh = DisplayHeight(d, screen) - h;
    for (int t = 0;; ++t) {
        XMoveWindow(d, win, (t * 7) % sw, (t * 5) % sh);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
}

void PinToTwoCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    CPU_SET(1, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

Result Ours(DWORD handler, int rate, double seconds)
{
    CVideoCapture profile;
    profile.IncludeAudio = 0;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = handler;
    profile.VideoDevice.FrameRate = rate;
    CVideoRecorder recorder(profile, "/dev/shm", "quorvex-bench.avi", "quorvex-bench.wav");
    const RECT screen = x11::GetPrimaryScreenRect();
    if (!recorder.StartRecorder(RecordArea{0, screen, true}, {}))
        return {};
    const double cpu0 = bench::ProcessCpu();
    const auto t0 = std::chrono::steady_clock::now();
    recorder.BeginRecording();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double recorded =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    recorder.StopRecording();
    const int slotCount = recorder.GetFrameIndex() + 1, dropped = recorder.GetSkippedPeriods();
    recorder.ReleaseRecorder();
    // The processor time includes the coding of the last frames and the file's end.
    const double cpu = bench::ProcessCpu() - cpu0;
    const double size = FileMegabytes("/dev/shm/quorvex-bench.avi");
    std::remove("/dev/shm/quorvex-bench.avi");
    const int written = slotCount - dropped;
    return {slotCount, recorded * rate, written / seconds, dropped,
            written ? cpu / written * 1000 : 0, size};
}

Result Ffmpeg(const char* codec, int rate, double seconds)
{
    const QString out = "/dev/shm/ffmpeg-bench.avi";
    const double cpu0 = bench::ChildrenCpu();
    QProcess p;
    QStringList args = {"-c", "0,1", "ffmpeg", "-v", "error", "-y", "-f", "x11grab",
                        "-framerate", QString::number(rate), "-video_size",
                        QString("%1x%2").arg(x11::GetVirtualScreenSize().cx).arg(x11::GetVirtualScreenSize().cy),
                        "-i", qEnvironmentVariable("DISPLAY"), "-t", QString::number(seconds),
                        "-c:v", codec};
    if (std::string(codec) == "rawvideo")
        args << "-pix_fmt" << "bgr24";
    if (std::string(codec) == "msvideo1")
        args << "-pix_fmt" << "rgb555le";
    args << out;
    p.start("taskset", args);
    p.waitForFinished(int(seconds * 1000) + 60000);
    const double cpu = bench::ChildrenCpu() - cpu0;
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "v:0",
                            "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", out});
    probe.waitForFinished(30000);
    const int written = QString(probe.readAllStandardOutput()).trimmed().toInt();
    const double size = FileMegabytes(out.toUtf8().constData());
    std::remove(out.toUtf8().constData());
    const int expected = int(rate * seconds);
    return {written, double(expected), written / seconds, std::max(0, expected - written),
            written ? cpu / written * 1000 : 0, size};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--move")
        return Move();
    QGuiApplication app(argc, argv);
    PinToTwoCores();
    const double seconds = qEnvironmentVariableIsSet("QUORVEX_BENCH_SECONDS")
                               ? qEnvironmentVariable("QUORVEX_BENCH_SECONDS").toDouble()
                               : 10.0;
    QStringList only;
    for (int i = 1; i < argc; ++i)
        only << QString::fromLatin1(argv[i]).leftJustified(4, ' ');
    struct Handler
    {
        DWORD fourcc;
        const char* name;
        const char* ffmpegCodec;
    } handlers[] = {{kHandlerDIB, "DIB ", "rawvideo"},
                    {kHandlerMSVC, "MSVC", "msvideo1"},
                    {kHandlerMJPG, "MJPG", "mjpeg"}};
    std::printf("%.0f s per run, pinned to 2 cores, load %s; slots: the recording's against the "
                "time recorded in frame periods; size*: per frame written\n",
                seconds, bench::MachineLoad().c_str());
    std::printf("%-5s %4s | %11s %6s %7s %8s %7s | %11s %6s %7s %8s %7s | %5s %5s\n", "codec",
                "rate", "slots", "fps", "dropped", "ms/frame", "MB", "ffm slots", "fps",
                "dropped", "ms/frame", "MB", "cpu", "size*");
    for (const Handler& h : handlers) {
        if (!only.isEmpty() && !only.contains(h.name))
            continue;
        for (int rate : {5, 30}) {
            const Result ours = Ours(h.fourcc, rate, seconds);
            const Result theirs = Ffmpeg(h.ffmpegCodec, rate, seconds);
            // Size per frame written: ffmpeg's file holds only the frames it kept.
            const double ourFrames = ours.slotCount - ours.dropped;
            const double theirFrames = theirs.slotCount;
            std::printf("%-5s %4d | %4d/%-6.1f %6.1f %7d %8.2f %7.1f | %4d/%-6.1f %6.1f %7d %8.2f "
                        "%7.1f | %5.2f %5.2f\n",
                        h.name, rate, ours.slotCount, ours.expected, ours.fps, ours.dropped,
                        ours.cpuPerFrame, ours.megabytes, theirs.slotCount, theirs.expected,
                        theirs.fps, theirs.dropped, theirs.cpuPerFrame, theirs.megabytes,
                        theirs.cpuPerFrame > 0 ? ours.cpuPerFrame / theirs.cpuPerFrame : 0,
                        theirs.megabytes > 0 && ourFrames > 0
                            ? ours.megabytes / ourFrames / (theirs.megabytes / theirFrames)
                            : 0);
        }
    }
    return 0;
}
