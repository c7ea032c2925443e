// The program as a user starts it on a desktop with a window manager and a system tray: the
// capture window comes up active with its tray icon docked, the icon hides and shows it, the
// capture hotkeys write the screen to PNG files even where the window stood, and without a tray
// minimising leaves the window iconic and the show/hide hotkey still brings it back.

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "platform/registry/AppProfile.h"
#include "tests/app/ScreenProfile.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/common/XDesktop.h"
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using xtest::Poll;

QStringList PngsIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name))
        paths << folder + "/" + name;
    return paths;
}

using testsupport::ArtifactPath;

using apptest::MakeScreenProfile;

// The program's capture window: the managed client window whose title names the program.
Window CaptureFrame(xtest::Desktop& desk)
{
    return desk.Find(desk.x.Root(), [&](Window w) {
        char* name = nullptr;
        bool found = false;
        if (XFetchName(desk.d, w, &name) && name)
            found = std::string(name).find("Quorvex") != std::string::npos &&
                    desk.x.MapState(w) == IsViewable;
        if (name)
            XFree(name);
        return found;
    });
}

constexpr int kPatternX = 120;
constexpr int kPatternY = 140;
constexpr int kPatternW = 900;
constexpr int kPatternH = 600;

// The written picture shows the pattern window at its place on the screen.
void ExpectPatternIn(const QString& path)
{
    QImage image(path);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    ASSERT_GE(image.width(), kPatternX + kPatternW);
    int mismatches = 0;
    for (int y = 0; y < kPatternH; y += 37)
        for (int x = 0; x < kPatternW; x += 41) {
            const QRgb want = xtest::Pattern(x, y, 0x5A) & 0xFFFFFF;
            if ((image.pixel(kPatternX + x, kPatternY + y) & 0xFFFFFF) != want)
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << path.toStdString();
}

TEST(CaptureWindowProgram, StartsActiveWithItsTrayIconAndCapturesByHotkeyWhereItStood)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    ASSERT_EQ(testsupport::StartSystemTray(), "");
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");

    const QString oneClickFolder = testsupport::TempPath("oneclick");
    const QString currentFolder = testsupport::TempPath("current");
    QDir().mkpath(oneClickFolder);
    QDir().mkpath(currentFolder);
    {
        CImageCapture oneClick;
        MakeScreenProfile(oneClick, oneClickFolder);
        ASSERT_TRUE(oneClick.Save(CaptureSettingsPrefix() + "OneClickImageCapture"));
        CImageCapture current;
        MakeScreenProfile(current, currentFolder);
        ASSERT_TRUE(SaveCaptureProfileFile(testsupport::TempPath("current.qvp"), &current));
    }

    xtest::Connection x;
    xtest::Desktop desk(x);
    xtest::WindowSpec spec = xtest::Spec(kPatternX, kPatternY, kPatternW, kPatternH);
    spec.tag = 0x5A;
    spec.overrideRedirect = true;
    XLowerWindow(x.d, x.Create(spec)); // under the capture window to come
    XSync(x.d, False);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {testsupport::TempPath("current.qvp")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const long pid = long(program.processId());

    Window frame = kNone;
    ASSERT_TRUE(Poll([&] { return (frame = CaptureFrame(desk)) != kNone; }, 20000))
        << "no capture window";
    EXPECT_TRUE(Poll([&] { return desk.WindowProperty(x.Root(), "_NET_ACTIVE_WINDOW") == frame; }))
        << "the capture window is not the active one";

    Window icon = kNone;
    ASSERT_TRUE(Poll([&] { return (icon = desk.TrayIcon()) != kNone; })) << "no icon in the tray";
    // The program's hotkeys are grabbed once its view is up.
    ASSERT_TRUE(Poll([&] { return desk.Grabbed(XK_f) && desk.Grabbed(XK_s); }))
        << "hotkeys not grabbed";
    EXPECT_EQ(desk.Answered(pid), "") << "the window paints its controls";
    desk.Grab(frame).save(ArtifactPath("capture-window.png"));
    // The tray shows the program's icon, not an empty square: more than the tray's background
    // and one other colour.
    const QImage docked = desk.Grab(icon);
    docked.save(ArtifactPath("tray-icon.png"));
    QSet<QRgb> colours;
    for (int yy = 0; yy < docked.height(); ++yy)
        for (int xx = 0; xx < docked.width(); ++xx)
            colours.insert(docked.pixel(xx, yy));
    EXPECT_GT(colours.size(), 2) << "the tray icon draws " << colours.size() << " colours";

    // Moved elsewhere (as a user drags it), the window comes back there after being hidden by
    // the tray icon and after each capture, not where the window manager would place it anew.
    const auto rootPosition = [&] {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(x.d, frame, x.Root(), 0, 0, &rx, &ry, &child);
        return QPoint(rx, ry);
    };
    const QPoint placed = rootPosition();
    XMoveWindow(x.d, frame, placed.x() + 37, placed.y() + 23);
    XSync(x.d, False);
    QPoint moved;
    ASSERT_TRUE(Poll([&] { return (moved = rootPosition()) != placed; })) << "the window did not move";

    // The tray icon hides the window and brings it back.
    desk.Click(icon);
    EXPECT_TRUE(Poll([&] { return x.MapState(frame) == IsUnmapped; }))
        << "the icon did not hide the window";
    QThread::msleep(700); // a second click, not a double click
    desk.Click(icon);
    EXPECT_TRUE(Poll([&] { return x.MapState(frame) == IsViewable; }))
        << "the icon did not show the window";
    EXPECT_TRUE(Poll([&] { return rootPosition() == moved; }))
        << "shown again at " << rootPosition().x() << "," << rootPosition().y() << ", not at "
        << moved.x() << "," << moved.y();

    // Ctrl+Shift+F: the one-click profile; Ctrl+Shift+S: the current profile.
    struct Case
    {
        KeySym key;
        QString folder;
    };
    for (const Case& c : {Case{XK_f, oneClickFolder}, Case{XK_s, currentFolder}}) {
        ASSERT_TRUE(Poll([&] { return x.MapState(frame) == IsViewable; })) << "the capture window did not show again";
        EXPECT_EQ(desk.Answered(pid), "") << "the window paints itself";
        // The capture window stands over part of the pattern.
        const QImage screen = desk.Grab(x.Root());
        int covered = 0;
        for (int y = 0; y < kPatternH; y += 37)
            for (int xx = 0; xx < kPatternW; xx += 41)
                covered += (screen.pixel(kPatternX + xx, kPatternY + y) & 0xFFFFFF) != (xtest::Pattern(xx, y, 0x5A) & 0xFFFFFF);
        ASSERT_GT(covered, 20) << "the capture window does not cover the pattern";
        desk.Chord(c.key);
        ASSERT_TRUE(Poll([&] { return PngsIn(c.folder).size() == 1; }, 20000))
            << "no picture in " << c.folder.toStdString();
        ExpectPatternIn(PngsIn(c.folder)[0]);
        EXPECT_TRUE(Poll([&] { return x.MapState(frame) == IsViewable; }))
            << "the window stayed hidden";
        EXPECT_TRUE(Poll([&] { return rootPosition() == moved; }))
            << "back at " << rootPosition().x() << "," << rootPosition().y() << " after a capture";
        EXPECT_EQ(PngsIn(c.folder).size(), 1);
    }

    // Without a tray, minimising leaves the window iconic, and Ctrl+Shift+X hides and shows it.
    XKillClient(x.d, desk.TrayOwner());
    XSync(x.d, False);
    ASSERT_TRUE(Poll([&] { return desk.TrayOwner() == kNone; })) << "the tray icon stayed";
    EXPECT_EQ(desk.Answered(pid), "") << "the program learns the tray is gone";
    desk.Minimise(frame);
    EXPECT_TRUE(Poll([&] { return desk.WmState(frame) == IconicState; })) << "not iconic";
    EXPECT_EQ(desk.Answered(pid), "") << "the program handles its minimising";
    EXPECT_EQ(desk.WmState(frame), IconicState) << "the window left the screen without a tray";
    desk.Chord(XK_x);
    EXPECT_TRUE(Poll([&] { return desk.WmState(frame) == WithdrawnState; }))
        << "Ctrl+Shift+X did not hide it";
    desk.Chord(XK_x);
    EXPECT_TRUE(Poll([&] { return x.MapState(frame) == IsViewable; }))
        << "Ctrl+Shift+X did not show it";

    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}

} // namespace
