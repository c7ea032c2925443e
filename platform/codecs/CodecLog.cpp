#include "platform/codecs/CodecLog.h"

Q_LOGGING_CATEGORY(lcCodecs, "quorvex.codecs")
