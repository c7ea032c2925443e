// The program as a user starts it from a terminal on a 1280 x 800 screen with a window manager:
// its windows open whole on the screen, title bars included, the capture hotkey writes the
// screen to a file, and standard error stays empty all along. The
// libraries' own messages are there only when asked for (--verbose, QT_LOGGING_RULES).

#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using namespace programtest;
using testsupport::PicturesUnder;
using xtest::Poll;

TEST(QuietProgram, WindowsOpenOnTheScreenAndACaptureSaysNothingOnStandardError)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    xtest::Connection x;
    xtest::Desktop desk(x);
    const QRect screen = RootRect(x);
    ASSERT_EQ(screen.size(), QSize(1280, 800)) << "the test's X server is not the laptop-sized one";

    // A desktop session's environment: a private runtime folder, no logging rules of its own.
    const QString runtime = testsupport::TempPath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.remove("QT_LOGGING_RULES");
    const QString home = env.value("QUORVEX_HOME");
    ASSERT_FALSE(home.isEmpty());

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const EndsWithTheTest ending(program);
    const qint64 pid = program.processId();

    Window frame = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (frame = desk.FindClient("Quorvex")) != xtest::kNoWindow; }, 30000))
        << "no capture window";
    // Every window the program shows, framed by the window manager, lies whole on the screen.
    const auto expectOnScreen = [&](const char* when) {
        int framed = 0;
        for (Window w : desk.Clients()) {
            if (x.MapState(w) != IsViewable || desk.Property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() != 4)
                continue;
            ++framed;
            const QRect r = FrameRect(desk, w);
            EXPECT_TRUE(screen.contains(r)) << when << ": " << desk.Title(w) << " at " << r.x() << ","
                                            << r.y() << " " << r.width() << "x" << r.height();
        }
        EXPECT_GT(framed, 0) << when;
    };
    ASSERT_TRUE(Poll([&] { return desk.Property(frame, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4; }));
    Settled(desk, pid); // the window manager's last moves
    Shot(desk, x.Root(), "quiet-program-screen.png");
    expectOnScreen("at start");

    // Ctrl+Shift+F: the one-click profile writes the screen to a file.
    ASSERT_TRUE(Poll([&] { return desk.Grabbed(XK_f); })) << "hotkeys not grabbed";
    const int before = int(PicturesUnder(home).size());
    desk.Chord(XK_f);
    EXPECT_TRUE(Poll([&] { return int(PicturesUnder(home).size()) > before; }, 30000))
        << "no picture written under " << home.toStdString();
    ASSERT_TRUE(Poll([&] { return x.MapState(frame) == IsViewable; })) << "the window stayed hidden";
    Settled(desk, pid);
    expectOnScreen("after the capture");

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

} // namespace
