/*
 * Keeps the latest failure text per thread and writes each one to the log, so a decoder can return
 * plain false while its caller asks for the reason afterwards on the same thread.
 */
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
    // Some libraries end their messages with a newline, which is trimmed here; the cast keeps
    // negative chars out of isspace.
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

bool Refuse(const char* codec, const std::string& reason)
{
    NoteFailure(codec, reason.c_str());
    return false;
}

bool RefuseShortData(const char* codec, uint64_t have, uint64_t need)
{
    return Refuse(codec, "the file ends after " + std::to_string(have) + " of " + std::to_string(need)
                             + " bytes of pixel data");
}

} // namespace codecs
