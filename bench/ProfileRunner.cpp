// The smallest program that runs a capture profile file the way the program's triggers do: it
// starts, loads the ".qvp" named on its command line, hands it to the capture manager without an
// owner frame and ends at once when the capture has been written and handed on and the settings
// are stored. The profile benchmark times it as a whole process beside other screen-shot
// commands.
//   profile_runner PROFILE.qvp
// Exit status 0 after a run, 2 when the file is not a profile.

#include "capture/CCapture.h"
#include "capture/CaptureManager.h"

#include <QApplication>

#include <cstdio>

#include <unistd.h>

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
    // Everything the run writes is on disk now, the settings committed: the process ends here
    // without taking Qt down piece by piece (its font database alone reads the whole font
    // configuration at that point, only to free it), as a one-shot command may.
    std::fflush(nullptr);
    _exit(status);
}
