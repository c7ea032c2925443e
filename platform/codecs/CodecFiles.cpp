#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/ByteSink.h"
#include "platform/codecs/CodecLog.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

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
    const MappedFile file(path);
    if (!file.IsValid())
        return false;
    try {
        out.assign(file.Data(), file.Data() + file.Size());
    } catch (const std::bad_alloc&) {
        NoteFailure(nullptr, "there is not enough memory to read the file");
        return false;
    }
    return true;
}

namespace {

// Why a path that is not a regular file is not read.
std::string NotAFileReason(mode_t mode)
{
    const char* what = S_ISFIFO(mode)   ? "a named pipe"
                       : S_ISDIR(mode)  ? "a folder"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a special file";
    return std::string("it is ") + what + ", not a regular file";
}

// Whether a picture may be written at path: nothing there yet, or a regular file. A device or a
// named pipe would be replaced by the file; the reason is noted when not.
bool WritableTarget(const std::filesystem::path& path)
{
    struct stat st;
    if (path.empty() || (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) {
        NoteFailure(nullptr, path.empty() ? "no file name" : NotAFileReason(st.st_mode).c_str());
        errno = 0;
        return false;
    }
    return true;
}

// Drops the unfinished file. The system's reason (No space left on device, Permission denied)
// is kept as the thread's codec failure, and its number left in errno, for callers that tell
// the user from either; error is errno as the failing call left it.
bool WriteFailed(QSaveFile& file, int error)
{
    const bool systemError = file.error() != QFileDevice::NoError;
    const QByteArray why = file.errorString().toLocal8Bit();
    if (file.isOpen())
        file.cancelWriting();
    if (systemError)
        NoteFailure(nullptr, why.constData());
    errno = systemError ? error : 0;
    return false;
}

} // namespace

MappedFile::MappedFile(const std::filesystem::path& path)
{
    // Without blocking: a named pipe opened for reading waits for a writer, and a device may
    // never end. Only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        NoteFailure(nullptr, std::strerror(errno));
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        NoteFailure(nullptr, std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        NoteFailure(nullptr, NotAFileReason(st.st_mode).c_str());
    } else if (st.st_size == 0) {
        NoteFailure(nullptr, "the file is empty");
    } else if (uint64_t(st.st_size) > kMaxDibBytes) {
        NoteFailure(nullptr, ("the file holds " + std::to_string(uint64_t(st.st_size) >> 20)
                              + " MB, more than any picture the program opens")
                                 .c_str());
    } else {
        void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m_data = static_cast<const BYTE*>(p);
            m_size = size_t(st.st_size);
        } else {
            NoteFailure(nullptr, std::strerror(errno));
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
    return WriteFileThrough(path, [&data](ByteSink& sink) { return sink.Put(data.data(), data.size()); });
}

bool WriteFileThrough(const std::filesystem::path& path,
                      const std::function<bool(ByteSink&)>& encode)
{
    if (!WritableTarget(path))
        return false;
    QSaveFile file(QFile::decodeName(path.c_str()));
    // Unbuffered: a write the system refuses (disk full, size limit) then fails the commit;
    // through the buffer the failure of the last block is lost and a cut file replaces the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteFailed(file, errno);
    FileSink sink(file);
    if (!encode(sink) || !sink.Flush())
        return WriteFailed(file, errno);
    if (!file.commit())
        return WriteFailed(file, errno);
    return true;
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

namespace {

// Whether a 32-bit picture's fourth bytes are alpha worth keeping: some pixel is not opaque, and
// not every one is 0 (as pictures that never had alpha hold them).
bool HasAlpha(const DibView& v)
{
    if (v.bpp != 32)
        return false;
    bool clear = false, zero = true;
    for (int y = 0; y < v.height; ++y) {
        const BYTE* row = v.Row(y);
        for (int x = 0; x < v.width; ++x) {
            clear = clear || row[x * 4 + 3] != 255;
            zero = zero && row[x * 4 + 3] == 0;
        }
    }
    return clear && !zero;
}

// The 108-byte header's part after the 40 bytes and the masks: the colour space ("sRGB"), its
// unused end points and gammas.
constexpr uint32_t kColourSpaceSrgb = 0x73524742;
constexpr size_t kHeaderV4 = 108;

} // namespace

bool EncodeBmp(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    // The fourth byte of a 32-bit pixel is alpha to a reader only where the header says so: a
    // picture with alpha gets the longer header whose bit fields name it.
    const bool alpha = HasAlpha(v);
    const size_t pixelBytes = size_t(v.pitch) * size_t(v.height);
    const size_t header = alpha ? kHeaderV4 : 40;
    const size_t extra = v.bpp <= 8 ? size_t(4) << v.bpp : (v.bitFields ? 12 : 0);
    const size_t offset = 14 + header + extra;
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
    PutLE32(out, uint32_t(header));
    PutLE32(out, uint32_t(v.width));
    PutLE32(out, uint32_t(v.height));
    PutLE16(out, 1);
    PutLE16(out, unsigned(v.bpp));
    PutLE32(out, v.bitFields || alpha ? BI_BITFIELDS : BI_RGB);
    for (int i = 0; i < 5; ++i)
        PutLE32(out, 0);
    if (alpha) {
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            PutLE32(out, mask);
        PutLE32(out, kColourSpaceSrgb);
        out.resize(14 + kHeaderV4, 0);
    }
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
