#include "platform/codecs/CodecLog.h"

#include <cctype>

Q_LOGGING_CATEGORY(lcCodecs, "quorvex.codecs")

namespace codecs {

namespace {

thread_local std::string t_lastFailure;

} // namespace

void NoteFailure(const char* codec, const char* reason)
{
    t_lastFailure = codec ? std::string(codec) + ": " + (reason ? reason : "") : (reason ? reason : "");
    while (!t_lastFailure.empty() && std::isspace(static_cast<unsigned char>(t_lastFailure.back())))
        t_lastFailure.pop_back();
    qCWarning(lcCodecs, "%s", t_lastFailure.c_str());
}

std::string LastFailure()
{
    return t_lastFailure;
}

void ClearFailure()
{
    t_lastFailure.clear();
}

} // namespace codecs
