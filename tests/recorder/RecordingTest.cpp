// Recording the screen of the test's own X server: pacing on a test clock, one recording per
// handler read back with ffprobe and ffmpeg, the cursor and a click highlight in the right
// frames, the sound merged beside the video, and a video profile's whole run with its preview.

#include "capture/CVideoCapture.h"
#include "capture/CaptureServices.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "outputs/OutputServices.h"
#include "capturewindows/CSnapShotFrame.h"
#include "platform/media/AviFrameWriter.h"
#include "platform/media/CWaveIn.h"
#include "platform/media/MediaSeams.h"
#include "platform/x11/X11Screen.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/CVideoFile.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/RecorderSeams.h"
#include "recorder/VideoCaptureRun.h"
#include "resources/StringTable.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/RecorderTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include <sys/resource.h>

// Xlib last: its macros clash with Qt's names.
#include "tests/common/XTestWindows.h"

#include <X11/keysym.h>

namespace {

constexpr int kX = 200, kY = 150, kW = 160, kH = 120;
constexpr uint8_t kTag = 0x40;
const RECT kRect{kX, kY, kX + kW, kY + kH};

// The recording's test setting: the patterned window on screen, the profile without sound.
struct Recording
{
    xtest::Connection x;
    CVideoCapture profile;
    QString folder = GetVideoCaptureFolder();
    Recording(DWORD handler = kHandlerDIB, int rate = 5)
    {
        xtest::WindowSpec spec = xtest::Spec(kX, kY, kW, kH);
        spec.tag = kTag;
        spec.overrideRedirect = true;
        x.Create(spec);
        x.WarpPointer(1500, 900); // away from the window unless a test moves it
        profile.IncludeAudio = 0;
        profile.VideoDevice.AutoConfigure = 0;
        profile.VideoDevice.Compressor.fccHandler = handler;
        profile.VideoDevice.FrameRate = rate;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    }
};

// Pixel (x, y) of a top-down BGR frame of the window's size.
uint32_t Rgb(const QByteArray& frame, int x, int y)
{
    const auto* p = reinterpret_cast<const uchar*>(frame.constData()) + (size_t(y) * kW + x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

int ChannelDiff(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int s = 0; s < 24; s += 8)
        most = std::max(most, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return most;
}

// Every coded frame of the file, top-down BGR, in the order written.
std::vector<QByteArray> AllFrames(const QString& path)
{
    return mediatest::DecodedFrames(path, kW, kH);
}

// Waits on the frames the record thread writes (a real clock runs): at most 30 s.
bool WaitForFrame(const CVideoRecorder& recorder, int index)
{
    for (int i = 0; i < 3000 && recorder.GetFrameIndex() < index; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return recorder.GetFrameIndex() >= index;
}

// Waits until that many frames are written: slots a busy machine missed hold none. At most 30 s.
bool WaitForFramesWritten(const CVideoRecorder& recorder, int count)
{
    // The index is read before the missed slots: the recorder counts a slot missed before it
    // moves the index past it, so a count read so is never too high.
    const auto written = [&] {
        const int index = recorder.GetFrameIndex();
        return index + 1 - recorder.GetSkippedPeriods();
    };
    for (int i = 0; i < 3000 && written() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return written() >= count;
}

} // namespace

// At 5 frames a second: a grab of 0.5 s lands 2 slots on with 1 dropped, a quick one waits on
// the clock for the start of its slot (on the grid, so lateness does not add up), a pause
// re-bases the clock and writes an empty sample.
TEST(RecorderPacingTest, FramesLandAtTheIndexOfTheirTime)
{
    Recording r;
    rectest::FakeClock clock;
    CVideoRecorder recorder(r.profile, r.folder, "pace.avi", "pace.wav");
    recorder.SetClock(&clock);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, {}));
    const double start = clock.Now();
    struct Step
    {
        double grabTakes; // seconds the grab lasts before the write
        int withBitmap;
        int index;
        int dropped;
        double sleptTo; // 0: no sleep
    } steps[] = {
        {0.0, 1, 0, 0, 0},
        {0.5, 1, 2, 1, 0},               // 0.5 s = 2 whole periods
        {0.05, 1, 3, 1, start + 0.7},   // waits for the middle of its slot, [0.6, 0.8)
        {0.3, 0, 4, 1, start + 1.0 + 0.2}, // after a pause: re-based, one period, empty sample
    };
    for (const Step& s : steps) {
        clock.Advance(s.grabTakes);
        clock.sleeps.clear();
        ASSERT_EQ(s.withBitmap ? recorder.GrabFrame() : recorder.WriteFrame(0), 1);
        EXPECT_EQ(recorder.GetFrameIndex(), s.index);
        EXPECT_EQ(recorder.GetSkippedPeriods(), s.dropped);
        if (s.sleptTo == 0)
            EXPECT_TRUE(clock.sleeps.empty());
        else {
            ASSERT_EQ(clock.sleeps.size(), 1u) << "one sleep, no spinning";
            EXPECT_NEAR(clock.sleeps[0], s.sleptTo, 1e-9);
        }
    }
    recorder.ReleaseRecorder();
    auto probe = mediatest::Probe(r.folder + "/pace.avi");
    EXPECT_EQ(probe["v.nb_frames"], "5");
    EXPECT_EQ(probe["v.nb_read_packets"], "3");
}

// A recording is as long as the user recorded, a slot counting when more than half of it was
// recorded. At 5 frames a second, stopped 0.85 s after it began: 4 slots, the last one holding
// a frame of its own (grabbed at the stop) though the record thread was still waiting for its
// slot's time. Stopped 0.61 s after it began, just after slot 3 began: 3 slots, and the thread,
// free to run until then, has not written slot 3 early. Nothing comes after the last slot.
TEST(RecorderPacingTest, TheSlotTheStopFallsInGetsAFrameAndNoneComesAfter)
{
    const struct
    {
        double stopAt;
        int frames;
    } cases[] = {{0.85, 4}, {0.61, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        Recording r;
        rectest::FakeClock clock;
        CVideoRecorder recorder(r.profile, r.folder, "stop.avi", "stop.wav");
        recorder.SetClock(&clock);
        ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, {}));
        const double begin = clock.Now();
        clock.SetGate(begin + 0.6);
        ASSERT_TRUE(recorder.BeginRecording());
        // The clock may run to 0.6 s: frames 0, 1 and 2 are written, and the thread waits at
        // the gate for slot 3's time.
        ASSERT_TRUE(clock.WaitAtGate());
        EXPECT_EQ(recorder.GetFrameIndex(), 2);
        clock.Advance(begin + c.stopAt - clock.Now());
        // The gate opens only after the stop has been asked for (the stop waits for the thread).
        {
            rectest::GateOpenerAfterStop opener(clock);
            ASSERT_TRUE(recorder.StopRecording());
        }
        EXPECT_EQ(recorder.GetFrameIndex(), c.frames - 1);
        EXPECT_EQ(recorder.GetSkippedPeriods(), 0);
        recorder.ReleaseRecorder();
        auto probe = mediatest::Probe(r.folder + "/stop.avi");
        EXPECT_EQ(probe["v.nb_frames"], QString::number(c.frames));
        EXPECT_EQ(probe["v.nb_read_packets"], QString::number(c.frames));
        const std::vector<QByteArray> frames = AllFrames(r.folder + "/stop.avi");
        ASSERT_EQ(frames.size(), size_t(c.frames));
        for (int y = 0; y < kH; y += 9)
            for (int x = 0; x < kW; x += 9)
                ASSERT_EQ(Rgb(frames.back(), x, y), xtest::Pattern(x, y, kTag)) << x << "," << y;
    }
}

// Single-frame mode: one frame per start or resume, a pause notice (-2) after each.
TEST(RecorderPacingTest, SingleFrameModePausesAfterEveryFrame)
{
    Recording r;
    r.profile.VideoDevice.CaptureMode = 1;
    rectest::FakeClock clock;
    rectest::Notices notices;
    CVideoRecorder recorder(r.profile, r.folder, "single.avi", "single.wav");
    recorder.SetClock(&clock);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, notices.Poster()));
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(notices.WaitFor(-2, 1));
    EXPECT_EQ(recorder.GetFrameIndex(), 0);
    ASSERT_TRUE(recorder.ResumeRecording());
    ASSERT_TRUE(notices.WaitFor(-2, 2));
    // The resume writes an empty sample, then the next frame.
    EXPECT_EQ(recorder.GetFrameIndex(), 2);
    ASSERT_TRUE(recorder.StopRecording());
    const auto got = notices.Snapshot();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(intptr_t(-2), intptr_t(0)));
    EXPECT_EQ(got[2], std::make_pair(intptr_t(0), intptr_t(0)));
}

// A first frame that cannot be written: the message once, the notice (-1, 0), the thread ends.
TEST(RecorderPacingTest, AFailedFirstWriteEndsTheRecording)
{
    Recording r;
    testsupport::AnswerPrompts prompts;
    rectest::Notices notices;
    ASSERT_TRUE(QDir().mkpath(r.folder + "/blocked.avi.part")); // the file cannot be made
    CVideoRecorder recorder(r.profile, r.folder, "blocked.avi", "blocked.wav");
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, notices.Poster()));
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(notices.WaitFor(0));
    const auto got = notices.Snapshot();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(intptr_t(-1), intptr_t(0)));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, LoadStringText(15276));
    recorder.ReleaseRecorder();
    EXPECT_FALSE(QFile::exists(r.folder + "/blocked.avi"));
}

// A record window that goes away makes the next grab fail: (-1, 0).
TEST(RecorderPacingTest, ADestroyedRecordWindowEndsTheRecording)
{
    Recording r;
    xtest::Connection own;
    const Window target = own.Create(xtest::Spec(600, 500, 64, 48));
    testsupport::AnswerPrompts prompts;
    rectest::Notices notices;
    CVideoRecorder recorder(r.profile, r.folder, "gone.avi", "gone.wav");
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{target, {}, true}, notices.Poster()));
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(WaitForFrame(recorder, 0));
    XDestroyWindow(own.d, target);
    XSync(own.d, False);
    ASSERT_TRUE(notices.WaitFor(-1));
    recorder.ReleaseRecorder();
    // What was recorded before stays playable.
    EXPECT_EQ(mediatest::Probe(r.folder + "/gone.avi")["v.width"], "64");
}

namespace {

struct HandlerCase
{
    DWORD handler;
    const char* tag;
    int maxDiff;
};

class HandlerRecordingTest : public ::testing::TestWithParam<HandlerCase>
{
};

std::string HandlerName(const ::testing::TestParamInfo<HandlerCase>& info)
{
    const DWORD h = info.param.handler;
    return std::string(1, char(h)) + char(h >> 8) + char(h >> 16);
}

} // namespace

// The window recorded at 20 frames a second: size, tag and slotCount as written; the first frame is
// the window's pattern; the cursor is drawn and a left click shows its highlight in the five
// frames after it, not in the sixth.
TEST_P(HandlerRecordingTest, RecordsTheWindowWithCursorAndClick)
{
    const HandlerCase c = GetParam();
    Recording r(c.handler, 20);
    r.profile.CursorOptions.CursorMethod = CCursorOptions::ActualCursor;
    r.profile.LeftClickHighlight.Highlight = 1;
    r.profile.LeftClickHighlight.ShapeSize = 16;
    r.profile.LeftClickHighlight.ShapeColor = 0x00FF0000; // blue
    const int cx = 130, cy = 95; // the cursor, in the window
    r.x.WarpPointer(kX + cx, kY + cy);
    CVideoRecorder recorder(r.profile, r.folder, "hand.avi", "hand.wav");
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, {}));
    recorder.OnLeftClick();
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(WaitForFramesWritten(recorder, 7));
    ASSERT_TRUE(recorder.StopRecording());
    const int slotCount = recorder.GetFrameIndex() + 1, dropped = recorder.GetSkippedPeriods();
    recorder.ReleaseRecorder();

    const QString path = r.folder + "/hand.avi";
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["v.height"], QString::number(kH));
    EXPECT_EQ(probe["v.codec_tag_string"], c.tag);
    EXPECT_EQ(probe["v.nb_frames"], QString::number(slotCount));
    EXPECT_EQ(probe["v.nb_read_packets"], QString::number(slotCount - dropped));

    const std::vector<QByteArray> frames = AllFrames(path);
    ASSERT_GE(frames.size(), 7u);
    // The pattern away from the cursor: red is x, green y, blue the window's tag.
    int most = 0;
    for (int y = 0; y < 70; y += 3)
        for (int x = 0; x < 100; x += 3)
            most = std::max(most, ChannelDiff(Rgb(frames[0], x, y), xtest::Pattern(x, y, kTag)));
    EXPECT_LE(most, c.maxDiff);
    // The highlight: blue around the cursor in frames 0 to 4, gone from frame 5.
    auto blueAround = [&](const QByteArray& f) {
        int n = 0;
        for (int y = cy - 8; y < cy + 8; ++y)
            for (int x = cx - 8; x < cx + 8; ++x)
                n += ChannelDiff(Rgb(f, x, y), 0x0000FF) <= c.maxDiff + 8;
        return n;
    };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_GT(blueAround(frames[i]), 30) << "frame " << i;
    EXPECT_EQ(blueAround(frames[5]), 0);
    // The cursor: pixels near its hot spot that are not the pattern.
    int cursor = 0;
    for (int y = cy - 10; y < cy + 16; ++y)
        for (int x = cx - 10; x < std::min(kW, cx + 16); ++x)
            cursor += ChannelDiff(Rgb(frames[5], x, y), xtest::Pattern(x, y, kTag)) > c.maxDiff + 20;
    EXPECT_GT(cursor, 10);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerRecordingTest,
                         ::testing::Values(HandlerCase{kHandlerDIB, "[0][0][0][0]", 0},
                                           HandlerCase{kHandlerMSVC, "MSVC", 10},
                                           HandlerCase{kHandlerMJPG, "MJPG", 40}),
                         HandlerName);

// The sound of a recording, merged after it: PCM 8000 Hz mono as long as the video; without
// IncludeAudio there is no WAV file and nothing to merge; a refused format says so and does not
// start.
TEST(RecorderSoundTest, MergesTheToneBesideTheVideo)
{
    Recording r;
    r.profile.IncludeAudio = 1;
    rectest::FakeClock clock;
    SetMediaSeams({[&] { return std::make_unique<rectest::ToneSource>(clock); }});
    rectest::Notices notices;
    CVideoRecorder recorder(r.profile, r.folder, "sound.avi", "sound.wav");
    recorder.SetClock(&clock);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, notices.Poster()));
    ASSERT_TRUE(recorder.HasSound());
    clock.SetGate(clock.Now() + 2.0);
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(clock.WaitAtGate());
    ASSERT_TRUE(recorder.PauseRecording());
    clock.SetGate(1e300);
    ASSERT_TRUE(notices.WaitFor(-2));
    // The time recorded when the pause came; the sound was asked to pause then too.
    const double videoSeconds = (recorder.GetFrameIndex() + 1) / 5.0;
    ASSERT_TRUE(recorder.StopRecording());
    recorder.ReleaseRecorder();
    ASSERT_TRUE(QFile::exists(r.folder + "/sound.wav"));
    ASSERT_TRUE(MergeAudioIntoVideo("sound.wav", "sound.avi"));
    EXPECT_FALSE(QFile::exists(r.folder + "/sound.wav"));
    auto probe = mediatest::Probe(r.folder + "/sound.avi");
    EXPECT_EQ(probe["a.codec_name"], "pcm_s16le");
    EXPECT_EQ(probe["a.sample_rate"], "8000");
    EXPECT_EQ(probe["a.channels"], "1");
    // The sound runs until the stop and is kept whole, however far behind its worker was (a
    // busy machine): the video's last frame period (0.2 s) is all it may lack.
    EXPECT_NEAR(mediatest::AudioSeconds(r.folder + "/sound.avi", 8000, 1), videoSeconds, 0.21);
    SetMediaSeams({});
}

// The notice of a recording without sound, with the device's reason.
QString NoSoundText(const QString& reason)
{
    return "No sound input could be opened (" + reason + "); the video is recorded without sound.";
}

// Without IncludeAudio nothing is asked and no WAV is made. A sound input that refuses the format
// leaves a recording of the video alone, told once with the device's reason through the
// silenceable prompt; once silenced it is not told again.
TEST(RecorderSoundTest, NoSoundWithoutIncludeAudioAndARefusedFormatRecordsTheVideoAlone)
{
    Recording r;
    rectest::FakeClock clock;
    SetMediaSeams({[&] { return std::make_unique<rectest::ToneSource>(clock, false); }});
    testsupport::AnswerPrompts prompts;
    {
        CVideoRecorder recorder(r.profile, r.folder, "quiet.avi", "quiet.wav");
        recorder.SetClock(&clock);
        ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, {}));
        EXPECT_FALSE(recorder.HasSound());
        ASSERT_EQ(recorder.GrabFrame(), 1);
        recorder.StopRecording();
        recorder.ReleaseRecorder();
        EXPECT_FALSE(QFile::exists(r.folder + "/quiet.wav"));
        EXPECT_EQ(mediatest::Probe(r.folder + "/quiet.avi")["a.codec_name"], "");
    }
    EXPECT_TRUE(prompts.asked.empty());

    r.profile.IncludeAudio = 1;
    for (const bool silenced : {false, true}) {
        SCOPED_TRACE(silenced ? "silenced" : "first time");
        const QString name = silenced ? "silenced" : "refused";
        prompts.asked.clear();
        CVideoRecorder recorder(r.profile, r.folder, name + ".avi", name + ".wav");
        recorder.SetClock(&clock);
        ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, {}));
        EXPECT_FALSE(recorder.HasSound());
        ASSERT_TRUE(recorder.BeginRecording());
        ASSERT_TRUE(WaitForFrame(recorder, 0));
        ASSERT_TRUE(recorder.StopRecording());
        recorder.ReleaseRecorder();
        if (silenced) {
            EXPECT_TRUE(prompts.asked.empty());
        } else {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_EQ(prompts.asked[0].text, NoSoundText("test device: format refused"));
            EXPECT_TRUE(prompts.asked[0].offerDontAskAgain);
        }
        EXPECT_FALSE(QFile::exists(r.folder + "/" + name + ".wav"));
        auto probe = mediatest::Probe(r.folder + "/" + name + ".avi");
        EXPECT_EQ(probe["v.width"], QString::number(kW));
        EXPECT_EQ(probe["a.codec_name"], "");
        // The user ticks "Don't display this message again" the next time it is asked.
        if (!silenced) {
            testsupport::AnswerPrompts silence([](const PromptRequest& request) {
                PromptAnswer answer = SafeAnswer(request);
                answer.dontAskAgain = true;
                return answer;
            });
            CVideoRecorder again(r.profile, r.folder, "again.avi", "again.wav");
            again.SetClock(&clock);
            ASSERT_TRUE(again.StartRecorder(RecordArea{0, kRect, true}, {}));
            EXPECT_TRUE(silence.asked.empty()) << "told once the recording has begun";
            ASSERT_TRUE(again.BeginRecording());
            ASSERT_EQ(silence.asked.size(), 1u);
            ASSERT_TRUE(again.StopRecording());
        }
    }
    SetMediaSeams({});
}

namespace {

// The recorder's part of the program's wiring: video profiles record through it, and video
// lists make its file output.
void InstallRecorder()
{
    CaptureServices capture;
    capture.recordVideo = RunVideoCapture;
    capture.configureVideo = ConfigureVideoCapture;
    SetCaptureServices(std::move(capture));
    OutputServices outputs;
    outputs.videoFile = [] { return new CVideoFile; };
    SetOutputServices(std::move(outputs));
}

// A recorder window for the tests: records the rectangle until a few frames are written.
int RecordSomeFrames(CVideoRecorder& recorder, const RECT& rc)
{
    if (!recorder.StartRecorder(RecordArea{0, rc, true}, {}) || !recorder.BeginRecording())
        return IDCANCEL;
    WaitForFrame(recorder, 2);
    recorder.StopRecording();
    return IDOK;
}

void UseFixedRegion(CVideoCapture& profile)
{
    profile.Input = VideoInput::Region;
    CRegionOptions* region = profile.GetRegionOptions();
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    region->StartX = kX;
    region->StartY = kY;
    region->Width = kW;
    region->Height = kH;
}

// Ends the preview if it is still open a minute from now, failing the test, so that no test
// waits on a dialog for ever.
void EndPreviewAfterAMinute(CDlgPreviewVideo& dialog)
{
    QWidget* widget = dialog.GetSafeHwnd();
    QTimer::singleShot(60000, widget, [widget] {
        if (auto* open = dynamic_cast<CDlgPreviewVideo*>(CWnd::FromHandle(widget))) {
            ADD_FAILURE() << "the preview was still open a minute later";
            open->EndDialog(IDCANCEL);
        }
    });
}

// Runs fn on the preview once it shows a picture of the recording (the player keeps the last one
// on screen, so a poll cannot miss it); a preview that shows none in a minute fails the test and
// is closed instead of waiting forever.
void OnPreview(std::function<void(CDlgPreviewVideo&, const QImage&)> fn)
{
    auto* timer = new QTimer;
    auto* since = new QElapsedTimer;
    since->start();
    QObject::connect(timer, &QTimer::timeout, [timer, since, fn] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = modal ? dynamic_cast<CDlgPreviewVideo*>(CWnd::FromHandle(modal)) : nullptr;
        if (!dialog)
            return;
        const bool shown = dialog->GetShownPictureCount() > 0;
        if (!shown && since->elapsed() < 60000)
            return;
        timer->stop();
        timer->deleteLater();
        delete since;
        if (!shown) {
            ADD_FAILURE() << "the preview showed no picture in a minute";
            dialog->EndDialog(IDCANCEL);
            return;
        }
        EndPreviewAfterAMinute(*dialog);
        fn(*dialog, dialog->GetShownPicture());
    });
    timer->start(50);
}

QAbstractButton* Button(CDlgPreviewVideo& dialog, const QString& name)
{
    for (auto* b : dialog.GetSafeHwnd()->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name)
            return b;
    return nullptr;
}

class CaptureRunTest : public ::testing::TestWithParam<HandlerCase>
{
protected:
    void SetUp() override
    {
        InstallRecorder();
        SetRecorderSeams({[this](CVideoRecorder& recorder, const RECT& rc) {
            ++windows;
            return RecordSomeFrames(recorder, rc);
        }});
    }
    void TearDown() override { SetRecorderSeams({}); }
    int windows = 0;
};

} // namespace

// The profile's run: the preview plays the pattern; "Output Now!" with no output chosen says so
// and stays; with one, the dialog ends and the outputs run on the recording.
TEST_P(CaptureRunTest, PreviewShowsThePatternAndOutputNowRunsTheOutputs)
{
    const HandlerCase c = GetParam();
    Recording r(c.handler, 10);
    UseFixedRegion(r.profile);
    const QString copy = QDir(testsupport::Home()).filePath("copy");
    testsupport::AnswerPrompts prompts;
    QColor seen;
    QString message;
    OnPreview([&](CDlgPreviewVideo& dialog, const QImage& image) {
        seen = image.pixelColor(image.width() * 100 / kW, image.height() * 60 / kH);
        message = dialog.GetPlayerMessage();
        dialog.GetSafeHwnd()->grab().save(
            testsupport::ArtifactPath("preview-video-" + QString::fromStdString(HandlerName({c, 0})) + ".png"));
        Button(dialog, "Output Now!")->click(); // nothing chosen: told, stays open
        auto* file = new CVideoFile;
        file->m_NameTemplate.FileNamingMethod = 1;
        file->m_NameTemplate.Filename = "copy";
        file->m_NameTemplate.SetDirectory(testsupport::Home());
        r.profile.Outputs->AddResult(file);
        Button(dialog, "Output Now!")->click();
    });
    EXPECT_EQ(r.profile.Capture(), TRUE);
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, LoadStringText(59150));
    EXPECT_EQ(message, "");
    // Pixel (100, 60) of the window: red 100, green 60, blue the tag.
    EXPECT_NEAR(seen.red(), 100, 16);
    EXPECT_NEAR(seen.green(), 60, 16);
    EXPECT_NEAR(seen.blue(), kTag, 16);
    EXPECT_EQ(mediatest::Probe(copy + ".avi")["v.codec_tag_string"], c.tag);
}

INSTANTIATE_TEST_SUITE_P(Handlers, CaptureRunTest,
                         ::testing::Values(HandlerCase{kHandlerDIB, "[0][0][0][0]", 0},
                                           HandlerCase{kHandlerMSVC, "MSVC", 10},
                                           HandlerCase{kHandlerMJPG, "MJPG", 40}),
                         HandlerName);

// Cancel asks, and a declined preview runs no output and keeps the recording.
TEST(CaptureRunDeclineTest, DeclinedPreviewRunsNoOutput)
{
    InstallRecorder();
    SetRecorderSeams({RecordSomeFrames});
    Recording r;
    UseFixedRegion(r.profile);
    auto* file = new CVideoFile;
    file->m_NameTemplate.FileNamingMethod = 1;
    file->m_NameTemplate.Filename = "copy";
    file->m_NameTemplate.SetDirectory(testsupport::Home());
    r.profile.Outputs->AddResult(file);
    testsupport::AnswerPrompts prompts([](const PromptRequest&) {
        PromptAnswer a;
        a.result = IDYES;
        return a;
    });
    OnPreview([](CDlgPreviewVideo& dialog, const QImage&) { Button(dialog, "Cancel")->click(); });
    EXPECT_EQ(r.profile.Capture(), FALSE);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, LoadStringText(444));
    EXPECT_FALSE(QFile::exists(QDir(testsupport::Home()).filePath("copy.avi")));
    EXPECT_EQ(QDir(GetVideoCaptureFolder()).entryList({"*.avi"}).size(), 1);
    SetRecorderSeams({});
}

// Inputs that cannot record record nothing and return 1.
TEST(CaptureRunDeclineTest, InputsWithoutAnAreaReturnOne)
{
    InstallRecorder();
    int windows = 0;
    CVideoCapture profile;
    SetRecorderSeams({[&](CVideoRecorder&, const RECT&) {
        ++windows;
        return IDOK;
    }});
    for (int input : {4, 5, 7, 8}) {
        profile.Input = input;
        EXPECT_EQ(profile.Capture(), TRUE) << input;
    }
    EXPECT_EQ(windows, 0);
    SetRecorderSeams({});
}

// A file the player cannot play: the preview says so, and its outputs still run on the file.
TEST(PreviewVideoTest, AnUnplayableFileIsToldAndTheOutputsStillRun)
{
    InstallRecorder();
    const QString bad = QDir(testsupport::Home()).filePath("bad.avi");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    CVideoOutputs outputs;
    auto* file = dynamic_cast<CVideoFile*>(outputs.GetFileOutput());
    ASSERT_NE(file, nullptr);
    file->m_NameTemplate.FileNamingMethod = 1;
    file->m_NameTemplate.Filename = "kept";
    file->m_NameTemplate.SetDirectory(testsupport::Home());
    testsupport::AnswerPrompts prompts([](const PromptRequest&) {
        PromptAnswer a;
        a.result = IDYES;
        return a;
    });
    QString message;
    QTimer timer;
    bool armed = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CDlgPreviewVideo*>(
            CWnd::FromHandle(QApplication::activeModalWidget()));
        if (dialog && !armed) {
            armed = true;
            EndPreviewAfterAMinute(*dialog);
        }
        if (!dialog || dialog->GetPlayerMessage().isEmpty())
            return;
        timer.stop();
        message = dialog->GetPlayerMessage();
        Button(*dialog, "File")->click();
        Button(*dialog, "Cancel")->click();
    });
    timer.start(50);
    CDlgPreviewVideo preview(&outputs, bad);
    EXPECT_EQ(preview.DoModal(), IDCANCEL);
    timer.stop();
    EXPECT_TRUE(message.startsWith("This video cannot be played here")) << message.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(testsupport::Home()).filePath("kept.avi")));
}

// The preview plays the recording: it runs to the end by itself and the time shown reaches the
// recording's length; Play then plays it again from the start, Pause holds the picture shown and
// Play goes on from there.
TEST(PreviewVideoTest, PlaysToTheEndPausesAndPlaysAgain)
{
    InstallRecorder();
    const QString path = QDir(testsupport::Home()).filePath("steps.avi");
    {
        // Two seconds at 5 frames a second, each frame a grey of its own.
        AviFrameWriter writer;
        writer.Open(path);
        COMPVARS choice = CVideoCapture().VideoDevice.Compressor;
        choice.fccHandler = kHandlerMSVC;
        writer.SetCompression(choice, 5);
        for (int i = 0; i < 10; ++i) {
            const std::vector<BYTE> bits(size_t(kW) * kH * 3, BYTE(20 + 20 * i));
            const AviFrame frame{bits.data(), kW, kH, kW * 3, 24};
            ASSERT_EQ(writer.AppendFrame(&frame, i), S_OK);
        }
        ASSERT_TRUE(writer.Close());
    }
    testsupport::AnswerPrompts prompts([](const PromptRequest& request) {
        PromptAnswer a = SafeAnswer(request);
        a.result = IDYES; // leave the preview
        return a;
    });
    auto position = [](CDlgPreviewVideo& d) {
        for (auto* label : d.GetSafeHwnd()->findChildren<QLabel*>())
            if (label->accessibleName() == "Position")
                return label->text();
        return QString();
    };
    int step = 0, shownBefore = 0;
    QString pausedAt;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CDlgPreviewVideo*>(CWnd::FromHandle(QApplication::activeModalWidget()));
        if (!dialog)
            return;
        const int shown = dialog->GetShownPictureCount();
        if (step == 0 && shown > 0) {
            EndPreviewAfterAMinute(*dialog);
            EXPECT_TRUE(Button(*dialog, "Pause")) << "it plays from the start";
            step = 1;
        } else if (step == 1 && !dialog->IsPlaying()) {
            EXPECT_EQ(position(*dialog), "0:02 / 0:02");
            EXPECT_GE(shown, 2);
            dialog->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("preview-ended.png"));
            ASSERT_TRUE(Button(*dialog, "Play"));
            shownBefore = shown;
            Button(*dialog, "Play")->click();
            EXPECT_TRUE(dialog->IsPlaying());
            EXPECT_EQ(position(*dialog), "0:00 / 0:02") << "again from the start";
            step = 2;
        } else if (step == 2 && shown >= shownBefore + 2) {
            ASSERT_TRUE(Button(*dialog, "Pause"));
            Button(*dialog, "Pause")->click();
            EXPECT_FALSE(dialog->IsPlaying());
            EXPECT_TRUE(Button(*dialog, "Play"));
            pausedAt = position(*dialog);
            shownBefore = dialog->GetShownPictureCount();
            dialog->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("preview-paused.png"));
            Button(*dialog, "Play")->click();
            EXPECT_EQ(position(*dialog), pausedAt) << "on from the picture held";
            step = 3;
        } else if (step == 3 && !dialog->IsPlaying()) {
            EXPECT_GT(shown, shownBefore);
            EXPECT_EQ(position(*dialog), "0:02 / 0:02");
            step = 4;
            Button(*dialog, "Cancel")->click();
        }
    });
    timer.start(20);
    CDlgPreviewVideo preview(nullptr, path);
    EXPECT_EQ(preview.DoModal(), IDCANCEL);
    timer.stop();
    EXPECT_EQ(step, 4);
}

namespace {

// While it lives, the process may make no file larger than limit bytes (a disk that is full for
// the files written now); a write past it fails instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit now = m_old;
        now.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &now) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    bool IsSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace

// The disk fills part way through a recording (the file may grow to 200000 bytes, about three
// frames): the write that meets the limit ends the recording (notice (-1, 0), then (0, 0)), the
// user is told once, and the frames before it stay playable although the file's index cannot be
// written either.
TEST(RecorderPacingTest, AWriteRefusedMidRecordingEndsItAndKeepsTheFramesBefore)
{
    Recording r;
    testsupport::AnswerPrompts prompts;
    rectest::FakeClock clock;
    rectest::Notices notices;
    CVideoRecorder recorder(r.profile, r.folder, "full.avi", "full.wav");
    recorder.SetClock(&clock);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, notices.Poster()));
    {
        FileSizeLimit full(200000);
        ASSERT_TRUE(full.IsSet());
        ASSERT_TRUE(recorder.BeginRecording());
        ASSERT_TRUE(notices.WaitFor(0));
        recorder.ReleaseRecorder();
    }
    const auto got = notices.Snapshot();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2], std::make_pair(intptr_t(-1), intptr_t(0)));
    EXPECT_EQ(got.back(), std::make_pair(intptr_t(0), intptr_t(0)));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, LoadStringText(15276));
    EXPECT_FALSE(QFile::exists(r.folder + "/full.avi.part"));
    EXPECT_LE(QFileInfo(r.folder + "/full.avi").size(), 200000);
    // Whole frames decode as the window's pattern; the one the limit cut is lost.
    const std::vector<QByteArray> frames = AllFrames(r.folder + "/full.avi");
    ASSERT_GE(frames.size(), 2u);
    for (const QByteArray& frame : frames)
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 7)
                ASSERT_EQ(Rgb(frame, x, y), xtest::Pattern(x, y, kTag)) << x << "," << y;
}

// A sound device that takes the format but does not start: told once with its reason, and the
// video is recorded alone (no WAV, no sound stream).
TEST(RecorderSoundTest, ASoundDeviceThatDoesNotStartRecordsTheVideoAlone)
{
    Recording r;
    r.profile.IncludeAudio = 1;
    rectest::FakeClock clock;
    SetMediaSeams({[&] { return std::make_unique<rectest::ToneSource>(clock, true, false); }});
    testsupport::AnswerPrompts prompts;
    rectest::Notices notices;
    CVideoRecorder recorder(r.profile, r.folder, "mute.avi", "mute.wav");
    recorder.SetClock(&clock);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, notices.Poster()));
    EXPECT_TRUE(recorder.HasSound());
    EXPECT_TRUE(prompts.asked.empty());
    clock.SetGate(clock.Now() + 0.3);
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(clock.WaitAtGate());
    EXPECT_FALSE(recorder.HasSound());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, NoSoundText("test device: does not start"));
    clock.SetGate(1e300);
    ASSERT_TRUE(recorder.StopRecording());
    recorder.ReleaseRecorder();
    EXPECT_FALSE(QFile::exists(r.folder + "/mute.wav"));
    auto probe = mediatest::Probe(r.folder + "/mute.avi");
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["a.codec_name"], "");
    SetMediaSeams({});
}

// A record window whose client area changes size while recording: the frame keeps its first
// size and the new area is stretched into it, larger or smaller.
TEST(RecorderPacingTest, AResizedRecordWindowIsStretchedIntoTheFrame)
{
    constexpr int w = 64, h = 48;
    const SIZE sizes[] = {{128, 96}, {32, 24}, {96, 24}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        Recording r;
        xtest::Connection own;
        xtest::WindowSpec spec = xtest::Spec(600, 500, w, h);
        spec.overrideRedirect = true;
        const Window target = own.Create(spec);
        rectest::FakeClock clock;
        CVideoRecorder recorder(r.profile, r.folder, "stretch.avi", "stretch.wav");
        recorder.SetClock(&clock);
        ASSERT_TRUE(recorder.StartRecorder(RecordArea{target, {}, true}, {}));
        ASSERT_EQ(recorder.GrabFrame(), 1);
        // The window's background repeats its pattern over a larger window.
        XResizeWindow(own.d, target, unsigned(size.cx), unsigned(size.cy));
        XSync(own.d, False);
        clock.Advance(0.2);
        ASSERT_EQ(recorder.GrabFrame(), 1);
        const FCObjImage& frame = recorder.GetFrame();
        ASSERT_EQ(frame.Width(), w);
        ASSERT_EQ(frame.Height(), h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE* p = frame.GetBits(x, y);
                const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                const int sx = x * size.cx / w, sy = y * size.cy / h;
                wrong += rgb != xtest::Pattern(sx % w, sy % h, spec.tag);
            }
        EXPECT_EQ(wrong, 0);
        recorder.ReleaseRecorder();
        auto probe = mediatest::Probe(r.folder + "/stretch.avi");
        EXPECT_EQ(probe["v.width"], QString::number(w));
        EXPECT_EQ(probe["v.height"], QString::number(h));
        QFile::remove(r.folder + "/stretch.avi");
    }
}

// A sound that cannot be merged (its WAV file was damaged) stays in the capture folder, the
// user is told its name, and the outputs still run on the video.
TEST(CaptureRunSoundTest, AWavThatCannotBeMergedIsKeptAndTheOutputsRun)
{
    InstallRecorder();
    Recording r;
    UseFixedRegion(r.profile);
    r.profile.IncludeAudio = 1;
    r.profile.bEnablePreviewWindow = 0;
    rectest::FakeClock soundClock;
    SetMediaSeams({[&] { return std::make_unique<rectest::ToneSource>(soundClock); }});
    QString wav;
    SetRecorderSeams({[&](CVideoRecorder& recorder, const RECT& rc) {
        const int result = RecordSomeFrames(recorder, rc);
        wav = recorder.GetWavPath();
        QFile f(wav);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20));
        return result;
    }});
    auto* file = new CVideoFile;
    file->m_NameTemplate.FileNamingMethod = 1;
    file->m_NameTemplate.Filename = "copy";
    file->m_NameTemplate.SetDirectory(testsupport::Home());
    r.profile.Outputs->AddResult(file);
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(r.profile.Capture(), TRUE);
    SetRecorderSeams({});
    SetMediaSeams({});
    ASSERT_FALSE(wav.isEmpty());
    EXPECT_TRUE(QFile::exists(wav));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(wav)) << prompts.asked[0].text.toStdString();
    auto probe = mediatest::Probe(QDir(testsupport::Home()).filePath("copy.avi"));
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["a.codec_name"], "");
}

// The fixed region is placed on the frozen screen unless its start position is used: the box of
// the region's size lands centred where the user clicks, and Esc keeps the start position.
TEST(RecordRectTest, AFixedRegionIsPlacedOnTheFrozenScreen)
{
    xtest::Connection x;
    const RECT placed{700 - kW / 2, 500 - kH / 2, 700 + kW / 2, 500 + kH / 2};
    struct Case
    {
        BYTE useStartPosition;
        bool click; // else Esc
        RECT expected;
        bool overlay;
    } cases[] = {
        {0, true, placed, true},
        {0, false, kRect, true},
        {1, false, kRect, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.useStartPosition) << c.click);
        CVideoCapture profile;
        UseFixedRegion(profile);
        profile.GetRegionOptions()->UseStartPosition = c.useStartPosition;
        // The user's steps, each on a tick of its own once the overlay holds the input; an
        // overlay still open after a minute is aborted and fails the test.
        std::vector<std::function<void()>> steps;
        auto move = [&](int px, int py) {
            steps.push_back([&x, px, py] {
                XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
                XSync(x.d, False);
            });
        };
        auto button = [&](bool down) {
            steps.push_back([&x, down] {
                XTestFakeButtonEvent(x.d, 1, down ? True : False, CurrentTime);
                XSync(x.d, False);
            });
        };
        if (c.click) {
            move(690, 490);
            move(700, 500);
            button(true);
            button(false);
        } else {
            steps.push_back([&x] {
                const KeyCode esc = XKeysymToKeycode(x.d, XK_Escape);
                XTestFakeKeyEvent(x.d, esc, True, CurrentTime);
                XTestFakeKeyEvent(x.d, esc, False, CurrentTime);
                XSync(x.d, False);
            });
        }
        size_t next = 0;
        bool sawOverlay = false;
        QElapsedTimer since;
        since.start();
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            CSnapShotFrame* frame = CSnapShotFrame::GetActive();
            if (!frame || !frame->IsInputGrabbed())
                return;
            sawOverlay = true;
            if (since.elapsed() > 60000) {
                ADD_FAILURE() << "the overlay was still open a minute later";
                if (frame->m_onAbort)
                    frame->m_onAbort();
                return;
            }
            if (next < steps.size())
                steps[next++]();
        });
        driver.start(40);
        const RECT rc = SelectRecordRect(profile, VideoInput::Region);
        driver.stop();
        EXPECT_EQ(sawOverlay, c.overlay);
        EXPECT_EQ(rc.left, c.expected.left);
        EXPECT_EQ(rc.top, c.expected.top);
        EXPECT_EQ(rc.right, c.expected.right);
        EXPECT_EQ(rc.bottom, c.expected.bottom);
    }
}

namespace {

// A desktop as a user has it, still: a shaded background, icons, a window of text and a panel.
class StillDesktop : public QWidget
{
public:
    StillDesktop()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(0, 0, 1920, 1080);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(40, 90, 140));
        shade.setColorAt(1, QColor(10, 30, 60));
        p.fillRect(rect(), shade);
        for (int i = 0; i < 8; ++i)
            p.fillRect(QRect(40, 60 + i * 110, 64, 64), QColor::fromHsv(i * 40, 200, 220));
        p.fillRect(QRect(200, 120, 1100, 760), QColor(236, 236, 236));
        p.fillRect(QRect(200, 120, 1100, 32), QColor(60, 60, 70));
        QFont font("DejaVu Sans");
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(212, 120, 800, 32), Qt::AlignVCenter, "Quarterly figures - Notes");
        p.setPen(QColor(20, 20, 20));
        for (int i = 0; i < 40; ++i)
            p.drawText(220, 180 + i * 17,
                       QString("Line %1: the quick brown fox jumps over the lazy dog 0123456789").arg(i));
        p.fillRect(QRect(0, height() - 40, width(), 40), QColor(30, 30, 30));
    }
};

// The screen as the recorder grabs it: top-down blue, green, red rows.
QByteArray GrabScreenBGR(int w, int h)
{
    QByteArray out(qsizetype(w) * h * 3, '\0');
    x11::GrabScreenRect(RECT{0, 0, w, h}, [&](const x11::PixelView& view) {
        for (int y = 0; y < h; ++y)
            view.RowToBGR24(y, reinterpret_cast<uint8_t*>(out.data()) + size_t(y) * w * 3);
    });
    return out;
}

// The MD5 of every frame ffmpeg decodes.
QStringList FrameDigests(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-vsync", "passthrough", "-f", "framemd5", "-"});
    p.waitForFinished(120000);
    QStringList digests;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!line.startsWith('#') && line.count(',') >= 5)
            digests << line.section(',', 5).trimmed();
    return digests;
}

} // namespace

// Ten seconds of a still full-HD screen at 5 frames a second in MS Video 1, the default coder: a
// key frame every two seconds (where a player can seek to) and frames between that keep every
// block, under 4 MB (every frame a key frame made 32 MB). ffmpeg
// decodes every frame the same, and that frame is the screen within what the codec can say: a
// 4 x 4 block of at most two colours comes back as it is (15-bit colour), any other takes two of
// its own colours.
TEST(MsVideo1RecordingTest, TenSecondsOfAStillFullHdScreenStayUnderFourMegabytesWithAKeyFrameEveryTwoSeconds)
{
    constexpr int kScreenW = 1920, kScreenH = 1080;
    StillDesktop desktop;
    desktop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop));
    // Drawn once the panel's colour is on the screen.
    for (int i = 0; i < 500; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QByteArray row = GrabScreenBGR(kScreenW, kScreenH).right(3);
        if (row == QByteArray("\x1e\x1e\x1e", 3))
            break;
    }
    const QByteArray screen = GrabScreenBGR(kScreenW, kScreenH);
    ASSERT_EQ(screen.right(3), QByteArray("\x1e\x1e\x1e", 3)) << "the desktop is on the screen";

    xtest::Connection x;
    x.WarpPointer(1900, 1060); // on the panel, drawn as it is: no cursor
    CVideoCapture profile;
    profile.IncludeAudio = 0;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = kHandlerMSVC;
    profile.VideoDevice.FrameRate = 5;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    const QString folder = GetVideoCaptureFolder();
    rectest::FakeClock clock;
    CVideoRecorder recorder(profile, folder, "still.avi", "still.wav");
    recorder.SetClock(&clock);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, RECT{0, 0, kScreenW, kScreenH}, true}, {}));
    const double begin = clock.Now();
    clock.SetGate(begin + 9.9);
    ASSERT_TRUE(recorder.BeginRecording());
    ASSERT_TRUE(clock.WaitAtGate());
    clock.Advance(begin + 10.0 - clock.Now());
    // The gate opens only after the stop has been asked for (the stop waits for the thread).
    {
        rectest::GateOpenerAfterStop opener(clock);
        ASSERT_TRUE(recorder.StopRecording());
    }
    recorder.ReleaseRecorder();

    const QString path = folder + "/still.avi";
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.codec_tag_string"], "MSVC");
    EXPECT_EQ(probe["v.width"], QString::number(kScreenW));
    EXPECT_EQ(probe["v.nb_frames"], "50") << "ten seconds";
    EXPECT_LT(QFileInfo(path).size(), 4'000'000);
    const std::vector<mediatest::PacketInfo> packets = mediatest::VideoPackets(path);
    ASSERT_EQ(packets.size(), 50u);
    int lastKey = -1;
    for (int i = 0; i < 50; ++i)
        if (packets[size_t(i)].key) {
            EXPECT_LE(i - lastKey, 10) << "frames " << lastKey << " to " << i << ": over two seconds";
            lastKey = i;
        }
    EXPECT_LE(50 - lastKey, 10) << "a key frame in the last two seconds";

    const QStringList digests = FrameDigests(path);
    ASSERT_EQ(digests.size(), 50);
    EXPECT_EQ(digests.count(digests[0]), 50) << "every frame decodes the same";

    const QByteArray decoded = mediatest::FirstFrameBGR(path);
    ASSERT_EQ(decoded.size(), screen.size());
    const auto* got = reinterpret_cast<const uchar*>(decoded.constData());
    const auto* want = reinterpret_cast<const uchar*>(screen.constData());
    auto near = [](const uchar* a, const uchar* b) {
        // 5 bits a channel, rounded, and spread back to 8.
        return std::abs(a[0] - b[0]) <= 8 && std::abs(a[1] - b[1]) <= 8 && std::abs(a[2] - b[2]) <= 8;
    };
    int twoColourBlocks = 0, wrongPixels = 0;
    double sum = 0;
    for (int by = 0; by < kScreenH / 4; ++by)
        for (int bx = 0; bx < kScreenW / 4; ++bx) {
            std::vector<uint32_t> colours;
            for (int y = by * 4; y < by * 4 + 4; ++y)
                for (int x = bx * 4; x < bx * 4 + 4; ++x) {
                    const uchar* s = want + (size_t(y) * kScreenW + x) * 3;
                    const uint32_t c = uint32_t(s[0] >> 3) | uint32_t(s[1] >> 3) << 5 | uint32_t(s[2] >> 3) << 10;
                    if (std::find(colours.begin(), colours.end(), c) == colours.end())
                        colours.push_back(c);
                }
            const bool two = colours.size() <= 2;
            twoColourBlocks += two;
            for (int y = by * 4; y < by * 4 + 4; ++y)
                for (int x = bx * 4; x < bx * 4 + 4; ++x) {
                    const uchar* d = got + (size_t(y) * kScreenW + x) * 3;
                    const uchar* s = want + (size_t(y) * kScreenW + x) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum += std::abs(d[c] - s[c]);
                    bool ok = near(d, s);
                    // Any other block: each pixel one of the block's own colours.
                    for (int yy = by * 4; !ok && !two && yy < by * 4 + 4; ++yy)
                        for (int xx = bx * 4; !ok && xx < bx * 4 + 4; ++xx)
                            ok = near(d, want + (size_t(yy) * kScreenW + xx) * 3);
                    wrongPixels += !ok;
                }
        }
    EXPECT_EQ(wrongPixels, 0);
    EXPECT_GT(twoColourBlocks, kScreenW / 4 * kScreenH / 4 / 2) << "a desktop is mostly flat";
    // 15-bit colour alone is 2 levels a channel off on average; two colours a block add to it.
    EXPECT_LT(sum / screen.size(), 5.0) << "mean error per channel";
    std::printf("still full-HD screen, 10 s at 5 fps: %lld bytes, mean error %.2f\n",
                qint64(QFileInfo(path).size()), sum / screen.size());
}

// Not a test by itself: the recording that the killed-recording test runs in a process of its
// own and kills. It records into the folder it is given until it is killed (a minute at most).
TEST(KilledRecordingChild, DISABLED_RecordsUntilKilled)
{
    const QString folder = qEnvironmentVariable("QUORVEX_KILLED_RECORDING_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    Recording r(kHandlerMSVC, 5);
    CVideoRecorder recorder(r.profile, folder, "killed.avi", "killed.wav");
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, kRect, true}, {}));
    ASSERT_TRUE(recorder.BeginRecording());
    std::this_thread::sleep_for(std::chrono::seconds(60));
    ADD_FAILURE() << "the recording was not killed";
}

namespace {

// The frame count in the header of an AVI file as it is on disk; 0 when there is none yet.
int HeaderFrames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const AviHeaderSpots spots = FindAviHeaderSpots(f.read(1 << 16));
    if (spots.strhLength < 0 || !f.seek(spots.strhLength))
        return 0;
    const QByteArray length = f.read(4);
    return length.size() == 4 ? int(qFromLittleEndian<quint32>(length.constData())) : 0;
}

} // namespace

// kill -9 during a ten-second recording: the .part it leaves plays for the time recorded
// (ffprobe reads its length), and the next recording's start repairs it and names it, once.
TEST(KilledRecordingTest, AKilledRecordingPlaysAndTheNextStartNamesIt)
{
    const QString folder = GetVideoCaptureFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString part = folder + "/killed.avi.part";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEX_KILLED_RECORDING_FOLDER", folder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=KilledRecordingChild.DISABLED_RecordsUntilKilled",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once six seconds of it are in the file (it would have run for ten).
    for (int i = 0; i < 1200 && HeaderFrames(part) < 30 && child.state() == QProcess::Running; ++i)
        child.waitForFinished(50);
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardOutput().toStdString();
    ASSERT_GE(HeaderFrames(part), 30);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    const int frames = HeaderFrames(part);

    auto probe = mediatest::Probe(part);
    EXPECT_EQ(probe["v.codec_tag_string"], "MSVC");
    EXPECT_NEAR(probe["v.duration"].toDouble(), frames / 5.0, 0.001) << "the length recorded";

    CVideoCapture profile;
    profile.Input = VideoInput::Screen;
    SetRecorderSeams({[](CVideoRecorder&, const RECT&) { return int(IDCANCEL); }, {}});
    testsupport::AnswerPrompts prompts;
    EXPECT_TRUE(RunVideoCapture(profile));
    const QString recovered = folder + "/killed.avi";
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              "A recording that was cut off before it ended has been recovered as:\n" + recovered);
    EXPECT_FALSE(QFile::exists(part));
    probe = mediatest::Probe(recovered);
    EXPECT_GE(probe["v.nb_frames"].toInt(), frames);
    EXPECT_GE(probe["v.duration"].toDouble(), frames / 5.0);
    const std::vector<QByteArray> decoded = AllFrames(recovered);
    ASSERT_GE(decoded.size(), size_t(frames) - 1) << "every frame recorded, however many were dropped";
    int most = 0;
    for (const QByteArray& f : decoded)
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 7)
                most = std::max(most, ChannelDiff(Rgb(f, x, y), xtest::Pattern(x, y, kTag)));
    EXPECT_LE(most, 10);

    // Said once: the start after finds nothing to recover.
    prompts.asked.clear();
    EXPECT_TRUE(RunVideoCapture(profile));
    EXPECT_TRUE(prompts.asked.empty());
    SetRecorderSeams({});
}
