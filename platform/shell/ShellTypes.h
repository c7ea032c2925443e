#pragma once
// Item id lists and the shell's flag words as the shell controls use them. The list layout is the
// published one (stored histories and the "Shell IDList Array" clipboard payload carry it): items
// of a 16-bit little-endian byte count that counts itself, then the item's data; a 16-bit zero
// ends the list. The empty list names the desktop.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SHITEMID
{
    WORD cb;
    BYTE abID[1];
};
struct ITEMIDLIST
{
    SHITEMID mkid;
};
#pragma pack(pop)

using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
// CompareIDs answers its order (-1, 0, 1) in the low 16 bits of a success code.
constexpr HRESULT MakeCompareResult(int order)
{
    return HRESULT(uint16_t(int16_t(order < 0 ? -1 : order > 0 ? 1 : 0)));
}
constexpr int CompareResultOrder(HRESULT hr)
{
    return int16_t(uint16_t(hr & 0xFFFF));
}

// Attributes of an item (GetAttributesOf, SHGetFileInfo with SHGFI_ATTRIBUTES).
constexpr DWORD SFGAO_CANCOPY = 0x1;
constexpr DWORD SFGAO_CANMOVE = 0x2;
constexpr DWORD SFGAO_CANLINK = 0x4;
constexpr DWORD SFGAO_CANRENAME = 0x10;
constexpr DWORD SFGAO_CANDELETE = 0x20;
constexpr DWORD SFGAO_LINK = 0x10000;
constexpr DWORD SFGAO_READONLY = 0x40000;
constexpr DWORD SFGAO_HIDDEN = 0x80000;
constexpr DWORD SFGAO_FOLDER = 0x20000000;
constexpr DWORD SFGAO_FILESYSTEM = 0x40000000;
constexpr DWORD SFGAO_HASSUBFOLDER = 0x80000000;

// Display name kinds.
constexpr DWORD SHGDN_NORMAL = 0x0;
constexpr DWORD SHGDN_INFOLDER = 0x1;
constexpr DWORD SHGDN_FORPARSING = 0x8000;

// What EnumObjects lists.
constexpr DWORD SHCONTF_FOLDERS = 0x20;
constexpr DWORD SHCONTF_NONFOLDERS = 0x40;
constexpr DWORD SHCONTF_INCLUDEHIDDEN = 0x80;

// SHGetFileInfo requests.
constexpr UINT SHGFI_SMALLICON = 0x1;
constexpr UINT SHGFI_OPENICON = 0x2;
constexpr UINT SHGFI_PIDL = 0x8;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x10;
constexpr UINT SHGFI_ICON = 0x100;
constexpr UINT SHGFI_DISPLAYNAME = 0x200;
constexpr UINT SHGFI_TYPENAME = 0x400;
constexpr UINT SHGFI_ATTRIBUTES = 0x800;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

// The shell allocator: plain malloc and free, so that any holder can free what it was given.
void* SHAlloc(size_t size);
void SHFree(void* memory);
