/*
 * Maps a Windows program file, walks its resource tree and writes cursors, icons and bitmaps out
 * as files. Open checks the headers and finds the section holding the tree; m_root and m_delta
 * then turn tree offsets and RVAs into file offsets. The tree is followed through three levels:
 * TypeDirectory finds the type, List and Find go through its entries, and Find takes the first
 * language to reach the data. ExtractResourcesOfType hands each listed resource to
 * WriteResourceToFile, which finds its bytes and picks the writer. Those bytes point into the
 * mapping, so they last only until Close.
 */
#include "grab/ResourceExtractor.h"

#include "platform/base/Ask.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// In a directory entry this bit tells a name from a number and a subdirectory from a data entry;
// it must be masked off before the rest is used as an offset.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr qint64 kPiece = 65535;
// The NT headers as far as they are read: signature, file header and a 32-bit optional header.
constexpr uint64_t kNtHeadersSize = 248;
constexpr uint64_t kBitmapInfoSize = 40;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not shift
// into the sign bit of an int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutLe16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void PutLe32(QByteArray& out, uint32_t v)
{
    PutLe16(out, uint16_t(v & 0xFFFF));
    PutLe16(out, uint16_t(v >> 16));
}

// Writes the bytes in pieces of at most 64 KB.
bool WriteInPieces(QFileDevice& file, const uint8_t* bytes, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 piece = std::min(kPiece, size - done);
        // A short write counts as a failure; the callers then drop the whole file.
        if (file.write(reinterpret_cast<const char*>(bytes) + done, piece) != piece)
            return false;
        done += piece;
    }
    return true;
}

// The header fields of a packed device-independent bitmap.
struct InfoHeader
{
    uint32_t size;
    int32_t width, height;
    uint16_t planes, bitCount;
    uint32_t compression, sizeImage;
};

bool ReadInfoHeader(const uint8_t* bytes, uint32_t size, InfoHeader& h)
{
    // Guards the fixed reads below, the last of which ends at byte 24.
    if (size < kBitmapInfoSize)
        return false;
    h.size = Le32(bytes);
    h.width = int32_t(Le32(bytes + 4));
    h.height = int32_t(Le32(bytes + 8));
    h.planes = Le16(bytes + 12);
    h.bitCount = Le16(bytes + 14);
    h.compression = Le32(bytes + 16);
    h.sizeImage = Le32(bytes + 20);
    // The header's own size is checked as well, since WriteBitmapFile uses it to find where the
    // colour table starts.
    return h.size >= kBitmapInfoSize && h.size <= size;
}

// The icon or cursor file: its directory, one entry and the image.
bool WriteIconLike(const QString& path, uint16_t kind, const uint8_t* image, uint32_t size,
                   const char* createError)
{
    InfoHeader h;
    if (!ReadInfoHeader(image, size, h))
        return false;
    const unsigned depth = unsigned(h.planes) * h.bitCount;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        AskMessage(createError, MB_OK);
        return false;
    }
    QByteArray head;
    PutLe16(head, 0);
    // The kind is 1 for an icon and 2 for a cursor; the 1 after it is the number of images.
    PutLe16(head, kind);
    PutLe16(head, 1);
    if (file.write(head) != head.size()) {
        file.cancelWriting();
        AskMessage("Error Writing ICO", MB_OK);
        return false;
    }
    QByteArray entry;
    entry.append(char(h.width & 0xFF));
    // The image header counts both masks in its height.
    entry.append(char((h.height / 2) & 0xFF));
    // The colour count is given only for icons below 8 bits: depth 4 gives 16, depth 1 gives 2.
    // From 8 bits up the field is 0, as 256 does not fit in a byte.
    entry.append(char(kind == 1 && depth < 8 ? (1u << depth) & 0xFF : 0));
    entry.append(char(0));
    PutLe16(entry, 0); // planes, or the cursor's hot spot x
    PutLe16(entry, 0); // bit count, or the hot spot y
    PutLe32(entry, size);
    // The image starts right after the 6-byte directory and this 16-byte entry: 6 + 16 = 22.
    PutLe32(entry, 22);
    if (file.write(entry) != entry.size()) {
        file.cancelWriting();
        return false;
    }
    if (!WriteInPieces(file, image, size) || !file.commit()) {
        file.cancelWriting();
        AskMessage("Error Writing File", MB_OK);
        return false;
    }
    return true;
}

// A narrowed resource name that can stand as a file name, else "".
QString FileNameOf(const QString& name)
{
    // The name comes from the program file, so one holding a slash or naming a directory would
    // lead the path out of the folder or to no file at all.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains(QChar(0)))
        return {};
    return name;
}

} // namespace

ResourceExtractor::~ResourceExtractor()
{
    Close();
}

std::unique_ptr<ResourceExtractor> ResourceExtractor::Open(const QString& path)
{
    auto ex = std::make_unique<ResourceExtractor>();
    ex->m_file.setFileName(path);
    // Each early return hands back an extractor whose m_root is still 0, so callers get an object
    // in every case and ask HasResources.
    if (!ex->m_file.open(QIODevice::ReadOnly) || ex->m_file.size() <= 0)
        return ex;
    ex->m_size = uint64_t(ex->m_file.size());
    ex->m_view = ex->m_file.map(0, qint64(ex->m_size));
    if (!ex->m_view) {
        ex->m_size = 0;
        return ex;
    }
    // The DOS header must be whole and start with "MZ". A relocation table offset below 0x40 marks
    // an old DOS program, which has no PE header offset at 0x3C.
    if (!ex->Readable(0, 0x40) || ex->m_view[0] != 'M' || ex->m_view[1] != 'Z' || ex->U16(0x18) < 0x40)
        return ex;
    const uint64_t nt = ex->U32(0x3C);
    if (!ex->Readable(nt, kNtHeadersSize) || std::memcmp(ex->m_view + nt, "PE\0\0", 4) != 0)
        return ex;
    // The resource table is the third entry of the optional header's data directory, which
    // starts later in a 64-bit program file.
    const uint16_t magic = ex->U16(nt + 0x18);
    // The magic 0x20B marks a 64-bit file, whose optional header has 16 more bytes before the data
    // directory. From the signature that is 24 + 112 + 2 * 8 = 0x98, against 24 + 96 + 2 * 8 =
    // 0x88 for 32 bits.
    const uint64_t resourceEntry = magic == 0x20B ? nt + 0x98 : nt + 0x88;
    if (!ex->Readable(resourceEntry, 4))
        return ex;
    const uint32_t root = ex->U32(resourceEntry);
    if (root == 0)
        return ex;
    // The section table follows the optional header, whose length the file header gives at 0x14.
    const uint64_t sections = nt + 24 + ex->U16(nt + 0x14);
    const uint16_t count = ex->U16(nt + 6);
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t s = sections + uint64_t(i) * 40;
        if (!ex->Readable(s, 40))
            break;
        const uint32_t virtualSize = ex->U32(s + 8);
        const uint32_t virtualAddress = ex->U32(s + 12);
        const uint32_t raw = ex->U32(s + 20);
        // The tree's address is an RVA, so the section covering it gives the shift to file
        // offsets. With the section at RVA 0x3000 and its raw data at 0x1200, m_delta is -0x1E00
        // and a root of 0x3000 lies at file offset 0x1200. When no section covers the root, m_root
        // stays 0.
        if (virtualAddress <= root && uint64_t(root) < uint64_t(virtualAddress) + virtualSize) {
            ex->m_delta = int64_t(raw) - int64_t(virtualAddress);
            ex->m_root = root;
            break;
        }
    }
    return ex;
}

void ResourceExtractor::Close()
{
    // The mapping goes before the file is closed, and clearing m_view makes Readable refuse every
    // later offset. A second Close finds nothing to unmap.
    if (m_view)
        m_file.unmap(const_cast<uint8_t*>(m_view));
    m_view = nullptr;
    m_size = 0;
    m_root = 0;
    m_file.close();
}

bool ResourceExtractor::Readable(uint64_t offset, uint64_t size) const
{
    // Comparing with m_size - offset instead of adding offset and size keeps a huge value from
    // wrapping round and passing. The offset test before it keeps the subtraction from going below
    // zero.
    return m_view && offset <= m_size && size <= m_size - offset;
}

uint16_t ResourceExtractor::U16(uint64_t offset) const
{
    // An offset outside the mapping reads as 0, so callers for whom 0 is a meaningful value check
    // Readable first.
    return Readable(offset, 2) ? Le16(m_view + offset) : 0;
}

uint32_t ResourceExtractor::U32(uint64_t offset) const
{
    return Readable(offset, 4) ? Le32(m_view + offset) : 0;
}

std::vector<ResourceExtractor::Entry> ResourceExtractor::Directory(uint32_t offsetInTree) const
{
    std::vector<Entry> entries;
    const int64_t start = int64_t(m_root) + m_delta + offsetInTree;
    // Asks for the 16-byte directory header and at least one 8-byte entry, so an empty directory
    // at the very end of the file also gives no entries.
    if (start < 0 || !Readable(uint64_t(start), 16 + 8))
        return entries;
    // The header counts named and numbered entries separately; the named ones come first in the
    // array.
    const uint32_t total = uint32_t(U16(uint64_t(start) + 12)) + U16(uint64_t(start) + 14);
    for (uint32_t i = 0; i < total; ++i) {
        const uint64_t at = uint64_t(start) + 16 + uint64_t(i) * 8;
        // The counts come from the file and may claim more than it holds; the entries read so far
        // are kept.
        if (!Readable(at, 8))
            break;
        entries.push_back(Entry{U32(at), U32(at + 4)});
    }
    return entries;
}

QString ResourceExtractor::NameOf(const Entry& entry) const
{
    if (!(entry.name & kHighBit))
        return QString::number(entry.name & 0xFFFF);
    // Name offsets count from the root of the tree, as directory offsets do, not from the
    // directory that holds the entry.
    const int64_t at = int64_t(m_root) + m_delta + (entry.name & ~kHighBit);
    if (at < 0 || !Readable(uint64_t(at), 2))
        return {};
    // The name starts with its length in characters, two bytes each; at most 254 of them are
    // taken.
    const uint16_t length = std::min<uint16_t>(U16(uint64_t(at)), 254);
    QString name;
    // Each character keeps its low byte only.
    for (uint16_t i = 0; i < length && Readable(uint64_t(at) + 2 + i * 2u, 2); ++i)
        name.append(QChar::fromLatin1(char(m_view[at + 2 + i * 2])));
    return name;
}

bool ResourceExtractor::TypeDirectory(uint16_t type, uint32_t& offsetInTree) const
{
    if (!m_root)
        return false;
    // Types are matched by number only, and the entry must lead to a further directory.
    for (const Entry& e : Directory(0))
        if (!(e.name & kHighBit) && (e.name & 0xFFFF) == type && (e.offset & kHighBit)) {
            offsetInTree = e.offset & ~kHighBit;
            return true;
        }
    return false;
}

std::vector<resources::ResourceRequest> ResourceExtractor::List(uint16_t type) const
{
    std::vector<resources::ResourceRequest> list;
    uint32_t typeDir = 0;
    if (!TypeDirectory(type, typeDir))
        return list;
    for (const Entry& e : Directory(typeDir)) {
        resources::ResourceRequest r;
        r.type = type;
        // An id of 0 tells Find and WriteResourceToFile to go by the name instead.
        r.id = (e.name & kHighBit) ? 0 : uint16_t(e.name & 0xFFFF);
        r.name = NameOf(e);
        list.push_back(r);
    }
    return list;
}

ResourceExtractor::Bytes ResourceExtractor::Find(const resources::ResourceRequest& request) const
{
    uint32_t typeDir = 0;
    if (!TypeDirectory(request.type, typeDir))
        return {};
    for (const Entry& e : Directory(typeDir)) {
        const bool named = e.name & kHighBit;
        // A request with a number matches numbered entries only. One without is compared with
        // NameOf, the same narrowed form that List put into the request.
        const bool match = request.id != 0 ? !named && (e.name & 0xFFFF) == request.id
                                           : named && NameOf(e) == request.name;
        if (!match || !(e.offset & kHighBit))
            continue;
        // The first language only.
        const std::vector<Entry> languages = Directory(e.offset & ~kHighBit);
        // Below the language level a data entry is expected; a further directory there counts as
        // not found.
        if (languages.empty() || (languages.front().offset & kHighBit))
            return {};
        const int64_t dataEntry = int64_t(m_root) + m_delta + languages.front().offset;
        if (dataEntry < 0 || !Readable(uint64_t(dataEntry), 16))
            return {};
        // The data entry itself is placed relative to the root, but the address it holds is an
        // RVA, so only m_delta is added here and not m_root.
        const int64_t at = int64_t(U32(uint64_t(dataEntry))) + m_delta;
        const uint32_t size = U32(uint64_t(dataEntry) + 4);
        if (at < 0 || !Readable(uint64_t(at), size))
            return {};
        return Bytes{m_view + at, size};
    }
    return {};
}

bool ExtractResourcesOfType(const QString& folder, const ResourceExtractor& extractor, uint16_t type)
{
    bool ok = true;
    // The write stands before "&& ok" so that an earlier failure does not skip the remaining
    // resources.
    for (const resources::ResourceRequest& r : extractor.List(type))
        ok = WriteResourceToFile(folder, extractor, r) && ok;
    return ok;
}

bool WriteResourceToFile(const QString& folder, const ResourceExtractor& extractor,
                         const resources::ResourceRequest& request)
{
    const QString base = request.id != 0 ? QString::number(request.id) : FileNameOf(request.name);
    // A resource without a usable file name, or without bytes below, is passed over and does not
    // count as a failure.
    if (base.isEmpty())
        return true;
    const ResourceExtractor::Bytes bytes = extractor.Find(request);
    if (!bytes.data)
        return true;
    switch (request.type) {
    case resources::kCursor:
        return WriteCursorFile(folder + "/" + base + ".ico", bytes.data, bytes.size);
    case resources::kBitmap:
        return WriteBitmapFile(folder + "/" + base + ".bmp", bytes.data, bytes.size);
    case resources::kIcon:
        return WriteIconFile(folder + "/" + base + ".ico", bytes.data, bytes.size);
    default:
        return true;
    }
}

bool WriteIconFile(const QString& path, const uint8_t* bytes, uint32_t size)
{
    return WriteIconLike(path, 1, bytes, size, "Error Opening ICO File");
}

bool WriteCursorFile(const QString& path, const uint8_t* bytes, uint32_t size)
{
    // The resource starts with the hot spot, which the file does not keep.
    if (size < 4)
        return false;
    // Two 16-bit hot spot values make up the 4 bytes skipped; the bitmap header follows them.
    return WriteIconLike(path, 2, bytes + 4, size - 4, "Error Creating CUR File");
}

bool WriteBitmapFile(const QString& path, const uint8_t* bytes, uint32_t size)
{
    InfoHeader h;
    if (!ReadInfoHeader(bytes, size, h))
        return false;
    // Up to 8 bits per pixel a full colour table is counted: 8 bits give 256 entries of 4 bytes,
    // so with a 40-byte header the pixels start at 1064.
    const uint32_t colours = h.bitCount <= 8 ? (1u << h.bitCount) : 0;
    // When worked out, rows are rounded up to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 *
    // 4 = 32 bytes. A negative height marks a top-down bitmap and counts by its absolute value,
    // taken in 64 bits so that the lowest int32 also has one.
    uint64_t pixels = h.sizeImage;
    // Uncompressed bitmaps may leave their image size at 0.
    if (pixels == 0 && h.compression == 0)
        pixels = (uint64_t(std::abs(int64_t(h.width))) * h.bitCount + 31) / 32 * 4
                 * uint64_t(std::abs(int64_t(h.height)));
    const uint64_t offset = uint64_t(h.size) + 4ull * colours;
    // A header that claims more than the resource holds is not written.
    if (offset > size || pixels > size - offset)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        AskMessage("Error Creating File", MB_OK);
        return false;
    }
    QByteArray head("BM");
    // The resource lacks the 14-byte file header written here, so both the file size and the pixel
    // offset are moved on by 14: pixels at 1064 in the resource are at 1078 in the file.
    PutLe32(head, uint32_t(offset + pixels + 14));
    PutLe16(head, 0);
    PutLe16(head, 0);
    PutLe32(head, uint32_t(offset + 14));
    if (file.write(head) != head.size() || !WriteInPieces(file, bytes, qint64(offset))
        || !WriteInPieces(file, bytes + offset, qint64(pixels))) {
        file.cancelWriting();
        AskMessage("Error Writing File", MB_OK);
        return false;
    }
    if (!file.commit()) {
        AskMessage("File Close Failed", MB_OK);
        return false;
    }
    return true;
}
