/*
 * Defines the logging category object that the header declares for lcNet.
 */
#include "outputs/NetLog.h"

Q_LOGGING_CATEGORY(lcNet, "quorvex.net")
