// Recording as a user does it in the program's capture window, under a window manager: the Video
// mode button, then Capture opens the recorder window with its frame around the profile's area;
// Start records, Stop ends it, the preview plays the recording and opens the output sheet, and
// the AVI file of the area stays in the capture folder.

#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "notes/CWndScreenPad.h"
#include "captor/Ids.h"
#include "notes/ScreenNoteList.h"
#include "app/Ids.h"
#include "capture/CVideoCapture.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "options/CCursorOptions.h"
#include "capturewindows/CDlgPrompt.h"
#include "capturewindows/CSnapShotChildView.h"
#include "grab/CaptureScreen.h"
#include "capturewindows/CSnapShotFrame.h"
#include "captor/COutlookBarCaptor.h"
#include "pages/CDlgImageList.h"
#include "pages/CSheetInput.h"
#include "pages/CSheetQuorvex.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/media/VideoFileReader.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/media/Vfw.h"
#include "platform/x11/X11Window.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/CDlgRecordCamera.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/CVideoFile.h"
#include "recorder/RecorderIds.h"
#include "recorder/VideoCaptureRun.h"
#include "resources/StringTable.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/XServer.h"
#include "tests/platform/MediaTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include "tests/app/RecordedPattern.h"
#include "tests/common/TestSupport.h"

using namespace captor_ids;

namespace {

constexpr int kX = 60, kY = 70, kW = 320, kH = 240;
constexpr uint8_t kTag = 0x33;

using testsupport::ArtifactPath;

template <class T> T* OpenWindow(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            if (auto* wnd = dynamic_cast<T*>(CWnd::FromHandle(w)))
                return wnd;
    return nullptr;
}

void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
}

class RecordFromCaptureWindow : public apptest::AppFixture<CQuorvexApp>
{
protected:
    // The patterned window on screen, the Video button pressed, the profile recording the
    // window's area with the preview on.
    CVideoCapture* VideoModeOverThePattern(xtest::Connection& x);

    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        Start({"-s"});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
    }

    CCaptorMainFrame* frame = nullptr;
    CCaptorView* view = nullptr;
};

// What a user saw during one recording from the capture window.
struct UserRecording
{
    int step = 0;
    QRect ring;
    bool previewShowedAFrame = false;
    bool sheetOpened = false;
    QImage shownPicture;
    QString avi; // the recording added to the capture folder
    qint64 startMs = -1, stopMs = -1; // when Start and Stop were clicked
};

// The "Frames:" count the recorder window shows; -1 without the window.
int FramesShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Quorvex Recorder")
            if (auto* rec = dynamic_cast<CDlgRecordScreen*>(CWnd::FromHandle(w)))
                if (auto* frames = qobject_cast<QLabel*>(rec->GetDlgItem(int(recorderids::IDC_FRAMES))))
                    return frames->text().toInt();
    return -1;
}

// The profile's area: a fixed region at its start position, as its input page sets it.
void RecordTheArea(CVideoCapture& profile)
{
    profile.Input = VideoInput::Region;
    CRegionOptions* region = profile.GetRegionOptions();
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    region->StartX = kX;
    region->StartY = kY;
    region->Width = kW;
    region->Height = kH;
    profile.VideoDevice.FrameRate = 10;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
}

// Capture, Start, (what the test does while recording, polled until it says it is done), Stop
// after 10 more frames, then in the preview "Output Options..." (the sheet is
// cancelled) and the preview's OK (outputs run) or Cancel, as a user does it; every step is polled
// from whichever window's loop runs and acts once its window is there. Everything still open after
// 90 s is closed and the test fails.
UserRecording RecordAsAUser(CCaptorView* view, bool runOutputs, const QString& shot,
                            std::function<bool(CDlgRecordScreen&)> whileRecording = {},
                            std::function<void(QWidget*)> clickStop = {})
{
    UserRecording seen;
    const QStringList before = QDir(GetVideoCaptureFolder()).entryList({"*.avi"}, QDir::Files);
    bool busy = false;
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setInterval(30);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (busy)
            return;
        busy = true;
        if (clock.elapsed() > 90000) {
            ticker.stop();
            ADD_FAILURE() << "step " << seen.step << " did not come within 90 s";
            if (auto* rec = OpenWindow<CDlgRecordScreen>("Quorvex Recorder"))
                rec->EndDialog(IDCANCEL);
            if (auto* preview = OpenWindow<CDlgPreviewVideo>("Preview Video"))
                preview->EndDialog(IDCANCEL);
        } else if (seen.step == 0) {
            if (auto* rec = OpenWindow<CDlgRecordScreen>("Quorvex Recorder")) {
                seen.ring = rec->GetRecordFrame().GetSafeHwnd()->geometry();
                seen.startMs = clock.elapsed();
                Click(rec->GetDlgItem(int(recorderids::IDC_START)));
                seen.step = 1;
            }
        } else if (seen.step == 1) {
            auto* rec = OpenWindow<CDlgRecordScreen>("Quorvex Recorder");
            auto* frames = rec ? qobject_cast<QLabel*>(rec->GetDlgItem(int(recorderids::IDC_FRAMES))) : nullptr;
            if (rec && whileRecording && whileRecording(*rec))
                whileRecording = {};
            if (frames && frames->text().toInt() >= 10 && !whileRecording) {
                EXPECT_FALSE(rec->GetDlgItem(int(recorderids::IDC_START))->isEnabled());
                EXPECT_TRUE(rec->GetDlgItem(int(recorderids::IDC_PAUSE))->isEnabled());
                rec->GetSafeHwnd()->grab().save(ArtifactPath("recorder-" + shot + ".png"));
                seen.stopMs = clock.elapsed();
                if (clickStop)
                    clickStop(rec->GetDlgItem(IDOK));
                else
                    Click(rec->GetDlgItem(IDOK));
                seen.step = 2;
            }
        } else if (seen.step == 2) {
            auto* preview = OpenWindow<CDlgPreviewVideo>("Preview Video");
            if (preview && (preview->GetShownPictureCount() > 0 || !preview->GetPlayerMessage().isEmpty())) {
                seen.previewShowedAFrame = preview->GetShownPictureCount() > 0;
                seen.shownPicture = preview->GetShownPicture();
                preview->GetSafeHwnd()->grab().save(ArtifactPath("preview-" + shot + ".png"));
                // "Output Options..." opens the profile's output sheet; cancelled here.
                QWidget* options = preview->GetDlgItem(int(recorderids::IDC_OUTPUT_OPTIONS));
                EXPECT_TRUE(options->isEnabled());
                std::function<void(int)> closeSheet = [&](int tries) {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (modal && dynamic_cast<CSheetQuorvex*>(CWnd::FromHandle(modal))) {
                        seen.sheetOpened = true;
                        if (auto* sheet = qobject_cast<QDialog*>(modal))
                            sheet->reject();
                    } else if (tries < 500) {
                        QTimer::singleShot(20, [&closeSheet, tries] { closeSheet(tries + 1); });
                    }
                };
                QTimer::singleShot(20, [&closeSheet] { closeSheet(0); });
                Click(options);
                Click(preview->GetDlgItem(runOutputs ? IDOK : IDCANCEL));
                seen.step = 3;
            }
        }
        busy = false;
    });
    ticker.start();
    Click(view->GetButton(ID_CAPTURE));
    ticker.stop();

    QStringList added = QDir(GetVideoCaptureFolder()).entryList({"*.avi"}, QDir::Files);
    for (const QString& old : before)
        added.removeAll(old);
    EXPECT_EQ(added.size(), 1) << "one recording in the capture folder";
    if (added.size() == 1)
        seen.avi = GetVideoCaptureFolder() + "/" + added[0];
    return seen;
}

// A machine without a sound input: an ALSA configuration (in the folder) whose default device
// cannot be opened, whatever the machine has.
bool NoSoundInput(const QTemporaryDir& dir)
{
    const QString alsaConf = dir.filePath("asound.conf");
    QFile conf(alsaConf);
    if (!conf.open(QIODevice::WriteOnly) || conf.write("pcm.!default { type hw card 31 device 0 }\n") <= 0)
        return false;
    qputenv("ALSA_CONFIG_PATH", alsaConf.toUtf8());
    return true;
}

CVideoCapture* RecordFromCaptureWindow::VideoModeOverThePattern(xtest::Connection& x)
{
    xtest::WindowSpec spec = xtest::Spec(kX, kY, kW, kH);
    spec.tag = kTag;
    spec.overrideRedirect = true;
    x.Create(spec);
    x.WarpPointer(1900, 1060);
    Click(view->GetButton(IDC_VIDEO_MODE));
    auto* profile = dynamic_cast<CVideoCapture*>(view->GetProfile());
    if (!profile)
        return nullptr;
    RecordTheArea(*profile);
    if (!view->GetButton(IDC_PREVIEW)->isChecked())
        Click(view->GetButton(IDC_PREVIEW));
    return profile;
}

} // namespace

TEST_F(RecordFromCaptureWindow, VideoModeCaptureStartStopPreviewsAndKeepsTheAvi)
{
    xtest::Connection x;
    CVideoCapture* profile = VideoModeOverThePattern(x);
    ASSERT_NE(profile, nullptr) << "the Video button makes the profile a video profile";
    ASSERT_TRUE(profile->bEnablePreviewWindow);
    // No sound device in the test's world.
    profile->IncludeAudio = 0;

    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.text == LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE))
            a.result = IDYES; // leave the preview without running the outputs
        return a;
    });
    const UserRecording seen = RecordAsAUser(view, false, "from-capture-window");

    EXPECT_EQ(seen.step, 3);
    EXPECT_EQ(seen.ring, QRect(kX - 3, kY - 3, kW + 6, kH + 6)) << "the record frame around the area";
    EXPECT_TRUE(seen.previewShowedAFrame) << "the preview played the recording";
    // The preview shows the area as recorded (5 bits a channel at worst).
    if (seen.shownPicture.size() == QSize(kW, kH)) {
        for (const QPoint p : {QPoint(10, 10), QPoint(kW / 2, kH / 2), QPoint(kW - 11, kH - 11)}) {
            const uint32_t want = xtest::Pattern(p.x(), p.y(), kTag);
            const QColor got = seen.shownPicture.pixelColor(p);
            EXPECT_NEAR(got.blue(), int(want & 0xFF), 10);
            EXPECT_NEAR(got.green(), int((want >> 8) & 0xFF), 10);
            EXPECT_NEAR(got.red(), int((want >> 16) & 0xFF), 10);
        }
    } else {
        ADD_FAILURE() << "the preview's picture is " << seen.shownPicture.width() << "x" << seen.shownPicture.height();
    }
    EXPECT_TRUE(seen.sheetOpened) << "Output Options... opened the output sheet";
    for (const PromptRequest& r : prompts.asked)
        EXPECT_EQ(r.text, LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE)) << "only the preview's question";

    ASSERT_FALSE(seen.avi.isEmpty());
    auto probe = mediatest::Probe(seen.avi);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["v.height"], QString::number(kH));
    EXPECT_GE(probe["v.nb_read_packets"].toInt(), 5);
    // The area under the frame, through the profile's codec (5 bits a channel at worst).
    EXPECT_LE(FirstFrameDifference(seen.avi, kW, kH, kTag), 10);
}

// A machine without a sound input (an ALSA configuration whose default device cannot be opened,
// whatever the machine has): a new video profile records sound by default, so the recording goes
// on without it and says so once; the AVI holds the video alone, the preview plays it and the
// outputs run.
TEST_F(RecordFromCaptureWindow, WithoutASoundInputTheVideoIsRecordedAloneAndToldOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(NoSoundInput(dir));

    xtest::Connection x;
    CVideoCapture* profile = VideoModeOverThePattern(x);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->IncludeAudio, 1) << "a new video profile records sound";
    // The file output copies the recording into the test's folder.
    auto* file = new CVideoFile;
    file->m_NameTemplate.FileNamingMethod = 1;
    file->m_NameTemplate.Filename = "kept";
    file->m_NameTemplate.SetDirectory(dir.path());
    profile->Outputs->AddResult(file);

    // The notice is left open until the recorder window has counted five more frames: a notice
    // that held the recording back would never see them.
    int framesWhenTold = -1, framesWhenClosed = -1;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        if (r.text.startsWith("No sound input could be opened (")) {
            framesWhenTold = FramesShown();
            QElapsedTimer open;
            open.start();
            while (FramesShown() < framesWhenTold + 5 && open.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            framesWhenClosed = FramesShown();
        }
        return SafeAnswer(r);
    });
    // Stop is clicked once the notice has been closed.
    const UserRecording seen = RecordAsAUser(view, true, "without-sound",
                                             [&](CDlgRecordScreen&) { return framesWhenClosed >= 0; });
    EXPECT_EQ(seen.step, 3);
    EXPECT_GE(framesWhenTold, 0) << "told while the recorder window shows the recording";
    EXPECT_LE(framesWhenTold, 3) << "told as the recording begins";
    EXPECT_GE(framesWhenClosed, framesWhenTold + 5) << "the recording went on under the notice";
    EXPECT_TRUE(seen.previewShowedAFrame) << "the preview played the recording";
    int told = 0;
    for (const PromptRequest& r : prompts.asked) {
        const bool noSound = r.text.startsWith("No sound input could be opened (") &&
                             r.text.endsWith("); the video is recorded without sound.");
        told += noSound;
        EXPECT_TRUE(noSound) << "unexpected question: " << r.text.toStdString();
    }
    EXPECT_EQ(told, 1) << "told exactly once";

    ASSERT_FALSE(seen.avi.isEmpty());
    auto probe = mediatest::Probe(seen.avi);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["a.codec_name"], "") << "a video stream only";
    // Recorded from the Start click to the Stop click, at 10 frames a second.
    const double clicked = double(seen.stopMs - seen.startMs) / 1000.0;
    EXPECT_NEAR(probe["v.nb_frames"].toDouble(), clicked * 10, std::max(3.0, clicked));
    EXPECT_LE(FirstFrameDifference(seen.avi, kW, kH, kTag), 10);
    EXPECT_TRUE(QDir(GetVideoCaptureFolder()).entryList({"*.wav"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("kept.avi"))) << "the outputs ran";

    // The options button of video mode: "Video Capture Options", Record Audio unticked, OK.
    QAbstractButton* options = view->GetButton(IDC_BACKGROUND);
    ASSERT_TRUE(options->isVisible());
    ASSERT_TRUE(options->isEnabled());
    bool unticked = false;
    QTimer::singleShot(50, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* sheet = modal ? dynamic_cast<CPropertySheet*>(CWnd::FromHandle(modal)) : nullptr;
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(modal->windowTitle(), "Video Capture Options");
        QWidget* recordAudio = sheet->GetPage(0)->GetDlgItem(recorderids::IDC_VA_RECORD_AUDIO);
        ASSERT_NE(recordAudio, nullptr);
        Click(recordAudio);
        unticked = !qobject_cast<QAbstractButton*>(recordAudio)->isChecked();
        EXPECT_FALSE(sheet->GetPage(0)->GetDlgItem(recorderids::IDC_VA_AUDIO_COMPRESSOR)->isEnabled());
        modal->grab().save(ArtifactPath("video-capture-options-from-capture-window.png"));
        Click(sheet->GetButtonBox()->button(QDialogButtonBox::Ok));
    });
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_TRUE(unticked);
    EXPECT_EQ(profile->IncludeAudio, 0);

    QFile::remove(dir.filePath("kept.avi"));
    prompts.asked.clear();
    const UserRecording again = RecordAsAUser(view, true, "sound-off");
    EXPECT_EQ(again.step, 3);
    EXPECT_TRUE(prompts.asked.empty()) << "no message: " << (prompts.asked.empty() ? std::string() : prompts.asked[0].text.toStdString());
    EXPECT_TRUE(QFile::exists(dir.filePath("kept.avi")));
}

// Stop clicked while the no-sound notice is up (the program's own notice dialog) stops the
// recording at once: the recorder window goes while the notice stays, the frames stop there, and
// once the notice is closed the file holds what was recorded up to Stop and plays.
TEST_F(RecordFromCaptureWindow, StopWhileTheNoSoundNoticeIsUpStopsTheRecording)
{
    QTemporaryDir dir;
    ASSERT_TRUE(NoSoundInput(dir));
    xtest::Connection x;
    CVideoCapture* profile = VideoModeOverThePattern(x);
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->IncludeAudio, 1);

    // The notice is the program's own dialog; the preview is left without running the outputs.
    const PromptAnswerer promptDialog = PromptDialogAnswerer({});
    testsupport::AnswerPrompts prompts([promptDialog](const PromptRequest& r) {
        if (r.text.startsWith("No sound input could be opened ("))
            return promptDialog(r);
        PromptAnswer a = SafeAnswer(r);
        if (r.text == LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE))
            a.result = IDYES;
        return a;
    });
    const auto notice = [] { return OpenWindow<CDlgPrompt>(QString::fromLatin1(prompt_ids::kPromptCaption)); };
    // Watches from whatever loop runs: once Stop has been clicked under the notice (at frame
    // 10), the notice is closed when the recorder has ended, or when the recording has gone on
    // for 30 frames more regardless.
    CDlgRecordScreen* recorder = nullptr;
    int framesAtStop = -1, framesUnderNotice = -1;
    bool endedUnderNotice = false;
    QTimer watch;
    watch.setInterval(30);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CDlgPrompt* shown = notice();
        if (!shown || !recorder)
            return;
        auto* frames = qobject_cast<QLabel*>(recorder->GetDlgItem(int(recorderids::IDC_FRAMES)));
        const int count = frames ? frames->text().toInt() : -1;
        framesUnderNotice = std::max(framesUnderNotice, count);
        const bool gone = recorder->GetModalResult() != -1;
        if (gone || count >= 40) {
            endedUnderNotice = gone;
            shown->GetSafeHwnd()->grab().save(ArtifactPath("no-sound-notice-after-stop.png"));
            shown->EndDialog(IDOK);
        }
    });
    watch.start();
    // Stop is clicked while the notice is up, once the recorder counts 10 frames, through the X
    // server as a person clicks (where a window the notice blocked would not take it).
    const auto clickThroughX = [&x](QWidget* button) {
        const QPoint at = button->mapToGlobal(QPoint(8, button->height() / 2));
        XTestFakeMotionEvent(x.d, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
    };
    const UserRecording seen = RecordAsAUser(view, false, "stop-under-notice", [&](CDlgRecordScreen& rec) {
        recorder = &rec;
        auto* frames = qobject_cast<QLabel*>(rec.GetDlgItem(int(recorderids::IDC_FRAMES)));
        if (!notice() || !frames || frames->text().toInt() < 10)
            return false;
        framesAtStop = frames->text().toInt();
        return true;
    }, clickThroughX);
    watch.stop();
    EXPECT_EQ(seen.step, 3);
    EXPECT_TRUE(endedUnderNotice) << "the recorder ended under the notice at Stop ("
                                  << framesUnderNotice << " frames counted under the notice)";
    ASSERT_FALSE(seen.avi.isEmpty());
    auto probe = mediatest::Probe(seen.avi);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_LE(probe["v.nb_frames"].toInt(), framesAtStop + 2) << "frames stopped at Stop";
    EXPECT_GE(probe["v.nb_frames"].toInt(), 10);
    EXPECT_LE(FirstFrameDifference(seen.avi, kW, kH, kTag), 10) << "the file plays";
}

// Notes and drawing while recording a 400 x 300 area at the top-left corner over a patterned
// window: Highlight > New Text Note pins a note that the recording shows; Control+Shift+1 lays the
// drawing pad over the area (the recorder stays above it, usable), a drag draws a line that the
// frames after it show; Control+Shift+9 takes the pad away and the frames show the live window
// again. The tray menu offers ScreenDraw and the screen-pad commands.
TEST_F(RecordFromCaptureWindow, ANoteAndALineDrawnWhileRecordingAreInTheFrames)
{
    constexpr int kAreaW = 400, kAreaH = 300, kLineY = 200;
    constexpr uint8_t kAreaTag = 0x00;
    xtest::Connection x;
    xtest::WindowSpec spec = xtest::Spec(0, 0, kAreaW, kAreaH);
    spec.tag = kAreaTag;
    spec.overrideRedirect = true;
    // Under the program's windows, as a window the user works in would be.
    XLowerWindow(x.d, x.Create(spec));
    x.WarpPointer(1900, 1060);
    Click(view->GetButton(IDC_VIDEO_MODE));
    auto* profile = dynamic_cast<CVideoCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    RecordTheArea(*profile);
    CRegionOptions* region = profile->GetRegionOptions();
    region->StartX = region->StartY = 0;
    region->Width = kAreaW;
    region->Height = kAreaH;
    profile->IncludeAudio = 0;
    profile->VideoDevice.AutoConfigure = 0;
    profile->VideoDevice.Compressor.fccHandler = kHandlerDIB; // exact pixels
    profile->bEnablePreviewWindow = 0;

    testsupport::AnswerPrompts prompts;
    int phase = 0;
    QElapsedTimer since;
    QRect pad;
    QStringList trayEntries;
    bool recorderAbovePad = false;
    bool drawsLines = false;
    // The drag as a user makes it, one pointer event a turn of the event loop.
    std::vector<std::function<void()>> dragging;
    const auto drag = [&x, &dragging](QPoint from, QPoint to) {
        const auto move = [&x](QPoint p) {
            return [&x, p] {
                XTestFakeMotionEvent(x.d, -1, p.x(), p.y(), CurrentTime);
                XSync(x.d, False);
            };
        };
        const auto button = [&x](bool down) {
            return [&x, down] {
                XTestFakeButtonEvent(x.d, 1, down, CurrentTime);
                XSync(x.d, False);
            };
        };
        dragging = {move(from), button(true)};
        for (int i = 1; i <= 4; ++i)
            dragging.push_back(move(from + (to - from) * i / 4));
        dragging.push_back(button(false));
        dragging.push_back(move(QPoint(1900, 1060)));
        std::reverse(dragging.begin(), dragging.end());
    };
    const auto whileRecording = [&](CDlgRecordScreen& rec) {
        ScreenNoteList* notes = ScreenNoteList::Instance();
        switch (phase) {
        case 0:
            // A new note opens under the pointer: at the area's top-left corner.
            x.WarpPointer(0, 0);
            rec.GetMenuButton(recorderids::IDC_HIGHLIGHT_BUTTON)->ChooseCommand(33147);
            since.start();
            phase = 1;
            return false;
        case 1:
            if (notes->GetCount() != 1 || !notes->GetAt(0)->Pad ||
                !notes->GetAt(0)->Pad->GetSafeHwnd()->isVisible() || since.elapsed() < 1500)
                return false;
            pad = notes->GetAt(0)->Pad->GetSafeHwnd()->geometry();
            x.Chord(XK_1);
            phase = 2;
            return false;
        case 2: {
            CSnapShotFrame* drawing = rec.GetScreenDrawFrame();
            if (!drawing || !drawing->GetSafeHwnd()->isVisible())
                return false;
            if (auto* v = dynamic_cast<CSnapShotChildView*>(drawing->GetActiveView()))
                drawsLines = v->IsToolCommandChecked(recorderids::ID_SCREENDRAW_LINES);
            const std::vector<x11::WindowId> stack = x11::GetRootChildren();
            const auto at = [&stack](QWidget* w) {
                const x11::WindowId top = x11::GetRootChildOf(x11::WindowId(w->winId()));
                return std::find(stack.begin(), stack.end(), top) - stack.begin();
            };
            recorderAbovePad = at(rec.GetSafeHwnd()) > at(drawing->GetSafeHwnd());
            ::PostMessage(rec.GetSafeHwnd(), recorderids::WM_TRAY_RECORDER, 0, LPARAM(WM_RBUTTONUP));
            phase = 3;
            return false;
        }
        case 3: {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            for (QAction* a : menu->actions())
                trayEntries << (a->isSeparator() ? "-" : a->text());
            menu->close();
            since.restart();
            phase = 4;
            return false;
        }
        case 4:
            // The menu's pointer grab is gone before the drag.
            if (QApplication::activePopupWidget() || since.elapsed() < 200)
                return false;
            drag(QPoint(60, kLineY), QPoint(340, kLineY));
            since.restart();
            phase = 5;
            return false;
        case 5:
            if (!dragging.empty()) {
                dragging.back()();
                dragging.pop_back();
                since.restart();
                return false;
            }
            if (since.elapsed() < 1500)
                return false;
            if (CapturedImage shot = CaptureScreenRect(RECT{0, 0, 1000, 700}, CCursorOptions()))
                shot->ToQImage().save(ArtifactPath("recorder-drawing-pad.png"));
            x.Chord(XK_9);
            phase = 6;
            return false;
        case 6:
            if (rec.GetScreenDrawFrame())
                return false;
            since.restart();
            phase = 7;
            return false;
        default:
            return since.elapsed() >= 1500;
        }
    };
    const UserRecording seen = RecordAsAUser(view, false, "screen-draw", whileRecording);
    ASSERT_EQ(phase, 7) << "the steps while recording did not all run";
    EXPECT_TRUE(recorderAbovePad) << "the recorder window is raised above the drawing pad";
    EXPECT_TRUE(drawsLines) << "Control+Shift+1 draws lines";
    EXPECT_TRUE(trayEntries.contains("ScreenDraw")) << trayEntries.join(", ").toStdString();
    EXPECT_TRUE(trayEntries.contains("Screen&pad")) << trayEntries.join(", ").toStdString();
    EXPECT_TRUE(pad.intersects(QRect(0, 0, kAreaW, kAreaH))) << "the note is pinned in the area";
    EXPECT_LT(pad.bottom(), kLineY - 4) << "the note lies above the line's row";
    ScreenNoteList::Instance()->CloseAll();

    // Each frame of the recording: how many pixels of the note's place, and of the line's row,
    // differ from the window under them.
    ASSERT_FALSE(seen.avi.isEmpty());
    VideoFileReader reader;
    ASSERT_TRUE(reader.Open(seen.avi)) << reader.GetError().toStdString();
    const QRect notePlace = pad & QRect(0, 0, kAreaW, kAreaH);
    const auto differs = [](const QImage& frame, int px, int py) {
        const uint32_t want = xtest::Pattern(px, py, kAreaTag);
        return (frame.pixel(px, py) & 0xFFFFFF) != want;
    };
    struct Seen
    {
        int note = 0, line = 0;
    };
    std::vector<Seen> frames;
    int lineColumns = 0;
    for (QImage frame = reader.ReadFrame(); !frame.isNull(); frame = reader.ReadFrame()) {
        ASSERT_EQ(frame.size(), QSize(kAreaW, kAreaH));
        Seen f;
        for (int py = notePlace.top(); py <= notePlace.bottom(); ++py)
            for (int px = notePlace.left(); px <= notePlace.right(); ++px)
                f.note += differs(frame, px, py);
        // The pen is red; on these rows the window's green is about 200.
        lineColumns = 0;
        for (int px = 80; px <= 320; px += 4, ++lineColumns)
            for (int py = kLineY - 3; py <= kLineY + 3; ++py)
                if (const QColor c = frame.pixelColor(px, py); c.red() > 150 && c.green() < 100) {
                    ++f.line;
                    break;
                }
        frames.push_back(f);
    }
    ASSERT_GE(frames.size(), 40u);
    EXPECT_EQ(frames.front().note, 0) << "before the note, the window alone";
    EXPECT_EQ(frames.front().line, 0);
    const auto first = [&frames](auto pred) {
        return std::find_if(frames.begin(), frames.end(), pred) - frames.begin();
    };
    const auto noteAt = first([](const Seen& f) { return f.note > 50; });
    const auto lineAt = first([&](const Seen& f) { return f.line == lineColumns; });
    ASSERT_LT(size_t(noteAt), frames.size()) << "no frame shows the note";
    ASSERT_LT(size_t(lineAt), frames.size()) << "no frame shows the whole line";
    EXPECT_GT(lineAt, noteAt);
    EXPECT_GT(frames.back().note, 50) << "the note stays";
    EXPECT_EQ(frames.back().line, 0) << "the pad gone, the live window again";
}

// The camera, as a user records from it: the Camera page of the video input sheet, then Capture
// opens Record Camera; the generated source is picked, Start, two seconds, Stop; the preview
// plays the profile's AVI in the capture folder, which holds the source's 320 x 240 pictures.
TEST_F(RecordFromCaptureWindow, TheCameraPageRecordsFromTheCameraWindow)
{
    qputenv("QUORVEX_CAMERA_SOURCES", "lavfi:testsrc2=size=320x240:rate=15");
    Click(view->GetButton(IDC_VIDEO_MODE));
    auto* profile = dynamic_cast<CVideoCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    profile->IncludeAudio = 0;
    auto* inputs = dynamic_cast<CSheetInput*>(frame->GetOutlookBar()->GetInputSheet());
    ASSERT_NE(inputs, nullptr);
    ASSERT_NE(inputs->GetPageChooser(), nullptr);
    QListWidget* list = inputs->GetPageChooser()->GetPageList();
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(4)->text(), "Camera");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    ASSERT_EQ(profile->Input, VideoInput::Camera);
    if (!view->GetButton(IDC_PREVIEW)->isChecked())
        Click(view->GetButton(IDC_PREVIEW));

    const QStringList before = QDir(GetVideoCaptureFolder()).entryList({"*.avi"}, QDir::Files);
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.text == LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE))
            a.result = IDYES;
        return a;
    });
    int step = 0;
    bool busy = false, previewed = false;
    qint64 recordedMs = 0;
    QElapsedTimer clock, recording;
    clock.start();
    QTimer ticker;
    ticker.setInterval(30);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (busy)
            return;
        busy = true;
        auto* camera = OpenWindow<CDlgRecordCamera>("Record Camera");
        if (clock.elapsed() > 90000) {
            ticker.stop();
            ADD_FAILURE() << "step " << step << " did not come within 90 s";
            if (camera)
                camera->EndDialog(IDCANCEL);
            if (auto* preview = OpenWindow<CDlgPreviewVideo>("Preview Video"))
                preview->EndDialog(IDCANCEL);
        } else if (step == 0 && camera && !camera->IsOpeningSource()) {
            auto* devices = qobject_cast<QComboBox*>(camera->GetDlgItem(recorderids::IDC_CAM_DEVICE));
            EXPECT_EQ(devices->count(), 1);
            devices->setCurrentIndex(-1);
            QTest::keyClick(devices, Qt::Key_Down);
            Click(camera->GetDlgItem(recorderids::IDC_CAM_START));
            recording.start();
            step = 1;
        } else if (step == 1 && camera && recording.elapsed() > 2000) {
            camera->GetSafeHwnd()->grab().save(ArtifactPath("record-camera-from-capture-window.png"));
            // A busy machine runs this tick late: the recording is as long as it was let run.
            recordedMs = recording.elapsed();
            Click(camera->GetDlgItem(IDOK));
            step = 2;
        } else if (step == 2) {
            auto* preview = OpenWindow<CDlgPreviewVideo>("Preview Video");
            if (preview && (preview->GetShownPictureCount() > 0 || !preview->GetPlayerMessage().isEmpty())) {
                previewed = preview->GetShownPictureCount() > 0;
                Click(preview->GetDlgItem(IDCANCEL));
                step = 3;
            }
        }
        busy = false;
    });
    ticker.start();
    Click(view->GetButton(ID_CAPTURE));
    ticker.stop();
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(previewed) << "the preview played the camera's recording";
    for (const PromptRequest& r : prompts.asked)
        EXPECT_EQ(r.text, LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE)) << "only the preview's question";
    QStringList added = QDir(GetVideoCaptureFolder()).entryList({"*.avi"}, QDir::Files);
    for (const QString& old : before)
        added.removeAll(old);
    ASSERT_EQ(added.size(), 1) << "one recording, the profile's, in the capture folder";
    auto probe = mediatest::Probe(GetVideoCaptureFolder() + "/" + added[0]);
    EXPECT_EQ(probe["v.width"], "320");
    EXPECT_EQ(probe["v.height"], "240");
    // The camera's 15 frames a second for as long as it recorded.
    EXPECT_NEAR(probe["v.nb_frames"].toInt(), 15 * recordedMs / 1000, 3) << recordedMs << " ms";
}
