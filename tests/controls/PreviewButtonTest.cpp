// The preview button's geometry and untouched face, and the zoom button's source square.

#include "controls/PreviewButtons.h"
#include "platform/codecs/CxImage.h"

#include <QApplication>

#include <gtest/gtest.h>

// Checks the two static geometry helpers against tables, then paints real buttons and reads their
// pixels back. The painting test goes through SetImage, a shown host and processEvents before it
// grabs any face, so what it compares is the widgets' own drawing.
TEST(PreviewButton, PictureIsScaledToFitAndCentred)
{
    // The smaller of the two ratios sets the scale: 300 x 100 in 90 x 90 gives 0.3, so 90 x 30
    // with 30 pixels left above. An image of no size gives an empty rectangle.
    struct Case
    {
        QSize item, image;
        QRect expected;
    } cases[] = {
        {{100, 50}, {400, 400}, {25, 0, 50, 50}},
        {{100, 50}, {10, 10}, {25, 0, 50, 50}}, // smaller pictures are enlarged
        {{90, 90}, {300, 100}, {0, 30, 90, 30}},
        {{100, 50}, {0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPreviewButton::PreviewRect(c.item, c.image), c.expected) << c.image.width();
}

TEST(PreviewButton, FaceIsLeftAloneWithoutAValidPictureAndWhiteAroundOne)
{
    QWidget host;
    CPreviewButton plain(&host), invalid(&host), shown(&host);
    for (CPreviewButton* b : {&plain, &invalid, &shown})
        b->resize(100, 50);
    // A non-null image that holds no picture must paint exactly like a button that was given none.
    CxImage none;
    invalid.SetImage(&none);
    CxImage picture(40, 40, 24, CXIMAGE_FORMAT_BMP);
    for (DWORD y = 0; y < 40; ++y) {
        BYTE* row = picture.GetBits(y);
        for (int x = 0; x < 40; ++x) {
            row[x * 3] = 0;       // blue
            row[x * 3 + 1] = 0;   // green
            row[x * 3 + 2] = 200; // red
        }
    }
    shown.SetImage(&picture);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(invalid.grab().toImage(), plain.grab().toImage());
    const QImage face = shown.grab().toImage();
    // The 40 x 40 picture grows to 50 x 50 and covers x 25 to 74, so 10 and 80 lie in the margins
    // and 50 inside.
    EXPECT_EQ(QColor(face.pixel(10, 25)), QColor(Qt::white));
    EXPECT_EQ(QColor(face.pixel(50, 25)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(face.pixel(80, 25)), QColor(Qt::white));
}

TEST(ZoomButton, SourceSquareIsKeptOnTheScreen)
{
    const QSize screen(1920, 1080);
    // The square's side is a third of the given side, centred on the cursor and then pushed back
    // inside: 90 gives 30, and 500 - 15 is 485. At 1919 the left edge stops at 1920 - 30 = 1890. A
    // side of 2 divides down to an empty square.
    struct Case
    {
        QPoint cursor;
        int side;
        QRect expected;
    } cases[] = {
        {{0, 0}, 90, {0, 0, 30, 30}},
        {{500, 400}, 90, {485, 385, 30, 30}},
        {{1919, 1079}, 90, {1890, 1050, 30, 30}},
        {{-50, 2000}, 90, {0, 1050, 30, 30}},
        {{100, 100}, 2, {100, 100, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZoomButton::SourceRect(c.cursor, c.side, screen), c.expected) << c.cursor.x();
}
