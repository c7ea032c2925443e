#pragma once
// Runs a desktop helper program (a wallpaper setter, the mail composer launcher) by argv, never
// through a shell, and waits a bounded time for it.

#include <QString>
#include <QStringList>

// Whether the program is on PATH.
bool HasDesktopProgram(const QString& program);

// Runs the program and waits for it to end. True when it ran and exited with 0; otherwise false
// with a reason for the user ("xfconf-query was not found", "... exited with 1: <the first line
// of its error output, cut short>").
// Output receives what it wrote to standard output.
bool RunDesktopProgram(const QString& program, const QStringList& arguments,
                       QString* output = nullptr, QString* failure = nullptr);
