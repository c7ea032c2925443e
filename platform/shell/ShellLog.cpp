/*
 * Defines the log category that the shell code's messages go through.
 */
#include "platform/shell/ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "quorvex.shell")
