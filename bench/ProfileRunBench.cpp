// A capture profile run until its file is written, while the screen shows a photo-like picture:
// a ".qvp" with the screen input, no cursor, the preview off and no outputs (the capture file
// itself is the result), the settling delay set to 0. Everything the run writes, settings
// included, lives in a folder of this run's own under /dev/shm.
// - in-process: the loaded profile handed to the capture manager, timed from the call to its
//   return, when the PNG is complete on disk;
// - as a process: profile_runner (start, load, run, exit), timed as a whole command beside scrot
//   and ImageMagick's import writing the same screen as PNG into the same folder; the three
//   commands take turns, so that a change of load touches all of them alike.
// Medians of nine runs after a warm-up, wall time; the commands also as processor time. Each
// run's file is checked (one PNG of the screen's size); at the end our picture must equal
// scrot's pixel for pixel. Needs an X server on $DISPLAY (scripts/bench starts one) and
// profile_runner beside this program.

#include "bench/BenchSupport.h"
#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/registry/AppProfile.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Xlib after Qt: its macros (Status, None) break Qt's headers.
#include "bench/PhotoOnRoot.h"

namespace {

constexpr int kRuns = 9;

QString CaptureFolder()
{
    return quorvex::PicturesFolder() + "/Quorvex";
}

// The one PNG a run left in the capture folder, taken out of it; empty unless there was exactly
// one and it has the screen's size.
QString TakeWritten(const QString& keepAs, const QSize& screen)
{
    const QStringList found = QDir(CaptureFolder()).entryList({"*.png"}, QDir::Files);
    if (found.size() != 1) {
        for (const QString& name : found)
            QFile::remove(CaptureFolder() + "/" + name);
        return {};
    }
    const QString path = CaptureFolder() + "/" + found[0];
    QFile::remove(keepAs);
    if (QImageReader(path).size() != screen || !QFile::rename(path, keepAs))
        return {};
    return keepAs;
}

bool SamePixels(const QString& a, const QString& b)
{
    const QImage x = QImage(a).convertToFormat(QImage::Format_RGB32);
    const QImage y = QImage(b).convertToFormat(QImage::Format_RGB32);
    return !x.isNull() && x == y;
}

struct CommandTimes
{
    std::vector<double> wall, cpu;
    bool ok = true;

    void Run(const std::string& cmd, bool count)
    {
        bench::Seconds spent;
        ok = bench::RunCommand(cmd, &spent) && ok;
        if (count) {
            wall.push_back(spent.wall);
            cpu.push_back(spent.cpu);
        }
    }
    double Wall() const { return ok ? bench::Median(wall) : -1; }
    double Cpu() const { return ok ? bench::Median(cpu) : -1; }
};

} // namespace

int main(int argc, char** argv)
{
    // Settings, the capture folder and the profile: nothing of the user's is read or written.
    bench::TempDir dir("/dev/shm");
    if (!dir.Ok()) {
        std::fprintf(stderr, "cannot make a folder under /dev/shm\n");
        return 1;
    }
    setenv("QUORVEX_HOME", dir.File("home").c_str(), 1);
    QApplication app(argc, argv);
    bench::PhotoOnRoot photo;
    if (!photo.Ok()) {
        std::fprintf(stderr, "no X server with a 24- or 32-bit screen on $DISPLAY\n");
        return 1;
    }
    const QSize screen = QApplication::primaryScreen()->size();
    const std::string runner =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
         "profile_runner")
            .string();

    appprofile::WriteProfileInt("CaptureManager", "Delay", 0);
    const QString profileFile = QString::fromStdString(dir.File("screen.qvp"));
    {
        CImageCapture made;
        made.Input = ImageInput::Screen;
        made.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        made.bEnablePreviewWindow = 0;
        if (!SaveCaptureProfileFile(profileFile, &made)) {
            std::fprintf(stderr, "cannot write the profile\n");
            return 1;
        }
    }

    // In-process: the profile loaded once, each run timed until RunCapture returns.
    const QString ourFile = QString::fromStdString(dir.File("ours.png"));
    bool inProcessOk = LoadOneClickCaptures() != 0;
    const std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(profileFile);
    inProcessOk = inProcessOk && profile;
    bool first = true;
    const bench::Seconds inProcess = bench::Time(
        [&] {
            if (!first)
                inProcessOk = inProcessOk && !TakeWritten(ourFile, screen).isEmpty();
            first = false;
        },
        [&] {
            if (profile)
                GetCaptureManager()->RunCapture(profile.get(), nullptr);
        },
        kRuns);
    inProcessOk = inProcessOk && !TakeWritten(ourFile, screen).isEmpty();
    ReleaseCaptureImageFile();
    SaveOneClickCaptures();

    // The runner and the peers in turns.
    const QString runnerFile = QString::fromStdString(dir.File("runner.png"));
    const std::string scrotFile = dir.File("scrot.png"), importFile = dir.File("import.png");
    CommandTimes ours, scrot, import;
    bool runnerWrote = true;
    for (int i = -1; i < kRuns; ++i) {
        ours.Run(runner + " " + profileFile.toStdString(), i >= 0);
        runnerWrote = runnerWrote && !TakeWritten(runnerFile, screen).isEmpty();
        scrot.Run("scrot --overwrite " + scrotFile, i >= 0);
        import.Run("import -window root " + importFile, i >= 0);
    }
    const bool samePicture = inProcessOk && runnerWrote &&
                             SamePixels(ourFile, QString::fromStdString(scrotFile)) &&
                             SamePixels(runnerFile, QString::fromStdString(scrotFile));

    std::printf("Profile run to file written, screen %dx%d to PNG on /dev/shm, a photo on the "
                "root, %s\n",
                screen.width(), screen.height(), bench::MachineLoad().c_str());
    bench::PrintTargetHeader();
    if (!inProcessOk || !ours.ok || !runnerWrote) {
        std::fprintf(stderr, "a profile run failed or wrote no file of the screen's size\n");
        return 1;
    }
    const auto verdict = [&](double peer) {
        return peer > 0 && peer > ours.Wall() ? "faster met" : "faster NOT";
    };
    bench::PrintTargetRow("run, in-process", inProcess.wall, "scrot (whole command)",
                          scrot.Wall(), "");
    bench::PrintTargetRow("run, in-process", inProcess.wall, "import (whole command)",
                          import.Wall(), "");
    bench::PrintTargetRow("run, runner process", ours.Wall(), "scrot (whole command)",
                          scrot.Wall(), verdict(scrot.Wall()));
    bench::PrintTargetRow("run, runner process", ours.Wall(), "import (whole command)",
                          import.Wall(), verdict(import.Wall()));
    bench::PrintTargetRow("run, runner, cpu", ours.Cpu(), "scrot (whole command), cpu",
                          scrot.Cpu(), "");
    std::printf("PNG sizes: ours %lld bytes, scrot %lld bytes; same pixels as scrot's: %s\n",
                static_cast<long long>(QFileInfo(ourFile).size()),
                static_cast<long long>(QFileInfo(QString::fromStdString(scrotFile)).size()),
                samePicture ? "yes" : "NO");
    return samePicture ? 0 : 1;
}
