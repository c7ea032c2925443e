/*
 * Packs paths into single heap blocks of variable-length items and turns such blocks back into
 * paths. Builders gather bytes in a vector through AppendItem and Terminate, then AllocList copies
 * them into memory the caller owns; copying and joining work on finished blocks directly. Readers
 * step from item to item by the size stored at the front of each, stopping at a zero size. That
 * walk has no bounds check, so a block of unknown origin has to pass ValidateList before anything
 * else reads it.
 */
#include "platform/shell/ItemIdList.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

void* SHAlloc(size_t size)
{
    // malloc(0) may return null, which callers would take for a failed allocation, so at least one
    // byte is requested.
    return std::malloc(size ? size : 1);
}

void SHFree(void* memory)
{
    std::free(memory);
}

namespace shell {

namespace {

// The largest data for which 3 + size still fits the 16-bit cb: 65532 + 3 = 65535.
constexpr size_t kMaxItemData = 0xFFFF - 3; // cb, kind byte

// Reads byte by byte, low byte first, because items have odd lengths and a cb can sit at an
// unaligned address. Bytes 04 01 give 0x0104.
WORD ReadWord(const void* p)
{
    BYTE b[2];
    std::memcpy(b, p, 2);
    return WORD(b[0] | (b[1] << 8));
}

void WriteWord(void* p, WORD w)
{
    const BYTE b[2] = {BYTE(w & 0xFF), BYTE(w >> 8)};
    std::memcpy(p, b, 2);
}

LPITEMIDLIST AllocList(const std::vector<BYTE>& bytes)
{
    auto* p = static_cast<BYTE*>(SHAlloc(bytes.size()));
    if (!p)
        return nullptr;
    std::memcpy(p, bytes.data(), bytes.size());
    return reinterpret_cast<LPITEMIDLIST>(p);
}

bool AppendItem(std::vector<BYTE>& bytes, ItemKind kind, std::string_view data)
{
    if (data.size() > kMaxItemData)
        return false;
    const WORD cb = WORD(3 + data.size());
    // Kept as an index, since the resize may move the buffer and leave an earlier pointer
    // dangling.
    const size_t at = bytes.size();
    bytes.resize(at + cb);
    WriteWord(&bytes[at], cb);
    bytes[at + 2] = kind;
    if (!data.empty())
        std::memcpy(&bytes[at + 3], data.data(), data.size());
    return true;
}

void Terminate(std::vector<BYTE>& bytes)
{
    bytes.push_back(0);
    bytes.push_back(0);
}

} // namespace

WORD ItemSize(const SHITEMID* item)
{
    return item ? ReadWord(item) : 0;
}

const SHITEMID* FirstItem(LPCITEMIDLIST list)
{
    return list && ItemSize(&list->mkid) ? &list->mkid : nullptr;
}

// Null means the end was reached: the two bytes after this item are the terminator, or the item
// itself was one.
const SHITEMID* NextItem(const SHITEMID* item)
{
    const WORD cb = ItemSize(item);
    if (!cb)
        return nullptr;
    const auto* next = reinterpret_cast<const SHITEMID*>(reinterpret_cast<const BYTE*>(item) + cb);
    return ItemSize(next) ? next : nullptr;
}

UINT ListSize(LPCITEMIDLIST list)
{
    if (!list)
        return 0;
    // Starts at 2 for the terminator, so an empty list measures 2, not 0.
    UINT size = 2;
    for (const SHITEMID* item = FirstItem(list); item; item = NextItem(item))
        size += ItemSize(item);
    return size;
}

UINT ListCount(LPCITEMIDLIST list)
{
    UINT n = 0;
    for (const SHITEMID* item = FirstItem(list); item; item = NextItem(item))
        ++n;
    return n;
}

ItemKind KindOf(const SHITEMID* item)
{
    // An item of 2 bytes has a cb but no kind byte; it answers 0, which matches no ItemKind.
    return ItemSize(item) >= 3 ? ItemKind(item->abID[0]) : ItemKind(0);
}

// The view points into the list's own memory and is not null-terminated; it must not outlive the
// list.
std::string_view ItemName(const SHITEMID* item)
{
    const WORD cb = ItemSize(item);
    if (cb <= 3)
        return {};
    return {reinterpret_cast<const char*>(item->abID + 1), size_t(cb - 3)};
}

const SHITEMID* LastItem(LPCITEMIDLIST list)
{
    const SHITEMID* last = nullptr;
    for (const SHITEMID* item = FirstItem(list); item; item = NextItem(item))
        last = item;
    return last;
}

LPITEMIDLIST CreateEmptyList()
{
    std::vector<BYTE> bytes;
    Terminate(bytes);
    return AllocList(bytes);
}

LPITEMIDLIST CreateItem(ItemKind kind, std::string_view data)
{
    std::vector<BYTE> bytes;
    if (!AppendItem(bytes, kind, data))
        return nullptr;
    Terminate(bytes);
    return AllocList(bytes);
}

LPITEMIDLIST CopyList(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    const UINT size = ListSize(list);
    auto* p = static_cast<BYTE*>(SHAlloc(size));
    if (p)
        std::memcpy(p, list, size);
    return reinterpret_cast<LPITEMIDLIST>(p);
}

LPITEMIDLIST ConcatLists(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    // The first list's terminator is dropped, or the walk would stop before the second list.
    // Without a second list, 2 bytes are reserved for a fresh terminator, so two nulls give an
    // empty list.
    const UINT a = first ? ListSize(first) - 2 : 0;
    const UINT b = second ? ListSize(second) : 2;
    auto* p = static_cast<BYTE*>(SHAlloc(a + b));
    if (!p)
        return nullptr;
    if (a)
        std::memcpy(p, first, a);
    if (second)
        std::memcpy(p + a, second, b);
    else
        WriteWord(p + a, 0);
    return reinterpret_cast<LPITEMIDLIST>(p);
}

LPITEMIDLIST CopyLeading(LPCITEMIDLIST list, UINT n)
{
    if (!list)
        return nullptr;
    UINT size = 0;
    UINT i = 0;
    for (const SHITEMID* item = FirstItem(list); item && i < n; item = NextItem(item), ++i)
        size += ItemSize(item);
    auto* p = static_cast<BYTE*>(SHAlloc(size + 2));
    if (!p)
        return nullptr;
    std::memcpy(p, list, size);
    WriteWord(p + size, 0);
    return reinterpret_cast<LPITEMIDLIST>(p);
}

UINT ValidateList(const void* data, size_t bytes)
{
    if (!data)
        return 0;
    const auto* p = static_cast<const BYTE*>(data);
    size_t at = 0;
    while (at + 2 <= bytes) {
        const WORD cb = ReadWord(p + at);
        if (cb == 0)
            return UINT(at + 2);
        // A cb of 1 could not even cover its own size field. The subtraction cannot wrap, because
        // the loop condition keeps at below bytes.
        if (cb < 2 || cb > bytes - at)
            return 0;
        at += cb;
    }
    // The items ran to the end of the block with no terminator, as with the 3 bytes 03 00 01.
    return 0;
}

namespace {

// Splits an absolute path into its components, folding ".", ".." and repeated separators.
bool SplitPath(std::string_view path, std::vector<std::string>& parts)
{
    if (path.empty() || (path[0] != '/' && path[0] != '\\'))
        return false;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && (path[i] == '/' || path[i] == '\\'))
            ++i;
        size_t j = i;
        while (j < path.size() && path[j] != '/' && path[j] != '\\')
            ++j;
        const std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            // A ".." at the root is ignored, so "/../a" gives just "a". Folding is purely textual:
            // "/x/../a" drops "x" without looking at whether it is a link.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        i = j;
    }
    return true;
}

} // namespace

LPITEMIDLIST IdListFromPath(std::string_view path)
{
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return nullptr;
    std::vector<BYTE> bytes;
    // For "/a" the bytes are 3 for the root, 4 for "a" and 2 for the terminator, 9 in all.
    AppendItem(bytes, kKindRoot, {});
    std::string sofar;
    for (const std::string& part : parts) {
        sofar += '/';
        sofar += part;
        struct stat st
        {
        };
        // stat follows links, so a link to a folder is typed as a folder; any stat failure, not
        // just a missing path, gives a file.
        const bool folder = ::stat(sofar.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (!AppendItem(bytes, folder ? kKindFolder : kKindFile, part))
            return nullptr;
    }
    Terminate(bytes);
    return AllocList(bytes);
}

std::string PathFromIdList(LPCITEMIDLIST list)
{
    std::string path;
    bool anchored = false;
    for (const SHITEMID* item = FirstItem(list); item; item = NextItem(item)) {
        switch (KindOf(item)) {
        case kKindRoot:
            // The root is held as an empty string, since each component adds its own leading
            // slash; "/" is restored only at the end.
            path.clear();
            anchored = true;
            break;
        case kKindHome:
        case kKindMount:
            path = ItemName(item);
            // Trailing slashes go so that the next component does not produce a double one; an
            // anchor of "/" becomes empty, just like the root.
            while (!path.empty() && path.back() == '/')
                path.pop_back();
            anchored = true;
            break;
        // Adds nothing and does not anchor: alone it yields an empty path, while a mount item
        // after it still supplies one.
        case kKindComputer:
            break;
        case kKindFolder:
        case kKindFile:
            if (!anchored)
                return {};
            path += '/';
            path += ItemName(item);
            break;
        default:
            return {};
        }
    }
    if (!anchored)
        return {};
    return path.empty() ? std::string("/") : path;
}

std::string HomePath()
{
    return QFile::encodeName(QDir::homePath()).toStdString();
}

LPITEMIDLIST HomeIdList()
{
    return CreateItem(kKindHome, HomePath());
}

LPITEMIDLIST ComputerIdList()
{
    return CreateItem(kKindComputer, {});
}

} // namespace shell
