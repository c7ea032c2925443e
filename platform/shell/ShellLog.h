#pragma once
// The shell layer's log ("quorvex.shell"): where a file operation or the trash fails, the
// system's reason is written here beside the false result the caller reports.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)
