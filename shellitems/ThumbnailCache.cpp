/*
 * Keeps thumbnails as PNG files on disk and finds them again from the source file's path. The path
 * becomes an escaped address and the address an MD5 file name, while the address and modification
 * time stored inside the PNG decide whether an entry is current. LoadCachedThumbnail takes the
 * stamp before it looks up or decodes and writes with that same stamp, so a file whose time
 * changes during decoding leaves an entry that counts as stale. Pictures and failure marks share
 * one write path. The class itself holds just the folder name; what calls have in common is on
 * disk.
 */
#include "shellitems/ThumbnailCache.h"
#include "platform/shell/PathText.h"

#include "shellitems/ThumbnailBitmap.h"
#include "imaging/FCObjImage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

const char* const kUriKey = "Thumb::URI";
const char* const kMTimeKey = "Thumb::MTime";
const char* const kSizeKey = "Thumb::Size";
const char* const kSoftwareKey = "Software";
const char* const kSoftware = "Quorvex";
// Our own failures: other programs' failures say nothing of what our readers can do.
const char* const kFailFolder = "fail/quorvex";

// This set must match the one other programs use: one byte escaped differently gives another
// address, another MD5 and so an entry nobody else finds.
bool Unescaped(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the string's closing null, so without the first test a zero byte would
    // pass as unescaped.
    return c && std::strchr("-._~!$&'()*+,=:@/", c) != nullptr;
}

// The folder with its parents, the cache's own ones readable by the user only.
bool MakeFolder(const QString& root, const QString& sub)
{
    if (!QDir().mkpath(root + "/" + sub))
        return false;
    QString folder = root;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // For "fail/quorvex" this sets the mode of root/fail and then of root/fail/quorvex.
    for (const QString& part : sub.split('/')) {
        folder += "/" + part;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return true;
}

} // namespace

QString ThumbnailCache::DefaultFolder()
{
    const QString home = qEnvironmentVariable("QUORVEX_HOME");
    if (!home.isEmpty())
        return home + "/xdg-cache/thumbnails";
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails";
}

ThumbnailCache::ThumbnailCache(QString folder) : m_folder(std::move(folder)) {}

QByteArray ThumbnailCache::FileUri(const QString& path)
{
    // The path is made absolute but links are not resolved, so a link and its target have separate
    // entries.
    const QByteArray bytes = shell::PathBytes(QFileInfo(path).absoluteFilePath());
    QByteArray uri = "file://";
    uri.reserve(uri.size() + bytes.size() * 3);
    for (const char ch : bytes) {
        // Without the cast a byte such as 0xC3 could be a negative char and print as FFFFFFC3.
        const auto c = static_cast<unsigned char>(ch);
        if (Unescaped(c)) {
            uri += ch;
        } else {
            // Room for the percent sign, two hex digits and the null: a space becomes %20.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

QString ThumbnailCache::EntryName(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
}

std::optional<ThumbnailFileStamp> ThumbnailCache::StampOf(const QString& path)
{
    struct stat info {};
    if (::stat(shell::PathBytes(path).constData(), &info) != 0)
        return std::nullopt;
    return ThumbnailFileStamp{qint64(info.st_mtim.tv_sec), qint64(info.st_size)};
}

bool ThumbnailCache::Contains(const QString& path) const
{
    // The closing slash keeps a neighbour such as "thumbnails-old" from counting as inside
    // "thumbnails".
    const QString folder = QDir::cleanPath(m_folder) + "/";
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(folder);
}

ThumbnailCache::Entry ThumbnailCache::Find(const QString& path, const ThumbnailFileStamp& stamp,
                                           QImage* picture) const
{
    const QByteArray uri = FileUri(path);
    const QString name = EntryName(uri);
    const QString mtime = QString::number(stamp.mtime);
    const auto current = [&](const QImage& image) {
        // A missing or unreadable entry gives a null image. The address is compared too, as the
        // file name is only a hash of it.
        return !image.isNull() && image.text(kUriKey).toUtf8() == uri && image.text(kMTimeKey) == mtime;
    };
    // A stale normal entry does not end the search: a current large one is still taken.
    for (const char* size : {"normal", "large"}) {
        QImageReader reader(m_folder + "/" + size + "/" + name, "png");
        QImage image = reader.read();
        if (current(image)) {
            if (picture)
                *picture = std::move(image);
            return Entry::Picture;
        }
    }
    // Failures are looked up last, so a current picture from any program outweighs our own failure
    // mark.
    if (current(QImageReader(m_folder + "/" + kFailFolder + "/" + name, "png").read()))
        return Entry::Failed;
    return Entry::None;
}

bool ThumbnailCache::Write(const QString& subfolder, const QString& path, const ThumbnailFileStamp& stamp,
                           QImage picture) const
{
    if (picture.isNull() || !MakeFolder(m_folder, subfolder))
        return false;
    const QByteArray uri = FileUri(path);
    const QString target = m_folder + "/" + subfolder + "/" + EntryName(uri);
    // Escaping left nothing but ASCII in the address, so Latin-1 loses nothing.
    picture.setText(kUriKey, QString::fromLatin1(uri));
    picture.setText(kMTimeKey, QString::number(stamp.mtime));
    picture.setText(kSizeKey, QString::number(stamp.size));
    picture.setText(kSoftwareKey, kSoftware);
    // Another program may read the entry at any moment: it appears whole or not at all.
    QTemporaryFile file(target + ".XXXXXX");
    // The temporary file lies in the target's own folder, which keeps the rename within one file
    // system.
    if (!file.open())
        return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(picture) || !file.flush())
        return false;
    file.close();
    // rename replaces an older entry in one step. If it fails, auto-remove is still on and clears
    // the temporary file away.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

bool ThumbnailCache::Store(const QString& path, const ThumbnailFileStamp& stamp, const QImage& picture) const
{
    return Write("normal", path, stamp, picture);
}

bool ThumbnailCache::StoreFailure(const QString& path, const ThumbnailFileStamp& stamp) const
{
    // Write refuses a null picture, so a failure needs a real one; its text keys carry the
    // information.
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return Write(kFailFolder, path, stamp, mark);
}

QImage LoadCachedThumbnail(const QString& path, const ThumbnailCache& cache)
{
    const int size = ThumbnailCache::kNormalSize;
    // Without a stamp, for a path inside the cache or a failed stat, the file is still decoded but
    // nothing is looked up or written.
    const std::optional<ThumbnailFileStamp> stamp =
        cache.Contains(path) ? std::nullopt : ThumbnailCache::StampOf(path);
    if (stamp) {
        QImage picture;
        switch (cache.Find(path, *stamp, &picture)) {
        case ThumbnailCache::Entry::Picture:
            // A large picture from another program is brought down to the normal size.
            return picture.width() > size || picture.height() > size
                       ? picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       : picture;
        case ThumbnailCache::Entry::Failed: return {};
        case ThumbnailCache::Entry::None: break;
        }
    }
    const std::unique_ptr<FCObjImage> decoded = LoadFittedThumbnail(path, size, size);
    QImage picture = decoded ? decoded->ToQImage() : QImage();
    // A picture that needed no scaling (both sides below the normal size) gets no entry: reading
    // the file again costs no more than reading an entry, and a folder of small pictures would
    // fill the cache with copies of them.
    const bool fitted = picture.width() >= size || picture.height() >= size;
    // A 4000x3000 photo fitted to 128x96 is stored, a 100x60 icon is not. The results of the
    // writes are ignored, since the caller gets its picture either way.
    if (stamp) {
        if (picture.isNull())
            cache.StoreFailure(path, *stamp);
        else if (fitted)
            cache.Store(path, *stamp, picture);
    }
    return picture;
}
