/*
 * Answers what a file list shows of an item (name, type text, attributes, icon number) and finds
 * where shortcut files lead. Both SHGetFileInfo forms first settle whether the item is a folder,
 * then share FileInfo, which turns the name into a MIME type and that type into a number from
 * CSystemImageList. A number becomes a picture only later, in CSystemImageList::Icon, by way of
 * the theme and then the fallbacks. The MIME cache and the type list have a mutex each; the theme
 * and icon caches have none and must stay on the user-interface thread.
 */
#include "platform/shell/ShellFileInfo.h"

#include "platform/shell/CShellFolder.h"
#include "platform/shell/ItemIdList.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPalette>
#include <QSettings>
#include <QUrl>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFileType = QStringLiteral("application/octet-stream");
const QString kFolderType = QStringLiteral("inode/directory");
const QString kOpenFolderType = QStringLiteral("inode/directory+open");

// The MIME type by extension, and its comment, each looked up once per name.
struct TypeCache
{
    std::mutex lock;
    QMimeDatabase db;
    std::unordered_map<QString, QString> comments;
};

TypeCache& Types()
{
    static TypeCache cache;
    return cache;
}

// A name the database does not know gives an empty comment, which is kept like the others.
QString TypeComment(const QString& mimeName)
{
    TypeCache& cache = Types();
    std::lock_guard lock(cache.lock);
    auto it = cache.comments.find(mimeName);
    if (it != cache.comments.end())
        return it->second;
    const QString comment = cache.db.mimeTypeForName(mimeName).comment();
    cache.comments.emplace(mimeName, comment);
    return comment;
}

// Matches the name alone, so the file need not exist; a name that no pattern fits comes out as
// application/octet-stream.
QString MimeTypeOfName(const QString& name)
{
    TypeCache& cache = Types();
    std::lock_guard lock(cache.lock);
    return cache.db.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
}

std::string LastComponent(const std::string& path)
{
    // A path ending in a slash gives an empty name: "/home/a/" yields "", "/home/a" yields "a".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A theme's icon folders with their pixel sizes: index.theme's "Directories", each named after
// its size ("places/16"). Read once per theme, on the user-interface thread.
const std::vector<std::pair<QString, int>>& ThemeFolders(const QString& theme)
{
    static std::unordered_map<QString, std::vector<std::pair<QString, int>>> themes;
    // The empty entry goes in before the search, so a theme found nowhere is not searched for
    // again. References into this map survive later insertions, which lets callers hold the
    // result.
    auto [it, added] = themes.try_emplace(theme);
    if (added)
        for (const QString& base : QIcon::themeSearchPaths()) {
            const QString root = base + '/' + theme;
            if (!QFileInfo::exists(root + "/index.theme"))
                continue;
            const QSettings index(root + "/index.theme", QSettings::IniFormat);
            for (const QString& folder : index.value("Icon Theme/Directories").toStringList()) {
                bool ok = false;
                // Only a last part that is a number counts: "places/16" gives 16, while
                // "16x16/places" fails the conversion and is skipped.
                const int size = folder.section('/', -1).toInt(&ok);
                if (ok)
                    it->second.emplace_back(root + '/' + folder, size);
            }
        }
    return it->second;
}

// The named icon in every size one theme has; null when the theme has none.
QIcon IconOfTheme(const QString& theme, const QString& name)
{
    QIcon icon;
    for (const auto& [folder, size] : ThemeFolders(theme))
        for (const char* extension : {".svg", ".png"})
            if (const QString file = folder + '/' + name + extension; QFileInfo::exists(file)) {
                // The .svg is tried first, and the break keeps a .png in the same folder from
                // being added for the same size.
                icon.addFile(file, QSize(size, size));
                break;
            }
    return icon;
}

// Lists and trees draw on the light base colour. A dark theme's small glyphs are light, made for
// dark window backgrounds, and all but vanish there: its light sibling ("breeze" beside
// "breeze-dark") draws them instead.
QString BaseThemeName()
{
    // "breeze-dark" loses its last five characters and becomes "breeze". Nothing here checks that
    // the sibling is installed; ThemeIcon copes when it is not.
    QString theme = QIcon::themeName();
    if (QGuiApplication::palette().color(QPalette::Base).lightness() >= 128 && theme.endsWith("-dark"))
        theme.chop(5);
    return theme;
}

} // namespace

CSystemImageList::CSystemImageList()
{
    // The order must match kFileIndex, kFolderIndex and kOpenFolderIndex: the types land at 0, 1
    // and 2.
    for (const QString& type : {kFileType, kFolderType, kOpenFolderType}) {
        m_index.emplace(type, int(m_types.size()));
        m_types.push_back(type);
    }
}

CSystemImageList& CSystemImageList::Instance()
{
    static CSystemImageList list;
    return list;
}

int CSystemImageList::IndexOf(const QString& mimeType)
{
    // Search and append happen under one lock, so two threads asking for a new type get the same
    // number. Entries are never removed or moved, which keeps numbers already handed out valid;
    // the first type added after the fixed three gets 3.
    std::lock_guard lock(m_lock);
    auto it = m_index.find(mimeType);
    if (it != m_index.end())
        return it->second;
    const int index = int(m_types.size());
    m_types.push_back(mimeType);
    m_index.emplace(mimeType, index);
    return index;
}

int CSystemImageList::Count() const
{
    std::lock_guard lock(m_lock);
    return int(m_types.size());
}

QString CSystemImageList::MimeTypeAt(int index) const
{
    // The name is copied out under the lock, since an append may move the vector's storage.
    std::lock_guard lock(m_lock);
    return index >= 0 && index < int(m_types.size()) ? m_types[size_t(index)] : QString();
}

QIcon CSystemImageList::Icon(int index) const
{
    const QString type = MimeTypeAt(index);
    if (type.isEmpty())
        return {};
    // A prefix test, so that "inode/directory+open" counts as a folder too.
    const bool folder = type.startsWith(kFolderType);
    const QIcon fallback = folder ? m_folderFallback : m_fileFallback;
    if (type == kOpenFolderType)
        return ThemeIcon("folder-open", ThemeIcon("folder", fallback));
    QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForName(type);
    // The inner call runs first and its result serves as the outer call's fallback: exact icon,
    // then generic icon, then the registered one.
    return ThemeIcon(mime.iconName(), ThemeIcon(mime.genericIconName(), fallback));
}

QIcon CSystemImageList::ThemeIcon(const QString& name, const QIcon& fallback) const
{
    const QString theme = BaseThemeName();
    if (theme == QIcon::themeName())
        return QIcon::fromTheme(name, fallback);
    static std::unordered_map<QString, QIcon> icons;
    // The key holds no fallback, so a missing icon is stored as null and each call gets the
    // fallback it passed itself.
    auto [it, added] = icons.try_emplace(theme + '\n' + name);
    if (added) {
        it->second = IconOfTheme(theme, name);
        // What the sibling lacks comes from the theme itself (and the themes it inherits).
        if (it->second.isNull() && QIcon::hasThemeIcon(name))
            it->second = QIcon::fromTheme(name);
    }
    return it->second.isNull() ? fallback : it->second;
}

void CSystemImageList::SetFallbackIcons(const QIcon& file, const QIcon& folder)
{
    std::lock_guard lock(m_lock);
    m_fileFallback = file;
    m_folderFallback = folder;
}

namespace {

uintptr_t FileInfo(const std::string& path, const QString& displayName, bool folder,
                   DWORD attributes, SHFILEINFO& info, UINT flags)
{
    // Fields of info whose flag is not set are left as the caller had them. The name made here is
    // shown only when displayName is empty, as it is for the path form.
    const QString name = QFile::decodeName(QByteArray::fromStdString(LastComponent(path)));
    QString mimeType;
    if (flags & (SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_ICON))
        mimeType = folder ? kFolderType : MimeTypeOfName(name);
    if (flags & SHGFI_DISPLAYNAME)
        info.szDisplayName = displayName.isEmpty() ? name : displayName;
    if (flags & SHGFI_TYPENAME)
        info.szTypeName = TypeComment(mimeType);
    if (flags & SHGFI_ATTRIBUTES)
        info.dwAttributes = attributes;
    if (flags & (SHGFI_SYSICONINDEX | SHGFI_ICON)) {
        if (folder && (flags & SHGFI_OPENICON))
            info.iIcon = CSystemImageList::kOpenFolderIndex;
        else
            info.iIcon = CSystemImageList::Instance().IndexOf(mimeType);
        // The added 1 keeps index 0, the plain file, apart from the 0 that means failure. With
        // SHGFI_ICON alone iIcon is filled but the answer is 1.
        if (flags & SHGFI_SYSICONINDEX)
            return uintptr_t(info.iIcon) + 1;
    }
    return 1;
}

} // namespace

uintptr_t SHGetFileInfo(const std::string& path, DWORD attributes, SHFILEINFO& info, UINT flags)
{
    bool folder = attributes & SFGAO_FOLDER;
    DWORD have = 0;
    if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
        LPITEMIDLIST pidl = shell::IdListFromPath(path);
        if (!pidl)
            return 0;
        auto desktop = CShellFolder::Desktop();
        // The mask goes in as the attributes wanted and comes back as those the item has.
        have = (flags & SHGFI_ATTRIBUTES) ? 0xFFFFFFFF : SFGAO_FOLDER;
        const HRESULT hr = desktop ? desktop->GetAttributesOf(pidl, have) : E_FAIL;
        // The list belongs to this function and is freed before the result is tested, so the
        // failure return does not leak it.
        SHFree(pidl);
        if (FAILED(hr))
            return 0;
        folder = have & SFGAO_FOLDER;
    }
    return FileInfo(path, {}, folder, have, info, flags);
}

uintptr_t SHGetFileInfo(LPCITEMIDLIST absolute, DWORD, SHFILEINFO& info, UINT flags)
{
    // The attributes argument is unnamed and unused: in this form the folder bit comes from the
    // desktop folder whatever the flags say.
    if (!absolute)
        return 0;
    auto desktop = CShellFolder::Desktop();
    if (!desktop)
        return 0;
    // Every attribute only when they are asked for: each costs the disk a look.
    DWORD have = (flags & SHGFI_ATTRIBUTES) ? 0xFFFFFFFF : SFGAO_FOLDER;
    if (FAILED(desktop->GetAttributesOf(absolute, have)))
        return 0;
    STRRET name;
    if (flags & SHGFI_DISPLAYNAME)
        desktop->GetDisplayNameOf(absolute, SHGDN_NORMAL, name);
    const std::string path = shell::PathFromIdList(absolute);
    const bool folder = have & SFGAO_FOLDER;
    return FileInfo(path, QString::fromStdString(name.cStr), folder, have, info, flags);
}

void SHGetSettings(SHELLFLAGSTATE& state, DWORD)
{
    // Clears the remaining bits as well; the mask is ignored, so the whole state is filled in on
    // each call.
    state = SHELLFLAGSTATE{};
    state.fShowAllObjects = FALSE;
    state.fShowExtensions = TRUE;
}

namespace {

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    // The size test comes first because the subtraction would wrap round for a string shorter than
    // the tail. Case counts: ".URL" does not match ".url".
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A key of a ".desktop" entry or a ".url" file, from its group.
QString ReadKey(const std::string& path, const QString& group, const QString& key)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // A file over 65536 bytes is not parsed and reads as having no such key.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) {
            inGroup = line.compare("[" + group + "]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf('=');
        if (inGroup && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

QString ReadShortcutUrl(const std::string& path)
{
    if (EndsWith(path, ".url"))
        return ReadKey(path, "InternetShortcut", "URL");
    if (EndsWith(path, ".desktop") && ReadKey(path, "Desktop Entry", "Type") == "Link")
        return ReadKey(path, "Desktop Entry", "URL");
    return {};
}

std::string ResolveShortcutPath(const std::string& path)
{
    struct stat st
    {
    };
    // lstat looks at the link itself; stat would follow it and the link test below could not
    // succeed.
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode)) {
        // Given a null buffer, realpath allocates the result, which must be freed here. It fails
        // on a dangling link, giving an empty answer.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved)
            return {};
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    const QString url = ReadShortcutUrl(path);
    if (!url.isEmpty()) {
        const QUrl u(url);
        return u.isLocalFile() ? QFile::encodeName(u.toLocalFile()).toStdString() : std::string();
    }
    if (EndsWith(path, ".desktop")) {
        // An application entry: its command's program.
        const QString exec = ReadKey(path, "Desktop Entry", "Exec").section(' ', 0, 0);
        // "/usr/bin/app %U" gives "/usr/bin/app"; a bare "app %U" gives nothing, as PATH is not
        // searched.
        return exec.startsWith('/') ? QFile::encodeName(exec).toStdString() : std::string();
    }
    return {};
}
