#include "platform/x11/X11Log.h"

// Debug lines (every trapped error reply) are off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(lcX11, "quorvex.x11", QtInfoMsg)
