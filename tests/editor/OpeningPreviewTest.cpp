// A large photo shown reduced while the editor opens it, on a real X server: when Show returns,
// the screen itself holds the picture, fitted and centred in the work area on the paper colour,
// decoded at the smallest scale that covers the area; a picture that fits, or a file that is no
// JPEG, shows nothing; and the window is gone once the preview is.

#include "editor/OpeningPreview.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

// Xlib last: its macros clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const QColor kPaper(128, 128, 128);
const QRgb kLeft = qRgb(220, 30, 30), kRight = qRgb(30, 40, 210);

// A JPEG of the size, its left half one colour and its right half another.
QString TwoColourJpeg(const QString& name, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, width / 2, height, QColor(kLeft));
    p.fillRect(width / 2, 0, width - width / 2, height, QColor(kRight));
    p.end();
    const QString path = testsupport::TempPath(name);
    return img.save(path, "JPG", 95) ? path : QString();
}

// The screen's pixel, read from the X server itself.
QRgb ScreenPixel(int x, int y)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 0;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    const QRgb c = img ? QRgb(XGetPixel(img, 0, 0)) & 0xFFFFFF : 0;
    if (img)
        XDestroyImage(img);
    XCloseDisplay(d);
    return c;
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
           std::abs(qBlue(a) - qBlue(b)) <= 12;
}

bool PreviewWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->accessibleName() == QStringLiteral("Opening picture") && w->isVisible())
            return true;
    return false;
}

TEST(OpeningPreview, ALargePhotoIsOnTheScreenFittedAndCentredWhenShowReturns)
{
    const QString path = TwoColourJpeg("large.jpg", 2400, 1600);
    ASSERT_FALSE(path.isEmpty());
    const QRect area(100, 50, 800, 600);
    {
        OpeningPreview preview(path, area.size());
        ASSERT_TRUE(preview.Show(area, kPaper));
        // The smallest scale in eighths that covers 800 x 600: 2400 x 1600 at 3/8.
        EXPECT_EQ(preview.DecodedSize(), QSize(900, 600));
        EXPECT_EQ(preview.Picture().size(), QSize(800, 533));
        EXPECT_EQ(preview.FullSize(), QSize(2400, 1600));
        // Fitted: 800 x 533, so 33 rows of paper above and 34 below.
        const int top = area.top() + (600 - 533) / 2;
        EXPECT_TRUE(Near(ScreenPixel(area.left() + 200, area.top() + 300), kLeft));
        EXPECT_TRUE(Near(ScreenPixel(area.left() + 600, area.top() + 300), kRight));
        EXPECT_TRUE(Near(ScreenPixel(area.left() + 200, top + 3), kLeft));
        EXPECT_EQ(ScreenPixel(area.left() + 400, area.top() + 10), kPaper.rgb() & 0xFFFFFF);
        EXPECT_EQ(ScreenPixel(area.left() + 400, area.bottom() - 10), kPaper.rgb() & 0xFFFFFF);
        EXPECT_TRUE(PreviewWindowShown());
    }
    EXPECT_FALSE(PreviewWindowShown());
}

TEST(OpeningPreview, APictureThatFitsOrAFileThatIsNoJpegShowsNothing)
{
    QImage png(2400, 1600, QImage::Format_RGB32);
    png.fill(kLeft);
    const QString pngPath = testsupport::TempPath("large.png");
    ASSERT_TRUE(png.save(pngPath));
    const struct
    {
        const char* what;
        QString path;
    } cases[] = {
        {"a JPEG that fits the area", TwoColourJpeg("small.jpg", 700, 500)},
        {"a PNG", pngPath},
        {"a file that is not there", testsupport::TempPath("missing.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpeningPreview preview(c.path, QSize(800, 600));
        EXPECT_FALSE(preview.Show(QRect(100, 50, 800, 600), kPaper));
        EXPECT_FALSE(PreviewWindowShown());
    }
}

// A picture the starter decoded is shown without the file being read again, when it is at the
// scale the box asks for; at another scale it is not used (the file, not there, gives nothing).
TEST(OpeningPreview, APictureDecodedElsewhereIsUsedOnlyAtTheScaleOfTheBox)
{
    const struct
    {
        const char* what;
        QSize decoded;
        bool shown;
    } cases[] = {
        {"3/8 of 2400 x 1600, as 800 x 600 asks", QSize(900, 600), true},
        {"4/8", QSize(1200, 800), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const auto given = [&asked, size = c.decoded](QSize& full) {
            ++asked;
            full = QSize(2400, 1600);
            QImage img(size, QImage::Format_RGB32);
            img.fill(kLeft);
            return img;
        };
        OpeningPreview preview(testsupport::TempPath("not-there.jpg"), QSize(800, 600), given);
        EXPECT_EQ(preview.Ready(), c.shown);
        EXPECT_EQ(asked, 1);
        if (c.shown) {
            EXPECT_EQ(preview.DecodedSize(), c.decoded);
            EXPECT_EQ(preview.Picture().size(), QSize(800, 533));
            EXPECT_EQ(preview.Picture().pixel(400, 266), kLeft);
        }
    }
}

// The preview the program starts before Qt is taken by the editor for that file alone, once.
TEST(OpeningPreview, AnEarlyPreviewIsTakenOnceAndOnlyForItsFile)
{
    const QString path = TwoColourJpeg("early.jpg", 2400, 1600);
    const QString other = TwoColourJpeg("other.jpg", 2400, 1600);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    OpeningPreview::StartEarly(path, QSize(800, 600));
    EXPECT_EQ(OpeningPreview::TakeEarly(other), nullptr);
    const std::unique_ptr<OpeningPreview> taken = OpeningPreview::TakeEarly(path);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->Ready());
    EXPECT_EQ(taken->FullSize(), QSize(2400, 1600));
    EXPECT_EQ(OpeningPreview::TakeEarly(path), nullptr);
}

} // namespace
