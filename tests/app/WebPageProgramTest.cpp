// A web page captured as a user does it: 1-Click Image Capture > Picture Address in the running
// program, the page's address typed into "Capture from URL", Capture. The page, served from
// loopback and larger than the screen both ways, opens in the editor whole, cell for cell, and
// its file is in the capture folder. The browser is loaded only for that capture.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/CellPage.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

bool MapsLibrary(qint64 pid, const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

QStringList PicturesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {"*.png", "*.jpg", "*.bmp", "*.qvi"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

TEST(WebPageProgram, PictureAddressCapturesTheWholePageIntoTheEditor)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    // 3.5 screen heights of 1080, wider than the screen's 1920.
    constexpr int kPageW = 2600, kPageH = 3780;
    QTemporaryDir site;
    ASSERT_TRUE(testsupport::WriteCellPage(site.filePath("cells.html"), kPageW, kPageH));
    testsupport::LoopbackWebServer server(site.path());
    ASSERT_GT(server.m_port, 0);

    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";

    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const programtest::EndsWithTheTest ending(program);
    const qint64 pid = program.processId();
    Window capture = kNone;
    ASSERT_TRUE(Poll([&] { return (capture = desk.FindClient("Quorvex")) != kNone; }, 20000))
        << "no window titled \"Quorvex\" showed";
    programtest::Shot(desk, capture, "web-program-capture-window.png");
    EXPECT_FALSE(MapsLibrary(program.processId(), "libQt6WebEngineCore"));

    // 1-Click Image Capture, Picture Address in its Advanced panel (folded into a button of a
    // narrow window).
    const QString title = QString::fromStdString(desk.Title(capture));
    ASSERT_TRUE(programtest::ClickNamed(desk, pid, title, "1-Click Image Capture", "")) << "no tab";
    desk.Grab(capture).save(ArtifactPath("web-program-image-tab.png"));
    ASSERT_TRUE(programtest::ClickInPanel(desk, pid, title, "Advanced", "Picture Address"));

    Window dialog = kNone;
    ASSERT_TRUE(Poll([&] { return (dialog = desk.FindClient("Capture from URL")) != kNone; }, 20000))
        << "no window titled \"Capture from URL\" showed";
    ASSERT_TRUE(Poll([&] { return desk.Active() == dialog; })) << "the address window did not take the keyboard";
    programtest::Handled(desk, pid);
    desk.Press(XK_a, XK_Control_L);
    desk.Type(server.Url("cells.html"));
    programtest::Shot(desk, dialog, "web-program-address.png");
    desk.Press(XK_Return);

    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = desk.FindClient("Quorvex Painter")) != kNone; }, 60000))
        << "no editor";
    EXPECT_TRUE(MapsLibrary(program.processId(), "libQt6WebEngineCore"));
    programtest::Shot(desk, editor, "web-program-editor.png");

    // The file in the capture folder is the page, every cell at its place.
    const QStringList pictures = PicturesUnder(qEnvironmentVariable("QUORVEX_HOME"));
    ASSERT_EQ(pictures.size(), 1) << pictures.join(' ').toStdString();
    const QImage page(pictures[0]);
    ASSERT_EQ(page.size(), QSize(kPageW, kPageH)) << pictures[0].toStdString();
    int wrong = 0;
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x)
            wrong += (page.pixel(x, y) & 0xFFFFFF) != (testsupport::CellColour(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);

    program.terminate();
    program.waitForFinished(10000);
}
