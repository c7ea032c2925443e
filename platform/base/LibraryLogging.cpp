#include "platform/base/LibraryLogging.h"

// Warnings and worse only, unless rules turn the debug messages on.
Q_LOGGING_CATEGORY(lcLibraries, "quorvex.libraries", QtWarningMsg)

void ShowLibraryMessages()
{
    // QT_LOGGING_RULES, when set, still has the last word.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvex.*.debug=true"));
}
