/*
 * Keeps the table of document types and answers questions about it: names, extensions, file dialog
 * filters, and the type of a given file. The name and filter functions first run a one-time scan
 * that switches off types whose converter is not available. Filter text and index conversions walk
 * the table in the same order with the same test, so an index from the dialog leads back to the
 * right type. Detection from a file reads its first bytes and turns to the extension only when
 * there are none.
 */
#include "richtext/DocTypes.h"

#include "resources/StringTable.h"
#include "richtext/CConverter.h"
#include "richtext/Ids.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstring>

using namespace richtext_ids;

namespace {

// GetDocTypeString uses the type number as index, so the rows must stay in the order of the type
// constants. The order also sets the order of the filters.
DocTypeEntry g_docTypes[DocTypeCount] = {
    {DocTypeWord2, 192, false, false, false, nullptr},
    {DocTypeWord6, 188, true, false, true, "MSWD6_32.WPC"},
    {DocTypeWord6Editor, 188, true, true, false, "MSWD6_32.WPC"},
    {DocTypeWrite, 828, true, false, false, "WRITE32.WPC"},
    {DocTypeRtf, 173, true, true, false, nullptr},
    {DocTypeText, 169, true, true, false, nullptr},
    {DocTypeOemText, 206, true, true, false, nullptr},
    {DocTypeAll, 182, true, false, false, nullptr},
    {DocTypeExe, 126, false, false, false, nullptr},
    {DocTypeEmbedded, 0, false, false, false, nullptr},
};

QMutex g_scanLock;
bool g_scanned = false;

} // namespace

DocTypeEntry* GetDocTypeTable()
{
    return g_docTypes;
}

void ScanDocTypeConverters()
{
    // Held during the whole scan, so a second thread waits until the flags are final.
    QMutexLocker lock(&g_scanLock);
    if (g_scanned)
        return;
    for (DocTypeEntry& e : g_docTypes)
        if (e.pszConverterName && *e.pszConverterName && !CConverter::IsAvailable(e.pszConverterName))
            e.bRead = e.bWrite = false;
    // The MS-DOS type stays: UTF-8 holds every script, so no double-byte system hides it.
    g_scanned = true;
}

QString GetDocTypeString(int nDocType, int field)
{
    ScanDocTypeConverters();
    if (nDocType < 0 || nDocType >= DocTypeCount || g_docTypes[nDocType].nID == 0)
        return {};
    // The string holds fields separated by newlines: 0 is the name for saving, 1 the name for
    // opening and 2 the pattern.
    const QStringList fields = LoadStringText(g_docTypes[nDocType].nID).split('\n');
    return field < fields.size() ? fields[field] : QString();
}

QString GetDocTypeExtension(int nDocType)
{
    const QString pattern = GetDocTypeString(nDocType, 2);
    // Drops the leading star: "*.rtf" becomes ".rtf".
    return pattern.isEmpty() ? QString() : pattern.mid(1);
}

namespace {

bool Listed(const DocTypeEntry& e, bool bOpen)
{
    return !e.bDup && (bOpen ? e.bRead : e.bWrite);
}

} // namespace

QString GetDocTypeFilter(bool bOpen)
{
    ScanDocTypeConverters();
    QString filter;
    for (const DocTypeEntry& e : g_docTypes)
        if (Listed(e, bOpen))
            filter += GetDocTypeString(e.nDocType, bOpen ? 1 : 0) + '|'
                      + GetDocTypeString(e.nDocType, 2) + '|';
    // Each type adds "name|pattern|", and one more bar closes the list.
    return filter + '|';
}

int GetDocTypeFromFilterIndex(int nFilterIndex, bool bOpen)
{
    ScanDocTypeConverters();
    int index = 0;
    // index++ is reached only for listed types, so hidden ones do not shift the count, which
    // starts at 0.
    for (const DocTypeEntry& e : g_docTypes)
        if (Listed(e, bOpen) && index++ == nFilterIndex)
            return e.nDocType;
    return -1;
}

int GetFilterIndexFromDocType(int nDocType, bool bOpen)
{
    ScanDocTypeConverters();
    int index = 0;
    for (const DocTypeEntry& e : g_docTypes) {
        if (!Listed(e, bOpen))
            continue;
        if (e.nDocType == nDocType)
            return index;
        ++index;
    }
    return -1;
}

bool FileStartsWith(const QString& path, const char* bytes, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(count);
    return head.size() == count && std::memcmp(head.constData(), bytes, size_t(count)) == 0;
}

int GetDocTypeFromFile(const QString& path, int* pError)
{
    QFile f(path);
    // Cleared so that an older error is not reported; if open sets none, ENOENT is used.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (pError)
            *pError = errno ? errno : ENOENT;
        return -1;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (!head.isEmpty()) {
        if (head.startsWith("{\\rtf"))
            return DocTypeRtf;
        // The length is given because the signature ends in a zero byte.
        if (head.startsWith(QByteArray("\xDB\xA5\x2D\x00", 4)))
            return DocTypeWord2;
        if (head.startsWith("MZ"))
            return DocTypeExe;
        // Without a converter that accepts it, the file opens as text.
        if (head.startsWith("\x31\xBE") || head.startsWith("\x32\xBE"))
            return CConverter::AcceptsFile("WRITE32.WPC", path) ? DocTypeWrite : DocTypeText;
        if (head != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            return DocTypeText;
        // A compound file: Word 6 only with its converter; summary information would tell a
        // file written by Word, which waits for a real converter.
        return CConverter::AcceptsFile("MSWD6_32.WPC", path) ? DocTypeWord6Editor : DocTypeText;
    }
    // An empty file goes by its name.
    if (path.size() >= 4 && path[path.size() - 4] == '.') {
        const QString ext = path.right(4).toLower();
        if (ext == ".doc")
            return DocTypeWord6Editor;
        if (ext == ".rtf")
            return DocTypeRtf;
    }
    return DocTypeText;
}
