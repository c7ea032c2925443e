/*
 * Holds the single definition of the logging category the header declares.
 */
#include "platform/gdiplus/GdiplusLog.h"

Q_LOGGING_CATEGORY(lcGdiplus, "quorvex.gdiplus")
