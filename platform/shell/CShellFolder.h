#pragma once
// A folder of the shell namespace: the desktop (home and "Computer"), "Computer" (the root and the
// mounts) or a file-system folder. Relative item lists handed in and out are one item long for
// the folder's own children; longer relative lists name deeper items.

#include "platform/shell/ShellTypes.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

// The shell's string return: this stand-in always answers UTF-8 inline text (type 2); type 0
// holds wide text and type 1 an offset into the item list.
constexpr UINT STRRET_WSTR = 0;
constexpr UINT STRRET_OFFSET = 1;
constexpr UINT STRRET_CSTR = 2;
struct STRRET
{
    UINT uType = STRRET_CSTR;
    QString wide;     // type 0
    UINT uOffset = 0; // type 1
    std::string cStr; // type 2
};

class CShellFolder
{
public:
    // The desktop folder (the empty list).
    static std::unique_ptr<CShellFolder> Desktop();
    // The folder named by an absolute list; null when it is no folder.
    static std::unique_ptr<CShellFolder> FromIdList(LPCITEMIDLIST absolute);

    ~CShellFolder();
    CShellFolder(const CShellFolder&) = delete;
    CShellFolder& operator=(const CShellFolder&) = delete;

    LPCITEMIDLIST AbsoluteIdList() const { return m_pidl; }
    // The folder's path; empty for a virtual folder.
    const std::string& Path() const { return m_path; }
    bool IsDesktop() const;

    // A path to a list relative to this folder: from the desktop an absolute path gives the
    // root-anchored absolute list; from a file-system folder a name or relative path gives the
    // items below it. E_INVALIDARG for an empty path, E_FAIL for a path outside the folder.
    HRESULT ParseDisplayName(const std::string& path, LPITEMIDLIST* ppidl) const;
    // The folder's children (one-item relative lists, SHAlloc'd), in directory order. Hidden
    // (dot) names only with SHCONTF_INCLUDEHIDDEN. E_FAIL when the folder cannot be read.
    HRESULT EnumObjects(DWORD flags, std::vector<LPITEMIDLIST>& items) const;
    HRESULT BindToObject(LPCITEMIDLIST relative, std::unique_ptr<CShellFolder>& folder) const;
    HRESULT GetDisplayNameOf(LPCITEMIDLIST relative, DWORD flags, STRRET& name) const;
    // inOut: the attributes asked on entry, those the item has of them on return.
    HRESULT GetAttributesOf(LPCITEMIDLIST relative, DWORD& inOut) const;
    // Column 0: folders first, then names without regard to case (bytes break ties), item by
    // item. Columns 1, 2 and 3 (one item each): folders first, then size in bytes, type name or
    // modification time, the name breaking ties. The order is in the result's low 16 bits
    // (CompareResultOrder).
    HRESULT CompareIDs(LPARAM column, LPCITEMIDLIST a, LPCITEMIDLIST b) const;

    // The file-system path of a relative item; empty for a virtual one.
    std::string ItemPath(LPCITEMIDLIST relative) const;

private:
    explicit CShellFolder(LPITEMIDLIST absolute);
    LPITEMIDLIST m_pidl;
    std::string m_path;
};

// The text of a display name return as UTF-8 bytes.
std::string StrRetText(const STRRET& name, LPCITEMIDLIST item);

namespace shell {
// The mounted volumes a user would open (under /media, /mnt or /run/media), not the root.
std::vector<std::string> UserMounts();
} // namespace shell
