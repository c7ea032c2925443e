// Program entry point: the command line is checked first (help, version and unknown switches end
// the program before it connects to the display), then the application object runs the program.

#include "app/CQuorvexApp.h"
#include "app/CommandLine.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineCheck check = CheckCommandLine(arguments);
    if (!check.run) {
        std::fputs(check.output.toLocal8Bit().constData(), stdout);
        std::fputs(check.error.toLocal8Bit().constData(), stderr);
        return check.status;
    }
    QApplication qtApp(argc, argv);
    // A hidden capture frame keeps the program running; Qt must not end it for that.
    QApplication::setQuitOnLastWindowClosed(false);
    CQuorvexApp app;
    app.SetArguments(QApplication::arguments());
    return AfxWinMain(&app);
}
