// "Video Capture Options" of a video profile as a user drives it on a 16-bit X server: its two
// pages copy every value back on OK and none on Cancel; the frame rate's range, Auto Configure,
// Record Audio and a recording device the machine no longer has; the time-lapse dialog; the
// compressor and sound-format choosers and what a recording made with their choice holds.
// ALSA_CONFIG_PATH (set by the test's CMake) gives the machine two input devices and a default
// that cannot open.

#include "capture/CVideoCapture.h"
#include "pages/Ids.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/media/AviFrameWriter.h"
#include "platform/media/CWaveIn.h"
#include "platform/media/MediaSeams.h"
#include "recorder/CDlgVideoAudioOptions.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/ChooseCompression.h"
#include "recorder/RecorderIds.h"
#include "recorder/VideoCaptureRun.h"
#include "resources/StringTable.h"
#include "platform/registry/AppProfile.h"
#include "options/CCursorOptions.h"
#include "settings/ShowPrompt.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/RecorderTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/common/TestSupport.h"

using namespace recorderids;
using testsupport::ArtifactPath;

namespace {

// Runs fn on the modal window of that title once it shows (polled; a minute at most, then the
// test fails and the window is closed).
void WhenShown(const QString& title, std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer;
    auto* since = new QElapsedTimer;
    since->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->windowTitle() == title) {
            timer->stop();
            timer->deleteLater();
            delete since;
            fn(modal);
        } else if (since->elapsed() > 60000) {
            timer->stop();
            timer->deleteLater();
            delete since;
            ADD_FAILURE() << title.toStdString() << " did not show";
            if (modal)
                modal->close();
        }
    });
    timer->start(20);
}

CWnd* Wnd(QWidget* w)
{
    return CWnd::FromHandle(w);
}

template <class T = QWidget> T* Item(CWnd* wnd, int id)
{
    return wnd ? qobject_cast<T*>(wnd->GetDlgItem(id)) : nullptr;
}

void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

void Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

CPropertySheet* Sheet(QWidget* w)
{
    return dynamic_cast<CPropertySheet*>(Wnd(w));
}

// Every value the sheet shows, for comparing field by field.
struct Shown
{
    COMPVARS compressor;
    int frameRate, captureMode, timeLapse, autoConfigure;
    int cameraDevice, recorderDevice;
    WAVEFORMATEX40 wave;
    int includeAudio, fourPixels, pauseBeforeStart, disableScreenSaver, restorePoint, start;

    explicit Shown(const CVideoCapture& p)
        : compressor(p.VideoDevice.Compressor), frameRate(p.VideoDevice.FrameRate),
          captureMode(p.VideoDevice.CaptureMode), timeLapse(p.VideoDevice.TimeLapse),
          autoConfigure(p.VideoDevice.AutoConfigure), cameraDevice(p.AudioDevice.CameraDevice),
          recorderDevice(p.AudioDevice.RecorderDevice), wave(p.AudioDevice.WaveFormat),
          includeAudio(p.IncludeAudio), fourPixels(p.FourPixels),
          pauseBeforeStart(p.PauseBeforeStart), disableScreenSaver(p.DisableScreenSaver),
          restorePoint(p.RestorePointOnPause), start(p.Start)
    {
    }
};

void ExpectSame(const Shown& a, const Shown& b)
{
    EXPECT_EQ(std::memcmp(&a.compressor, &b.compressor, sizeof(COMPVARS)), 0) << "compressor";
    EXPECT_EQ(a.frameRate, b.frameRate);
    EXPECT_EQ(a.captureMode, b.captureMode);
    EXPECT_EQ(a.timeLapse, b.timeLapse);
    EXPECT_EQ(a.autoConfigure, b.autoConfigure);
    EXPECT_EQ(a.cameraDevice, b.cameraDevice);
    EXPECT_EQ(a.recorderDevice, b.recorderDevice);
    EXPECT_EQ(std::memcmp(&a.wave, &b.wave, sizeof(WAVEFORMATEX40)), 0) << "wave format";
    EXPECT_EQ(a.includeAudio, b.includeAudio);
    EXPECT_EQ(a.fourPixels, b.fourPixels);
    EXPECT_EQ(a.pauseBeforeStart, b.pauseBeforeStart);
    EXPECT_EQ(a.disableScreenSaver, b.disableScreenSaver);
    EXPECT_EQ(a.restorePoint, b.restorePoint);
    EXPECT_EQ(a.start, b.start);
}

// A profile whose every value differs from what the user will set.
void SetUpProfile(CVideoCapture& p)
{
    p.VideoDevice.AutoConfigure = 0;
    p.VideoDevice.Compressor.fccHandler = kHandlerDIB;
    p.VideoDevice.FrameRate = 5;
    p.VideoDevice.CaptureMode = 0;
    p.IncludeAudio = 1;
    p.FourPixels = 1;
    p.PauseBeforeStart = 0;
    p.DisableScreenSaver = 1;
    p.RestorePointOnPause = 1;
    p.Start = 0;
}

// A sound input that takes only 22050 Hz mono 16-bit (a 440 Hz tone on the test clock).
class Only22050 : public rectest::ToneSource
{
public:
    using ToneSource::ToneSource;
    bool IsFormatSupported(int, const CWave& f) override
    {
        return f.nSamplesPerSec == 22050 && f.nChannels == 1 && f.wBitsPerSample == 16;
    }
};

// Picks the entry of a combo box as a user does, with the arrow keys (which tell the dialog).
void Pick(QComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    ASSERT_LT(index, combo->count());
    if (index > 0) {
        combo->setCurrentIndex(index - 1);
        QTest::keyClick(combo, Qt::Key_Down);
    } else {
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Up);
    }
    ASSERT_EQ(combo->currentIndex(), index);
}

// The user changes every value of both pages: rate 12, single frame, the JPEG compressor at
// quality 40, the first sound format offered, no sound, every general option turned over.
void ChangeEverything(CPropertySheet* sheet, const QString& shots)
{
    ASSERT_NE(sheet, nullptr);
    CWnd* page = sheet->GetPage(0);
    Type(Item<QLineEdit>(page, IDC_VA_FRAME_RATE), "12");
    Click(Item(page, IDC_VA_SINGLE_FRAME));
    WhenShown("Video Compression Setup", [shots](QWidget* w) {
        Pick(Item<QComboBox>(Wnd(w), IDC_VC_COMPRESSOR), 2);
        auto* slider = Item<QSlider>(Wnd(w), IDC_VC_QUALITY);
        ASSERT_TRUE(slider->isEnabled()) << "the JPEG encoder honours a quality";
        EXPECT_FALSE(Item(Wnd(w), IDC_VC_KEY_FRAME)->isEnabled());
        EXPECT_FALSE(Item(Wnd(w), IDC_VC_DATA_RATE)->isEnabled());
        slider->setValue(40);
        if (!shots.isEmpty())
            w->grab().save(ArtifactPath("video-compression-setup.png"));
        Click(Item(Wnd(w), IDOK));
    });
    Click(Item(page, IDC_VA_VIDEO_COMPRESSOR));
    WhenShown("Audio Format", [shots](QWidget* w) {
        auto* list = Item<QComboBox>(Wnd(w), IDC_AF_ATTRIBUTES);
        ASSERT_GT(list->count(), 0);
        if (!shots.isEmpty())
            w->grab().save(ArtifactPath("audio-format.png"));
        Click(Item(Wnd(w), IDOK));
    });
    Click(Item(page, IDC_VA_AUDIO_COMPRESSOR));
    Click(Item(page, IDC_VA_RECORD_AUDIO));
    if (!shots.isEmpty())
        sheet->GetSafeHwnd()->grab().save(ArtifactPath(shots + "-video-audio.png"));
    sheet->SetActivePage(1);
    CWnd* general = sheet->GetPage(1);
    for (int id : {pages_ids::IDC_VIDEO_ROUND_FRAME, pages_ids::IDC_VIDEO_PAUSE_BEFORE,
                   pages_ids::IDC_VIDEO_NO_SCREEN_SAVER, pages_ids::IDC_VIDEO_RESTORE_CURSOR,
                   pages_ids::IDC_VIDEO_HIDE_RECORDER_TRAY})
        Click(Item(general, id));
    if (!shots.isEmpty())
        sheet->GetSafeHwnd()->grab().save(ArtifactPath(shots + "-general.png"));
}

class VideoOptions : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpProfile(profile);
        clock = std::make_unique<rectest::FakeClock>();
        SetMediaSeams({[this] { return std::make_unique<Only22050>(*clock); }});
    }
    void TearDown() override { SetMediaSeams({}); }

    CVideoCapture profile;
    std::unique_ptr<rectest::FakeClock> clock;
    testsupport::AnswerPrompts prompts;
};

} // namespace

// OK copies every value of both pages back into the profile; Cancel after the same changes
// leaves every one as it was.
TEST_F(VideoOptions, OkCopiesEveryFieldBackAndCancelNone)
{
    const Shown before(profile);
    WhenShown("Video Capture Options", [](QWidget* w) {
        ChangeEverything(Sheet(w), QString());
        Click(Sheet(w)->GetButtonBox()->button(QDialogButtonBox::Cancel));
    });
    EXPECT_FALSE(EditVideoCaptureOptions(profile, nullptr));
    ExpectSame(Shown(profile), before);

    WhenShown("Video Capture Options", [](QWidget* w) {
        ChangeEverything(Sheet(w), "video-capture-options");
        Click(Sheet(w)->GetButtonBox()->button(QDialogButtonBox::Ok));
    });
    ASSERT_TRUE(EditVideoCaptureOptions(profile, nullptr));
    Shown expected = before;
    expected.frameRate = 12;
    expected.captureMode = 1;
    expected.compressor.fccHandler = kHandlerMJPG;
    expected.compressor.lQ = 4000;
    expected.wave.nSamplesPerSec = 22050; // the one format the input takes
    expected.wave.nAvgBytesPerSec = 44100;
    expected.wave.nBlockAlign = 2;
    expected.wave.cbSize = 0;
    std::memset(expected.wave.extra, 0, sizeof(expected.wave.extra));
    expected.includeAudio = 0;
    expected.fourPixels = 0;
    expected.pauseBeforeStart = 1;
    expected.disableScreenSaver = 0;
    expected.restorePoint = 0;
    expected.start = 2;
    ExpectSame(Shown(profile), expected);
}

// The page's edge cases: a frame rate of 0 or 101 is refused when leaving it (the sheet stays);
// Auto Configure on this 16-bit screen takes the basic video codec, greys "Video Compressor..."
// and explains itself once it is not silenced; Record Audio off greys the sound buttons; a
// stored device 3 on this machine of two inputs is the default device again.
TEST_F(VideoOptions, RangeAutoConfigureRecordAudioAndAGoneDevice)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->depth(), 16);
    ASSERT_EQ(GetWaveInDeviceCount(), 2) << "the test's ALSA configuration";
    profile.VideoDevice.Compressor.fccHandler = kHandlerMJPG;
    profile.AudioDevice.CameraDevice = 3;
    prompts.asked.clear();
    WhenShown("Video Capture Options", [this](QWidget* w) {
        CPropertySheet* sheet = Sheet(w);
        CWnd* page = sheet->GetPage(0);
        auto* ok = sheet->GetButtonBox()->button(QDialogButtonBox::Ok);
        for (const char* refused : {"0", "101"}) {
            Type(Item<QLineEdit>(page, IDC_VA_FRAME_RATE), refused);
            const size_t asked = prompts.asked.size();
            Click(ok);
            EXPECT_EQ(prompts.asked.size(), asked + 1) << refused << " is refused with a message";
            EXPECT_TRUE(w->isVisible()) << refused;
        }
        Type(Item<QLineEdit>(page, IDC_VA_FRAME_RATE), "100");

        auto* description = Item<QPlainTextEdit>(page, IDC_VA_DESCRIPTION);
        EXPECT_TRUE(description->toPlainText().contains("Motion JPEG")) << description->toPlainText().toStdString();
        EXPECT_TRUE(Item(page, IDC_VA_VIDEO_COMPRESSOR)->isEnabled());
        prompts.asked.clear();
        Click(Item(page, IDC_VA_AUTO_CONFIGURE));
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, LoadStringText(prompt_ids::IDS_AUTO_CONFIGURE_VIDEO));
        EXPECT_FALSE(Item(page, IDC_VA_VIDEO_COMPRESSOR)->isEnabled());
        EXPECT_EQ(description->toPlainText(), "Video codec: \tMicrosoft Video-1\n");
        // Silenced, ticking it again asks nothing.
        Click(Item(page, IDC_VA_AUTO_CONFIGURE));
        EXPECT_TRUE(Item(page, IDC_VA_VIDEO_COMPRESSOR)->isEnabled());
        appprofile::WriteProfileInt(prompt_ids::kPromptSection, prompt_ids::kAutoConfigureVideo, 1);
        Click(Item(page, IDC_VA_AUTO_CONFIGURE));
        EXPECT_EQ(prompts.asked.size(), 1u) << "a silenced prompt stays silent";

        const bool mixer = !RecordingMixerCommand().isEmpty();
        EXPECT_TRUE(Item(page, IDC_VA_AUDIO_COMPRESSOR)->isEnabled());
        EXPECT_EQ(Item(page, IDC_VA_SOURCE_VOLUME)->isEnabled(), mixer);
        if (!mixer)
            EXPECT_EQ(Item(page, IDC_VA_SOURCE_VOLUME)->toolTip(), NoRecordingMixerText());
        Click(Item(page, IDC_VA_RECORD_AUDIO));
        EXPECT_FALSE(Item(page, IDC_VA_AUDIO_COMPRESSOR)->isEnabled());
        EXPECT_FALSE(Item(page, IDC_VA_SOURCE_VOLUME)->isEnabled());
        Click(ok);
    });
    ASSERT_TRUE(EditVideoCaptureOptions(profile, nullptr));
    EXPECT_EQ(profile.VideoDevice.FrameRate, 100);
    EXPECT_EQ(profile.VideoDevice.AutoConfigure, 1);
    EXPECT_EQ(profile.VideoDevice.Compressor.fccHandler, kHandlerMSVC);
    EXPECT_EQ(profile.IncludeAudio, 0);
    EXPECT_EQ(profile.AudioDevice.CameraDevice, -1);
}

// The time-lapse dialog: a capture value changed is copied to playback, Default gives 5 frames a
// second for both, and a single-frame capture greys the capture controls.
TEST(TimeLapseSetup, CaptureIsCopiedToPlaybackDefaultAndSingleFrame)
{
    for (const int singleFrame : {0, 1}) {
        SCOPED_TRACE(singleFrame);
        CDlgTimeLapseSetup dialog(singleFrame, 7, 2, CDlgTimeLapseSetup::Minutes, 3, 4,
                                  CDlgTimeLapseSetup::Hours);
        WhenShown("Time-lapse Capture Setup", [&dialog, singleFrame](QWidget* w) {
            for (int id : {IDC_TL_CAPTURE_FRAMES, IDC_TL_CAPTURE_AMOUNT, IDC_TL_CAPTURE_SECONDS,
                           IDC_TL_CAPTURE_MINUTES, IDC_TL_CAPTURE_HOURS})
                EXPECT_EQ(Item(&dialog, id)->isEnabled(), singleFrame == 0) << id;
            EXPECT_EQ(Item<QSpinBox>(&dialog, IDC_TL_PLAYBACK_FRAMES)->value(), 3) << "given values shown";
            if (singleFrame == 0) {
                Item<QSpinBox>(&dialog, IDC_TL_CAPTURE_FRAMES)->setValue(9);
                EXPECT_EQ(Item<QSpinBox>(&dialog, IDC_TL_PLAYBACK_FRAMES)->value(), 9);
                EXPECT_EQ(Item<QSpinBox>(&dialog, IDC_TL_PLAYBACK_AMOUNT)->value(), 2);
                EXPECT_TRUE(Item<QAbstractButton>(&dialog, IDC_TL_PLAYBACK_MINUTES)->isChecked());
                Click(Item(&dialog, IDC_TL_CAPTURE_HOURS));
                EXPECT_TRUE(Item<QAbstractButton>(&dialog, IDC_TL_PLAYBACK_HOURS)->isChecked());
                w->grab().save(ArtifactPath("time-lapse-setup.png"));
                Click(Item(&dialog, IDC_TL_DEFAULT));
                for (int id : {IDC_TL_CAPTURE_FRAMES, IDC_TL_PLAYBACK_FRAMES})
                    EXPECT_EQ(Item<QSpinBox>(&dialog, id)->value(), 5) << id;
                for (int id : {IDC_TL_CAPTURE_AMOUNT, IDC_TL_PLAYBACK_AMOUNT})
                    EXPECT_EQ(Item<QSpinBox>(&dialog, id)->value(), 1) << id;
                for (int id : {IDC_TL_CAPTURE_SECONDS, IDC_TL_PLAYBACK_SECONDS})
                    EXPECT_TRUE(Item<QAbstractButton>(&dialog, id)->isChecked()) << id;
            }
            Click(Item(&dialog, IDOK));
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        if (singleFrame == 0) {
            EXPECT_EQ(dialog.m_nCaptureFrames, 5);
            EXPECT_EQ(dialog.m_nPlaybackUnit, CDlgTimeLapseSetup::Seconds);
        } else {
            EXPECT_EQ(dialog.m_nCaptureFrames, 7);
            EXPECT_EQ(dialog.m_nPlaybackFrames, 3);
        }
    }
}

// "Audio Format" offers exactly what the input takes; the choice is recorded: a 22050 Hz tone in
// the AVI. With no format taken, the list says why and OK stays grey; Cancel answers true and
// changes nothing.
TEST_F(VideoOptions, AudioFormatOffersWhatTheInputTakesAndTheRecordingUsesIt)
{
    WAVEFORMATEX40 format;
    InitWaveFormat(format);
    WhenShown("Audio Format", [](QWidget* w) {
        auto* list = Item<QComboBox>(Wnd(w), IDC_AF_ATTRIBUTES);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), "22,050 Hz, 16 Bit, Mono  43 KB/s");
        EXPECT_FALSE(Item(Wnd(w), IDC_AF_MESSAGE)->isVisible());
        Click(Item(Wnd(w), IDOK));
    });
    ASSERT_TRUE(ChooseAudioFormat(format, nullptr));
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(format.nBlockAlign, 2);
    EXPECT_EQ(format.wBitsPerSample, 16);

    // A recording with that format.
    profile.AudioDevice.WaveFormat = format;
    profile.VideoDevice.AutoConfigure = 0;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    const QString folder = GetVideoCaptureFolder();
    {
        CVideoRecorder recorder(profile, folder, "tone.avi", "tone.wav");
        recorder.SetClock(clock.get());
        ASSERT_TRUE(recorder.StartRecorder(RecordArea{0, RECT{0, 0, 64, 48}, true}, {}));
        ASSERT_TRUE(recorder.HasSound());
        clock->SetGate(clock->Now() + 1.0);
        ASSERT_TRUE(recorder.BeginRecording());
        ASSERT_TRUE(clock->WaitAtGate());
        clock->SetGate(1e300);
        ASSERT_TRUE(recorder.StopRecording());
        recorder.ReleaseRecorder();
    }
    ASSERT_TRUE(MergeAudioIntoVideo("tone.wav", "tone.avi"));
    auto probe = mediatest::Probe(folder + "/tone.avi");
    EXPECT_EQ(probe["a.codec_name"], "pcm_s16le");
    EXPECT_EQ(probe["a.sample_rate"], "22050");
    EXPECT_EQ(probe["a.channels"], "1");

    // An input that takes nothing.
    SetMediaSeams({[this] { return std::make_unique<rectest::ToneSource>(*clock, false); }});
    const WAVEFORMATEX40 kept = format;
    WhenShown("Audio Format", [](QWidget* w) {
        EXPECT_EQ(Item<QComboBox>(Wnd(w), IDC_AF_ATTRIBUTES)->count(), 0);
        auto* message = Item<QLabel>(Wnd(w), IDC_AF_MESSAGE);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_TRUE(message->text().contains("test device: format refused")) << message->text().toStdString();
        EXPECT_FALSE(Item(Wnd(w), IDOK)->isEnabled());
        w->grab().save(ArtifactPath("audio-format-no-input.png"));
        Click(Item(Wnd(w), IDCANCEL));
    });
    EXPECT_TRUE(ChooseAudioFormat(format, nullptr));
    EXPECT_EQ(std::memcmp(&format, &kept, sizeof(format)), 0);
}

// "Video Compression Setup" writes the JPEG encoder's quality into the record, and the writer
// honours it: frame 0 of a busy picture at quality 100 is larger than at 0. Cancel changes
// nothing.
TEST(VideoCompressionSetup, QualityReachesTheJpegEncoder)
{
    QTemporaryDir dir;
    constexpr int kW = 160, kH = 120;
    std::vector<BYTE> pixels(size_t(kW) * kH * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = BYTE((i * 7919u) ^ (i >> 5));
    qint64 sizes[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
        const int quality = which ? 100 : 0;
        COMPVARS cv;
        FillVideoCompressOptions(cv, 24);
        cv.lQ = 5000; // a quality chosen before
        WhenShown("Video Compression Setup", [quality](QWidget* w) {
            Pick(Item<QComboBox>(Wnd(w), IDC_VC_COMPRESSOR), 2);
            auto* slider = Item<QSlider>(Wnd(w), IDC_VC_QUALITY);
            slider->setValue(quality);
            EXPECT_EQ(Item<QLabel>(Wnd(w), IDC_VC_QUALITY_VALUE)->text(), QString::number(quality));
            Click(Item(Wnd(w), IDOK));
        });
        ASSERT_TRUE(ChooseVideoCompressor(nullptr, cv));
        EXPECT_EQ(cv.fccHandler, kHandlerMJPG);
        EXPECT_EQ(cv.lQ, quality * 100);
        const QString path = dir.filePath(QString("q%1.avi").arg(quality));
        AviFrameWriter writer;
        writer.Open(path);
        writer.SetCompression(cv, 5);
        const AviFrame frame{pixels.data(), kW, kH, kW * 3, 24};
        ASSERT_EQ(writer.AppendFrame(&frame, 0), S_OK);
        ASSERT_TRUE(writer.Close());
        EXPECT_EQ(mediatest::Probe(path)["v.codec_name"], "mjpeg");
        sizes[which] = QFileInfo(path).size();
    }
    EXPECT_GT(sizes[1], sizes[0] + 1000) << sizes[0] << " vs " << sizes[1];

    // Cancel leaves the record as it was.
    COMPVARS cv;
    FillVideoCompressOptions(cv, 24);
    const COMPVARS kept = cv;
    WhenShown("Video Compression Setup", [](QWidget* w) {
        Pick(Item<QComboBox>(Wnd(w), IDC_VC_COMPRESSOR), 0);
        Click(Item(Wnd(w), IDCANCEL));
    });
    EXPECT_FALSE(ChooseVideoCompressor(nullptr, cv));
    EXPECT_EQ(std::memcmp(&cv, &kept, sizeof(cv)), 0);
}
