// The program as a user quits it, on a desktop with a window manager and a system tray: a picture
// is changed in the editor, then Exit is chosen from the editor's application menu or "Exit
// Quorvex" from the tray icon's menu. One question comes for the changed picture, the answer is
// kept, and the process is gone with status 0. With a capture, the editor and the explorer open,
// Exit waits for no disk sync per setting saved.

#include "capture/CImageCapture.h"
#include "options/CCursorOptions.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QByteArray>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"

namespace {

constexpr Window kNone = xtest::kNoWindow;
using xtest::Poll;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A screen profile whose captures open in the editor, saved; its path, empty when not saved.
QString ScreenProfileToEditor()
{
    CImageCapture profile;
    profile.Input = 0;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 1;
    const QString path = testsupport::TempPath("screen.qvp");
    return SaveCaptureProfileFile(path, &profile) ? path : QString();
}

class Exit : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_EQ(testsupport::StartSystemTray(), "");
        ASSERT_NE(x.d, nullptr);
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // The editor's window, once it is up and active.
    Window ActiveEditor()
    {
        Window editor = kNone;
        if (!Poll([&] { return (editor = desk.FindClient("Quorvex Painter")) != kNone; }, 30000))
            return kNone;
        return desk.MakeActive(editor) ? editor : kNone;
    }
    // Select All, then Cut: the picture under the selection turns to the background colour.
    // The keys go to the window that has the keyboard: on a busy machine the program may still
    // be settling the window it just opened, and a key pressed then is lost. As a person who saw
    // nothing happen, the test brings the editor to the front and presses both again until the
    // title shows the change.
    bool ChangePicture(Window editor)
    {
        const auto changed = [&] {
            return desk.Title(editor).find(" * - Quorvex Painter") != std::string::npos;
        };
        // Whether the keyboard's focus is in the editor's window (the keys go there).
        const auto hasKeys = [&] {
            Window focus = kNone, root = kNone, parent = kNone, *children = nullptr;
            int revert = 0;
            unsigned count = 0;
            XGetInputFocus(desk.d, &focus, &revert);
            for (Window w = focus; w != kNone && w != PointerRoot && w != x.Root(); w = parent) {
                if (w == editor)
                    return true;
                if (!XQueryTree(desk.d, w, &root, &parent, &children, &count))
                    return false;
                if (children)
                    XFree(children);
            }
            return false;
        };
        for (int i = 0; i < 5; ++i) {
            if (!desk.MakeActive(editor) || !Poll(hasKeys, 5000))
                continue;
            desk.Press(XK_a, XK_Control_L);
            programtest::Handled(desk, program.processId());
            desk.Press(XK_x, XK_Control_L);
            if (Poll(changed, 3000))
                return true;
            Window focus = kNone;
            int revert = 0;
            XGetInputFocus(desk.d, &focus, &revert);
            std::fprintf(stderr, "try %d: no change; active 0x%lx, focus 0x%lx, editor 0x%lx\n", i,
                         desk.Active(), focus, editor);
        }
        desk.Grab(x.Root()).save(testsupport::ArtifactPath("exit-unchanged.png"));
        return false;
    }
    // Answers every question that comes until the program ends, the first with the key given and
    // any further one with Cancel; the number of questions that came.
    int AnswerUntilTheEnd(KeySym key, KeySym modifier, const QString& screenshot)
    {
        std::set<Window> asked;
        QElapsedTimer clock;
        clock.start();
        while (program.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
            program.waitForFinished(50);
            for (Window w : desk.Clients()) {
                if (asked.count(w) || !desk.IsDialog(w) || x.MapState(w) != IsViewable)
                    continue;
                asked.insert(w);
                if (!desk.MakeActive(w))
                    continue;
                programtest::Handled(desk, program.processId()); // the box paints its buttons
                if (asked.size() == 1) {
                    desk.Grab(x.Root()).save(testsupport::ArtifactPath(screenshot));
                    desk.Press(key, modifier);
                } else {
                    desk.Press(XK_Escape);
                }
            }
        }
        return int(asked.size());
    }

    xtest::Connection x;
    xtest::Desktop desk{x};
    QProcess program;
};

TEST_F(Exit, FromTheEditorsApplicationMenuAsksOnceSavesAndEnds)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(qRgb(30, 90, 160));
    const QString path = testsupport::TempPath("picture.png");
    ASSERT_TRUE(picture.save(path));

    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {path});
    ASSERT_TRUE(program.waitForStarted(10000));
    const Window editor = ActiveEditor();
    ASSERT_NE(editor, kNone) << "the editor never came up";
    ASSERT_TRUE(ChangePicture(editor)) << "the title never showed the change";

    // The ribbon's application button, then E&xit.
    ASSERT_TRUE(programtest::ClickNamed(desk, program.processId(), QString::fromStdString(desk.Title(editor)),
                                        "Main Menu"))
        << "no application button";
    ASSERT_TRUE(Poll([&] { return desk.ProgramPopup() != kNone; })) << "no application menu";
    programtest::Handled(desk, program.processId()); // the menu takes the keyboard
    desk.Press(XK_x);

    EXPECT_EQ(AnswerUntilTheEnd(XK_Return, 0, "exit-menu-question.png"), 1);
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(20000))
        << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Saved: the cut left the background colour everywhere.
    const QImage saved(path);
    ASSERT_EQ(saved.size(), picture.size());
    EXPECT_EQ(saved.pixel(160, 100), qRgb(255, 255, 255));
}

TEST_F(Exit, FromTheTrayAfterACaptureAsksOnceLeavesTheFileAndEnds)
{
    const QString profilePath = ScreenProfileToEditor();
    ASSERT_FALSE(profilePath.isEmpty());

    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {profilePath});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window icon = kNone;
    ASSERT_TRUE(Poll([&] { return (icon = desk.TrayIcon()) != kNone; }, 30000)) << "no tray icon";
    ASSERT_TRUE(Poll([&] { return desk.Grabbed(XK_s); })) << "the capture hotkey is not grabbed";

    // Ctrl+Shift+S captures the screen with the profile; the capture opens in the editor.
    desk.Chord(XK_s);
    const Window editor = ActiveEditor();
    ASSERT_NE(editor, kNone) << "the capture never opened in the editor";
    QString captured;
    const std::string title = desk.Title(editor);
    const QString name = QString::fromStdString(title.substr(0, title.find(" - ")));
    for (QDirIterator it(testsupport::Home(), {name}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        captured = it.next();
    ASSERT_FALSE(captured.isEmpty()) << "no file " << name.toStdString();
    const QByteArray before = FileBytes(captured);
    ASSERT_TRUE(ChangePicture(editor)) << "the title never showed the change";

    // The tray icon's menu (the icon is put back after the capture: found again), then
    // E&xit Quorvex; the change is not saved.
    ASSERT_TRUE(Poll([&] { return (icon = desk.TrayIcon()) != kNone; })) << "no tray icon";
    desk.Click(icon, -1, -1, 3);
    ASSERT_TRUE(Poll([&] { return desk.ProgramPopup() != kNone; })) << "no menu";
    programtest::Handled(desk, program.processId()); // the menu takes the keyboard
    desk.Press(XK_x);

    EXPECT_EQ(AnswerUntilTheEnd(XK_n, XK_Alt_L, "exit-tray-question.png"), 1);
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(20000))
        << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(FileBytes(captured), before);
}

// The disk syncs the log of "strace -e trace=fsync,fdatasync" holds.
int SyncsLogged(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int syncs = 0;
    QTextStream lines(&file);
    for (QString line; lines.readLineInto(&line);)
        syncs += line.contains("sync(");
    return syncs;
}

TEST_F(Exit, FromTheTrayWithTheEditorAndTheExplorerOpenWaitsForNoDiskSyncPerSetting)
{
    const QString profilePath = ScreenProfileToEditor();
    ASSERT_FALSE(profilePath.isEmpty());

    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    // The program runs under strace, which logs every disk sync it waits for.
    const QString log = testsupport::TempPath("syncs.log");
    program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start("strace", {"-f", "-qq", "-e", "trace=fsync,fdatasync", "-o", log,
                             QUORVEX_PROGRAM, profilePath});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window icon = kNone;
    ASSERT_TRUE(Poll([&] { return (icon = desk.TrayIcon()) != kNone; }, 30000)) << "no tray icon";
    ASSERT_TRUE(Poll([&] { return desk.Grabbed(XK_s); })) << "the capture hotkey is not grabbed";
    Window capture = kNone;
    ASSERT_TRUE(Poll([&] { return (capture = desk.FindClient("Quorvex")) != kNone; }, 20000))
        << "no capture window";
    const qint64 pid = desk.PidOf(capture);
    ASSERT_NE(pid, 0);

    ASSERT_TRUE(programtest::ClickInPanel(desk, pid, QString::fromStdString(desk.Title(capture)),
                                          "Quorvex Components", "Explorer"))
        << "no Explorer button";
    ASSERT_TRUE(Poll([&] { return desk.FindClient("Quorvex Explorer") != kNone; }, 30000))
        << "no explorer window";
    desk.Chord(XK_s);
    ASSERT_NE(ActiveEditor(), kNone) << "the capture never opened in the editor";
    programtest::Handled(desk, pid);
    std::vector<Window> shown;
    for (Window w : desk.Clients())
        if (desk.PidOf(w) == long(pid) && x.MapState(w) == IsViewable)
            shown.push_back(w);
    ASSERT_GE(shown.size(), 3u) << "the capture window, the editor and the explorer";

    const int syncsBefore = SyncsLogged(log);
    ASSERT_TRUE(Poll([&] { return (icon = desk.TrayIcon()) != kNone; })) << "no tray icon";
    desk.Click(icon, -1, -1, 3);
    ASSERT_TRUE(Poll([&] { return desk.ProgramPopup() != kNone; })) << "no menu";
    programtest::Handled(desk, pid);
    desk.Press(XK_x);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
    for (Window w : shown)
        EXPECT_NE(x.MapState(w), IsViewable) << "window " << desk.Title(w) << " still shows";
    // The files written at exit are synced before their renames, and the settings database when
    // its log moves into the file: a few dozen syncs at most, not one for each of the thousand
    // values the windows save as they close.
    const int syncsAtExit = SyncsLogged(log) - syncsBefore;
    EXPECT_LE(syncsAtExit, 40) << "syncs from Exit to the end";
}

} // namespace
