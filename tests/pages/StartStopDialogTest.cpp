// The start and stop options dialog: its enabling by "Enable" and "Option", what OK stores
// (a one-minute timer is 1/1440 day, the count-down check is the count-down window's switch),
// the video variant without a timer, and Cancel leaving the caller's record alone.

#include "pages/CPageSCTimer.h"
#include "pages/Ids.h"
#include "platform/pack/CBCGPDateTimeCtrl.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace pages_ids;

namespace {

using testsupport::ArtifactPath;

// Runs the action on the dialog once it shows, then presses the button.
void WhenShown(std::function<void(CPageSCTimer*)> action, QDialogButtonBox::StandardButton press)
{
    // Must be called before the dialog is opened. The modal call blocks the test, and this timer
    // then fires inside the dialog's own event loop. The lambda copies the action and the button
    // because this function has returned by that time.
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog is up yet, so another try is armed for 10 ms later.
        if (!dialog || !dialog->isVisible()) {
            WhenShown(action, press);
            return;
        }
        // Gets from the Qt widget back to the window object behind it. The cast gives null when
        // the active dialog is of another class.
        auto* dlg = dynamic_cast<CPageSCTimer*>(CWnd::FromHandle(dialog));
        ASSERT_NE(dlg, nullptr);
        action(dlg);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(press), Qt::LeftButton);
    });
}

// A click on a check box's box, as a user aims.
void TickControl(CWnd* dlg, int id)
{
    auto* box = static_cast<QCheckBox*>(dlg->GetDlgItem(id));
    // The point 6 pixels from the left edge lies on the box. The middle of a check box stretched
    // wider than its text can fall where a click does nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Types a number over the minutes of a duration control.
void TypeMinutes(CWnd* dlg, int id, const char* minutes)
{
    // Relies on the minutes being the third spin box found inside the duration control. A change
    // in the order of its fields would make this type into another one.
    QSpinBox* box = static_cast<CBCGPDurationCtrl*>(dlg->GetDlgItem(id))->findChildren<QSpinBox*>()[2];
    // Selects the old number first, so that the typed digits replace it instead of being added to
    // it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, minutes);
}

// False for a control that is missing as well as for one that is disabled, so a missing id does
// not crash the test.
bool ControlEnabled(CWnd* dlg, int id)
{
    return dlg->GetDlgItem(id) && dlg->GetDlgItem(id)->isEnabled();
}

// One row of the table: the two settings the dialog opens with, then the state expected of three
// groups of controls.
struct EnableCase
{
    int enable;
    int option;
    bool duration; // 1130, 4894, 4897
    bool atTime;   // 10009
    bool date;     // 4886, 1119
};

TEST(StartOptionsDialog, EnablesItsControlsByEnableAndOption)
{
    // With Enable 0 the option makes no difference and all three groups are off. With Enable 1,
    // option 0 opens the date group and option 1 the duration group, while the "at time" choice
    // stays usable in both so that the user can switch back.
    const EnableCase cases[] = {
        {0, 0, false, false, false},
        {0, 1, false, false, false},
        {1, 0, false, true, true},
        {1, 1, true, true, false},
    };
    for (const EnableCase& c : cases) {
        CPageSCTimer dlg(IDD_START_OPTIONS);
        // The settings go in before Create, because the test expects the controls to reflect them
        // as soon as the dialog exists.
        dlg.Options.Schedule.Enable = c.enable;
        dlg.Options.Schedule.Option = c.option;
        ASSERT_TRUE(dlg.Create());
        const std::string at = " enable " + std::to_string(c.enable) + " option " +
                               std::to_string(c.option);
        for (int id : {IDC_SC_DURATION, IDC_SC_COUNTDOWN, IDC_SC_AUDIO})
            EXPECT_EQ(ControlEnabled(&dlg, id), c.duration) << id << at;
        EXPECT_EQ(ControlEnabled(&dlg, IDC_SC_AT_TIME), c.atTime) << at;
        for (int id : {IDC_SC_USE_DATE, IDC_SC_DATE_TIME})
            EXPECT_EQ(ControlEnabled(&dlg, id), c.date) << id << at;
        // These two are expected to be enabled in each of the four rows, even with Enable 0.
        EXPECT_TRUE(ControlEnabled(&dlg, IDC_SC_AFTER)) << at;
        EXPECT_TRUE(ControlEnabled(&dlg, IDC_SC_ENABLE)) << at;
        dlg.DestroyWindow();
    }
}

TEST(StartOptionsDialog, ClicksFollowTheTableAndUncheckingTheDateShowsTheTimeOnly)
{
    CPageSCTimer dlg(IDD_START_OPTIONS);
    dlg.Options.Schedule.Enable = 0;
    dlg.Options.Schedule.Option = 0;
    dlg.Options.Schedule.UseDate = 1;
    ASSERT_TRUE(dlg.Create());
    static_cast<QCheckBox*>(dlg.GetDlgItem(IDC_SC_ENABLE))->click();
    EXPECT_TRUE(ControlEnabled(&dlg, IDC_SC_DATE_TIME));
    static_cast<QRadioButton*>(dlg.GetDlgItem(IDC_SC_AFTER))->click();
    // The click alone changes the dialog's own Options, without OK being pressed.
    EXPECT_EQ(dlg.Options.Schedule.Option, 1);
    EXPECT_TRUE(ControlEnabled(&dlg, IDC_SC_DURATION));
    EXPECT_FALSE(ControlEnabled(&dlg, IDC_SC_DATE_TIME));
    static_cast<QRadioButton*>(dlg.GetDlgItem(IDC_SC_AT_TIME))->click();
    auto* when = static_cast<CBCGPDateTimeCtrl*>(dlg.GetDlgItem(IDC_SC_DATE_TIME));
    // The year in the display format stands for the date being shown. After the date check is
    // cleared the year must be gone, while the hours remain.
    EXPECT_TRUE(when->displayFormat().contains("yyyy"));
    static_cast<QCheckBox*>(dlg.GetDlgItem(IDC_SC_USE_DATE))->click();
    EXPECT_EQ(dlg.Options.Schedule.UseDate, 0);
    EXPECT_FALSE(when->displayFormat().contains("yyyy"));
    EXPECT_TRUE(when->displayFormat().contains("HH"));
}

TEST(StartOptionsDialog, OkStoresTheDelayAndCancelLeavesTheRecord)
{
    CStartOptions start;
    start.Enable = 1;
    start.Option = 1;
    start.Delay.Span = 0;
    start.Delay.EnableCountdownWindow = 1;
    const CStartOptions before = start;
    // The same edit is made twice on one record, first cancelled and then accepted. The tick flips
    // the count-down from 1 to 0, so if Cancel had stored it, the second tick would turn it back
    // to 1 and the last checks would fail.
    auto change = [](CPageSCTimer* dlg) {
        TypeMinutes(dlg, IDC_SC_DURATION, "5");
        TickControl(dlg, IDC_SC_COUNTDOWN);
    };
    WhenShown(
        [&](CPageSCTimer* dlg) {
            change(dlg);
            dlg->GetSafeHwnd()->grab().save(ArtifactPath("StartOptionsDialog.png"));
        },
        QDialogButtonBox::Cancel);
    EXPECT_EQ(EditStartOptions(start), 0);
    EXPECT_EQ(start.Delay.Span, before.Delay.Span);
    EXPECT_EQ(start.Delay.EnableCountdownWindow, 1);

    WhenShown(change, QDialogButtonBox::Ok);
    EXPECT_EQ(EditStartOptions(start), 1);
    // A span counts in days, so five minutes is stored as 300/86400, about 0.00347, and is turned
    // back into 300 seconds here.
    EXPECT_EQ(SpanToSeconds(start.Delay.Span), 5 * 60);
    EXPECT_EQ(start.Delay.EnableCountdownWindow, 0);
    EXPECT_EQ(start.Delay.ShowCountdown, 0);
}

TEST(StopOptionsDialog, AOneMinuteTimerIsStoredAsAMinuteOfADay)
{
    CStopOptions stop;
    stop.Repeat.Span = 0;
    stop.Repeat.EnableDelayedCapture = 0;
    WhenShown(
        [](CPageSCTimer* dlg) {
            // In this dialog the two controls exist but are hidden, so visibility is tested. The
            // video variant below lacks its timer controls entirely, and there the pointer is
            // null.
            EXPECT_FALSE(dlg->GetDlgItem(IDC_SC_COUNTDOWN)->isVisible());
            EXPECT_FALSE(dlg->GetDlgItem(IDC_SC_AUDIO)->isVisible());
            TickControl(dlg, IDC_SC_TIMER_ENABLE);
            TypeMinutes(dlg, IDC_SC_TIMER, "1");
            // One tick has to end with the switch at 0, so this check must start out ticked in a
            // new CStopOptions.
            TickControl(dlg, IDC_SC_TIMER_COUNTDOWN);
            dlg->GetSafeHwnd()->grab().save(ArtifactPath("StopOptionsDialog.png"));
        },
        QDialogButtonBox::Ok);
    ASSERT_EQ(EditStopOptions(stop, 1), 1);
    EXPECT_EQ(stop.Repeat.EnableDelayedCapture, 1);
    // A minute is about 0.000694 of a day. The tolerance of 1e-9 day is under a tenth of a
    // millisecond, so it forgives rounding but not a wrong second.
    EXPECT_NEAR(stop.Repeat.Span, 1.0 / 1440, 1e-9);
    EXPECT_EQ(stop.Repeat.EnableCountdownWindow, 0);
}

TEST(StopOptionsDialog, TheVideoStopOptionsHaveNoTimer)
{
    CStopOptions stop;
    // Half a day must survive OK although no control shows it. The value 0.5 is exact in binary,
    // so it can be compared without a tolerance.
    stop.Repeat.Span = 0.5;
    WhenShown(
        [](CPageSCTimer* dlg) {
            EXPECT_EQ(dlg->GetDlgItem(IDC_SC_TIMER), nullptr);
            EXPECT_EQ(dlg->GetDlgItem(IDC_SC_TIMER_ENABLE), nullptr);
            dlg->GetSafeHwnd()->grab().save(ArtifactPath("VideoStopOptionsDialog.png"));
        },
        QDialogButtonBox::Ok);
    ASSERT_EQ(EditStopOptions(stop, 3), 1);
    EXPECT_EQ(stop.Repeat.Span, 0.5);
}

} // namespace
