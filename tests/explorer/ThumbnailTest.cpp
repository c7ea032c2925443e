// Thumbnails: where the picture lands, the caption line, and the reduced JPEG decode.

#include "explorer/shell/ThumbnailBitmap.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/CxImage.h"
#include "platform/codecs/JpegReduced.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The fill's upper byte does not matter: the image is converted to 24 bits, which have no alpha.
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
    // Starts as a null rectangle, which takes on the first pixel united with it. An all-white
    // image therefore gives a null box, and a picture with white borders would measure too small.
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
    // The smaller of the two ratios sets the scale, with 1 as its limit. 100 x 50 in 80 x 60 takes
    // 0.8, giving 80 x 40 with (60 - 40) / 2 = 10 rows above; 40 x 30 keeps its size, with margins
    // of 20 and 15.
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
        EXPECT_EQ(out.size(), c.box);
        EXPECT_EQ(PictureBox(out), c.picture) << c.image.width() << "x" << c.image.height();
    }
    // With the second argument true the picture fills the box, enlarged and out of proportion:
    // three times as wide and twice as high.
    auto stretched = ScaleImageToDib(Solid(10, 10, 0x0000FF), true, 30, 20, true, {});
    ASSERT_TRUE(stretched);
    EXPECT_EQ(PictureBox(stretched->ToQImage()), QRect(0, 0, 30, 20));
    EXPECT_FALSE(ScaleImageToDib(FCObjImage(), false, 80, 60, false, {}));
}

TEST(Thumbnail, CaptionTakesOneLine)
{
    // Measured from the application's font, whose height differs between machines.
    const int line = QFontMetrics(QGuiApplication::font()).height();
    const ThumbnailFacts facts{400, 300, 24, CXIMAGE_FORMAT_JPG};
    auto thumb = ScaleImageToDib(Solid(400, 300, 0x00FF00), false, 200, 150, true, facts);
    ASSERT_TRUE(thumb);
    const QImage out = thumb->ToQImage();
    // The picture fits the 150 - line rows above the caption.
    const QRect green = [&] {
        // PictureBox would take in the caption's ink too, so only pixels of the exact picture
        // colour are joined here.
        QRect box;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if ((out.pixel(x, y) & 0xFFFFFF) == 0x00FF00)
                    box |= QRect(x, y, 1, 1);
        return box;
    }();
    const int available = 150 - line;
    EXPECT_EQ(green.height(), available);
    // The height is the limit for a 4:3 picture here, and the width is cut to a whole number: a
    // 16-pixel line leaves 134 rows, and 134 * 4 / 3 gives 178.
    EXPECT_EQ(green.width(), available * 4 / 3);
    EXPECT_EQ(green.top(), 0);
    // The caption's ink lies in the band, in the JPEG colour.
    bool inked = false;
    // The limits admit the blended edges of red letters, while the white ground and the green
    // picture both fail on their full green value.
    for (int y = available; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (QColor(out.pixel(x, y)).red() > 100 && QColor(out.pixel(x, y)).green() < 100)
                inked = true;
    EXPECT_TRUE(inked);
}

TEST(Thumbnail, ReducedJpegDecodeMatchesAFullOne)
{
    // The result is in eighths, the smallest that still covers the fitted thumbnail. 100 x 50 is
    // fitted to 80 x 40: 7/8 gives about 87 columns, 6/8 only 75. A picture that already fits is
    // decoded whole, hence 8.
    EXPECT_EQ(codecs::JpegReducedScale(3000, 2000, 80, 60), 1);
    EXPECT_EQ(codecs::JpegReducedScale(100, 50, 80, 60), 7);
    EXPECT_EQ(codecs::JpegReducedScale(40, 30, 80, 60), 8);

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
    CxImage full;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(full.Decode(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size()),
                            CXIMAGE_FORMAT_JPG));
    // The same scaling applied to a full decode, so any difference from the first thumbnail comes
    // from the reduced decode.
    auto reference = ScaleImageToDib(full, nullptr, false, 80, 60, false);
    ASSERT_TRUE(reference);
    const QImage a = reduced->ToQImage();
    const QImage b = reference->ToQImage();
    ASSERT_EQ(a.size(), b.size());
    // 800 * 80 / 1200 gives 53 rows, and (60 - 53) / 2 leaves 3 above them.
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
    // Mean difference per colour channel, in levels of 255. Equality is not asked for, as reducing
    // while decoding and scaling afterwards round differently.
    EXPECT_LT(total / (a.width() * a.height() * 3), 3.0);

    // The caption still tells the file's own size.
    auto captioned = LoadThumbnail(path, 200, 150, true);
    ASSERT_TRUE(captioned);
    codecs::DibImage dib;
    int w = 0, h = 0;
    // The last two arguments receive the size of the picture in the file, while the bitmap holds
    // the reduced one.
    ASSERT_TRUE(codecs::DecodeJpegReduced(reinterpret_cast<const BYTE*>(bytes.constData()),
                                          size_t(bytes.size()), 80, 60, dib, &w, &h));
    EXPECT_EQ(QSize(w, h), QSize(1200, 800));
    EXPECT_EQ(QSize(dib.Width(), dib.Height()), QSize(150, 100)); // 1/8
    // The first 100 bytes cannot hold the picture, so the decode has to report failure.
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
        // Only a path is passed, so its extension chooses the format written.
        ASSERT_TRUE(picture.Save(QFile::encodeName(path).toStdString()));
        auto thumb = LoadThumbnail(path, 80, 60, false);
        ASSERT_TRUE(thumb);
        const QImage out = thumb->ToQImage();
        EXPECT_EQ(out.size(), QSize(80, 60));
        // 160 x 120 has the proportions of the box, so no white margin is left.
        EXPECT_EQ(PictureBox(out), QRect(0, 0, 80, 60));
        EXPECT_EQ(out.pixel(40, 30) & 0xFFFFFF, 0x2040C8u);
    }
    // A header that promises more than the file holds gives none.
    const QString cut = testsupport::TempPath("cut.bmp");
    ASSERT_TRUE(picture.Save(QFile::encodeName(cut).toStdString()));
    QFile file(cut);
    // Keeps the 54 bytes of headers but little of the 160 * 120 * 3 = 57600 bytes of pixels they
    // announce.
    ASSERT_TRUE(file.resize(200));
    EXPECT_FALSE(LoadThumbnail(cut, 80, 60, false));
}
