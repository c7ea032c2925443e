/*
 * Presents the desktop, the computer and file-system folders as one tree whose places are item id
 * lists, and answers requests to list, name, describe and order the items in it. A folder owns its
 * absolute list and keeps the path worked out from it when it was made. Methods that need an
 * item's path join the relative list to the absolute one and ask the file system afresh, so
 * attributes and sort details are not cached. New folders come from Desktop, FromIdList or
 * BindToObject, and the last two refuse items that cannot be opened as folders.
 */
#include "platform/shell/CShellFolder.h"

#include "platform/shell/ItemIdList.h"

#include <QFile>
#include <QMimeDatabase>
#include <QStorageInfo>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shell;

namespace {

constexpr const char* kComputerName = "Computer";
constexpr const char* kRootName = "File System";

bool IsHiddenName(std::string_view name)
{
    return !name.empty() && name[0] == '.';
}

QString DecodeName(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// Names in natural order, as the desktop's file managers sort them: case ignored, and a run of
// digits compared as the number it writes (beach_2 before beach_10); leading zeros count only
// when the numbers are equal. Plain ASCII names (most of a folder) are compared without decoding
// them, since a sort compares each name many times.
template <typename Text, typename Fold, typename IsDigit>
int CompareNaturally(const Text& a, const Text& b, Fold fold, IsDigit isDigit)
{
    const qsizetype na = qsizetype(a.size());
    const qsizetype nb = qsizetype(b.size());
    qsizetype i = 0;
    qsizetype j = 0;
    int zeros = 0; // the first difference in leading zeros, the tie-breaker of equal numbers
    while (i < na && j < nb) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Both runs lose their leading zeros and are then compared by length before digits, so
            // numbers too long for an integer type still order correctly. For beach_10 against
            // beach_2 the runs are two digits and one digit long, so beach_2 comes first.
            qsizetype si = i;
            qsizetype sj = j;
            while (si < na && a[si] == '0')
                ++si;
            while (sj < nb && b[sj] == '0')
                ++sj;
            qsizetype ei = si;
            qsizetype ej = sj;
            while (ei < na && isDigit(a[ei]))
                ++ei;
            while (ej < nb && isDigit(b[ej]))
                ++ej;
            // More significant digits: the larger number; as many: the first digit that differs.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k])
                    return a[si + k] < b[sj + k] ? -1 : 1;
            // More leading zeros sort later, but only if nothing after them decides: a01x against
            // a1y sets zeros to 1, then x and y differ and the result is -1.
            if (!zeros && si - i != sj - j)
                zeros = si - i < sj - j ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const auto ca = fold(a[i]);
        const auto cb = fold(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < na || j < nb)
        return i < na ? 1 : -1;
    return zeros;
}

// Both names are decoded when either holds a byte of 0x80 or above, so the two sides are compared
// in the same units. A result of 0 means equal apart from case, not identical; CompareIDs settles
// that by bytes.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b)
{
    const auto ascii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (!ascii(a) || !ascii(b))
        return CompareNaturally(
            DecodeName(a), DecodeName(b), [](QChar c) { return c.toCaseFolded().unicode(); },
            [](QChar c) { return c >= u'0' && c <= u'9'; });
    return CompareNaturally(
        a, b, [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); },
        [](char c) { return c >= '0' && c <= '9'; });
}

// Home, the computer, the root and mounts count as folders as well as kKindFolder; kind 0 does
// not.
bool IsFolderKind(ItemKind kind)
{
    return kind != kKindFile && kind != 0;
}

} // namespace

// Real mounts a user would open: not the root, not the kernel's own file systems.
std::vector<std::string> shell::UserMounts()
{
    std::vector<std::string> mounts;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        const QString root = info.rootPath();
        if (!info.isValid() || !info.isReady() || root == "/")
            continue;
        if (!root.startsWith("/media/") && !root.startsWith("/mnt/") &&
            !root.startsWith("/run/media/"))
            continue;
        mounts.push_back(QFile::encodeName(root).toStdString());
    }
    return mounts;
}

// Takes over the list, which the destructor frees, so callers hand in one of their own.
CShellFolder::CShellFolder(LPITEMIDLIST absolute)
    : m_pidl(absolute), m_path(PathFromIdList(absolute))
{
}

CShellFolder::~CShellFolder()
{
    SHFree(m_pidl);
}

std::unique_ptr<CShellFolder> CShellFolder::Desktop()
{
    LPITEMIDLIST empty = CreateEmptyList();
    if (!empty)
        return nullptr;
    return std::unique_ptr<CShellFolder>(new CShellFolder(empty));
}

std::unique_ptr<CShellFolder> CShellFolder::FromIdList(LPCITEMIDLIST absolute)
{
    if (!absolute)
        return nullptr;
    const SHITEMID* last = LastItem(absolute);
    if (last && !IsFolderKind(KindOf(last)))
        return nullptr;
    LPITEMIDLIST copy = CopyList(absolute);
    if (!copy)
        return nullptr;
    std::unique_ptr<CShellFolder> folder(new CShellFolder(copy));
    // Any kind but the computer must have a path that is a directory right now; stat follows
    // links, so a link to a folder passes. Returning null here also frees the copied list through
    // the folder's destructor. The empty list skips the test, being the desktop.
    if (last && KindOf(last) != kKindComputer) {
        struct stat st
        {
        };
        if (folder->m_path.empty() || ::stat(folder->m_path.c_str(), &st) != 0 ||
            !S_ISDIR(st.st_mode))
            return nullptr;
    }
    return folder;
}

bool CShellFolder::IsDesktop() const
{
    return ListCount(m_pidl) == 0;
}

std::string CShellFolder::ItemPath(LPCITEMIDLIST relative) const
{
    LPITEMIDLIST absolute = ConcatLists(m_pidl, relative);
    std::string path = PathFromIdList(absolute);
    SHFree(absolute);
    return path;
}

HRESULT CShellFolder::ParseDisplayName(const std::string& path, LPITEMIDLIST* ppidl) const
{
    if (!ppidl)
        return E_INVALIDARG;
    *ppidl = nullptr;
    if (path.empty())
        return E_INVALIDARG;
    if (IsDesktop()) {
        *ppidl = IdListFromPath(path);
        return *ppidl ? S_OK : E_FAIL;
    }
    if (m_path.empty())
        return E_FAIL;
    const bool absolute = path[0] == '/' || path[0] == '\\';
    LPITEMIDLIST full = IdListFromPath(absolute ? path : m_path + "/" + path);
    // This folder's list is built again from its path instead of using m_pidl, which may reach the
    // same place through another kind of item, such as home, and would then differ in its bytes
    // from the start of full.
    LPITEMIDLIST mine = IdListFromPath(m_path);
    HRESULT hr = E_FAIL;
    if (full && mine) {
        // The part of the full list after this folder's own items.
        const UINT skip = ListCount(mine);
        // The list's size without its two-byte end mark. If mine takes 40 bytes, 38 must match and
        // the rest of full starts at byte 38; a path naming this folder itself leaves only the end
        // mark, an empty list.
        const UINT have = ListSize(mine) - 2;
        if (ListCount(full) >= skip && ListSize(full) >= have + 2 &&
            std::memcmp(full, mine, have) == 0) {
            const auto* rest =
                reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(full) + have);
            *ppidl = CopyList(rest);
            hr = *ppidl ? S_OK : E_OUTOFMEMORY;
        }
    }
    SHFree(full);
    SHFree(mine);
    return hr;
}

HRESULT CShellFolder::EnumObjects(DWORD flags, std::vector<LPITEMIDLIST>& items) const
{
    const bool wantFolders = flags & SHCONTF_FOLDERS;
    const bool wantFiles = flags & SHCONTF_NONFOLDERS;
    const SHITEMID* last = LastItem(m_pidl);
    // The desktop and the computer hold only folders, so a request for files alone succeeds with
    // nothing added.
    if (!last) {
        if (wantFolders) {
            items.push_back(HomeIdList());
            items.push_back(ComputerIdList());
        }
        return S_OK;
    }
    if (KindOf(last) == kKindComputer) {
        if (wantFolders) {
            items.push_back(CreateItem(kKindRoot, {}));
            for (const std::string& mount : UserMounts())
                items.push_back(CreateItem(kKindMount, mount));
        }
        return S_OK;
    }
    DIR* dir = ::opendir(m_path.c_str());
    if (!dir)
        return E_FAIL;
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (IsHiddenName(name) && !(flags & SHCONTF_INCLUDEHIDDEN))
            continue;
        bool folder = entry->d_type == DT_DIR;
        // A link's entry type says nothing of its target, and some file systems give no type at
        // all. These entries cost a stat, which follows links: a link to a folder is listed as a
        // folder, a dangling one as a file.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st
            {
            };
            folder = ::fstatat(dfd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder ? !wantFolders : !wantFiles)
            continue;
        if (LPITEMIDLIST item = CreateItem(folder ? kKindFolder : kKindFile, name))
            items.push_back(item);
    }
    ::closedir(dir);
    return S_OK;
}

HRESULT CShellFolder::BindToObject(LPCITEMIDLIST relative,
                                   std::unique_ptr<CShellFolder>& folder) const
{
    folder.reset();
    LPITEMIDLIST absolute = ConcatLists(m_pidl, relative);
    if (!absolute)
        return E_OUTOFMEMORY;
    folder = FromIdList(absolute);
    SHFree(absolute);
    return folder ? S_OK : E_FAIL;
}

HRESULT CShellFolder::GetDisplayNameOf(LPCITEMIDLIST relative, DWORD flags, STRRET& name) const
{
    name = STRRET{};
    const SHITEMID* last = LastItem(relative);
    if (!relative)
        return E_INVALIDARG;
    if (flags & SHGDN_FORPARSING && !(flags & SHGDN_INFOLDER)) {
        name.cStr = ItemPath(relative);
        if (!name.cStr.empty())
            return S_OK;
    }
    switch (int(KindOf(last))) {
    case 0:
        // With no item the question is about this folder itself: the desktop has a name, and other
        // folders succeed with an empty text.
        name.cStr = IsDesktop() && !last ? "Desktop" : "";
        return last ? E_FAIL : S_OK;
    case kKindRoot:
        name.cStr = kRootName;
        break;
    case kKindHome:
        name.cStr = "Home";
        break;
    case kKindComputer:
        name.cStr = kComputerName;
        break;
    case kKindMount: {
        // A mount item's name is its whole path, so only the last part is shown: /mnt/usb gives
        // usb.
        const std::string_view path = ItemName(last);
        name.cStr = std::string(path.substr(path.find_last_of('/') + 1));
        break;
    }
    default:
        name.cStr = ItemName(last);
        break;
    }
    return S_OK;
}

HRESULT CShellFolder::GetAttributesOf(LPCITEMIDLIST relative, DWORD& inOut) const
{
    const SHITEMID* last = LastItem(relative);
    if (!last) {
        inOut &= SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        return S_OK;
    }
    const ItemKind kind = KindOf(last);
    if (kind == kKindComputer) {
        inOut &= SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        return S_OK;
    }
    const std::string path = ItemPath(relative);
    struct stat st
    {
    };
    struct stat lst
    {
    };
    // lstat lets a dangling link still be described; its target then fails to resolve and it is
    // not reported as a folder.
    if (path.empty() || ::lstat(path.c_str(), &lst) != 0)
        return E_FAIL;
    // Only a link's target is looked up again; and the access checks run only for the
    // attributes asked for (a folder's fill asks for each of thousands of items).
    const bool resolved = S_ISLNK(lst.st_mode) ? ::stat(path.c_str(), &st) == 0 : (st = lst, true);
    const bool folder = resolved && S_ISDIR(st.st_mode);
    DWORD have = SFGAO_FILESYSTEM | SFGAO_CANLINK;
    if (folder)
        have |= SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
    if (S_ISLNK(lst.st_mode))
        have |= SFGAO_LINK;
    // Only plain files and folders are judged by a leading dot, since a mount's item name is a
    // path and the root's is empty.
    if (IsHiddenName(ItemName(last)) && (kind == kKindFolder || kind == kKindFile))
        have |= SFGAO_HIDDEN;
    // Read-only as the mode says, even for a user who may write anything.
    if ((inOut & SFGAO_READONLY) && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
        have |= SFGAO_READONLY;
    if ((inOut & SFGAO_CANCOPY) && ::access(path.c_str(), R_OK) == 0)
        have |= SFGAO_CANCOPY;
    // Moving, renaming and deleting change the folder that holds the item, so write access is
    // tested on the parent. For /file the cut leaves an empty text, which stands for the root.
    const std::string parent = path.substr(0, path.find_last_of('/'));
    if ((inOut & (SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE)) && (kind == kKindFolder || kind == kKindFile)) {
        if (::access(parent.empty() ? "/" : parent.c_str(), W_OK) == 0)
            have |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
    }
    inOut &= have;
    return S_OK;
}

namespace {

// What columns 1-3 sort by: size in bytes, type name, modification time.
struct DetailKeys
{
    bool read = false;
    qint64 size = 0;
    QString type;
    qint64 mtime = 0;
};

DetailKeys detailKeysOf(const std::string& path, bool folder)
{
    DetailKeys keys;
    struct stat st = {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return keys;
    keys.read = true;
    // Folders get size 0 and an empty type, so among themselves those two columns leave the order
    // to the name.
    keys.size = folder ? 0 : qint64(st.st_size);
    keys.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // MatchExtension goes by the file name alone; reading contents would make sorting a large
    // folder slow.
    if (!folder)
        keys.type = QMimeDatabase().mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(path)),
                                                    QMimeDatabase::MatchExtension)
                        .comment();
    return keys;
}

int compareDetail(LPARAM column, const DetailKeys& a, const DetailKeys& b)
{
    switch (column) {
    case 1: return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    case 2: return a.type.compare(b.type, Qt::CaseInsensitive);
    case 3: return a.mtime < b.mtime ? -1 : a.mtime > b.mtime ? 1 : 0;
    default: return 0;
    }
}

} // namespace

HRESULT CShellFolder::CompareIDs(LPARAM column, LPCITEMIDLIST a, LPCITEMIDLIST b) const
{
    if (!a || !b)
        return E_INVALIDARG;
    // Size, type and date: folders first, then the detail of the items; the name breaks ties.
    if (column >= 1 && column <= 3) {
        const SHITEMID* ia = FirstItem(a);
        const SHITEMID* ib = FirstItem(b);
        if (ia && ib && !NextItem(ia) && !NextItem(ib)) {
            const bool fa = IsFolderKind(KindOf(ia));
            const bool fb = IsFolderKind(KindOf(ib));
            if (fa != fb)
                return MakeCompareResult(fa ? -1 : 1);
            const int order = compareDetail(column, detailKeysOf(ItemPath(a), fa), detailKeysOf(ItemPath(b), fb));
            if (order)
                return MakeCompareResult(order < 0 ? -1 : 1);
        }
        return CompareIDs(0, a, b);
    }
    const SHITEMID* ia = FirstItem(a);
    const SHITEMID* ib = FirstItem(b);
    for (; ia && ib; ia = NextItem(ia), ib = NextItem(ib)) {
        // Folder against file is settled before the kinds' own numbers are compared, so those
        // cannot put a file ahead of a folder.
        const bool fa = IsFolderKind(KindOf(ia));
        const bool fb = IsFolderKind(KindOf(ib));
        if (fa != fb)
            return MakeCompareResult(fa ? -1 : 1);
        if (KindOf(ia) != KindOf(ib))
            return MakeCompareResult(KindOf(ia) < KindOf(ib) ? -1 : 1);
        const std::string_view na = ItemName(ia);
        const std::string_view nb = ItemName(ib);
        if (na == nb)
            continue;
        const int order = CompareNamesIgnoringCase(na, nb);
        if (order)
            return MakeCompareResult(order);
        // The names differ only in case here, as Readme and readme do; the byte order puts R
        // (0x52) before r (0x72), so that 0 is left for identical lists alone.
        return MakeCompareResult(na < nb ? -1 : 1);
    }
    // A list that is the start of the other comes first, so a folder precedes what is inside it.
    if (ia || ib)
        return MakeCompareResult(ia ? 1 : -1);
    return MakeCompareResult(0);
}

std::string StrRetText(const STRRET& name, LPCITEMIDLIST item)
{
    switch (name.uType) {
    case STRRET_WSTR:
        return name.wide.toStdString();
    case STRRET_OFFSET: {
        const UINT size = ListSize(item);
        // The offset has to fall inside the list, and the text ends at its null or at the list's
        // end: with size 20 and offset 14 at most 6 bytes are taken.
        if (!item || name.uOffset >= size)
            return {};
        const char* text = reinterpret_cast<const char*>(item) + name.uOffset;
        return std::string(text, strnlen(text, size - name.uOffset));
    }
    case STRRET_CSTR:
        return name.cStr;
    default:
        return {};
    }
}
