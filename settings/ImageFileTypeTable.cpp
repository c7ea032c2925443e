/*
 * Holds the image type table and answers questions about it by two different keys, a row number
 * from 0 to 18 or a type id. Row lookups go through GetImageTypeRow and id lookups through
 * rowOfId; both give null on a miss, which the callers here turn into an empty string or zero. The
 * dialog functions use a third number, the position among the rows flagged for loading or saving,
 * and BuildImageFileFilter lists its entries in that same order.
 */
#include "settings/ImageFileTypeTable.h"

#include "platform/codecs/ImageExtensions.h"
#include "settings/CPath.h"

#include <iterator>

// Order matters: some callers index by row number and others search by id, and the two agree only
// because row n carries id n from 1 on. A new row also needs the array size changed here and in
// the header.
const ImageFileTypeRow ImageFileTypeTable[19] = {
    {-1, 1, 1, "Supported files",
     "*.bmp;*.png;*.gif;*.jpg;*.jpeg;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;*.jp2;"
     "*.jbg;*.j2c;*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras",
     0},
    {1, 1, 1, "Windows Bitmap(*.bmp)", "*.bmp", 0x1F},
    {2, 1, 1, "CompuServe GIF(*.gif)", "*.gif", 0x07},
    {3, 1, 1, "JPEG Image(*.jpg;*.jpeg)", "*.jpg;*.jpeg", 0x08},
    {4, 1, 1, "Portable Network Graphics(*.png)", "*.png", 0x1F},
    {5, 1, 1, "Windows Icon(*.ico)", "*.ico", 0x0F},
    {6, 1, 1, "Tag Image File Format(*.tif;*.tiff)", "*.tif;*.tiff", 0x1F},
    {7, 1, 1, "Truevision Targa(*.tga)", "*.tga", 0x1C},
    {8, 1, 1, "PC Paintbrush(*.pcx)", "*.pcx", 0x0F},
    {9, 1, 1, "WBMP(*.wbmp)", "*.wbmp", 0x01},
    {10, 1, 1, "(Enhanced) MetaFile(*.wmf;*.emf)", "*.wmf;*.emf", 0},
    {11, 1, 1, "JP2 files(*.jp2)", "*.jp2", 0x0F},
    {12, 1, 1, "JPC files(*.j2c;*.jpc)", "*.j2c;*.jpc", 0x0F},
    {13, 1, 1, "PGX files(*.pgx)", "*.pgx", 0x0F},
    {14, 1, 1, "PNM files(*.pnm;*.pgm;*.ppm)", "*.pnm;*.pgm;*.ppm", 0x0F},
    {15, 1, 1, "Sun Raster(*.ras)", "*.ras", 0x0F},
    {16, 1, 1, "JBG files(*.jbg)", "*.jbg", 0x0F},
    {17, 1, 1, "Multiple-image Network Graphics(*.mng;*.jng)", "*.mng;*.jng", 0x0F},
    {18, 1, 1, "SKA(*.ska)", "*.ska", 0x07},
};

namespace {

constexpr int kRowCount = int(std::size(ImageFileTypeTable));

// An id of 0, the answer for an extension that is no image type, matches no row here, whereas row
// number 0 is the union row.
const ImageFileTypeRow* rowOfId(int id)
{
    for (const ImageFileTypeRow& row : ImageFileTypeTable)
        if (row.nID == id)
            return &row;
    return nullptr;
}

bool flagged(const ImageFileTypeRow& row, bool forLoading)
{
    return forLoading ? row.bCanLoad : row.bCanSave;
}

} // namespace

const ImageFileTypeRow* GetImageTypeRow(int n)
{
    return n >= 0 && n < kRowCount ? &ImageFileTypeTable[n] : nullptr;
}

int GetImageTypeCount()
{
    return kRowCount;
}

// The result is a sum of depth bits: 0x1C for Targa is 4 + 8 + 16, so 8, 24 and 32 bits per pixel.
// Zero comes back both for a row without depths and for a row out of range.
int GetImageTypeColorDepths(int n)
{
    const ImageFileTypeRow* row = GetImageTypeRow(n);
    return row ? row->nColorDepths : 0;
}

QString GetImageTypeDescription(int n)
{
    const ImageFileTypeRow* row = GetImageTypeRow(n);
    return row ? QString::fromLatin1(row->szDescription) : QString();
}

void GetImageTypeFilterParts(int n, QStringList& list)
{
    const ImageFileTypeRow* row = GetImageTypeRow(n);
    // A row out of range leaves the caller's list as it was; it is not emptied.
    if (row)
        SplitString(QString::fromLatin1(row->szFilter), u';', list);
}

void GetImageTypeExtensions(int n, QStringList& list)
{
    GetImageTypeFilterParts(n, list);
    for (QString& part : list)
        part.remove(0, 2);
}

QString GetImageTypeFilter(int id)
{
    const ImageFileTypeRow* row = rowOfId(id);
    return row ? QString::fromLatin1(row->szFilter) : QString();
}

int CanSaveImageType(int id)
{
    const ImageFileTypeRow* row = rowOfId(id);
    return row ? row->bCanSave : 0;
}

int GetImageTypeFilterIndex(int id, bool forLoading)
{
    int position = 0;
    for (const ImageFileTypeRow& row : ImageFileTypeTable) {
        // Rows left out of the dialog must not advance the position, or it would no longer match
        // the list the user sees.
        if (!flagged(row, forLoading))
            continue;
        if (row.nID == id)
            return position;
        ++position;
    }
    return -1;
}

int GetImageTypeAtFilterIndex(int position, bool forLoading)
{
    // The flag is tested first, so position counts down only on listed rows. A negative position
    // never meets zero and ends at -1, which is also the id of the union row.
    for (const ImageFileTypeRow& row : ImageFileTypeTable)
        if (flagged(row, forLoading) && position-- == 0)
            return row.nID;
    return -1;
}

QString BuildImageFileFilter(bool forLoading)
{
    QString filter;
    for (const ImageFileTypeRow& row : ImageFileTypeTable) {
        if (!flagged(row, forLoading))
            continue;
        filter += QString::fromLatin1(row.szDescription) + QChar(0) +
                  QString::fromLatin1(row.szFilter) + QChar(0);
    }
    return filter;
}

// Only the last dot counts: "a.tar.gz" gives "gz", and "name." gives an empty string just as a
// path without a dot does.
QString GetExtensionAfterDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

int GetImageTypeFromExtension(const QString& extension)
{
    return codecs::ImageTypeOfExtension(extension.toStdString(), codecs::kListedType);
}

int GetImageTypeFromPath(const QString& path)
{
    return GetImageTypeFromExtension(CPath(path).GetExtension());
}

// With ';' as separator, "a; b c;;d" gives "a", "b c" and "d": the blank before "b" is skipped and
// the empty piece between the two separators is dropped.
void SplitString(const QString& text, QChar separator, QStringList& list)
{
    list.clear();
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(separator, i);
        if (end < 0)
            end = text.size();
        if (end > i)
            list.append(text.mid(i, end - i));
        i = end + 1;
    }
}
