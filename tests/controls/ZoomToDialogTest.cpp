// The "Zoom To" dialog: its list of percents, the editor zoom of each, and the index the
// caller reads after OK.

#include "canvas/ZoomScale.h"
#include "controls/ZToomToDlg.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(ZoomToDialog, EachPercentGivesItsExactZoom)
{
    const struct
    {
        int percent;
        int zoom;
    } cases[] = {
        {100, 1},   {200, 2},   {10000, 100}, {50, -2},  {1, -100}, // whole factors and 1/n
        {150, zoomscale::FromRatio(3, 2)},    {70, zoomscale::FromRatio(7, 10)},
        {15, zoomscale::FromRatio(3, 20)},    {0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZToomToDlg::ZoomFactor(c.percent), c.zoom) << c.percent;
    // Every entry of the list shows the picture at its percent.
    for (int i = 0; i < ZToomToDlg::kChoices; ++i)
        EXPECT_DOUBLE_EQ(zoomscale::Factor(ZToomToDlg::ZoomFactor(ZToomToDlg::ZoomPercent(i))),
                         ZToomToDlg::ZoomPercent(i) / 100.0)
            << ZToomToDlg::ZoomPercent(i);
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
