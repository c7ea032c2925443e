// Hotkeys on a desktop that binds global shortcuts for the program (its portal's GlobalShortcuts),
// against a fake portal on the test's own bus (tests/common/shortcuts-bed) and a real X server for
// the captures: the capture window's keys go to the desktop as the shortcuts' preferred keys, the
// hotkey label shows the key the desktop gave (or that it gave none, or the one its user chose
// later), and a shortcut the desktop reports pressed runs the profile's capture into its file.

#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "app/Ids.h"
#include "capture/CImageCapture.h"
#include "capturewindows/WindowNotices.h"
#include "grab/PortalHotkeyRegistrar.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ScreenProfile.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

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

uint Binds()
{
    return Control("Binds").arguments().value(0).toUInt();
}

class GlobalShortcuts : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        const char* bus = std::getenv("SHORTCUTS_BED_BUS");
        ASSERT_NE(bus, nullptr) << "not run in tests/common/shortcuts-bed";
        setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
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
    QDir().mkpath(folder);
    auto* profile = dynamic_cast<CImageCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    apptest::MakeScreenProfile(*profile, folder);
    profile->VirtualKey = 'J';
    profile->Modifier = kCtrlShift;
    // The window shows the changed profile (its input page and its hotkey) as after its sheets.
    view->OnUpdate(nullptr, HINT_ALL, nullptr);
    ASSERT_TRUE(LabelBecomes("Ctrl+Shift+J")) << Label().toStdString();
    EXPECT_TRUE(QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty());

    // A shortcut of another client's, then the profile's.
    ASSERT_TRUE(Control("Activate", {QString("hotkey-77")}).arguments().value(0).toBool());
    apptest::RunIdle(300);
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

} // namespace
