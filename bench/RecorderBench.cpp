// The screen recorder against ffmpeg's x11grab, in one run on one X display: the whole screen
// (1920x1080 under scripts/bench) recorded for some seconds per handler, at the profile's rate
// (5) and at 30 frames a second, both pinned to the same 2 cores, written to /dev/shm. Prints
// frames written per second, dropped frames and processor time per written frame, and the ratio
// of our processor time to ffmpeg's. QUORVEX_BENCH_SECONDS changes the length (default 10).

#include "bench/BenchSupport.h"
#include "capture/CVideoCapture.h"
#include "platform/media/Vfw.h"
#include "platform/x11/X11Screen.h"
#include "recorder/CVideoRecorder.h"

#include <QGuiApplication>
#include <QProcess>

#include <sched.h>

#include <cstdio>
#include <string>

namespace {

struct Result
{
    double fps = 0;
    int dropped = 0;
    double cpuPerFrame = 0; // milliseconds
};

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
    recorder.BeginRecording();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    recorder.StopRecording();
    const double cpu = bench::ProcessCpu() - cpu0;
    const int slotCount = recorder.GetFrameIndex() + 1, dropped = recorder.GetSkippedPeriods();
    recorder.ReleaseRecorder();
    std::remove("/dev/shm/quorvex-bench.avi");
    const int written = slotCount - dropped;
    return {written / seconds, dropped, written ? cpu / written * 1000 : 0};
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
    std::remove(out.toUtf8().constData());
    const int expected = int(rate * seconds);
    return {written / seconds, std::max(0, expected - written), written ? cpu / written * 1000 : 0};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PinToTwoCores();
    const double seconds = qEnvironmentVariableIsSet("QUORVEX_BENCH_SECONDS")
                               ? qEnvironmentVariable("QUORVEX_BENCH_SECONDS").toDouble()
                               : 10.0;
    struct Handler
    {
        DWORD fourcc;
        const char* name;
        const char* ffmpegCodec;
    } handlers[] = {{kHandlerDIB, "DIB ", "rawvideo"},
                    {kHandlerMSVC, "MSVC", "msvideo1"},
                    {kHandlerMJPG, "MJPG", "mjpeg"}};
    std::printf("%-5s %4s | %8s %7s %10s | %8s %7s %10s | %s\n", "codec", "rate", "our fps",
                "dropped", "ms/frame", "ffm fps", "dropped", "ms/frame", "cpu ratio");
    for (const Handler& h : handlers)
        for (int rate : {5, 30}) {
            const Result ours = Ours(h.fourcc, rate, seconds);
            const Result theirs = Ffmpeg(h.ffmpegCodec, rate, seconds);
            std::printf("%-5s %4d | %8.1f %7d %10.2f | %8.1f %7d %10.2f | %.2f\n", h.name, rate,
                        ours.fps, ours.dropped, ours.cpuPerFrame, theirs.fps, theirs.dropped,
                        theirs.cpuPerFrame,
                        theirs.cpuPerFrame > 0 ? ours.cpuPerFrame / theirs.cpuPerFrame : 0);
        }
    return 0;
}
