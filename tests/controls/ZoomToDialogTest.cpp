// The "Zoom To" dialog: its list of percents, the nearest editor zoom of each, and the index the
// caller reads after OK.

#include "controls/ZToomToDlg.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(ZoomToDialog, EachPercentGivesTheNearestZoomFactor)
{
    const struct
    {
        int percent;
        int factor; // n: n times; -n: reduced n times; 1: 1:1
    } cases[] = {
        {100, 1}, {150, 2}, {200, 2}, {250, 3}, {10000, 100}, // enlargements round to the nearest
        {70, 1},  {50, -2}, {30, -3}, {15, -7}, {1, -100},    // reductions by round(100 / p)
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZToomToDlg::ZoomFactor(c.percent), c.factor) << c.percent;
    EXPECT_EQ(ZToomToDlg::ZoomPercent(ZToomToDlg::kDefaultIndex), 70);
    EXPECT_EQ(ZToomToDlg::ZoomPercent(0), 1);
    EXPECT_EQ(ZToomToDlg::ZoomPercent(ZToomToDlg::kChoices - 1), 10000);
    EXPECT_EQ(ZToomToDlg::ZoomPercent(ZToomToDlg::kChoices), 0);
}

TEST(ZoomToDialog, ShowsSeventyPercentFirstAndGivesTheChosenIndex)
{
    ZToomToDlg dlg;
    QString shown;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            auto* list = dialog->findChild<QComboBox*>();
            ASSERT_NE(list, nullptr);
            shown = list->currentText();
            list->setCurrentIndex(12); // 150
            dialog->grab().save(testsupport::ArtifactPath("dialog-zoom-to.png"));
            EXPECT_TRUE(testsupport::PressButton(dialog, "OK"));
        },
        5000);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "70");
    EXPECT_EQ(dlg.GetIndex(), 12);
    EXPECT_EQ(ZToomToDlg::ZoomPercent(dlg.GetIndex()), 150);
}

} // namespace
