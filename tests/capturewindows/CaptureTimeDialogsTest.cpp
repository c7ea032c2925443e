// The capture-time dialogs driven with QTest as a user drives them, against windows of another
// client on a real X server; each leaves a screenshot of itself.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capturewindows/CaptureTimeDialogs.h"

#include "platform/x11/X11Window.h"
#include "settings/VirtualKeyTable.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

using testsupport::ArtifactPath;

// Searches the whole widget tree below root and returns the first match, or null when there is
// none. Click, Choose and Type turn that null into a failure that names the widget.
template <class T> T* Named(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// Runs the dialog modally and drives it with the function once it shows.
INT_PTR Drive(CDialog& dlg, const std::function<void(QDialog*)>& drive)
{
    // Queued first because DoModal does not return until the dialog closes; the timer fires inside
    // its event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        // Clicks and screenshots need a window that is really on the screen, so the driving starts
        // after it is exposed.
        if (!QTest::qWaitForWindowExposed(d))
            ADD_FAILURE() << "the dialog never showed";
        // The driving usually closes the dialog itself. The guarded pointer turns null if the
        // dialog is destroyed meanwhile, so the check below does not touch a dead object.
        QPointer<QDialog> shown(d);
        drive(d);
        // A failed assertion leaves the driving early: close the dialog so the test ends.
        if (shown && shown->isVisible())
            shown->reject();
    });
    return dlg.DoModal();
}

// A failed ASSERT leaves only this helper; the calling test records the failure and carries on
// with its next step. The same holds for Choose and Type.
void Click(QDialog* d, const QString& name)
{
    QPushButton* b = Named<QPushButton>(d, name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// A radio button takes clicks on its mark and its text only: click the mark.
void Choose(QDialog* d, const QString& name)
{
    QRadioButton* r = Named<QRadioButton>(d, name);
    ASSERT_NE(r, nullptr) << name.toStdString();
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
}

// Replaces the whole text at once without key events, so it also works on a disabled field, as the
// cursor test needs.
void Type(QDialog* d, const QString& name, const QString& text)
{
    QLineEdit* e = Named<QLineEdit>(d, name);
    ASSERT_NE(e, nullptr) << name.toStdString();
    e->setText(text);
}

// The size without the window manager's frame, which is what the width and height typed into the
// capture dialog are compared with.
SIZE ClientSize(x11::WindowId w)
{
    RECT rc{};
    x11::GetClientRect(w, rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

class CaptureTimeDialogs : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no body hands a null
    // display to Xlib.
    void SetUp() override { ASSERT_NE(x.d, nullptr); }
    xtest::Connection x;
};

} // namespace

// Takes one target from 200 x 150 through two refused sizes to 320 x 210, then cancels. The
// preview keeps the enlarged size while the window itself goes back.
TEST_F(CaptureTimeDialogs, ExtendedWindowChecksTheRangeResizesPreviewsAndPutsTheTargetBack)
{
    const Window target = x.Create(xtest::Spec(60, 80, 200, 150));
    testsupport::AnswerPrompts prompts;
    DlgCapture dlg;
    dlg.m_hWnd = target;
    QString label;
    const INT_PTR result = Drive(dlg, [&](QDialog* d) {
        // The first preview is made on opening, at the window's own size.
        QElapsedTimer opening;
        // The width and the label are filled in after the dialog opens, so events are processed
        // until both are there, for at most five seconds.
        opening.start();
        while ((dlg.m_nWidth != 200 || Named<QLabel>(d, "Window size")->text().isEmpty()) &&
               opening.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(dlg.m_nWidth, 200);
        ASSERT_FALSE(Named<QLabel>(d, "Window size")->text().isEmpty()) << "no first preview";
        // 19 and 20001 are both refused with a message box, which prompts answers and records. The
        // record accumulates, hence one message after the first try and two after the second.
        Type(d, "Width", "19");
        Click(d, "Update Preview");
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
        EXPECT_EQ(ClientSize(target).cx, 200) << "a size out of range changes nothing";
        Type(d, "Width", "20001");
        Click(d, "Update Preview");
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 2u);
        Type(d, "Width", "320");
        Type(d, "Height", "210");
        Click(d, "Update Preview");
        EXPECT_EQ(ClientSize(target).cx, 320);
        EXPECT_EQ(ClientSize(target).cy, 210);
        // Read while the dialog is open, because the label belongs to it; the text is checked
        // after Drive returns.
        label = Named<QLabel>(d, "Window size")->text();
        d->grab().save(ArtifactPath("DlgCapture.png"));
        Click(d, "Cancel");
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(label, "The selected window is 320 X 210 pixels.");
    // The preview can still be taken after Cancel. Its size is the last accepted one, 320 x 210,
    // and the pixel at (5, 7) shows that it holds the target's own picture, not just an image of
    // the right size.
    const CapturedImage preview = dlg.TakePreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width(), 320);
    EXPECT_EQ(preview->GetPixelData(5, 7), xtest::Pattern(5, 7, 0x11));
    // Cancelled: the window is back at its first size.
    EXPECT_EQ(ClientSize(target).cx, 200);
    EXPECT_EQ(ClientSize(target).cy, 150);
}

// Three titled windows are to be listed in the order they were created. An untitled one and a
// titled but unmapped one must stay out; the comparison of the whole list proves both at once.
TEST_F(CaptureTimeDialogs, SelectWindowListsEveryTitledWindowOnTheScreen)
{
    std::vector<Window> titled;
    for (int i = 0; i < 3; ++i) {
        titled.push_back(x.Create(xtest::Spec(10 + 40 * i, 10, 30, 30)));
        XStoreName(x.d, titled.back(), ("Window " + std::to_string(i)).c_str());
    }
    x.Create(xtest::Spec(300, 10, 30, 30)); // no title: not listed
    xtest::WindowSpec hidden = xtest::Spec(340, 10, 30, 30);
    hidden.map = false;
    XStoreName(x.d, x.Create(hidden), "Hidden");
    // The last window carries its own icon.
    std::vector<unsigned long> icon{2, 2, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // The property holds width, height and then one ARGB value per pixel: 2, 2 and four opaque
    // pixels in red, green, blue and white. The count must match the size, or the data is no valid
    // icon.
    x.SetCardinals(titled[2], "_NET_WM_ICON", icon);
    // Xlib buffers requests. This waits until the server has handled them, so the dialog sees the
    // titles and the icon when it lists the windows.
    XSync(x.d, False);

    CDlgSelectWindow dlg;
    QStringList rows;
    bool iconShown = false;
    Drive(dlg, [&](QDialog* d) {
        auto* list = Named<QTreeWidget>(d, "Windows");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->headerItem()->text(0), "Description");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
        // The last row is Window 2, the one given an icon; the list comparison below confirms that
        // order.
        iconShown = !list->topLevelItem(list->topLevelItemCount() - 1)->icon(0).isNull();
        // Row 1 stands for the second window, so OK must return titled[1].
        list->topLevelItem(1)->setSelected(true);
        d->grab().save(ArtifactPath("CDlgSelectWindow.png"));
        Click(d, "OK");
    });
    EXPECT_EQ(rows, (QStringList{"Window 0", "Window 1", "Window 2"}));
    EXPECT_TRUE(iconShown);
    EXPECT_EQ(dlg.m_hSelected, titled[1]);

    // Nothing selected gives no window.
    CDlgSelectWindow none;
    // A fresh dialog is used, so no selection is carried over from the first run.
    Drive(none, [&](QDialog* d) { Click(d, "OK"); });
    EXPECT_EQ(none.m_hSelected, 0u);
}

// Follows the choice from standard cursor to file, to none and to actual cursor, checking at the
// first three which controls are enabled.
TEST_F(CaptureTimeDialogs, CursorSetupEnablesByMethodAndKeepsTheCursorWhenAFileFails)
{
    testsupport::AnswerPrompts prompts;
    DlgCursorOptions dlg;
    // The starting options decide what the dialog opens with: CursorID 3 has to appear as list
    // index 3, with the list enabled and the file controls disabled.
    dlg.m_options.CursorMethod = CCursorOptions::StandardCursor;
    dlg.m_options.CursorID = 3;
    Drive(dlg, [&](QDialog* d) {
        auto* list = Named<QComboBox>(d, "Standard cursors");
        auto* file = Named<QLineEdit>(d, "Cursor file");
        auto* browse = Named<QPushButton>(d, "Browse");
        EXPECT_EQ(list->count(), 9);
        EXPECT_EQ(list->itemText(4), " Arrow that points straight up");
        EXPECT_EQ(list->currentIndex(), 3);
        EXPECT_TRUE(list->isEnabled());
        EXPECT_FALSE(file->isEnabled());
        EXPECT_FALSE(browse->isEnabled());
        d->grab().save(ArtifactPath("DlgCursorOptions.png"));

        // Kept for comparison: a file that cannot be loaded must leave the dialog's cursor as it
        // was.
        const QCursor custom = dlg.m_cursor;
        // The file field is still disabled here. Its text is set first, so that choosing the file
        // method finds a path to a file that does not exist.
        Type(d, "Cursor file", testsupport::TempPath("missing.cur"));
        Choose(d, "Use cursor from file");
        EXPECT_TRUE(file->isEnabled());
        EXPECT_TRUE(browse->isEnabled());
        EXPECT_FALSE(list->isEnabled());
        ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text, "Failed to load cursor");
        // The pictures are compared as images because QImage compares pixel by pixel, while
        // QPixmap offers no such comparison.
        EXPECT_EQ(dlg.m_cursor.pixmap().toImage(), custom.pixmap().toImage());

        Choose(d, "Do not include cursor in the capture");
        EXPECT_FALSE(file->isEnabled());
        EXPECT_FALSE(list->isEnabled());
        Choose(d, "Use actual cursor");
        Click(d, "OK");
    });
    EXPECT_EQ(dlg.m_options.CursorMethod, CCursorOptions::ActualCursor);
    // The path is kept in the options even though loading it failed and another method was chosen
    // in the end.
    EXPECT_EQ(dlg.m_options.CursorFile, testsupport::TempPath("missing.cur"));
}

TEST_F(CaptureTimeDialogs, ChangeHotkeyTakesOneChordAndGivesItBack)
{
    CDlgHotKey dlg;
    // Letters use their capital's character code as virtual key code, so 'A' with these two
    // modifiers must be displayed as Ctrl+Shift+A.
    dlg.m_wVirtualKeyCode = 'A';
    dlg.m_wModifiers = MOD_CONTROL | MOD_SHIFT;
    QString shown;
    Drive(dlg, [&](QDialog* d) {
        auto* edit = Named<QKeySequenceEdit>(d, "Hotkey");
        ASSERT_NE(edit, nullptr);
        shown = edit->keySequence().toString();
        d->grab().save(ArtifactPath("CDlgHotKey.png"));
        // The keys go to the line edit inside the sequence editor, which is the widget that
        // receives typing. Alt+F5 is the first chord; the B after it must neither extend nor
        // replace it.
        QTest::keyClick(edit->findChild<QLineEdit*>(), Qt::Key_F5, Qt::AltModifier);
        QTest::keyClick(edit->findChild<QLineEdit*>(), Qt::Key_B);
        Click(d, "OK");
    });
    EXPECT_EQ(shown, "Ctrl+Shift+A");
    // The function keys have consecutive codes, so F5 is VK_F1 + 4.
    EXPECT_EQ(dlg.m_wVirtualKeyCode, vk::VK_F1 + 4);
    EXPECT_EQ(dlg.m_wModifiers, MOD_ALT);

    // Back and forth through the key table.
    for (UINT key : {UINT('Z'), UINT('7'), vk::VK_SNAPSHOT, vk::VK_F1, vk::VK_SPACE})
        EXPECT_EQ(QtKeyToVirtualKey(VirtualKeyToQtKey(key)), key) << key;
}

// Drags from the vertical finder and lets go elsewhere. The release point, in screen coordinates,
// must reach both the edit fields and the dialog's result.
TEST_F(CaptureTimeDialogs, CustomScrollTakesThePointWhereTheFinderIsReleased)
{
    CDlgCustomScroll dlg;
    POINT released{};
    QString x, y;
    Drive(dlg, [&](QDialog* d) {
        QLabel* finder = Named<QLabel>(d, "Vertical finder");
        ASSERT_NE(finder, nullptr);
        QTest::mousePress(finder, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(dlg.m_bPicking);
        // The move ends at (240, 130) but the release is at (250, 140), so a dialog that kept the
        // last move position would fail the comparison.
        QTest::mouseMove(finder, QPoint(240, 130));
        QTest::mouseRelease(finder, Qt::LeftButton, {}, QPoint(250, 140));
        // Converted while the dialog is still open, since the mapping depends on where the finder
        // is on the screen at that moment.
        const QPoint global = finder->mapToGlobal(QPoint(250, 140));
        released = POINT{global.x(), global.y()};
        x = Named<QLineEdit>(d, "Vertical X")->text();
        y = Named<QLineEdit>(d, "Vertical Y")->text();
        d->grab().save(ArtifactPath("CDlgCustomScroll.png"));
        Click(d, "OK");
    });
    EXPECT_FALSE(dlg.m_bPicking);
    EXPECT_EQ(dlg.m_ptVertical.x, released.x);
    EXPECT_EQ(dlg.m_ptVertical.y, released.y);
    EXPECT_EQ(x, QString::number(released.x));
    EXPECT_EQ(y, QString::number(released.y));
    // The horizontal finder was not used, so its point stays at (-1, -1); picking the vertical one
    // must not change it.
    EXPECT_EQ(dlg.m_ptHorizontal.x, -1);
    EXPECT_EQ(dlg.m_ptHorizontal.y, -1);
}
