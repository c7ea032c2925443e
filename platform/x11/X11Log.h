#pragma once
// The X11 layer's log ("quorvex.x11"): a display that cannot be opened, a lost input connection
// and grabs the server took back are written as warnings; the server's error replies, which the
// calls that trap them turn into false results, are written at debug level, off unless the logging rules turn them on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcX11)
