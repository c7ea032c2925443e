// The capture overlay's element tool as a user meets it: 1-Click Image Capture > Object in the
// running program over a GTK window; the pointer on the window's entry frames the entry, and a
// click opens the editor with a picture of the entry's size.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

// Xlib last: its macros clash with the names above.
#include "tests/common/XDesktop.h"
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

enum GtkWidget { Usable, Locked, Entry, Label, List };

QStringList PicturesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {"*.png", "*.jpg", "*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

void MoveTo(xtest::Desktop& desk, QPoint p)
{
    XTestFakeMotionEvent(desk.d, -1, p.x(), p.y(), CurrentTime);
    XSync(desk.d, False);
}

void ClickHere(xtest::Desktop& desk)
{
    XTestFakeButtonEvent(desk.d, 1, True, CurrentTime);
    XTestFakeButtonEvent(desk.d, 1, False, CurrentTime);
    XSync(desk.d, False);
}

} // namespace

TEST(ElementOverlayProgram, TheElementToolFramesTheEntry)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start(QStringLiteral(ACCESS_WIDGETS)), "");
    ASSERT_EQ(bus.StartAnother("/usr/bin/python3", {QStringLiteral(GTK_ELEMENTS), "1000", "300"}, 5), "");
    const QRect entry = bus.otherRects[Entry];
    // The bus's own Qt window would stand over the capture window's ribbon.
    kill(pid_t(bus.WidgetsPid()), SIGKILL);

    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window capture = kNone;
    ASSERT_TRUE(Poll([&] { return (capture = desk.FindClient("Quorvex")) != kNone; }, 20000));
    QThread::msleep(800);
    const QString home = qEnvironmentVariable("QUORVEX_HOME");

    // 1-Click Image Capture > Object.
    desk.Click(capture, 191, 34);
    QThread::msleep(500);
    desk.Click(capture, 404, 100);
    QThread::msleep(2500); // the overlay freezes the screen and reads the windows
    MoveTo(desk, entry.center() + QPoint(-20, 0));
    QThread::msleep(300);
    MoveTo(desk, entry.center());
    QThread::msleep(1000);
    desk.Grab(x.Root()).save(ArtifactPath("element-overlay-entry.png"));
    ClickHere(desk);
    ASSERT_TRUE(Poll([&] { return PicturesUnder(home).size() == 1; }, 20000)) << "no picture";
    EXPECT_EQ(QImage(PicturesUnder(home).first()).size(), entry.size());
    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = desk.FindClient("Quorvex Painter")) != kNone; }, 20000));
    QThread::msleep(500);
    desk.Grab(editor).save(ArtifactPath("element-overlay-editor.png"));
    program.terminate();
    program.waitForFinished(10000);
}
