// The shell file lists in the running program: the capture window's Profile List shows the
// profiles folder as the profiles' pictures, follows a profile copied in, and a double click opens one in the
// capture view.

#include "capture/CImageCapture.h"
#include "platform/registry/AppProfile.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/common/XDesktop.h"

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

std::string TitleOf(xtest::Desktop& desk, Window w)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(desk.d, w, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

Window CaptureFrame(xtest::Desktop& desk)
{
    return desk.Find(desk.x.Root(), [&](Window w) {
        return TitleOf(desk, w).find("Quorvex") != std::string::npos && desk.x.MapState(w) == IsViewable;
    });
}

// The pictures of the image profiles at the window's bottom: 80 x 60, a red gradient from
// 0xA00000 at the top to 0x500000 at the bottom (the selected one tinted), found by their
// top-left corners.
QList<QPoint> Thumbnails(const QImage& shot)
{
    const auto near = [](QColor a, QColor b, int redDrop) {
        return std::abs(a.red() - redDrop - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    };
    QList<QPoint> found;
    for (int y = std::max(1, shot.height() - 200); y + 59 < shot.height(); ++y)
        for (int x = 1; x + 80 < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() - c.green() < 80 || near(c, shot.pixelColor(x - 1, y), 0) || near(c, shot.pixelColor(x, y - 1), 0) ||
                !near(c, shot.pixelColor(x + 78, y), 0) || near(c, shot.pixelColor(x + 80, y), 0))
                continue;
            // The bottom is darker by the gradient's 0x50 (0x38 where the selection tints it).
            const QColor bottom = shot.pixelColor(x + 78, y + 58);
            if (c.red() - bottom.red() >= 0x30 && std::abs(c.green() - bottom.green()) <= 6)
                found << QPoint(x, y);
        }
    return found;
}

} // namespace

TEST(ExplorerListsProgram, TheProfileListShowsTheProfilesAsThumbnailsFollowsTheFolderAndOpensOne)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");
    const QString profiles = testsupport::Home() + "/data/Profiles";
    ASSERT_TRUE(QDir().mkpath(profiles));
    for (const char* name : {"office", "web", "screen"}) {
        CImageCapture profile;
        profile.Description = name;
        ASSERT_TRUE(SaveCaptureProfileFile(profiles + "/" + name + ".qvp", &profile));
    }

    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window frame = kNone;
    ASSERT_TRUE(Poll([&] { return (frame = CaptureFrame(desk)) != kNone; }, 20000)) << "no capture window";
    QThread::msleep(500);

    // The Profiles tab of the pane at the bottom brings the list to the front.
    XWindowAttributes size;
    XGetWindowAttributes(x.d, frame, &size);
    desk.Click(frame, 33, size.height - 37);
    QImage shot;
    const bool three = Poll([&] { return Thumbnails(shot = desk.Grab(frame)).size() == 3; }, 10000);
    shot.save(ArtifactPath("program-profile-list.png"));
    ASSERT_TRUE(three) << Thumbnails(shot).size() << " thumbnails";

    // A profile copied into the folder appears.
    ASSERT_TRUE(QFile::copy(profiles + "/web.qvp", profiles + "/zoom.qvp"));
    ASSERT_TRUE(Poll([&] { return Thumbnails(shot = desk.Grab(frame)).size() == 4; }, 5000))
        << Thumbnails(shot).size() << " thumbnails";
    shot.save(ArtifactPath("program-profile-list-4.png"));

    // The rows are in name order: a double click on the second opens "screen" in the capture view.
    QList<QPoint> pictures = Thumbnails(shot);
    std::sort(pictures.begin(), pictures.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    const QPoint second = pictures[1] + QPoint(40, 30);
    desk.Click(frame, second.x(), second.y());
    desk.Click(frame, second.x(), second.y());
    EXPECT_TRUE(Poll([&] { return TitleOf(desk, frame).find("screen") != std::string::npos; }, 5000))
        << TitleOf(desk, frame);
    desk.Grab(frame).save(ArtifactPath("program-profile-opened.png"));

    program.terminate();
    program.waitForFinished(10000);
}
