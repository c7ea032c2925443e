// Without an X server (and so without raw input) nothing that needs one may hang or dim the
// screen: the live picks end at once as cancelled, no hotkey is grabbed, and the print-screen
// monitor says once that it could not be loaded.

#include "capturewindows/WindowNotices.h"
#include "capturewindows/LivePicking.h"
#include "grab/X11HotkeyRegistrar.h"
#include "platform/x11/X11Display.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"
#include "tests/common/AnswerPrompts.h"

#include <QApplication>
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
              "Failed to load inputhook.dll, which is part of Quorvex.");
}

} // namespace
