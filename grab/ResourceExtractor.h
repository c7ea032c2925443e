#pragma once
// The pictures stored in a Windows program file's resources (".exe", ".dll", ".ocx", ".cpl"),
// written out as files of their own: icons and cursors as one-image ".ico" files, bitmaps as
// ".bmp" files, each named by the resource's number or name. The file is mapped read-only and
// every offset it holds is checked against the mapping before it is followed.

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace resources {

enum : uint16_t { kCursor = 1, kBitmap = 2, kIcon = 3 };

// One resource as asked for: its type, its number (0 for a named one) and its name.
struct ResourceRequest
{
    uint16_t type = 0;
    uint16_t id = 0;
    QString name;
};

} // namespace resources

class ResourceExtractor
{
public:
    ResourceExtractor() = default;
    ~ResourceExtractor();
    ResourceExtractor(const ResourceExtractor&) = delete;
    ResourceExtractor& operator=(const ResourceExtractor&) = delete;

    // A file that cannot be read, is no PE file or holds no resources gives an extractor
    // without resources.
    static std::unique_ptr<ResourceExtractor> Open(const QString& path);
    void Close();
    bool HasResources() const { return m_root != 0; }

    // The bytes of the resource (its first language), or an empty span when there is none.
    struct Bytes
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
    };
    Bytes Find(const resources::ResourceRequest& request) const;
    // The resources of a type in directory order (named ones first).
    std::vector<resources::ResourceRequest> List(uint16_t type) const;

private:
    struct Entry
    {
        uint32_t name;   // high bit: offset of the name; else the number
        uint32_t offset; // high bit: offset of a directory; else of a data entry
    };
    bool Readable(uint64_t offset, uint64_t size) const;
    uint16_t U16(uint64_t offset) const;
    uint32_t U32(uint64_t offset) const;
    std::vector<Entry> Directory(uint32_t offsetInTree) const;
    QString NameOf(const Entry& entry) const;
    bool TypeDirectory(uint16_t type, uint32_t& offsetInTree) const;

    QFile m_file;
    const uint8_t* m_view = nullptr;
    uint64_t m_size = 0;
    uint32_t m_root = 0;     // RVA of the resource tree; 0 without resources
    int64_t m_delta = 0;     // file offset minus RVA in the section that holds the tree
};

// Writes one file per resource of the type into the folder; false when a file could not be
// written (the others are still written; each failure was reported).
bool ExtractResourcesOfType(const QString& folder, const ResourceExtractor& extractor, uint16_t type);
bool WriteResourceToFile(const QString& folder, const ResourceExtractor& extractor,
                         const resources::ResourceRequest& request);
bool WriteIconFile(const QString& path, const uint8_t* bytes, uint32_t size);
bool WriteCursorFile(const QString& path, const uint8_t* bytes, uint32_t size);
bool WriteBitmapFile(const QString& path, const uint8_t* bytes, uint32_t size);
