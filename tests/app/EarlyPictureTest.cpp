// The starter's early picture of a JPEG: the same pixels, at the same scale, as the editor's
// reduced reader gives for the box (the preview then looks as it did); nothing for a file that
// is no colour or grey JPEG, or that is no regular file (a named pipe is not waited on); taken
// once, and only for its file.

#include "app/main/EarlyPicture.h"
#include "platform/codecs/JpegReduced.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

namespace {

// A photo-like picture: gradients and a few hard edges.
QString Jpeg(const QString& name, int width, int height, QImage::Format format)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) & 64) * 3));
    QPainter(&img).fillRect(width / 3, height / 4, width / 5, height / 3, QColor(250, 240, 10));
    const QString path = testsupport::TempPath(name);
    return img.convertToFormat(format).save(path, "JPG", 90) ? path : QString();
}

struct Case
{
    const char* what;
    QImage::Format format;
    int width, height, boxWidth, boxHeight;
};

TEST(EarlyPicture, IsThePictureTheReducedReaderGivesForTheBox)
{
    const Case cases[] = {
        {"colour, 3/8 covers the box", QImage::Format_RGB32, 2400, 1600, 800, 600},
        {"grey, 1/8 covers the box", QImage::Format_Grayscale8, 1601, 1201, 200, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Jpeg("early.jpg", c.width, c.height, c.format);
        ASSERT_FALSE(path.isEmpty());
        const QByteArray file = QFile::encodeName(path);
        StartEarlyPicture(file.constData(), c.boxWidth, c.boxHeight);
        const std::unique_ptr<EarlyPicture> early = TakeEarlyPicture(file.constData());
        ASSERT_NE(early, nullptr);

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        codecs::DibImage reduced;
        int fullWidth = 0, fullHeight = 0;
        ASSERT_TRUE(codecs::DecodeJpegReduced(reinterpret_cast<const BYTE*>(bytes.constData()),
                                              size_t(bytes.size()), c.boxWidth, c.boxHeight,
                                              reduced, &fullWidth, &fullHeight));
        EXPECT_EQ(early->fullWidth, fullWidth);
        EXPECT_EQ(early->fullHeight, fullHeight);
        ASSERT_EQ(early->width, reduced.Width());
        ASSERT_EQ(early->height, reduced.Height());
        EXPECT_LT(early->width, c.width);
        const bool grey = c.format == QImage::Format_Grayscale8;
        ASSERT_EQ(early->channels, grey ? 1 : 4);
        ASSERT_EQ(reduced.Bpp(), grey ? 8 : 24);
        // Blue, green, red as the reader gives them; the fourth byte of a colour pixel is 255.
        size_t differing = 0;
        for (int y = 0; y < early->height; ++y) {
            const uint8_t* mine = early->rows.data() + size_t(y) * size_t(early->width) * size_t(early->channels);
            const BYTE* theirs = reduced.Row(y);
            for (int x = 0; x < early->width; ++x) {
                const int n = grey ? 1 : 3;
                for (int k = 0; k < n; ++k)
                    differing += mine[x * early->channels + k] != theirs[x * n + k];
                if (!grey)
                    differing += mine[x * 4 + 3] != 255;
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}

TEST(EarlyPicture, NothingForWhatIsNoJpegOrNoRegularFile)
{
    QFile png(testsupport::TempPath("picture.png"));
    {
        QImage img(900, 700, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(png.fileName()));
    }
    const QString truncated = testsupport::TempPath("truncated.jpg");
    {
        const QString whole = Jpeg("whole.jpg", 900, 700, QImage::Format_RGB32);
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(truncated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.read(600));
    }
    const QString pipe = testsupport::TempPath("pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString cases[] = {png.fileName(), truncated, pipe, testsupport::TempPath("none.jpg")};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray file = QFile::encodeName(path);
        StartEarlyPicture(file.constData(), 200, 150);
        EXPECT_EQ(TakeEarlyPicture(file.constData()), nullptr);
    }
}

TEST(EarlyPicture, IsTakenOnceAndOnlyForItsFile)
{
    const QString path = Jpeg("once.jpg", 900, 700, QImage::Format_RGB32);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray file = QFile::encodeName(path);
    StartEarlyPicture(file.constData(), 200, 150);
    // Asked for another file, the picture is dropped.
    EXPECT_EQ(TakeEarlyPicture("/tmp/other.jpg"), nullptr);
    EXPECT_EQ(TakeEarlyPicture(file.constData()), nullptr);
}

} // namespace
