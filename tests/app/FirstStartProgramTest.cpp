// The program as a user starts it from the desktop's menu, with a window manager: on a first
// start the tip of the day shows over the capture window and leaves it usable (the capture
// hotkey still takes the screen, without the tip), and the picture goes to the program's folder
// in the pictures folder the desktop names; with the tips at start unticked no tip shows.

#include "tests/app/TipsAtStart.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using namespace programtest;
using testsupport::PicturesUnder;
using xtest::Poll;

TEST(FirstStartProgram, TheTipShowsOverAUsableCaptureWindowAndCapturesGoToThePicturesFolder)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    xtest::Connection x;
    xtest::Desktop desk(x);

    struct Case
    {
        const char* name;
        bool tipsAtStart;
        const char* userDirs; // the desktop's user-dirs.dirs, none when null
        const char* pictures; // the pictures folder below the home
    };
    const Case cases[] = {
        {"first start, the desktop names the pictures folder", true,
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
        {"tips unticked, no user-dirs.dirs", false, nullptr, "Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = testsupport::TempPath(c.tipsAtStart ? "first" : "unticked");
        if (c.userDirs) {
            QDir().mkpath(home + "/xdg-config");
            QFile dirs(home + "/xdg-config/user-dirs.dirs");
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }
        if (!c.tipsAtStart)
            UntickTipsAtStart(home);
        const QString captures = home + "/" + c.pictures + "/Quorvex";

        QProcessEnvironment env = AccessibleEnvironment();
        env.insert("QUORVEX_HOME", home);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QUORVEX_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const EndsWithTheTest ending(program);
        const qint64 pid = program.processId();

        Window frame = xtest::kNoWindow;
        ASSERT_TRUE(Poll([&] { return (frame = desk.FindClient("Quorvex")) != xtest::kNoWindow; }, 30000))
            << "no capture window";
        // Read once the program answers the bus, which is after its start is through: a tip of
        // the start is there by then.
        ASSERT_TRUE(WindowTree(pid, "Quorvex").has_value()) << "the capture window is not on the bus";
        EXPECT_FALSE(QDir(captures).exists()) << "the captures' folder was made at start";
        const std::optional<AccessibleNode> tipTree = accessibility::AccessibleWindowTree(pid, "Tip of the Day");
        if (!c.tipsAtStart) {
            EXPECT_FALSE(tipTree.has_value()) << "a tip showed with the tips at start unticked";
        } else {
            ASSERT_TRUE(tipTree.has_value()) << "no tip at the first start";
            const AccessibleObject* tip = FindNamed(*tipTree, "Tip", "label");
            ASSERT_NE(tip, nullptr) << Outline(*tipTree);
            EXPECT_FALSE(tip->text.isEmpty());
            const AccessibleObject* box = FindNamed(*tipTree, "Show Tips on StartUp", "check box");
            ASSERT_NE(box, nullptr) << Outline(*tipTree);
            EXPECT_TRUE(box->checked);
        }
        // The capture window keeps the keyboard.
        EXPECT_TRUE(Poll([&] { return desk.Active() == frame; })) << "the capture window is not the active one";
        Window tipWindow = xtest::kNoWindow;
        if (c.tipsAtStart)
            ASSERT_TRUE(Poll([&] { return (tipWindow = desk.FindClient("Tip of the Day")) != xtest::kNoWindow; }))
                << "the tip is not on the screen";
        Shot(desk, x.Root(), c.tipsAtStart ? "first-start-tip.png" : "first-start-unticked.png");
        const QRect tipRect = c.tipsAtStart ? FrameRect(desk, tipWindow) : QRect();
        const QImage tipShown = c.tipsAtStart ? desk.Grab(x.Root()).copy(tipRect) : QImage();

        // Ctrl+Shift+F: the one-click profile writes the screen to a file.
        ASSERT_TRUE(Poll([&] { return desk.Grabbed(XK_f); })) << "hotkeys not grabbed";
        desk.Chord(XK_f);
        QStringList written;
        ASSERT_TRUE(Poll([&] { return (written = PicturesUnder(captures)).size() == 1; }, 30000))
            << "no picture in " << captures.toStdString();
        EXPECT_EQ(PicturesUnder(home), written) << "pictures elsewhere in the home";
        ASSERT_TRUE(Poll([&] { return x.MapState(frame) == IsViewable; })) << "the window stayed hidden";
        if (!c.tipsAtStart)
            continue;
        // The tip went with the window while the screen was taken, and stays away.
        EXPECT_EQ(desk.FindClient("Tip of the Day"), xtest::kNoWindow);
        QImage picture;
        ASSERT_TRUE(Poll([&] { return !(picture = QImage(written.first())).isNull(); }));
        const QImage where = picture.convertToFormat(tipShown.format()).copy(tipRect);
        int same = 0;
        for (int y = 0; y < where.height(); ++y)
            for (int xx = 0; xx < where.width(); ++xx)
                same += (where.pixel(xx, y) & 0xFFFFFF) == (tipShown.pixel(xx, y) & 0xFFFFFF);
        EXPECT_LT(same, where.width() * where.height() / 4) << "the capture shows the tip";
    }
}

} // namespace
