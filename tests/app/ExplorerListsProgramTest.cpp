// The shell file lists in the running program: the capture window's Profile List shows the
// profiles folder as thumbnails, follows a profile copied in, and a double click opens one in the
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

// The item pictures of the profile list at the window's bottom: 80 x 60 frames of one colour
// (grey, tinted on the selected item) around a lighter inside, found by their top-left corners.
QList<QPoint> Thumbnails(const QImage& shot)
{
    QList<QPoint> found;
    for (int y = std::max(1, shot.height() - 200); y + 59 < shot.height(); ++y)
        for (int x = 1; x + 79 < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (shot.pixel(x + 79, y) != c || shot.pixel(x, y + 59) != c || shot.pixel(x + 79, y + 59) != c ||
                shot.pixel(x + 40, y) != c || shot.pixel(x, y + 30) != c || shot.pixel(x - 1, y) == c ||
                shot.pixel(x, y - 1) == c || shot.pixel(x + 80, y) == c)
                continue;
            const QRgb inside = shot.pixel(x + 3, y + 3);
            if (qGray(inside) > qGray(c) + 40)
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
