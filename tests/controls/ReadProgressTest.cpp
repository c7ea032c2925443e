// The window of a long read: nothing for a short read, the file and a bar for a long one, and
// Cancel stops the read, a picture decoding row by row included.

#include "controls/CReadProgress.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/CxImage.h"
#include "tests/common/NamedWidget.h"
#include "tests/common/TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::Named;

TEST(ReadProgress, AShortReadShowsNothing)
{
    CReadProgress progress(nullptr, "/home/me/short.rtf");
    for (int percent = 0; percent <= 100; percent += 10)
        EXPECT_TRUE(progress.Report(percent));
    EXPECT_EQ(progress.Window(), nullptr);
    EXPECT_FALSE(progress.Cancelled());
}

TEST(ReadProgress, ALongReadShowsTheFileAndCancelStopsIt)
{
    CReadProgress progress(nullptr, "/home/me/Documents/long report.rtf", 0);
    EXPECT_TRUE(progress.Report(30));
    QDialog* window = progress.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(Named<QLabel>(*window, "File")->text(), "Opening long report.rtf");
    EXPECT_EQ(Named<QProgressBar>(*window, "Progress")->value(), 30);
    ASSERT_TRUE(window->grab().save(testsupport::ArtifactPath("ReadProgress.png")));

    QTest::mouseClick(Named<QPushButton>(*window, "Cancel"), Qt::LeftButton);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.Report(40));
}

// A picture's reader, followed while the object lives, stops at the next row once Cancel is
// pressed and refuses the file.
TEST(ReadProgress, CancelStopsAPictureBeingDecoded)
{
    std::vector<BYTE> png;
    ASSERT_TRUE(FCObjImageToCxImage(FCObjImage(64, 4096, 24))->Encode(png, CXIMAGE_FORMAT_PNG));
    {
        CReadProgress progress(nullptr, "tall.png", 0);
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(Named<QPushButton>(*progress.Window(), "Cancel"), Qt::LeftButton);
        });
        CxImage cx;
        EXPECT_FALSE(cx.Decode(png.data(), png.size(), CXIMAGE_FORMAT_PNG));
        EXPECT_TRUE(progress.Cancelled());
    }
    // Nobody follows reads any more: the same file reads.
    CxImage cx;
    EXPECT_TRUE(cx.Decode(png.data(), png.size(), CXIMAGE_FORMAT_PNG));
}

} // namespace
