/*
 * Answers questions about item lists and the folders they belong to, mostly by handing the work to
 * the shell helpers and adding null checks and fallbacks. Where a method takes a folder, null
 * stands for the desktop folder held in m_desktop. Text and lists handed out come from the shell
 * allocator, so Free has to release them. Display names pass through a STRRET, which StrRetToStr
 * or StrRetToCString turns into text. GetDropEffects is the one method that parses raw bytes, and
 * it checks each count and offset before using it.
 */
#include "shellitems/CShellPidl.h"

#include "shellitems/ClipboardData.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathText.h"
#include "platform/shell/ShellFileInfo.h"

#include <QFile>
#include <QMimeData>

#include <cstring>

namespace {

char* AllocText(const std::string& text)
{
    // One byte more than the text, so that the copy takes the terminating zero with it.
    auto* p = static_cast<char*>(SHAlloc(text.size() + 1));
    if (p)
        std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

std::string EncodedPath(const QString& path)
{
    return shell::PathString(path);
}

// Copies the bytes instead of casting the pointer, because p may be unaligned.
uint32_t ReadDword(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

QString ShellIdListArrayFormat()
{
    return RegisteredFormatName("Shell IDList Array");
}

QString UniformResourceLocatorFormat()
{
    return RegisteredFormatName("UniformResourceLocator");
}

CShellPidl::CShellPidl() : m_desktop(CShellFolder::Desktop()) {}

CShellPidl::~CShellPidl() = default;

int CShellPidl::HandleMenuMsg(void*, CShellFolder*, LPCITEMIDLIST, UINT, WPARAM, LPARAM)
{
    return 0;
}

// An unknown type is a success with null text, so a caller has to look at the pointer as well as
// the result.
HRESULT CShellPidl::StrRetToStr(const STRRET& strRet, LPCITEMIDLIST item, char** text)
{
    if (!text)
        return E_INVALIDARG;
    *text = nullptr;
    if (strRet.uType > STRRET_CSTR)
        return S_OK;
    *text = AllocText(StrRetText(strRet, item));
    return *text ? S_OK : E_FAIL;
}

// Goes from the link item to its path, on to the target's path, then to an item list whose name
// the desktop folder supplies. The desktop is asked even when a folder was passed, since the new
// list does not start from that folder.
HRESULT CShellPidl::GetLinkTargetName(CShellFolder* folder, LPCITEMIDLIST item, char** text)
{
    if (!text)
        return E_INVALIDARG;
    *text = nullptr;
    CShellFolder* in = folder ? folder : m_desktop.get();
    if (!in || !item)
        return E_INVALIDARG;
    const std::string target = ResolveShortcutPath(in->ItemPath(item));
    if (target.empty())
        return E_FAIL;
    LPITEMIDLIST pidl = shell::IdListFromPath(target);
    STRRET name;
    const HRESULT hr = pidl ? m_desktop->GetDisplayNameOf(pidl, SHGDN_NORMAL, name) : E_FAIL;
    if (SUCCEEDED(hr))
        StrRetToStr(name, pidl, text);
    Free(pidl);
    // StrRetToStr can leave the text null although hr is a success; that case becomes E_FAIL here.
    return FAILED(hr) ? hr : (*text ? S_OK : E_FAIL);
}

HRESULT CShellPidl::GetItemUrl(CShellFolder* folder, LPCITEMIDLIST item, QString& url)
{
    url.clear();
    CShellFolder* in = folder ? folder : m_desktop.get();
    if (!in || !item)
        return E_INVALIDARG;
    url = ReadShortcutUrl(in->ItemPath(item));
    return url.isEmpty() ? E_FAIL : S_OK;
}

HRESULT CShellPidl::GetShortcutUrl(const QString& path, char** text)
{
    if (!text)
        return E_INVALIDARG;
    const QString url = ReadShortcutUrl(EncodedPath(path));
    *text = url.isEmpty() ? nullptr : AllocText(url.toStdString());
    return *text ? S_OK : E_FAIL;
}

HRESULT CShellPidl::ResolveShortcut(void*, const QString& path, char** text)
{
    if (!text)
        return E_INVALIDARG;
    const std::string target = ResolveShortcutPath(EncodedPath(path));
    *text = target.empty() ? nullptr : AllocText(target);
    return *text ? S_OK : E_FAIL;
}

HRESULT CShellPidl::ParseDisplayName(const QString& path, LPITEMIDLIST* list, CShellFolder* folder)
{
    CShellFolder* in = folder ? folder : m_desktop.get();
    if (!in)
        return E_FAIL;
    return in->ParseDisplayName(EncodedPath(path), list);
}

// The name is cleared first and stays empty on failure. A name of unknown type also leaves it
// empty but returns S_OK, whereas StrRetToCString answers FALSE for it.
HRESULT CShellPidl::GetDisplayName(LPCITEMIDLIST item, QString& name, CShellFolder* folder,
                                   DWORD flags)
{
    name.clear();
    CShellFolder* in = folder ? folder : m_desktop.get();
    if (!in)
        return E_FAIL;
    STRRET ret;
    const HRESULT hr = in->GetDisplayNameOf(item, flags, ret);
    if (FAILED(hr))
        return hr;
    char* text = nullptr;
    StrRetToStr(ret, item, &text);
    if (text)
        name = QFile::decodeName(text);
    Free(text);
    return S_OK;
}

HRESULT CShellPidl::GetUrlFromDataObject(const QMimeData* data, QString& url)
{
    url.clear();
    const QString format = UniformResourceLocatorFormat();
    if (!data || !data->hasFormat(format))
        return E_FAIL;
    // The text ends at the first zero byte or at the end of the data, whichever comes first. A
    // CCF_String payload of "abc" is 7 bytes long, 3 of text and 4 zeros, and gives "abc".
    const QByteArray bytes = data->data(format);
    url = QString::fromLocal8Bit(bytes.constData(),
                                 qsizetype(strnlen(bytes.constData(), size_t(bytes.size()))));
    return S_OK;
}

UINT CShellPidl::GetSize(LPCITEMIDLIST list)
{
    return shell::ListSize(list);
}

UINT CShellPidl::CountItems(LPCITEMIDLIST list)
{
    return shell::ListCount(list);
}

// Steps over one item by its own size. It does not test for the end of the list, so the caller has
// to know that an item is there.
LPCITEMIDLIST CShellPidl::NextItem(LPCITEMIDLIST item)
{
    if (!item)
        return nullptr;
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(item) +
                                           shell::ItemSize(&item->mkid));
}

LPITEMIDLIST CShellPidl::CopyIdList(LPCITEMIDLIST list)
{
    return shell::CopyList(list);
}

LPITEMIDLIST CShellPidl::CopyItem(LPCITEMIDLIST list, int n)
{
    if (!list)
        return nullptr;
    const UINT count = CountItems(list);
    if (n > 0 && count == 0)
        return nullptr;
    const SHITEMID* item = &list->mkid;
    // The walk stops at the last item: n = 3 in a list of five steps twice to the third, n = 5 in
    // a list of two steps once to the second. With n = 0 or 1 it does not step at all.
    for (int i = 1; i < n && i < int(count); ++i)
        item = shell::NextItem(item);
    const LPITEMIDLIST one = shell::CopyLeading(reinterpret_cast<LPCITEMIDLIST>(item), 1);
    return one;
}

LPITEMIDLIST CShellPidl::CopyLastItem(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    // An empty list has no last item and yields a new empty list, while CopyItem with n > 0 yields
    // null for it.
    const SHITEMID* last = shell::LastItem(list);
    if (!last)
        return shell::CreateEmptyList();
    return shell::CopyLeading(reinterpret_cast<LPCITEMIDLIST>(last), 1);
}

LPITEMIDLIST CShellPidl::CopyLeadingItems(LPCITEMIDLIST list, int n)
{
    // Testing n before the cast matters, as -1 would become a huge unsigned count.
    if (!list || n <= 0)
        return nullptr;
    return shell::CopyLeading(list, UINT(n));
}

LPITEMIDLIST CShellPidl::Concat(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    return shell::ConcatLists(first, second);
}

// Compares byte for byte, sizes first so that memcmp stays inside both lists. A null list equals
// nothing, not even another null.
BOOL CShellPidl::IsSameIdList(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    if (!a || !b)
        return FALSE;
    const UINT size = GetSize(a);
    return size == GetSize(b) && std::memcmp(a, b, size) == 0;
}

// Leaves the comparison to the folder, so the answer rests on the folder's own ordering and not on
// equal bytes as in IsSameIdList. The order is carried inside a successful result, which is why
// both parts are tested.
BOOL CShellPidl::IsEqualInFolder(CShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) const
{
    CShellFolder* in = folder ? folder : m_desktop.get();
    if (!a || !b || !in)
        return FALSE;
    const HRESULT hr = in->CompareIDs(0, a, b);
    return SUCCEEDED(hr) && CompareResultOrder(hr) == 0;
}

void CShellPidl::Free(void* memory)
{
    SHFree(memory);
}

// The result points into this object: it must not be freed and is valid only as long as the object
// lives.
LPCITEMIDLIST CShellPidl::GetEmptyIdList() const
{
    return reinterpret_cast<LPCITEMIDLIST>(m_emptyIdList);
}

// Compares object identity. BindToFolder returns m_desktop itself for an empty list, so its result
// passes this test.
BOOL CShellPidl::IsDesktopFolder(const CShellFolder* folder) const
{
    return !folder || folder == m_desktop.get();
}

std::shared_ptr<CShellFolder> CShellPidl::BindToFolder(LPCITEMIDLIST list) const
{
    if (!list || CountItems(list) == 0)
        return m_desktop;
    return CShellFolder::FromIdList(list);
}

DWORD CShellPidl::GetAttributes(CShellFolder* folder, LPCITEMIDLIST item) const
{
    CShellFolder* in = folder ? folder : m_desktop.get();
    // The mask goes in as the abilities asked about and comes back as those the item has.
    DWORD attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
    if (!in || FAILED(in->GetAttributesOf(item, attributes)))
        return 7;
    return attributes;
}

// The block holds a count, then count + 1 offsets from its start, then the lists; offset 0 leads
// to the parent folder and the others to items relative to it. The parent is bound first, then
// each item's abilities narrow the result.
DWORD CShellPidl::GetDropEffects(const QMimeData* data) const
{
    const QString format = ShellIdListArrayFormat();
    if (!data || !data->hasFormat(format))
        return 7;
    const QByteArray block = data->data(format);
    const char* base = block.constData();
    const uint64_t size = uint64_t(block.size());
    if (size < 4)
        return 7;
    // Held in 64 bits so that four times the count cannot overflow. In a block of 4 to 7 bytes the
    // subtraction in the first test wraps to a huge number, and the second test rejects the block:
    // even a count of 0 needs 8 bytes.
    const uint64_t count = ReadDword(base);
    // The count and its offsets must lie inside the block.
    if (count > (size - 4) / 4 - 1 || 4 + 4 * (count + 1) > size)
        return 7;
    // Valid for k up to count, whose offsets the check above has placed inside the block. The list
    // itself must also be whole within the bytes that remain after its offset.
    auto listAt = [&](uint64_t k) -> LPCITEMIDLIST {
        const uint64_t offset = ReadDword(base + 4 + 4 * k);
        if (offset >= size || !shell::ValidateList(base + offset, size_t(size - offset)))
            return nullptr;
        return reinterpret_cast<LPCITEMIDLIST>(base + offset);
    };
    LPCITEMIDLIST parentList = listAt(0);
    if (!parentList)
        return 7;
    // The block's bytes are copied before they are read as lists (they may be unaligned).
    LPITEMIDLIST parentCopy = CopyIdList(parentList);
    const std::shared_ptr<CShellFolder> parent = BindToFolder(parentCopy);
    Free(parentCopy);
    if (!parent)
        return 7;
    DWORD effects = 7;
    // Starts at 1 because entry 0 is the parent. Items allowing 5 (copy, link) and 3 (copy, move)
    // leave 7 & 5 & 3 = 1, copy alone. An item whose abilities are zero or cannot be read does not
    // narrow the result, but a damaged list ends the loop with 7.
    for (uint64_t i = 1; i <= count; ++i) {
        LPCITEMIDLIST item = listAt(i);
        if (!item)
            return 7;
        LPITEMIDLIST copy = CopyIdList(item);
        DWORD attributes = 7;
        if (copy && SUCCEEDED(parent->GetAttributesOf(copy, attributes)) && attributes)
            effects &= attributes;
        Free(copy);
    }
    return effects;
}

// Flags of 0 select the small system icon. A failed lookup gives 0, which a caller cannot tell
// from a real index 0.
int CShellPidl::GetIconIndex(LPCITEMIDLIST list, UINT flags)
{
    SHFILEINFO info;
    if (!flags)
        flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    if (!SHGetFileInfo(list, 0, info, flags | SHGFI_PIDL))
        return 0;
    return info.iIcon;
}

void CShellPidl::GetIconIndexes(LPCITEMIDLIST list, int& normal, int& open)
{
    normal = GetIconIndex(list, SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON);
    open = GetIconIndex(list, SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_OPENICON);
}

void CShellPidl::GetFileDisplayName(LPCITEMIDLIST list, QString& name)
{
    SHFILEINFO info;
    SHGetFileInfo(list, 0, info, SHGFI_DISPLAYNAME | SHGFI_PIDL);
    name = info.szDisplayName;
}

// On FALSE the caller's text is left as it was.
BOOL CShellPidl::StrRetToCString(CShellFolder* folder, LPCITEMIDLIST item, DWORD flags,
                                 QString& text) const
{
    CShellFolder* in = folder ? folder : m_desktop.get();
    STRRET ret;
    if (!in || FAILED(in->GetDisplayNameOf(item, flags, ret)) || ret.uType > STRRET_CSTR)
        return FALSE;
    text = QFile::decodeName(QByteArray::fromStdString(StrRetText(ret, item)));
    return TRUE;
}
