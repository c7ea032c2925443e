#pragma once
// The thumbnail cache the desktop's programs share: a folder "thumbnails" under the user's cache
// folder, with "normal" pictures of at most 128 pixels a side and "large" ones of at most 256.
// Each is a PNG named by the MD5 of the file's address (file:///...) and carries that address
// (Thumb::URI) and the file's modification time in seconds (Thumb::MTime); a picture whose time
// differs from the file's is stale. A file that could not be read as a picture is recorded under
// fail/<program>/ the same way, so that it is not tried again until it changes. What one program
// writes here, every other that keeps the same rules reads.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// What tells whether an entry still belongs to the file.
struct ThumbnailFileStamp
{
    qint64 mtime = 0; // seconds
    qint64 size = 0;
};

class ThumbnailCache
{
public:
    // $QUORVEX_HOME/xdg-cache/thumbnails under a test home, else the user's cache folder
    // ($XDG_CACHE_HOME, or ~/.cache) with "/thumbnails".
    static QString DefaultFolder();
    explicit ThumbnailCache(QString folder = DefaultFolder());
    const QString& Folder() const { return m_folder; }

    static constexpr int kNormalSize = 128;

    // The file's address as the cache names it: "file://" and the absolute path, every byte
    // outside the letters, digits and -._~!$&'()*+,=:@/ written as %XX.
    static QByteArray FileUri(const QString& path);
    // The entry's file name: the MD5 of the address in lower-case hex, and ".png".
    static QString EntryName(const QByteArray& uri);
    // The file's modification time and size; nothing when it cannot be read.
    static std::optional<ThumbnailFileStamp> StampOf(const QString& path);

    enum class Entry
    {
        None,
        Picture,
        Failed
    };
    // What the cache holds for the file as the stamp describes it: its picture (normal, else
    // large) into picture, a failure recorded by this program, or nothing (a stale or damaged
    // entry counts as nothing).
    Entry Find(const QString& path, const ThumbnailFileStamp& stamp, QImage* picture) const;
    // Writes the picture (already fitted into kNormalSize) under "normal", by a temporary file
    // renamed into place, readable by the user only; false when it could not be written.
    bool Store(const QString& path, const ThumbnailFileStamp& stamp, const QImage& picture) const;
    // Records that the file could not be read as a picture.
    bool StoreFailure(const QString& path, const ThumbnailFileStamp& stamp) const;
    // Whether the path lies inside the cache folder (its own pictures get no entries).
    bool Contains(const QString& path) const;

private:
    bool Write(const QString& subfolder, const QString& path, const ThumbnailFileStamp& stamp,
               QImage picture) const;
    QString m_folder;
};

// The picture of an image file fitted (never enlarged) into kNormalSize, from the shared cache
// when it holds a current one, else decoded and then written to it when it had to be scaled
// down (a failure recorded). Null when the file is not a picture that can be read.
QImage LoadCachedThumbnail(const QString& path, const ThumbnailCache& cache);
