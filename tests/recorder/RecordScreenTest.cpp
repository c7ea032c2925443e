// The recorder window as a user drives it, on the test's own X server: the buttons follow the
// state table through start, pause, resume and stop, the recording lands rounded to 4 pixels with
// the screen under the frame, the screen saver is off only while it runs; the record thread's
// notices, the recorder hotkeys (real key presses), AutoPan and a display change.

#include "captor/CPageSCHotKey.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureServices.h"
#include "options/CCursorOptions.h"
#include "capturewindows/CDlgOption.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/WindowNotices.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "platform/x11/X11ScreenSaver.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/RecorderIds.h"
#include "recorder/VideoCaptureRun.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/InputThreadSync.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/RecorderTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Xlib last: its macros clash with Qt's names.
#include "tests/common/XTestWindows.h"
#include "tests/common/TestSupport.h"

#include <X11/keysym.h>

using namespace recorderids;

namespace {

constexpr int kX = 120, kY = 90;
constexpr uint8_t kTag = 0x5A;

using testsupport::ArtifactPath;

using rectest::RunWithSteps;

QAbstractButton* Button(CDlgRecordScreen& dialog, UINT id)
{
    return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(int(id)));
}

void Click(CDlgRecordScreen& dialog, UINT id)
{
    QAbstractButton* b = Button(dialog, id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

int Number(CDlgRecordScreen& dialog, UINT id)
{
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(int(id)));
    return label ? label->text().toInt() : -1;
}

// The enabling table: Start, Pause, Stop, Zoom, Size, the two size edits, Hotkeys, schedule,
// AutoPan and Codec, in each state.
void ExpectEnabledFor(CDlgRecordScreen& dialog, int state)
{
    struct Row
    {
        UINT id;
        bool ready, recording, paused;
    };
    static const Row kRows[] = {
        {IDC_START, true, false, true},        {IDC_PAUSE, false, true, false},
        {IDOK, false, true, true},             {IDC_ZOOM_BUTTON, false, true, true},
        {IDC_SIZE_BUTTON, true, false, false}, {IDC_BASE_WIDTH, true, false, false},
        {IDC_BASE_HEIGHT, true, false, false}, {IDC_HOTKEYS, true, false, false},
        {IDC_SCHEDULE, true, false, false},    {IDC_AUTOPAN_BUTTON, true, true, true},
        {IDCANCEL, true, true, true},          {IDC_CODEC, true, false, false},
    };
    for (const Row& row : kRows) {
        QWidget* w = dialog.GetDlgItem(int(row.id));
        ASSERT_NE(w, nullptr) << row.id;
        const bool expected = state == CDlgRecordScreen::Ready       ? row.ready
                              : state == CDlgRecordScreen::Recording ? row.recording
                                                                     : row.paused;
        EXPECT_EQ(w->isEnabled(), expected) << "control " << row.id << " in state " << state;
    }
}

class RecordScreenWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsServices({&registrar});
        profile.IncludeAudio = 0;
        profile.VideoDevice.AutoConfigure = 0;
        profile.VideoDevice.Compressor.fccHandler = kHandlerDIB;
        profile.VideoDevice.FrameRate = 10;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        x.WarpPointer(1900, 1060);
    }
    void TearDown() override { SetSettingsServices({}); }

    X11HotkeyRegistrar registrar{WindowHotkeyDelivery()};
    xtest::Connection x;
    CVideoCapture profile;
    QString folder = GetVideoCaptureFolder();
    testsupport::AnswerPrompts prompts;
};

} // namespace

TEST_F(RecordScreenWindow, StartPauseResumeStopFollowTheTableAndKeepARecordingRoundedTo4Pixels)
{
    // 643 x 481 with 4Pixels records 640 x 480 of the patterned window under the frame.
    xtest::WindowSpec spec = xtest::Spec(kX, kY, 643, 481);
    spec.tag = kTag;
    spec.overrideRedirect = true;
    x.Create(spec);
    ASSERT_TRUE(x11::SetScreenSaverActive(true));
    ASSERT_TRUE(x11::IsScreenSaverActive());

    CVideoRecorder recorder(profile, folder, "window.avi", "window.wav");
    CDlgRecordScreen dialog(&recorder, RECT{kX, kY, kX + 643, kY + 481});
    bool screenSaverOffWhileRecording = false;
    int framesAtPause = 0;
    const int result = RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             ExpectEnabledFor(dialog, CDlgRecordScreen::Ready);
             EXPECT_EQ(dialog.m_nBaseWidth, 643);
             EXPECT_EQ(dialog.m_nBaseHeight, 481);
             // The frame's ring lies just outside the rectangle.
             const QRect ring = dialog.GetRecordFrame().GetSafeHwnd()->geometry();
             EXPECT_EQ(ring, QRect(kX - 3, kY - 3, 643 + 6, 481 + 6));
             EXPECT_EQ(dialog.GetRecordFrame().GetState(), 0u);
             Click(dialog, IDC_START);
             return true;
         },
         [&] {
             if (Number(dialog, IDC_FRAMES) < 3)
                 return false;
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Recording);
             ExpectEnabledFor(dialog, CDlgRecordScreen::Recording);
             EXPECT_EQ(dialog.GetRecordFrame().GetState(), 2u);
             EXPECT_EQ(dialog.m_nBaseWidth, 640);
             EXPECT_EQ(dialog.m_nBaseHeight, 480);
             EXPECT_EQ(Button(dialog, IDC_START)->text(), "Resume");
             screenSaverOffWhileRecording = !x11::IsScreenSaverActive();
             dialog.GetSafeHwnd()->grab().save(ArtifactPath("recorder-window.png"));
             Click(dialog, IDC_PAUSE);
             return true;
         },
         [&] {
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Paused);
             ExpectEnabledFor(dialog, CDlgRecordScreen::Paused);
             EXPECT_EQ(dialog.GetRecordFrame().GetState(), 3u);
             framesAtPause = recorder.GetFrameIndex();
             Click(dialog, IDC_START);
             return true;
         },
         [&] {
             // Resumed: frames come again.
             if (recorder.GetFrameIndex() < framesAtPause + 3)
                 return false;
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Recording);
             Click(dialog, IDOK);
             return true;
         }});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(screenSaverOffWhileRecording);
    EXPECT_TRUE(x11::IsScreenSaverActive()) << "the screen saver is on again";
    EXPECT_FALSE(dialog.GetTrayIcon().IsShown());

    const QString path = folder + "/window.avi";
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.width"], "640");
    EXPECT_EQ(probe["v.height"], "480");
    EXPECT_GE(probe["v.nb_read_packets"].toInt(), 6);
    const QByteArray first = mediatest::FirstFrameBGR(path);
    ASSERT_EQ(first.size(), 640 * 480 * 3);
    int wrong = 0;
    for (int py = 0; py < 480; py += 7)
        for (int px = 0; px < 640; px += 7) {
            const auto* p = reinterpret_cast<const uchar*>(first.constData()) + (py * 640 + px) * 3;
            wrong += (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) !=
                     xtest::Pattern(px, py, kTag);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RecordScreenWindow, SingleFrameNoticesHotkeysAutoPanAndADisplayChange)
{
    // Single-frame mode: the record thread pauses after every frame and says so (-2).
    profile.VideoDevice.FrameRate = 5;
    profile.VideoDevice.CaptureMode = 1;
    CVideoRecorder recorder(profile, folder, "notices.avi", "notices.wav");
    CDlgRecordScreen dialog(&recorder, RECT{100, 100, 500, 400});
    // The application names the recorder's tray menu in its workspace.
    CBCGPWorkspace workspace;
    workspace.InitContextMenuManager();
    workspace.GetContextMenuManager()->AddMenu("Record Context menu", IDR_RECORD_TRAY_MENU);
    int pausedAt = -1;
    const auto send = [&](intptr_t w, intptr_t l) {
        dialog.SendMessage(WM_RECORD_PROGRESS, WPARAM(w), LPARAM(l));
    };
    const int result = RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             // AutoPan (WM_USER + 200) before any choice follows at once; each choice has its
             // period.
             ::PostMessage(dialog.GetSafeHwnd(), WM_APPLY_AUTOPAN, 0, 0);
             return true;
         },
         [&] {
             if (dialog.GetAutoPanSpeed() != 1)
                 return false;
             dialog.GetMenuButton(IDC_AUTOPAN_BUTTON)->ChooseCommand(ID_AUTOPAN_SLOW);
             EXPECT_EQ(dialog.GetAutoPanSpeed(), 901);
             dialog.GetMenuButton(IDC_AUTOPAN_BUTTON)->ChooseCommand(ID_AUTOPAN_OFF);
             EXPECT_EQ(dialog.GetAutoPanSpeed(), 0);
             // A screen narrower and lower than the base size clips it.
             dialog.OnDisplayChange(320, 200);
             EXPECT_EQ(dialog.m_nBaseWidth, 320);
             EXPECT_EQ(dialog.m_nBaseHeight, 200);
             // Control+Shift+F9 starts.
             x.Chord(XK_F9);
             return true;
         },
         [&] {
             if (dialog.GetState() != CDlgRecordScreen::Paused)
                 return false;
             pausedAt = recorder.GetFrameIndex();
             EXPECT_GE(pausedAt, 0);
             ExpectEnabledFor(dialog, CDlgRecordScreen::Paused);
             // The statistics: at 5 fps the frame of index 24 is the 25th and lies 4 s in.
             send(3, 24);
             EXPECT_EQ(Number(dialog, IDC_FRAMES), 25);
             EXPECT_EQ(Number(dialog, IDC_DROPPED), 3);
             EXPECT_EQ(Number(dialog, IDC_MINUTES), 0);
             EXPECT_EQ(Number(dialog, IDC_SECONDS), 4);
             send(0, 749);
             EXPECT_EQ(Number(dialog, IDC_MINUTES), 2);
             EXPECT_EQ(Number(dialog, IDC_SECONDS), 29);
             // A right click on the tray icon.
             ::PostMessage(dialog.GetSafeHwnd(), WM_TRAY_RECORDER, 0, LPARAM(WM_RBUTTONUP));
             return true;
         },
         [&] {
             // The workspace's record menu, paused: Start (resume) is offered, Pause is not.
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (!menu)
                 return false;
             QStringList entries;
             for (QAction* a : menu->actions())
                 entries << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : " (off)"));
             EXPECT_EQ(entries, (QStringList{"&Start", "&Pause (off)", "&Stop", "&Cancel", "-", "AutoPan", "ScreenDraw", "&Zoom", "Screen&pad"}));
             menu->close();
             // The menu held the keyboard while it was open: a key that reached the server
             // before the menu's release would be the menu's, and lost with it.
             testsupport::SyncWithX("the closed menu to let the keyboard go");
             // Control+Shift+F9 resumes for one more frame.
             x.Chord(XK_F9);
             return true;
         },
         [&] {
             if (recorder.GetFrameIndex() <= pausedAt || dialog.GetState() != CDlgRecordScreen::Paused)
                 return false;
             // A failed grab (-1) discards the recording.
             ::PostMessage(dialog.GetSafeHwnd(), WM_RECORD_PROGRESS, WPARAM(-1), 0);
             return true;
         }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(RecordScreenWindow, HiddenWhileRecordingWithoutTrayAndTheHotkeysStillReachIt)
{
    // Start value 2: the window and the tray icon go while recording; F9 pauses and shows it
    // again, F10 stops and keeps the recording.
    profile.Start = 2;
    CVideoRecorder recorder(profile, folder, "hidden.avi", "hidden.wav");
    CDlgRecordScreen dialog(&recorder, RECT{300, 200, 460, 320});
    const int result = RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             Click(dialog, IDC_START);
             return true;
         },
         [&] {
             if (recorder.GetFrameIndex() < 2)
                 return false;
             EXPECT_FALSE(dialog.GetSafeHwnd()->isVisible());
             EXPECT_FALSE(dialog.GetTrayIcon().IsShown());
             x.Chord(XK_F9);
             return true;
         },
         [&] {
             if (dialog.GetState() != CDlgRecordScreen::Paused)
                 return false;
             EXPECT_TRUE(dialog.GetSafeHwnd()->isVisible());
             x.Chord(XK_F10);
             return true;
         }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(mediatest::Probe(folder + "/hidden.avi")["v.width"], "160");
}

// "Codec..." (in Ready only) opens the profile's "Video Capture Options"; after OK the window
// shows the new frame rate and codec.
TEST_F(RecordScreenWindow, CodecOpensTheOptionsAndTheRateAndCodecFollow)
{
    CaptureServices services;
    services.editVideoOptions = EditVideoCaptureOptions;
    SetCaptureServices(std::move(services));
    CVideoRecorder recorder(profile, folder, "codec.avi", "codec.wav");
    CDlgRecordScreen dialog(&recorder, RECT{kX, kY, kX + 160, kY + 120});
    bool sheetShown = false;
    const int result = RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             EXPECT_EQ(Number(dialog, IDC_FRAME_RATE), 10);
             EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(int(IDC_CODEC_NAME)))->text(), "raw video");
             // The user sets 12 frames a second and the JPEG compressor, then OK.
             QTimer::singleShot(50, [&] {
                 auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(QApplication::activeModalWidget()));
                 ASSERT_NE(sheet, nullptr);
                 sheetShown = true;
                 CWnd* page = sheet->GetPage(0);
                 auto* rate = qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_VA_FRAME_RATE));
                 rate->selectAll();
                 QTest::keyClicks(rate, "12");
                 QTimer::singleShot(50, [] {
                     CWnd* chooser = CWnd::FromHandle(QApplication::activeModalWidget());
                     ASSERT_NE(chooser, nullptr);
                     auto* list = qobject_cast<QComboBox*>(chooser->GetDlgItem(IDC_VC_COMPRESSOR));
                     list->setCurrentIndex(1);
                     QTest::keyClick(list, Qt::Key_Down);
                     QTest::mouseClick(chooser->GetDlgItem(IDOK), Qt::LeftButton);
                 });
                 QTest::mouseClick(page->GetDlgItem(IDC_VA_VIDEO_COMPRESSOR), Qt::LeftButton);
                 QTest::mouseClick(sheet->GetButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
             });
             Click(dialog, IDC_CODEC);
             return true;
         },
         [&] {
             EXPECT_TRUE(sheetShown);
             EXPECT_EQ(Number(dialog, IDC_FRAME_RATE), 12);
             EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(int(IDC_CODEC_NAME)))->text(),
                       "MJPEG (Motion JPEG)");
             Click(dialog, IDCANCEL);
             return true;
         }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(profile.VideoDevice.FrameRate, 12);
    EXPECT_EQ(profile.VideoDevice.Compressor.fccHandler, kHandlerMJPG);
    SetCaptureServices({});
}

// Drawing on the recorded area: the tray's ScreenDraw first draws lines; the drawing hotkeys
// (real key presses, which the pad does not take from the program) change the tool and show or
// hide the tool options; the ScreenDraw button repeats its last choice, Disable Screen Draw takes
// the pad away, and a pad that closes by itself leaves drawing off.
TEST_F(RecordScreenWindow, ScreenDrawLaysAPadOverTheAreaWithTheChosenTool)
{
    CVideoRecorder recorder(profile, folder, "draw.avi", "draw.wav");
    CDlgRecordScreen dialog(&recorder, RECT{100, 100, 500, 400});
    QPointer<QWidget> pad;
    bool optionsShown = false;
    const auto view = [&dialog]() -> CSnapShotChildView* {
        CSnapShotFrame* frame = dialog.GetScreenDrawFrame();
        return frame ? dynamic_cast<CSnapShotChildView*>(frame->GetActiveView()) : nullptr;
    };
    const auto tool = [&](UINT command) { return view() && view()->IsToolCommandChecked(command); };
    const auto optionsVisible = [&] {
        CDlgOption* bar = view() ? view()->FindOptionBar() : nullptr;
        return bar && bar->IsWindowVisible();
    };
    const int result = RunWithSteps(
        dialog,
        {[&] {
             if (!dialog.GetSafeHwnd()->isVisible())
                 return false;
             EXPECT_TRUE(Button(dialog, IDC_SCREEN_DRAW_BUTTON)->isEnabled());
             EXPECT_EQ(dialog.GetScreenDrawFrame(), nullptr);
             dialog.SendMessage(WM_COMMAND, ID_TRAY_SCREENDRAW, 0);
             return true;
         },
         [&] {
             CSnapShotFrame* frame = dialog.GetScreenDrawFrame();
             EXPECT_NE(frame, nullptr) << "the tray's ScreenDraw lays the pad";
             if (!frame)
                 return true;
             pad = frame->GetSafeHwnd();
             EXPECT_EQ(pad->geometry(), QRect(100, 100, 400, 300)) << "over the recorded area";
             EXPECT_FALSE(frame->IsInputGrabbed());
             EXPECT_TRUE(tool(ID_SCREENDRAW_LINES)) << "first time: Draw Lines";
             x.Chord(XK_2);
             return true;
         },
         [&] {
             if (!tool(ID_SCREENDRAW_SHAPE))
                 return false;
             x.Chord(XK_0);
             return true;
         },
         [&] {
             if (!view() || !view()->FindOptionBar())
                 return false;
             optionsShown = optionsVisible();
             x.Chord(XK_0);
             return true;
         },
         [&] {
             if (optionsVisible() == optionsShown)
                 return false;
             // Fill from the button's menu; the tray repeats it.
             dialog.GetMenuButton(IDC_SCREEN_DRAW_BUTTON)->ChooseCommand(ID_SCREENDRAW_FILL);
             EXPECT_TRUE(tool(ID_SCREENDRAW_FILL));
             dialog.SendMessage(WM_COMMAND, ID_TRAY_SCREENDRAW, 0);
             EXPECT_TRUE(tool(ID_SCREENDRAW_FILL)) << "the tray repeats the button's last choice";
             EXPECT_EQ(dialog.GetScreenDrawFrame()->GetSafeHwnd(), pad.data()) << "one pad";
             dialog.GetMenuButton(IDC_SCREEN_DRAW_BUTTON)->ChooseCommand(ID_SCREENDRAW_OFF);
             return true;
         },
         [&] {
             EXPECT_EQ(dialog.GetScreenDrawFrame(), nullptr);
             if (pad)
                 return false;
             // A hotkey id past the table's draws lines.
             dialog.SendMessage(WM_HOTKEY_MESSAGE, 260, 0);
             EXPECT_TRUE(tool(ID_SCREENDRAW_LINES));
             if (CSnapShotFrame* frame = dialog.GetScreenDrawFrame()) {
                 pad = frame->GetSafeHwnd();
                 frame->PostMessage(WM_CLOSE);
             }
             return true;
         },
         [&] {
             if (pad)
                 return false;
             EXPECT_EQ(dialog.GetScreenDrawFrame(), nullptr) << "a pad gone by itself is off";
             x.Chord(XK_1);
             return true;
         },
         [&] {
             if (!dialog.GetScreenDrawFrame())
                 return false;
             pad = dialog.GetScreenDrawFrame()->GetSafeHwnd();
             x.Chord(XK_9);
             return true;
         },
         [&] {
             if (pad)
                 return false;
             // Hotkeys...: the second page holds the drawing hotkeys; switched off there, they
             // no longer reach the window.
             QTimer::singleShot(50, [&] {
                 auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(QApplication::activeModalWidget()));
                 ASSERT_NE(sheet, nullptr);
                 ASSERT_EQ(sheet->GetPageCount(), 2);
                 sheet->SetActivePage(1);
                 auto* active = qobject_cast<QAbstractButton*>(sheet->GetPage(1)->GetDlgItem(CPageSCHotKey::IDC_ACTIVE));
                 ASSERT_NE(active, nullptr);
                 ASSERT_TRUE(active->isChecked());
                 QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(6, active->height() / 2));
                 QTest::mouseClick(sheet->GetButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
             });
             Click(dialog, IDC_HOTKEYS);
             x.Chord(XK_1);
             return true;
         },
         [&] {
             // The chord has reached the input thread and the program: nothing came of it.
             testsupport::SyncWithInputThread(x);
             testsupport::SyncWithX();
             EXPECT_EQ(dialog.GetScreenDrawFrame(), nullptr) << "Control+Shift+1 is switched off";
             EXPECT_EQ(CommonSettings::Instance()->ActiveScreenDrawHotkeys, 0);
             Click(dialog, IDCANCEL);
             return true;
         }});
    EXPECT_EQ(result, IDCANCEL);
    CommonSettings::Instance()->ActiveScreenDrawHotkeys = 1;
}
