#pragma once
// The capture verbs of the command line, for a desktop's own keyboard settings to bind:
//   quorvex --capture=screen|region|window|last-region [--profile NAME]
// The command hands the request to the running program over its session-bus service and ends at
// once; where none runs it starts the program, which then captures by itself.

#include <QString>
#include <QStringList>

struct CaptureVerb
{
    bool present = false;
    QString kind;    // screen, region, window or last-region
    QString profile; // a saved profile's name; empty for the one-click image profile
    QString error;   // why the verb cannot be read, when it cannot
    QStringList rest; // the other arguments, the program first
};

// Why a profile's name is refused, empty when it is taken: a name is one file name in the profiles
// folder, so one with "/", a leading dot or a control character is refused.
QString ProfileNameRefusal(const QString& name);

// Finds --capture=KIND and --profile NAME (or --profile=NAME) among the arguments.
CaptureVerb FindCaptureVerb(const QStringList& arguments);

// The environment variable that tells a program started by a verb to run it itself.
constexpr const char* kVerbHostVariable = "QUORVEX_CAPTURE_VERB_HOST";

// In the command's own process (a QCoreApplication is up): hands the verb over, or starts the
// program with it; the exit status (0 handed over or started).
int SendCaptureVerb(const CaptureVerb& verb, const QStringList& arguments);

// In the running program: runs the capture the verb asks for, as a hotkey would.
void RunCaptureVerb(const QString& kind, const QString& profile);
