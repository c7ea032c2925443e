/*
 * Tests how CommonSettings loads flags and hotkey tables from the registry, registers the hotkeys
 * and writes everything back. The fixture puts a fake registrar and a message recorder in place,
 * so a test can plant values, build a settings object, call its register methods and then inspect
 * the ids tried, the ids held and the messages shown. The object loads when constructed and saves
 * when destroyed, so tests that check stored results first let its scope end or release the shared
 * instance. Hotkey ids tell the groups apart, for example 1 to 3 for the common keys and 300
 * upwards for 1-click images.
 */
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"

#include "platform/base/Ask.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"
#include "settings/VirtualKeyTable.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

constexpr auto kRoot = registry::Root::CurrentUser;
// MOD_CONTROL is 2 and MOD_SHIFT is 4, so this is the 6 in the low word of stored entries.
constexpr UINT kCtrlShift = MOD_CONTROL | MOD_SHIFT;

// A registrar that refuses the keys it is told to and remembers what it holds.
class FakeRegistrar : public IHotkeyRegistrar
{
public:
    bool RegisterHotKey(HWND, int id, UINT modifiers, UINT virtualKey) override
    {
        // Recorded before the refusal check, so tried lists each attempt while held keeps only the
        // successes. Registering an id again replaces its entry.
        tried.push_back(id);
        if (refused.count(virtualKey))
            return false;
        held[id] = {modifiers, virtualKey};
        return true;
    }
    bool UnregisterHotKey(HWND, int id) override { return held.erase(id) > 0; }
    bool StartPrintScreenMonitor(HWND) override { return monitorWorks; }
    void StopPrintScreenMonitor(HWND) override { ++monitorStops; }

    // Virtual key codes to turn down, whatever modifiers come with them.
    std::set<UINT> refused;
    std::vector<int> tried;
    std::map<int, HotkeyEntry> held;
    bool monitorWorks = true;
    int monitorStops = 0;
};

class CommonSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
        SetSettingsServices({&registrar});
        // Every message box the settings show, by its text.
        SetPromptAnswerer([this](const PromptRequest& r) {
            if (r.kind == PromptRequest::MessageBox)
                messages << r.text;
            // Recording does not change the outcome: the request gets its answer from SafeAnswer
            // in either case.
            return SafeAnswer(r);
        });
    }
    // Detaches the registrar and the lambda that captures this; both refer to the fixture and
    // would dangle once it is destroyed.
    void TearDown() override
    {
        SetSettingsServices({});
        SetPromptAnswerer({});
    }
    QString Key(const QString& sub = {}) const
    {
        return sub.isEmpty() ? CommonSettingsKey() : CommonSettingsKey() + "\\" + sub;
    }
    // Gives nothing for a missing value and for one of another type, so a comparison with a number
    // checks presence, type and content at once.
    std::optional<DWORD> Dword(const QString& key, const QString& name) const
    {
        const auto v = registry::QueryValue(kRoot, key, name);
        if (!v || v->type != registry::ValueType::Dword)
            return std::nullopt;
        return v->number;
    }
    // A stored "Profiles Common" holding only the flags.
    void StoreFlagsOnly()
    {
        // Once this key exists, a new CommonSettings is no longer a first run: a fixed group
        // without its sub-key then loads as empty entries instead of defaults.
        registry::CreateKey(kRoot, Key());
        registry::SetValue(kRoot, Key(), "UseTray", registry::Value::Dword(0));
    }

    FakeRegistrar registrar;
    QStringList messages;
};

TEST_F(CommonSettingsTest, FirstRunHoldsTheDefaultsAndSavesAllSixGroups)
{
    {
        CommonSettings s;
        EXPECT_EQ(s.CommonHotkeys,
                  (HotkeyTable{{kCtrlShift, 'S'}, {kCtrlShift, 'X'}, {kCtrlShift, 'R'}}));
        // Function key codes are consecutive, so VK_F1 + 10 is F11.
        EXPECT_EQ(s.VCHotkeys[2], (HotkeyEntry{kCtrlShift, vk::VK_F1 + 10}));
        EXPECT_EQ(s.SDHotkeys.size(), 7u);
        EXPECT_EQ(s.SDHotkeys[0], (HotkeyEntry{kCtrlShift, '9'}));
        EXPECT_EQ(s.SDHotkeys[6], (HotkeyEntry{kCtrlShift, '0'}));
        ASSERT_EQ(s.OneClickHotkeysImage.size(), 14u);
        EXPECT_EQ(s.OneClickHotkeysImage[7], (HotkeyEntry{kCtrlShift, 'P'}));
        EXPECT_TRUE(s.OneClickHotkeysImage[2].IsEmpty());
        EXPECT_EQ(s.OneClickHotkeysText[1], (HotkeyEntry{kCtrlShift, 'C'}));
        EXPECT_EQ(s.OneClickHotkeysVideo.size(), 4u);
        EXPECT_EQ(s.ActiveOneClickHotkeysVidoe, 0);
        EXPECT_EQ(s.MonitorPrintScreen, 1);
        EXPECT_EQ(s.OneClickImageTargets[3], 7);
        // No autostart entry: not started at log-on, whatever the default says.
        EXPECT_EQ(s.RootStart, 0);
    } // the destructor saves
    for (const char* group : {"CommonHotKeys", "VCKeys", "SDKeys", "OneClickHotkeysImage",
                              "OneClickHotkeysText", "OneClickHotkeysVideo"})
        EXPECT_TRUE(registry::KeyExists(kRoot, Key(group))) << group;
    // The video group: four zero values.
    EXPECT_EQ(registry::EnumValues(kRoot, Key("OneClickHotkeysVideo"))->size(), 4);
    // Empty entries must be written as explicit zeros; a missing value would give no number here
    // and fail the comparison.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Dword(Key("OneClickHotkeysVideo"), QString::number(i)), 0u);
    // The S key in the high word, Ctrl+Shift in the low.
    EXPECT_EQ(Dword(Key("CommonHotKeys"), "0"), 0x00530006u);
    // The value is stored under exactly this spelling, the same as the member's.
    EXPECT_EQ(Dword(Key(), "ActiveOneClickHotkeysVidoe"), 0u);
}

TEST_F(CommonSettingsTest, StoredValuesReadBackAndWriteBackUnchanged)
{
    StoreFlagsOnly();
    registry::CreateKey(kRoot, Key("CommonHotKeys"));
    registry::SetValue(kRoot, Key("CommonHotKeys"), "0", registry::Value::Dword(0x00530006));
    // Not a number: an empty entry.
    registry::SetValue(kRoot, Key("CommonHotKeys"), "1", registry::Value::String("Ctrl+X"));
    // Beyond the group's three entries: not read.
    registry::SetValue(kRoot, Key("CommonHotKeys"), "3", registry::Value::Dword(0x00410002));
    {
        CommonSettings s;
        EXPECT_EQ(s.UseTray, 0);
        EXPECT_EQ(s.PreviewForeground, 1); // missing flag keeps its default
        ASSERT_EQ(s.CommonHotkeys.size(), 3u);
        EXPECT_EQ(s.CommonHotkeys[0], (HotkeyEntry{kCtrlShift, 'S'}));
        EXPECT_EQ(s.GetCaptureHotkeyText(), GetHotKeyText('S', kCtrlShift));
        EXPECT_TRUE(s.CommonHotkeys[1].IsEmpty());
        EXPECT_TRUE(s.CommonHotkeys[2].IsEmpty());
        // A fixed group without its sub-key: empty entries of its size.
        EXPECT_EQ(s.SDHotkeys, HotkeyTable(7));
    }
    EXPECT_EQ(Dword(Key("CommonHotKeys"), "0"), 0x00530006u);
    // The text value was loaded as an empty entry, so the save replaces it with a zero DWORD.
    EXPECT_EQ(Dword(Key("CommonHotKeys"), "1"), 0u);
    // The surplus value was a proper DWORD before, yet it does not survive the save of a
    // three-entry group.
    EXPECT_FALSE(Dword(Key("CommonHotKeys"), "3"));
}

TEST_F(CommonSettingsTest, AMissingOneClickGroupComesBackWithItsDefaults)
{
    StoreFlagsOnly();
    CommonSettings s;
    HotkeyTable defaults;
    // The expected table comes from the same function that supplies the defaults, so this checks
    // when they are used, not which keys they hold.
    CommonSettings::SetDefaultOneClickHotkeys(hotkeys::kOneClickText, defaults);
    EXPECT_EQ(s.OneClickHotkeysText, defaults);
    s.RegisterAllHotkeys(nullptr);
    // Ids 400 and 401 are entries 0 and 1 of the text group: the restored defaults are registered
    // too, not just displayed.
    EXPECT_TRUE(registrar.held.count(400));
    EXPECT_TRUE(registrar.held.count(401));
}

TEST_F(CommonSettingsTest, StartingAtLogOnComesFromTheAutostartEntryOnly)
{
    StoreFlagsOnly();
    registry::SetValue(kRoot, Key(), "RootStart", registry::Value::Dword(1));
    // The temporary loads, is read, and saves again at the end of the statement. The stored 1 has
    // no effect without an autostart entry.
    EXPECT_EQ(CommonSettings().RootStart, 0);

    ASSERT_TRUE(WriteAutoStartEntry(true, "/opt/Quorvex 9/quorvex"));
    // Now the two sources disagree the other way round, and the autostart entry wins again.
    registry::SetValue(kRoot, Key(), "RootStart", registry::Value::Dword(0));
    EXPECT_EQ(CommonSettings().RootStart, 1);
    QFile f(AutoStartEntryPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The program path contains a space, so the Exec line must carry it in quotes.
    EXPECT_TRUE(f.readAll().contains("Exec=\"/opt/Quorvex 9/quorvex\""));
    f.close();

    // A file alone is not enough: it counts only with a non-empty Exec in the [Desktop Entry]
    // group and without Hidden=true.
    struct Case
    {
        const char* text;
        bool starts;
    } cases[] = {
        {"[Desktop Entry]\nExec=quorvex\n", true},
        {"[Desktop Entry]\nExec=\n", false},
        {"[Desktop Entry]\nExec=quorvex\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=quorvex\nHidden=false\n", true},
        {"[Other]\nExec=quorvex\n", false},
    };
    for (const Case& c : cases) {
        QFile file(AutoStartEntryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Closing flushes the buffered text, which ReadAutoStartEntry would otherwise miss when it
        // opens the file itself.
        file.close();
        EXPECT_EQ(ReadAutoStartEntry(), c.starts) << c.text;
    }
    // Switching off needs no program path and removes the file rather than marking it hidden.
    ASSERT_TRUE(WriteAutoStartEntry(false, {}));
    EXPECT_FALSE(QFile::exists(AutoStartEntryPath()));
}

TEST_F(CommonSettingsTest, RefusedCommonKeysGiveOneMessageAndTheRestStayRegistered)
{
    CommonSettings s;
    registrar.refused = {'S', 'R'};
    // One refusal makes the result 0, but the remaining keys are still tried: with S and R
    // refused, X is held under id 2.
    EXPECT_EQ(s.RegisterCommonHotkeys(nullptr), 0);
    ASSERT_EQ(messages.size(), 1);
    const QString list =
        "\n" + GetHotKeyText('S', kCtrlShift) + "\n" + GetHotKeyText('R', kCtrlShift) + "\n";
    EXPECT_EQ(messages[0], "Unable to register Quorvex common hotkey " + list +
                               "Please select different hotkeys in Quorvex options dialog.");
    EXPECT_EQ(registrar.held.size(), 1u);
    EXPECT_TRUE(registrar.held.count(2));
    registrar.refused.clear();
    // Registering again needs no unregistering first. The message count stays at 1 because success
    // reports nothing.
    EXPECT_EQ(s.RegisterCommonHotkeys(nullptr), 1);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(CommonSettingsTest, SkipAndTryRulesOfTheGroups)
{
    CommonSettings s;
    // A key without modifiers, modifiers without a key.
    s.CommonHotkeys = {{0, vk::VK_F1 + 1}, {kCtrlShift, 0}, {kCtrlShift, 'Q'}};
    s.RegisterCommonHotkeys(nullptr);
    // Common ids are the index plus 1, so 3 is Ctrl+Shift+Q. The two incomplete entries are
    // skipped before the registrar is asked.
    EXPECT_EQ(registrar.tried, (std::vector<int>{3}));

    registrar.tried.clear();
    // F2 alone, an empty entry, Alt+Print Screen and Pause alone, at ids 400 to 403.
    s.OneClickHotkeysText = {{0, vk::VK_F1 + 1}, {}, {MOD_ALT, vk::VK_SNAPSHOT}, {0, vk::VK_PAUSE}};
    s.RegisterOneClickHotkeys(hotkeys::kOneClickText, nullptr);
    // Bare function keys, Print and Pause may be grabbed alone.
    EXPECT_EQ(registrar.tried, (std::vector<int>{400, 402, 403}));
    EXPECT_EQ(s.OneClickTextRegistered, (std::vector<int>{1, 0, 1, 1}));
    // Skipped entries are not failures, so neither group's gaps lead to a message.
    EXPECT_TRUE(messages.isEmpty());

    s.UnregisterOneClickHotkeys(hotkeys::kOneClickText, nullptr);
    EXPECT_EQ(s.OneClickTextRegistered, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(registrar.held.size(), 1u); // the common entry 3 only
}

TEST_F(CommonSettingsTest, OneClickRefusalsAreMarkedAndReported)
{
    CommonSettings s;
    struct Case
    {
        HotkeyEntry entry;
        bool grabbable;
    } cases[] = {
        {{0, 'A'}, false},                               // types a character for every program
        {{0, vk::VK_SPACE}, false},  {{0, 0xBE}, false}, // the full stop
        {{0, 0x61}, false},                              // number pad 1
        {{kCtrlShift, 0}, false},                        // keycode 0 would grab every key
        {{0, vk::VK_F1 + 11}, true}, {{0, vk::VK_SNAPSHOT}, true},
        {{0, vk::VK_PAUSE}, true},   {{MOD_CONTROL, 'A'}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGrabbableOneClickEntry(c.entry), c.grabbable) << c.entry.virtualKey;

    // Clears all fourteen defaults, so that only the three entries set below can be tried or
    // reported.
    s.OneClickHotkeysImage = HotkeyTable(14);
    s.OneClickHotkeysImage[0] = {0, 'A'};
    s.OneClickHotkeysImage[1] = {kCtrlShift, 'W'};
    s.OneClickHotkeysImage[2] = {kCtrlShift, 'F'};
    registrar.refused = {'F'};
    // Starting every mark at 1 makes visible which ones the call resets.
    s.OneClickImageRegistered.assign(14, 1);
    s.RegisterOneClickHotkeys(hotkeys::kOneClickImage, nullptr);
    // Id 300 is absent: a bare A is turned down before it reaches the registrar, yet it is marked
    // 0 and listed in the message just like the refused F.
    EXPECT_EQ(registrar.tried, (std::vector<int>{301, 302}));
    EXPECT_EQ(s.OneClickImageRegistered[0], 0);
    EXPECT_EQ(s.OneClickImageRegistered[1], 1);
    EXPECT_EQ(s.OneClickImageRegistered[2], 0);
    // Untried empty entries keep their marks.
    EXPECT_EQ(s.OneClickImageRegistered[3], 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to register Quorvex 1-Click image capture hotkey \n" +
                               GetHotKeyText('A', 0) + "\n" + GetHotKeyText('F', kCtrlShift) +
                               "\nPlease select different hotkeys in Quorvex options dialog");
}

TEST_F(CommonSettingsTest, ActiveFlagsChooseTheGroupsOfRegisterAll)
{
    CommonSettings s;
    s.ActiveCommonHotkeys = 0;
    s.ActiveOneClickHotkeysText = 0;
    s.RegisterAllHotkeys(nullptr);
    // Id 500 is missing as well, because the video group is inactive by default and its entries
    // are empty.
    for (int id : {1, 2, 3, 400, 401, 500})
        EXPECT_FALSE(registrar.held.count(id)) << id;
    EXPECT_TRUE(registrar.held.count(300));
    s.OneClickHotkeysVideo[1] = {MOD_ALT, 'V'};
    s.ActiveOneClickHotkeysVidoe = 1;
    s.RegisterAllHotkeys(nullptr);
    // Entry 1 of the video group gets id 500 + 1 once the group is active.
    EXPECT_TRUE(registrar.held.count(501));

    // Called directly, the common group registers whatever its flag says.
    EXPECT_EQ(s.RegisterCommonHotkeys(nullptr), 1);
    EXPECT_TRUE(registrar.held.count(1));
    // The recorder's groups answer 0 while inactive.
    s.ActiveVCHotkeys = 0;
    EXPECT_EQ(s.RegisterVideoCaptureHotkeys(nullptr), 0);
    EXPECT_FALSE(registrar.held.count(200));
    EXPECT_EQ(s.RegisterScreenDrawHotkeys(nullptr), 1);
    // Entry 6 of the screen drawing group has id 250 + 6, and its default is Ctrl+Shift+0.
    EXPECT_EQ(registrar.held.at(256), (HotkeyEntry{kCtrlShift, '0'}));

    // Unregistering follows the active flags too: the image and video groups are active here and
    // lose their ids.
    s.UnregisterAllHotkeys(nullptr);
    EXPECT_FALSE(registrar.held.count(300));
    EXPECT_FALSE(registrar.held.count(501));
    EXPECT_TRUE(registrar.held.count(1)); // the common group is inactive: left alone
    // The key comes first and the modifiers second, and only the low words count: 0x10053 becomes
    // 0x53, the S key, and 0x20002 becomes 2, Ctrl. The profile hotkey uses id 0.
    EXPECT_TRUE(s.RegisterProfileHotkey(nullptr, 0x10053, 0x20002));
    EXPECT_EQ(registrar.held.at(0), (HotkeyEntry{2, 0x53}));
}

TEST_F(CommonSettingsTest, ThePrintScreenMonitorReportsFailureOnce)
{
    CommonSettings s;
    EXPECT_TRUE(s.LoadInputHook(nullptr));
    s.UnloadInputHook(nullptr);
    s.UnloadInputHook(nullptr);
    // The second unload finds no running monitor, so the registrar is asked to stop only once.
    EXPECT_EQ(registrar.monitorStops, 1);
    registrar.monitorWorks = false;
    EXPECT_FALSE(s.LoadInputHook(nullptr));
    // Each failed start answers false, but only the first one shows the message.
    EXPECT_FALSE(s.LoadInputHook(nullptr));
    EXPECT_EQ(messages, QStringList{"Failed to start the Print Screen key listener (it listens "
                                    "through the X server), which is part of Quorvex."});
}

TEST_F(CommonSettingsTest, TheInstanceSavesOnRelease)
{
    CommonSettings* s = CommonSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CommonSettings::Instance(), s);
    s->PlayAudio = 1;
    // Saves and destroys the shared object, so the pointer s must not be used after this.
    CommonSettings::Release();
    EXPECT_EQ(Dword(Key(), "PlayAudio"), 1u);
    CommonSettings::Release(); // nothing left: no effect
}

} // namespace
