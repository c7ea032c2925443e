// The program on a small screen (1024 x 768, set for this test's X server) as a user starts it:
// the capture window opens whole on the screen, frame and title included, although its usual
// size (1100 x 760 without the frame) is larger than the screen.

#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"

namespace {

using namespace programtest;
using xtest::Poll;

TEST(SmallScreenProgram, TheProgramsWindowsOpenWholeOnAScreenSmallerThanThem)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    xtest::Connection x;
    xtest::Desktop desk(x);
    const QRect screen = RootRect(x);
    ASSERT_EQ(screen.size(), QSize(1024, 768)) << "the test's X server is not the small one";

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const EndsWithTheTest ending(program);

    Window frame = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (frame = desk.FindClient("Quorvex")) != xtest::kNoWindow; }, 30000))
        << "no capture window";
    // The window manager frames the window a moment after it shows.
    EXPECT_TRUE(Poll([&] { return desk.Property(frame, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4; }))
        << "the window manager did not frame the window";
    Settled(desk, program.processId());
    const QRect shown = FrameRect(desk, frame);
    Shot(desk, x.Root(), "small-screen-capture-window.png");
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height();
    EXPECT_GT(shown.width(), 900); // made to fit, not shrunk to nothing
}

} // namespace
