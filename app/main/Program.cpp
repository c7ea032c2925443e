// The program, a module its starter (main.cpp) opens: the command line is checked first (help,
// version and unknown switches end the program before it connects to the display), then the
// application object runs the program. A capture verb the starter did not hand over itself is
// handed to the running program from here, without a display, or the program is started for it.
// A start for a verb captures at once; any other shows the tip of the day when its start asks for
// one.

#include "app/CQuorvexApp.h"
#include "app/CaptureVerb.h"
#include "app/CommandLine.h"
#include "settings/CommonSettings.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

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
