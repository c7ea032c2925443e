/*
 * Reads and writes the fixed-size filter file, building each value from its bytes so that the
 * machine's byte order plays no part. Both functions report failure by returning false.
 */
#include "effects/CustomFilterFile.h"

#include <cstdint>
#include <fstream>
#include <system_error>

bool ReadCustomFilterFile(const std::filesystem::path& path, std::vector<int>& values)
{
    values.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // One byte more than the file may hold shows a longer file without reading it all.
    unsigned char bytes[kCustomFilterFileSize + 1];
    in.read(reinterpret_cast<char*>(bytes), sizeof(bytes));
    // A correct file ends before the buffer is full, which sets the stream's fail state, so the
    // byte count is tested instead.
    if (in.gcount() != kCustomFilterFileSize)
        return false;
    // The step through int16_t restores the sign: bytes FF FE give -2.
    for (int i = 0; i < kCustomFilterValueCount; ++i)
        values.push_back(int16_t(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1])));
    return true;
}

bool WriteCustomFilterFile(const std::filesystem::path& path, const std::vector<int>& values)
{
    if (values.size() != size_t(kCustomFilterValueCount))
        return false;
    char bytes[kCustomFilterFileSize];
    for (int i = 0; i < kCustomFilterValueCount; ++i) {
        // Only the low 16 bits survive, so 70000 is written as 4464.
        const auto v = uint16_t(int16_t(values[size_t(i)]));
        bytes[2 * i] = char(v >> 8);
        bytes[2 * i + 1] = char(v & 0xFF);
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename. The flush makes buffered write
        // errors show up here.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes, sizeof(bytes)) || !out.flush()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The target is replaced only once the new content is written, so a failed write leaves the
    // old file as it was.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
