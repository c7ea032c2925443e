#pragma once
// The codecs' log ("quorvex.codecs"): where an image library's error becomes a false result, the
// library's reason is written here, so a file that does not open says why to whoever reads the
// log. Warnings that change no result are not written. The same reason is kept as the thread's
// last codec failure, so that whoever tells the user about the file can say why as well.

#include <QLoggingCategory>

#include <cstdint>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcCodecs)

namespace codecs {

// Writes "codec: reason" (the reason alone without a codec) to the log and keeps it as this
// thread's last failure.
void NoteFailure(const char* codec, const char* reason);
// The last failure noted on this thread since ClearFailure; empty when there was none.
std::string LastFailure();
void ClearFailure();
// A reader's refusal: notes the reason as NoteFailure does and gives false to return.
bool Refuse(const char* codec, const std::string& reason);
// The refusal of a file that ends before the pixels its header describes: "the file ends after
// N of M bytes of pixel data", counted as the data is stored, or as it unpacks where it is packed.
bool RefuseShortData(const char* codec, uint64_t have, uint64_t need);

} // namespace codecs
