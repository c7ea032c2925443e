/*
 * Maps tool kinds and drawing object types to the folders, file masks and usage texts of their
 * categories. Tool kinds go through FindToolKind, object types through the ranges listed here;
 * either way a folder id of 0 means no category. CategoryFolderPath turns an id into a path, and
 * the paintbrush function uses that to find its picture or draw one.
 */
#include "editor/bars/CategoryFolders.h"

#include "resources/StringTable.h"
#include "settings/DataFolder.h"
#include "settings/ImageFileTypeTable.h"

#include <QStringList>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Both ends belong to the range, so {3, 13} covers 3 to 13. The ranges do not overlap, so the
// order of the rows does not matter.
struct TypeCategory
{
    int first, last;
    UINT folder;
};

// Drawing object types to the category an object of that type is saved in.
constexpr TypeCategory kTypeCategories[] = {
    {3, 13, IDS_CATEGORY_CLIPS},  {16, 17, IDS_CATEGORY_LINES},  {19, 21, IDS_CATEGORY_LINES},
    {23, 23, IDS_CATEGORY_LINES}, {18, 18, IDS_CATEGORY_SHAPES}, {22, 22, IDS_CATEGORY_SHAPES},
    {24, 26, IDS_CATEGORY_SHAPES}, {28, 31, IDS_CATEGORY_SHAPES}, {35, 36, IDS_CATEGORY_SHAPES},
    {32, 32, IDS_CATEGORY_STAMPS}, {33, 33, IDS_CATEGORY_TEXTS},
};

struct TypeUsage
{
    int first, last;
    const char* text;
};

// Covers other types than kTypeCategories: 38 has a text but no folder there, while 3 has a folder
// but no text.
constexpr TypeUsage kUsages[] = {
    {16, 16, "Copy object image to Pen Category as a paintbrush."},
    {17, 17, "Copy object to Line Category."},
    {19, 21, "Copy object to Line Category."},
    {23, 23, "Copy object to Line Category."},
    {18, 18, "Copy object to Shape Category."},
    {22, 22, "Copy object to Shape Category."},
    {24, 31, "Copy object to Shape Category."},
    {32, 32, "Copy object image to Stamp Category."},
    {33, 33, "Copy object to Text Category."},
    {38, 38, "Copy object image to Fill Category as a texture"},
    {39, 39, "Copy object image to Clip Category as a mask"},
};

} // namespace

QString ImageFileMask()
{
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    return patterns.join(';');
}

bool GetCategoryFolder(int nToolKind, QString& mask, UINT& nFolderId)
{
    const ToolKindRow* row = FindToolKind(nToolKind);
    if (!row || !row->categoryFolder)
        return false;
    // For None the caller's mask stays as it was, though the call still succeeds.
    switch (row->categoryMask) {
    case CategoryMask::Image: mask = ImageFileMask(); break;
    case CategoryMask::Effect: mask = QString::fromLatin1(kEffectMask); break;
    case CategoryMask::Object: mask = QString::fromLatin1(kObjectMask); break;
    case CategoryMask::None: break;
    }
    nFolderId = row->categoryFolder;
    return true;
}

UINT CategoryFolderId(int nToolKind)
{
    const ToolKindRow* row = FindToolKind(nToolKind);
    return row ? row->categoryFolder : 0;
}

QString CategoryFolderPath(UINT nFolderId)
{
    QString path = GetDataFolder(nFolderId);
    // Callers can then append "/name" without doubling the slash. The size test keeps a bare "/"
    // whole.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QString GetObjectCategoryFolder(int nObjectType, QString* pMask)
{
    const UINT folder = ObjectCategoryFolderId(nObjectType);
    if (!folder)
        return {};
    // Clips and stamps are picture files, the other categories object files. Without a folder the
    // function has already returned and the mask is untouched.
    const bool picture = folder == IDS_CATEGORY_CLIPS || folder == IDS_CATEGORY_STAMPS;
    if (pMask)
        *pMask = picture ? ImageFileMask() : QString::fromLatin1(kObjectMask);
    // This is the folder's string-table text, not the path that CategoryFolderPath gives.
    return LoadStringText(folder);
}

UINT ObjectCategoryFolderId(int nObjectType)
{
    for (const TypeCategory& row : kTypeCategories)
        if (nObjectType >= row.first && nObjectType <= row.last)
            return row.folder;
    return 0;
}

QString CategoryUsage(int nObjectType)
{
    for (const TypeUsage& row : kUsages)
        if (nObjectType >= row.first && nObjectType <= row.last)
            return QString::fromLatin1(row.text);
    return {};
}

QString ShippedPaintBrushFile()
{
    const QString folder = CategoryFolderPath(IDS_CATEGORY_PAINTBRUSHES);
    const QString path = folder + QStringLiteral("/Round.png");
    if (QFileInfo::exists(path))
        return path;
    // The tip's brightness is its opacity: white in the middle, fading to black at the rim.
    constexpr int kSize = 17;
    QImage tip(kSize, kSize, QImage::Format_RGB32);
    const double centre = (kSize - 1) / 2.0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // With centre 8, the middle has r = 0 and level 255; the midpoint of a side has r = 8
            // / 8.5 = 0.94 and level 29. A corner has r = 1.33, which the clamp turns into 0.
            const double r = std::hypot(x - centre, y - centre) / (centre + 0.5);
            const int level = int(std::lround(255.0 * std::clamp(1.0 - r * r, 0.0, 1.0)));
            tip.setPixel(x, y, qRgb(level, level, level));
        }
    // The folder must exist before the file can be opened. QSaveFile puts the picture at path only
    // on commit, so a failed write leaves no partial brush to be found next time.
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || !tip.save(&file, "PNG")
        || !file.commit())
        return {};
    return path;
}
