// The program options and the one-click options as a user of the capture window meets them, on a
// real X server with the program's own key grabs: a hotkey typed into the options sheet and
// confirmed is grabbed at once and captures when pressed, Cancel leaves every setting and grab as
// it was, the autostart entry follows its check, and the one-click dialog edits its profile and
// hotkeys in place of the stored ones only on OK.

#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/COutlookBarCaptor.h"
#include "captor/CPageSCHotKey.h"
#include "captor/CPageSCSetup.h"
#include "captor/CPageSCToolBar.h"
#include "notes/ScreenNoteList.h"
#include "capture/InputOptions.h"
#include "outputs/COutput.h"
#include "outputs/Ids.h"
#include "pages/CPageResult.h"
#include "pages/CSheetOutput.h"
#include "pages/Ids.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "pages/HotkeyField.h"
#include "captor/Ids.h"
#include "app/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "captor/CCaptorDoc.h"
#include "options/CCursorOptions.h"
#include "outputs/CCaptureImageFile.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/CDlgVideoFilterCursor.h"
#include "outputs/COutputs.h"
#include "controls/DialogSkinManager.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/registry/AppProfile.h"
#include "settings/CommonSettings.h"
#include "settings/DataFolder.h"
#include "settings/VirtualKeyTable.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ScreenProfile.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include <X11/keysym.h>

using namespace captor_ids;

namespace {

using testsupport::ArtifactPath;

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    // The condition is tested before the clock, so one that already holds returns true without
    // running an event. Each round handles the pending events, for about 50 ms at most, then tests
    // again. The limit is looked at only between rounds, so a slow event handler can stretch the
    // wait beyond it.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Whether another client may grab Control+Shift and the key on the root window.
bool OtherClientCanGrab(KeySym key)
{
    // The probe needs an X connection of its own. The server refuses a key grab only when a
    // different client holds the same key and modifiers, so asking over the program's own
    // connection would not show the conflict. The connection lives for this one call.
    xtest::Connection x;
    return !x.Grabbed(key);
}

// What a field must hold after Ctrl+Shift+K is typed into it: the modifiers as MOD_ flags and the
// key as its letter code. The first test compares both the field and the stored table with it.
const HotkeyEntry kCtrlShiftK{MOD_CONTROL | MOD_SHIFT, 'K'};

// Each test starts the program, gives it a new profile and then drives its windows from outside,
// mostly by sending a menu command through WithModal. The three pointers are borrowed from the
// program; the fixture deletes none of them.
class CaptureOptions : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        // The order matters: the program must run before a command can be sent to it, and the main
        // frame is asked for only after the new-profile command. A failed ASSERT here makes gtest
        // skip the test body, so the tests use frame, view and common without checking them again.
        Start({"-s"});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetProfile(), nullptr);
        common = CommonSettings::Instance();
    }

    // Sends the command; the modal window it opens is handed to the step, which must close it.
    // A window still open after the step is cancelled, so a failed step never hangs the test.
    void WithModal(UINT command, const std::function<void(QDialog*)>& step)
    {
        // The step is queued before the command is sent, because SendMessage does not return until
        // the modal window has closed. The timer then fires inside the window's own event loop,
        // which is the only time the step can reach it.
        bool reached = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = nullptr;
            // The assignment inside the condition is intended: it keeps the window that ended the
            // wait. The dialog may not be up yet when the timer fires, so up to ten seconds are
            // allowed for it.
            WaitFor([&] { return (dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr; },
                    10000);
            if (!dialog)
                return;
            reached = true;
            step(dialog);
            // A step that pressed OK or Cancel has already ended the dialog, so it is no longer
            // the active modal window and is left alone. A failed ASSERT inside a step returns
            // from that lambda only and lands here with the window still open, which is when the
            // reject is needed.
            if (QApplication::activeModalWidget() == dialog)
                dialog->reject();
        });
        // Blocks until the dialog has closed, so whatever a test checks after WithModal sees the
        // settings as OK or Cancel left them.
        frame->SendMessage(WM_COMMAND, command, 0);
        EXPECT_TRUE(reached) << "no window opened for " << command;
    }

    // A button matches by its standard role in the box, by its accessible name or by its text,
    // since not every box need have been filled with standard buttons. Hidden buttons are passed
    // over. When none fits, the failure is recorded and WithModal then cancels the window.
    static void Press(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        // The dialog's own buttons: an embedded sheet may hold hidden boxes of its own.
        const QString name = which == QDialogButtonBox::Ok ? "OK" : "Cancel";
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible() && (box->button(which) == b || b->accessibleName() == name || b->text() == name)) {
                    // Returns right after the click: it may close the dialog, and the remaining
                    // buttons must not be looked at after that.
                    b->click();
                    return;
                }
        ADD_FAILURE() << "no button " << name.toStdString();
    }

    // The dialog's own button of that name: the sheets in a one-click dialog's bar have buttons
    // of their own (the chain panel's "Reset"), which are passed over.
    static QAbstractButton* ButtonNamed(QWidget* dialog, const QString& name)
    {
        // For the options sheet the cast gives null, so bar stays null and no button is filtered
        // out. For a one-click dialog, buttons lying below its profile bar are skipped. A null
        // result is a valid answer: the test of the three one-click dialogs uses it to show that a
        // button is absent.
        auto* own = dynamic_cast<CPageSCToolBar*>(CWnd::FromHandle(dialog));
        const QWidget* bar = own && own->GetProfileBar() ? own->GetProfileBar()->GetSafeHwnd() : nullptr;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->accessibleName() == name && !(bar && bar->isAncestorOf(b)))
                return b;
        return nullptr;
    }

    // Works only for the options sheet, whose first page holds the common hotkeys. For another
    // window, or another kind of first page, the result is null, which callers check before using
    // it.
    static CPageSCHotKey* HotkeyPage(QDialog* dialog)
    {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(dialog));
        return sheet ? dynamic_cast<CPageSCHotKey*>(sheet->GetPage(0)) : nullptr;
    }

    CCaptorMainFrame* frame = nullptr;
    CCaptorView* view = nullptr;
    CommonSettings* common = nullptr;
};

TEST_F(CaptureOptions, AHotkeyTypedIntoTheSheetAndConfirmedIsGrabbedAndCaptures)
{
    const QString folder = testsupport::TempPath("shots");
    auto* profile = dynamic_cast<CImageCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    apptest::MakeScreenProfile(*profile, folder);
    // With no key of its own the profile falls back on the common capture key. That is why the
    // label checked after OK reads "Control+Shift+K(Default)", although only the common table was
    // edited.
    view->SetProfileHotkey(0, 0);
    // Without this check the later one, that Ctrl+Shift+S is free, would prove nothing: the key
    // might not have been held in the first place.
    ASSERT_FALSE(OtherClientCanGrab(XK_s)) << "the program holds its capture key from the start";

    WithModal(ID_OPTIONS, [&](QDialog* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // Only the first three captions are compared by name; the fourth page is covered by the
        // count alone. The other tests rely on this order when they select page 1 for the general
        // options and page 2 for the skin.
        EXPECT_EQ(captions.mid(0, 3), (QStringList{"Common Hotkey", "General Options", "Skin Setting"}));
        EXPECT_EQ(captions.size(), 4);
        EXPECT_EQ(dialog->windowTitle(), "Quorvex Options");
        for (QAbstractButton* b : dialog->findChildren<QDialogButtonBox*>()[0]->buttons())
            EXPECT_FALSE(b->isVisible() && b->text().contains("Apply")) << "the sheet shows no Apply button";
        CPageSCHotKey* page = HotkeyPage(dialog);
        ASSERT_NE(page, nullptr);
        HotkeyField* capture = page->GetField(0);
        ASSERT_NE(capture, nullptr);
        EXPECT_EQ(capture->keySequence().toString(), "Ctrl+Shift+S");
        capture->setFocus();
        QTest::keyClick(capture, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        // The field is checked in both its forms, the entry that goes into the table and the
        // sequence shown to the user, because the two are converted into each other and could
        // disagree.
        EXPECT_EQ(capture->GetEntry(), kCtrlShiftK);
        EXPECT_EQ(capture->keySequence().toString(), "Ctrl+Shift+K");
        dialog->grab().save(ArtifactPath("options-sheet.png"));
        tabs->setCurrentIndex(1);
        QCoreApplication::processEvents(); // a page made now is shown by a queued call
        dialog->grab().save(ArtifactPath("options-sheet-general.png"));
        Press(dialog, QDialogButtonBox::Ok);
    });

    ASSERT_FALSE(common->CommonHotkeys.empty());
    EXPECT_EQ(common->CommonHotkeys[0], kCtrlShiftK);
    // A second settings object is loaded from the store, so this shows that OK wrote the key out
    // and did not merely change the running program's table.
    CommonSettings stored;
    stored.Load();
    ASSERT_FALSE(stored.CommonHotkeys.empty());
    EXPECT_EQ(stored.CommonHotkeys[0], kCtrlShiftK);
    // The new key is the program's at once; the old one is free for other programs.
    EXPECT_EQ(view->GetHotkeyLabel()->text(), "Control+Shift+K(Default)");
    EXPECT_FALSE(OtherClientCanGrab(XK_k));
    EXPECT_TRUE(OtherClientCanGrab(XK_s));

    // The chord comes in through the X server and not as a Qt event sent to a widget, so the
    // picture appears only if the grab really delivers the key to the program.
    xtest::Connection x;
    x.Chord(XK_k);
    EXPECT_TRUE(WaitFor([&] { return !QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty(); }, 60000))
        << "the new hotkey wrote no picture";
    const QStringList shots = QDir(folder).entryList({"*.png"}, QDir::Files);
    // One press must give exactly one picture. The image is also decoded, since a file with the
    // right ending could still be empty or damaged.
    ASSERT_EQ(shots.size(), 1);
    EXPECT_FALSE(QImage(folder + "/" + shots[0]).isNull());
}

TEST_F(CaptureOptions, CancelLeavesTheTablesTheDelayAndTheGrabs)
{
    CaptureManager* manager = GetCaptureManager();
    ASSERT_NE(manager, nullptr);
    // The starting values differ from everything the dialog is given below: the delay is 300
    // against the 1500 typed later, and the second key is Ctrl+Alt+H against the default
    // Ctrl+Shift+X. A value that slipped through Cancel would therefore show.
    manager->Delay = 300;
    common->CommonHotkeys[1] = HotkeyEntry{MOD_CONTROL | MOD_ALT, 'H'};
    // A copy, not a reference: the comparison after the dialog needs the table as it was before.
    const HotkeyTable before = common->CommonHotkeys;
    const int activeBefore = common->ActiveCommonHotkeys;

    WithModal(ID_OPTIONS, [&](QDialog* dialog) {
        CPageSCHotKey* page = HotkeyPage(dialog);
        ASSERT_NE(page, nullptr);
        QTest::keyClick(page->GetField(0), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        // Reset shows the defaults, one per field.
        QAbstractButton* reset = ButtonNamed(dialog, "Reset Configuration");
        ASSERT_NE(reset, nullptr);
        reset->click();
        QStringList shown;
        for (int i = 0; i < 3; ++i)
            shown << page->GetField(i)->keySequence().toString();
        // Two of these show that Reset did something: the first field held the Ctrl+Shift+K just
        // typed, and the second started from the stored Ctrl+Alt+H.
        EXPECT_EQ(shown, (QStringList{"Ctrl+Shift+S", "Ctrl+Shift+X", "Ctrl+Shift+R"}));
        // Unchecking the activation greys every field at once; checking enables them again.
        QAbstractButton* active = ButtonNamed(dialog, "Activate common hotkey");
        ASSERT_NE(active, nullptr);
        ASSERT_TRUE(active->isChecked());
        active->click();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(page->GetField(i)->isEnabled()) << i;
        // A delay typed on the general page and read back when the page is left.
        auto* tabs = dialog->findChild<QTabWidget*>();
        tabs->setCurrentIndex(1);
        QLineEdit* delay = nullptr;
        // The search has to follow the switch to the general page, as a page is made only when it
        // is first shown. The edit is found by its accessible name, because the sheet holds other
        // line edits too.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->accessibleName() == "Capture Delay (ms):")
                delay = edit;
        ASSERT_NE(delay, nullptr);
        delay->setText("1500");
        // Leaving the page makes it read its fields. If it refused the delay the sheet would stay
        // on page 1, so the current index tells whether 1500 was accepted and Cancel really had
        // something to discard.
        tabs->setCurrentIndex(0);
        EXPECT_EQ(tabs->currentIndex(), 0) << "the typed delay was refused";
        Press(dialog, QDialogButtonBox::Cancel);
    });

    EXPECT_EQ(common->CommonHotkeys, before);
    EXPECT_EQ(common->ActiveCommonHotkeys, activeBefore);
    EXPECT_EQ(manager->Delay, 300);
    EXPECT_FALSE(OtherClientCanGrab(XK_s)) << "the capture key was not grabbed again";
    EXPECT_TRUE(OtherClientCanGrab(XK_k));
}

TEST_F(CaptureOptions, TheAutostartEntryFollowsItsCheck)
{
    const QString entry = AutoStartEntryPath();
    // Opens the sheet afresh, brings the check to the wanted state and confirms. It clicks only
    // when the state differs, so a call does not depend on what the previous one left.
    auto setCheck = [&](bool on) {
        WithModal(ID_OPTIONS, [&](QDialog* dialog) {
            dialog->findChild<QTabWidget*>()->setCurrentIndex(1);
            QAbstractButton* check = ButtonNamed(dialog, "Run Quorvex when the desktop starts");
            ASSERT_NE(check, nullptr);
            if (check->isChecked() != on)
                check->click();
            Press(dialog, QDialogButtonBox::Ok);
        });
    };
    setCheck(true);
    EXPECT_EQ(common->RootStart, 1);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.toStdString();
    const QByteArray text = file.readAll();
    // The leading line break asks for a line that begins with Exec=, so a key that merely ends in
    // those letters, such as TryExec=, would not pass.
    EXPECT_TRUE(text.contains("\nExec=")) << text.toStdString();
    EXPECT_TRUE(text.contains(QCoreApplication::applicationFilePath().toUtf8())) << text.toStdString();
    file.close();
    setCheck(false);
    EXPECT_EQ(common->RootStart, 0);
    EXPECT_FALSE(QFile::exists(entry));

    // A folder that cannot be written: a message, and the setting stays off.
    QDir().mkpath(QFileInfo(entry).absolutePath());
    // The folder is made first so that its parents exist, then removed and replaced by a plain
    // file of the same name. Nothing can be created below a file, whatever rights the test runs
    // with, which makes the failure certain where taking away write permission would not stop
    // root.
    QDir(QFileInfo(entry).absolutePath()).removeRecursively();
    QFile blocker(QFileInfo(entry).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set up only now, so the single prompt counted below belongs to the failed attempt and not to
    // the two that succeeded.
    testsupport::AnswerPrompts prompts;
    setCheck(true);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("The autostart entry could not be written"));
    EXPECT_EQ(common->RootStart, 0);
}

TEST_F(CaptureOptions, TheSkinPageStartsOnTheDefaultAndWritesAModeAtOnce)
{
    WithModal(ID_OPTIONS, [&](QDialog* dialog) {
        dialog->findChild<QTabWidget*>()->setCurrentIndex(2);
        QAbstractButton* byDefault = ButtonNamed(dialog, "Default background");
        QAbstractButton* pure = ButtonNamed(dialog, "Pure color");
        auto* color = dynamic_cast<CBCGPColorButton*>(ButtonNamed(dialog, "Color"));
        // One check for all three, since each is used below; a button of that name which is not a
        // colour button also ends up null through the cast.
        ASSERT_TRUE(byDefault && pure && color);
        EXPECT_TRUE(byDefault->isChecked());
        EXPECT_EQ(color->GetColor(), DialogSkinManager::kDefaultColor);
        EXPECT_FALSE(color->isEnabled());
        pure->click();
        // Only the colour button serves the pure colour; the mode is stored before the sheet closes.
        EXPECT_TRUE(color->isEnabled());
        EXPECT_FALSE(ButtonNamed(dialog, "Browse")->isEnabled());
        EXPECT_FALSE(ButtonNamed(dialog, "Use Default")->isEnabled());
        // The default of -1 is what a missing value would give, so an entry that was not written
        // cannot be mistaken for mode 1.
        EXPECT_EQ(appprofile::GetProfileInt(DialogSkinManager::kKey, DialogSkinManager::kValueMode, -1), 1);
        QCoreApplication::processEvents();
        dialog->grab().save(ArtifactPath("options-sheet-skin.png"));
        Press(dialog, QDialogButtonBox::Cancel);
    });
    // Cancel does not take the mode back: it was stored by the click on the button and not by OK,
    // unlike the hotkeys and the delay on the other pages.
    EXPECT_EQ(appprofile::GetProfileInt(DialogSkinManager::kKey, DialogSkinManager::kValueMode, -1), 1);
}

TEST_F(CaptureOptions, ResetThenOkGivesTheDefaultOneClickProfileAndHotkeys)
{
    CImageCapture* oneClick = GetOneClickImageCapture();
    ASSERT_NE(oneClick, nullptr);
    // The description, the multiple-areas setting and the first hotkey are each moved off what
    // Reset is to bring back, so that its effect shows on the profile as well as on the table.
    oneClick->Description = "my own";
    oneClick->CaptureMultipleAreas = 1;
    HotkeyTable& table = common->OneClickTable(hotkeys::kOneClickImage);
    table[0] = HotkeyEntry{MOD_CONTROL | MOD_ALT, 'G'};
    HotkeyTable defaults;
    CommonSettings::SetDefaultOneClickHotkeys(hotkeys::kOneClickImage, defaults);
    // Reset asks before it acts. The prompt is answered with OK at once, as otherwise the click on
    // Reset would wait for a user.
    testsupport::AnswerPrompts prompts([](const PromptRequest&) {
        PromptAnswer a;
        a.result = IDOK;
        return a;
    });

    WithModal(ID_ONECLICK_IMAGE_OPTIONS, [&](QDialog* dialog) {
        auto* dlg = dynamic_cast<CPageSCToolBar*>(CWnd::FromHandle(dialog));
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "1-Click Image Capture");
        // The embedded bar shows the dialog's copy, not the stored profile.
        ASSERT_NE(dlg->GetProfileBar(), nullptr);
        // The pointers are compared, not the contents: the bar must edit the very object that OK
        // later takes over. The same check is repeated after Reset, when m_pProfile may hold
        // another object.
        EXPECT_EQ(dlg->GetProfileBar()->GetShownProfile(), dlg->m_pProfile.get());
        EXPECT_NE(dlg->GetProfileBar()->GetInputSheet(), nullptr);
        EXPECT_EQ(dlg->m_pProfile->Description, "my own");
        EXPECT_TRUE(ButtonNamed(dialog, "Comment")->isChecked());
        EXPECT_EQ(ButtonNamed(dialog, "Comment")->toolTip(), "my own");
        EXPECT_EQ(dlg->GetField(0)->keySequence().toString(), "Ctrl+Alt+G");
        dialog->grab().save(ArtifactPath("oneclick-image.png"));

        ButtonNamed(dialog, "Reset")->click();
        EXPECT_EQ(dlg->GetProfileBar()->GetShownProfile(), dlg->m_pProfile.get());
        EXPECT_TRUE(dlg->m_pProfile->Description.isEmpty());
        EXPECT_FALSE(ButtonNamed(dialog, "Comment")->isChecked());
        EXPECT_EQ(dlg->GetField(0)->keySequence().toString(), "Ctrl+Shift+F");
        Press(dialog, QDialogButtonBox::Ok);
    });

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("This will reset Quorvex settings"));
    EXPECT_TRUE(oneClick->Description.isEmpty());
    // Compared with a newly made profile instead of a fixed number, so the test follows the
    // default if that changes.
    EXPECT_EQ(oneClick->CaptureMultipleAreas, CImageCapture().CaptureMultipleAreas);
    // The stored table may be longer than the defaults. Only the entries that have a default are
    // compared, and the size check keeps the loop within the table.
    ASSERT_GE(common->OneClickTable(hotkeys::kOneClickImage).size(), defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(common->OneClickTable(hotkeys::kOneClickImage)[i], defaults[i]) << i;
    EXPECT_FALSE(OtherClientCanGrab(XK_f)) << "the default one-click key is grabbed again";
    EXPECT_TRUE(OtherClientCanGrab(XK_g));
    EXPECT_EQ(common->OneClickActive(hotkeys::kOneClickImage), 1);
}

TEST_F(CaptureOptions, TheCursorButtonGivesTheCursorMethodAndCancelKeepsTheProfile)
{
    struct Row
    {
        int method;
        bool check;
        int expected;
    };
    CImageCapture* oneClick = GetOneClickImageCapture();
    // Method 3 with the button left on must stay 3 and not drop to 1, the value that switching on
    // from 0 gives. Off gives 0 from either start. In the first and last rows the button already
    // has the wanted state, so they also cover an OK with nothing changed.
    for (const Row& row : {Row{3, true, 3}, Row{3, false, 0}, Row{0, true, 1}, Row{0, false, 0}}) {
        // Puts both inputs into one number for the failure message: method 3 with the check on
        // reads 31, method 0 with it off reads 0.
        SCOPED_TRACE(row.method * 10 + row.check);
        oneClick->CursorOptions.CursorMethod = row.method;
        WithModal(ID_ONECLICK_IMAGE_OPTIONS, [&](QDialog* dialog) {
            QAbstractButton* cursor = ButtonNamed(dialog, "Include Cursor");
            ASSERT_NE(cursor, nullptr);
            EXPECT_EQ(cursor->isChecked(), row.method != 0);
            cursor->setChecked(row.check);
            Press(dialog, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(oneClick->CursorOptions.CursorMethod, row.expected);
    }

    // Cancel: nothing the dialog changed reaches the profile or the table.
    oneClick->CursorOptions.CursorMethod = 3;
    const HotkeyTable before = common->OneClickTable(hotkeys::kOneClickImage);
    WithModal(ID_ONECLICK_IMAGE_OPTIONS, [&](QDialog* dialog) {
        auto* dlg = dynamic_cast<CPageSCToolBar*>(CWnd::FromHandle(dialog));
        ButtonNamed(dialog, "Include Cursor")->setChecked(false);
        QTest::keyClick(dlg->GetField(0), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(oneClick->CursorOptions.CursorMethod, 3);
    EXPECT_EQ(common->OneClickTable(hotkeys::kOneClickImage), before);
}

TEST_F(CaptureOptions, EachOneClickDialogShowsItsKindsFieldsAndButtons)
{
    // One row per kind of one-click capture: the command that opens its dialog, the number of
    // hotkey fields, and which of the three optional buttons it has. A dialog that gains or loses
    // a field or button needs its row changed here.
    struct Row
    {
        UINT command;
        const char* title;
        int fields;
        bool cursor, background, monitor;
        const char* screenshot;
    };
    const Row rows[] = {
        {ID_ONECLICK_IMAGE_OPTIONS, "1-Click Image Capture", 14, true, true, true, "oneclick-image-fields.png"},
        {ID_ONECLICK_TEXT_OPTIONS, "1-Click Text Capture", 4, false, false, false, "oneclick-text.png"},
        {ID_ONECLICK_VIDEO_OPTIONS, "1-Click Video Capture", 4, true, true, false, "oneclick-video.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        WithModal(row.command, [&](QDialog* dialog) {
            auto* dlg = dynamic_cast<CPageSCToolBar*>(CWnd::FromHandle(dialog));
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dialog->windowTitle(), row.title);
            EXPECT_EQ(dialog->findChildren<HotkeyField*>().size(), row.fields);
            EXPECT_EQ(ButtonNamed(dialog, "Include Cursor") != nullptr, row.cursor);
            EXPECT_EQ(ButtonNamed(dialog, "Background") != nullptr, row.background);
            EXPECT_EQ(ButtonNamed(dialog, "Monitor PrintScreen") != nullptr, row.monitor);
            EXPECT_EQ(dlg->GetProfileBar()->GetShownProfile(), dlg->m_pProfile.get());
            // The activation check greys or enables every field at once.
            QAbstractButton* active = ButtonNamed(dialog, "Activate 1-Click Hotkey");
            EXPECT_EQ(active->isChecked(), common->OneClickActive(dlg->GetKind()) != 0);
            // Two clicks take the check through both states whichever it started in, and leave it
            // as it was found.
            for (int click = 0; click < 2; ++click) {
                active->click();
                for (HotkeyField* field : dialog->findChildren<HotkeyField*>())
                    EXPECT_EQ(field->isEnabled(), active->isChecked());
            }
            dialog->grab().save(ArtifactPath(row.screenshot));
            Press(dialog, QDialogButtonBox::Cancel);
        });
    }
}

// Capture Folder opens "Capture Folder and File" on the program's capture file: a folder that
// cannot be made keeps the form open with a message naming it; GO opens the folder with the
// desktop; the automatic number alone with four digits names the next one-click screen capture
// in the folder chosen.
TEST_F(CaptureOptions, CaptureFolderAndFileNamesTheNextScreenCaptureAndGoOpensTheFolder)
{
    const QString bin = testsupport::TempPath("bin");
    QDir().mkpath(bin);
    const QString opened = testsupport::TempPath("opened.txt");
    QFile stub(bin + "/xdg-open");
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(opened).toUtf8());
    stub.close();
    stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // The folder goes in front so that the stub is found before an installed xdg-open. The old
    // path stays behind it, because other programs must still be found; it is put back once the
    // dialog has closed.
    qputenv("PATH", (bin + ":").toUtf8() + savedPath);
    qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    const QString folder = testsupport::TempPath("captures");
    testsupport::AnswerPrompts prompts;

    WithModal(ID_CAPTURE_FOLDER, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Capture Folder and File");
        auto* caption = dynamic_cast<CDlgFilterCaption*>(CWnd::FromHandle(dialog));
        ASSERT_NE(caption, nullptr);
        auto* path = qobject_cast<QLineEdit*>(caption->GetDlgItem(IDC_CAPTION_FOLDER));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(QDir(path->text()), QDir(testsupport::CaptureFolder())) << "the captures' default folder";
        // Clicks with the mouse, as a user would, and only when the state differs. The point six
        // pixels from the left edge at half height lies on the box itself; the middle of a wide
        // check can be empty space that does not react.
        auto tick = [&](int id, bool on) {
            auto* check = qobject_cast<QCheckBox*>(caption->GetDlgItem(id));
            if (check->isChecked() != on)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        };
        tick(IDC_CAPTION_PREFIX, false);
        tick(IDC_CAPTION_DATETIME, false);
        tick(IDC_CAPTION_NUMBER, true);
        auto* digits = qobject_cast<QComboBox*>(caption->GetDlgItem(IDC_CAPTION_DIGITS));
        ASSERT_TRUE(digits->isEnabled());
        EXPECT_FALSE(caption->GetDlgItem(IDC_CAPTION_PREFIX_TEXT)->isEnabled());
        EXPECT_FALSE(caption->GetDlgItem(IDC_CAPTION_DATE_FORMAT)->isEnabled());
        digits->setCurrentIndex(3);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is sent by hand for the dialog to notice the choice.
        emit digits->activated(3); // "4"
        dialog->grab().save(ArtifactPath("capture-folder-and-file.png"));

        // A folder below a file cannot be made: said, naming it, and the form stays.
        QFile blocker(testsupport::TempPath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString impossible = blocker.fileName() + "/inside";
        path->setText(impossible);
        Press(dialog, QDialogButtonBox::Ok);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains(impossible)) << prompts.asked[0].text.toStdString();
        EXPECT_TRUE(dialog->isVisible());

        path->setText(folder);
        QTest::mouseClick(qobject_cast<QPushButton*>(caption->GetDlgItem(IDC_CAPTION_FOLDER_GO)), Qt::LeftButton);
        // The opener runs as a process of its own, so its record appears some time after the click
        // and has to be waited for.
        EXPECT_TRUE(WaitFor([&] { return QFile::exists(opened); }, 10000)) << "GO opened nothing";
        Press(dialog, QDialogButtonBox::Ok);
    });
    qputenv("PATH", savedPath);
    QFile record(opened);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // Looks for the folder within the record, because the opener may be handed a file URL as well
    // as a plain path.
    EXPECT_TRUE(QString::fromUtf8(record.readAll()).contains(folder));

    CNameTemplate& t = GetCaptureImageFile()->m_CaptureTemplate;
    // The number of digits is kept as the position in the list: 3 is the fourth entry, "4".
    EXPECT_EQ(t.Number().m_nDigits, 3);
    EXPECT_EQ(t.Directory, folder);
    QString expected;
    // The name is taken before the capture, while the counter still stands at the number the next
    // file will get. With the counter at 7, for example, 10000 + 7 gives "10007".
    t.PreviewName(expected);
    // The number alone, four digits behind the 1 that keeps its zeros.
    EXPECT_EQ(expected.trimmed(), QString::number(10000 + t.Number().m_nCounter));

    CImageCapture* oneClick = GetOneClickImageCapture();
    oneClick->CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    frame->SendMessage(WM_COMMAND, 1673, 0); // 1-Click Image > Screen
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(folder + "/" + expected + ".png"); }, 60000))
        << "no " << expected.toStdString() << ".png in " << folder.toStdString() << ": "
        << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
}

// A video profile's Cursor button opens Cursor Setup on copies: a cursor from a file without a
// file says it cannot be loaded at every change, each highlight section enables what its mode
// uses, Cancel keeps the profile and OK keeps the four records, which the saved profile holds.
TEST_F(CaptureOptions, AVideoProfilesCursorButtonOpensCursorSetupAndOkKeepsTheFourRecords)
{
    testsupport::AnswerPrompts prompts;
    // Switching to video changes the view's profile, so the profile is fetched only after this
    // click.
    view->GetButton(IDC_VIDEO_MODE)->click();
    auto* profile = dynamic_cast<CVideoCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    profile->CursorOptions.CursorMethod = CCursorOptions::ActualCursor;
    profile->CursorHighlight.Highlight = 0;
    // Cleared after the setup above, so that the modified flag checked later tells only what the
    // dialog did: still clear after Cancel, set after OK.
    view->GetCaptorDoc()->SetModifiedFlag(FALSE);
    using Dlg = CDlgVideoFilterCursor;
    const auto tick = [](QDialog* d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(CWnd::FromHandle(d)->GetDlgItem(id));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    };
    const auto enabled = [](QDialog* d, int id) { return CWnd::FromHandle(d)->GetDlgItem(id)->isEnabled(); };

    prompts.asked.clear();
    // Registered before the button is clicked, because that click returns only when the dialog has
    // closed. WithModal does not fit here: it opens its window by a command to the frame, not by a
    // button of the view.
    testsupport::OnNextModal([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Cursor Setup");
        tick(d, Dlg::IDC_FILE_CURSOR);
        tick(d, Dlg::kSections[0].shape); // another change: the cursor is still missing
        // Two changes, two messages: one for choosing the cursor from a file, one for the
        // highlight shape, as the missing cursor is tried again each time.
        EXPECT_EQ(prompts.asked.size(), 2u);
        for (const PromptRequest& r : prompts.asked)
            EXPECT_EQ(r.text, "Failed to load cursor");
        EXPECT_TRUE(testsupport::PressButton(d, "Cancel"));
    }, 5000);
    view->GetButton(IDC_CURSOR)->click();
    EXPECT_EQ(profile->CursorOptions.CursorMethod, CCursorOptions::ActualCursor);
    EXPECT_EQ(profile->CursorHighlight.Highlight, 0);
    EXPECT_FALSE(view->GetCaptorDoc()->IsModified());

    prompts.asked.clear();
    testsupport::OnNextModal([&](QDialog* d) {
        tick(d, Dlg::IDC_STANDARD_CURSOR);
        auto* list = qobject_cast<QComboBox*>(CWnd::FromHandle(d)->GetDlgItem(Dlg::IDC_CURSOR_LIST));
        list->setCurrentIndex(3);
        emit list->activated(3);
        // Each section by its mode: the shape's controls for a shape, the file for a picture; the
        // opacity of the capture's highlight for both.
        const struct
        {
            int section, radio;
            bool shape, file, alpha;
        } modes[] = {{0, Dlg::kSections[0].off, false, false, false},
                     {0, Dlg::kSections[0].file, false, true, true},
                     {0, Dlg::kSections[0].shape, true, false, true},
                     {1, Dlg::kSections[1].file, false, true, false},
                     {2, Dlg::kSections[2].shape, true, false, false}};
        for (const auto& m : modes) {
            tick(d, m.radio);
            const Dlg::SectionIds& ids = Dlg::kSections[size_t(m.section)];
            EXPECT_EQ(enabled(d, ids.shapes), m.shape) << m.radio;
            EXPECT_EQ(enabled(d, ids.colour), m.shape) << m.radio;
            EXPECT_EQ(enabled(d, ids.size[2]), m.shape) << m.radio;
            EXPECT_EQ(enabled(d, ids.path), m.file) << m.radio;
            // The opacity slider belongs to the first section alone, so the alpha value in the
            // rows of the other two is not compared.
            if (m.section == 0)
                EXPECT_EQ(enabled(d, Dlg::IDC_ALPHA_SLIDER), m.alpha) << m.radio;
        }
        auto* path = qobject_cast<QLineEdit*>(CWnd::FromHandle(d)->GetDlgItem(Dlg::kSections[1].path));
        // The path is only typed in and expected back from the saved profile; no picture needs to
        // exist there, and the check below requires that no message comes up for it.
        path->setText(QStringLiteral("/tmp/click.png"));
        tick(d, Dlg::kSections[2].off);
        EXPECT_TRUE(prompts.asked.empty());
        d->grab().save(testsupport::ArtifactPath("cursor-setup.png"));
        EXPECT_TRUE(testsupport::PressButton(d, "OK"));
    }, 5000);
    view->GetButton(IDC_CURSOR)->click();
    EXPECT_TRUE(view->GetCaptorDoc()->IsModified());

    const QString file = testsupport::TempPath("video.qvp");
    // Goes through a file and back, so the checks below cover what is saved and loaded and not
    // just what the dialog left in memory. The loaded profile belongs to saved; video only points
    // into it.
    ASSERT_TRUE(SaveCaptureProfileFile(file, profile));
    std::unique_ptr<CCapture> saved = LoadCaptureProfileFile(file);
    auto* video = dynamic_cast<CVideoCapture*>(saved.get());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->CursorOptions.CursorMethod, CCursorOptions::StandardCursor);
    // The id is the position picked in the list. The highlight values follow the modes chosen: 1
    // for a shape, 2 for a file, 0 for off.
    EXPECT_EQ(video->CursorOptions.CursorID, 3);
    EXPECT_EQ(video->CursorHighlight.Highlight, 1);
    EXPECT_EQ(video->LeftClickHighlight.Highlight, 2);
    EXPECT_EQ(video->LeftClickHighlight.HighlightFile, "/tmp/click.png");
    EXPECT_EQ(video->RightClickHighlight.Highlight, 0);
}

} // namespace

// As a user sets it up: in "1-Click Image Capture" the bar's Output page chains the screen note
// and the preview window is switched off; 1-Click Region then makes the region captured a screen
// note, and nothing is asked.
TEST_F(CaptureOptions, OneClickRegionRunsTheNoteChosenInItsOptions)
{
    CImageCapture* oneClick = GetOneClickImageCapture();
    ASSERT_NE(oneClick, nullptr);
    testsupport::AnswerPrompts prompts;
    WithModal(ID_ONECLICK_IMAGE_OPTIONS, [&](QDialog* dialog) {
        auto* dlg = dynamic_cast<CPageSCToolBar*>(CWnd::FromHandle(dialog));
        ASSERT_NE(dlg, nullptr);
        CBCGPOutlookWnd* outlook = dlg->GetProfileBar()->GetUnderlinedWindow();
        QToolButton* tab = outlook->GetTabButton(2);
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton);
        // The Output sheet is fetched only once its tab is the active one, so the widgets clicked
        // next are those of the page on show.
        ASSERT_TRUE(WaitFor([&] { return outlook->GetActiveTab() == 2; }, 10000));
        auto* sheet = dynamic_cast<CSheetOutput*>(dlg->GetProfileBar()->GetOutputSheet());
        ASSERT_NE(sheet, nullptr);
        QListWidget* names = sheet->GetNavigationControl();
        // value(0) gives null for an empty result, so a missing entry fails the next check instead
        // of reading past the list.
        QListWidgetItem* note = names->findItems("ScreenNote", Qt::MatchExactly).value(0);
        ASSERT_NE(note, nullptr);
        // The click position is the item's rectangle within the visible part of the list, so the
        // item must be scrolled into view first or the click would miss it.
        names->scrollToItem(note);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(note).center());
        ASSERT_TRUE(WaitFor([&] { return sheet->GetActivePage() && names->currentItem() == note; }, 10000));
        // The chain panel's Add, scrolled into view as a user scrolls the bar to it.
        QWidget* add = sheet->GetChainPanel()->GetButton(pages_ids::IDC_CHAIN_ADD);
        ASSERT_NE(add, nullptr);
        // Walks up through all parents because scroll areas can be nested: each one on the way is
        // scrolled, from the innermost outwards, until the button lies where the mouse can hit it.
        for (QWidget* w = add->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w))
                scroll->ensureWidgetVisible(add);
        QTest::mouseClick(add, Qt::LeftButton);
        // Add changes the dialog's copy. The stored profile is checked for the same single output
        // only after OK has carried it over.
        ASSERT_EQ(dlg->m_pProfile->GetOutputs()->m_Result.size(), 1u);
        QAbstractButton* preview = ButtonNamed(dialog, "Preview Window");
        ASSERT_NE(preview, nullptr);
        if (preview->isChecked())
            preview->click();
        dialog->grab().save(ArtifactPath("oneclick-image-note.png"));
        Press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(oneClick->Outputs->m_Result.size(), 1u);
    EXPECT_EQ(oneClick->Outputs->m_Result[0]->GetOutputKind(), OutputKind::ScreenNote);
    EXPECT_EQ(oneClick->bEnablePreviewWindow, 0);

    // The region: a fixed one at its start position, taken without asking.
    CRegionOptions* region = oneClick->GetRegionOptions();
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    region->StartX = 100;
    region->StartY = 100;
    region->Width = 200;
    region->Height = 150;
    ScreenNoteList* notes = ScreenNoteList::Instance();
    // Counted from the present number, so notes that already exist do not matter; the wait then
    // asks for exactly one more.
    const int before = notes->GetCount();
    frame->SendMessage(WM_COMMAND, ID_ONECLICK_IMAGE_FIRST + 6, 0); // 1-Click Region
    EXPECT_TRUE(WaitFor([&] { return notes->GetCount() == before + 1; }, 30000));
    // Reports the text of each prompt, which tells more than a count would. The recorder was set
    // up before the options dialog, so a question asked there fails the test as well.
    for (const PromptRequest& r : prompts.asked)
        ADD_FAILURE() << "asked: " << r.text.toStdString();
}
