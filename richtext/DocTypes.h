#pragma once
// The document types the editor knows: their names and filters, recognising a file's type from
// its first bytes, and the filter lists of the open and save dialogs.

#include <QString>

struct DocTypeEntry
{
    int nDocType;
    unsigned nID; // string id, 0 = none
    bool bRead;
    bool bWrite;
    bool bDup;                 // left out of the filter lists: another row shows the format
    const char* pszConverterName;
};

// The table, indexed by type code. Only the converter scan changes it.
DocTypeEntry* GetDocTypeTable();

// Clears the converter rows: no converter library is ever loaded by name here, so the Word 6
// and Write rows stay disabled, as in a build without them. Runs once per process.
void ScanDocTypeConverters();
QString GetDocTypeString(int nDocType, int field);
QString GetDocTypeExtension(int nDocType);
// Pairs of description and pattern, in the program's "Name|pattern|...||" form.
QString GetDocTypeFilter(bool bOpen);
int GetDocTypeFromFilterIndex(int nFilterIndex, bool bOpen);
int GetFilterIndexFromDocType(int nDocType, bool bOpen);
// The type of a file, or -1 when it cannot be opened (errno tells why).
int GetDocTypeFromFile(const QString& path, int* pError = nullptr);
bool FileStartsWith(const QString& path, const char* bytes, int count);
