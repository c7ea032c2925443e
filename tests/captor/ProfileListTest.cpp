// The capture window's Profile List on real ".qvp" files: each profile's picture (its mode's
// gradient, its input's strip cell, the small images of its options) and its ten texts come
// together from the workers; a file named ".QVP" keeps its icon and empty texts.

#include "captor/CIEShellListCtrlProfile.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Polls every 20 ms for up to five seconds. QTest::qWait keeps the event loop running between
// checks, so results queued to this thread can still arrive; a plain sleep would hold them back.
// The condition is tested before the clock, so one that already holds returns true at once, and
// false means the time ran out.
bool WaitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A profile list inside a shown window. The host is declared before the list, so it is constructed
// first and destroyed last, and the list never outlives the widget it was created in.
struct List
{
    QWidget host;
    CIEShellListCtrlProfile list;
    explicit List(const QString& folder)
    {
        host.setLayout(new QVBoxLayout);
        list.Create(explorerui::LVS_ICON, &host);
        host.layout()->addWidget(list.GetWidget());
        host.resize(700, 300);
        list.Initialize();
        list.OnViewThumbnail();
        // The filter is set before ShowFolder, so it is already in place when the folder is
        // listed.
        list.m_strFilter = "*.qvp";
        list.ShowFolder(folder);
        host.show();
    }
    // Finds a row by file name, so the test does not depend on the list's order. The comparison is
    // case-sensitive; -1 means no such file and must not be passed on as a row.
    int RowOf(const QString& file) const
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (QFileInfo(list.GetItemPath(row)).fileName() == file)
                return row;
        return -1;
    }
    // The picture is reached through the slot number kept with the item's texts, so the row must
    // be a valid one.
    QImage Picture(int row) const
    {
        return list.GetThumbnailImage(list.GetShellItem(row)->texts->thumbnailSlot);
    }
    QStringList Texts(int row)
    {
        QStringList texts;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            texts << list.GetItemText(row, c);
        return texts;
    }
};

TEST(ProfileList, EachProfileShowsItsPictureAndTenTexts)
{
    const QString folder = testsupport::TempPath("Profiles");
    QDir().mkpath(folder);
    CTextCapture text;
    text.Input = 5; // clipboard
    ASSERT_TRUE(SaveCaptureProfileFile(folder + "/clip.qvp", &text));
    CImageCapture image;
    image.Description = "Whole screen";
    image.Input = 0;
    image.bEnablePreviewWindow = 1;
    image.StartOptions.Enable = 1;
    ASSERT_TRUE(SaveCaptureProfileFile(folder + "/screen.qvp", &image));
    // The copy has the same bytes as screen.qvp, so whatever differs in its row comes from the
    // name alone.
    ASSERT_TRUE(QFile::copy(folder + "/screen.qvp", folder + "/LOUD.QVP"));

    List l(folder);
    ASSERT_EQ(l.list.GetColumnCount(), 10);
    const int clip = l.RowOf("clip.qvp");
    const int screen = l.RowOf("screen.qvp");
    const int loud = l.RowOf("LOUD.QVP");
    ASSERT_TRUE(clip >= 0 && screen >= 0 && loud >= 0);
    // The first column stays empty until a profile has been read. LOUD.QVP is left out because its
    // texts stay empty, and waiting for it would use up the whole time limit.
    ASSERT_TRUE(WaitUntil([&] { return !l.list.GetItemText(clip, 0).isEmpty() && !l.list.GetItemText(screen, 0).isEmpty(); }));

    // The text profile: the green gradient, and the clipboard's cell (kind 5, the text strip's
    // third) drawn at (3, 3).
    const QImage clipPicture = l.Picture(clip);
    ASSERT_EQ(clipPicture.size(), QSize(80, 60));
    EXPECT_NEAR(QColor(clipPicture.pixel(79, 0)).green(), 0xA0, 2);
    EXPECT_LT(QColor(clipPicture.pixel(79, 59)).green(), 0x58);
    EXPECT_EQ(QColor(clipPicture.pixel(79, 59)).red(), 0);
    QImage strip(":/quorvex/strips/276.png");
    ASSERT_FALSE(strip.isNull());
    // Cells are 43 pixels wide, so the third starts at x = 2 * 43 = 86. The points are the cell's
    // first pixel, its middle and its far corner: (42, 31) compares picture pixel (45, 34) with
    // strip pixel (128, 31). The mask leaves alpha out.
    for (const QPoint at : {QPoint(0, 0), QPoint(21, 16), QPoint(42, 31)})
        EXPECT_EQ(clipPicture.pixel(at + QPoint(3, 3)) & 0xFFFFFF, strip.pixel(at + QPoint(86, 0)) & 0xFFFFFF) << at.x();
    const QStringList clipTexts = l.Texts(clip);
    EXPECT_EQ(clipTexts[0], "clip");
    EXPECT_EQ(clipTexts[1], "None");
    EXPECT_EQ(clipTexts[2], "Text Capture");
    EXPECT_EQ(clipTexts[4], "None"); // no outputs chosen
    EXPECT_EQ(clipTexts[7], "None");

    // The image profile: red gradient; preview and start images at x 46 and 65, none at 3 and 22.
    const QImage screenPicture = l.Picture(screen);
    EXPECT_NEAR(QColor(screenPicture.pixel(79, 0)).red(), 0xA0, 2);
    // Looks for green above 0x40 in rows 38 to 53, from column x on. The red gradient has little
    // green of its own, so such a pixel belongs to a small image drawn over it.
    const auto drawnAt = [&](int x) {
        for (int y = 38; y < 54; ++y)
            for (int dx = 0; dx < 16; ++dx)
                if (QColor(screenPicture.pixel(x + dx, y)).green() > 0x40)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawnAt(46));
    EXPECT_TRUE(drawnAt(65));
    EXPECT_FALSE(drawnAt(3));
    EXPECT_FALSE(drawnAt(22));
    const QStringList screenTexts = l.Texts(screen);
    EXPECT_EQ(screenTexts[1], "Whole screen");
    EXPECT_EQ(screenTexts[2], "Image Capture");
    EXPECT_EQ(screenTexts[6], "YES");
    EXPECT_EQ(screenTexts[8], "YES");
    EXPECT_EQ(screenTexts[9], "NO");
    const QString tip = l.list.GetItemTip(screen);
    EXPECT_TRUE(tip.contains("<h2>screen</h2>")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Description: Whole screen")) << tip.toStdString();

    // ".QVP": no profile here: the icon picture, empty texts, no tooltip.
    EXPECT_EQ(l.Texts(loud), QStringList(10, QString()));
    EXPECT_TRUE(l.list.GetItemTip(loud).isEmpty());
    // Nearly equal red and green rule out both gradients seen above, where one channel is near
    // 0xA0 in this corner and clearly stronger than the other.
    EXPECT_LT(std::abs(QColor(l.Picture(loud).pixel(79, 0)).red() - QColor(l.Picture(loud).pixel(79, 0)).green()), 8);

    // The sync comes before the grab so that the saved picture shows the painted list.
    testsupport::SyncWithX("the list painted");
    l.host.grab().save(testsupport::ArtifactPath("profile-list.png"));
}

} // namespace
