// The background dialog ("General") and the general page of the video options, as a user works
// them: what OK hands back, what Cancel leaves, and the notes two checks of the video page show.

#include "capturewindows/CDlgPrompt.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageVideoCaptureGeneral.h"
#include "pages/Ids.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/registry/AppProfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace pages_ids;

namespace {

// Runs the action on the modal dialog once it shows; gives up (failing) after five seconds.
void WhenShown(std::function<void(QDialog*)> action, int triesLeft = 500)
{
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            action(dialog);
            return;
        }
        if (triesLeft == 0) {
            ADD_FAILURE() << "no dialog showed";
            return;
        }
        WhenShown(action, triesLeft - 1);
    });
}

void Press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// A click on a check box's or radio's box, as a user aims.
void Tick(CWnd* wnd, int id)
{
    auto* box = qobject_cast<QAbstractButton*>(wnd->GetDlgItem(id));
    ASSERT_NE(box, nullptr) << id;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

bool Checked(CWnd* wnd, int id)
{
    auto* box = qobject_cast<QAbstractButton*>(wnd->GetDlgItem(id));
    return box && box->isChecked();
}

// --- the background dialog ---------------------------------------------------------------------

enum class Pick { Automatic, GridCell };

struct BackgroundCase
{
    const char* name;
    Pick pick;
    QDialogButtonBox::StandardButton press;
    COLORREF color;      // what the caller reads after the dialog
    int transparent;
};

TEST(BackgroundDialog, OkHandsBackTheColourAndTheCheckAndCancelLeavesTheCallersValues)
{
    constexpr COLORREF kStart = 0x0000FF00;
    COLORREF gridColor = 0;
    {
        CBCGPColorButton probe;
        ASSERT_GT(probe.GetPalette().size(), 5);
        gridColor = probe.GetPalette()[5];
        ASSERT_NE(gridColor, kStart);
    }
    const BackgroundCase cases[] = {
        {"grid, OK", Pick::GridCell, QDialogButtonBox::Ok, gridColor, 0},
        // "Automatic" is pure blue, and the caller gets blue rather than the button's marker.
        {"automatic, OK", Pick::Automatic, QDialogButtonBox::Ok, 0x00FF0000, 0},
        {"grid, Cancel", Pick::GridCell, QDialogButtonBox::Cancel, kStart, 1},
    };
    for (const BackgroundCase& c : cases) {
        CPageInputCommon dlg;
        dlg.Color = kStart;
        dlg.Transparent = 1;
        bool shownAsSet = false;
        WhenShown([&](QDialog* dialog) {
            auto* button = dynamic_cast<CBCGPColorButton*>(dlg.GetDlgItem(IDC_COMMON_COLOR));
            ASSERT_NE(button, nullptr);
            shownAsSet = button->GetColor() == kStart && Checked(&dlg, IDC_COMMON_TRANSPARENT);
            EXPECT_EQ(button->GetAutomaticColor(), 0x00FF0000u);
            EXPECT_EQ(button->GetColumnsNumber(), 10);
            std::unique_ptr<QMenu> popup(button->BuildPopup());
            if (c.pick == Pick::Automatic) {
                ASSERT_EQ(popup->actions().front()->text(), "Automatic");
                popup->actions().front()->trigger();
            } else {
                const auto cells = popup->findChildren<QToolButton*>();
                ASSERT_GT(cells.size(), 5);
                cells[5]->click();
            }
            Tick(&dlg, IDC_COMMON_TRANSPARENT);
            Press(dialog, c.press);
        });
        dlg.DoModal();
        EXPECT_TRUE(shownAsSet) << c.name;
        EXPECT_EQ(dlg.Color, c.color) << c.name;
        EXPECT_EQ(dlg.Transparent, c.transparent) << c.name;
    }
}

// --- the general page of the video options ---------------------------------------------------

class VideoGeneralPage : public testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
        m_parent.Attach(new QWidget);
        m_parent.GetSafeHwnd()->resize(480, 360);
        // The notes are shown by the program's prompt dialog.
        SetPromptAnswerer(PromptDialogAnswerer({}));
    }
    void TearDown() override { SetPromptAnswerer({}); }
    CWnd m_parent;
};

struct FieldCase
{
    int control;
    int CPageVideoCaptureGeneral::*field;
    int after; // the field once the control was clicked
};

TEST_F(VideoGeneralPage, EachControlEditsItsFieldAndTheFieldsShowOnOpening)
{
    CPageVideoCaptureGeneral page;
    page.RoundFrameSize = 0;
    page.PauseBeforeStart = 0;
    page.DisableScreenSaver = 1;
    page.RestoreCursorAfterPause = 1;
    page.HideRecorder = 1;
    ASSERT_TRUE(page.Create(0, &m_parent));
    // The page opens on the caller's values.
    EXPECT_FALSE(Checked(&page, IDC_VIDEO_ROUND_FRAME));
    EXPECT_FALSE(Checked(&page, IDC_VIDEO_PAUSE_BEFORE));
    EXPECT_TRUE(Checked(&page, IDC_VIDEO_NO_SCREEN_SAVER));
    EXPECT_TRUE(Checked(&page, IDC_VIDEO_RESTORE_CURSOR));
    EXPECT_TRUE(Checked(&page, IDC_VIDEO_HIDE_RECORDER));

    const FieldCase cases[] = {
        {IDC_VIDEO_PAUSE_BEFORE, &CPageVideoCaptureGeneral::PauseBeforeStart, 1},
        {IDC_VIDEO_NO_SCREEN_SAVER, &CPageVideoCaptureGeneral::DisableScreenSaver, 0},
        {IDC_VIDEO_RESTORE_CURSOR, &CPageVideoCaptureGeneral::RestoreCursorAfterPause, 0},
        {IDC_VIDEO_HIDE_RECORDER_TRAY, &CPageVideoCaptureGeneral::HideRecorder, 2},
        {IDC_VIDEO_SHOW_RECORDER, &CPageVideoCaptureGeneral::HideRecorder, 0},
    };
    for (const FieldCase& c : cases) {
        Tick(&page, c.control);
        ASSERT_TRUE(page.UpdateData(TRUE));
        EXPECT_EQ(page.*c.field, c.after) << c.control;
    }
    page.DestroyWindow();
}

struct NoteCase
{
    int control;
    const char* text; // the start of the note the click shows
};

// Two checks explain themselves with a note the user may silence; the answer changes nothing,
// and the display acceleration check is not one of the page's values.
TEST_F(VideoGeneralPage, TheRoundingAndAccelerationChecksShowTheirNotes)
{
    const NoteCase cases[] = {
        {IDC_VIDEO_ROUND_FRAME, "The frame size of the video will be rounded"},
        {IDC_VIDEO_NO_ACCELERATION, "Turning off display acceleration"},
    };
    CPageVideoCaptureGeneral page;
    ASSERT_TRUE(page.Create(0, &m_parent));
    const int before[] = {page.RoundFrameSize, page.PauseBeforeStart, page.DisableScreenSaver,
                          page.RestoreCursorAfterPause, page.HideRecorder};
    for (const NoteCase& c : cases) {
        QString shown;
        WhenShown([&](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                shown += label->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        Tick(&page, c.control);
        EXPECT_TRUE(shown.contains(c.text)) << c.control << ": " << shown.toStdString();
    }
    ASSERT_TRUE(page.UpdateData(TRUE));
    // Only the rounding check is a value, and it was ticked; the rest is as it was.
    EXPECT_EQ(page.RoundFrameSize, 1 - before[0]);
    EXPECT_EQ(page.PauseBeforeStart, before[1]);
    EXPECT_EQ(page.DisableScreenSaver, before[2]);
    EXPECT_EQ(page.RestoreCursorAfterPause, before[3]);
    EXPECT_EQ(page.HideRecorder, before[4]);
    page.DestroyWindow();
}

} // namespace
