#pragma once
// Item id lists over file-system paths. An item's data is a kind byte and then, for a folder or a
// file, the name's file-system bytes exactly (a name that is not UTF-8 comes back unchanged); an
// anchor item holds the absolute path it stands for. A file-system list starts with an anchor
// (the root, the home folder or a mount) and has one item per component. Parsing always anchors
// at the root, so equal paths give equal bytes.
//
// Every list returned here is allocated with SHAlloc; the caller frees it with SHFree.

#include "platform/shell/ShellTypes.h"

#include <string>
#include <string_view>

namespace shell {

enum ItemKind : BYTE
{
    kKindRoot = 0x01,     // "/"; no further data
    kKindHome = 0x02,     // data: the home folder's absolute path
    kKindMount = 0x03,    // data: the mount point's absolute path
    kKindComputer = 0x04, // the virtual folder listing the root and the mounts
    kKindFolder = 0x31,   // data: the folder's name
    kKindFile = 0x32,     // data: the file's name
};

// Reading and walking (all accept null and answer 0, null or empty then).
WORD ItemSize(const SHITEMID* item);
const SHITEMID* FirstItem(LPCITEMIDLIST list);
const SHITEMID* NextItem(const SHITEMID* item);
// Bytes of the list including its terminator; 0 for null.
UINT ListSize(LPCITEMIDLIST list);
UINT ListCount(LPCITEMIDLIST list);
ItemKind KindOf(const SHITEMID* item);
// The data after the kind byte (the name or the anchor's path).
std::string_view ItemName(const SHITEMID* item);
const SHITEMID* LastItem(LPCITEMIDLIST list);

// Building. A name longer than an item can hold (65532 bytes) gives null.
LPITEMIDLIST CreateEmptyList();
LPITEMIDLIST CreateItem(ItemKind kind, std::string_view data);
LPITEMIDLIST CopyList(LPCITEMIDLIST list);
// The first list without its terminator, then all of the second; a null first is empty.
LPITEMIDLIST ConcatLists(LPCITEMIDLIST first, LPCITEMIDLIST second);
// The first n items (n >= count: all of them).
LPITEMIDLIST CopyLeading(LPCITEMIDLIST list, UINT n);

// Checks a block that claims to be a list: every cb at least 2 and inside the block, a
// terminator before the end. Returns the list's size, or 0 when the block is not a list.
UINT ValidateList(const void* data, size_t bytes);

// An absolute path (bytes; "\" is taken as "/", "." and ".." and repeated separators folded) to a
// list anchored at the root; components that exist are typed folder or file by what they are, a
// missing one as a file. Null for an empty or relative path.
LPITEMIDLIST IdListFromPath(std::string_view path);
// The file-system path of an absolute list; empty for a virtual folder (the desktop, "Computer")
// or a list that is not a file-system list.
std::string PathFromIdList(LPCITEMIDLIST list);
// The anchors.
LPITEMIDLIST HomeIdList();
LPITEMIDLIST ComputerIdList();
std::string HomePath();

} // namespace shell
