/*
 * Fills the list with the items of a shell folder, supplies their texts, icons and sort order, and
 * opens what is activated. OpenFolderByPath makes the folder object, Populate enumerates it, and
 * AddShellItem filters each item and builds its record. The records are owned by m_records, while
 * the rows carry bare pointers to them; image records also hold an index into m_imagePaths, so
 * both containers must be emptied together with the rows. Texts and sort keys are read from disk
 * when first needed and then kept. The owner window learns of fills, focus and openings through
 * messages.
 */
#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/CIEShellListParts.h"

#include "listwidgets/ShellItemCommands.h"
#include "shellitems/CShellPidl.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathText.h"
#include "platform/shell/ShellFileInfo.h"
#include "platform/base/Ask.h"
#include "platform/registry/OptionFields.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include <sys/stat.h>

using namespace explorerui;
using namespace shelllist;

namespace {

// The order of the headings must match the column constants, since texts and sorting are addressed
// by those.
const char* const kShellHeadings = "Name|Size|Type|Modified";
// Neutral greys: a tint in the selection's hue made every other row look chosen.
constexpr COLORREF kOddRowColor = 0xF2F2F2;
constexpr COLORREF kEvenRowColor = 0xFFFFFF;

// The status of a path, or of a link that leads nowhere; false when there is none.
bool StatusOf(const QString& path, struct stat* info)
{
    const QByteArray bytes = shell::PathBytes(path);
    return ::stat(bytes.constData(), info) == 0 || ::lstat(bytes.constData(), info) == 0;
}

QDateTime ModifiedOf(const struct stat& info)
{
    // Whole seconds and nanoseconds are joined to milliseconds: 10 s and 250000000 ns give 10250.
    // The widening comes before the multiplication, so it cannot overflow a 32-bit time.
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
}

// A filter text taken apart once: the "*.ext" patterns become the endings a name is compared
// with, any other pattern a wildcard expression. A fill asks for every item of the folder, so a
// pattern compiled for each name cost more than the rest of the fill together.
struct FilterPatterns
{
    // Kept with their dot, as in ".jpg", so that "*.jpg" does not match a file named "xjpg".
    QStringList endings;
    std::vector<QRegularExpression> expressions;
};

// The cache belongs to the calling thread and needs no lock. The reference returned holds only
// until a later call on that thread empties the cache, so use it at once and do not store it.
const FilterPatterns& PatternsOf(const QString& filter)
{
    thread_local std::unordered_map<QString, FilterPatterns> compiled;
    if (const auto found = compiled.find(filter); found != compiled.end())
        return found->second;
    // Keeps the cache small where filters vary: at 33 entries it starts afresh.
    if (compiled.size() > 32)
        compiled.clear();
    FilterPatterns patterns;
    int position = 0;
    QString pattern;
    // NextPattern returns -1 along with the last pattern, so the body still handles that one
    // before the loop ends. "*.jpg; *.p?g" gives the ending ".jpg" and then, trimmed and because
    // of its "?", an expression.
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

// "*.*" has to be caught here: as a wildcard it would demand a dot and drop names such as
// "README".
bool PassesEverything(const QString& filter)
{
    return filter.isEmpty() || filter == "*.*" || filter == "*";
}

} // namespace

namespace shelllist {

// The cheap comparison of endings comes before the expressions. Case is ignored in both, and a
// filter without patterns matches nothing.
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

// Opens the folder once more just to learn the system's reason; the error code form reports it
// without throwing. When no error comes back the text says "Not a folder".
QString CannotOpenText(const std::string& path)
{
    std::error_code error;
    std::filesystem::directory_iterator probe(path, error);
    const QString reason = error ? QString::fromStdString(error.message()) : QString("Not a folder");
    return QString("Cannot open %1: %2").arg(shell::ShownPath(Utf8(path)), reason);
}

} // namespace shelllist

// The record owns both id lists, so nobody else may free a list once it has been stored here.
ShellItemData::~ShellItemData()
{
    CShellPidl::Free(relative);
    CShellPidl::Free(absolute);
}

namespace {

// Reads the disk once for each item, since a sort compares the same item many times. The flag is
// set before reading, so an item that cannot be read keeps its defaults and is not tried again. A
// folder gets -1 bytes, below an empty file's 0.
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

// Compared instead of subtracted: the difference of two 64-bit values may not fit in an int.
int Order(qint64 a, qint64 b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

// Folders and files are kept apart first, then the column decides, then the name. Descending order
// turns the whole result, so folders come last there.
int CIEShellListCtrl::CompareItems(const CUIListCtrlData* row1, const CUIListCtrlData* row2,
                                   const CUIODListCtrlSortInfo& info)
{
    auto* a = dynamic_cast<ShellItemData*>(row1 ? row1->GetExtData() : nullptr);
    auto* b = dynamic_cast<ShellItemData*>(row2 ? row2->GetExtData() : nullptr);
    // A row without a shell record counts as equal to any other.
    if (!a || !b)
        return 0;
    const bool folderA = a->attributes & SFGAO_FOLDER;
    const bool folderB = b->attributes & SFGAO_FOLDER;
    int order = 0;
    if (folderA != folderB) {
        order = folderA ? -1 : 1;
    } else {
        // Sorting by name needs none of the keys and so leaves the files unread.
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
        // Equal keys fall back to the name, so two files of 4096 bytes still have a fixed order.
        // The name column always comes this way. A comparison that fails counts as equal.
        if (order == 0) {
            const HRESULT byName = a->parentFolder->CompareIDs(0, a->relative, b->relative);
            order = SUCCEEDED(byName) ? CompareResultOrder(byName) : 0;
        }
    }
    // Cut to -1, 0 or 1 before the sign is turned, as a text comparison may return any number.
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
    return info.ascending ? order : -order;
}

// At most four thumbnail workers, fewer where the machine runs fewer threads: 2 threads give 2
// workers.
CIEShellListCtrl::CIEShellListCtrl()
    : CUIODListCtrl(TRUE), m_nWorkers(std::min(4, QThread::idealThreadCount())),
      m_thumbs(std::make_unique<ShellThumbnails>())
{
    m_bDropFiles = false;
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    m_strImageFilter = patterns.join(';');
}

// The watch and the workers stop before the rows go. The rows are deleted here, while this class's
// members and overrides still exist; in the base destructor they are out of reach.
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
    // The filter, the thumbnail mode and the tracking style are set on the first call only, so a
    // later call that rebuilds the columns does not undo the user's choice of view.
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
    // Without a parent window the message is dropped and the answer is 0.
    return GetParent() ? GetParent()->SendMessage(message, wParam, lParam) : 0;
}

BOOL CIEShellListCtrl::OpenFolderByPath(const QString& path, BOOL textsOnDemand)
{
    // Remembered for Refill, which repeats the fill in the same manner.
    m_bTextsOnDemand = textsOnDemand;
    const QByteArray bytes = shell::PathBytes(path);
    LPITEMIDLIST absolute = shell::IdListFromPath(std::string_view(bytes.constData(), size_t(bytes.size())));
    std::shared_ptr<CShellFolder> folder(absolute ? CShellFolder::FromIdList(absolute) : nullptr);
    // The id list serves only to make the folder object, so it is freed on both outcomes.
    CShellPidl::Free(absolute);
    if (!folder) {
        StopDirectoryWatch();
        DeleteAllItems();
        SetEmptyListText(CannotOpenText(bytes.toStdString()));
        return FALSE;
    }
    // Replaced on success only; after a failure the former folder object stays in m_folder though
    // the list is empty.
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

// Reads m_folder into the list. The order matters: workers and watch stop, thumbnail slots are
// reset, old rows go, new rows are added and sorted, the owner is told, and only then do the
// workers start again.
bool CIEShellListCtrl::Populate(BOOL textsOnDemand)
{
    if (!m_folder)
        return false;
    PauseThumbnailWorkers();
    StopDirectoryWatch();
    // Started before the folder is read, so that a change made during the fill can still be
    // noticed.
    StartDirectoryWatch();
    if (m_nListMode != 1) {
        SetListMode(1);
        Initialize();
    }
    // Pictures shared by every item of one icon survive the fill; image slots are used again.
    ShellThumbnails& thumbs = *m_thumbs;
    // First each slot is marked free, then those of the shared icons are taken again. What stays
    // free is overwritten with the placeholder.
    std::fill(thumbs.used.begin(), thumbs.used.end(), 0);
    thumbs.firstFree = 0;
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
    // The old rows go before the outcome is known, so a folder that cannot be read shows the
    // reason and not the former contents.
    DeleteAllItems();
    if (FAILED(m_folder->EnumObjects(flags, items))) {
        SetEmptyListText(CannotOpenText(m_folder->Path()));
        SendToOwner(WM_LIST_ITEM_FOCUSED, 0, 0);
        return false;
    }
    SetEmptyListText({});
    BeginAddingRows();
    // Each id list passes to AddShellItem, which stores it in a record or frees it; only the
    // vector itself is left to clean up here.
    for (LPITEMIDLIST item : items)
        AddShellItem(item, textsOnDemand);
    EndAddingRows();
    // Sorted once after the last row instead of placing each row as it comes.
    Sort();
    // Sent before the first row is selected, so the owner knows of the new folder before it hears
    // of a focused item.
    SendToOwner(WM_LIST_FILLED, WPARAM(GetItemCount()), LPARAM(m_folder->AbsoluteIdList()));
    if (GetItemCount() > 0) {
        SetCurSel(0);
        EnsureVisible(0);
    } else {
        // An empty folder has no row to focus, so the owner is sent a null record.
        SendToOwner(WM_LIST_ITEM_FOCUSED, 0, 0);
    }
    StartThumbnailWorkers();
    return true;
}

// Takes ownership of the relative id list. Returns the new row, or -1 when the filter refuses the
// item, whose list is then already freed.
int CIEShellListCtrl::AddShellItem(LPITEMIDLIST relative, BOOL textsOnDemand, bool queueThumbnail)
{
    // What the rows use; read-only would cost an access check for each item and no row reads it.
    DWORD attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_HASSUBFOLDER;
    m_folder->GetAttributesOf(relative, attributes);
    const std::string bytes = m_folder->ItemPath(relative);
    const QString path = Utf8(bytes);
    int imageNumber = -1;
    const bool folder = attributes & SFGAO_FOLDER;
    // Shown folders skip the filter, so "*.jpg" still leaves the sub-folders to walk into. Because
    // of the short circuit FilterItem does not run for them and their image number stays -1.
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
    // One empty text for each column; OnGetDispInfo takes an empty text as not read yet.
    for (int c = 0; c < GetColumnCount(); ++c)
        record->texts->texts << QString();
    // The icon from the attributes just read: the disk is not asked twice for each item.
    SHFILEINFO info;
    // The answer is the icon index plus one, which leaves 0 for failure: an answer of 4 means icon
    // 3.
    if (const uintptr_t answer = SHGetFileInfo(bytes, attributes, info,
                                               SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        record->texts->systemIndex = int(answer) - 1;
    record->texts->thumbnailSlot = GetThumbnailIndex(*record->texts, path, queueThumbnail);
    // Taken before the move, which leaves the unique_ptr empty. The record's address stays the
    // same when m_records grows, so the row may keep it.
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
    // Only the file name is matched, never the folders before it.
    const QString name = QFileInfo(path).fileName();
    if (!PassesEverything(m_strFilter) && !MatchesPatterns(name, m_strFilter))
        return false;
    // Passing has a side effect: an image's path is appended to m_imagePaths, and its index is the
    // image number. The first image gets 0. An item the filter refused never gets this far and
    // takes no number.
    if (!(attributes & SFGAO_FOLDER) && MatchesPatterns(name, m_strImageFilter)) {
        m_imagePaths << path;
        *imageNumber = int(m_imagePaths.size()) - 1;
    }
    return true;
}

// Returns where the next pattern starts, or -1 after the last. For "*.a;*.b" position 0 gives
// "*.a" and 4, and position 4 gives "*.b" and -1. After a closing ";" one more call gives an empty
// pattern, which PatternsOf skips.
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
    // A dot in first place is no extension: ".profile" stays whole, while "a.tar.gz" becomes
    // "a.tar".
    if (dot > 0)
        text.truncate(dot);
}

// Leaves both texts untouched when the path is a single character such as "/" or has no status, so
// callers should pass them empty. A folder gets a date but no size.
void CIEShellListCtrl::GetFileDetails(const QString& path, QString* size, QString* date) const
{
    if (path.size() <= 1)
        return;
    struct stat info {};
    if (!StatusOf(path, &info))
        return;
    if (!S_ISDIR(info.st_mode)) {
        const qint64 bytes = info.st_size;
        // Rounded up to whole kilobytes and never below 1: 0 and 1024 bytes give 1, while 1025
        // gives (1025 + 1023) / 1024 = 2.
        QString kilobytes = QString::number(bytes <= 1024 ? 1 : (bytes + 1023) / 1024);
        FormatThousands(kilobytes);
        *size = kilobytes + " KB";
    }
    const QDateTime when = ModifiedOf(info);
    if (when.isValid())
        *date = QLocale().toString(when, QLocale::ShortFormat);
}

// Returns the kept text or reads it now. A row without a record, or a column outside the list,
// gives no value; a lookup that fails gives an empty text.
std::optional<QString> CIEShellListCtrl::OnGetDispInfo(int row, int column)
{
    ShellItemData* record = GetShellItem(row);
    if (!record || column < 0 || column >= GetColumnCount())
        return std::nullopt;
    QStringList& texts = record->texts->texts;
    // The list may have gained columns since the record was made, and the indexing below needs a
    // text for each.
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
        // Size and date come from the same status call, so asking for either column fills both.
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

// Icons are loaded when first asked for. The vector holds pointers, so an icon already handed out
// stays where it is when the vector grows. An index without a picture is kept as a null icon and
// not loaded again.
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
    // The workers pause before the records and paths are cleared, so none of them runs on while
    // these disappear.
    PauseThumbnailWorkers();
    m_records.clear();
    m_imagePaths.clear();
}

ShellItemData* CIEShellListCtrl::GetShellItem(int row) const
{
    // The cast gives null for a row whose data is not a shell record; callers test for that.
    return dynamic_cast<ShellItemData*>(GetItemExtData(row));
}

QString CIEShellListCtrl::GetItemPath(int row) const
{
    // A negative row stands for the first selected one, which ShellExecuteItem(-1) and the
    // show-path message rely on.
    const ShellItemData* record = GetShellItem(row < 0 ? GetFirstSelected() : row);
    return record ? Utf8(record->parentFolder->ItemPath(record->relative)) : QString();
}

QString CIEShellListCtrl::GetFolderPath() const
{
    return m_folder ? Utf8(m_folder->Path()) : QString();
}

// Adds to the caller's list without clearing it.
void CIEShellListCtrl::GetSelectedPaths(QStringList& paths) const
{
    for (const int row : GetSelectedRows())
        if (const QString path = GetItemPath(row); !path.isEmpty())
            paths << path;
}

// The paths must be equal as text. The old selection is given up only once the row is found, so an
// unknown path changes nothing.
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

// Does nothing unless rows were added since the last sort, so a change that only removes or alters
// a file does not move the rows.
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

// Walks the rows and not m_imagePaths, so the shared file list follows the order shown and holds
// only images that still have a row.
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

// Knows two verbs, "open" and "properties"; a null verb means open, and any other is refused.
BOOL CIEShellListCtrl::ShellExecuteItem(int row, const char* verb)
{
    const QString path = GetItemPath(row);
    if (path.isEmpty())
        return FALSE;
    if (verb && qstrcmp(verb, "properties") == 0)
        return CShellPropertiesDlg::Show(path, this) ? TRUE : FALSE;
    if (verb && qstrcmp(verb, "open") != 0)
        return FALSE;
    // The program opening it would sit on a named pipe or a device, waiting for data that may
    // never come: those are refused, as the program's own open refuses them.
    if (const QString why = shell::WhyNotOpenable(path); !why.isEmpty()) {
        AskMessage(QStringLiteral("\"%1\" cannot be opened: %2.").arg(shell::ShownPath(path), why),
                   MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // The address of the file's own bytes: a name that is not UTF-8 opens as it is.
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + shell::PathBytes(path).toPercentEncoding("/")));
}

BOOL CIEShellListCtrl::OnItemActivate()
{
    const int row = GetFirstSelected();
    ShellItemData* record = GetShellItem(row);
    if (!record)
        return FALSE;
    // The id list belongs to the record. Opening the folder may refill this list and free the
    // record while the message runs, so nothing reads it afterwards.
    if (record->attributes & SFGAO_FOLDER)
        return BOOL(GetParent() ? GetParent()->SendMessage(WM_LIST_OPEN_FOLDER, 0, LPARAM(record->absolute)) : 0);
    if (record->imageNumber < 0 || record->imageNumber >= m_imagePaths.size())
        return ShellExecuteItem(row);
    // The shared file list is filled before the message, so that the receiver finds it ready.
    FillCurrentFileList();
    // A copy, because handling the message may refill the list and clear m_imagePaths. The
    // receiver gets its address, which holds only until the send returns.
    QString path = m_imagePaths[record->imageNumber];
    SendToOwner(WM_LIST_OPEN_IMAGE, WPARAM(&path), 0);
    return TRUE;
}

BOOL CIEShellListCtrl::OnReturnKey()
{
    // Goes straight to the first selected item's desktop program, without the folder and image
    // branches of OnItemActivate.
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

// TRUE means the command was handled. ShowContextMenu depends on that answer: what neither this
// switch nor the base class takes is sent on to the frame.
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
    // A click on the column already sorted by turns its order round.
    case ID_SORT_REVERSE: OnColumnClick(GetSortColumn()); return TRUE;
    case ID_VIEW_THUMBNAIL_DETAIL: OnViewThumbnailDetail(); return TRUE;
    default: return CUIODListCtrl::OnCommand(wParam, lParam);
    }
}

// The pointers in lParam belong to the sender and are used only during the call; a null one is
// passed over.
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
        // Runs after the change was applied, so rows it added are put in order before the sender
        // goes on.
        SortAddedRows();
        return 1;
    case WM_LIST_SHOW_PATH:
        // The path of the first selected item is not opened again.
        if (const auto* path = reinterpret_cast<const QString*>(lParam); path && *path != GetItemPath(-1))
            OpenFolderByPath(*path, TRUE);
        return 0;
    default:
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    }
}

// Saving and loading share this one table, so the entry names cannot drift apart. MissingAs gives
// the value an option takes when its entry is absent.
const OptionFields<CIEShellListCtrl>& CIEShellListCtrl::ShellStateFields()
{
    using namespace optionfields;
    using C = CIEShellListCtrl;
    static const OptionFields<C> fields{
        Field("Update", &C::m_nUpdate).MissingAs(1),
        // Kept as 0 or 1; any other number reads as shown.
        Entry<C>("Show", FieldType::Number, [](const C& o) { return QVariant(o.m_bShowFolders ? 1 : 0); },
                 [](C& o, const QVariant& v) { o.m_bShowFolders = v.toInt() != 0 ? TRUE : FALSE; })
            .MissingAs(1),
        Field("Hide", &C::m_nHide).MissingAs(0),
    };
    return fields;
}

void CIEShellListCtrl::SaveState()
{
    // The base class saves its part first; a list without a section name skips the entries added
    // here.
    CUIODListCtrl::SaveState();
    if (!GetSection().isEmpty())
        ShellStateFields().WriteSection(GetSection(), *this);
}

void CIEShellListCtrl::LoadState()
{
    // Mirrors SaveState. The values are only stored here; no fill is started for them.
    CUIODListCtrl::LoadState();
    if (!GetSection().isEmpty())
        ShellStateFields().ReadSection(GetSection(), *this);
}
