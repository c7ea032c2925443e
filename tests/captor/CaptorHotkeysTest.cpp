// The capture window's global keys against a registrar that records what the window holds:
// held from registering to release, given back after a dialog that edits them, and never taken by
// a window that took none (a program started for a script).

#include "captor/CaptorHotkeys.h"

#include "captor/Ids.h"
#include "platform/registry/AppProfile.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr UINT kCtrlShift = MOD_CONTROL | MOD_SHIFT;

class HoldingRegistrar : public IHotkeyRegistrar
{
public:
    bool RegisterHotKey(HWND, int id, UINT, UINT) override
    {
        ++grabs;
        return held.insert(id).second;
    }
    bool UnregisterHotKey(HWND, int id) override { return held.erase(id) > 0; }
    bool StartPrintScreenMonitor(HWND) override { return monitoring = true; }
    void StopPrintScreenMonitor(HWND) override { monitoring = false; }

    std::set<int> held;
    int grabs = 0;
    bool monitoring = false;
};

class CaptorHotkeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
        SetSettingsServices({&registrar});
        CommonSettings* common = CommonSettings::Instance();
        common->ActiveCommonHotkeys = 1;
        common->MonitorPrintScreen = 1;
        common->OneClickActive(hotkeys::kOneClickImage) = 1;
        common->OneClickActive(hotkeys::kOneClickText) = 0;
        common->OneClickActive(hotkeys::kOneClickVideo) = 0;
    }
    void TearDown() override
    {
        CommonSettings::Release();
        SetSettingsServices({});
    }

    HoldingRegistrar registrar;
    QWidget window;
    CaptorHotkeys keys{&window, {}};
};

bool HoldsOneClickImageKeys(const std::set<int>& held)
{
    return held.lower_bound(hotkeys::kOneClickImageFirstId) != held.lower_bound(hotkeys::kOneClickTextFirstId);
}

TEST_F(CaptorHotkeysTest, KeysAreHeldUntilReleasedAndComeBackAfterADialog)
{
    using namespace captor_ids;
    keys.Register();
    keys.SetProfileKey('J', kCtrlShift);
    const std::set<int> all = registrar.held;
    for (int id : {HOTKEY_PROFILE, HOTKEY_CAPTURE, HOTKEY_SHOW_HIDE, HOTKEY_REPEAT})
        EXPECT_TRUE(all.count(id)) << id;
    EXPECT_TRUE(HoldsOneClickImageKeys(all));
    EXPECT_TRUE(registrar.monitoring);
    EXPECT_EQ(keys.ProfileKeyLabel().text, GetHotKeyText('J', kCtrlShift));

    // While the options sheet is open only the profile's own key stays.
    keys.Suspend();
    EXPECT_EQ(registrar.held, std::set<int>{HOTKEY_PROFILE});
    EXPECT_FALSE(registrar.monitoring);
    keys.Resume();
    EXPECT_EQ(registrar.held, all);
    EXPECT_TRUE(registrar.monitoring);

    // While the one-click image dialog is open its keys and Print Screen are let go.
    keys.SuspendOneClick(hotkeys::kOneClickImage);
    EXPECT_FALSE(HoldsOneClickImageKeys(registrar.held));
    EXPECT_TRUE(registrar.held.count(HOTKEY_CAPTURE));
    EXPECT_FALSE(registrar.monitoring);
    keys.ResumeOneClick(hotkeys::kOneClickImage);
    EXPECT_EQ(registrar.held, all);
    EXPECT_TRUE(registrar.monitoring);

    keys.Unregister();
    EXPECT_TRUE(registrar.held.empty());
    EXPECT_FALSE(registrar.monitoring);
}

TEST_F(CaptorHotkeysTest, AWindowThatTookNoKeysTakesNoneAroundADialog)
{
    keys.SetProfileKey('J', kCtrlShift);
    keys.Suspend();
    keys.Resume();
    keys.SuspendOneClick(hotkeys::kOneClickImage);
    keys.ResumeOneClick(hotkeys::kOneClickImage);
    EXPECT_EQ(registrar.grabs, 0);
    EXPECT_FALSE(registrar.monitoring);
    EXPECT_EQ(keys.ProfileKeyLabel().text, GetHotKeyText('J', kCtrlShift) + "(?)");
}

} // namespace
