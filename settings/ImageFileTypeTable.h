#pragma once
// The image file types the program knows: one constant table from which the open and save
// dialogs build their type lists and by which a file's extension tells whether it is an image.
// Row numbers run 0 to 18; row 0 is the union of the others' patterns, and every other row's
// number equals its type id.

#include <QString>
#include <QStringList>

struct ImageFileTypeRow
{
    int nID; // the image library's format code; -1 for the union row
    int bCanLoad;
    int bCanSave;
    const char* szDescription;
    const char* szFilter; // patterns separated by ";"
    int nColorDepths;     // 1: 1 bit, 2: 4 bits, 4: 8 bits, 8: 24 bits, 16: 32 bits per pixel
};

extern const ImageFileTypeRow ImageFileTypeTable[19];

const ImageFileTypeRow* GetImageTypeRow(int n);
int GetImageTypeCount();
int GetImageTypeColorDepths(int n);
QString GetImageTypeDescription(int n);
void GetImageTypeFilterParts(int n, QStringList& list);
// The filter parts without their leading "*.".
void GetImageTypeExtensions(int n, QStringList& list);

QString GetImageTypeFilter(int id);
int CanSaveImageType(int id);
// The position of the type among the loadable (or savable) rows, counting from 0; -1 when absent.
int GetImageTypeFilterIndex(int id, bool forLoading);
int GetImageTypeAtFilterIndex(int position, bool forLoading);
// A file-dialog filter: description, a zero character, the patterns, a zero character, for every
// loadable (or savable) row in table order.
QString BuildImageFileFilter(bool forLoading);

QString GetExtensionAfterDot(const QString& path);
// The row of a file extension (any case, without its dot); 0 when it is no image type.
int GetImageTypeFromExtension(const QString& extension);
int GetImageTypeFromPath(const QString& path);

// Splits text at separator into the non-empty pieces; blanks where a piece would start are
// skipped, blanks inside or after a piece stay.
void SplitString(const QString& text, QChar separator, QStringList& list);
