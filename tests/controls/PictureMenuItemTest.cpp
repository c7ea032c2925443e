// Menu items drawn as a picture above their names: their size with and without a picture, where
// the picture and the frames land, and a menu whose commands in a range become picture items
// that run the commands they replace. The test's resources give command 33365 a 48x32 picture.

#include "controls/CCaptureOwnerDrawMenuItem.h"
#include "platform/framework/CCmdTarget.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr UINT kWithPicture = 33365;
constexpr UINT kWithout = 33366;
constexpr QRgb kPictureColour = qRgb(0x30, 0x80, 0xC0);

using testsupport::ArtifactPath;

QImage Draw(const CCaptureOwnerDrawMenuItem& item, const QSize& size, bool highlighted)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    item.OnDraw(painter, QRect(QPoint(0, 0), size), highlighted);
    return image;
}

struct SizeCase
{
    UINT id;
    int pictureWidth;
    int pictureHeight;
};

TEST(PictureMenuItem, ItsSizeIsThePictureAndOneLineOfTextWithEightPixelsAround)
{
    const QFontMetrics metrics(QApplication::font());
    for (const SizeCase& c : {SizeCase{kWithPicture, 48, 32}, SizeCase{kWithout, 0, 0}}) {
        const CCaptureOwnerDrawMenuItem item(c.id, "Arrow", false);
        EXPECT_EQ(item.GetPicture().width(), c.pictureWidth) << c.id;
        EXPECT_EQ(item.OnCalculateSize(metrics),
                  QSize(c.pictureWidth + 16, c.pictureHeight + metrics.height() + 16))
            << c.id;
    }
}

TEST(PictureMenuItem, ThePictureSitsAboveTheTextAndTheFrameFollowsTheCheck)
{
    const QFontMetrics metrics(QApplication::font());
    const CCaptureOwnerDrawMenuItem plain(kWithPicture, "Arrow", false);
    const QSize size = plain.OnCalculateSize(metrics);
    const QImage image = Draw(plain, size, false);
    // Inside the item, 1 pixel in: the picture from (x + 8, 9) to (x + 40, 33), x = 1.
    EXPECT_EQ(image.pixel(20, 20), kPictureColour);
    EXPECT_NE(image.pixel(20, 36), kPictureColour); // the text's line, below the picture
    EXPECT_NE(image.pixel(5, 20), kPictureColour);  // the margin left of it

    // No frame at rest; a sunken one when checked (dark above), a raised one under the pointer.
    const QRgb dark = QApplication::palette().color(QPalette::Dark).rgb();
    const QRgb light = QApplication::palette().color(QPalette::Light).rgb();
    CCaptureOwnerDrawMenuItem checked(kWithPicture, "Arrow", true);
    EXPECT_NE(image.pixel(20, 1), dark);
    EXPECT_EQ(Draw(checked, size, false).pixel(20, 1), dark);
    EXPECT_EQ(Draw(plain, size, true).pixel(20, 1), light);

    // Without a picture only the text and the frame are drawn.
    const CCaptureOwnerDrawMenuItem bare(kWithout, "Arrow", true);
    const QImage text = Draw(bare, bare.OnCalculateSize(metrics), false);
    EXPECT_EQ(text.pixel(3, 1), dark);
}

TEST(PictureMenuItem, CopyFromTakesCommandTextCheckAndPicture)
{
    const CCaptureOwnerDrawMenuItem source(kWithPicture, "Arrow", true);
    CCaptureOwnerDrawMenuItem copy(kWithout, "Other", false);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetCommandId(), kWithPicture);
    EXPECT_EQ(copy.text(), "Arrow");
    EXPECT_TRUE(copy.isChecked());
    EXPECT_EQ(copy.GetPicture(), source.GetPicture());
}

TEST(PictureMenuItem, AMenuShowsTheCommandsOfTheRangeAsPicturesThatRunTheirCommands)
{
    QMenu menu;
    int ran = 0;
    UINT ranId = 0;
    for (UINT id : {33364u, 33365u, 33380u, 33383u}) {
        QAction* a = menu.addAction(QStringLiteral("Command %1").arg(id));
        SetActionCommandId(a, id);
        QObject::connect(a, &QAction::triggered, &menu, [&, id] {
            ++ran;
            ranId = id;
        });
    }
    const QList<QAction*> originals = menu.actions();
    originals[1]->setCheckable(true);
    originals[1]->setChecked(true);
    originals[2]->setEnabled(false);
    ReplacePictureMenuItems(&menu, 33365, 33382);
    // Shown again after the update handlers ran: the items follow them and are not doubled.
    originals[1]->setChecked(false);
    originals[2]->setCheckable(true);
    originals[2]->setChecked(true);
    ReplacePictureMenuItems(&menu, 33365, 33382);

    QList<CCaptureOwnerDrawMenuItem*> items;
    QList<UINT> ids;
    for (QAction* a : menu.actions()) {
        if (auto* item = dynamic_cast<CCaptureOwnerDrawMenuItem*>(a))
            items << item;
        if (a->isVisible())
            ids << GetActionCommandId(a);
    }
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(ids, (QList<UINT>{33364, 33365, 33380, 33383}));
    EXPECT_EQ(items[0]->text(), "Command 33365");
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[1]->isEnabled());

    // Chosen on the shown menu with a click on the picture.
    menu.popup(QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QWidget* widget = nullptr;
    for (QWidget* w : menu.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->geometry() == menu.actionGeometry(items[0]))
            widget = w;
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(menu.actionAt(widget->geometry().center()), items[0]);
    menu.grab().save(ArtifactPath("PictureMenuItem.png"));
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, 20));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranId, 33365u);
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
