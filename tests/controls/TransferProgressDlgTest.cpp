// The transfer window: progress shown as a person reads it, and Cancel asks the transfer to stop.

#include "controls/CTransferProgressDlg.h"
#include "tests/common/NamedWidget.h"
#include "tests/common/TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::Named;

// Feeds the transfer window progress by hand, reads its labels and bar back by widget name, and
// then clicks Cancel, saving a picture of the window on the way.
void Screenshot(QWidget& w, const QString& name)
{
    ASSERT_TRUE(w.grab().save(testsupport::ArtifactPath(name)));
}

} // namespace

TEST(TransferProgressDlg, ShowsTheTransferAndCancels)
{
    CTransferProgressDlg dlg("FTP Server: Progress");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // 3 MiB of 12 MiB is a quarter, which the bar holds as 250, in thousandths. The label keeps
    // just the file name of the path.
    dlg.SetProgress("/home/me/Pictures/capture 12.png", 3 << 20, 12 << 20);
    EXPECT_EQ(Named<QLabel>(dlg, "File")->text(), "Sending capture 12.png");
    EXPECT_EQ(Named<QProgressBar>(dlg, "Progress")->value(), 250);
    EXPECT_TRUE(Named<QLabel>(dlg, "Sent")->text().contains("of"));
    Screenshot(dlg, "TransferProgressDlg.png");

    dlg.SetProgress("reply", 100, 0);
    // QProgressBar switches to its busy display when minimum and maximum are both 0.
    EXPECT_EQ(Named<QProgressBar>(dlg, "Progress")->maximum(), 0) << "size unknown: busy bar";

    EXPECT_FALSE(dlg.IsCancelled());
    QTest::mouseClick(Named<QPushButton>(dlg, "Cancel"), Qt::LeftButton);
    // Cancelling only sets a state that the sender has to poll; the window stays open meanwhile.
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.isVisible()) << "the transfer closes it when it has stopped";
}
