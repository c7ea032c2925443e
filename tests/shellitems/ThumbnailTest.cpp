// Thumbnails: where the picture lands, the caption line, the reduced JPEG decode, and the
// desktop's shared thumbnail cache as other programs read it.

#include "shellitems/ThumbnailBitmap.h"
#include "shellitems/ThumbnailCache.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/CxImage.h"
#include "platform/codecs/JpegReduced.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

// A one coloured 24 bit picture. The colour is given as 0xRRGGBB; the alpha byte has no meaning in
// this format.
FCObjImage Solid(int w, int h, QRgb colour)
{
    QImage q(w, h, QImage::Format_RGB32);
    q.fill(colour);
    FCObjImage img;
    img.FromQImage(q, 24);
    return img;
}

// The bounding box of the pixels that are not the white background.
QRect PictureBox(const QImage& img)
{
    // Starts as a null rectangle, which a union ignores, so the first coloured pixel sets the box.
    // An all white image gives the null rectangle back, so the test pictures must not be white.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(Thumbnail, FitsCentredAndNeverEnlarges)
{
    // The smaller of the two ratios decides, capped at 1. 100x50 in 80x60: 0.8 gives 80x40, with
    // (60 - 40) / 2 = 10 rows above. 40x30 could be doubled but stays as it is, centred at 20, 15.
    // 50x200: 0.3 gives 15x60, and the odd 65 columns left over put 32 on the left.
    struct Case
    {
        QSize image;
        QSize box;
        QRect picture;
    } cases[] = {
        {{100, 50}, {80, 60}, QRect(0, 10, 80, 40)},
        {{40, 30}, {80, 60}, QRect(20, 15, 40, 30)},
        {{50, 200}, {80, 60}, QRect(32, 0, 15, 60)}, // (80 - 15) / 2
    };
    for (const Case& c : cases) {
        auto thumb = ScaleImageToDib(Solid(c.image.width(), c.image.height(), 0xFF0000), false,
                                     c.box.width(), c.box.height(), false, {});
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->ColorBits(), 24);
        const QImage out = thumb->ToQImage();
        // The result has the size of the box, not of the picture; the rest is white background.
        EXPECT_EQ(out.size(), c.box);
        EXPECT_EQ(PictureBox(out), c.picture) << c.image.width() << "x" << c.image.height();
    }
    // With stretching on, the proportions and the limit on enlarging are both dropped: a square of
    // 10 covers all of 30x20.
    auto stretched = ScaleImageToDib(Solid(10, 10, 0x0000FF), true, 30, 20, true, {});
    ASSERT_TRUE(stretched);
    EXPECT_EQ(PictureBox(stretched->ToQImage()), QRect(0, 0, 30, 20));
    // An image without pixels gives a null result.
    EXPECT_FALSE(ScaleImageToDib(FCObjImage(), false, 80, 60, false, {}));
}

TEST(Thumbnail, CaptionTakesOneLine)
{
    // The caption's height follows the application's font and differs between machines, so the
    // expected sizes are worked out from it and not written as numbers.
    const int line = QFontMetrics(QGuiApplication::font()).height();
    const ThumbnailFacts facts{400, 300, 24, CXIMAGE_FORMAT_JPG};
    auto thumb = ScaleImageToDib(Solid(400, 300, 0x00FF00), false, 200, 150, true, facts);
    ASSERT_TRUE(thumb);
    const QImage out = thumb->ToQImage();
    // The picture fits the 150 - line rows above the caption.
    const QRect green = [&] {
        QRect box;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if ((out.pixel(x, y) & 0xFFFFFF) == 0x00FF00)
                    box |= QRect(x, y, 1, 1);
        return box;
    }();
    const int available = 150 - line;
    EXPECT_EQ(green.height(), available);
    // Losing the caption's rows makes the height the tighter limit. With a line of 18, for
    // example, 132 rows are left and the picture is 176 wide, less than the 200 there are.
    EXPECT_EQ(green.width(), available * 4 / 3);
    EXPECT_EQ(green.top(), 0);
    // The caption's ink lies in the band, in the JPEG colour.
    bool inked = false;
    // The limits are loose because smoothed letter edges mix with the background. White fails on
    // its green value and the picture on its red, so neither passes for ink.
    for (int y = available; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (QColor(out.pixel(x, y)).red() > 100 && QColor(out.pixel(x, y)).green() < 100)
                inked = true;
    EXPECT_TRUE(inked);
}

TEST(Thumbnail, ReducedJpegDecodeMatchesAFullOne)
{
    // The result is in eighths of the full size, the smallest that still covers the fitted
    // picture. 3000x2000 needs 80x53, and 1/8 is 375x250. 100x50 needs 80 columns: 6/8 gives 75,
    // too few, so 7. 40x30 is not enlarged and needs all 8.
    EXPECT_EQ(codecs::JpegReducedScale(3000, 2000, 80, 60), 1);
    EXPECT_EQ(codecs::JpegReducedScale(100, 50, 80, 60), 7);
    EXPECT_EQ(codecs::JpegReducedScale(40, 30, 80, 60), 8);

    // The gradient gives smooth areas and the ellipse hard edges, where a reduced decode and a
    // full one would differ most.
    QImage photo(1200, 800, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient g(0, 0, 1200, 800);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(photo.rect(), g);
        p.setBrush(Qt::red);
        p.drawEllipse(QPoint(600, 400), 250, 250);
    }
    const QString path = testsupport::TempPath("photo.jpg");
    ASSERT_TRUE(photo.save(path, "JPG", 90));

    auto reduced = LoadThumbnail(path, 80, 60, false);
    ASSERT_TRUE(reduced);
    // The reference takes the long way: every pixel is decoded, then scaled into the same box.
    CxImage full;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(full.Decode(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size()),
                            CXIMAGE_FORMAT_JPG));
    auto reference = ScaleImageToDib(full, nullptr, false, 80, 60, false);
    ASSERT_TRUE(reference);
    const QImage a = reduced->ToQImage();
    const QImage b = reference->ToQImage();
    ASSERT_EQ(a.size(), b.size());
    // 800 * 80 / 1200 is 53 rows, and (60 - 53) / 2 puts 3 of the free ones above.
    EXPECT_EQ(PictureBox(a), QRect(0, 3, 80, 53));
    double total = 0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor ca(a.pixel(x, y)), cb(b.pixel(x, y));
            const int d = std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) +
                          std::abs(ca.blue() - cb.blue());
            total += d;
            worst = std::max(worst, d);
        }
    // Each d sums three channels, hence the 3: on average a channel may be off by less than 3 of
    // 255 steps. Exact equality cannot be asked, as the two ways average the pixels differently.
    EXPECT_LT(total / (a.width() * a.height() * 3), 3.0);

    // The caption still tells the file's own size.
    auto captioned = LoadThumbnail(path, 200, 150, true);
    ASSERT_TRUE(captioned);
    codecs::DibImage dib;
    // These receive the size written in the file, while dib holds the reduced picture: 1200x800
    // against 150x100.
    int w = 0, h = 0;
    ASSERT_TRUE(codecs::DecodeJpegReduced(reinterpret_cast<const BYTE*>(bytes.constData()),
                                          size_t(bytes.size()), 80, 60, dib, &w, &h));
    EXPECT_EQ(QSize(w, h), QSize(1200, 800));
    EXPECT_EQ(QSize(dib.Width(), dib.Height()), QSize(150, 100)); // 1/8
    // The first 100 bytes alone do not make a picture, and the decoder must report that.
    EXPECT_FALSE(codecs::DecodeJpegReduced(reinterpret_cast<const BYTE*>(bytes.constData()), 100,
                                           80, 60, dib));
}

TEST(Thumbnail, EveryPictureTypeTheProgramReadsGivesOne)
{
    // BMP and TGA are read by the program's own readers, the rest by the image library.
    const FCObjImage picture = Solid(160, 120, 0x2040C8);
    for (const char* type : {"bmp", "tga", "png", "pcx"}) {
        SCOPED_TRACE(type);
        const QString path = testsupport::TempPath(QString("picture.") + type);
        // The type to write comes from the name's ending, the only thing that changes between the
        // rounds.
        ASSERT_TRUE(picture.Save(QFile::encodeName(path).toStdString()));
        auto thumb = LoadThumbnail(path, 80, 60, false);
        ASSERT_TRUE(thumb);
        const QImage out = thumb->ToQImage();
        EXPECT_EQ(out.size(), QSize(80, 60));
        EXPECT_EQ(PictureBox(out), QRect(0, 0, 80, 60));
        EXPECT_EQ(out.pixel(40, 30) & 0xFFFFFF, 0x2040C8u);
    }
    // A header that promises more than the file holds gives none.
    const QString cut = testsupport::TempPath("cut.bmp");
    ASSERT_TRUE(picture.Save(QFile::encodeName(cut).toStdString()));
    QFile file(cut);
    // The header survives, but of the 160 * 120 * 3 = 57600 bytes of pixels hardly any do.
    ASSERT_TRUE(file.resize(200));
    EXPECT_FALSE(LoadThumbnail(cut, 80, 60, false));
}

namespace {

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// New bytes under the file's name with its old modification time: only a reader that decodes
// the file sees the change.
void OverwriteKeepingTime(const QString& path, const QByteArray& bytes)
{
    // The times must be read before the file is opened, because truncating it already sets a new
    // one.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing writes out what is still buffered. Done after utime, that write would renew the
    // modification time.
    file.close();
    const struct utimbuf times{before.st_atime, before.st_mtime};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

void SetTime(const QString& path, time_t when)
{
    // Sets the access and the modification time alike, in whole seconds.
    const struct utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(ThumbnailCache, EntriesAreReadByGdkPixbufUnderTheAddressGLibGives)
{
    // Names whose addresses need escaping, each a point where an address could differ.
    const QStringList names = {"plain.png", "with space.png", "semi;colon.png", "hash#per%cent.png",
                               "kept!$&'()*+,=:@~.png", QString::fromUtf8("\xC3\xBCml\xC3\xA4ut.png")};
    const QString folder = testsupport::TempPath("named");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Uses the cache's default folder, which the script is told through Folder().
    const ThumbnailCache cache;
    QStringList paths;
    for (const QString& name : names) {
        const QString path = folder + "/" + name;
        ASSERT_TRUE(Filled(300, 200, 0xC02020).save(path, "PNG"));
        // Besides returning the picture, this leaves the entry that the script opens later. 128 *
        // 200 / 300 gives the 85 rows.
        const QImage picture = LoadCachedThumbnail(path, cache);
        EXPECT_EQ(picture.size(), QSize(128, 85)) << qPrintable(name); // fitted into 128, 300:200 kept
        paths << path;
    }
    // GLib's address, the MD5 name from it, and GdkPixbuf's reading of the entry's texts.
    const char* script = R"(
import hashlib, os, sys, gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, GLib
cache = sys.argv[1]
for path in sys.argv[2:]:
    uri = GLib.filename_to_uri(path, None)
    entry = os.path.join(cache, 'normal', hashlib.md5(uri.encode()).hexdigest() + '.png')
    picture = GdkPixbuf.Pixbuf.new_from_file(entry)
    ok = (picture.get_option('tEXt::Thumb::URI') == uri and
          picture.get_option('tEXt::Thumb::MTime') == str(int(os.stat(path).st_mtime)))
    print('%s %dx%d %s' % ('ok' if ok else 'WRONG', picture.get_width(), picture.get_height(), uri))
)";
    QProcess python;
    // After -c the first argument is the cache folder and all the others are picture paths, as the
    // script's argv slices expect.
    python.start("/usr/bin/python3", QStringList{"-c", script, cache.Folder()} + paths);
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Fewer lines than names means the script stopped on the way; its error output then explains
    // the failure.
    ASSERT_EQ(lines.size(), names.size()) << python.readAllStandardError().constData();
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("ok 128x85 ")) << qPrintable(line);
    // The cache's folders are the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(cache.Folder() + "/normal").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ThumbnailCache, ASecondLookDecodesNothingUntilTheFileChanges)
{
    const QString path = testsupport::TempPath("photo.png");
    ASSERT_TRUE(Filled(400, 100, 0x20A020).save(path, "PNG"));
    // A fixed time in whole seconds, so the later steps can move it by known amounts without
    // waiting for the clock.
    SetTime(path, 1700000000);
    const ThumbnailCache cache(testsupport::TempPath("cache"));
    // Fills the cache: 400x100 becomes 128x32, and the pixel at 64, 16 is its centre.
    const QImage first = LoadCachedThumbnail(path, cache);
    ASSERT_EQ(first.size(), QSize(128, 32));
    EXPECT_EQ(first.pixel(64, 16) & 0xFFFFFF, 0x20A020u);

    struct Step
    {
        const char* what;
        QByteArray bytes;   // written under the name; empty: left as it is
        time_t mtime;       // 0: the old time kept
        QRgb centre;        // 0: no picture
        ThumbnailCache::Entry entry;
    };
    // A readable PNG made in memory, so that it can be written over the file with the old time
    // kept.
    QByteArray blue;
    {
        QBuffer buffer(&blue);
        buffer.open(QIODevice::WriteOnly);
        Filled(200, 200, 0x2020C0).save(&buffer, "PNG");
    }
    // The order matters, as each step starts from the file and the cache the last one left. The
    // second writes no bytes and fails because the first left unreadable ones; its failure is
    // recorded for time 1700000100, so the third step's new time makes it out of date.
    const Step steps[] = {
        // Unreadable bytes at the old time: the picture comes from the cache, so nothing decoded.
        {"cached", "not a picture", 0, 0x20A020, ThumbnailCache::Entry::Picture},
        // The time moved: the entry is stale, the decode fails, and the failure is recorded.
        {"stale", {}, 1700000100, 0, ThumbnailCache::Entry::Failed},
        // A readable picture with a new time replaces the failure.
        {"changed", blue, 1700000200, 0x2020C0, ThumbnailCache::Entry::Picture},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Bytes first, time second: the overwrite puts the old time back and would undo a new one.
        if (!step.bytes.isEmpty())
            OverwriteKeepingTime(path, step.bytes);
        if (step.mtime)
            SetTime(path, step.mtime);
        const QImage picture = LoadCachedThumbnail(path, cache);
        EXPECT_EQ(picture.isNull() ? 0u : picture.pixel(picture.width() / 2, picture.height() / 2) & 0xFFFFFF,
                  step.centre);
        const std::optional<ThumbnailFileStamp> stamp = ThumbnailCache::StampOf(path);
        ASSERT_TRUE(stamp);
        // A step that keeps the time expects the starting one, which holds only while no earlier
        // step has moved it.
        EXPECT_EQ(stamp->mtime, qint64(step.mtime ? step.mtime : 1700000000));
        EXPECT_EQ(cache.Find(path, *stamp, nullptr), step.entry);
    }
    // A large picture another program left is taken, brought down to the normal size; pictures
    // inside the cache get no entries of their own.
    const QByteArray uri = ThumbnailCache::FileUri(path);
    // Stands in for another program's entry: twice the normal size, in a new colour, with the
    // address and the time the file has after the last step. If either text did not match, the
    // entry would not count for this file.
    QImage large = Filled(256, 64, 0xC0C020);
    large.setText("Thumb::URI", QString::fromLatin1(uri));
    large.setText("Thumb::MTime", "1700000200");
    // The normal entry has to go, or it could answer before the large one is looked at. That the
    // removal succeeds also shows the entry was under the expected name.
    ASSERT_TRUE(QFile::remove(cache.Folder() + "/normal/" + ThumbnailCache::EntryName(uri)));
    ASSERT_TRUE(QDir().mkpath(cache.Folder() + "/large"));
    ASSERT_TRUE(large.save(cache.Folder() + "/large/" + ThumbnailCache::EntryName(uri), "PNG"));
    // With unreadable bytes in the file, the picture can come only from the large entry; 256x64
    // halves to 128x32.
    OverwriteKeepingTime(path, "not a picture");
    const QImage fromLarge = LoadCachedThumbnail(path, cache);
    EXPECT_EQ(fromLarge.size(), QSize(128, 32));
    // No such file was made: the path alone decides whether something lies inside the cache.
    EXPECT_TRUE(cache.Contains(cache.Folder() + "/large/x.png"));
    EXPECT_FALSE(cache.Contains(path));
}

TEST(ThumbnailCache, OnlyPicturesThatHadToBeScaledDownGetAnEntry)
{
    const ThumbnailCache cache(testsupport::TempPath("cache"));
    struct Case
    {
        QSize size;
        QSize fitted;
        bool entry;
    };
    // The limit is 128 on the longer side. 127x127 stays just below it and is returned unscaled;
    // 256x80 is halved to 128x40, and 300x200 becomes 128x85.
    const Case cases[] = {
        {{64, 48}, {64, 48}, false},    // a picture smaller than an entry's is read again instead
        {{127, 127}, {127, 127}, false},
        {{256, 80}, {128, 40}, true},
        {{300, 200}, {128, 85}, true},
    };
    for (const Case& c : cases) {
        const QString path = testsupport::TempPath(QString("p%1x%2.png").arg(c.size.width()).arg(c.size.height()));
        SCOPED_TRACE(qPrintable(path));
        ASSERT_TRUE(Filled(c.size.width(), c.size.height(), 0x2020C0).save(path, "PNG"));
        const QImage picture = LoadCachedThumbnail(path, cache);
        EXPECT_EQ(picture.size(), c.fitted);
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) & 0xFFFFFF, 0x2020C0u);
        const std::optional<ThumbnailFileStamp> stamp = ThumbnailCache::StampOf(path);
        ASSERT_TRUE(stamp);
        // A small picture must leave no record at all, so None is expected and not Failed.
        EXPECT_EQ(cache.Find(path, *stamp, nullptr),
                  c.entry ? ThumbnailCache::Entry::Picture : ThumbnailCache::Entry::None);
        // Read twice, a small picture is the same picture and still leaves no entry.
        EXPECT_EQ(LoadCachedThumbnail(path, cache).size(), c.fitted);
        // Looks on the disk as well, after the second read, so the check does not rest on Find
        // alone.
        EXPECT_EQ(QFile::exists(cache.Folder() + "/normal/" + ThumbnailCache::EntryName(ThumbnailCache::FileUri(path))),
                  c.entry);
    }
}
