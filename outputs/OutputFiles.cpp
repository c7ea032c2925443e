/*
 * Chooses target paths, writes files and words write failures for the outputs. An output that
 * names its file by a template gets the path from TemplateTargetPath, which settles numbering and
 * overwriting first, because WriteFileAtomically replaces an existing file without asking. When a
 * write fails, TemplateWriteFailure works out whether the folder or the file is to blame.
 */
#include "outputs/OutputFiles.h"

#include "options/CNameTemplate.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "platform/base/Ask.h"
#include "settings/ImageFileTypeTable.h"

#include "platform/base/WinTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace {

// An automatic name whose number is already taken is skipped; this many tries at most.
constexpr int kMaxNameTries = 10000;

} // namespace

QString PromptStartFolder(const CNameTemplate& nameTemplate)
{
    const QFileInfo folder(nameTemplate.Directory);
    return !nameTemplate.Directory.isEmpty() && folder.isDir() ? folder.absoluteFilePath() : QString();
}

// The caller has to keep errno from the failed write and pass it in, because the folder lookup and
// the probe can change it.
QString TemplateWriteFailure(CNameTemplate& nameTemplate, const QString& file, int savedErrno)
{
    QString folder;
    if (!nameTemplate.GetDirectory(folder, nameTemplate.DefaultFolderId)) {
        const QFileInfo info(folder);
        // Something other than a folder standing in its place gives ENOTDIR; a path that does not
        // exist gives ENOENT.
        const int code = info.exists() && !info.isDir() ? ENOTDIR : ENOENT;
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder),
                                            QString::fromLocal8Bit(std::strerror(code)));
    }
    // Creating a file tests the folder for real, including a read-only mount that permission bits
    // do not show. The probe file is removed when it goes out of scope.
    QTemporaryFile probe(folder + "/.quorvex-XXXXXX");
    if (!probe.open())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), probe.errorString());
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.isEmpty() ? folder : file),
                                        QString::fromLocal8Bit(std::strerror(savedErrno ? savedErrno : EIO)));
}

bool IsImageFilePath(const QString& path)
{
    return GetImageTypeFromPath(path) != 0;
}

bool MayWriteTarget(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return AskYesNo(
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path));
}

bool SaveImageAtDepth(const FCObjImage& image, const QString& path, int depth)
{
    return SaveImageFile(image, QFile::encodeName(path).constData(), depth);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: a write the system refuses (disk full, size limit) then fails the commit;
    // through the buffer the failure of the last block is lost and a cut file replaces the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // A short write counts as a failure too; cancelling leaves the file already at path as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A packed bitmap as a bitmap file, which Qt's reader understands.
QImage ImageFromPackedDib(const QByteArray& dib)
{
    if (dib.size() < qsizetype(sizeof(BITMAPINFOHEADER)))
        return {};
    BITMAPINFOHEADER header;
    // Copied out, since the bytes need not be aligned for the struct.
    std::memcpy(&header, dib.constData(), sizeof header);
    if (header.biSize < sizeof header || header.biSize > DWORD(dib.size()))
        return {};
    // Zero means a full palette at up to 8 bits, so 8 bits give 1 << 8 = 256 entries; deeper
    // pictures then have none.
    DWORD colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = 1u << header.biBitCount;
    // The three masks follow a 40-byte header only; longer headers hold them within biSize, and
    // counting them again would shift the rows.
    DWORD masks = header.biCompression == 3 /* bit fields */ && header.biSize == 40 ? 12 : 0;
    // An 8-bit picture with a full palette has its rows at 14 + 40 + 0 + 1024 = 1078, a plain
    // 24-bit one at 54.
    const qint64 offset = 14 + qint64(header.biSize) + masks + qint64(colours) * 4;

    QByteArray file;
    file.reserve(14 + dib.size());
    file.append("BM", 2);
    const DWORD fileSize = DWORD(14 + dib.size());
    const DWORD bitsOffset = DWORD(offset);
    const DWORD reserved = 0;
    file.append(reinterpret_cast<const char*>(&fileSize), 4);
    file.append(reinterpret_cast<const char*>(&reserved), 4);
    file.append(reinterpret_cast<const char*>(&bitsOffset), 4);
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

QString FreeFilePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    // Only the last extension is split off, so a taken "a.tar.gz" becomes "a.tar (2).gz".
    const QString suffix = info.suffix();
    QString stem = path;
    if (!suffix.isEmpty())
        stem.chop(suffix.size() + 1);
    for (int n = 2; n < kMaxNameTries + 2; ++n) {
        const QString candidate =
            stem + QStringLiteral(" (%1)").arg(n) + (suffix.isEmpty() ? QString() : "." + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

bool TemplateTargetPath(CNameTemplate& nameTemplate, QString& path, bool appending)
{
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        QString candidate;
        if (!nameTemplate.GetFilePath(candidate))
            return false;
        const bool numbered = nameTemplate.FileNamingMethod == 2 &&
                              nameTemplate.ComponentEnabled[CNameTemplate::SlotNumber];
        // A taken number sends the loop back to the template for another name; the limit on tries
        // ends it if every name is taken.
        if (!appending && numbered && QFileInfo::exists(candidate))
            continue;
        // Appending skips both checks, so path may then name an existing file.
        if (!appending && !MayWriteTarget(candidate))
            return false;
        path = candidate;
        return true;
    }
    return false;
}
