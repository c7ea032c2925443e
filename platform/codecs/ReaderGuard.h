#pragma once
// The last resort at a reader's boundary. Every reader bounds what it allocates by its header and
// its file's size before it allocates; should an allocation fail all the same (memory really
// short, or a bound overlooked), the file is refused and the log says why, instead of the
// exception ending the program.

#include "platform/codecs/CodecLog.h"

#include <new>
#include <stdexcept>

namespace codecs {

template <class Read> bool GuardedRead(const char* format, Read&& read) noexcept
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        NoteFailure(format, "there is not enough memory to read the file");
    } catch (const std::length_error&) {
        NoteFailure(format, "the file asks for a buffer larger than any");
    }
    return false;
}

} // namespace codecs
