#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/ByteSink.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codecs {

namespace {

// Written into every TGA file as its identification text.
constexpr char kTgaIdText[] = "Quorvex";

} // namespace

bool ReadWholeFile(const std::filesystem::path& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || uint64_t(size) > kMaxDibBytes)
        return false;
    try {
        out.resize(size_t(size));
    } catch (...) {
        return false;
    }
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

MappedFile::MappedFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
        && uint64_t(st.st_size) <= kMaxDibBytes) {
        void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m_data = static_cast<const BYTE*>(p);
            m_size = size_t(st.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<BYTE*>(m_data), m_size);
}

bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& data)
{
    if (path.empty())
        return false;
    QSaveFile file(QFile::decodeName(path.c_str()));
    // Unbuffered: a write the system refuses (disk full, size limit) then fails the commit;
    // through the buffer the failure of the last block is lost and a cut file replaces the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(reinterpret_cast<const char*>(data.data()), qint64(data.size()))
        != qint64(data.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteFileThrough(const std::filesystem::path& path,
                      const std::function<bool(ByteSink&)>& encode)
{
    if (path.empty())
        return false;
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    FileSink sink(file);
    if (!encode(sink) || !sink.Flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool IsGreyPalette(const DibView& v)
{
    if (v.bpp > 8 || !v.palette)
        return false;
    for (int i = 0; i < v.PaletteCount(); ++i) {
        const RGBQUAD& q = v.palette[i];
        if (q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue)
            return false;
    }
    return true;
}

bool EncodeBmp(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    const size_t pixelBytes = size_t(v.pitch) * size_t(v.height);
    const size_t extra = v.bpp <= 8 ? size_t(4) << v.bpp : (v.bitFields ? 12 : 0);
    const size_t offset = 14 + 40 + extra;
    const size_t fileSize = offset + pixelBytes;
    if (fileSize > 0xFFFFFFFFu)
        return false;
    out.clear();
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    PutLE32(out, uint32_t(fileSize));
    PutLE32(out, 0);
    PutLE32(out, uint32_t(offset));
    PutLE32(out, 40);
    PutLE32(out, uint32_t(v.width));
    PutLE32(out, uint32_t(v.height));
    PutLE16(out, 1);
    PutLE16(out, unsigned(v.bpp));
    PutLE32(out, v.bitFields ? BI_BITFIELDS : BI_RGB);
    for (int i = 0; i < 5; ++i)
        PutLE32(out, 0);
    if (v.bpp <= 8) {
        for (int i = 0; i < v.PaletteCount(); ++i) {
            const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
            out.push_back(q.rgbBlue);
            out.push_back(q.rgbGreen);
            out.push_back(q.rgbRed);
            out.push_back(q.rgbReserved);
        }
    } else if (v.bitFields) {
        PutLE32(out, v.masks[0]);
        PutLE32(out, v.masks[1]);
        PutLE32(out, v.masks[2]);
    }
    out.insert(out.end(), v.bits, v.bits + pixelBytes);
    return true;
}

bool EncodeTga(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0 || v.width > 0xFFFF || v.height > 0xFFFF)
        return false;
    if (v.bpp != 8 && v.bpp != 16 && v.bpp != 24 && v.bpp != 32)
        return false;
    const size_t idLen = sizeof(kTgaIdText) - 1;
    const size_t rowBytes = size_t(v.width) * size_t(v.bpp / 8);
    out.clear();
    out.reserve(18 + idLen + 768 + rowBytes * size_t(v.height));
    out.push_back(BYTE(idLen));
    out.push_back(v.bpp == 8 ? 1 : 0);
    out.push_back(v.bpp == 8 ? 1 : 2);
    PutLE16(out, 0);
    // Map length and entry size are written whatever the depth.
    PutLE16(out, 256);
    out.push_back(24);
    PutLE32(out, 0);
    PutLE16(out, unsigned(v.width));
    PutLE16(out, unsigned(v.height));
    out.push_back(BYTE(v.bpp));
    out.push_back(0x20);
    out.insert(out.end(), kTgaIdText, kTgaIdText + idLen);
    if (v.bpp == 8) {
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
            out.push_back(q.rgbBlue);
            out.push_back(q.rgbGreen);
            out.push_back(q.rgbRed);
        }
    }
    for (int y = 0; y < v.height; ++y) {
        const BYTE* row = v.Row(y);
        out.insert(out.end(), row, row + rowBytes);
    }
    return true;
}

} // namespace codecs
