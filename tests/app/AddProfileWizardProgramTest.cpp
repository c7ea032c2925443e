// The add-profile wizard as a user runs it in the program on a desktop with a window manager:
// the main menu's New Profile, Text then Image, the whole screen chosen in the input sheet, an
// Image File output into a folder of the test's in the output sheet, the preview off and a
// comment of two lines, Ctrl+Shift+F9 as the hotkey with Back grey, and Save Profile answered in
// the save prompt: the profile file holds what was chosen, and the profile's Capture asks for a
// name in the output's folder and writes there. The main, capture and OK buttons are found by the
// names the program publishes on the accessibility bus; the rest is driven with the X server's
// keyboard (mnemonics, Space on the focused button) and clicks at the sheets' controls, found by
// name too. Every window met leaves a screenshot.

#include "capture/CCapture.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using namespace programtest;
using xtest::Poll;
constexpr Window kNone = xtest::kNoWindow;

TEST(AddProfileWizardProgram, AProfileBuiltStepByStepIsSavedWithWhatWasChosenAndCapturesIntoItsFolder)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    const QString saved = testsupport::TempPath("mine.qvp");
    const QString folder = testsupport::TempPath("shots");
    ASSERT_TRUE(QDir().mkpath(folder));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();

    xtest::Connection x;
    xtest::Desktop desk(x);
    Window frame = kNone;
    ASSERT_TRUE(Poll([&] { return (frame = desk.FindClient("Quorvex")) != kNone; }, 30000)) << "no capture window";
    ASSERT_TRUE(desk.MakeActive(frame));
    Handled(desk, pid);

    // Main menu > New Profile.
    ASSERT_TRUE(xtest::ClickNamedButton(desk, frame, pid, "Main Menu")) << "no main button";
    Window menu = kNone;
    ASSERT_TRUE(Poll([&] { return (menu = desk.ProgramPopup()) != kNone; }, 5000)) << "no main menu";
    Shot(desk, x.Root(), "add-profile-program-main-menu.png");
    desk.Press(XK_Down); // New Profile... is the menu's first entry
    desk.Press(XK_Return);

    Window wizard = Active(desk, "Add Profile Wizard");
    ASSERT_NE(wizard, kNone) << "no wizard";
    Shot(desk, wizard, "add-profile-program-1-mode.png");
    desk.Press(XK_t, XK_Alt_L); // Text
    desk.Press(XK_i, XK_Alt_L); // then Image again
    // A mnemonic clicks its button a moment later: every step is shown before the next key.
    auto header = [&] {
        const std::optional<AccessibleNode> tree = WindowTree(pid, "Add Profile Wizard");
        const AccessibleObject* label = tree ? FindNamed(*tree, "Header title", "label") : nullptr;
        return label ? label->text : QString();
    };
    auto next = [&](const char* shot) {
        const QString before = header();
        desk.Press(XK_n, XK_Alt_L);
        EXPECT_TRUE(Poll([&] { return header() != before; }))
            << "Alt+N left the wizard on " << before.toStdString();
        Shot(desk, wizard, shot);
    };
    next("add-profile-program-2-input.png");

    // Step 2: the button opens the input sheet, where the whole screen is chosen.
    desk.Press(XK_space); // the step's button has the focus
    Window sheet = Active(desk, "Input");
    ASSERT_NE(sheet, kNone) << "Input > opened no input sheet";
    ASSERT_TRUE(ClickNamed(desk, pid, "Input", "Screen", "list item"));
    Shot(desk, sheet, "add-profile-program-input-sheet.png");
    desk.Press(XK_Return);
    ASSERT_EQ(Active(desk, "Add Profile Wizard"), wizard);
    Shot(desk, wizard, "add-profile-program-2-input-screen.png");
    next("add-profile-program-3-effects.png");
    next("add-profile-program-4-outputs.png");

    // Step 4: the output sheet; Image File added, its folder chosen in the folder prompt.
    desk.Press(XK_space);
    sheet = Active(desk, "Output");
    ASSERT_NE(sheet, kNone) << "Output > opened no output sheet";
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "Image File", "list item"));
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "Add")); // + puts it into the profile's outputs
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "Browse")); // the folder's
    Window folderPrompt = Active(desk, "Select...");
    ASSERT_NE(folderPrompt, kNone) << "Browse opened no folder prompt";
    ASSERT_TRUE(TypeAndEnter(desk, pid, "Select...", folder));
    ASSERT_EQ(Active(desk, "Output"), sheet);
    Shot(desk, sheet, "add-profile-program-output-sheet.png");
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "OK"));
    ASSERT_EQ(Active(desk, "Add Profile Wizard"), wizard);
    Shot(desk, wizard, "add-profile-program-4-outputs-file.png");
    next("add-profile-program-5-options.png");

    // Step 5: preview off, a comment of two lines (Return starts the second; OK ends it).
    desk.Press(XK_p, XK_Alt_L);
    desk.Press(XK_m, XK_Alt_L);
    Window comment = Active(desk, "Comment");
    ASSERT_NE(comment, kNone) << "Comment opened no text box";
    desk.Type("Screens for the manual");
    desk.Press(XK_Return);
    desk.Type("and the web");
    Shot(desk, comment, "add-profile-program-comment.png");
    ASSERT_NE(Active(desk, "Comment"), kNone) << "Return closed the comment box";
    ASSERT_TRUE(ClickNamed(desk, pid, "Comment", "OK"));
    ASSERT_EQ(Active(desk, "Add Profile Wizard"), wizard);
    Shot(desk, wizard, "add-profile-program-5-options-set.png");
    next("add-profile-program-6-hotkey-empty.png");

    // Step 6: the hotkey (Back works here and on the last step: the wizard's own tests go back
    // and forth; this one goes straight on).
    desk.Chord(XK_F9);
    Handled(desk, pid);
    Shot(desk, wizard, "add-profile-program-6-hotkey.png");
    ASSERT_TRUE(ClickNamed(desk, pid, "Add Profile Wizard", "Next"));
    Shot(desk, wizard, "add-profile-program-7-finish.png");

    // Step 7: Save Profile, answered in the save prompt.
    desk.Press(XK_s, XK_Alt_L);
    Window save = kNone;
    ASSERT_TRUE(Poll([&] {
        save = desk.FindClient("Save");
        return save != kNone && save != frame;
    }, 10000)) << "Save Profile reached no save prompt";
    ASSERT_TRUE(Poll([&] { return desk.Active() == save; })) << "the save prompt did not take the keyboard";
    Shot(desk, save, "add-profile-program-save-prompt.png");
    desk.Press(XK_a, XK_Control_L);
    desk.Type(saved);
    ASSERT_TRUE(Confirm(desk, saved))
        << "no profile file" << (Shot(desk, x.Root(), "add-profile-program-not-saved.png"), "");
    Handled(desk, pid); // the file is written whole

    std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(saved);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Mode, CaptureMode::Image);
    EXPECT_EQ(profile->Description, "Screens for the manual\r\nand the web") << "the line break kept";
    EXPECT_EQ(profile->VirtualKey, 0x78) << "F9";
    EXPECT_EQ(profile->Modifier, 2 | 4) << "Ctrl+Shift";
    EXPECT_EQ(profile->bEnablePreviewWindow, 0);
    Shot(desk, frame, "add-profile-program-saved.png");

    // The profile's own run: Capture takes the screen and its file output asks for a name, a PNG
    // file by default, in the output's folder.
    ASSERT_TRUE(desk.MakeActive(frame));
    ASSERT_TRUE(xtest::ClickNamedButton(desk, frame, pid, "Capture")) << "no Capture button";
    Window name = kNone;
    ASSERT_TRUE(Poll([&] {
        name = desk.FindClient("Save");
        return name != kNone && name != frame;
    }, 15000)) << "the capture's file output asked for no name"
               << (Shot(desk, x.Root(), "add-profile-program-no-name.png"), "");
    ASSERT_TRUE(Poll([&] { return desk.Active() == name; })) << "the name prompt did not take the keyboard";
    Shot(desk, name, "add-profile-program-capture-name.png");
    desk.Type("first");
    const QString shot = folder + "/first.png";
    ASSERT_TRUE(Confirm(desk, shot))
        << "nothing written into the folder: " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
    QImage picture;
    ASSERT_TRUE(Poll([&] { return picture.load(shot); }, 5000)) << "the capture never became a readable picture";
    EXPECT_EQ(picture.size(), QSize(WidthOfScreen(DefaultScreenOfDisplay(desk.d)),
                                    HeightOfScreen(DefaultScreenOfDisplay(desk.d))));

    program.terminate();
    program.waitForFinished(20000);
}

} // namespace
