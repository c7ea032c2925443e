// The smallest program that runs a capture profile file the way the program's triggers do: it
// starts, loads the ".qvp" named on its command line, hands it to the capture manager without an
// owner frame and exits once the capture has been written and handed on. The profile benchmark
// times it as a whole process beside other screen-shot commands.
//   profile_runner PROFILE.qvp
// Exit status 0 after a run, 2 when the file is not a profile.

#include "capture/CCapture.h"
#include "capture/CaptureManager.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_runner PROFILE.qvp\n");
        return 2;
    }
    if (!LoadOneClickCaptures())
        return 1;
    const std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(QString::fromLocal8Bit(argv[1]));
    int status = 2;
    if (profile) {
        GetCaptureManager()->RunCapture(profile.get(), nullptr);
        status = 0;
    }
    ReleaseCaptureImageFile();
    SaveOneClickCaptures();
    return status;
}
