// The screen recorder against ffmpeg's x11grab, in one run on one X display: the whole screen
// (1920x1080 under scripts/bench) recorded for some seconds per row at 30 frames a second, both
// pinned to cores 0 and 1, written to /dev/shm, without sound. The rows pair each of our
// handlers with the ffmpeg coder that does the same work: DIB with rawvideo bgr24, MJPG with
// mjpeg at about the same quality (our default JPEG quality 50, ffmpeg's -q:v 10 give files of
// about one size), and MS Video 1 (our default) with mjpeg too, since ffmpeg's msvideo1 keeps only
// a few frames a second at this size. Prints processor seconds per recorded second, the frames in
// the file (ffprobe) and the dropped ones for both, the size per frame, the ratio of processor
// times and whether the row meets its target (ours at most 1.5 times ffmpeg's, nothing dropped,
// a frame in the file for every frame time the recording began).
// ffmpeg's dropped frames are those it repeated to keep the rate and those missing from its file.
// QUORVEX_BENCH_SECONDS changes the length (default 10); handler names as arguments ("MJPG") run
// only those. "recorder_bench --animate" is the changing screen
// scripts/bench runs beside it.
// "recorder_bench --stream" (run by scripts/bench stream inside tests/common/pipewire-bed, with
// the X display of the changing screen) pairs instead the X11 recording of each handler with the
// recording of a Wayland desktop's stream of the same changing screen (the bed's source draws the
// same bands and noise, 30 frames a second, full frames), both in this process pinned to cores 0
// and 1, the stream open during its own row only; the target: the stream's processor time per
// second at most the X11 one's, every frame time in the file and none dropped.

#include "bench/BenchSupport.h"
#include "capture/CVideoCapture.h"
#include "grab/ScreenBackEnd.h"
#include "platform/media/Vfw.h"
#include "platform/x11/X11Screen.h"
#include "recorder/CVideoRecorder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

// Xlib last: its macros (Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sched.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>

namespace {

struct Result
{
    double cpuPerSecond = 0; // processor seconds per recorded second
    int frames = 0;          // in the file, by ffprobe
    int covered = 0;         // the frame times the recording covered
    int dropped = 0;
    double megabytesPerFrame = 0;
};

double FileMegabytes(const char* path)
{
    struct stat st{};
    return stat(path, &st) == 0 ? double(st.st_size) / 1e6 : 0;
}

// The changing screen: bands of colour moving down the whole root window and a block of fresh
// noise wandering over it, redrawn every 1/60 s, so that every frame differs from the last in
// the way a busy desktop does. It keeps off the two recording cores when the machine has more.
int Animate()
{
    const int cores = int(std::thread::hardware_concurrency());
    if (cores > 2) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 2; c < cores; ++c)
            CPU_SET(c, &set);
        sched_setaffinity(0, sizeof(set), &set);
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const int sw = DisplayWidth(d, screen), sh = DisplayHeight(d, screen);
    if (DefaultDepth(d, screen) != 24 && DefaultDepth(d, screen) != 32)
        return 1;
    const GC gc = XCreateGC(d, root, 0, nullptr);
    constexpr int kNoiseW = 320, kNoiseH = 240, kBands = 12;
    std::vector<uint32_t> noise(size_t(kNoiseW) * kNoiseH);
    XImage* img = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, 0,
                               reinterpret_cast<char*>(noise.data()), kNoiseW, kNoiseH, 32, kNoiseW * 4);
    std::mt19937 random(77);
    const int band = (sh + kBands - 1) / kBands;
    auto next = std::chrono::steady_clock::now();
    for (int t = 0;; ++t) {
        const int shift = t * 3;
        for (int i = -1; i <= kBands; ++i) {
            const int k = i - shift / band;
            XSetForeground(d, gc, (uint32_t(k * 53) & 0xFF) << 16 | (uint32_t(k * 97) & 0xFF) << 8
                                      | (uint32_t(k * 151) & 0xFF));
            XFillRectangle(d, root, gc, 0, i * band + shift % band, unsigned(sw), unsigned(band));
        }
        for (uint32_t& px : noise)
            px = random() & 0xFFFFFF;
        XPutImage(d, root, gc, img, 0, 0, (t * 7) % (sw - kNoiseW), (t * 5) % (sh - kNoiseH), kNoiseW,
                  kNoiseH);
        XSync(d, False);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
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

// The video frames in the file, as ffprobe counts them.
int FramesInFile(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_packets", "-of", "csv=p=0", path});
    probe.waitForFinished(60000);
    return QString(probe.readAllStandardOutput()).trimmed().toInt();
}

Result Measured(const QString& path, double cpu, double seconds, int dropped)
{
    Result r;
    r.cpuPerSecond = cpu / seconds;
    r.frames = FramesInFile(path);
    r.dropped = dropped;
    r.megabytesPerFrame = r.frames ? FileMegabytes(path.toUtf8().constData()) / r.frames : 0;
    QFile::remove(path);
    return r;
}

Result Ours(DWORD handler, int rate, double seconds, std::shared_ptr<screen::Stream> stream = nullptr)
{
    CVideoCapture profile;
    profile.IncludeAudio = 0;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = handler;
    profile.VideoDevice.FrameRate = rate;
    CVideoRecorder recorder(profile, "/dev/shm", "quorvex-bench.avi", "quorvex-bench.wav");
    recorder.SetStream(stream);
    const RECT screen = stream ? stream->Rect() : x11::GetPrimaryScreenRect();
    if (!recorder.StartRecorder(RecordArea{0, screen, true}, {}))
        return {};
    const double cpu0 = bench::ProcessCpu();
    recorder.BeginRecording();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    recorder.StopRecording();
    const int dropped = recorder.GetSkippedPeriods();
    // The file is measured against the frame times the recording covered (a time counts when
    // more than half of it was recorded: 300 for the 10 s).
    const int covered = recorder.GetFrameIndex() + 1;
    recorder.ReleaseRecorder();
    // The processor time includes the coding of the last frames and the file's end.
    Result r = Measured("/dev/shm/quorvex-bench.avi", bench::ProcessCpu() - cpu0, seconds, dropped);
    r.covered = covered;
    return r;
}

Result Ffmpeg(const QStringList& coder, int rate, double seconds)
{
    const QString out = "/dev/shm/ffmpeg-bench.avi";
    const double cpu0 = bench::ChildrenCpu();
    QProcess p;
    const QSize size(x11::GetVirtualScreenSize().cx, x11::GetVirtualScreenSize().cy);
    // ffmpeg keeps an AVI at its rate by repeating a frame where the grab came late: those
    // repeats are its dropped frames (it reports them as dup_frames), as our skipped slots are.
    p.start("taskset", QStringList{"-c", "0,1", "ffmpeg", "-v", "error", "-nostats", "-progress", "pipe:1", "-y",
                                   "-f", "x11grab", "-framerate",
                                   QString::number(rate), "-video_size",
                                   QString("%1x%2").arg(size.width()).arg(size.height()), "-i",
                                   qEnvironmentVariable("DISPLAY"), "-t", QString::number(seconds)}
                           + coder + QStringList{out});
    p.waitForFinished(int(seconds * 1000) + 60000);
    const double cpu = bench::ChildrenCpu() - cpu0;
    int repeated = 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("dup_frames="))
            repeated = line.mid(11).toInt(); // the last report is the whole run's
    const int expected = int(std::lround(rate * seconds));
    Result r = Measured(out, cpu, seconds, 0);
    r.covered = expected; // ffmpeg's -t ends the file at the time given
    r.dropped = repeated + std::max(0, expected - r.frames);
    return r;
}

// The X11 recording beside the stream's, handler by handler.
int CompareWithStream(const QStringList& only, int rate, double seconds)
{
    const QSize size(x11::GetVirtualScreenSize().cx, x11::GetVirtualScreenSize().cy);
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.quorvex.test.FakePortal", "SetSourceArguments");
    call << QStringList{"--busy", "--rate", QString::number(rate), "--size",
                        QString("%1x%2").arg(size.width()).arg(size.height())};
    if (QDBusConnection::sessionBus().call(call).type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "recorder_bench --stream runs inside tests/common/pipewire-bed\n");
        return 1;
    }
    const int expected = int(std::lround(rate * seconds));
    std::printf("%.0f s per row at %d frames a second, %dx%d, pinned to cores 0 and 1, %s\n"
                "cpu: processor seconds per recorded second; frames: in the file (ffprobe) of the frame "
                "times recorded\n",
                seconds, rate, size.width(), size.height(), bench::MachineLoad().c_str());
    std::printf("%-5s | %5s %7s %7s | %5s %7s %7s | %5s %s\n", "", "X11", "frames", "dropped",
                "strm", "frames", "dropped", "ratio", "target");
    for (const auto& [fourcc, name] : {std::pair{kHandlerDIB, "DIB "}, std::pair{kHandlerMJPG, "MJPG"},
                                       std::pair{kHandlerMSVC, "MSVC"}}) {
        if (!only.isEmpty() && !only.contains(name))
            continue;
        const Result x = Ours(fourcc, rate, seconds);
        // The stream is open for its own row only: the X11 row does not pay for reading it.
        screen::Stream::Options options;
        options.pointerHidden = true;
        std::shared_ptr<screen::Stream> stream = screen::Stream::Open(options);
        if (!stream) {
            std::fprintf(stderr, "no stream\n");
            return 1;
        }
        const Result s = Ours(fourcc, rate, seconds, stream);
        stream.reset();
        const double ratio = x.cpuPerSecond > 0 ? s.cpuPerSecond / x.cpuPerSecond : 0;
        const bool met = ratio > 0 && ratio <= 1.0 && s.dropped == 0 && s.covered >= expected &&
                         s.frames == s.covered;
        std::printf("%-5s | %5.2f %3d/%-3d %7d | %5.2f %3d/%-3d %7d | %5.2f %s\n", name, x.cpuPerSecond,
                    x.frames, x.covered, x.dropped, s.cpuPerSecond, s.frames, s.covered, s.dropped, ratio,
                    met ? "met" : "NOT met");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--animate")
        return Animate();
    const bool withStream = argc > 1 && std::string(argv[1]) == "--stream";
    QGuiApplication app(argc, argv);
    PinToTwoCores();
    const double seconds = qEnvironmentVariableIsSet("QUORVEX_BENCH_SECONDS")
                               ? qEnvironmentVariable("QUORVEX_BENCH_SECONDS").toDouble()
                               : 10.0;
    constexpr int kRate = 30;
    const int expected = int(std::lround(kRate * seconds));
    QStringList only;
    for (int i = withStream ? 2 : 1; i < argc; ++i)
        only << QString::fromLatin1(argv[i]).leftJustified(4, ' ');
    if (withStream)
        return CompareWithStream(only, kRate, seconds);
    struct Row
    {
        DWORD fourcc;
        const char* name;
        const char* peer;
        QStringList coder;
    } rows[] = {{kHandlerDIB, "DIB ", "rawvideo bgr24", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}},
                {kHandlerMJPG, "MJPG", "mjpeg -q:v 10", {"-c:v", "mjpeg", "-q:v", "10"}},
                {kHandlerMSVC, "MSVC", "mjpeg -q:v 10", {"-c:v", "mjpeg", "-q:v", "10"}}};
    std::printf("%.0f s per row at %d frames a second, both pinned to cores 0 and 1, %s\n"
                "cpu: processor seconds per recorded second; frames: in the file (ffprobe) of the frame times "
                "recorded; MB: per frame\n",
                seconds, kRate, bench::MachineLoad().c_str());
    std::printf("%-5s %-15s | %5s %7s %7s %6s | %5s %7s %7s %6s | %5s %s\n", "ours", "ffmpeg", "cpu",
                "frames", "dropped", "MB", "cpu", "frames", "dropped", "MB", "ratio", "target");
    for (const Row& row : rows) {
        if (!only.isEmpty() && !only.contains(row.name))
            continue;
        const Result ours = Ours(row.fourcc, kRate, seconds);
        const Result theirs = Ffmpeg(row.coder, kRate, seconds);
        const double ratio = theirs.cpuPerSecond > 0 ? ours.cpuPerSecond / theirs.cpuPerSecond : 0;
        const bool met = ratio > 0 && ratio <= 1.5 && ours.dropped == 0 && ours.covered >= expected
                         && ours.frames == ours.covered;
        std::printf("%-5s %-15s | %5.2f %3d/%-3d %7d %6.3f | %5.2f %3d/%-3d %7d %6.3f | %5.2f %s\n", row.name,
                    row.peer, ours.cpuPerSecond, ours.frames, ours.covered, ours.dropped, ours.megabytesPerFrame,
                    theirs.cpuPerSecond, theirs.frames, theirs.covered, theirs.dropped, theirs.megabytesPerFrame,
                    ratio, met ? "met" : "NOT met");
    }
    return 0;
}
