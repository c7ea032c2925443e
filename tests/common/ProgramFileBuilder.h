/*
 * Lays out a resource tree in two passes: the first only adds up offsets, the second writes into a
 * buffer already at its final size, so every reference is known before it is stored. The headers
 * are then filled in and the tree appended as the one section. Offsets inside the tree count from
 * its start, while the data entries hold addresses in the loaded image. A separate helper packs a
 * bitmap, whose bytes can serve as the data of a resource.
 */
#pragma once
// A small Windows program file (PE) made in memory: DOS header, NT headers, one ".rsrc" section
// holding a resource tree with the given resources. Enough for the resource extractor's tests,
// so no program file has to sit among the fixtures.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace testsupport {

struct ProgramResource
{
    uint16_t type = 0;
    uint16_t id = 0;    // 0: named
    QString name;       // the name of a named resource
    // The index picks the language id: entry 0 is written as 0x409, entry 1 as 0x40A.
    std::vector<QByteArray> languages; // the data of each language, first first
};

struct ProgramFileLayout
{
    // Only the field changes with this; the NT headers stay at 0x40 whatever the value.
    uint16_t relocationOffset = 0x40; // the DOS header's field at 0x18
    bool wide = false;                // a 64-bit program file (PE32+)
};

// Low byte first: 0x1234 becomes 34 12. The array must already reach past both bytes.
inline void PutU16(QByteArray& b, qsizetype at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

inline void PutU32(QByteArray& b, qsizetype at, uint32_t v)
{
    PutU16(b, at, uint16_t(v & 0xFFFF));
    PutU16(b, at + 2, uint16_t(v >> 16));
}

inline QByteArray BuildProgramFile(const std::vector<ProgramResource>& resources,
                                   ProgramFileLayout layout = {})
{
    // The tree is addressed from 0x1000 once loaded but lies at 0x200 in the file, so a reader has
    // to map one to the other.
    constexpr uint32_t kSectionRva = 0x1000, kSectionFile = 0x200;
    // The tree: root, one directory per type, one language directory per resource, the data
    // entries, the names, then the data.
    std::map<uint16_t, std::vector<const ProgramResource*>> byType;
    // The maps hold the addresses of the caller's elements, so two resources with equal type and
    // id stay apart.
    for (const ProgramResource& r : resources)
        byType[r.type].push_back(&r);
    for (auto& [type, list] : byType)
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) {
            // A directory lists its named entries before those with ids; the stable sort otherwise
            // keeps the caller's order.
            return (a->id == 0) > (b->id == 0); // named ones first
        });
    // A directory takes 16 bytes plus 8 per entry. One type with one id resource of 5 bytes in one
    // language gives: type directory at 24, language directory at 48, data entry at 72, data at
    // 88, 93 bytes in all.
    uint32_t off = 16 + 8 * uint32_t(byType.size());
    std::map<uint16_t, uint32_t> typeDir;
    for (auto& [type, list] : byType) {
        typeDir[type] = off;
        off += 16 + 8 * uint32_t(list.size());
    }
    std::map<const ProgramResource*, uint32_t> langDir, nameAt;
    std::map<std::pair<const ProgramResource*, size_t>, uint32_t> entryAt, dataAt;
    for (const ProgramResource& r : resources) {
        langDir[&r] = off;
        off += 16 + 8 * uint32_t(r.languages.size());
    }
    for (const ProgramResource& r : resources)
        for (size_t i = 0; i < r.languages.size(); ++i) {
            entryAt[{&r, i}] = off;
            off += 16;
        }
    for (const ProgramResource& r : resources)
        if (r.id == 0) {
            nameAt[&r] = off;
            // A 16-bit length, then UTF-16 units with no terminator.
            off += 2 + 2 * uint32_t(r.name.size());
        }
    for (const ProgramResource& r : resources)
        for (size_t i = 0; i < r.languages.size(); ++i) {
            // Data starts on a multiple of four: after 93 comes 96, and the gap stays zero.
            off = (off + 3) & ~3u;
            dataAt[{&r, i}] = off;
            off += uint32_t(r.languages[i].size());
        }
    QByteArray tree(off, '\0');
    auto directory = [&](uint32_t at, int named, int ids) {
        PutU16(tree, at + 12, uint16_t(named));
        PutU16(tree, at + 14, uint16_t(ids));
    };
    directory(0, 0, int(byType.size()));
    int t = 0;
    for (auto& [type, list] : byType) {
        PutU32(tree, 16 + 8 * t, type);
        // The high bit marks an offset to a further directory, so 24 is stored as 0x80000018.
        PutU32(tree, 16 + 8 * t + 4, 0x80000000u | typeDir[type]);
        ++t;
        int named = 0;
        for (auto* r : list)
            named += r->id == 0;
        directory(typeDir[type], named, int(list.size()) - named);
        for (size_t k = 0; k < list.size(); ++k) {
            const ProgramResource* r = list[k];
            const uint32_t e = typeDir[type] + 16 + 8 * uint32_t(k);
            // Here the high bit means the rest is the offset of a name; without it the value is
            // the id.
            PutU32(tree, e, r->id ? r->id : 0x80000000u | nameAt[r]);
            PutU32(tree, e + 4, 0x80000000u | langDir[r]);
            directory(langDir[r], 0, int(r->languages.size()));
            for (size_t i = 0; i < r->languages.size(); ++i) {
                const uint32_t le = langDir[r] + 16 + 8 * uint32_t(i);
                PutU32(tree, le, 0x409 + uint32_t(i));
                // No high bit: this leads to a data entry and ends the descent.
                PutU32(tree, le + 4, entryAt[{r, i}]);
                // An image address, not a tree offset: data at 88 is stored as 0x1058.
                PutU32(tree, entryAt[{r, i}], kSectionRva + dataAt[{r, i}]);
                PutU32(tree, entryAt[{r, i}] + 4, uint32_t(r->languages[i].size()));
                // Old and new lengths are equal, so nothing behind it shifts.
                tree.replace(dataAt[{r, i}], r->languages[i].size(), r->languages[i]);
            }
            if (r->id == 0) {
                PutU16(tree, nameAt[r], uint16_t(r->name.size()));
                for (qsizetype c = 0; c < r->name.size(); ++c)
                    PutU16(tree, nameAt[r] + 2 + 2 * c, r->name[c].unicode());
            }
        }
    }

    QByteArray file(kSectionFile, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    PutU16(file, 0x18, layout.relocationOffset);
    PutU32(file, 0x3C, 0x40);
    const qsizetype nt = 0x40;
    // The length is given because the signature contains zero bytes, at which a plain C string
    // would end.
    file.replace(nt, 4, QByteArray("PE\0\0", 4));
    PutU16(file, nt + 4, layout.wide ? 0x8664 : 0x14C);
    PutU16(file, nt + 6, 1);
    const uint16_t optional = layout.wide ? 240 : 224;
    PutU16(file, nt + 0x14, optional);
    PutU16(file, nt + 0x18, layout.wide ? 0x20B : 0x10B);
    // The resource entry is the third data directory; the wide optional header has 16 more bytes
    // before it.
    const qsizetype resourceEntry = nt + (layout.wide ? 0x98 : 0x88);
    PutU32(file, resourceEntry, kSectionRva);
    PutU32(file, resourceEntry + 4, uint32_t(tree.size()));
    // The section table follows the optional header, at 0x138 or, when wide, 0x148; its 40 bytes
    // still end before 0x200.
    const qsizetype section = nt + 24 + optional;
    file.replace(section, 5, ".rsrc");
    PutU32(file, section + 8, uint32_t(tree.size()));
    PutU32(file, section + 12, kSectionRva);
    PutU32(file, section + 16, uint32_t(tree.size()));
    PutU32(file, section + 20, kSectionFile);
    return file + tree;
}

// A packed bitmap as a program stores it: the 40-byte header, the palette and the pixels.
inline QByteArray PackedBitmap(int width, int height, int bits, const QByteArray& palette,
                               const QByteArray& pixels, uint32_t sizeImage)
{
    // Fields not set below stay zero, among them the compression, which means uncompressed.
    QByteArray b(40, '\0');
    PutU32(b, 0, 40);
    PutU32(b, 4, uint32_t(width));
    // A negative height keeps its two's complement bits, which marks rows stored top down.
    PutU32(b, 8, uint32_t(height));
    PutU16(b, 12, 1);
    PutU16(b, 14, uint16_t(bits));
    PutU32(b, 20, sizeImage);
    return b + palette + pixels;
}

} // namespace testsupport
