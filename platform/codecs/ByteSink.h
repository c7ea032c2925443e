#pragma once
// Where a writer's bytes go as they are made: memory, or a file written through a buffer of its
// own, so that a large picture's encoded copy is never gathered before it goes out.

#include "platform/base/WinTypes.h"

#include <QSaveFile>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace codecs {

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // False when the bytes could not be taken.
    virtual bool Put(const BYTE* data, size_t n) = 0;
};

class MemorySink : public ByteSink
{
public:
    explicit MemorySink(std::vector<BYTE>& out) : m_out(out) {}
    bool Put(const BYTE* data, size_t n) override
    {
        m_out.insert(m_out.end(), data, data + n);
        return true;
    }

private:
    std::vector<BYTE>& m_out;
};

// Writes to the file unbuffered through a buffer of its own: small pieces go out together, a
// large one straight from where it was made. A write the system refuses (disk full, size limit)
// fails here rather than in a buffer flushed later.
class FileSink : public ByteSink
{
public:
    explicit FileSink(QSaveFile& file) : m_file(file) {}
    bool Put(const BYTE* data, size_t n) override
    {
        if (m_used + n <= sizeof m_buffer) {
            std::memcpy(m_buffer + m_used, data, n);
            m_used += n;
            return true;
        }
        return Flush() && WriteOut(data, n);
    }
    bool Flush()
    {
        const size_t n = m_used;
        m_used = 0;
        return WriteOut(m_buffer, n);
    }

private:
    // A write the system takes only in part is tried again with the rest: the write that then
    // fails sets the file's error, with the system's reason (a full disk).
    bool WriteOut(const BYTE* data, size_t n)
    {
        while (n > 0) {
            const qint64 written = m_file.write(reinterpret_cast<const char*>(data), qint64(n));
            if (written <= 0)
                return false;
            data += written;
            n -= size_t(written);
        }
        return true;
    }

    QSaveFile& m_file;
    BYTE m_buffer[64 * 1024];
    size_t m_used = 0;
};

// Writes the file through encode, to a temporary name beside it that takes the file's name when
// encode succeeded and every byte was written; false (the old file untouched) otherwise.
bool WriteFileThrough(const std::filesystem::path& path,
                      const std::function<bool(ByteSink&)>& encode);

} // namespace codecs
