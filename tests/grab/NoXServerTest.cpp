// Without an X server (and so without raw input) nothing that needs one may hang or dim the
// screen: the live picks end at once as cancelled, no hotkey is grabbed, and the print-screen
// monitor says once that it could not be loaded. On a Wayland desktop that offers no global
// shortcuts either, every hotkey group ends in one message saying so.

#include "capturewindows/LivePicking.h"
#include "capturewindows/WindowNotices.h"
#include "grab/PortalHotkeyRegistrar.h"
#include "grab/ScreenBackEnd.h"
#include "grab/X11HotkeyRegistrar.h"
#include "platform/x11/X11Display.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"
#include "tests/common/AnswerPrompts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WithoutAnXServer, PicksEndAtOnceAndTheMonitorFailureIsToldOnce)
{
    // The display is opened on first use, so no X server is reached from here on.
    unsetenv("DISPLAY");
    ASSERT_EQ(x11::GetDisplay(), nullptr);
    testsupport::AnswerPrompts prompts;

    QWidget window;
    InputHookLoader loader;
    EXPECT_EQ(LoadInputHook(loader, &window), 0);
    EXPECT_EQ(HookPickWindow(TRUE), kPickCancelled);
    const RECT region = HookPickRegion();
    EXPECT_TRUE(IsRectEmpty(region));
    EXPECT_EQ(GetSelectionOverlay(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();

    X11HotkeyRegistrar registrar(WindowHotkeyDelivery());
    SetSettingsServices({&registrar});
    EXPECT_FALSE(registrar.RegisterHotKey(&window, 1, MOD_CONTROL | MOD_SHIFT, 'S'));
    CommonSettings* settings = CommonSettings::Instance();
    EXPECT_FALSE(settings->LoadInputHook(&window));
    EXPECT_FALSE(settings->LoadInputHook(&window));
    SetSettingsServices({});
    CommonSettings::Release();
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text,
              "Failed to start the Print Screen key listener (it listens through the X server), "
              "which is part of Quorvex.");
}

// A Wayland desktop whose portal offers no global shortcuts (here: no session bus at all) and
// that has no X server (no Xwayland): the capture window's hotkey groups and the record window's
// are each refused, and the user hears it once, in a message that says why and what to do.
TEST(WithoutAnXServer, OnAWaylandDesktopWithoutGlobalShortcutsTheHotkeysSayOnceWhyNot)
{
    unsetenv("DISPLAY");
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    ASSERT_EQ(screen::CurrentKind(), screen::Kind::Portal);
    ASSERT_EQ(x11::GetDisplay(), nullptr);
    testsupport::AnswerPrompts prompts;

    QWidget captureWindow, recordWindow;
    X11HotkeyRegistrar x11(WindowHotkeyDelivery());
    PortalHotkeyRegistrar registrar(WindowHotkeyDelivery(), &x11);
    SetSettingsServices({&registrar});
    CommonSettings* settings = CommonSettings::Instance();
    // Held until the desktop's answer: nothing is refused yet.
    settings->RegisterAllHotkeys(&captureWindow);
    EXPECT_TRUE(prompts.asked.empty());
    const QDeadlineTimer guard(30000);
    while (!registrar.Decided() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_TRUE(registrar.UsesFallback());
    EXPECT_EQ(settings->RegisterVideoCaptureHotkeys(&recordWindow), 0);
    EXPECT_EQ(settings->RegisterScreenDrawHotkeys(&recordWindow), 0);
    SetSettingsServices({});
    CommonSettings::Release();

    const auto told = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.contains("org.freedesktop.portal.GlobalShortcuts")) << qPrintable(told[0].text);
    EXPECT_TRUE(told[0].text.contains("quorvex --capture=region")) << qPrintable(told[0].text);
}

} // namespace
