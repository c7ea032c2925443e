// The camera window as a user drives it, with FFmpeg's generated picture as the camera
// (QUORVEX_CAMERA_SOURCES, set by the test's CMake): the source is listed by name, the preview
// shows its pictures, Start and Stop record the profile's AVI at the source's rate, with the sound
// beside it when asked; a source that ends stops the recording and keeps it; without any source
// nothing can start. A real camera is tried when the machine has one.

#include "capture/CVideoCapture.h"
#include "options/CCursorOptions.h"
#include "platform/media/CWaveIn.h"
#include "platform/media/CaptureDriver.h"
#include "platform/media/VideoFileReader.h"
#include "platform/media/MediaSeams.h"
#include "platform/registry/AppProfile.h"
#include "recorder/CDlgRecordCamera.h"
#include "recorder/RecorderIds.h"
#include "recorder/RecorderServices.h"
#include "recorder/VideoCaptureRun.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/EventSync.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/RecorderTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <sys/stat.h>

#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include "tests/common/XDesktop.h"

using namespace recorderids;
using testsupport::ArtifactPath;

namespace {

constexpr int kW = 320, kH = 240;
const char* const kSource = "testsrc2=size=320x240:rate=15";

using rectest::RunWithSteps;

// Shown, with the source chosen at its start opened (or failed).
bool Ready(CDlgRecordCamera& dialog)
{
    return dialog.GetSafeHwnd()->isVisible() && !dialog.IsOpeningSource();
}

QWidget* Item(CDlgRecordCamera& dialog, int id)
{
    return dialog.GetDlgItem(id);
}

void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// The generated source's first pictures as FFmpeg itself renders them, top-down BGR.
std::vector<QByteArray> SourceRenders(int count)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", kSource, "-frames:v", QString::number(count),
                       "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    p.waitForFinished(60000);
    const QByteArray all = p.readAllStandardOutput();
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; at + kW * kH * 3 <= all.size(); at += kW * kH * 3)
        frames.push_back(all.mid(at, kW * kH * 3));
    return frames;
}

// The largest channel difference between a picture and the render it is closest to (mean
// difference), every 3rd pixel.
int DifferenceToClosest(const QByteArray& bgr, const std::vector<QByteArray>& renders)
{
    int best = 256;
    double bestMean = 1e9;
    for (const QByteArray& render : renders) {
        double sum = 0;
        int most = 0;
        for (qsizetype i = 0; i < bgr.size() && i < render.size(); i += 9) {
            const int d = std::abs(int(uchar(bgr[i])) - int(uchar(render[i])));
            sum += d;
            most = std::max(most, d);
        }
        if (sum < bestMean) {
            bestMean = sum;
            best = most;
        }
    }
    return best;
}

QByteArray ToBGR(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_BGR888);
    QByteArray out;
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return out;
}

// 440 Hz at 16-bit, handed out as real time passes.
class RealTimeTone : public IPcmSource
{
public:
    bool IsFormatSupported(int, const CWave& f) override { return f.wBitsPerSample == 16; }
    bool Open(int, const CWave& f) override
    {
        m_rate = int(f.nSamplesPerSec);
        m_channels = f.nChannels;
        return true;
    }
    bool Start() override
    {
        m_start = std::chrono::steady_clock::now();
        m_interrupted = false;
        return true;
    }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    int Read(BYTE* data, int bytes) override
    {
        const int frames = bytes / 2 / m_channels;
        const auto due = m_start + std::chrono::duration<double>(double(m_done + frames) / m_rate);
        while (!m_interrupted && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (m_interrupted)
            return 0;
        rectest::WriteTone(data, m_done, frames, m_rate, m_channels);
        m_done += frames;
        return frames * 2 * m_channels;
    }
    void Interrupt() override { m_interrupted = true; }
    void Close() override {}

private:
    int m_rate = 8000;
    int m_channels = 1;
    qint64 m_done = 0;
    std::chrono::steady_clock::time_point m_start;
    std::atomic<bool> m_interrupted{false};
};

class RecordCamera : public testing::Test
{
protected:
    void SetUp() override
    {
        profile.Input = VideoInput::Camera;
        profile.IncludeAudio = 0;
        profile.VideoDevice.AutoConfigure = 0;
        FillVideoCompressOptions(profile.VideoDevice.Compressor, 4); // uncompressed
        QDir().mkpath(folder);
    }

    // The source's entry in the device combo: its index there, -1 when not listed.
    static int SourceEntry(CDlgRecordCamera& dialog)
    {
        auto* combo = qobject_cast<QComboBox*>(Item(dialog, IDC_CAM_DEVICE));
        return combo ? combo->findText(QStringLiteral("lavfi:") + kSource) : -1;
    }
    static void PickSource(CDlgRecordCamera& dialog)
    {
        auto* combo = qobject_cast<QComboBox*>(Item(dialog, IDC_CAM_DEVICE));
        const int entry = SourceEntry(dialog);
        ASSERT_GE(entry, 0);
        // As a user picks it: the arrow keys from the entry before (or after) it.
        if (combo->count() == 1) {
            combo->setCurrentIndex(-1);
            QTest::keyClick(combo, Qt::Key_Down);
        } else {
            combo->setCurrentIndex(entry > 0 ? entry - 1 : entry + 1);
            QTest::keyClick(combo, entry > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(combo->currentIndex(), entry);
    }

    CVideoCapture profile;
    QString folder = GetVideoCaptureFolder();
    testsupport::AnswerPrompts prompts;
};

} // namespace

// The source is listed by name; picked, it connects: Start on, the device's own dialogs grey
// (it is no Video4Linux device). Preview shows its pictures; Start for 2 s and Stop records the
// profile's AVI: 320 x 240, 30 +- 2 frames at its 15 a second, the first uncompressed picture
// as FFmpeg renders the source. The next start connects the saved device at once.
TEST_F(RecordCamera, TheSourceIsListedPreviewedAndRecordedIntoTheProfilesAvi)
{
    const QString avi = folder + "/camera.avi", wav = folder + "/camera.wav";
    CDlgRecordCamera dialog(&profile, avi, wav);
    QElapsedTimer recording;
    int shownBefore = 0;
    QImage previewed;
    const int result = RunWithSteps(dialog, {
        [&] {
            if (!Ready(dialog))
                return false;
            EXPECT_GE(SourceEntry(dialog), 0) << "listed by name";
            // The only source is chosen and connected from the start: Start is ready.
            EXPECT_EQ(qobject_cast<QComboBox*>(Item(dialog, IDC_CAM_DEVICE))->currentIndex(),
                      SourceEntry(dialog));
            EXPECT_TRUE(dialog.GetCaptureWindow().IsConnected());
            EXPECT_TRUE(Item(dialog, IDC_CAM_START)->isEnabled()) << "the only source is chosen";
            PickSource(dialog);
            EXPECT_TRUE(dialog.GetCaptureWindow().IsConnected()) << dialog.GetCaptureWindow().GetError().toStdString();
            EXPECT_EQ(dialog.GetCaptureWindow().GetStatus(), QSize(kW, kH));
            EXPECT_TRUE(Item(dialog, IDC_CAM_START)->isEnabled());
            for (int id : {IDC_CAM_PROPERTIES, IDC_CAM_FORMAT, IDC_CAM_DISPLAY})
                EXPECT_FALSE(Item(dialog, id)->isEnabled()) << id;
            Click(Item(dialog, IDC_CAM_PREVIEW));
            EXPECT_TRUE(dialog.GetPreviewWindow()->GetSafeHwnd()->isVisible());
            EXPECT_FALSE(dialog.GetPreviewWindow()->GetSafeHwnd()->frameGeometry().intersects(
                dialog.GetSafeHwnd()->frameGeometry()))
                << "the preview opens beside its dialog, not over its controls";
            shownBefore = dialog.GetCaptureWindow().GetShownCount();
            return true;
        },
        [&] {
            if (dialog.GetCaptureWindow().GetShownCount() < shownBefore + 5)
                return false;
            previewed = dialog.GetCaptureWindow().GetShownPicture();
            dialog.GetSafeHwnd()->grab().save(ArtifactPath("record-camera.png"));
            dialog.GetPreviewWindow()->GetSafeHwnd()->grab().save(ArtifactPath("record-camera-preview.png"));
            Click(Item(dialog, IDC_CAM_START));
            EXPECT_TRUE(dialog.GetCaptureWindow().IsCapturing());
            EXPECT_FALSE(Item(dialog, IDC_CAM_START)->isEnabled());
            recording.start();
            return true;
        },
        [&] {
            if (recording.elapsed() < 2000)
                return false;
            Click(Item(dialog, IDOK));
            return true;
        }});
    EXPECT_EQ(result, IDOK);
    const std::vector<QByteArray> renders = SourceRenders(450);
    ASSERT_FALSE(renders.empty()) << "ffmpeg renders the source";
    ASSERT_EQ(previewed.size(), QSize(kW, kH));
    EXPECT_LE(DifferenceToClosest(ToBGR(previewed), renders), 2) << "the preview shows the source";

    auto probe = mediatest::Probe(avi);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["v.height"], QString::number(kH));
    EXPECT_NEAR(probe["v.nb_frames"].toInt(), 30, 2);
    EXPECT_EQ(probe["a.codec_name"], "");
    EXPECT_FALSE(QFile::exists(wav));
    const QByteArray first = mediatest::FirstFrameBGR(avi);
    ASSERT_EQ(first.size(), kW * kH * 3);
    EXPECT_LE(DifferenceToClosest(first, renders), 2) << "frame 0 is a picture of the source";

    // The choice is kept: the next window connects it at once.
    CDlgRecordCamera again(&profile, folder + "/again.avi", folder + "/again.wav");
    RunWithSteps(again, {[&] {
        if (!Ready(again))
            return false;
        EXPECT_TRUE(again.GetCaptureWindow().IsConnected());
        EXPECT_EQ(qobject_cast<QComboBox*>(Item(again, IDC_CAM_DEVICE))->currentIndex(), SourceEntry(again));
        Click(Item(again, IDCANCEL));
        return true;
    }});
}

// Capture Audio with a 440 Hz input: the run merges the sound into the camera's AVI.
TEST_F(RecordCamera, CaptureAudioPutsTheSoundBesideThePictures)
{
    SetMediaSeams({[] { return std::make_unique<RealTimeTone>(); }});
    RecorderServices services;
    services.cameraWindow = [&](CVideoCapture& p, const QString& avi, const QString& wav) {
        CDlgRecordCamera dialog(&p, avi, wav);
        QElapsedTimer recording;
        return RunWithSteps(dialog, {
            [&] {
                if (!Ready(dialog))
                    return false;
                PickSource(dialog);
                auto* audio = qobject_cast<QAbstractButton*>(Item(dialog, IDC_CAM_CAPTURE_AUDIO));
                if (!audio->isChecked())
                    Click(audio);
                EXPECT_TRUE(Item(dialog, IDC_CAM_AUDIO_COMPRESSOR)->isEnabled());
                Click(Item(dialog, IDC_CAM_START));
                recording.start();
                return true;
            },
            [&] {
                if (recording.elapsed() < 1500)
                    return false;
                Click(Item(dialog, IDOK));
                return true;
            }});
    };
    SetRecorderServices(services);
    profile.bEnablePreviewWindow = 0;
    const QStringList before = QDir(folder).entryList({"*.avi"}, QDir::Files);
    EXPECT_TRUE(RunVideoCapture(profile));
    QStringList added = QDir(folder).entryList({"*.avi"}, QDir::Files);
    for (const QString& old : before)
        added.removeAll(old);
    ASSERT_EQ(added.size(), 1);
    auto probe = mediatest::Probe(folder + "/" + added[0]);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["a.codec_name"], "pcm_s16le");
    EXPECT_TRUE(QDir(folder).entryList({"*.wav"}, QDir::Files).isEmpty()) << "merged, not left beside";
    EXPECT_TRUE(prompts.asked.empty());
    SetRecorderServices({});
    SetMediaSeams({});
}

// A source that ends while recording (a camera unplugged): the recording ends, the pictures so
// far stay playable, and a message names the source.
TEST_F(RecordCamera, ASourceThatEndsStopsTheRecordingAndKeepsIt)
{
    qputenv("QUORVEX_CAMERA_SOURCES", "lavfi:testsrc2=size=320x240:rate=15:duration=1.5");
    const QString avi = folder + "/ended.avi";
    CDlgRecordCamera dialog(&profile, avi, folder + "/ended.wav");
    const int result = RunWithSteps(dialog, {[&] {
        if (!Ready(dialog))
            return false;
        auto* combo = qobject_cast<QComboBox*>(Item(dialog, IDC_CAM_DEVICE));
        EXPECT_EQ(combo->count(), 1);
        combo->setCurrentIndex(-1);
        QTest::keyClick(combo, Qt::Key_Down);
        Click(Item(dialog, IDC_CAM_START));
        return true;
    }});
    EXPECT_EQ(result, IDOK) << "what was recorded is kept";
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("testsrc2")) << prompts.asked[0].text.toStdString();
    auto probe = mediatest::Probe(avi);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_GE(probe["v.nb_frames"].toInt(), 5);
    EXPECT_EQ(mediatest::FirstFrameBGR(avi).size(), kW * kH * 3);
}

// Without a camera (and a source entry that does not open: not listed): the list is empty, Start
// is grey and Preview says no device is chosen.
TEST_F(RecordCamera, WithoutACameraNothingCanStart)
{
    qputenv("QUORVEX_CAMERA_SOURCES", "lavfi:nosuchfilter");
    QString name, version;
    for (int i = 0; i < kCaptureDeviceCount; ++i)
        if (GetCaptureDriverDescription(i, name, version))
            GTEST_SKIP() << "this machine has a camera: " << name.toStdString();
    CDlgRecordCamera dialog(&profile, folder + "/none.avi", folder + "/none.wav");
    const int result = RunWithSteps(dialog, {[&] {
        if (!Ready(dialog))
            return false;
        EXPECT_EQ(qobject_cast<QComboBox*>(Item(dialog, IDC_CAM_DEVICE))->count(), 0);
        EXPECT_FALSE(Item(dialog, IDC_CAM_START)->isEnabled());
        Click(Item(dialog, IDC_CAM_PREVIEW));
        EXPECT_FALSE(dialog.GetPreviewWindow()->GetSafeHwnd()->isVisible());
        dialog.GetSafeHwnd()->grab().save(ArtifactPath("record-camera-no-device.png"));
        Click(Item(dialog, IDOK));
        return true;
    }});
    EXPECT_EQ(result, IDCANCEL) << "nothing recorded";
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "No device selected!");
}

// The window's settings keep their names in "General": what an earlier version left is read at
// construction, a device no longer there is not written over, and closing the window writes where
// it stood as "left,top".
TEST_F(RecordCamera, ItsSettingsAreReadAndWrittenUnderTheirNames)
{
    qputenv("QUORVEX_CAMERA_SOURCES", "lavfi:nosuchfilter");
    for (const auto& [entry, value] : {std::pair{"Device", 7}, {"MotionDetection", 1},
                                       {"Reconnect", 1}, {"ReconnectTime", 9}})
        ASSERT_TRUE(appprofile::WriteProfileInt("General", entry, value));
    CDlgRecordCamera dialog(&profile, folder + "/none.avi", folder + "/none.wav");
    EXPECT_EQ(dialog.GetDevice(), 7);
    EXPECT_EQ(dialog.MotionDetection, 1);
    EXPECT_EQ(dialog.Reconnect, 1);
    EXPECT_EQ(dialog.ReconnectTime, 9);
    QPoint place;
    RunWithSteps(dialog, {[&] {
        if (!Ready(dialog))
            return false;
        place = dialog.GetSafeHwnd()->normalGeometry().topLeft();
        Click(Item(dialog, IDCANCEL));
        return true;
    }});
    EXPECT_EQ(appprofile::GetProfileString("General", "MainWndPos"),
              QStringLiteral("%1,%2").arg(place.x()).arg(place.y()));
    EXPECT_EQ(int(appprofile::GetProfileInt("General", "Device", -1)), 7);
}

namespace {

// A camera source that is a FIFO nobody writes to: it is listed, and picking it opens it while
// the window goes on answering. The event loop's longest gap while the window's camera opens is
// counted tick by tick.
struct SilentFifoSource
{
    explicit SilentFifoSource(CDlgRecordCamera& dialog)
    {
        EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        qputenv("QUORVEX_CAMERA_SOURCES", "mpegts:" + QFile::encodeName(path));
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [this, &dialog] {
            if (!dialog.GetCaptureWindow().IsConnecting()) {
                sinceTick.invalidate();
                return;
            }
            ++ticksWhileOpening;
            if (sinceTick.isValid())
                longestGap = std::max(longestGap, sinceTick.restart());
            else
                sinceTick.start();
        });
        ticks.start();
    }
    ~SilentFifoSource() { QFile::remove(path); }

    QString path = testsupport::TempPath("silent.ts");
    QTimer ticks;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticksWhileOpening = 0;
};

} // namespace

TEST_F(RecordCamera, AFifoNobodyWritesToIsGivenUpWithItsReasonWhileTheWindowAnswers)
{
    CAVICapWnd::OpenLimitMs = 1500;
    CDlgRecordCamera dialog(&profile, folder + "/fifo.avi", folder + "/fifo.wav");
    SilentFifoSource source(dialog);
    // The only source is chosen and opened once the window shows.
    const int result = RunWithSteps(dialog, {[&] {
        if (!Ready(dialog) || prompts.asked.empty())
            return false;
        EXPECT_FALSE(Item(dialog, IDC_CAM_START)->isEnabled());
        EXPECT_TRUE(Item(dialog, IDC_CAM_DEVICE)->isEnabled());
        Click(Item(dialog, IDCANCEL));
        return true;
    }});
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(source.path + ": it is a FIFO (named pipe) that "
                                               "nothing was written to within 1.5 seconds"))
        << prompts.asked[0].text.toStdString();
    // A loop held by the opening would show one gap of the whole 1.5 s and no ticks; an idle
    // machine shows gaps of a few ms, one under heavy load (40 runnable threads) up to 400 ms.
    EXPECT_GT(source.ticksWhileOpening, 10);
    EXPECT_LT(source.longestGap, 500);
}

// Cancel while the source opens ends the window at once, with nothing to say.
TEST_F(RecordCamera, CancelWhileASourceOpensEndsTheWindowAtOnce)
{
    CAVICapWnd::OpenLimitMs = 60000;
    CDlgRecordCamera dialog(&profile, folder + "/fifo.avi", folder + "/fifo.wav");
    SilentFifoSource source(dialog);
    QElapsedTimer sinceCancel;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (dialog.GetCaptureWindow().IsConnecting() && !sinceCancel.isValid()) {
            sinceCancel.start();
            Click(Item(dialog, IDCANCEL));
        }
    });
    cancel.start(10);
    const int result = RunWithSteps(dialog, {});
    ASSERT_TRUE(sinceCancel.isValid()) << "the source was never opening";
    // The source never opens: a window that waited for it would have ended at its minute's
    // limit, with a message.
    EXPECT_LT(sinceCancel.elapsed(), CAVICapWnd::OpenLimitMs / 10);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked[0].text.toStdString();
}

// Under a window manager. While the camera window is active its preview stays above every window;
// when another window becomes active the preview is an ordinary window under it, and above it
// again when the camera window is. Minimised while recording, the window hides the preview, whose
// pictures stop; restored, the preview is back and runs again; Preview hides and stops it too.
// The recording went on all the while (the AVI has the frames of the whole time).
TEST_F(RecordCamera, MinimisedThePreviewStopsAndWhileActiveItStaysAbove)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    xtest::Connection x;
    xtest::Desktop desk(x);
    const auto askActive = [&](Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x.d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // as a task bar asks
        XSendEvent(x.d, x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(x.d, False);
    };
    // Whether the window is the active one; asks for it again now and then until it is (the first
    // request may come before the window manager took the window).
    QElapsedTimer asked;
    const auto activeIs = [&](Window w) {
        if (desk.Active() == w)
            return true;
        if (!asked.isValid() || asked.elapsed() > 300) {
            askActive(w);
            asked.start();
        }
        return false;
    };
    const Atom above = XInternAtom(x.d, "_NET_WM_STATE_ABOVE", False);
    const auto isAbove = [&](Window w) {
        for (unsigned long state : desk.Property(w, "_NET_WM_STATE", XA_ATOM))
            if (Atom(state) == above)
                return true;
        return false;
    };
    // Where the window stands in the window manager's stacking order, bottom to top.
    const auto level = [&](Window w) {
        const auto order = desk.Property(x.Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        return int(std::find(order.begin(), order.end(), w) - order.begin());
    };

    // The window's place on the screen.
    const auto place = [&](Window w) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(x.d, w, x.Root(), 0, 0, &rx, &ry, &child);
        return QPoint(rx, ry);
    };

    const QString avi = folder + "/minimised.avi";
    CDlgRecordCamera dialog(&profile, avi, folder + "/minimised.wav");
    Window camera = xtest::kNoWindow, preview = xtest::kNoWindow, other = xtest::kNoWindow;
    QElapsedTimer recording;
    int recordedWhenHidden = 0;
    qint64 recorded = 0;
    int shown = 0;
    QPoint previewPlace;
    const int result = RunWithSteps(dialog, {
        [&] {
            if (!Ready(dialog))
                return false;
            camera = Window(dialog.GetSafeHwnd()->winId());
            PickSource(dialog);
            Click(Item(dialog, IDC_CAM_PREVIEW));
            preview = Window(dialog.GetPreviewWindow()->GetSafeHwnd()->winId());
            return true;
        },
        [&] {
            if (!activeIs(camera) || x.MapState(preview) != IsViewable || !isAbove(preview)
                || dialog.GetCaptureWindow().GetShownCount() < 5)
                return false;
            EXPECT_FALSE(isAbove(camera));
            Click(Item(dialog, IDC_CAM_START));
            recording.start();
            // Another program's window, over the preview's place; the window manager makes it active.
            other = x.Create(xtest::Spec(0, 0, 900, 700));
            return true;
        },
        [&] {
            if (!activeIs(other) || isAbove(preview))
                return false;
            EXPECT_GT(level(other), level(preview)) << "the active program's window covers the preview";
            desk.Grab(x.Root()).save(ArtifactPath("record-camera-inactive.png"));
            return true;
        },
        [&] {
            if (!activeIs(camera) || !isAbove(preview))
                return false;
            EXPECT_GT(level(preview), level(other));
            EXPECT_GT(level(preview), level(camera));
            desk.Grab(x.Root()).save(ArtifactPath("record-camera-active.png"));
            previewPlace = place(preview);
            desk.Minimise(camera);
            return true;
        },
        [&] {
            if (desk.WmState(camera) != IconicState || x.MapState(preview) == IsViewable
                || dialog.GetPreviewWindow()->GetSafeHwnd()->isVisible())
                return false;
            EXPECT_FALSE(desk.Property(camera, "_NET_WM_ICON", XA_CARDINAL).empty()) << "an icon to show";
            shown = dialog.GetCaptureWindow().GetShownCount();
            recordedWhenHidden = dialog.GetCaptureWindow().GetRecordedFrames();
            return true;
        },
        [&] {
            // 15 pictures recorded meanwhile: a running preview would have shown them.
            if (dialog.GetCaptureWindow().GetRecordedFrames() < recordedWhenHidden + 15)
                return false;
            testsupport::RunUntilIdle();
            EXPECT_EQ(dialog.GetCaptureWindow().GetShownCount(), shown) << "the preview stopped";
            EXPECT_TRUE(dialog.GetCaptureWindow().IsCapturing());
            return true;
        },
        [&] {
            activeIs(camera); // restores it, as its task bar button does
            if (desk.WmState(camera) != NormalState || x.MapState(preview) != IsViewable || !isAbove(preview)
                || dialog.GetCaptureWindow().GetShownCount() < shown + 5)
                return false;
            EXPECT_EQ(place(preview), previewPlace) << "the preview is back where it was";
            desk.Grab(x.Root()).save(ArtifactPath("record-camera-restored.png"));
            // Preview again hides it, and its pictures stop as they did while minimised.
            Click(Item(dialog, IDC_CAM_PREVIEW));
            shown = dialog.GetCaptureWindow().GetShownCount();
            recordedWhenHidden = dialog.GetCaptureWindow().GetRecordedFrames();
            return true;
        },
        [&] {
            if (dialog.GetCaptureWindow().GetRecordedFrames() < recordedWhenHidden + 15)
                return false;
            testsupport::RunUntilIdle();
            EXPECT_FALSE(dialog.GetPreviewWindow()->GetSafeHwnd()->isVisible());
            EXPECT_EQ(dialog.GetCaptureWindow().GetShownCount(), shown) << "the hidden preview stopped";
            recorded = recording.elapsed();
            Click(Item(dialog, IDOK));
            return true;
        }});
    EXPECT_EQ(result, IDOK);
    auto probe = mediatest::Probe(avi);
    const int expected = int(recorded * 15 / 1000);
    EXPECT_NEAR(probe["v.nb_frames"].toInt(), expected, 3) << "recorded for " << recorded << " ms";
}

// A real camera, when the machine has one: its card name and its controls.
TEST(RealCamera, ListedWithItsCardNameAndControls)
{
    for (int i = 0; i < kCaptureDeviceCount; ++i) {
        QString name, version;
        if (!GetCaptureDriverDescription(i, name, version))
            continue;
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(version.isEmpty()) << "driver and version";
        QString why;
        const auto controls = GetCameraControls(QStringLiteral("/dev/video%1").arg(i), &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        for (const CameraControl& c : controls)
            EXPECT_LE(c.minimum, c.maximum) << c.name.toStdString();
        // Opened in its first format of a given size (as Video Format... does), it gives that size.
        for (const CameraFormat& format : GetCameraFormats(QStringLiteral("/dev/video%1").arg(i))) {
            if (format.width <= 0)
                continue;
            VideoFileReader reader;
            EXPECT_TRUE(reader.OpenInput("video4linux2", QStringLiteral("/dev/video%1").arg(i),
                                         CameraFormatOptions(format)))
                << format.line.toStdString() << ": " << reader.GetError().toStdString();
            EXPECT_EQ(reader.GetSize(), QSize(format.width, format.height));
            break;
        }
        return;
    }
    GTEST_SKIP() << "no Video4Linux camera on this machine (/dev/video0 to /dev/video9)";
}
