#pragma once
// The codecs' log ("quorvex.codecs"): where an image library's error becomes a false result, the
// library's reason is written here, so a file that does not open says why to whoever reads the
// log. Warnings that change no result are not written.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCodecs)
