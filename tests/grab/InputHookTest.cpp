// Hotkeys and the input monitor against a real X server, driven by XTest as a user's keyboard
// and mouse would drive them.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "capturewindows/WindowNotices.h"
#include "grab/InputHookLoader.h"
#include "grab/X11HotkeyRegistrar.h"
#include "platform/framework/CWnd.h"
#include "platform/base/Ask.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"
#include "tests/common/InputThreadSync.h"

#include "tests/common/XTestWindows.h"

#include <X11/keysym.h>

#include <functional>
#include <mutex>
#include <vector>

namespace {

// Fakes key presses, clicks and pointer moves on one X connection and checks what comes back
// through the hotkey registrar and the input hook. The fixture installs its own registrar and
// prompt answerer for each test and takes both out again afterwards. Input goes in through the
// fixture's helpers, and what it causes lands in a Receiver as message records or in a plain
// callback. Since delivery is asynchronous, a test waits for an expected message with WaitFor, and
// calls Settle before it claims that nothing more came.
struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that keeps what reaches it.
class Receiver : public CWnd
{
public:
    Receiver() { Attach(new QWidget); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Other window messages are dropped here, so tests can compare the size of the whole list
        // and not just the count of one message.
        if (message >= kFirstRegisteredNumber || message == WM_HOTKEY)
            messages.push_back({message, wParam, lParam});
        return 0;
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Received& r : messages)
            n += r.message == message;
        return n;
    }
    std::vector<Received> messages;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds without
    // handling any events. The time limit is only checked between passes of the event loop.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets every notice already on its way arrive.
void Settle(xtest::Connection& x)
{
    testsupport::SyncWithInputThread(x);
}

// The two flags add up to 6, the low word expected in the hotkey message's lParam.
const UINT kCtrlShift = MOD_CONTROL | MOD_SHIFT;

class InputHookTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test uses a null
        // display.
        ASSERT_NE(x.d, nullptr) << "these tests need an X server";
        // The settings get a pointer to a member of this fixture, and the answerer below captures
        // the fixture itself. TearDown must therefore replace both before the fixture is
        // destroyed.
        SetSettingsServices({&registrar});
        // Every message box the settings show, by its text.
        SetPromptAnswerer([this](const PromptRequest& r) {
            if (r.kind == PromptRequest::MessageBox)
                messages << r.text;
            return SafeAnswer(r);
        });
    }
    void TearDown() override
    {
        SetSettingsServices({});
        SetPromptAnswerer({});
    }
    void Chord(std::initializer_list<KeySym> keys)
    {
        // Keys go down in the order given and come up in reverse. Ctrl, Shift, S is thus released
        // as S, Shift, Ctrl, and the modifiers are held for as long as the last key is down.
        for (KeySym k : keys)
            x.Key(k, true);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            x.Key(*it, false);
    }
    void Click(int button, bool ctrl)
    {
        if (ctrl)
            x.Key(XK_Control_L, true);
        XTestFakeButtonEvent(x.d, unsigned(button), True, CurrentTime);
        XTestFakeButtonEvent(x.d, unsigned(button), False, CurrentTime);
        XSync(x.d, False);
        if (ctrl)
            x.Key(XK_Control_L, false);
    }
    void Move(int px, int py)
    {
        // Screen -1 means the screen the pointer is already on.
        XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
        XSync(x.d, False);
    }
    // Whether the other client could grab the key: the server refuses a key another holds.
    static int s_lastError;
    // A grab that succeeds stays in force, so the caller must release it with XUngrabKey. It
    // covers exactly the given modifiers.
    bool OtherClientGrabs(KeySym sym, unsigned mods)
    {
        s_lastError = 0;
        auto old = XSetErrorHandler([](Display*, XErrorEvent* e) {
            s_lastError = e->error_code;
            return 0;
        });
        XGrabKey(x.d, XKeysymToKeycode(x.d, sym), mods, x.Root(), True, GrabModeAsync,
                 GrabModeAsync);
        // XGrabKey does not report a refusal itself; the error arrives later. The round trip
        // brings it in while the temporary handler is still installed, and only then may the old
        // handler return.
        XSync(x.d, False);
        XSetErrorHandler(old);
        return s_lastError == 0;
    }

    xtest::Connection x;
    X11HotkeyRegistrar registrar{WindowHotkeyDelivery()};
    QStringList messages;
    Receiver window;
};

int InputHookTest::s_lastError = 0;

TEST_F(InputHookTest, CtrlShiftSReachesTheWindowWhateverTheLockKeys)
{
    CommonSettings settings;
    HWND hWnd = window.GetSafeHwnd();
    ASSERT_EQ(settings.RegisterCommonHotkeys(hWnd), 1) << messages.join("|").toStdString();

    // Lock keys count as modifiers in X, and a grab matches the modifier state exactly. A grab for
    // Ctrl+Shift alone would miss the key while NumLock or CapsLock is on, hence all four
    // combinations.
    struct Case
    {
        const char* locks;
        std::vector<KeySym> toggles;
    } cases[] = {{"none", {}},
                 {"NumLock", {XK_Num_Lock}},
                 {"CapsLock", {XK_Caps_Lock}},
                 {"both", {XK_Num_Lock, XK_Caps_Lock}}};
    for (const Case& c : cases) {
        for (KeySym k : c.toggles)
            Chord({k});
        window.messages.clear();
        Chord({XK_Control_L, XK_Shift_L, XK_s});
        ASSERT_TRUE(WaitFor([&] { return window.Count(WM_HOTKEY) == 1; })) << c.locks;
        const Received& r = window.messages.front();
        EXPECT_EQ(r.wParam, 1u) << c.locks;
        // The high word is the key, 0x53 for 'S', and the low word the modifiers: MOD_CONTROL 2
        // plus MOD_SHIFT 4 gives 6.
        EXPECT_EQ(r.lParam, LPARAM(0x00530006)) << c.locks;
        for (KeySym k : c.toggles)
            Chord({k}); // back off
    }
    // A key the group does not hold does nothing.
    window.messages.clear();
    Chord({XK_Control_L, XK_Shift_L, XK_q});
    Settle(x);
    EXPECT_EQ(window.Count(WM_HOTKEY), 0);
    settings.UnregisterCommonHotkeys(hWnd);
}

TEST_F(InputHookTest, AKeyAnotherClientHoldsIsNamedInOneMessage)
{
    ASSERT_TRUE(OtherClientGrabs(XK_s, ControlMask | ShiftMask));
    CommonSettings settings;
    HWND hWnd = window.GetSafeHwnd();
    // One refused key makes the result 0 for the group, although its other keys are registered.
    EXPECT_EQ(settings.RegisterCommonHotkeys(hWnd), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to register Quorvex common hotkey \n" +
                               GetHotKeyText('S', kCtrlShift) +
                               "\nPlease select different hotkeys in Quorvex options dialog.");
    // The other keys of the group stay registered.
    Chord({XK_Control_L, XK_Shift_L, XK_x});
    EXPECT_TRUE(WaitFor([&] { return window.Count(WM_HOTKEY) == 1; }));
    EXPECT_EQ(window.messages.back().wParam, 2u);
    settings.UnregisterCommonHotkeys(hWnd);

    // Once we let go of a key, another program can take it.
    XUngrabKey(x.d, XKeysymToKeycode(x.d, XK_s), ControlMask | ShiftMask, x.Root());
    XSync(x.d, False);
    ASSERT_TRUE(registrar.RegisterHotKey(hWnd, 1, kCtrlShift, 'S'));
    // The server refuses only a key that a different client holds, so this also shows that the
    // registrar grabs on a connection other than the test's.
    EXPECT_FALSE(OtherClientGrabs(XK_s, ControlMask | ShiftMask));
    ASSERT_TRUE(registrar.UnregisterHotKey(hWnd, 1));
    EXPECT_TRUE(OtherClientGrabs(XK_s, ControlMask | ShiftMask));
    XUngrabKey(x.d, XKeysymToKeycode(x.d, XK_s), ControlMask | ShiftMask, x.Root());
    XSync(x.d, False);
}

TEST_F(InputHookTest, AKeyThisProcessHoldsIsRefused)
{
    Receiver other;
    // VK_F1 + 6 is F7. The same key is then refused to another window under another id, and F8,
    // though free, is refused because id 1 is taken on this window.
    ASSERT_TRUE(registrar.RegisterHotKey(window.GetSafeHwnd(), 1, MOD_ALT, vk::VK_F1 + 6));
    EXPECT_FALSE(registrar.RegisterHotKey(other.GetSafeHwnd(), 7, MOD_ALT, vk::VK_F1 + 6));
    // The same id twice on one window, too.
    EXPECT_FALSE(registrar.RegisterHotKey(window.GetSafeHwnd(), 1, MOD_ALT, vk::VK_F1 + 7));
    EXPECT_TRUE(registrar.UnregisterHotKey(window.GetSafeHwnd(), 1));
    EXPECT_TRUE(registrar.RegisterHotKey(other.GetSafeHwnd(), 7, MOD_ALT, vk::VK_F1 + 6));
    EXPECT_TRUE(registrar.UnregisterHotKey(other.GetSafeHwnd(), 7));
    // The second removal of the same id finds nothing and reports failure.
    EXPECT_FALSE(registrar.UnregisterHotKey(other.GetSafeHwnd(), 7));
}

TEST_F(InputHookTest, AKeyReachesTheDeliveryWithoutAnyWindow)
{
    struct Pressed
    {
        HWND window;
        int id;
        HotkeyEntry key;
    };
    // Guards the list, so the callback may run on a thread other than the test's.
    std::mutex lock;
    std::vector<Pressed> pressed;
    HotkeyDelivery delivery;
    delivery.pressed = [&](HWND w, int id, HotkeyEntry key) {
        std::lock_guard hold(lock);
        pressed.push_back({w, id, key});
    };
    // Declared after the mutex and the list its callback refers to, so it is destroyed before
    // them.
    X11HotkeyRegistrar own(delivery);
    ASSERT_TRUE(own.RegisterHotKey(nullptr, 42, kCtrlShift, 'J'));
    Chord({XK_Control_L, XK_Shift_L, XK_j});
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard hold(lock);
        return !pressed.empty();
    }));
    // The wait above ends at the first press; settling lets a duplicate show up in the size check.
    // The mutex is taken only afterwards, since holding it here would block the callback.
    Settle(x);
    std::lock_guard hold(lock);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].window, nullptr);
    EXPECT_EQ(pressed[0].id, 42);
    EXPECT_EQ(pressed[0].key, (HotkeyEntry{kCtrlShift, 'J'}));
    EXPECT_TRUE(own.UnregisterHotKey(nullptr, 42));
}

TEST_F(InputHookTest, SubscribersGetExactlyTheirNoticesAndNoneAfterUnload)
{
    const UINT move = InputHookMessage(InputNotice::MouseMove);
    const UINT ctrlClick = InputHookMessage(InputNotice::LButtonDownAndCtrl);
    const UINT click = InputHookMessage(InputNotice::LButtonDown);
    const UINT rightClick = InputHookMessage(InputNotice::RButtonDown);
    const UINT esc = InputHookMessage(InputNotice::Esc);

    InputHookLoader loader;
    ASSERT_EQ(LoadInputHook(loader, window.GetSafeHwnd()), 1);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        UINT expected;
    } cases[] = {
        {"move", [&] { Move(300, 200); }, move},
        {"ctrl+click", [&] { Click(1, true); }, ctrlClick},
        {"click", [&] { Click(1, false); }, click},
        {"right click", [&] { Click(3, false); }, rightClick},
        {"esc", [&] { Chord({XK_Escape}); }, esc},
    };
    for (const Case& c : cases) {
        window.messages.clear();
        c.act();
        Settle(x);
        // Exactly one notice per action: a Ctrl+click must not also arrive as a plain click, and
        // neither the button's release nor the Ctrl key may add one.
        ASSERT_EQ(window.messages.size(), 1u) << c.what;
        EXPECT_EQ(window.messages[0].message, c.expected) << c.what;
    }

    // A thousand moves come as a few notices, the last one after the last move.
    window.messages.clear();
    // Each step changes the position, with x running from 100 to 599 and y from 100 to 399, so no
    // move is an empty one.
    for (int i = 0; i < 1000; ++i)
        XTestFakeMotionEvent(x.d, -1, 100 + i % 500, 100 + i % 300, CurrentTime);
    XSync(x.d, False);
    Settle(x);
    EXPECT_GE(window.Count(move), 1);
    EXPECT_LT(window.Count(move), 100);

    loader.Unload();
    // Cleared after unloading, so notices delivered before that do not count against the check
    // below.
    window.messages.clear();
    Move(10, 10);
    Click(1, true);
    Chord({XK_Escape});
    Settle(x);
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(InputHookTest, ACallbackReceivesTheNoticesWithoutAWindowAndNoneAfterUnload)
{
    std::vector<InputNotice> got;
    InputHookLoader loader;
    ASSERT_EQ(loader.Load([&](InputNotice notice) { got.push_back(notice); }), 1);
    Click(1, true);
    // Settles between the two actions so that the click's notice is in before the key is pressed;
    // the list is compared in order.
    Settle(x);
    Chord({XK_Escape});
    Settle(x);
    EXPECT_EQ(got, (std::vector<InputNotice>{InputNotice::LButtonDownAndCtrl, InputNotice::Esc}));

    loader.Unload();
    got.clear();
    Click(3, false);
    Chord({XK_Escape});
    Settle(x);
    EXPECT_TRUE(got.empty());
}

TEST_F(InputHookTest, PrintPutsTheScreenOnTheClipboardBeforeTheNotice)
{
    const UINT printScreen = InputHookMessage(InputNotice::ClickPrintScreen);
    CommonSettings settings;
    HWND hWnd = window.GetSafeHwnd();
    ASSERT_TRUE(settings.LoadInputHook(hWnd));
    // Starts from an empty clipboard, so an image found later can only come from the Print key.
    QGuiApplication::clipboard()->clear();
    QSize atNotice;
    Chord({XK_Print});
    ASSERT_TRUE(WaitFor([&] { return window.Count(printScreen) == 1; }));
    // Read straight after the wait, with no further event handling in between, so the image must
    // already be there by the time the notice is seen.
    atNotice = QGuiApplication::clipboard()->image().size();
    const int width = DisplayWidth(x.d, DefaultScreen(x.d));
    const int height = DisplayHeight(x.d, DefaultScreen(x.d));
    EXPECT_EQ(atNotice, QSize(width, height));
    // Nothing else reaches the monitor's window.
    Move(50, 50);
    Chord({XK_Escape});
    Settle(x);
    // The list was not cleared, so the one entry is the earlier Print notice.
    EXPECT_EQ(window.messages.size(), 1u);

    settings.UnloadInputHook(hWnd);
    Chord({XK_Print});
    Settle(x);
    // Still the count from before the unload: the second Print added nothing.
    EXPECT_EQ(window.Count(printScreen), 1);
}

} // namespace
