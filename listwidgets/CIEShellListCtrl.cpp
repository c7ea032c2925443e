#include "listwidgets/CIEShellListCtrl.h"

#include "shellitems/CShellPidl.h"
#include "shellitems/ListRowData.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathText.h"
#include "platform/shell/ShellFileInfo.h"

#include "options/CaptureResult.h"
#include "drawing/ObjectFiles.h"
#include "shellitems/ClipboardData.h"
#include "shellitems/FileOperation.h"
#include "shellitems/ThumbnailBitmap.h"
#include "shellitems/ThumbnailCache.h"
#include "listwidgets/DropTargets.h"
#include "listwidgets/ShellItemCommands.h"
#include "imaging/FCObjImage.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "outputs/ClipboardOutput.h"
#include "platform/framework/Prompts.h"
#include "resources/UiResources.h"
#include "platform/registry/AppProfile.h"
#include "platform/shell/FileEngine.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QMenu>
#include <QClipboard>
#include <QMimeData>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace explorerui;

namespace {

const char* const kShellHeadings = "Name|Size|Type|Modified";
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// Neutral greys: a tint in the selection's hue made every other row look chosen.
constexpr COLORREF kOddRowColor = 0xF2F2F2;
constexpr COLORREF kEvenRowColor = 0xFFFFFF;

// A path of the folder as text that opens the same file again, whatever its bytes.
QString Utf8(const std::string& bytes)
{
    return shell::PathText(bytes);
}

// The status of a path, or of a link that leads nowhere; false when there is none.
bool StatusOf(const QString& path, struct stat* info)
{
    const QByteArray bytes = shell::PathBytes(path);
    return ::stat(bytes.constData(), info) == 0 || ::lstat(bytes.constData(), info) == 0;
}

QDateTime ModifiedOf(const struct stat& info)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
}

// A filter text taken apart once: the "*.ext" patterns become the endings a name is compared
// with, any other pattern a wildcard expression. A fill asks for every item of the folder, so a
// pattern compiled for each name cost more than the rest of the fill together.
struct FilterPatterns
{
    QStringList endings;
    std::vector<QRegularExpression> expressions;
};

const FilterPatterns& PatternsOf(const QString& filter)
{
    thread_local std::unordered_map<QString, FilterPatterns> compiled;
    if (const auto found = compiled.find(filter); found != compiled.end())
        return found->second;
    if (compiled.size() > 32)
        compiled.clear();
    FilterPatterns patterns;
    int position = 0;
    QString pattern;
    while (position >= 0) {
        position = CIEShellListCtrl::NextPattern(filter, position, &pattern);
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        const QString rest = pattern.mid(2);
        if (pattern.startsWith("*.") && !rest.isEmpty() && !rest.contains('*') && !rest.contains('?') &&
            !rest.contains('['))
            patterns.endings << pattern.mid(1);
        else
            patterns.expressions.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                              QRegularExpression::CaseInsensitiveOption);
    }
    return compiled.emplace(filter, std::move(patterns)).first->second;
}

bool MatchesPatterns(const QString& name, const QString& filter)
{
    const FilterPatterns& patterns = PatternsOf(filter);
    for (const QString& ending : patterns.endings)
        if (name.endsWith(ending, Qt::CaseInsensitive))
            return true;
    for (const QRegularExpression& expression : patterns.expressions)
        if (expression.match(name).hasMatch())
            return true;
    return false;
}

// What an empty list says when its folder cannot be listed: the path and the system's reason.
QString CannotOpenText(const std::string& path)
{
    std::error_code error;
    std::filesystem::directory_iterator probe(path, error);
    const QString reason = error ? QString::fromStdString(error.message()) : QString("Not a folder");
    return QString("Cannot open %1: %2").arg(shell::ShownPath(Utf8(path)), reason);
}

bool PassesEverything(const QString& filter)
{
    return filter.isEmpty() || filter == "*.*" || filter == "*";
}

// A picture the workers are to make: an image file's thumbnail for a slot.
struct ThumbnailRequest
{
    int slot = -1;
    int systemIndex = -1;
    QString path;
};

} // namespace

// The thumbnail pictures of a list, by slot, and the queue its workers take image files from.
// Image slots made on demand hold their picture only while it is among the most recently shown:
// past the budget the pictures shown longest ago go back to the placeholder (and are made again,
// from the shared disk cache, when their rows come back into view).
class ShellThumbnails
{
public:
    ShellThumbnails() { receiver = std::make_unique<QObject>(); }

    std::mutex lock;
    std::deque<ThumbnailRequest> queue;   // guarded by lock
    std::vector<char> queued;             // by slot, guarded by lock
    // Raised by every pause: workers of an older generation stop and their pictures are dropped.
    std::atomic<int> generation{0};
    QThreadPool pool;
    int running = 0; // workers started and not yet ended (interface thread)
    // Results are posted to this object on the interface thread; deleting it drops those in
    // flight.
    std::unique_ptr<QObject> receiver;
    std::vector<QIcon> icons;
    std::vector<QImage> images;
    std::vector<char> used;
    std::vector<int> iconSlots; // by system index, -1: none yet
    QImage placeholder;
    QIcon placeholderIcon;
    // By slot: 1 while it holds a picture made for an image file; when it was last shown.
    std::vector<char> made;
    std::vector<char> forImage; // an image file's slot (not an icon's)
    std::vector<quint64> shown;
    std::vector<int> madeSlots;
    quint64 clock = 0;
    // The rows painted since the last look at what to make, and whether that look is due.
    int firstShown = INT_MAX;
    int lastShown = -1;
    bool lookDue = false;
};

// What a folder held at one look: per name (its bytes), what tells a change.
struct FolderEntry
{
    bool folder = false;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    quint64 inode = 0;
    bool operator==(const FolderEntry&) const = default;
};

struct FolderSnapshot
{
    bool readable = false;
    std::unordered_map<std::string, FolderEntry> entries;
};

namespace {

std::shared_ptr<FolderSnapshot> ScanFolder(const std::string& folder)
{
    auto snapshot = std::make_shared<FolderSnapshot>();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return snapshot;
    snapshot->readable = true;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        FolderEntry e;
        e.folder = S_ISDIR(info.st_mode);
        e.inode = info.st_ino;
        // A sub-folder's own times change with its contents: only its identity counts.
        if (!e.folder) {
            e.size = info.st_size;
            e.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        snapshot->entries.emplace(name, e);
    }
    closedir(dir);
    return snapshot;
}

} // namespace

// The watch of the folder shown: the system tells that something changed, not what, so each
// notice (gathered for 100 ms) rescans the folder off the interface thread, and the difference
// from the last scan gives the changes.
class ShellWatch
{
public:
    ~ShellWatch() { Close(); }
    // Watches the folder by its own bytes; false with errno set when the system refuses.
    bool Open(const std::string& path)
    {
        Close();
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return false;
        constexpr uint32_t kChanges = IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MODIFY |
                                      IN_MOVE_SELF | IN_ONLYDIR;
        if (::inotify_add_watch(fd, path.c_str(), kChanges) < 0) {
            const int error = errno;
            Close();
            errno = error;
            return false;
        }
        return true;
    }
    void Close()
    {
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Reads every notice waiting: they only tell that something changed.
    void Drain() const
    {
        alignas(inotify_event) char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    }

    bool watching = false;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timer;
    QThreadPool pool;
    std::atomic<int> generation{0};
    std::string folder;
    std::shared_ptr<const FolderSnapshot> last;
    bool scanning = false;
    bool again = false;
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

ShellItemData::~ShellItemData()
{
    CShellPidl::Free(relative);
    CShellPidl::Free(absolute);
}

namespace {

void ReadSortKeys(ShellItemData& item)
{
    if (item.keysRead)
        return;
    item.keysRead = true;
    struct stat info {};
    if (StatusOf(Utf8(item.parentFolder->ItemPath(item.relative)), &info)) {
        item.bytes = S_ISDIR(info.st_mode) ? -1 : qint64(info.st_size);
        item.modified = ModifiedOf(info).toMSecsSinceEpoch();
    }
    SHFILEINFO type;
    if (SHGetFileInfo(item.absolute, 0, type, SHGFI_PIDL | SHGFI_TYPENAME))
        item.typeName = type.szTypeName;
}

int Order(qint64 a, qint64 b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

int CIEShellListCtrl::CompareItems(const CUIListCtrlData* row1, const CUIListCtrlData* row2,
                                   const CUIODListCtrlSortInfo& info)
{
    auto* a = dynamic_cast<ShellItemData*>(row1 ? row1->GetExtData() : nullptr);
    auto* b = dynamic_cast<ShellItemData*>(row2 ? row2->GetExtData() : nullptr);
    if (!a || !b)
        return 0;
    const bool folderA = a->attributes & SFGAO_FOLDER;
    const bool folderB = b->attributes & SFGAO_FOLDER;
    int order = 0;
    if (folderA != folderB) {
        order = folderA ? -1 : 1;
    } else {
        if (info.column != kNameColumn) {
            ReadSortKeys(*a);
            ReadSortKeys(*b);
        }
        switch (info.column) {
        case kSizeColumn: order = Order(a->bytes, b->bytes); break;
        case kTypeColumn: order = a->typeName.compare(b->typeName, Qt::CaseInsensitive); break;
        case kDateColumn: order = Order(a->modified, b->modified); break;
        default: break;
        }
        if (order == 0) {
            const HRESULT byName = a->parentFolder->CompareIDs(0, a->relative, b->relative);
            order = SUCCEEDED(byName) ? CompareResultOrder(byName) : 0;
        }
    }
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
    return info.ascending ? order : -order;
}

CIEShellListCtrl::CIEShellListCtrl()
    : CUIODListCtrl(TRUE), m_nWorkers(std::min(4, QThread::idealThreadCount())),
      m_thumbs(std::make_unique<ShellThumbnails>())
{
    m_bDropFiles = false;
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    m_strImageFilter = patterns.join(';');
}

CIEShellListCtrl::~CIEShellListCtrl()
{
    StopDirectoryWatch();
    PauseThumbnailWorkers();
    DeleteAllItems();
}

void CIEShellListCtrl::OnDestroy()
{
    StopDirectoryWatch();
    PauseThumbnailWorkers();
    CUIODListCtrl::OnDestroy();
}

void CIEShellListCtrl::Initialize()
{
    if (m_nListMode == 1)
        InitDefaultColumns();
    if (!m_bInitialized) {
        QStringList patterns;
        GetImageTypeFilterParts(0, patterns);
        m_strImageFilter = patterns.join(';');
        m_bThumbnailMode = true;
        SetExtendedStyleBits(LVS_EX_TRACKSELECT, false);
        m_bInitialized = true;
    }
}

void CIEShellListCtrl::SetListMode(int mode)
{
    m_nListMode = mode;
}

void CIEShellListCtrl::InitDefaultColumns()
{
    InitColumns(kShellHeadings);
}

LRESULT CIEShellListCtrl::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    return GetParent() ? GetParent()->SendMessage(message, wParam, lParam) : 0;
}

BOOL CIEShellListCtrl::OpenFolderByPath(const QString& path, BOOL textsOnDemand)
{
    m_bTextsOnDemand = textsOnDemand;
    const QByteArray bytes = shell::PathBytes(path);
    LPITEMIDLIST absolute = shell::IdListFromPath(std::string_view(bytes.constData(), size_t(bytes.size())));
    std::shared_ptr<CShellFolder> folder(absolute ? CShellFolder::FromIdList(absolute) : nullptr);
    CShellPidl::Free(absolute);
    if (!folder) {
        StopDirectoryWatch();
        DeleteAllItems();
        SetEmptyListText(CannotOpenText(bytes.toStdString()));
        return FALSE;
    }
    m_folder = std::move(folder);
    return Populate(textsOnDemand);
}

void CIEShellListCtrl::Refill()
{
    if (!m_folder)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Populate(m_bTextsOnDemand);
    QGuiApplication::restoreOverrideCursor();
}

void CIEShellListCtrl::Refresh()
{
    Refill();
}

bool CIEShellListCtrl::Populate(BOOL textsOnDemand)
{
    if (!m_folder)
        return false;
    PauseThumbnailWorkers();
    StopDirectoryWatch();
    StartDirectoryWatch();
    if (m_nListMode != 1) {
        SetListMode(1);
        Initialize();
    }
    // Pictures shared by every item of one icon survive the fill; image slots are used again.
    ShellThumbnails& thumbs = *m_thumbs;
    std::fill(thumbs.used.begin(), thumbs.used.end(), 0);
    for (const int slot : thumbs.iconSlots)
        if (slot >= 0)
            thumbs.used[size_t(slot)] = 1;
    // The pictures of the last folder's files go now, not when their slots are taken again.
    for (size_t slot = 0; slot < thumbs.used.size(); ++slot)
        if (!thumbs.used[slot])
            SetThumbnail(int(slot), thumbs.placeholder);
    std::fill(thumbs.made.begin(), thumbs.made.end(), 0);
    thumbs.madeSlots.clear();
    SHELLFLAGSTATE settings{};
    SHGetSettings(settings, 0);
    DWORD flags = SHCONTF_NONFOLDERS | (m_bShowFolders ? SHCONTF_FOLDERS : 0);
    if (settings.fShowAllObjects && !settings.fShowSysFiles)
        flags |= SHCONTF_INCLUDEHIDDEN;
    std::vector<LPITEMIDLIST> items;
    DeleteAllItems();
    if (FAILED(m_folder->EnumObjects(flags, items))) {
        SetEmptyListText(CannotOpenText(m_folder->Path()));
        SendToOwner(WM_LIST_ITEM_FOCUSED, 0, 0);
        return false;
    }
    SetEmptyListText({});
    BeginAddingRows();
    for (LPITEMIDLIST item : items)
        AddShellItem(item, textsOnDemand);
    EndAddingRows();
    Sort();
    SendToOwner(WM_LIST_FILLED, WPARAM(GetItemCount()), LPARAM(m_folder->AbsoluteIdList()));
    if (GetItemCount() > 0) {
        SetCurSel(0);
        EnsureVisible(0);
    } else {
        SendToOwner(WM_LIST_ITEM_FOCUSED, 0, 0);
    }
    StartThumbnailWorkers();
    return true;
}

int CIEShellListCtrl::AddShellItem(LPITEMIDLIST relative, BOOL textsOnDemand, bool queueThumbnail)
{
    // What the rows use; read-only would cost an access check for each item and no row reads it.
    DWORD attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_HASSUBFOLDER;
    m_folder->GetAttributesOf(relative, attributes);
    const std::string bytes = m_folder->ItemPath(relative);
    const QString path = Utf8(bytes);
    int imageNumber = -1;
    const bool folder = attributes & SFGAO_FOLDER;
    if (!(m_bShowFolders && folder) && !FilterItem(path, attributes, &imageNumber)) {
        CShellPidl::Free(relative);
        return -1;
    }
    auto record = std::make_unique<ShellItemData>();
    record->parentFolder = m_folder;
    record->relative = relative;
    record->absolute = CShellPidl::Concat(m_folder->AbsoluteIdList(), relative);
    record->attributes = attributes;
    record->imageNumber = imageNumber;
    record->texts = std::make_unique<ShellItemTexts>();
    for (int c = 0; c < GetColumnCount(); ++c)
        record->texts->texts << QString();
    // The icon from the attributes just read: the disk is not asked twice for each item.
    SHFILEINFO info;
    if (const uintptr_t answer = SHGetFileInfo(bytes, attributes, info,
                                               SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        record->texts->systemIndex = int(answer) - 1;
    record->texts->thumbnailSlot = GetThumbnailIndex(*record->texts, path, queueThumbnail);
    ShellItemData* raw = record.get();
    m_records.push_back(std::move(record));
    const int row = AddItem(raw, raw->texts->systemIndex);
    if (attributes & SFGAO_LINK)
        SetItemState(row, GetItemState(row) | 0x200);
    if (!textsOnDemand)
        for (int c = 0; c < GetColumnCount(); ++c)
            OnGetDispInfo(row, c);
    return row;
}

bool CIEShellListCtrl::FilterItem(const QString& path, DWORD attributes, int* imageNumber)
{
    *imageNumber = -1;
    const QString name = QFileInfo(path).fileName();
    if (!PassesEverything(m_strFilter) && !MatchesPatterns(name, m_strFilter))
        return false;
    if (!(attributes & SFGAO_FOLDER) && MatchesPatterns(name, m_strImageFilter)) {
        m_imagePaths << path;
        *imageNumber = int(m_imagePaths.size()) - 1;
    }
    return true;
}

int CIEShellListCtrl::NextPattern(const QString& filter, int position, QString* pattern)
{
    pattern->clear();
    if (filter.isEmpty() || position < 0 || position >= filter.size())
        return -1;
    int i = position;
    while (i < filter.size() && filter[i] != ';' && filter[i] != ',')
        *pattern += filter[i++];
    return i < filter.size() ? i + 1 : -1;
}

void CIEShellListCtrl::StripExtension(QString& text)
{
    const qsizetype dot = text.lastIndexOf('.');
    if (dot > 0)
        text.truncate(dot);
}

void CIEShellListCtrl::GetFileDetails(const QString& path, QString* size, QString* date) const
{
    if (path.size() <= 1)
        return;
    struct stat info {};
    if (!StatusOf(path, &info))
        return;
    if (!S_ISDIR(info.st_mode)) {
        const qint64 bytes = info.st_size;
        QString kilobytes = QString::number(bytes <= 1024 ? 1 : (bytes + 1023) / 1024);
        FormatThousands(kilobytes);
        *size = kilobytes + " KB";
    }
    const QDateTime when = ModifiedOf(info);
    if (when.isValid())
        *date = QLocale().toString(when, QLocale::ShortFormat);
}

std::optional<QString> CIEShellListCtrl::OnGetDispInfo(int row, int column)
{
    ShellItemData* record = GetShellItem(row);
    if (!record || column < 0 || column >= GetColumnCount())
        return std::nullopt;
    QStringList& texts = record->texts->texts;
    while (texts.size() < GetColumnCount())
        texts << QString();
    if (!texts[column].isEmpty())
        return texts[column];
    const QString path = Utf8(record->parentFolder->ItemPath(record->relative));
    switch (column) {
    case kNameColumn: {
        STRRET name;
        if (SUCCEEDED(record->parentFolder->GetDisplayNameOf(record->relative, SHGDN_NORMAL, name))) {
            QString text = shell::ShownPath(Utf8(StrRetText(name, record->relative)));
            if (m_bHideExtensions)
                StripExtension(text);
            texts[column] = text;
        }
        break;
    }
    case kTypeColumn: {
        SHFILEINFO info;
        if (SHGetFileInfo(record->absolute, 0, info, SHGFI_PIDL | SHGFI_TYPENAME))
            texts[column] = info.szTypeName;
        break;
    }
    case kSizeColumn:
    case kDateColumn: {
        QString size, date;
        GetFileDetails(path, &size, &date);
        texts[kSizeColumn] = size;
        if (kDateColumn < texts.size())
            texts[kDateColumn] = date;
        break;
    }
    default:
        break;
    }
    return texts[column];
}

const QIcon* CIEShellListCtrl::GetIcon(int image) const
{
    if (image < 0)
        return nullptr;
    if (size_t(image) >= m_systemIcons.size())
        m_systemIcons.resize(size_t(image) + 1);
    auto& slot = m_systemIcons[size_t(image)];
    if (!slot)
        slot = std::make_unique<QIcon>(CSystemImageList::Instance().Icon(image));
    return slot->isNull() ? nullptr : slot.get();
}

COLORREF CIEShellListCtrl::GetRowBkColor(int row) const
{
    return row % 2 != 0 ? kOddRowColor : kEvenRowColor;
}

void CIEShellListCtrl::FreeItemData()
{
    PauseThumbnailWorkers();
    m_records.clear();
    m_imagePaths.clear();
}

ShellItemData* CIEShellListCtrl::GetShellItem(int row) const
{
    return dynamic_cast<ShellItemData*>(GetItemExtData(row));
}

QString CIEShellListCtrl::GetItemPath(int row) const
{
    const ShellItemData* record = GetShellItem(row < 0 ? GetFirstSelected() : row);
    return record ? Utf8(record->parentFolder->ItemPath(record->relative)) : QString();
}

QString CIEShellListCtrl::GetFolderPath() const
{
    return m_folder ? Utf8(m_folder->Path()) : QString();
}

void CIEShellListCtrl::GetSelectedPaths(QStringList& paths) const
{
    for (const int row : GetSelectedRows())
        if (const QString path = GetItemPath(row); !path.isEmpty())
            paths << path;
}

bool CIEShellListCtrl::SelectItemByPath(const QString& path)
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetItemPath(row) == path) {
            DeselectAll();
            SetCurSel(row);
            EnsureVisible(row);
            return true;
        }
    return false;
}

QString CIEShellListCtrl::GetCountText() const
{
    const int items = GetItemCount();
    QString text = items == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(items);
    if (const int selected = GetSelectedCount(); selected > 0)
        text += QStringLiteral(", %1 selected").arg(selected);
    return text;
}

void CIEShellListCtrl::SortAddedRows()
{
    if (!m_bRowsAdded)
        return;
    m_bRowsAdded = false;
    // Rows the watch added go to their place in the order shown, the selection with them.
    Sort();
    if (const int row = GetFirstSelected(); row >= 0)
        EnsureVisible(row);
}

void CIEShellListCtrl::FillCurrentFileList() const
{
    CurrentFileList& files = CurrentFileList::Instance();
    files.Clear();
    for (int row = 0; row < GetItemCount(); ++row) {
        const ShellItemData* record = GetShellItem(row);
        if (record && record->imageNumber >= 0 && record->imageNumber < m_imagePaths.size())
            files.Insert(m_imagePaths[record->imageNumber]);
    }
}

BOOL CIEShellListCtrl::ShellExecuteItem(int row, const char* verb)
{
    const QString path = GetItemPath(row);
    if (path.isEmpty())
        return FALSE;
    if (verb && qstrcmp(verb, "properties") == 0)
        return CShellPropertiesDlg::Show(path, this) ? TRUE : FALSE;
    if (verb && qstrcmp(verb, "open") != 0)
        return FALSE;
    // The address of the file's own bytes: a name that is not UTF-8 opens as it is.
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + shell::PathBytes(path).toPercentEncoding("/")));
}

BOOL CIEShellListCtrl::OnItemActivate()
{
    const int row = GetFirstSelected();
    ShellItemData* record = GetShellItem(row);
    if (!record)
        return FALSE;
    if (record->attributes & SFGAO_FOLDER)
        return BOOL(GetParent() ? GetParent()->SendMessage(WM_LIST_OPEN_FOLDER, 0, LPARAM(record->absolute)) : 0);
    if (record->imageNumber < 0 || record->imageNumber >= m_imagePaths.size())
        return ShellExecuteItem(row);
    FillCurrentFileList();
    QString path = m_imagePaths[record->imageNumber];
    SendToOwner(WM_LIST_OPEN_IMAGE, WPARAM(&path), 0);
    return TRUE;
}

BOOL CIEShellListCtrl::OnReturnKey()
{
    return ShellExecuteItem(-1);
}

BOOL CIEShellListCtrl::OnItemFocused(int row)
{
    if (ShellItemData* record = GetShellItem(row)) {
        SendToOwner(WM_LIST_ITEM_FOCUSED, 0, LPARAM(record));
        return TRUE;
    }
    return FALSE;
}

BOOL CIEShellListCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (UINT(LOWORD(wParam))) {
    case ID_SHELL_VIEW_ICONS: SetShellView(LVS_ICON, false); return TRUE;
    case ID_SHELL_VIEW_SMALL_ICONS: SetShellView(LVS_SMALLICON, false); return TRUE;
    case ID_SHELL_VIEW_DETAILS: SetShellView(LVS_REPORT, false); return TRUE;
    case ID_SHELL_VIEW_LIST: SetShellView(LVS_LIST, false); return TRUE;
    case ID_VIEW_THUMBNAIL: OnViewThumbnail(); return TRUE;
    case ID_SELECT_PATTERN: OnSelectPattern(); return TRUE;
    case ID_DESELECT_PATTERN: OnDeselectPattern(); return TRUE;
    case ID_SELECT_IMAGE_FILES: OnSelectImageFiles(); return TRUE;
    case ID_SELECT_ALL_ITEMS: SelectAll(); return TRUE;
    case ID_CANCEL_SELECTION: DeselectAll(); return TRUE;
    case ID_INVERT_SELECTION: OnInvertSelection(); return TRUE;
    case ID_SORT_BY_NAME: OnColumnClick(kNameColumn); return TRUE;
    case ID_SORT_BY_SIZE: OnColumnClick(kSizeColumn); return TRUE;
    case ID_SORT_BY_TYPE: OnColumnClick(kTypeColumn); return TRUE;
    case ID_SORT_BY_DATE:
        // Twice: it ends in the order opposite to one click on the date column.
        OnColumnClick(kDateColumn);
        OnColumnClick(kDateColumn);
        return TRUE;
    case ID_SORT_REVERSE: OnColumnClick(GetSortColumn()); return TRUE;
    case ID_VIEW_THUMBNAIL_DETAIL: OnViewThumbnailDetail(); return TRUE;
    default: return CUIODListCtrl::OnCommand(wParam, lParam);
    }
}

LRESULT CIEShellListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LIST_GET_FOLDER_PATH:
        if (auto* path = reinterpret_cast<QString*>(lParam))
            *path = GetFolderPath();
        return 1;
    case WM_APP_DELETE_ITEMS:
        return DeleteSelected(wParam != 0) ? 1 : 0;
    case WM_LIST_FOLDER_CHANGE:
        if (const auto* name = reinterpret_cast<const QByteArray*>(lParam))
            OnFolderChange(int(wParam), *name);
        SortAddedRows();
        return 1;
    case WM_LIST_SHOW_PATH:
        if (const auto* path = reinterpret_cast<const QString*>(lParam); path && *path != GetItemPath(-1))
            OpenFolderByPath(*path, TRUE);
        return 0;
    default:
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    }
}

// Views and thumbnails -------------------------------------------------------------------------

void CIEShellListCtrl::OnViewThumbnail()
{
    SetShellView(LVS_ICON, true);
}

void CIEShellListCtrl::OnViewThumbnailDetail()
{
    SetShellView(LVS_REPORT, true);
}

void CIEShellListCtrl::SetShellView(DWORD viewType, bool thumbnails)
{
    m_bThumbnailMode = thumbnails;
    if (!SetViewType(viewType))
        ApplyView();
    UpdateRowsShown();
}

QSize CIEShellListCtrl::GetImageSize(bool large) const
{
    return m_bThumbnailMode ? m_thumbnailSize : CUIODListCtrl::GetImageSize(large);
}

QSize CIEShellListCtrl::GetIconSpacing() const
{
    return m_bThumbnailMode ? m_thumbnailSize + QSize(15, 36) : QSize(64, 68);
}

const QIcon* CIEShellListCtrl::GetRowIcon(int row) const
{
    if (!m_bThumbnailMode)
        return CUIODListCtrl::GetRowIcon(row);
    const ShellItemData* record = GetShellItem(row);
    const int slot = record ? record->texts->thumbnailSlot : -1;
    ShellThumbnails& thumbs = *m_thumbs;
    if (slot < 0 || slot >= int(thumbs.icons.size()))
        return nullptr;
    if (thumbs.forImage[size_t(slot)]) {
        thumbs.shown[size_t(slot)] = ++thumbs.clock;
        thumbs.firstShown = std::min(thumbs.firstShown, row);
        thumbs.lastShown = std::max(thumbs.lastShown, row);
        if (m_bThumbnailsOnDemand && !thumbs.made[size_t(slot)] && !thumbs.lookDue) {
            // Once the paint is over: the rows it showed tell what to make.
            thumbs.lookDue = true;
            auto* list = const_cast<CIEShellListCtrl*>(this);
            QTimer::singleShot(0, thumbs.receiver.get(), [list] { list->MakeThumbnailsOfRowsShown(); });
        }
    }
    {
        // The rows the user looks at are made first.
        std::lock_guard guard(thumbs.lock);
        if (size_t(slot) < thumbs.queued.size() && thumbs.queued[size_t(slot)]) {
            const auto found = std::find_if(thumbs.queue.begin(), thumbs.queue.end(),
                                            [slot](const ThumbnailRequest& r) { return r.slot == slot; });
            if (found != thumbs.queue.end() && found != thumbs.queue.begin()) {
                ThumbnailRequest request = std::move(*found);
                thumbs.queue.erase(found);
                thumbs.queue.push_front(std::move(request));
            }
        }
    }
    return &thumbs.icons[size_t(slot)];
}

int CIEShellListCtrl::GetThumbnailSlotCount() const
{
    return int(m_thumbs->icons.size());
}

QImage CIEShellListCtrl::GetThumbnailImage(int slot) const
{
    return slot >= 0 && slot < int(m_thumbs->images.size()) ? m_thumbs->images[size_t(slot)] : QImage();
}

void CIEShellListCtrl::SetThumbnail(int slot, const QImage& image)
{
    ShellThumbnails& thumbs = *m_thumbs;
    thumbs.images[size_t(slot)] = image;
    // Every waiting row shares the one placeholder picture.
    const bool placeholder = image.cacheKey() == thumbs.placeholder.cacheKey();
    if (placeholder && thumbs.placeholderIcon.isNull())
        thumbs.placeholderIcon = QIcon(QPixmap::fromImage(image));
    thumbs.icons[size_t(slot)] = placeholder ? thumbs.placeholderIcon : QIcon(QPixmap::fromImage(image));
}

int CIEShellListCtrl::NewThumbnailSlot()
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (thumbs.placeholder.isNull())
        thumbs.placeholder = CreateIconThumbnail(-1);
    const auto free = std::find(thumbs.used.begin(), thumbs.used.end(), 0);
    int slot = int(free - thumbs.used.begin());
    if (free == thumbs.used.end()) {
        thumbs.used.push_back(1);
        thumbs.icons.emplace_back();
        thumbs.images.emplace_back();
        thumbs.made.push_back(0);
        thumbs.shown.push_back(0);
        thumbs.forImage.push_back(0);
    } else {
        *free = 1;
    }
    if (thumbs.made[size_t(slot)])
        thumbs.madeSlots.erase(std::find(thumbs.madeSlots.begin(), thumbs.madeSlots.end(), slot));
    thumbs.made[size_t(slot)] = 0;
    thumbs.shown[size_t(slot)] = 0;
    thumbs.forImage[size_t(slot)] = 0;
    SetThumbnail(slot, thumbs.placeholder);
    return slot;
}

int CIEShellListCtrl::GetThumbnailIndex(ShellItemTexts& texts, const QString& path, bool queue)
{
    ShellThumbnails& thumbs = *m_thumbs;
    const int systemIndex = texts.systemIndex;
    if (WantsThumbnail(path)) {
        const int slot = NewThumbnailSlot();
        thumbs.forImage[size_t(slot)] = 1;
        if (queue && m_bThumbnailsOnDemand)
            return slot; // made when its row is shown
        if (queue) {
            std::lock_guard guard(thumbs.lock);
            thumbs.queue.push_back({slot, systemIndex, path});
            thumbs.queued.resize(std::max(thumbs.queued.size(), size_t(slot) + 1), 0);
            thumbs.queued[size_t(slot)] = 1;
        } else {
            QStringList made;
            const QImage image = MakeThumbnail(path, &made);
            SetThumbnail(slot, image.isNull() ? CreateIconThumbnail(systemIndex) : image);
            if (!made.isEmpty())
                texts.texts = made;
        }
        return slot;
    }
    if (systemIndex < 0)
        return -1;
    if (size_t(systemIndex) >= thumbs.iconSlots.size())
        thumbs.iconSlots.resize(size_t(systemIndex) + 1, -1);
    int& slot = thumbs.iconSlots[size_t(systemIndex)];
    if (slot < 0) {
        slot = NewThumbnailSlot();
        // Icon pictures are cheap and need the icon theme: made here, at once.
        SetThumbnail(slot, CreateIconThumbnail(systemIndex));
    }
    return slot;
}

bool CIEShellListCtrl::WantsThumbnail(const QString& path) const
{
    return MatchesPatterns(QFileInfo(path).fileName(), m_strImageFilter);
}

QImage CIEShellListCtrl::MakeThumbnail(const QString& path, QStringList*) const
{
    return DecodeImageThumbnail(path);
}

QImage CIEShellListCtrl::DecodeImageThumbnail(const QString& path) const
{
    // Only regular files are read: a pipe or device with an image's name would block.
    if (!shell::IsRegularFile(path))
        return {};
    std::unique_ptr<FCObjImage> picture;
    if (GetImageTypeFromPath(path) != 0)
        // Through the desktop's shared cache: a second look, here or in another file manager,
        // decodes nothing.
        return PadThumbnail(LoadCachedThumbnail(path, ThumbnailCache()), m_thumbnailSize);
    if (QFileInfo(path).suffix() == "qvb")
        picture = CreateObjectFileThumbnail(path, m_thumbnailSize.width(), m_thumbnailSize.height());
    return picture ? picture->ToQImage() : QImage();
}

QImage CIEShellListCtrl::CreateIconThumbnail(int systemIndex) const
{
    QImage image(m_thumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (systemIndex >= 0) {
        const QIcon icon = CSystemImageList::Instance().Icon(systemIndex);
        if (!icon.isNull())
            painter.drawPixmap((image.width() - 32) / 2, (image.height() - 32) / 2,
                               icon.pixmap(32, 32));
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

void CIEShellListCtrl::StartThumbnailWorkers()
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (m_nWorkers <= 0)
        return;
    thumbs.pool.setMaxThreadCount(m_nWorkers);
    const int generation = thumbs.generation.load();
    QPointer<QObject> receiver = thumbs.receiver.get();
    int starting = 0;
    {
        // A worker ends when it finds the queue empty, under the same lock: a request added here
        // is either seen by a running worker or gets a new one.
        std::lock_guard guard(thumbs.lock);
        if (thumbs.queue.empty())
            return;
        starting = m_nWorkers - thumbs.running;
        thumbs.running += std::max(starting, 0);
    }
    for (int i = 0; i < starting; ++i) {
        thumbs.pool.start([this, &thumbs, generation, receiver] {
            for (;;) {
                ThumbnailRequest request;
                {
                    std::lock_guard guard(thumbs.lock);
                    if (thumbs.generation.load() != generation || thumbs.queue.empty()) {
                        --thumbs.running;
                        return;
                    }
                    request = std::move(thumbs.queue.front());
                    thumbs.queue.pop_front();
                    thumbs.queued[size_t(request.slot)] = 0;
                }
                QStringList texts;
                QImage image = MakeThumbnail(request.path, &texts);
                QMetaObject::invokeMethod(
                    receiver.data(),
                    [this, generation, request, image = std::move(image), texts = std::move(texts)] {
                        ThumbnailMade(generation, request.slot, request.systemIndex, image, texts);
                    },
                    Qt::QueuedConnection);
            }
        });
    }
}

void CIEShellListCtrl::PauseThumbnailWorkers()
{
    ShellThumbnails& thumbs = *m_thumbs;
    {
        std::lock_guard guard(thumbs.lock);
        ++thumbs.generation;
        thumbs.queue.clear();
        std::fill(thumbs.queued.begin(), thumbs.queued.end(), 0);
    }
    thumbs.pool.waitForDone();
    thumbs.lookDue = false;
    thumbs.firstShown = INT_MAX;
    thumbs.lastShown = -1;
}

void CIEShellListCtrl::MakeThumbnailsOfRowsShown()
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (!thumbs.lookDue)
        return;
    thumbs.lookDue = false;
    const int first = thumbs.firstShown;
    const int last = std::min(thumbs.lastShown, GetItemCount() - 1);
    thumbs.firstShown = INT_MAX;
    thumbs.lastShown = -1;
    if (last < 0 || first > last || m_nWorkers <= 0)
        return;
    // The rows on screen first, then a margin on either side so that a scroll finds its pictures
    // made; the margin keeps within what the budget holds besides the rows on screen.
    const int onScreen = last - first + 1;
    const int margin = std::clamp((GetThumbnailBudget() - onScreen) / 3, 0, std::max(onScreen, 32));
    std::deque<ThumbnailRequest> wanted;
    const auto want = [&](int row) {
        const ShellItemData* record = row >= 0 && row < GetItemCount() ? GetShellItem(row) : nullptr;
        const int slot = record ? record->texts->thumbnailSlot : -1;
        if (slot < 0 || slot >= int(thumbs.made.size()) || !thumbs.forImage[size_t(slot)] || thumbs.made[size_t(slot)])
            return;
        wanted.push_back({slot, record->texts->systemIndex, Utf8(record->parentFolder->ItemPath(record->relative))});
    };
    for (int row = first; row <= last; ++row)
        want(row);
    for (int k = 1; k <= margin; ++k) {
        want(last + k);
        want(first - k);
    }
    {
        // What is no longer near the rows shown is not made.
        std::lock_guard guard(thumbs.lock);
        for (const ThumbnailRequest& request : thumbs.queue)
            thumbs.queued[size_t(request.slot)] = 0;
        thumbs.queue = std::move(wanted);
        thumbs.queued.resize(std::max(thumbs.queued.size(), thumbs.made.size()), 0);
        for (const ThumbnailRequest& request : thumbs.queue)
            thumbs.queued[size_t(request.slot)] = 1;
    }
    StartThumbnailWorkers();
}

int CIEShellListCtrl::GetThumbnailBudget() const
{
    // A picture is held twice (the image and the icon's pixmap), four bytes a pixel each.
    const qint64 bytes = qint64(std::max(m_thumbnailSize.width(), 1)) * std::max(m_thumbnailSize.height(), 1) * 8;
    return int(std::clamp<qint64>(m_nThumbnailMemory / bytes, 256, 20000));
}

int CIEShellListCtrl::GetThumbnailsHeld() const
{
    return int(m_thumbs->madeSlots.size());
}

void CIEShellListCtrl::ForgetPicturesShownLongAgo()
{
    ShellThumbnails& thumbs = *m_thumbs;
    const size_t budget = size_t(GetThumbnailBudget());
    if (thumbs.madeSlots.size() <= budget)
        return;
    // A quarter of the budget at a time, so that the sort runs once per many pictures.
    std::sort(thumbs.madeSlots.begin(), thumbs.madeSlots.end(),
              [&](int a, int b) { return thumbs.shown[size_t(a)] > thumbs.shown[size_t(b)]; });
    const size_t keep = budget - budget / 4;
    for (size_t i = keep; i < thumbs.madeSlots.size(); ++i) {
        const int slot = thumbs.madeSlots[i];
        thumbs.made[size_t(slot)] = 0;
        SetThumbnail(slot, thumbs.placeholder);
    }
    thumbs.madeSlots.resize(keep);
}

void CIEShellListCtrl::ThumbnailMade(int generation, int slot, int systemIndex, const QImage& image,
                                     const QStringList& texts)
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (generation != thumbs.generation.load() || slot < 0 || slot >= int(thumbs.icons.size()))
        return;
    // A file that could not be decoded shows its icon.
    SetThumbnail(slot, image.isNull() ? CreateIconThumbnail(systemIndex) : image);
    if (m_bThumbnailsOnDemand && thumbs.forImage[size_t(slot)]) {
        if (!thumbs.made[size_t(slot)]) {
            thumbs.made[size_t(slot)] = 1;
            thumbs.madeSlots.push_back(slot);
        }
        thumbs.shown[size_t(slot)] = ++thumbs.clock;
        ForgetPicturesShownLongAgo();
    }
    // The row's texts come with its picture, both at once.
    if (!texts.isEmpty())
        for (int row = 0; row < GetItemCount(); ++row)
            if (ShellItemData* record = GetShellItem(row); record && record->texts->thumbnailSlot == slot) {
                OnThumbnailTexts(row, texts);
                RedrawRow(row);
                break;
            }
    if (m_bThumbnailMode)
        UpdateRowsShown();
}

// Directory watch --------------------------------------------------------------------------------

void CIEShellListCtrl::Watch(bool on)
{
    if (on)
        StartDirectoryWatch();
    else
        StopDirectoryWatch();
}

void CIEShellListCtrl::StartDirectoryWatch()
{
    if (!m_folder || m_folder->Path().empty() || (m_watch && m_watch->watching))
        return;
    if (!m_watch)
        m_watch = std::make_unique<ShellWatch>();
    ShellWatch& watch = *m_watch;
    watch.pool.setMaxThreadCount(1);
    watch.folder = m_folder->Path();
    watch.last.reset();
    watch.again = false;
    watch.timer = std::make_unique<QTimer>();
    watch.timer->setSingleShot(true);
    watch.timer->setInterval(100);
    QObject::connect(watch.timer.get(), &QTimer::timeout, watch.receiver.get(), [this] { RescanFolder(); });
    watch.watching = true;
    if (watch.Open(watch.folder)) {
        watch.notifier = std::make_unique<QSocketNotifier>(watch.fd, QSocketNotifier::Read);
        QObject::connect(watch.notifier.get(), &QSocketNotifier::activated, watch.receiver.get(), [this] {
            m_watch->Drain();
            if (!m_watch->timer->isActive())
                m_watch->timer->start();
        });
    } else {
        // Said once per program and cause: the list still fills, only without following the disk.
        static std::set<int> told;
        const int error = errno;
        if (told.insert(error).second)
            qWarning("The folder shown cannot be watched (%s): its list changes only when filled again (F5).",
                     strerror(error));
    }
    // The first scan is the reference the changes are measured from; it also catches what
    // changed between the enumeration and the watch.
    RescanFolder();
}

void CIEShellListCtrl::StopDirectoryWatch()
{
    if (!m_watch)
        return;
    ShellWatch& watch = *m_watch;
    ++watch.generation;
    watch.watching = false;
    watch.Close();
    watch.timer.reset();
    watch.pool.waitForDone();
    watch.scanning = false;
    watch.again = false;
    watch.last.reset();
}

void CIEShellListCtrl::RescanFolder()
{
    ShellWatch& watch = *m_watch;
    if (!watch.watching)
        return;
    if (watch.scanning) {
        watch.again = true;
        return;
    }
    watch.scanning = true;
    const int generation = watch.generation.load();
    QPointer<QObject> receiver = watch.receiver.get();
    const std::string folder = watch.folder;
    watch.pool.start([this, generation, receiver, folder] {
        std::shared_ptr<const FolderSnapshot> snapshot = ScanFolder(folder);
        QMetaObject::invokeMethod(
            receiver.data(), [this, generation, snapshot] { FolderScanned(generation, snapshot); },
            Qt::QueuedConnection);
    });
}

void CIEShellListCtrl::FolderScanned(int generation, std::shared_ptr<const FolderSnapshot> snapshot)
{
    ShellWatch& watch = *m_watch;
    if (generation != watch.generation.load())
        return;
    watch.scanning = false;
    std::shared_ptr<const FolderSnapshot> before = std::move(watch.last);
    watch.last = snapshot;
    if (!before) {
        // The reference scan: rows for names that came or went since the enumeration.
        std::unordered_map<std::string, bool> shown;
        for (int row = 0; row < GetItemCount(); ++row)
            if (const ShellItemData* record = GetShellItem(row))
                shown.emplace(std::string(shell::ItemName(shell::FirstItem(record->relative))), true);
        if (snapshot->readable) {
            for (const auto& [name, entry] : shown)
                if (!snapshot->entries.count(name))
                    OnFolderChange(2, QByteArray::fromStdString(name));
            for (const auto& [name, entry] : snapshot->entries)
                if (!shown.count(name))
                    OnFolderChange(1, QByteArray::fromStdString(name));
        }
    } else if (snapshot->readable) {
        // Renames first (an inode that left one name and came back under another), then the
        // rest. The fields of a folder are its identity only, so changes inside it count not.
        std::unordered_map<quint64, std::string> gone;
        for (const auto& [name, entry] : before->entries)
            if (!snapshot->entries.count(name))
                gone.emplace(entry.inode, name);
        for (const auto& [name, entry] : snapshot->entries) {
            const auto old = before->entries.find(name);
            if (old == before->entries.end()) {
                const auto renamed = gone.find(entry.inode);
                if (renamed != gone.end()) {
                    OnFolderChange(4, QByteArray::fromStdString(renamed->second));
                    gone.erase(renamed);
                    OnFolderChange(5, QByteArray::fromStdString(name));
                } else {
                    OnFolderChange(1, QByteArray::fromStdString(name));
                }
            } else if (!(old->second == entry)) {
                OnFolderChange(3, QByteArray::fromStdString(name));
            }
        }
        for (const auto& [inode, name] : gone)
            OnFolderChange(2, QByteArray::fromStdString(name));
    } else {
        // The folder went away or became unreadable while shown.
        DeleteAllItems();
        SetEmptyListText(CannotOpenText(watch.folder));
    }
    SortAddedRows();
    if (watch.again) {
        watch.again = false;
        RescanFolder();
    }
}

void CIEShellListCtrl::OnFolderChange(int action, const QByteArray& name)
{
    if (!m_bChangesAllowed || !m_folder || name.isEmpty())
        return;
    const std::string_view bytes(name.constData(), size_t(name.size()));
    auto removeRow = [&] {
        for (int row = GetItemCount() - 1; row >= 0; --row) {
            const ShellItemData* record = GetShellItem(row);
            if (record && shell::ItemName(shell::FirstItem(record->relative)) == bytes) {
                const bool selected = IsItemSelected(row);
                DeleteItem(row);
                // The last selected row gone (deleted, moved, renamed): the one that took its
                // place is selected, else the new last one.
                if (selected && GetSelectedCount() == 0 && GetItemCount() > 0) {
                    const int next = std::min(row, GetItemCount() - 1);
                    SetCurSel(next);
                    EnsureVisible(next);
                }
                return;
            }
        }
    };
    auto addItem = [&] {
        SHELLFLAGSTATE settings{};
        SHGetSettings(settings, 0);
        const bool hidden = settings.fShowAllObjects && !settings.fShowSysFiles;
        if (name.startsWith('.') && !hidden)
            return;
        LPITEMIDLIST relative = nullptr;
        if (FAILED(m_folder->ParseDisplayName(name.toStdString(), &relative)) || !relative)
            return;
        DWORD attributes = SFGAO_FOLDER;
        m_folder->GetAttributesOf(relative, attributes);
        if ((attributes & SFGAO_FOLDER) && !m_bShowFolders) {
            CShellPidl::Free(relative);
            return;
        }
        SetEmptyListText({});
        // On demand the new row's picture is made when it is shown, like those of a fill.
        const int row = AddShellItem(relative, m_bTextsOnDemand, m_bThumbnailsOnDemand);
        if (row < 0)
            return;
        m_bRowsAdded = true;
        // The name this list renamed an item to: the selection follows the item.
        if (!m_renamedTo.isEmpty() && name == m_renamedTo) {
            m_renamedTo.clear();
            DeselectAll();
            SetCurSel(row);
        }
    };
    switch (action) {
    case 1:
    case 5: addItem(); break;
    case 2:
    case 4: removeRow(); break;
    case 3:
        removeRow();
        addItem();
        break;
    default: break;
    }
}

// Selection and file commands ------------------------------------------------------------------

void CIEShellListCtrl::OnSelectPattern()
{
    QString text;
    if (AskText({}, text))
        SelectByPatterns(text, true);
}

void CIEShellListCtrl::OnDeselectPattern()
{
    QString text;
    if (AskText({}, text))
        SelectByPatterns(text, false);
}

void CIEShellListCtrl::OnSelectImageFiles()
{
    SelectByPatterns(m_strImageFilter, true);
}

void CIEShellListCtrl::SelectByPatterns(const QString& text, bool select)
{
    QStringList patterns;
    SplitString(text, ';', patterns);
    for (QString& pattern : patterns)
        pattern = pattern.toLower();
    if (select)
        DeselectAll();
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        const QString name = QFileInfo(GetItemPath(row)).fileName();
        const qsizetype dot = name.lastIndexOf('.');
        const QString kind = ("*" + (dot >= 0 ? name.mid(dot) : QString())).toLower();
        if (!patterns.contains(kind))
            continue;
        if (select)
            SetCurSel(row);
        else
            DeselectItem(row);
    }
}

void CIEShellListCtrl::OnInvertSelection()
{
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        if (IsItemSelected(row))
            DeselectItem(row);
        else
            SetCurSel(row);
    }
}

void CIEShellListCtrl::SelectPrevious()
{
    const int first = GetFirstSelected();
    if (first < 0)
        return;
    DeselectItem(first);
    const int row = std::max(0, first - 1);
    SetCurSel(row);
    EnsureVisible(row);
}

void CIEShellListCtrl::SelectNext()
{
    if (GetItemCount() == 0)
        return;
    const int first = GetFirstSelected();
    if (first >= 0)
        DeselectItem(first);
    const int row = first < 0 ? 0 : std::min(first + 1, GetItemCount() - 1);
    SetCurSel(row);
    EnsureVisible(row);
}

namespace {

void PutFilesOnClipboard(const QStringList& paths, bool cut)
{
    if (paths.isEmpty())
        return;
    auto* data = new QMimeData;
    CCF_HDROP files;
    for (const QString& path : paths)
        files.AddFile(path);
    CWDClipboardData::Instance().SetData(*data, files, CF_INDEX_HDROP);
    if (cut) {
        // File managers read the first line: "cut" makes their paste a move.
        QByteArray gnome = data->data("x-special/gnome-copied-files");
        gnome.replace(0, gnome.indexOf('\n'), "cut");
        data->setData("x-special/gnome-copied-files", gnome);
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

void CIEShellListCtrl::CopyToClipboard()
{
    QStringList paths;
    GetSelectedPaths(paths);
    PutFilesOnClipboard(paths, false);
}

void CIEShellListCtrl::CutToClipboard()
{
    QStringList paths;
    GetSelectedPaths(paths);
    PutFilesOnClipboard(paths, true);
}

void CIEShellListCtrl::CopyImage()
{
    const QString path = GetItemPath(GetFirstSelected());
    if (path.isEmpty())
        return;
    CaptureResult result;
    result.Files << path;
    ClipboardOutput(result);
}

void CIEShellListCtrl::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString folder = GetFolderPath();
    if (!data || folder.isEmpty())
        return;
    const QByteArray gnome = data->data("x-special/gnome-copied-files");
    const bool cut = gnome.startsWith("cut\n");
    bool moved = false;
    for (const QUrl& url : data->urls()) {
        // Only local files: other addresses on the clipboard are not ours to fetch.
        if (!url.isLocalFile())
            continue;
        // The address's own bytes: a name that is not UTF-8 is pasted as it is.
        QString source =
            shell::PathText(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
        if (cut)
            moved |= bool(FileOperation(FILEOP_MOVE, source, folder));
        else
            FileOperation(FILEOP_COPY_ALL, source, folder);
    }
    // Moved files are no longer where the clipboard says.
    if (moved)
        QGuiApplication::clipboard()->clear();
}

bool CIEShellListCtrl::DeleteSelected(bool permanently)
{
    m_bChangesAllowed = false;
    QStringList paths;
    GetSelectedPaths(paths);
    m_bChangesAllowed = true;
    if (paths.isEmpty())
        return false;
    DeleteShellItems(paths, permanently);
    return true;
}

void CIEShellListCtrl::AdjustCreateStyle(DWORD& style)
{
    CUIODListCtrl::AdjustCreateStyle(style);
    style |= LVS_EDITLABELS;
}

bool CIEShellListCtrl::RenameItem(int row, int column, const QString& text)
{
    if (column != 0)
        return false;
    const QString oldPath = GetItemPath(row);
    if (oldPath.isEmpty())
        return false;
    const QFileInfo old(oldPath);
    const bool folder = GetShellItem(row)->attributes & SFGAO_FOLDER;
    QString name = text;
    if (m_bHideExtensions && !folder && old.fileName().lastIndexOf('.') > 0)
        name += old.fileName().mid(old.fileName().lastIndexOf('.'));
    if (text.isEmpty())
        return false;
    const QString newPath = RenameShellItem(oldPath, name);
    // The label stays: the folder's watch replaces the row, and the selection goes with it.
    if (!newPath.isEmpty())
        m_renamedTo = shell::PathBytes(QFileInfo(newPath).fileName());
    return false;
}

int CIEShellListCtrl::GetEditSelectionLength(int row, int column) const
{
    // A file's name without its extension, as the desktop's file managers offer it.
    const ShellItemData* record = GetShellItem(row);
    if (column != 0 || !record || (record->attributes & SFGAO_FOLDER) || m_bHideExtensions)
        return -1;
    const qsizetype dot = GetItemText(row, 0).lastIndexOf('.');
    return dot > 0 ? int(dot) : -1;
}

void CIEShellListCtrl::SaveState()
{
    CUIODListCtrl::SaveState();
    if (GetSection().isEmpty())
        return;
    appprofile::WriteProfileInt(GetSection(), "Update", m_nUpdate);
    appprofile::WriteProfileInt(GetSection(), "Show", m_bShowFolders ? 1 : 0);
    appprofile::WriteProfileInt(GetSection(), "Hide", m_nHide);
}

void CIEShellListCtrl::LoadState()
{
    CUIODListCtrl::LoadState();
    if (GetSection().isEmpty())
        return;
    m_nUpdate = appprofile::GetProfileInt(GetSection(), "Update", 1);
    m_bShowFolders = appprofile::GetProfileInt(GetSection(), "Show", 1) != 0 ? TRUE : FALSE;
    m_nHide = appprofile::GetProfileInt(GetSection(), "Hide", 0);
}

void CIEShellListCtrl::ExecuteItem(int row)
{
    ShellExecuteItem(row);
}

void CIEShellListCtrl::ShowItemProperties(int row)
{
    ShellExecuteItem(row, "properties");
}

// Copy To, Move To, the item menu and the tooltip ------------------------------------------------

namespace {

// Copies or moves the paths into a folder the user picks; nothing when the prompt is cancelled.
void TransferToChosenFolder(const QStringList& paths, int operation)
{
    if (paths.isEmpty())
        return;
    QString folder;
    if (!AfxPromptFolder(folder, QString()))
        return;
    for (QString path : paths)
        FileOperation(operation, path, folder);
}

} // namespace

void CIEShellListCtrl::CopyTo()
{
    QStringList paths;
    GetSelectedPaths(paths);
    TransferToChosenFolder(paths, FILEOP_COPY_BY_KIND);
}

void CIEShellListCtrl::MoveTo()
{
    QStringList paths;
    GetSelectedPaths(paths);
    TransferToChosenFolder(paths, FILEOP_MOVE);
}

void CIEShellListCtrl::OnUpdateViewCommand(CCmdUI* pCmdUI) const
{
    bool enabled = true;
    int check = -1;
    ViewCommandState(pCmdUI->m_nID, &enabled, &check);
    pCmdUI->Enable(enabled);
    // The view modes of this range carry no mark here: the shell views have commands of their own.
    if (check >= 0 && pCmdUI->m_nID >= ID_VIEW_GRIDLINES)
        pCmdUI->SetRadio(check > 0);
}

void CIEShellListCtrl::BuildContextMenu(QMenu& menu)
{
    static const bool registered = [] {
        using M = MenuItemResource;
        uires::AddMenu(
            {IDR_SHELL_LIST_MENU,
             {M(0, "View",
                {M(ID_VIEW_THUMBNAIL, "&Thumbnail"), M(ID_VIEW_THUMBNAIL_DETAIL, "T&humbnail+Detail"),
                 M(ID_SHELL_VIEW_ICONS, "&Icons"), M(ID_SHELL_VIEW_SMALL_ICONS, "S&mall Icons"),
                 M(ID_SHELL_VIEW_LIST, "&List"), M(ID_SHELL_VIEW_DETAILS, "&Details"), M(),
                 M(ID_VIEW_GRIDLINES, "&Grid Lines"), M(ID_VIEW_TRACK_SELECT, "&Hot Tracking"),
                 M(ID_VIEW_FULL_ROW_SELECTION, "&Full Row Selection"), M(ID_VIEW_COLUMN_SIZING, "&Column Sizing"),
                 M(ID_VIEW_COLUMN_ORDERING, "Column &Ordering"), M(),
                 M(0, "&Filter",
                   {M(ID_SHOW_IMAGE_FILES, "Show &Image Files"), M(ID_SHOW_ALL_FILES, "Show &All Files"),
                    M(ID_SHOW_IMAGES_AND_FOLDERS, "Show Image Files and Folders"),
                    M(ID_SHOW_ALL_AND_FOLDERS, "Show All Files and Folders")}),
                 M(0, "Se&lect",
                   {M(ID_SELECT_IMAGE_FILES, "Select &Image Files"), M(ID_SELECT_PATTERN, "Select..."),
                    M(ID_DESELECT_PATTERN, "Deselect..."), M(ID_SELECT_ALL_ITEMS, "Select All"),
                    M(ID_CANCEL_SELECTION, "Cancel Selection"), M(ID_INVERT_SELECTION, "Invert Selection")}),
                 M(0, "&Sort",
                   {M(ID_SORT_BY_NAME, "By Name"), M(ID_SORT_BY_SIZE, "By Size"), M(ID_SORT_BY_TYPE, "By Type"),
                    M(ID_SORT_BY_DATE, "By Date"), M(ID_SORT_REVERSE, "&Reverse")})})}});
        return true;
    }();
    (void)registered;
    const auto resource = uires::FindMenu(IDR_SHELL_LIST_MENU);
    if (!resource || resource->items.isEmpty())
        return;
    const DWORD view = GetViewType();
    CFrameWnd* frame = GetParentFrame();
    const std::function<void(QMenu&, const QList<MenuItemResource>&)> fill =
        [&](QMenu& into, const QList<MenuItemResource>& items) {
            for (const MenuItemResource& item : items) {
                if (item.IsSeparator()) {
                    into.addSeparator();
                } else if (!item.popup.isEmpty()) {
                    fill(*into.addMenu(item.text), item.popup);
                } else {
                    QAction* action = into.addAction(item.text);
                    action->setData(item.id);
                    bool enabled = true;
                    int check = -1;
                    if (ViewCommandState(item.id, &enabled, &check)) {
                        action->setEnabled(enabled);
                    } else if (item.id == ID_VIEW_THUMBNAIL || item.id == ID_VIEW_THUMBNAIL_DETAIL) {
                        check = m_bThumbnailMode && (view == LVS_REPORT) == (item.id == ID_VIEW_THUMBNAIL_DETAIL);
                    } else if (item.id >= ID_SHELL_VIEW_SMALL_ICONS && item.id <= ID_SHELL_VIEW_DETAILS) {
                        const DWORD shown = item.id == ID_SHELL_VIEW_ICONS         ? LVS_ICON
                                            : item.id == ID_SHELL_VIEW_SMALL_ICONS ? LVS_SMALLICON
                                            : item.id == ID_SHELL_VIEW_LIST        ? LVS_LIST
                                                                                   : LVS_REPORT;
                        check = !m_bThumbnailMode && view == shown;
                    } else if (frame) {
                        // The frame's own commands (the filters) take its marks.
                        CCmdUI ui;
                        ui.m_nID = item.id;
                        ui.m_pAction = action;
                        ui.DoUpdate(frame, FALSE);
                    }
                    if (check >= 0) {
                        action->setCheckable(true);
                        action->setChecked(check > 0);
                    }
                }
            }
        };
    fill(menu, resource->items.front().popup);
}

void CIEShellListCtrl::ShowContextMenu(int row, int column, int x, int y)
{
    if (row < 0 || column > 0 || m_nSingleMenuId || m_nMultiMenuId) {
        CUIODListCtrl::ShowContextMenu(row, column, x, y);
        return;
    }
    QMenu menu;
    BuildContextMenu(menu);
    QAction* chosen = menu.exec(QPoint(x, y));
    if (!chosen || !chosen->data().toUInt())
        return;
    const UINT id = chosen->data().toUInt();
    // The list's commands run here; the rest (the filters) are the frame's.
    if (!OnCommand(id, 0))
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(WM_COMMAND, id, 0);
}

QString CIEShellListCtrl::GetHeaderTip(int column) const
{
    return QString("<b>Header</b> - column %1").arg(column);
}

QString CIEShellListCtrl::GetItemTip(int row) const
{
    const ShellItemData* record = GetShellItem(row);
    if (!record)
        return {};
    QImage picture;
    if (record->imageNumber >= 0 && record->imageNumber < m_imagePaths.size())
        if (const auto thumbnail = LoadThumbnail(m_imagePaths[record->imageNumber], 200, 150, true))
            picture = thumbnail->ToQImage();
    if (picture.isNull())
        if (const QIcon* icon = GetRowIcon(row))
            picture = icon->pixmap(48, 48).toImage();
    QString image;
    if (!picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        image = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=%2 height=%3>")
                    .arg(QString::fromLatin1(png.toBase64()))
                    .arg(picture.width())
                    .arg(picture.height());
    }
    const auto text = [&](int column) { return GetItemText(row, column).toHtmlEscaped(); };
    return QStringLiteral("<table><tr><td valign=middle>%1</td><td><center><h2>%2</h2><hr></center>"
                          "Size: %3<br>Type: %4<br>Modified: %5</td></tr></table>")
        .arg(image, text(kNameColumn), text(kSizeColumn), text(kTypeColumn), text(kDateColumn));
}

// Drag and drop ------------------------------------------------------------------------------------

QString CIEShellListCtrl::GetDropFolder(int row) const
{
    const ShellItemData* record = row >= 0 ? GetShellItem(row) : nullptr;
    if (record && (record->attributes & SFGAO_FOLDER))
        return GetItemPath(row);
    return GetFolderPath();
}

BOOL CIEShellListCtrl::OnDragEnter(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.DragEnter(*info, GetDropFolder(info->m_nItem));
}

BOOL CIEShellListCtrl::OnDragOver(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.DragOver(*info, GetDropFolder(info->m_nItem));
}

BOOL CIEShellListCtrl::OnDragLeave(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.DragLeave(*info);
}

BOOL CIEShellListCtrl::OnDrop(CDD_OleDropTargetInfo* info)
{
    return m_dragDrop.Drop(*info, GetDropFolder(info->m_nItem));
}

DWORD CIEShellListCtrl::BuildDragData(const int* rows, QMimeData* data)
{
    QString text;
    CCF_HDROP files;
    CCF_ShellIDList items;
    const ShellItemData* last = nullptr;
    for (const int* row = rows; row && *row != -1; ++row) {
        const ShellItemData* record = GetShellItem(*row);
        if (!record)
            continue;
        if (!last)
            items.Add(record->parentFolder->AbsoluteIdList());
        const QString path = GetItemPath(*row);
        text += path + '\n';
        files.AddFile(path);
        items.Add(record->relative);
        last = record;
    }
    if (!last)
        return DROPEFFECT_NONE;
    CCF_String textPayload(text);
    const CWDClipboardData& formats = CWDClipboardData::Instance();
    formats.SetData(*data, textPayload, CF_INDEX_TEXT);
    formats.SetData(*data, items, CF_INDEX_SHELLIDLIST);
    formats.SetData(*data, files, CF_INDEX_HDROP);
    // A file can be moved away only from a folder one may write in.
    const QFileInfo folder(Utf8(last->parentFolder->Path()));
    return DROPEFFECT_COPY | DROPEFFECT_LINK | (folder.isWritable() ? DROPEFFECT_MOVE : 0);
}
