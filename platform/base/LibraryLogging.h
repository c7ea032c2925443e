#pragma once
// What the libraries the program calls print of their own (ALSA's error lines, FFmpeg's log,
// the web browser's log) goes to one logging category, "quorvex.libraries", whose messages are
// off unless asked for: by the program's --verbose switch or by QT_LOGGING_RULES
// ("quorvex.libraries.debug=true"). A user who starts the program from a terminal sees only
// what the program itself has to say.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLibraries)

// --verbose: the libraries' messages, and the program's own debug messages, are shown.
void ShowLibraryMessages();
