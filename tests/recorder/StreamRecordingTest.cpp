// Recording a Wayland desktop's screen from its stream: inside tests/common/pipewire-bed, a
// PipeWire daemon and a fake desktop portal whose sessions share the frames of the test's own
// source (tests/common/PipeWireTestSource.c, pictures of tests/common/StreamPattern.h). The
// program's own portal client and PipeWire reader run; the recordings are read back with ffprobe
// and ffmpeg and compared with the pattern of the frame whose number each one spells.

#include "capture/CImageCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureSeams.h"
#include "grab/ScreenBackEnd.h"
#include "platform/media/Vfw.h"
#include "platform/pipewire/PipeWireReader.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/RecorderIds.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "recorder/RecorderSeams.h"
#include "recorder/VideoCaptureRun.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/recorder/BedSession.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/RecorderTestSupport.h"

extern "C" {
#include "tests/common/StreamPattern.h"
}

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDir>
#include <QDBusMessage>
#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kW = 1920, kH = 1080;

[[maybe_unused]] const auto* const kBed = ::testing::AddGlobalTestEnvironment(new rectest::BedSession);

// The fake portal's controls.
QVariant Control(const char* method, const QVariantList& arguments = {})
{
    return rectest::FakePortal(method, arguments).arguments().value(0);
}

void SourceArguments(const QStringList& arguments)
{
    Control("SetSourceArguments", {arguments});
}

uint Asks()
{
    return Control("Asks").toUInt();
}

// Has a source that sends on change (--damage, --stepped) send its next frame; true once the
// stream brought it, the frame after `received`, whose number it becomes.
bool ChangeCame(const screen::Stream& stream, quint64& received)
{
    Control("Change");
    const quint64 now = stream.WaitForFrame(received, 30000);
    const bool came = now == received + 1;
    received = now;
    return came;
}

struct Profile
{
    CVideoCapture profile;
    explicit Profile(DWORD handler, int rate = 30)
    {
        profile.IncludeAudio = 0;
        profile.VideoDevice.AutoConfigure = 0;
        profile.VideoDevice.Compressor.fccHandler = handler;
        profile.VideoDevice.FrameRate = rate;
        profile.CursorOptions.CursorMethod = CCursorOptions::ActualCursor;
    }
};

// Records slots 0 to last, then stops: last + 1 frames. A recording counts a slot when more than
// half of it was recorded, so each is stopped a little past the middle of its last slot after its
// beginning, by a thread of its own (one stop waits for its frame thread and would make the
// others late). A frame thread that lags behind is caught up by the stop. The frames each
// recording has; a stop that a loaded machine woke too late for that slot counts the slots up to
// its own moment (and says so).
std::vector<int> RecordThrough(std::vector<CVideoRecorder*> recorders, int last, int rate)
{
    std::vector<std::thread> stoppers;
    std::vector<int> frames(recorders.size(), 0);
    for (size_t i = 0; i < recorders.size(); ++i) {
        CVideoRecorder* r = recorders[i];
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_TRUE(r->BeginRecording());
        const auto stop = begun + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>((last + 0.6) / rate));
        stoppers.emplace_back([r, stop, rate, last, &count = frames[i]] {
            std::this_thread::sleep_until(stop);
            const double late = std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
            r->StopRecording();
            count = r->GetFrameIndex() + 1;
            if (late * rate > 0.35)
                std::printf("the stop came %.0f ms late: %d frames\n", late * 1000, count);
            else
                EXPECT_EQ(count, last + 1);
        });
    }
    for (std::thread& t : stoppers)
        t.join();
    return frames;
}

// The filter that keeps the frames at those slots, as a player shows them at the file's rate.
QString SlotsFilter(const std::vector<int>& wanted)
{
    QStringList select;
    for (int s : wanted)
        select << QStringLiteral("eq(n\\,%1)").arg(s);
    return "fps=30,select='" + select.join('+') + "'";
}

uint32_t Rgb(const QByteArray& frame, int width, int x, int y)
{
    const auto* p = reinterpret_cast<const uchar*>(frame.constData()) + (size_t(y) * width + x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

int Diff(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int s = 0; s < 24; s += 8)
        most = std::max(most, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return most;
}

// The frame number the code's squares in the frame spell; -1 when a square is neither white nor
// black.
int Code(const QByteArray& frame, int width, int left = 0, int top = 0)
{
    int n = 0;
    for (int bit = 0; bit < kCodeBits; ++bit) {
        const int x = kCodeLeft + bit * kCodeStep + kCodeSide / 2 - left;
        if (x >= width)
            break;
        const uint32_t c = Rgb(frame, width, x, kCodeTop + kCodeSide / 2 - top);
        if (Diff(c, 0xFFFFFF) < 48)
            n |= 1 << bit;
        else if (Diff(c, 0) >= 48)
            return -1;
    }
    return n;
}

struct Comparison
{
    double mean = 0; // mean channel error over the pixels compared
    int far = 0;     // pixels off by more than the codec's bound
};

// The frame (a rectangle of the stream at left, top) against the pattern of frame n, every
// third pixel, leaving out the pointer's square.
Comparison Compare(const QByteArray& frame, int width, int height, unsigned n, int bound,
                   int left = 0, int top = 0)
{
    Comparison c;
    const QRect pointer(98 + 4 * int(n) - 4, 297 - 4, 24, 24);
    long sum = 0, count = 0;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            if (pointer.contains(x + left, y + top))
                continue;
            const uint32_t want = StreamPatternPixel(x + left, y + top, n, kW, kH);
            const uint32_t got = Rgb(frame, width, x, y);
            for (int s = 0; s < 24; s += 8)
                sum += std::abs(int((want >> s) & 0xFF) - int((got >> s) & 0xFF));
            c.far += Diff(want, got) > bound;
            ++count;
        }
    c.mean = double(sum) / double(count * 3);
    return c;
}

// Every case starts with the portal as new: nothing asked, nothing kept, every request granted.
class StreamRecording : public ::testing::Test
{
protected:
    void SetUp() override { Control("Reset"); }
};

// The bed has no display for the program's registrar to grab the recorder's keys on: this one
// grants them, as a desktop that gives them does.
struct GrantingRegistrar : IHotkeyRegistrar
{
    bool RegisterHotKey(HWND, int, UINT, UINT) override { return true; }
    bool UnregisterHotKey(HWND, int) override { return true; }
    bool StartPrintScreenMonitor(HWND) override { return true; }
    void StopPrintScreenMonitor(HWND) override {}
};

struct CodecCase
{
    DWORD handler;
    const char* tag;
    RECT area;
    int bound;      // the most a channel may be off, away from edges
    double mean;    // the most the mean channel error may be
    int farAllowed; // pixels past the bound allowed (the codec's block edges)
};

} // namespace

// Ten seconds of a 1920x1080 stream at 30 frames a second, recorded in every codec offered at
// once from one stream: 300 frames each, and the frames at slots 0, 150 and 299 are the stream's
// frames of those moments (their numbers 150 and 299 apart, give or take the delivery of a
// frame) within the codec's error, with the pointer the stream told drawn at its place.
// Uncompressed frames are 6 MB: that recording takes the top-left 1040x180 of the stream.
TEST_F(StreamRecording, TenSecondsOfAFullHdStreamInEveryCodec)
{
    testsupport::AnswerPrompts prompts;
    SourceArguments({"--size", "1920x1080", "--rate", "30"});
    const std::vector<CodecCase> cases{
        {kHandlerDIB, "[0][0][0][0]", RECT{0, 0, 1040, 180}, 0, 0.01, 0},
        {kHandlerMSVC, "MSVC", RECT{0, 0, kW, kH}, 12, 4.0, 4000},
        {kHandlerMJPG, "MJPG", RECT{0, 0, kW, kH}, 40, 3.0, 4000},
    };
    std::shared_ptr<screen::Stream> stream = screen::Stream::Open({});
    ASSERT_TRUE(stream);
    EXPECT_EQ(Asks(), 1u);
    const RECT whole = stream->Rect();
    EXPECT_EQ(whole.right - whole.left, kW);
    EXPECT_EQ(whole.bottom - whole.top, kH);

    std::vector<std::unique_ptr<Profile>> profiles;
    std::vector<std::unique_ptr<CVideoRecorder>> recorders;
    std::vector<CVideoRecorder*> all;
    const QString folder = GetVideoCaptureFolder();
    for (const CodecCase& c : cases) {
        profiles.push_back(std::make_unique<Profile>(c.handler));
        recorders.push_back(std::make_unique<CVideoRecorder>(
            profiles.back()->profile, folder, QString::fromLatin1(c.tag).remove('[').remove(']') + ".avi",
            "x.wav"));
        recorders.back()->SetStream(stream);
        ASSERT_TRUE(recorders.back()->StartRecorder(RecordArea{0, c.area, true}, {}));
        all.push_back(recorders.back().get());
    }
    const std::vector<int> slotCounts = RecordThrough(all, 299, 30);
    std::vector<int> dropped;
    for (auto& r : recorders) {
        dropped.push_back(r->GetSkippedPeriods());
        r->ReleaseRecorder();
    }
    EXPECT_EQ(Asks(), 1u);
    EXPECT_EQ(Control("Starts").toUInt(), 1u) << "one stream for every recording";
    EXPECT_TRUE(prompts.asked.empty());

    for (size_t i = 0; i < cases.size(); ++i) {
        const CodecCase& c = cases[i];
        SCOPED_TRACE(c.tag);
        const QString path = folder + "/" + QString::fromLatin1(c.tag).remove('[').remove(']') + ".avi";
        auto probe = mediatest::Probe(path);
        EXPECT_EQ(probe["v.codec_tag_string"], c.tag);
        EXPECT_EQ(probe["v.nb_frames"], QString::number(slotCounts[i]));
        const int w = c.area.right - c.area.left, h = c.area.bottom - c.area.top;
        EXPECT_EQ(probe["v.width"], QString::number(w));
        const std::vector<QByteArray> frames =
            mediatest::DecodedFrames(path, w, h, SlotsFilter({0, 150, 299}));
        ASSERT_EQ(frames.size(), 3u);
        std::vector<int> codes;
        for (int k = 0; k < 3; ++k) {
            const int n = Code(frames[k], w, c.area.left, c.area.top);
            ASSERT_GE(n, 0) << "frame " << k;
            codes.push_back(n);
            const Comparison cmp = Compare(frames[k], w, h, unsigned(n), c.bound, c.area.left, c.area.top);
            std::printf("%s slot %d: stream frame %d, mean error %.2f, %d far\n", c.tag,
                        k == 0 ? 0 : k == 1 ? 150 : 299, n, cmp.mean, cmp.far);
            EXPECT_LE(cmp.mean, c.mean) << "slot " << k;
            EXPECT_LE(cmp.far, c.farAllowed) << "slot " << k;
        }
        // A frame late or early by the delivery, or by a slot the codec could not keep up with.
        const int slack = 3 + dropped[i];
        EXPECT_NEAR(codes[1] - codes[0], 150, slack);
        EXPECT_NEAR(codes[2] - codes[0], 299, slack);
        // The pointer: the stream's red square at the place the metadata told.
        const int px = 100 + 4 * codes[1] - 2 + 8, py = 300 - 3 + 8;
        if (px < w && py < h) {
            EXPECT_LE(Diff(Rgb(frames[1], w, px, py), 0xFF0000), 48) << "the pointer at " << px;
        }
    }
}

// The desktop asks once: the token the first recording kept makes the second one ask nothing; a
// revoked token asks again; a refusal gives one message and no file.
TEST_F(StreamRecording, TheKeptAnswerAsksOnceARevokedOneAsksAgainARefusalLeavesNoFile)
{
    testsupport::AnswerPrompts prompts;
    SourceArguments({"--size", "320x240", "--rate", "30"});
    const QString folder = GetVideoCaptureFolder();
    bool told = false;
    auto record = [&](const QString& name) {
        Profile p(kHandlerMJPG, 10);
        CVideoRecorder recorder(p.profile, folder, name, "x.wav");
        if (!recorder.StartRecorder(RecordArea{}, {})) {
            told = recorder.ToldWhyNot();
            return false;
        }
        RecordThrough({&recorder}, 2, 10);
        recorder.ReleaseRecorder();
        return true;
    };
    ASSERT_TRUE(record("first.avi"));
    EXPECT_EQ(Asks(), 1u);
    ASSERT_TRUE(record("second.avi"));
    EXPECT_EQ(Asks(), 1u) << "the kept answer holds";
    EXPECT_EQ(Control("Starts").toUInt(), 2u);
    EXPECT_EQ(mediatest::Probe(folder + "/second.avi")["v.width"], "320");

    Control("RevokeTokens");
    ASSERT_TRUE(record("third.avi"));
    EXPECT_EQ(Asks(), 2u) << "a revoked answer is asked again";
    EXPECT_TRUE(prompts.asked.empty());

    Control("RevokeTokens");
    Control("SetAnswer", {2u});
    EXPECT_FALSE(record("refused.avi"));
    EXPECT_TRUE(told) << "the recorder window adds no message of its own";
    EXPECT_EQ(Asks(), 3u);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("did not let Quorvex record the screen"))
        << qPrintable(prompts.asked[0].text);
    EXPECT_FALSE(QFile::exists(folder + "/refused.avi"));
}

// Returns once the recording has reached that frame.
void WaitUntilRecorded(CVideoRecorder& recorder, int frame)
{
    for (int i = 0; i < 6000 && recorder.GetFrameIndex() < frame; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(recorder.GetFrameIndex(), frame);
}

// Starts recording the whole stream and returns once the recording has reached that frame.
void RecordUntilFrame(CVideoRecorder& recorder, rectest::Notices& notices, int frame)
{
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{}, notices.Poster()));
    ASSERT_TRUE(recorder.BeginRecording());
    WaitUntilRecorded(recorder, frame);
}

// The stream ending while recording ends the recording, and the file keeps what came before.
TEST_F(StreamRecording, AStreamEndingMidRecordingKeepsAPlayableFile)
{
    SourceArguments({"--size", "320x240", "--rate", "30"});
    Profile p(kHandlerMSVC, 15);
    const QString folder = GetVideoCaptureFolder();
    rectest::Notices notices;
    CVideoRecorder recorder(p.profile, folder, "cut.avi", "x.wav");
    RecordUntilFrame(recorder, notices, 10);
    if (HasFatalFailure())
        return;
    Control("StopStreams");
    ASSERT_TRUE(notices.WaitFor(-1)) << "the recording told that it could not go on";
    const int written = recorder.GetFrameIndex() + 1;
    recorder.ReleaseRecorder();
    const QString path = folder + "/cut.avi";
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.nb_frames"], QString::number(written));
    const std::vector<QByteArray> frames = mediatest::DecodedFrames(path, 320, 240);
    ASSERT_GE(int(frames.size()), 10);
    EXPECT_GE(Code(frames.back(), 320), 0) << "the last frame is whole";
}

// A desktop that hangs mid-recording (it sends no more frames while its stream stays) looks like
// a still screen: the recording goes on at its rate, the last frame repeated. When the hung
// stream then goes away, the recording ends, says why, and keeps every slot in a playable file.
TEST_F(StreamRecording, AStalledStreamRepeatsItsLastFrameUntilItGoesAway)
{
    constexpr int kSent = 15, kRepeated = 60;
    SourceArguments({"--size", "1040x240", "--rate", "30", "--stall-after", QString::number(kSent)});
    Profile p(kHandlerMSVC, 30);
    const QString folder = GetVideoCaptureFolder();
    rectest::Notices notices;
    CVideoRecorder recorder(p.profile, folder, "stalled.avi", "x.wav");
    RecordUntilFrame(recorder, notices, kSent + kRepeated);
    if (HasFatalFailure())
        return;
    const auto early = notices.Snapshot();
    EXPECT_TRUE(std::none_of(early.begin(), early.end(), [](const auto& n) { return n.first == -1; }))
        << "the stalled stream ended the recording";
    Control("StopStreams");
    ASSERT_TRUE(notices.WaitFor(-1)) << "the recording told that it could not go on";
    EXPECT_TRUE(recorder.StreamEndReason().contains("went away"))
        << qPrintable(recorder.StreamEndReason());
    const int written = recorder.GetFrameIndex() + 1;
    recorder.ReleaseRecorder();
    const QString path = folder + "/stalled.avi";
    EXPECT_EQ(mediatest::Probe(path)["v.nb_frames"], QString::number(written));
    const std::vector<QByteArray> frames = mediatest::DecodedFrames(path, 1040, 240);
    ASSERT_FALSE(frames.empty());
    // The frames after the last one sent all show it.
    const int last = Code(frames.back(), 1040);
    ASSERT_GE(last, kSent - 1) << "the last frame is whole and one of the last sent";
    int repeated = 0;
    for (auto f = frames.rbegin(); f != frames.rend() && Code(*f, 1040) == last; ++f)
        ++repeated;
    EXPECT_GE(repeated, kRepeated / 2) << "frames recorded while the stream was stalled";
}

// A desktop that sends its frames only in linear DMA-BUF buffers, which the reader maps for
// each frame: sixty slots recorded on the test's clock, the desktop sending its next frame
// between two slots, are the stream's frames, each in its slot, pixel for pixel. A slot's
// picture is read just before the record thread waits for the slot's moment, so slot k (from 1)
// holds the frame sent while slot k - 1 was written: frame k - 1.
TEST_F(StreamRecording, ADmaBufStreamRecordsTheStreamsFrames)
{
    constexpr int kSlots = 60;
    testsupport::AnswerPrompts prompts;
    SourceArguments({"--size", "1920x1080", "--stepped", "--dmabuf", "memfd"});
    std::shared_ptr<screen::Stream> stream = screen::Stream::Open({});
    ASSERT_TRUE(stream);
    quint64 received = 0;
    stream->Read([&](const QImage&, quint64 number, const pipewire::Pointer&) { received = number; });
    Profile p(kHandlerDIB);
    const RECT area{0, 0, 1040, 240};
    const QString folder = GetVideoCaptureFolder();
    rectest::FakeClock clock;
    CVideoRecorder recorder(p.profile, folder, "dmabuf.avi", "x.wav");
    recorder.SetClock(&clock);
    recorder.SetStream(stream);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, area, true}, {}));
    const double begin = clock.Now(), period = 1.0 / 30;
    const auto holdBefore = [&](int slot) { clock.SetGate(begin + (slot - 0.5) * period); };
    holdBefore(1);
    ASSERT_TRUE(recorder.BeginRecording());
    for (int slot = 1; slot < kSlots; ++slot) {
        ASSERT_TRUE(clock.WaitAtGate()) << "slot " << slot;
        ASSERT_TRUE(ChangeCame(*stream, received)) << "the frame after slot " << slot;
        holdBefore(slot + 1);
    }
    ASSERT_TRUE(clock.WaitAtGate());
    // Stopped at the end of the last slot, while the thread waits for the next one.
    clock.Advance(begin + kSlots * period - clock.Now());
    {
        rectest::GateOpenerAfterStop opener(clock);
        ASSERT_TRUE(recorder.StopRecording());
    }
    EXPECT_EQ(recorder.GetSkippedPeriods(), 0);
    recorder.ReleaseRecorder();
    for (const PromptRequest& asked : prompts.asked)
        ADD_FAILURE() << "asked: " << qPrintable(asked.text);

    const QString path = folder + "/dmabuf.avi";
    EXPECT_EQ(mediatest::Probe(path)["v.nb_frames"], QString::number(kSlots));
    const std::vector<QByteArray> frames = mediatest::DecodedFrames(path, 1040, 240);
    ASSERT_EQ(int(frames.size()), kSlots);
    for (int slot = 0; slot < kSlots; ++slot) {
        const int n = Code(frames[size_t(slot)], 1040);
        ASSERT_EQ(n, std::max(slot - 1, 0)) << "slot " << slot;
        EXPECT_EQ(Compare(frames[size_t(slot)], 1040, 240, unsigned(n), 0).far, 0) << "slot " << slot;
    }
}

// DMA-BUF buffers the reader cannot map (mmap refuses their descriptors): from the start, the
// recording does not begin, the user is told why once, and no file is left; after a while, the
// record window ends the recording by itself, tells why once, and keeps a playable file of the
// frames recorded up to then.
TEST_F(StreamRecording, DmaBufFramesThatCannotBeMappedAreToldOnceAndKeepWhatWasRecorded)
{
    const QString folder = GetVideoCaptureFolder();
    const QString reason = "the desktop's DMA-BUF frames cannot be mapped for reading";
    {
        SCOPED_TRACE("from the start");
        testsupport::AnswerPrompts prompts;
        SourceArguments({"--size", "320x240", "--rate", "30", "--dmabuf", "refused"});
        Profile p(kHandlerMSVC, 15);
        CVideoRecorder recorder(p.profile, folder, "unmapped.avi", "x.wav");
        EXPECT_FALSE(recorder.StartRecorder(RecordArea{}, {}));
        EXPECT_TRUE(recorder.ToldWhyNot());
        recorder.ReleaseRecorder();
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains(reason)) << qPrintable(prompts.asked[0].text);
        EXPECT_FALSE(QFile::exists(folder + "/unmapped.avi"));
    }

    SCOPED_TRACE("after a while");
    Control("Reset");
    GrantingRegistrar registrar;
    SetSettingsServices({&registrar});
    SourceArguments({"--size", "320x240", "--rate", "30", "--dmabuf", "later"});
    testsupport::AnswerPrompts prompts;
    Profile p(kHandlerMSVC, 15);
    p.profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    CVideoRecorder recorder(p.profile, folder, "cut-dmabuf.avi", "cut-dmabuf.wav");
    CDlgRecordScreen dialog(&recorder, RECT{0, 0, 320, 240});
    int beforeRefusal = -1;
    const int result = rectest::RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             qobject_cast<QAbstractButton*>(dialog.GetDlgItem(int(recorderids::IDC_START)))->click();
             return true;
         },
         [&] {
             if (recorder.GetFrameIndex() < 5)
                 return false;
             beforeRefusal = recorder.GetFrameIndex() + 1;
             Control("Refuse");
             return true;
         }});
    SetSettingsServices({});
    EXPECT_EQ(result, IDOK) << "the recording stopped as by Stop";
    // Slots a loaded machine left out are empty samples in the file, which show the frame before.
    const int leftOut = recorder.GetSkippedPeriods();
    recorder.ReleaseRecorder();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("The recording stopped: " + reason))
        << qPrintable(prompts.asked[0].text);
    const QString path = folder + "/cut-dmabuf.avi";
    const int written = mediatest::Probe(path)["v.nb_frames"].toInt();
    EXPECT_GE(written, beforeRefusal);
    const std::vector<QByteArray> frames = mediatest::DecodedFrames(path, 320, 240);
    ASSERT_EQ(int(frames.size()), written - leftOut) << "every frame plays";
    EXPECT_GE(Code(frames.back(), 320), 0) << "the last frame is whole";
}

// A desktop that sends a frame only when something changed (here once a second of the test's
// clock, naming the changed rows as damage and leaving the rest of its buffer black): the file
// still has 30 frames a second, each frame repeated until the next comes, and the rows the
// damage left out are the picture's, not the buffer's black. The recorder runs on the test's
// clock, held at the end of each second until the desktop's change has come.
TEST_F(StreamRecording, ADamageOnlyStreamStillGivesThirtyFramesASecond)
{
    SourceArguments({"--size", "1920x1080", "--damage"});
    std::shared_ptr<screen::Stream> stream = screen::Stream::Open({});
    ASSERT_TRUE(stream);
    const auto latest = [&] {
        quint64 n = 0;
        stream->Read([&](const QImage&, quint64 number, const pipewire::Pointer&) { n = number; });
        return n;
    };
    const quint64 first = latest();
    Profile p(kHandlerDIB, 30);
    const QString folder = GetVideoCaptureFolder();
    const RECT area{0, 0, 640, 200};
    rectest::FakeClock clock;
    rectest::Notices notices;
    CVideoRecorder recorder(p.profile, folder, "damage.avi", "x.wav");
    recorder.SetClock(&clock);
    recorder.SetStream(stream);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, area, true}, notices.Poster()));
    constexpr int kSeconds = 4;
    const double begin = clock.Now(), period = 1.0 / 30;
    // A slot's picture is taken before the thread waits for the slot's moment: held at the
    // moment of slot 30 (s + 1), the thread has written the slots before it and taken that
    // slot's picture, which is still second s's.
    const auto holdBefore = [&](int slot) { clock.SetGate(begin + (slot - 0.5) * period); };
    holdBefore(30);
    ASSERT_TRUE(recorder.BeginRecording());
    quint64 received = first;
    for (int s = 1; s < kSeconds; ++s) {
        ASSERT_TRUE(clock.WaitAtGate()) << "second " << s;
        ASSERT_TRUE(ChangeCame(*stream, received)) << "the change of second " << s;
        holdBefore(30 * (s + 1));
    }
    ASSERT_TRUE(clock.WaitAtGate());
    // The last slot written, then a pause, and the stop during the pause: nothing comes after.
    ASSERT_TRUE(recorder.PauseRecording());
    holdBefore(30 * kSeconds + 1);
    ASSERT_TRUE(notices.WaitFor(-2)) << "the recording paused";
    ASSERT_TRUE(recorder.StopRecording());
    const int slotCount = recorder.GetFrameIndex() + 1;
    recorder.ReleaseRecorder();
    EXPECT_EQ(slotCount, 30 * kSeconds + 1);
    EXPECT_EQ(latest(), first + kSeconds - 1) << "the stream sent a frame for each change only";

    const QString path = folder + "/damage.avi";
    EXPECT_EQ(mediatest::Probe(path)["v.nb_frames"], QString::number(slotCount));
    // Every slot, as a player shows them at the file's rate.
    const std::vector<QByteArray> frames = mediatest::DecodedFrames(path, 640, 200, "fps=30");
    ASSERT_EQ(int(frames.size()), slotCount);
    std::vector<int> runs{1};
    int last = Code(frames[0], 640);
    EXPECT_EQ(last, 0);
    for (size_t k = 0; k < frames.size(); ++k) {
        const int n = Code(frames[k], 640);
        ASSERT_GE(n, 0) << "frame " << k;
        const Comparison cmp = Compare(frames[k], 640, 200, unsigned(n), 0);
        EXPECT_EQ(cmp.far, 0) << "frame " << k << " is the stream's picture of second " << n;
        if (k == 0)
            continue;
        ASSERT_GE(n, last);
        if (n == last)
            ++runs.back();
        else
            runs.push_back(1);
        last = n;
    }
    // Each second of the test's clock is 30 slots of its picture. Each change shows one slot
    // late (that slot's picture was taken before the change came): the first second has the
    // first slot as well.
    const std::vector<int> want{31, 30, 30, 30};
    EXPECT_EQ(runs, want);
}

// A still screen, which the desktop sends only when it changes, whose first frame went out before
// this end of the link ran and was lost: the stream asks the desktop for a frame and opens with
// the screen's picture.
TEST_F(StreamRecording, AStillScreenWhoseFirstFrameWasLostOpensWithItsPicture)
{
    testsupport::AnswerPrompts prompts;
    SourceArguments({"--size", "320x240", "--page", "1000", "--lost-until-asked"});
    std::shared_ptr<screen::Stream> stream = screen::Stream::Open({});
    ASSERT_TRUE(stream);
    EXPECT_TRUE(prompts.asked.empty());
    const QImage still = stream->Still(stream->Rect());
    ASSERT_EQ(still.size(), QSize(320, 240));
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            wrong += (still.pixel(x, y) & 0xFFFFFF) != StreamPagePixel(x, y);
    EXPECT_EQ(wrong, 0) << "the top of the page";
}

// Every pixel order the reader accepts gives the stream's colours, in memory buffers and in the
// linear DMA-BUF buffers a desktop without shared memory sends, which the reader maps itself.
TEST_F(StreamRecording, EveryPixelOrderGivesTheStreamsColours)
{
    const std::vector<QStringList> sources{
        {"--format", "BGRx"},
        {"--format", "BGRA"},
        {"--format", "RGBx"},
        {"--format", "RGBA"},
        {"--format", "BGRx", "--dmabuf", "memfd"},
        {"--format", "RGBA", "--dmabuf", "memfd"},
    };
    for (const QStringList& source : sources) {
        SCOPED_TRACE(qPrintable(source.join(' ')));
        SourceArguments(QStringList{"--size", "400x300", "--rate", "30"} + source);
        std::shared_ptr<screen::Stream> stream = screen::Stream::Open({});
        ASSERT_TRUE(stream);
        const QImage still = stream->Still(RECT{0, 0, 400, 300});
        ASSERT_EQ(still.size(), QSize(400, 300));
        int n = 0;
        for (int bit = 0; kCodeLeft + bit * kCodeStep + kCodeSide <= 400; ++bit)
            if (still.pixel(kCodeLeft + bit * kCodeStep + kCodeSide / 2, kCodeTop + kCodeSide / 2) == 0xFFFFFFFFu)
                n |= 1 << bit;
        int wrong = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                wrong += (still.pixel(x, y) & 0xFFFFFF) != StreamPatternPixel(x, y, unsigned(n), 400, 300);
        EXPECT_EQ(wrong, 0);
    }
}

// A capture repeated every half second for five seconds takes its ten stills from one stream,
// the desktop asked once, and each still is the stream's picture. The count-down between two
// captures is the test's clock, moved half a second each time; the offscreen screen is 800x600.
TEST_F(StreamRecording, ARepeatedCaptureTakesItsStillsFromOneStream)
{
    SourceArguments({"--size", "800x600", "--rate", "30"});
    testsupport::AnswerPrompts prompts;
    double now = 46000.5;
    CaptureSeams clock;
    clock.now = [&] { return now; };
    clock.pause = [](int) {};
    clock.countdown = [&](UINT, BOOL, BOOL) {
        now += 0.5 / 86400;
        return 0;
    };
    SetCaptureSeams(clock);
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    CImageCapture profile;
    profile.Input = ImageInput::Screen;
    profile.bEnablePreviewWindow = 0;
    profile.StopOptions.Repeat.EnableDelayedCapture = 1;
    profile.StopOptions.Repeat.EnableCountdownWindow = 0;
    profile.StopOptions.Repeat.Span = 0.5 / 86400;
    profile.StopOptions.Schedule.Enable = 1;
    profile.StopOptions.Schedule.Option = 1;
    // The stop's clock starts at the first repeat, half a second in: five seconds from the first
    // capture, the stop falls between the tenth capture (at 4.5 s) and the eleventh (at 5 s).
    profile.StopOptions.Schedule.Delay.Span = 4.25 / 86400;
    GetCaptureManager()->RunCapture(&profile, nullptr);
    SaveOneClickCaptures();
    ReleaseCaptureImageFile();
    SetCaptureSeams({});

    EXPECT_EQ(Asks(), 1u);
    EXPECT_EQ(Control("Starts").toUInt(), 1u) << "one portal session for every still";
    EXPECT_TRUE(prompts.asked.empty());
    const QDir folder(testsupport::CaptureFolder());
    const QStringList stills = folder.entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(stills.size(), 10) << qPrintable(stills.join(", "));
    for (const QString& name : stills) {
        const QImage still(folder.filePath(name));
        ASSERT_EQ(still.size(), QSize(800, 600)) << qPrintable(name);
        int n = 0;
        for (int bit = 0; kCodeLeft + bit * kCodeStep + kCodeSide <= 800; ++bit)
            if ((still.pixel(kCodeLeft + bit * kCodeStep + kCodeSide / 2, kCodeTop + kCodeSide / 2) & 0xFFFFFF) == 0xFFFFFF)
                n |= 1 << bit;
        int wrong = 0;
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 800; x += 2)
                wrong += (still.pixel(x, y) & 0xFFFFFF) != StreamPatternPixel(x, y, unsigned(n), 800, 600);
        EXPECT_EQ(wrong, 0) << qPrintable(name) << " is the stream's frame " << n;
    }
}

// The video profile's window input on a Wayland desktop: the window is shared through a
// ScreenCast session of source type window (the desktop's chooser picks it), and the whole window
// is recorded. A window resized while recording keeps the file at its first size, the later
// frames scaled into it (not cropped); every frame plays.
TEST_F(StreamRecording, AWindowResizedWhileRecordedIsScaledIntoTheFirstSize)
{
    constexpr int kFirstW = 320, kFirstH = 240, kLaterW = 400, kLaterH = 180, kEach = 5;
    SourceArguments({"--size", QStringLiteral("%1x%2").arg(kFirstW).arg(kFirstH), "--rate", "30",
                     "--resize-after", "0", QStringLiteral("%1x%2").arg(kLaterW).arg(kLaterH)});
    testsupport::AnswerPrompts prompts;
    CVideoCapture profile;
    profile.Input = VideoInput::Window;
    profile.IncludeAudio = 0;
    profile.bEnablePreviewWindow = 0;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = kHandlerDIB;
    profile.VideoDevice.FrameRate = 10;
    RECT given{0, 0, 0, 0};
    bool window = false;
    QSize lastFrame;
    int frames = 0;
    SetRecorderSeams({[&](CVideoRecorder& recorder, const RECT& rc) {
        given = rc;
        window = recorder.GetStream() && recorder.GetStream()->IsWindow();
        // As the record window starts it: the record frame's rectangle.
        if (!recorder.StartRecorder(RecordArea{0, rc, true}, {}))
            return int(IDCANCEL);
        // Frames at the first size, the window resized, and frames at the new size: each step
        // waits for the frames recorded or the resized frame come.
        const std::shared_ptr<screen::Stream> stream = recorder.GetStream();
        EXPECT_TRUE(recorder.BeginRecording());
        WaitUntilRecorded(recorder, kEach);
        Control("Resize");
        quint64 seen = 0;
        for (int i = 0; i < 600 && lastFrame != QSize(kLaterW, kLaterH); ++i) {
            seen = stream->WaitForFrame(seen, 100);
            stream->Read([&](const QImage& frame, quint64, const pipewire::Pointer&) {
                lastFrame = frame.size();
            });
        }
        WaitUntilRecorded(recorder, recorder.GetFrameIndex() + kEach);
        recorder.StopRecording();
        frames = recorder.GetFrameIndex() + 1;
        return int(IDOK);
    }});
    const QDir folder(GetVideoCaptureFolder());
    const QStringList before = folder.entryList({"*.avi"}, QDir::Files);
    EXPECT_TRUE(RunVideoCapture(profile));
    SetRecorderSeams({});
    ReleaseCaptureImageFile();

    EXPECT_TRUE(window) << "a ScreenCast session of source type window";
    EXPECT_EQ(given.right - given.left, kFirstW);
    EXPECT_EQ(given.bottom - given.top, kFirstH);
    EXPECT_EQ(lastFrame, QSize(kLaterW, kLaterH)) << "the stream was resized while recording";
    EXPECT_EQ(Asks(), 1u);
    EXPECT_TRUE(prompts.asked.empty());
    QStringList made = folder.entryList({"*.avi"}, QDir::Files);
    for (const QString& name : before)
        made.removeAll(name);
    ASSERT_EQ(made.size(), 1) << qPrintable(made.join(", "));
    const QString path = folder.filePath(made.front());
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.width"], QString::number(kFirstW));
    EXPECT_EQ(probe["v.height"], QString::number(kFirstH));
    EXPECT_EQ(probe["v.nb_frames"].toInt(), frames);

    // Every frame decodes; the first is the window at its first size, pixel for pixel, and the
    // last is the resized window scaled into the first size (the rows the frame number and the
    // moving bar leave alone).
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    ASSERT_TRUE(ffmpeg.waitForFinished(120000));
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();
    const QByteArray all = ffmpeg.readAllStandardOutput();
    const qsizetype size = qsizetype(kFirstW) * kFirstH * 3;
    ASSERT_EQ(all.size(), size * frames);
    auto wrongPixels = [&](const QByteArray& frame, int w, int h) {
        int wrong = 0;
        for (int y = 0; y < kFirstH; ++y) {
            const int sy = y * h / kFirstH;
            if (!(sy < kCodeTop || (sy >= kCodeTop + kCodeSide && sy < 160)))
                continue;
            for (int x = 0; x < kFirstW; ++x)
                wrong += Rgb(frame, kFirstW, x, y) != StreamPatternPixel(x * w / kFirstW, sy, 0, w, h);
        }
        return wrong;
    };
    EXPECT_EQ(wrongPixels(all.left(size), kFirstW, kFirstH), 0) << "the first frame";
    EXPECT_EQ(wrongPixels(all.right(size), kLaterW, kLaterH), 0) << "the last frame";
}

// The record window on a Wayland desktop, driven as a user does: Start asks the desktop for the
// screen once, the frame counter runs, Pause and Resume keep the one session, and Stop leaves a
// file of the record frame's rectangle cut from the stream.
TEST_F(StreamRecording, TheRecordWindowRecordsTheStreamFromStartThroughPauseToStop)
{
    GrantingRegistrar registrar;
    SetSettingsServices({&registrar});
    SourceArguments({"--size", "640x480", "--rate", "30"});
    testsupport::AnswerPrompts prompts;
    Profile p(kHandlerDIB, 10);
    p.profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    // Rows of the pattern that neither the frame number nor the moving bar touch.
    const RECT rc{40, kCodeTop + kCodeSide, 360, 160};
    const QString folder = GetVideoCaptureFolder();
    CVideoRecorder recorder(p.profile, folder, "window.avi", "window.wav");
    CDlgRecordScreen dialog(&recorder, rc);
    auto click = [&](UINT id) {
        auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(int(id)));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    };
    auto frames = [&] {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(int(recorderids::IDC_FRAMES)));
        return label ? label->text().toInt() : -1;
    };
    int framesAtPause = -1;
    const int result = rectest::RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             click(recorderids::IDC_START);
             return true;
         },
         [&] {
             if (frames() < 3)
                 return false;
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Recording);
             dialog.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("recorder-window-wayland.png"));
             click(recorderids::IDC_PAUSE);
             return true;
         },
         [&] {
             if (dialog.GetState() != CDlgRecordScreen::Paused)
                 return false;
             framesAtPause = recorder.GetFrameIndex();
             click(recorderids::IDC_START);
             return true;
         },
         [&] {
             if (recorder.GetFrameIndex() < framesAtPause + 3)
                 return false;
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Recording);
             click(IDOK);
             return true;
         }});
    SetSettingsServices({});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Asks(), 1u);
    EXPECT_EQ(Control("Starts").toUInt(), 1u) << "one session from Start to Stop";
    for (const PromptRequest& asked : prompts.asked)
        ADD_FAILURE() << "asked: " << int(asked.kind) << " " << qPrintable(asked.text);

    const QString path = folder + "/window.avi";
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.width"], "320");
    EXPECT_EQ(probe["v.height"], QString::number(160 - rc.top));
    EXPECT_GE(probe["v.nb_frames"].toInt(), 6);
    const QByteArray first = mediatest::FirstFrameBGR(path);
    ASSERT_EQ(first.size(), 320 * (160 - rc.top) * 3);
    int wrong = 0;
    for (int y = 0; y < 160 - rc.top; ++y)
        for (int x = 0; x < 320; ++x)
            wrong += Rgb(first, 320, x, y) != StreamPatternPixel(rc.left + x, rc.top + y, 0, 640, 480);
    EXPECT_EQ(wrong, 0);
}

// A window recorded from its stream on a Wayland desktop: the desktop does not say where the
// window is, so the record window shows no ring anywhere (not around the screen's corner), and
// the frame's ring, size and place controls are off; Start and Stop still record the whole
// window.
TEST_F(StreamRecording, AWindowsStreamShowsNoRingAndRecordsTheWholeWindow)
{
    GrantingRegistrar registrar;
    SetSettingsServices({&registrar});
    SourceArguments({"--size", "320x240", "--rate", "30"});
    testsupport::AnswerPrompts prompts;
    Profile p(kHandlerDIB, 10);
    p.profile.Input = VideoInput::Window;
    p.profile.bEnablePreviewWindow = 0;
    p.profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    // The ring is the program's window titled "Quorvex Record"; none of them shows.
    auto ringsShown = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->windowTitle() == "Quorvex Record" && w->isVisible();
        return shown;
    };
    int ringsWhileReady = -1, ringsWhileRecording = -1;
    std::map<UINT, bool> enabled;
    bool borderTicked = true;
    SetRecorderSeams({[&](CVideoRecorder& recorder, const RECT& rc) {
        CDlgRecordScreen dialog(&recorder, rc);
        auto button = [&](UINT id) { return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(int(id))); };
        return rectest::RunWithSteps(
            dialog,
            {[&] {
                 if (!dialog.GetSafeHwnd()->isVisible())
                     return false;
                 ringsWhileReady = ringsShown();
                 for (UINT id : {recorderids::IDC_BORDER, recorderids::IDC_ZOOM_BUTTON,
                                 recorderids::IDC_SIZE_BUTTON, recorderids::IDC_BASE_WIDTH,
                                 recorderids::IDC_AUTOPAN_BUTTON, recorderids::IDC_START})
                     enabled[id] = dialog.GetDlgItem(int(id))->isEnabled();
                 borderTicked = button(recorderids::IDC_BORDER)->isChecked();
                 dialog.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("recorder-window-stream.png"));
                 button(recorderids::IDC_START)->click();
                 return true;
             },
             [&] {
                 if (recorder.GetFrameIndex() < 3)
                     return false;
                 ringsWhileRecording = ringsShown();
                 button(IDOK)->click();
                 return true;
             }});
    }});
    const QDir folder(GetVideoCaptureFolder());
    const QStringList before = folder.entryList({"*.avi"}, QDir::Files);
    EXPECT_TRUE(RunVideoCapture(p.profile));
    SetRecorderSeams({});
    SetSettingsServices({});
    ReleaseCaptureImageFile();

    EXPECT_EQ(ringsWhileReady, 0);
    EXPECT_EQ(ringsWhileRecording, 0);
    EXPECT_FALSE(borderTicked);
    for (const auto& [id, on] : enabled)
        EXPECT_EQ(on, id == recorderids::IDC_START) << "control " << id;
    for (const PromptRequest& asked : prompts.asked)
        ADD_FAILURE() << "asked: " << qPrintable(asked.text);
    QStringList made = folder.entryList({"*.avi"}, QDir::Files);
    for (const QString& name : before)
        made.removeAll(name);
    ASSERT_EQ(made.size(), 1) << qPrintable(made.join(", "));
    auto probe = mediatest::Probe(folder.filePath(made.front()));
    EXPECT_EQ(probe["v.width"], "320");
    EXPECT_EQ(probe["v.height"], "240");
}
