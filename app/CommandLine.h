#pragma once
// The command line looked at before anything starts: "--help" and "--version" are answered on
// standard output, and a switch the program does not know ends it with the usage on standard
// error. What is left is what CQuorvexApp::InitInstance acts on: the one-letter switches after
// "-" or "/" (either case, only the first letter counts), the automation server's switches, a
// document, and Qt's own options, which QApplication takes away.

#include "app/CaptureVerb.h"

#include <QString>
#include <QStringList>

struct CommandLineCheck
{
    bool run = true;   // false: the program ends at once with the status below
    int status = 0;    // 0 after --help or --version, 2 after an unknown switch
    QString output;    // for standard output
    QString error;     // for standard error
    CaptureVerb verb;  // the capture verb found on the way, when the program runs
};

// The arguments as the process got them, the program first, each one's bytes kept as the
// explorer keeps a file name's: a name that is not UTF-8 opens as it is (shell::PathBytes gives
// the bytes back).
QStringList ArgumentsOf(int argc, char** argv);

// The arguments as the process got them, the program first.
CommandLineCheck CheckCommandLine(const QStringList& arguments);

// "--verbose": the libraries' own messages go to standard error too.
constexpr const char* kVerboseSwitch = "--verbose";
// Takes "--verbose" out of the arguments and, when it was there, turns the libraries' messages
// on; true then.
bool TakeVerboseSwitch(QStringList& arguments);

// The usage text, naming the program as it was started.
QString CommandLineUsage(const QString& program);

// Unless QT_QPA_PLATFORM says otherwise, the program is a native client of the session's kind:
// Wayland in a Wayland session, X11 elsewhere.
void ChooseNativePlatform();
