// Hotkeys on a desktop that binds global shortcuts for the program (its portal's GlobalShortcuts),
// against a fake portal on the test's own bus (tests/common/shortcuts-bed) and a real X server for
// the captures: the capture window's keys go to the desktop as the shortcuts' preferred keys, the
// hotkey label shows the key the desktop gave (or that it gave none, or the one its user chose
// later), and a shortcut the desktop reports pressed runs the profile's capture into its file.
// The record window's keys go the same way. A desktop that never answers whether it offers
// global shortcuts holds up nothing: the program starts, and its keys are grabbed on the X server
// once the question is given up.

#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "app/CTipDlg.h"
#include "app/Ids.h"
#include "capture/CImageCapture.h"
#include "capturewindows/WindowNotices.h"
#include "capture/CVideoCapture.h"
#include "grab/ScreenBackEnd.h"
#include "platform/media/Vfw.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/CVideoRecorder.h"
#include "grab/PortalHotkeyRegistrar.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ScreenProfile.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/RecorderTestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

// Last: the X headers define names the others use.
#include "tests/common/XTestWindows.h"
#include <X11/keysym.h>

using namespace captor_ids;

namespace {

constexpr UINT kCtrlShift = MOD_CONTROL | MOD_SHIFT;

// The fake portal's controls.
QDBusMessage Control(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                       "/org/freedesktop/portal/desktop",
                                                       "org.quorvex.test.FakePortal", method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

QMap<QString, QString> Bound()
{
    QMap<QString, QString> bound;
    const QDBusMessage reply = Control("Bound");
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument >> bound;
    return bound;
}

// The capture window's profile made a screen capture into the folder, on Ctrl+Shift+J, and shown.
void UseScreenProfileOnCtrlShiftJ(CCaptorView* view, const QString& folder)
{
    QDir().mkpath(folder);
    auto* profile = dynamic_cast<CImageCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    apptest::MakeScreenProfile(*profile, folder);
    profile->VirtualKey = 'J';
    profile->Modifier = kCtrlShift;
    // The window shows the changed profile (its input page and its hotkey) as after its sheets.
    view->OnUpdate(nullptr, HINT_ALL, nullptr);
}

uint Binds()
{
    return Control("Binds").arguments().value(0).toUInt();
}

// Takes the bed's bus back from the test main.
void UseBedBus()
{
    const char* bus = std::getenv("SHORTCUTS_BED_BUS");
    ASSERT_NE(bus, nullptr) << "not run in tests/common/shortcuts-bed";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
}

class GlobalShortcuts : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UseBedBus());
        ASSERT_TRUE(PortalHotkeyRegistrar::Offered());
        Start({"-s"});
        registrar = std::make_unique<PortalHotkeyRegistrar>(WindowHotkeyDelivery());
        SetSettingsServices({registrar.get()});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetProfile(), nullptr);
    }
    void TearDown() override
    {
        Shutdown();
        SetSettingsServices({});
        registrar.reset();
    }

    QString Label() const { return view->GetHotkeyLabel()->text(); }
    // Waits for the desktop's answer to the binds asked so far to reach the label.
    bool LabelBecomes(const QString& text)
    {
        return apptest::WaitUntil([&] { return Label() == text; }, 20000);
    }

    std::unique_ptr<PortalHotkeyRegistrar> registrar;
    testsupport::AnswerPrompts prompts;
    CCaptorView* view = nullptr;
};

TEST_F(GlobalShortcuts, TheKeysGoToTheDesktopAsPreferredTriggersAndTheLabelShowsTheKeyItGave)
{
    // The common keys and the profile's are bound together, each with the key as it would be grabbed.
    CommonSettings* common = CommonSettings::Instance();
    common->RegisterAllHotkeys(view->GetSafeHwnd());
    view->SetProfileHotkey('J', kCtrlShift);
    ASSERT_TRUE(LabelBecomes("Ctrl+Shift+J")) << Label().toStdString();
    const QMap<QString, QString> bound = Bound();
    EXPECT_EQ(bound.value("hotkey-0"), "CTRL+SHIFT+j");
    EXPECT_EQ(bound.value("hotkey-1"), "CTRL+SHIFT+s");
    EXPECT_EQ(bound.value("hotkey-2"), "CTRL+SHIFT+x");
    EXPECT_EQ(bound.value("hotkey-3"), "CTRL+SHIFT+r");
    EXPECT_EQ(PortalHotkeyRegistrar::PreferredTrigger(MOD_ALT, vk::VK_F1 + 8), "ALT+F9");
    EXPECT_EQ(PortalHotkeyRegistrar::PreferredTrigger(MOD_CONTROL, vk::VK_SNAPSHOT), "CTRL+Print");

    struct Row
    {
        const char* given; // what the desktop gives the profile's shortcut
        UINT key;
        const char* label;
    };
    // Another key; none (the key is not the program's: marked as a key another program holds);
    // the profile without a key of its own shows the capture key the desktop gave, as default.
    for (const Row& row : {Row{"Meta+F9", 'K', "Meta+F9"}, Row{"", 'L', "Control+Shift+L(?)"},
                           Row{"Meta+F9", 0, "Ctrl+Shift+S(Default)"}}) {
        SCOPED_TRACE(row.label);
        Control("Give", {QString("hotkey-0"), QString(row.given)});
        const uint binds = Binds();
        view->SetProfileHotkey(row.key, row.key ? kCtrlShift : 0);
        ASSERT_TRUE(apptest::WaitUntil([&] { return Binds() > binds; }, 20000));
        EXPECT_TRUE(LabelBecomes(row.label)) << Label().toStdString();
        EXPECT_EQ(Bound().contains("hotkey-0"), row.key != 0);
    }

    // The desktop's user changes the key later: the label reads it again from the desktop.
    view->SetProfileHotkey('J', kCtrlShift);
    Control("Give", {QString("hotkey-0"), QString("Alt+F7")});
    ASSERT_TRUE(LabelBecomes("Alt+F7")) << Label().toStdString();
    Control("Give", {QString("hotkey-0"), QString("Meta+Print")});
    ASSERT_TRUE(Control("Change").arguments().value(0).toBool());
    EXPECT_TRUE(LabelBecomes("Meta+Print")) << Label().toStdString();
    view->GetSafeHwnd()->window()->grab().save(testsupport::ArtifactPath("global-shortcuts-label.png"));
}

TEST_F(GlobalShortcuts, AShortcutTheDesktopReportsPressedRunsTheProfilesCaptureIntoItsFile)
{
    const QString folder = testsupport::TempPath("shots");
    ASSERT_NO_FATAL_FAILURE(UseScreenProfileOnCtrlShiftJ(view, folder));
    ASSERT_TRUE(LabelBecomes("Ctrl+Shift+J")) << Label().toStdString();
    EXPECT_TRUE(QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty());

    // A shortcut of another client's, then the profile's.
    // The portal signals before it answers on the connection the program shares: once answered,
    // the signal waits among the posted events the loop then delivers.
    ASSERT_TRUE(Control("Activate", {QString("hotkey-77")}).arguments().value(0).toBool());
    apptest::RunIdle();
    EXPECT_TRUE(QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty()) << "an unknown shortcut captured";
    ASSERT_TRUE(Control("Activate", {QString("hotkey-0")}).arguments().value(0).toBool());
    ASSERT_TRUE(apptest::WaitUntil([&] { return !QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty(); },
                                   60000))
        << "the shortcut wrote no picture";
    const QStringList shots = QDir(folder).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(shots.size(), 1);
    const QImage shot(folder + "/" + shots[0]);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(shot.size(), screen);
}

// The record window's keys (start or pause, stop, cancel, and the screen drawing keys) go to the
// desktop beside the capture window's; the desktop's shortcuts start the recording and stop it,
// and the keys go when the window closes.
TEST_F(GlobalShortcuts, TheRecordWindowsKeysAreBoundAtTheDesktopAndStartAndStopTheRecording)
{
    CVideoCapture profile;
    profile.IncludeAudio = 0;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = kHandlerDIB;
    profile.VideoDevice.FrameRate = 10;
    const QString folder = testsupport::TempPath("videos");
    QDir().mkpath(folder);
    CVideoRecorder recorder(profile, folder, "keys.avi", "keys.wav");
    CDlgRecordScreen dialog(&recorder, RECT{40, 40, 360, 280});
    QMap<QString, QString> bound;
    const int result = rectest::RunWithSteps(
        dialog,
        {[&] {
             bound = Bound();
             if (!bound.contains("hotkey-200"))
                 return false;
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Ready);
             EXPECT_TRUE(Control("Activate", {QString("hotkey-200")}).arguments().value(0).toBool());
             return true;
         },
         [&] {
             if (recorder.GetFrameIndex() < 2)
                 return false;
             EXPECT_EQ(dialog.GetState(), CDlgRecordScreen::Recording);
             EXPECT_TRUE(Control("Activate", {QString("hotkey-201")}).arguments().value(0).toBool());
             return true;
         }});
    EXPECT_EQ(result, IDOK) << "the stop key ends the window with the recording kept";
    EXPECT_EQ(bound.value("hotkey-200"), "CTRL+SHIFT+F9");
    EXPECT_EQ(bound.value("hotkey-201"), "CTRL+SHIFT+F10");
    EXPECT_EQ(bound.value("hotkey-202"), "CTRL+SHIFT+F11");
    EXPECT_EQ(bound.value("hotkey-250"), "CTRL+SHIFT+9");
    EXPECT_TRUE(prompts.asked.empty()) << "no message: " << qPrintable(prompts.asked.front().text);
    EXPECT_TRUE(apptest::WaitUntil([] { return !Bound().contains("hotkey-200"); }, 20000))
        << "the record window's keys stay bound after it closed";
    auto probe = mediatest::Probe(folder + "/keys.avi");
    EXPECT_EQ(probe["v.width"], "320");
    EXPECT_GE(probe["v.nb_frames"].toInt(), 3);
}

// A Wayland session whose desktop never answers whether it offers global shortcuts: the capture
// window shows while the question is still open, and once the program gives the question up the
// profile's key is grabbed on the X server (Xwayland's, on a real desktop) and captures through
// the desktop's screenshot portal.
class SilentDesktop : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UseBedBus());
        Control("Silence");
        setenv("XDG_SESSION_TYPE", "wayland", 1);
        ASSERT_EQ(screen::CurrentKind(), screen::Kind::Portal);
    }
    void TearDown() override { Shutdown(); }
    testsupport::AnswerPrompts prompts;
};

TEST_F(SilentDesktop, TheProgramStartsWithoutTheAnswerAndItsKeysAreGrabbedOnTheXServer)
{
    const QString folder = testsupport::TempPath("shots");
    const QSize screenSize = QGuiApplication::primaryScreen()->geometry().size();
    QImage still(screenSize, QImage::Format_RGB32);
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x)
            still.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    const QString stillPath = testsupport::TempPath("desktop-still.png");
    ASSERT_TRUE(still.save(stillPath));
    Control("SetStill", {stillPath});

    Start({"-s"});
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    auto* registrar = dynamic_cast<PortalHotkeyRegistrar*>(&GetHotkeyRegistrar());
    ASSERT_NE(registrar, nullptr) << "a Wayland session's keys go through the portal's registrar";
    auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
    ASSERT_NE(frame, nullptr);
    // The window is up, the question is out, and no answer has come.
    EXPECT_TRUE(frame->GetSafeHwnd()->isVisible());
    EXPECT_EQ(Control("Unanswered").arguments().value(0).toUInt(), 1u);
    EXPECT_FALSE(registrar->Decided());
    frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("silent-desktop-capture-window.png"));

    CCaptorView* view = frame->GetCaptorView();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(UseScreenProfileOnCtrlShiftJ(view, folder));

    // The call's own time-out gives the question up; the keys then go to the X server.
    ASSERT_TRUE(apptest::WaitUntil([&] { return registrar->Decided(); }, 60000));
    EXPECT_TRUE(registrar->UsesFallback());
    // Keys grabbed there reach the program only from that server's windows: the hotkey label and
    // the tip that names the capture hotkey say how to bind the capture commands instead.
    const auto bindsInTheDesktop = [](const QString& text) {
        return text.contains("'quorvex --capture=region'") && text.contains("keyboard settings") &&
               !text.contains("Control+Shift+S");
    };
    EXPECT_TRUE(apptest::WaitUntil([&] { return bindsInTheDesktop(view->GetHotkeyLabel()->text()); }, 20000))
        << qPrintable(view->GetHotkeyLabel()->text());
    frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("silent-desktop-capture-window-decided.png"));
    CTipDlg tip(nullptr, QUORVEX_SOURCE_DIR "/resources/tips.txt");
    EXPECT_TRUE(bindsInTheDesktop(tip.Tip)) << qPrintable(tip.Tip);
    xtest::Connection x;
    ASSERT_TRUE(apptest::WaitUntil([&] { return x.Grabbed(XK_j); }, 20000))
        << "the profile's key is not grabbed on the X server";
    x.Chord(XK_j);
    ASSERT_TRUE(apptest::WaitUntil([&] { return !QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty(); },
                                   60000))
        << "the key grabbed on the X server wrote no picture";
    const QStringList shots = QDir(folder).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(shots.size(), 1);
    const QImage shot = QImage(folder + "/" + shots[0]).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot, still) << "the capture is the desktop's still";
    for (const PromptRequest& asked : prompts.asked)
        ADD_FAILURE() << "asked: " << qPrintable(asked.text);
}

} // namespace
