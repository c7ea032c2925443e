// The program, a module its starter (main.cpp) opens: the command line is checked first (help,
// version and unknown switches end the program before it connects to the display), then the
// application object runs the program. A capture verb the starter did not hand over itself is
// handed to the running program from here, without a display, or the program is started for it.
// A start for a verb captures at once; any other shows the tip of the day when its start asks for
// one.

#include "app/CQuorvexApp.h"
#include "app/CaptureVerb.h"
#include "app/CommandLine.h"
#include "app/main/EarlyPicture.h"
#include "editor/OpeningPreview.h"
#include "platform/codecs/DibImage.h"
#include "platform/x11/X11Screen.h"
#include "settings/CommonSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

// The starter's picture of the file it was given, set by the starter once it has loaded this
// module; null when the program runs without the starter.
extern "C" {
__attribute__((visibility("default"))) EarlyPictureTaker QuorvexEarlyPicture = nullptr;
}

namespace {

// The starter's picture, shared without a copy; none for a picture that must be turned upright
// (the reader here does that), nor for one too large to open, as the reader here refuses it.
OpeningPreview::DecodedElsewhere StarterPicture(const char* path)
{
    EarlyPictureTaker take = QuorvexEarlyPicture;
    if (!take)
        return {};
    return [take, file = std::string(path)](QSize& fullSize) {
        std::unique_ptr<EarlyPicture> picture = take(file.c_str());
        if (!picture || (picture->channels != 1 && picture->channels != 4) ||
            (!picture->exif.empty() &&
             codecs::ExifOrientation(picture->exif.data(), picture->exif.size()) > 1) ||
            !codecs::CheckPictureSize(picture->fullWidth, picture->fullHeight,
                                      picture->channels == 1 ? 8 : 24))
            return QImage();
        fullSize = QSize(picture->fullWidth, picture->fullHeight);
        EarlyPicture* held = picture.release();
        return QImage(
            held->rows.data(), held->width, held->height, held->width * held->channels,
            held->channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32,
            [](void* p) { delete static_cast<EarlyPicture*>(p); }, held);
    };
}

// On X11 the primary monitor's size comes from the X server, before Qt has connected to it. True
// when the preview started, offered the starter's picture.
bool StartEarlyPreview(const QStringList& arguments, char** argv)
{
    if (arguments.size() != 2 || qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")) ||
        !QFileInfo(arguments[1]).isFile())
        return false;
    const RECT monitor = x11::GetPrimaryScreenRect();
    const QSize box(monitor.right - monitor.left, monitor.bottom - monitor.top);
    if (box.isEmpty())
        return false;
    OpeningPreview::StartEarly(arguments[1], box, StarterPicture(argv[1]));
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int QuorvexProgram(int argc, char** argv)
{
    const QStringList arguments = ArgumentsOf(argc, argv);
    const CommandLineCheck check = CheckCommandLine(arguments);
    if (!check.run) {
        std::fputs(check.output.toLocal8Bit().constData(), stdout);
        std::fputs(check.error.toLocal8Bit().constData(), stderr);
        return check.status;
    }
    const CaptureVerb& verb = check.verb;
    const bool verbHost = qEnvironmentVariableIsSet(kVerbHostVariable);
    qunsetenv(kVerbHostVariable); // not for the programs this one starts
    if (verb.present && !verbHost) {
        QCoreApplication core(argc, argv);
        return SendCaptureVerb(verb, arguments);
    }
    ChooseNativePlatform();
    // A photo named alone on the command line starts decoding for its preview while Qt starts.
    // The starter's picture, when no preview takes it, is dropped, so that its memory is not held
    // while the program runs.
    if ((verb.present || !StartEarlyPreview(arguments, argv)) && QuorvexEarlyPicture)
        QuorvexEarlyPicture(nullptr);
    QApplication qtApp(argc, argv);
    // A hidden capture frame keeps the program running; Qt must not end it for that.
    QApplication::setQuitOnLastWindowClosed(false);
    CQuorvexApp app;
    // What Qt left of the command line, read again from the bytes: QApplication::arguments()
    // decodes them by the locale, which loses the bytes of a name that is not UTF-8.
    QStringList programArguments = ArgumentsOf(argc, argv);
    TakeVerboseSwitch(programArguments);
    if (verb.present) {
        // Started by a verb while none ran: the capture runs once the program is up. The verb is
        // taken out again of what Qt left.
        programArguments = FindCaptureVerb(programArguments).rest;
        QTimer::singleShot(0, [verb] { RunCaptureVerb(verb.kind, verb.profile); });
    } else {
        // The tip may speak of the hotkeys: it waits for the desktop to say whether its keys reach
        // the program from everywhere.
        QTimer::singleShot(0, [&app] {
            GetHotkeyRegistrar().WhenDecided([&app] { app.ShowTipAtStartUp(); });
        });
    }
    app.SetArguments(programArguments);
    return AfxWinMain(&app);
}
