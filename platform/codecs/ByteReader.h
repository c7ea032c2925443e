#pragma once
// Bounds-checked reading of little- and big-endian numbers from a memory block: a read past the
// end yields 0 and sets the failed flag, so readers check once where it matters.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace codecs {

class ByteReader
{
public:
    ByteReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Failed() const { return m_failed; }
    size_t Pos() const { return m_pos; }
    size_t Left() const { return m_pos <= m_size ? m_size - m_pos : 0; }
    void Seek(size_t pos)
    {
        if (pos > m_size)
            m_failed = true;
        m_pos = pos > m_size ? m_size : pos;
    }
    bool Skip(size_t n)
    {
        if (n > Left()) {
            m_failed = true;
            m_pos = m_size;
            return false;
        }
        m_pos += n;
        return true;
    }
    BYTE U8()
    {
        if (Left() < 1) {
            m_failed = true;
            return 0;
        }
        return m_data[m_pos++];
    }
    WORD U16LE()
    {
        const WORD a = U8();
        return WORD(a | U8() << 8);
    }
    DWORD U32LE()
    {
        const DWORD a = U16LE();
        return a | DWORD(U16LE()) << 16;
    }
    WORD U16BE()
    {
        const WORD a = U8();
        return WORD(a << 8 | U8());
    }
    DWORD U32BE()
    {
        const DWORD a = U16BE();
        return a << 16 | U16BE();
    }
    // Copies n bytes; false (nothing copied) when fewer are left.
    bool Read(void* out, size_t n)
    {
        if (n > Left()) {
            m_failed = true;
            return false;
        }
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    const BYTE* Here() const { return m_data + m_pos; }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

// The little-endian number of the four bytes at p, which the caller has checked are there.
inline uint32_t LE32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Little-endian numbers appended to a byte block.
inline void PutLE16(std::vector<BYTE>& b, unsigned v)
{
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}
inline void PutLE32(std::vector<BYTE>& b, uint32_t v)
{
    PutLE16(b, v & 0xFFFF);
    PutLE16(b, v >> 16);
}

// A memory block a library reads through its own callback.
struct MemorySource
{
    const BYTE* data;
    size_t size;
    size_t pos;
};

} // namespace codecs
