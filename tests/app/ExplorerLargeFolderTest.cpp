// The explorer in the application over a folder of 50,000 pictures, scrolled from top to bottom
// in its thumbnail view with every page's pictures waited for: the program stays under 300 MB
// resident. A test program of its own, so that the peak it reads is this test's alone.

#include "app/CQuorvexApp.h"
#include "explorer/CExplorerMainFrame.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/Ids.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using apptest::WaitUntil;

constexpr int kPictures = 50000;

// The process's peak resident memory so far, in MB (the kernel's high-water mark).
double PeakResidentMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

QColor CentreOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class ExplorerLargeFolder : public apptest::AppFixture<>
{
};

TEST_F(ExplorerLargeFolder, FiftyThousandPicturesScrolledTopToBottomStayUnder300MbResident)
{
    // One red picture under 50,000 names (hard links): every row is a picture to make.
    const QString folder = testsupport::TempPath("fifty-thousand");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray first = QFile::encodeName(folder + "/p00000.png");
    ASSERT_TRUE(red.save(QFile::decodeName(first)));
    for (int i = 1; i < kPictures; ++i)
        ASSERT_EQ(::link(first.constData(), QFile::encodeName(folder + QString("/p%1.png").arg(i, 5, 10, QChar('0')))
                                                 .constData()),
                  0);

    Start({});
    app->ExploreFolder(folder);
    auto* frame = dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
    ASSERT_NE(frame, nullptr) << CBCGPFrameImpl::GetLastCreationError().toStdString();
    frame->GetMainWindow()->resize(1400, 1000);
    frame->GetMainWindow()->show();
    CIEShellListCtrl* list = frame->GetList();
    frame->SendMessage(WM_COMMAND, explorerui::ID_VIEW_THUMBNAIL, 0);
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == kPictures; }, 60000)) << list->GetItemCount();
    auto* view = qobject_cast<QListView*>(list->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->viewMode(), QListView::IconMode);

    // A page at a time: the rows on screen (found from the top of the page on), each waited for
    // until it shows the red picture.
    QScrollBar* bar = view->verticalScrollBar();
    int pages = 0;
    int row = 0;
    for (int value = 0;; value += bar->pageStep(), ++pages) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        const QRect screen = view->viewport()->rect();
        while (row > 0 && view->visualRect(view->model()->index(row - 1, 0)).intersects(screen))
            --row;
        while (row < kPictures && !view->visualRect(view->model()->index(row, 0)).intersects(screen))
            ++row;
        std::vector<int> shown;
        for (int r = row; r < kPictures && view->visualRect(view->model()->index(r, 0)).intersects(screen); ++r)
            shown.push_back(r);
        ASSERT_FALSE(shown.empty()) << "nothing on the page at " << value;
        const auto missing = [&] {
            for (const int r : shown)
                if (CentreOf(list->GetThumbnailImage(list->GetShellItem(r)->texts->thumbnailSlot)) != QColor(Qt::red))
                    return r;
            return -1;
        };
        // Each picture comes to the window as an event: the wait sleeps until the next one.
        QTimer guard;
        guard.start(30000);
        while (missing() >= 0 && guard.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_LT(missing(), 0) << "row " << missing() << " has no picture";
        if (value >= bar->maximum())
            break;
    }
    // The last page holds the last row.
    EXPECT_TRUE(view->visualRect(view->model()->index(kPictures - 1, 0)).intersects(view->viewport()->rect()));
    const double peak = PeakResidentMb();
    std::printf("%d pages scrolled; peak resident %.0f MB\n", pages + 1, peak);
    EXPECT_GT(pages, 100);
    EXPECT_LT(peak, 300.0);
    EXPECT_GT(peak, 0.0);
}

} // namespace
