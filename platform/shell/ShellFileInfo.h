#pragma once
// What the file lists show of an item: display name, type name, attributes and an index into the
// one process-wide icon list. The type comes from the name's extension (the MIME database); every
// MIME type gets one icon index, the same for every file of that type.

#include "platform/shell/ShellTypes.h"

#include <QIcon>
#include <QString>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct SHFILEINFO
{
    int iIcon = 0;
    DWORD dwAttributes = 0;
    QString szDisplayName;
    QString szTypeName;
};

// The process-wide icon list. Any thread may ask for indexes; icons themselves are made on the
// user-interface thread (QIcon).
class CSystemImageList
{
public:
    static CSystemImageList& Instance();

    // Fixed entries: a plain file, a folder, an open folder.
    static constexpr int kFileIndex = 0;
    static constexpr int kFolderIndex = 1;
    static constexpr int kOpenFolderIndex = 2;

    // The index of a MIME type's icon (the same index for every call with the same type).
    int IndexOf(const QString& mimeType);
    int Count() const;
    // The icon of an index: the theme's icon for the type, its generic icon, else the fallback
    // that the application registered for files or folders. Null for an index outside the list.
    QIcon Icon(int index) const;
    // The theme's icon of the name as lists and trees show it on their light base: with a dark
    // theme, its light sibling's. The fallback where neither has it.
    QIcon ThemeIcon(const QString& name, const QIcon& fallback = {}) const;
    QString MimeTypeAt(int index) const;

    // Icons used where the theme has none (registered by the application at start-up).
    void SetFallbackIcons(const QIcon& file, const QIcon& folder);

private:
    CSystemImageList();
    mutable std::mutex m_lock;
    std::vector<QString> m_types;
    std::unordered_map<QString, int> m_index;
    QIcon m_fileFallback;
    QIcon m_folderFallback;
};

// By path (bytes) or by absolute item list. With SHGFI_USEFILEATTRIBUTES the
// file is not looked at: attributes says whether it is a folder (SFGAO_FOLDER). Answers non-zero
// on success (with SHGFI_SYSICONINDEX: the icon index + 1), 0 when the item does not exist.
uintptr_t SHGetFileInfo(const std::string& path, DWORD attributes, SHFILEINFO& info, UINT flags);
uintptr_t SHGetFileInfo(LPCITEMIDLIST absolute, DWORD attributes, SHFILEINFO& info, UINT flags);

// The user's file view settings: hidden files are not shown, extensions are.
struct SHELLFLAGSTATE
{
    BOOL fShowAllObjects : 1;
    BOOL fShowExtensions : 1;
    BOOL fNoConfirmRecycle : 1;
    BOOL fShowSysFiles : 1;
    BOOL fShowCompColor : 1;
    BOOL fDoubleClickInWebView : 1;
    BOOL fDesktopHTML : 1;
    BOOL fWin95Classic : 1;
    UINT fRestFlags : 24;
};
static_assert(sizeof(SHELLFLAGSTATE) == 4);
void SHGetSettings(SHELLFLAGSTATE& state, DWORD mask);

// Shortcuts: a symbolic link, a ".desktop" entry of type Link or Application, a ".url" file.
// The target path of a link file (symbolic links resolved all the way); empty when it is none or
// points nowhere on disk.
std::string ResolveShortcutPath(const std::string& path);
// The address a ".url" file or a ".desktop" link holds; empty otherwise.
QString ReadShortcutUrl(const std::string& path);
