// Recording as a user does it in the program started by itself, with a fresh home, under a window
// manager, on a machine without a sound input (an ALSA configuration whose default device cannot
// be opened, whatever the machine has): Video mode, the Region input, Capture and a 320 x 240
// region dragged over a patterned window, Start, Stop. A new video profile records sound, so the
// recording goes on without it and says so once; the AVI holds a video stream alone with the
// pattern in its first frame, the preview plays it and its File output writes a copy. Then the
// options button, Record Audio unticked, OK: the next recording says nothing. A fixed region whose
// starting point is typed into the Region page, Capture at once: the recording is of that place.
// Buttons are found by the names the program publishes on the accessibility bus.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"
#include "tests/platform/MediaTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include "tests/app/RecordedPattern.h"

namespace {

using xtest::Poll;
constexpr Window kNone = xtest::kNoWindow;
constexpr int kX = 60, kY = 70, kW = 320, kH = 240;
constexpr uint8_t kTag = 0x33;

using xtest::ScreenRect;

// Clicks the named control of the window (a button unless another kind is given), and lets the
// program handle the click (told the moment it is sent when asked); false when the window shows
// none. The grid is 10 x 10: the capture window's mode buttons fall between the points of a
// coarser one.
bool ClickNamed(xtest::Desktop& desk, Window w, qint64 pid, const QString& name, const QString& kind = "button",
                const std::function<void()>& clicked = {})
{
    std::optional<QRect> place;
    if (!Poll([&] { return (place = xtest::NamedPlace(desk, w, pid, name, kind, 10)).has_value(); }, 15000))
        return false;
    desk.Click(desk.x.Root(), place->center().x(), place->center().y());
    if (clicked)
        clicked();
    programtest::Handled(desk, pid);
    return true;
}

using programtest::Shot;

// A shown managed window of that title other than the ones given.
Window WaitForClient(xtest::Desktop& desk, const std::string& title, int ms = 15000,
                     std::initializer_list<Window> besides = {})
{
    Window w = kNone;
    Poll([&] {
        w = desk.FindClient(title);
        for (Window other : besides)
            if (w == other)
                w = kNone;
        return w != kNone;
    }, ms);
    return w;
}

// What the window manager's close button does.
void CloseWindow(xtest::Desktop& desk, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(desk.d, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;
    XSendEvent(desk.d, desk.x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(desk.d, False);
}

// A drag with the first button, in steps as a hand moves, each handled by the program before the
// next.
void Drag(xtest::Desktop& desk, qint64 pid, QPoint from, QPoint to)
{
    XTestFakeMotionEvent(desk.d, -1, from.x(), from.y(), CurrentTime);
    XSync(desk.d, False);
    programtest::Handled(desk, pid);
    XTestFakeButtonEvent(desk.d, 1, True, CurrentTime);
    XSync(desk.d, False);
    programtest::Handled(desk, pid);
    for (int i = 1; i <= 10; ++i) {
        XTestFakeMotionEvent(desk.d, -1, from.x() + (to.x() - from.x()) * i / 10,
                             from.y() + (to.y() - from.y()) * i / 10, CurrentTime);
        XSync(desk.d, False);
        programtest::Handled(desk, pid);
    }
    XTestFakeButtonEvent(desk.d, 1, False, CurrentTime);
    XSync(desk.d, False);
}

// The sound message windows ("Confirm", a remembered-answer prompt) met so far.
struct Messages
{
    QSet<Window> seen;
    // Closes a message window that is up with its OK, as a user does, and says whether there was
    // one.
    bool CloseAny(xtest::Desktop& desk, qint64 pid, const char* shot)
    {
        const Window w = desk.FindClient("Confirm");
        if (w == kNone)
            return false;
        if (!seen.contains(w)) {
            seen.insert(w);
            Shot(desk, w, shot);
        }
        if (!ClickNamed(desk, w, pid, "OK")) {
            ADD_FAILURE() << "the message has no OK";
            CloseWindow(desk, w);
        }
        Poll([&] { return desk.x.MapState(w) != IsViewable; }, 5000);
        return true;
    }
};

// What a user saw of one recording.
struct Recording
{
    bool recorded = false;
    bool previewShowedThePattern = false;
    bool copied = false;
    double clickedSeconds = 0; // from the Start click to the Stop click
};

// Pixels of the window that show the pattern (its blue tag, after the codec's 5 bits a channel).
int PatternPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            count += std::abs(qBlue(p) - kTag) <= 8 && (qRed(p) > 16 || qGreen(p) > 16);
        }
    return count;
}

// Start in the recorder window, three seconds from the click closing whatever message comes on
// the way (the recording goes on under it), Stop: the preview window that follows (none when none
// came), and the seconds from the Start click to the Stop click.
Window RecordUntilStopped(xtest::Desktop& desk, Window recorder, qint64 pid, Messages& messages,
                          const std::string& tag, double& clickedSeconds)
{
    QElapsedTimer recording;
    recording.start();
    qint64 started = 0, stopped = 0;
    EXPECT_TRUE(ClickNamed(desk, recorder, pid, "Start", "button", [&] { started = recording.elapsed(); }));
    Poll([&] {
        messages.CloseAny(desk, pid, ("recorder-program-message-" + tag + ".png").c_str());
        return recording.elapsed() - started > 3000;
    }, 30000);
    messages.CloseAny(desk, pid, ("recorder-program-message-late-" + tag + ".png").c_str());
    EXPECT_TRUE(ClickNamed(desk, recorder, pid, "Stop", "button", [&] { stopped = recording.elapsed(); }));
    clickedSeconds = double(stopped - started) / 1000.0;
    return WaitForClient(desk, "Preview Video");
}

// Cancel leaves the preview; its question is answered Yes (its default button).
void LeavePreview(xtest::Desktop& desk, Window preview, qint64 pid)
{
    EXPECT_TRUE(ClickNamed(desk, preview, pid, "Cancel"));
    EXPECT_TRUE(Poll([&] {
        const Window active = desk.Active();
        return active != kNone && active != preview && desk.IsDialog(active);
    })) << "Cancel asked no question";
    programtest::Handled(desk, pid);
    desk.Press(XK_Return);
    EXPECT_TRUE(Poll([&] { return desk.x.MapState(preview) != IsViewable; }, 10000)) << "the preview stayed";
}

// One recording from the capture window's Capture button to the preview left with Cancel and
// Yes; the preview's File output first when a copy is asked for. Every message window met is
// closed and counted.
Recording RecordOnce(xtest::Desktop& desk, Window frame, qint64 pid, Messages& messages, const QString& copy,
                     const std::string& tag)
{
    Recording r;
    EXPECT_TRUE(desk.MakeActive(frame));
    if (!ClickNamed(desk, frame, pid, "Capture")) {
        ADD_FAILURE() << "no Capture button";
        return r;
    }
    // The frozen screen: the area is dragged over the pattern.
    if (!Poll([&] { return desk.ProgramPopup() != kNone; }, 10000)) {
        ADD_FAILURE() << "Capture showed no frozen screen";
        return r;
    }
    programtest::Handled(desk, pid);
    Drag(desk, pid, {kX, kY}, {kX + kW, kY + kH});
    const Window recorder = WaitForClient(desk, "Quorvex Recorder");
    if (recorder == kNone) {
        ADD_FAILURE() << "no recorder window after the drag";
        return r;
    }
    Shot(desk, recorder, ("recorder-program-" + tag + ".png").c_str());
    const Window preview = RecordUntilStopped(desk, recorder, pid, messages, tag, r.clickedSeconds);
    if (preview == kNone) {
        ADD_FAILURE() << "Stop showed no preview";
        return r;
    }
    r.recorded = true;
    r.previewShowedThePattern = Poll([&] { return PatternPixels(desk.Grab(preview)) > kW * kH / 8; }, 10000);
    Shot(desk, preview, ("preview-program-" + tag + ".png").c_str());
    if (!copy.isEmpty() && ClickNamed(desk, preview, pid, "File")) {
        const Window save = WaitForClient(desk, "Save As");
        if (save != kNone && Poll([&] { return desk.Active() == save; })) {
            desk.Press(XK_a, XK_Control_L);
            desk.Type(copy);
            // Again while the prompt shows: the first Return may go to the name's completion list.
            for (int attempt = 0; attempt < 3 && desk.x.MapState(save) == IsViewable; ++attempt) {
                programtest::Handled(desk, pid);
                desk.Press(XK_Return);
                programtest::Handled(desk, pid);
            }
            r.copied = Poll([&] { return QFileInfo(copy).size() > 0; }, 30000);
        }
    }
    LeavePreview(desk, preview, pid);
    return r;
}

// The program on a desktop with a window manager and an accessibility bus, on a machine whose sound
// input cannot be opened (an ALSA configuration whose default device is missing, whatever the
// machine has), with a window of the test pattern at x, y; its capture window in Video mode with
// the Region input shown.
struct ProgramInVideoRegion
{
    testsupport::AccessibilityBus bus;
    QTemporaryDir dir;
    xtest::Connection x;
    xtest::Desktop desk{x};
    QProcess program;
    qint64 pid = 0;
    Window frame = kNone;
    QString captures;

    ~ProgramInVideoRegion()
    {
        program.terminate();
        program.waitForFinished(20000);
    }

    // Empty when all is up, else what failed.
    std::string Start(int x0, int y0, const char* shot)
    {
        if (const QString why = testsupport::StartWindowManager(); !why.isEmpty())
            return why.toStdString();
        if (const QString why = bus.Start({}); !why.isEmpty())
            return why.toStdString();
        if (!Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
            return "no accessibility bus";
        const QString alsaConf = dir.filePath("asound.conf");
        QFile conf(alsaConf);
        if (!conf.open(QIODevice::WriteOnly))
            return "cannot write the ALSA configuration";
        conf.write("pcm.!default { type hw card 31 device 0 }\n");
        conf.close();

        xtest::WindowSpec spec = xtest::Spec(x0, y0, kW, kH);
        spec.tag = kTag;
        spec.overrideRedirect = true;
        XLowerWindow(x.d, x.Create(spec)); // under the program's windows, seen while they hide
        XSync(x.d, False);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("ALSA_CONFIG_PATH", alsaConf);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        programtest::UntickTipsAtStart(); // not about the tip
        program.start(QUORVEX_PROGRAM, {});
        if (!program.waitForStarted(10000))
            return "the program did not start";
        pid = program.processId();
        captures = testsupport::CaptureFolder();

        if (!Poll([&] { return (frame = desk.FindClient("Quorvex")) != kNone; }, 30000))
            return "no capture window";
        if (!desk.MakeActive(frame))
            return "the capture window cannot be made active";
        // The mode buttons are checked like boxes.
        if (!ClickNamed(desk, frame, pid, "Video Capture", "check box"))
            return "no Video mode button";
        if (!ClickNamed(desk, frame, pid, "Region", "list item"))
            return "no Region input";
        Shot(desk, frame, shot);
        return {};
    }
};

TEST(RecordProgram, WithoutASoundInputTheVideoIsRecordedAloneAndToldOnce)
{
    ProgramInVideoRegion run;
    ASSERT_EQ(run.Start(kX, kY, "capture-window-program-video-region.png"), "");
    xtest::Desktop& desk = run.desk;
    const Window frame = run.frame;
    const qint64 pid = run.pid;
    QTemporaryDir& dir = run.dir;
    const QString& captures = run.captures;
    Messages messages;
    const QString copy = dir.filePath("kept.avi");
    const Recording first = RecordOnce(desk, frame, pid, messages, copy, "without-sound");
    EXPECT_TRUE(first.recorded);
    EXPECT_EQ(messages.seen.size(), 1) << "told exactly once";
    EXPECT_TRUE(first.previewShowedThePattern) << "the preview plays the recording";
    EXPECT_TRUE(first.copied) << "the File output wrote " << copy.toStdString();

    const QStringList avis = QDir(captures).entryList({"*.avi"}, QDir::Files);
    ASSERT_EQ(avis.size(), 1) << captures.toStdString();
    const QString avi = captures + "/" + avis[0];
    auto probe = mediatest::Probe(avi);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["v.height"], QString::number(kH));
    EXPECT_EQ(probe["a.codec_name"], "") << "a video stream only";
    // Recorded from the Start click, at the profile's 5 frames a second, the notice or not.
    EXPECT_NEAR(probe["v.nb_frames"].toDouble(), first.clickedSeconds * 5,
                std::max(3.0, first.clickedSeconds * 5 / 10))
        << first.clickedSeconds << " s between the clicks";
    EXPECT_LE(FirstFrameDifference(avi, kW, kH, kTag), 10) << "the pattern in frame 0";
    EXPECT_TRUE(QDir(captures).entryList({"*.wav"}, QDir::Files).isEmpty()) << "no sound file beside it";
    EXPECT_EQ(mediatest::Probe(copy)["v.width"], QString::number(kW)) << "the copy is the recording";

    // The options button of video mode: Record Audio unticked in "Video Capture Options", OK.
    ASSERT_TRUE(desk.MakeActive(frame));
    ASSERT_TRUE(ClickNamed(desk, frame, pid, "Video Capture Options")) << "no options button";
    const Window sheet = WaitForClient(desk, "Video Capture Options", 15000, {frame});
    ASSERT_NE(sheet, kNone);
    // The sheet's own tree (read by its title, not at its places, where the capture window's
    // objects answer too): its check box by name; OK is its default button.
    ASSERT_TRUE(programtest::ClickNamed(desk, pid, "Video Capture Options", "Record Audio", "check box"))
        << "no Record Audio box";
    ASSERT_TRUE(Poll([&] {
        const auto tree = accessibility::AccessibleWindowTree(pid, "Video Capture Options");
        const auto* box = tree ? programtest::FindNamed(*tree, "Record Audio", "check box") : nullptr;
        return box && !box->checked;
    }, 5000)) << "Record Audio stayed ticked";
    Shot(desk, sheet, "video-capture-options-program.png");
    desk.Press(XK_Return);
    EXPECT_TRUE(Poll([&] { return desk.x.MapState(sheet) != IsViewable; }, 5000)) << "the options sheet stayed";

    const Recording again = RecordOnce(desk, frame, pid, messages, {}, "sound-off");
    EXPECT_TRUE(again.recorded);
    EXPECT_EQ(messages.seen.size(), 1) << "no message the second time";
    EXPECT_EQ(QDir(captures).entryList({"*.avi"}, QDir::Files).size(), 2);
}

// The starting point and size of a fixed region are typed into their fields, which tell nobody of
// a change: Capture right after still records that place, not the one the profile held before.
TEST(RecordProgram, AFixedRegionTypedOnTheRegionPageIsRecordedWhereItWasTyped)
{
    constexpr int kFixedX = 1480, kFixedY = 760;
    ProgramInVideoRegion run;
    ASSERT_EQ(run.Start(kFixedX, kFixedY, "capture-window-program-video-region-fixed.png"), "");
    xtest::Desktop& desk = run.desk;
    const Window frame = run.frame;
    const qint64 pid = run.pid;

    ASSERT_TRUE(ClickNamed(desk, frame, pid, "Fixed Region", "radio button"));
    ASSERT_TRUE(ClickNamed(desk, frame, pid, "Use fixed starting point", "check box"));
    // The size and the point last, each field's text replaced as a hand does.
    const struct
    {
        const char* name;
        int value;
    } fields[] = {{"Width:", kW}, {"Height:", kH}, {"X:", kFixedX}, {"Y:", kFixedY}};
    for (const auto& field : fields) {
        ASSERT_TRUE(ClickNamed(desk, frame, pid, field.name, "text")) << field.name;
        desk.Press(XK_a, XK_Control_L);
        desk.Type(QString::number(field.value));
    }
    Shot(desk, frame, "capture-window-program-fixed-region-typed.png");

    ASSERT_TRUE(ClickNamed(desk, frame, pid, "Capture"));
    const Window recorder = WaitForClient(desk, "Quorvex Recorder");
    ASSERT_NE(recorder, kNone) << "Capture showed no recorder window";
    Shot(desk, desk.x.Root(), "recorder-program-fixed-region.png");
    Messages messages;
    double clickedSeconds = 0;
    const Window preview = RecordUntilStopped(desk, recorder, pid, messages, "fixed-region", clickedSeconds);
    ASSERT_NE(preview, kNone) << "Stop showed no preview";
    LeavePreview(desk, preview, pid);

    const QStringList avis = QDir(run.captures).entryList({"*.avi"}, QDir::Files);
    ASSERT_EQ(avis.size(), 1) << run.captures.toStdString();
    const QString avi = run.captures + "/" + avis[0];
    EXPECT_EQ(mediatest::Probe(avi)["v.width"], QString::number(kW));
    EXPECT_LE(FirstFrameDifference(avi, kW, kH, kTag), 10)
        << "the first frame is not the pattern at " << kFixedX << "," << kFixedY;
}

} // namespace
