/*
 * Fills a list control with the items of one shell folder. OpenFolderByPath turns a path into a
 * folder object, Populate enumerates it, and AddShellItem filters each item and builds a record
 * and a row for it; sorting comes last. The records belong to m_records while the rows hold plain
 * pointers to them, so both must be cleared together. Cell texts, sort keys and icons are read
 * when first needed and then kept. Shell paths are UTF-8 bytes and pass through Utf8 on their way
 * to Qt.
 */
#include "explorer/ui/CIEShellListCtrl.h"

#include "explorer/shell/CShellPidl.h"
#include "explorer/shell/ListRowData.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFileInfo.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace {

const char* const kHeadings = "Name|Size|Type|Modified";
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
constexpr COLORREF kOddRowColor = 0xEADAB0;
constexpr COLORREF kEvenRowColor = 0xE5DDE9;

QString Utf8(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The loop tests the position only after a pattern has been tried, so the last pattern, delivered
// together with -1, still counts. A pattern must fit the whole name, in either letter case. An
// empty filter matches nothing here; PassesEverything covers that case for the list's filter.
bool MatchesPatterns(const QString& name, const QString& filter)
{
    int position = 0;
    QString pattern;
    while (position >= 0) {
        position = CIEShellListCtrl::NextPattern(filter, position, &pattern);
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                       QRegularExpression::CaseInsensitiveOption);
        if (match.match(name).hasMatch())
            return true;
    }
    return false;
}

// What an empty list says when its folder cannot be listed: the path and the system's reason.
QString CannotOpenText(const std::string& path)
{
    std::error_code error;
    // Opened only for its error code; this overload reports a failure to open instead of throwing.
    std::filesystem::directory_iterator probe(path, error);
    const QString reason = error ? QString::fromStdString(error.message()) : QString("Not a folder");
    return QString("Cannot open %1: %2").arg(Utf8(path), reason);
}

// "*.*" means everything here. Taken as a real wildcard it would drop names without a dot, such as
// "Makefile".
bool PassesEverything(const QString& filter)
{
    return filter.isEmpty() || filter == "*.*" || filter == "*";
}

} // namespace

// Each record owns both id lists, so a record must never share them with another.
ShellItemData::~ShellItemData()
{
    CShellPidl::Free(relative);
    CShellPidl::Free(absolute);
}

namespace {

// The flag is set before reading, so each record asks the file system once even if a query fails;
// later changes to the file show only after the folder is listed again. Folders count as -1 bytes,
// below an empty file.
void ReadSortKeys(ShellItemData& item)
{
    if (item.keysRead)
        return;
    item.keysRead = true;
    const QFileInfo info(Utf8(item.parentFolder->ItemPath(item.relative)));
    item.bytes = info.isDir() ? -1 : info.size();
    item.modified = info.lastModified().toMSecsSinceEpoch();
    SHFILEINFO type;
    if (SHGetFileInfo(item.absolute, 0, type, SHGFI_PIDL | SHGFI_TYPENAME))
        item.typeName = type.szTypeName;
}

// Compares instead of subtracting, since the difference of two 64-bit values may not fit an int.
int Order(qint64 a, qint64 b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

// Folders come before files, then the chosen column decides, and equal values fall back to the
// shell's name order. The result is negated as a whole for a descending sort, so folders then come
// last and ties run backwards too. Rows without shell data compare as equal.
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
        // Sorting by name needs no file queries, so the keys are left unread.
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

CIEShellListCtrl::CIEShellListCtrl() : CUIODListCtrl(TRUE)
{
    m_bEditCells = false;
    m_bDropFiles = false;
    QStringList patterns;
    // Builds a filter such as "*.bmp;*.png" from the formats Qt can read at run time; FilterItem
    // uses it to recognise images by name.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    m_strImageFilter = patterns.join(';');
}

CIEShellListCtrl::~CIEShellListCtrl()
{
    // Done here, while m_records still exists, because the rows point into it.
    DeleteAllItems();
}

void CIEShellListCtrl::InitDefaultColumns()
{
    InitColumns(kHeadings);
}

// If the path gives no folder, the list is emptied and shows the reason, but m_folder keeps its
// earlier value, so GetFolderPath still names the previous folder.
BOOL CIEShellListCtrl::OpenFolderByPath(const QString& path, BOOL textsOnDemand)
{
    m_bTextsOnDemand = textsOnDemand;
    const QByteArray bytes = path.toUtf8();
    LPITEMIDLIST absolute = shell::IdListFromPath(std::string_view(bytes.constData(), size_t(bytes.size())));
    std::shared_ptr<CShellFolder> folder(absolute ? CShellFolder::FromIdList(absolute) : nullptr);
    // The id list serves only to make the folder and is released whether or not that worked.
    CShellPidl::Free(absolute);
    if (!folder) {
        DeleteAllItems();
        SetEmptyListText(CannotOpenText(bytes.toStdString()));
        return FALSE;
    }
    m_folder = std::move(folder);
    return Populate(textsOnDemand);
}

bool CIEShellListCtrl::Populate(BOOL textsOnDemand)
{
    if (!m_folder)
        return false;
    // Columns must exist before rows, since AddShellItem sizes each record's texts by the column
    // count.
    if (GetColumnCount() == 0)
        InitDefaultColumns();
    SHELLFLAGSTATE settings{};
    SHGetSettings(settings, 0);
    DWORD flags = SHCONTF_NONFOLDERS | (m_bShowFolders ? SHCONTF_FOLDERS : 0);
    if (settings.fShowAllObjects && !settings.fShowSysFiles)
        flags |= SHCONTF_INCLUDEHIDDEN;
    std::vector<LPITEMIDLIST> items;
    DeleteAllItems();
    if (FAILED(m_folder->EnumObjects(flags, items))) {
        SetEmptyListText(CannotOpenText(m_folder->Path()));
        return false;
    }
    SetEmptyListText({});
    // AddShellItem takes over each id list, so nothing is freed here.
    for (LPITEMIDLIST item : items)
        AddShellItem(item, textsOnDemand);
    // Sorting moves rows; a row number returned by AddShellItem holds only until this point.
    Sort();
    if (GetItemCount() > 0) {
        SetCurSel(0);
        EnsureVisible(0);
    }
    return true;
}

// Takes ownership of the id list: it is freed if the item is filtered out, otherwise the record
// keeps it. Returns the new row, or -1 for an item left out.
int CIEShellListCtrl::AddShellItem(LPITEMIDLIST relative, BOOL textsOnDemand)
{
    DWORD attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_READONLY | SFGAO_HIDDEN | SFGAO_HASSUBFOLDER;
    // The mask goes in as the question and comes back as the answer, holding the attributes the
    // item has.
    m_folder->GetAttributesOf(relative, attributes);
    const QString path = Utf8(m_folder->ItemPath(relative));
    int imageNumber = -1;
    const bool folder = attributes & SFGAO_FOLDER;
    // Folders that are shown bypass the name filter, so "*.png" does not hide the way into
    // sub-folders.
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
    SHFILEINFO info;
    // The answer is the icon's index plus one, with 0 for failure, hence the subtraction.
    if (const uintptr_t answer = SHGetFileInfo(record->absolute, 0, info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        record->texts->systemIndex = int(answer) - 1;
    // Taken before the move empties the pointer. The record itself stays at this address when
    // ownership passes to m_records.
    ShellItemData* raw = record.get();
    m_records.push_back(std::move(record));
    const int row = AddItem(raw, raw->texts->systemIndex);
    if (attributes & SFGAO_LINK)
        SetItemState(row, GetItemState(row) | 0x200);
    // Asks for each cell once, which stores its text in the record by the same path as drawing on
    // demand.
    if (!textsOnDemand)
        for (int c = 0; c < GetColumnCount(); ++c)
            OnGetDispInfo(row, c);
    return row;
}

// Besides judging the name, adds each accepted image to m_imagePaths, so call it once per item.
// The number handed back is a position in that list, in enumeration order, and does not follow the
// rows when they are sorted.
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

// Returns where the next pattern starts, or -1 after the last. For "*.png;*.jpg", position 0 gives
// "*.png" and 6, and position 6 gives "*.jpg" and -1. Blanks are kept; the caller trims them.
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
    // A leading dot does not count, so ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
    if (dot > 0)
        text.truncate(dot);
}

// Leaves an output untouched when it has nothing to tell, so callers pass in empty strings. A
// folder gets a date but no size.
void CIEShellListCtrl::GetFileDetails(const QString& path, QString* size, QString* date) const
{
    if (path.size() <= 1)
        return;
    const QFileInfo info(path);
    // A link whose target is gone does not "exist" but is still let through.
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isDir()) {
        const qint64 bytes = info.size();
        // Rounds up to whole kilobytes, never below 1: 0 and 1024 bytes give 1, and 1025 gives 2.
        QString kilobytes = QString::number(bytes <= 1024 ? 1 : (bytes + 1023) / 1024);
        FormatThousands(kilobytes);
        *size = kilobytes + " KB";
    }
    QDateTime when = info.lastModified();
    if (!when.isValid())
        when = info.birthTime();
    if (when.isValid())
        *date = QLocale().toString(when, QLocale::ShortFormat);
}

// A non-empty text in the record is the cached answer. An empty one is worked out again on each
// request, which happens for a folder's size.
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
            QString text = Utf8(StrRetText(name, record->relative));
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
        // One file query yields both texts, so both are stored whichever column was asked for.
        texts[kSizeColumn] = size;
        // The size column may be asked for in a list too short to have a date column.
        if (kDateColumn < texts.size())
            texts[kDateColumn] = date;
        break;
    }
    default:
        break;
    }
    return texts[column];
}

// Each slot holds its icon by pointer, so icons already handed out stay put when the cache grows.
// An empty icon is kept as well, which saves a second lookup, and is reported as null.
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

// The shade follows the row's position, not its item, so the stripes stay regular after sorting.
COLORREF CIEShellListCtrl::GetRowBkColor(int row) const
{
    return row % 2 != 0 ? kOddRowColor : kEvenRowColor;
}

// Both go together, because a record's imageNumber is a position in m_imagePaths.
void CIEShellListCtrl::FreeItemData()
{
    m_records.clear();
    m_imagePaths.clear();
}

ShellItemData* CIEShellListCtrl::GetShellItem(int row) const
{
    return dynamic_cast<ShellItemData*>(GetItemExtData(row));
}

// A negative row stands for the first selected one; without a record the path is empty.
QString CIEShellListCtrl::GetItemPath(int row) const
{
    const ShellItemData* record = GetShellItem(row < 0 ? GetFirstSelected() : row);
    return record ? Utf8(record->parentFolder->ItemPath(record->relative)) : QString();
}

QString CIEShellListCtrl::GetFolderPath() const
{
    return m_folder ? Utf8(m_folder->Path()) : QString();
}
