#pragma once
// The drawing layer's log ("quorvex.gdiplus"): where a picture cannot be written, the writer's
// reason is written here beside the failed status.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGdiplus)
