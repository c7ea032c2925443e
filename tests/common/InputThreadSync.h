#pragma once
// Waiting for the program's input thread, which reads hotkeys and raw input on an X connection
// of its own: a hotkey of the test's own, pressed after everything else, reaches the thread after
// all of it. Include before Xlib's headers, whose macros clash with the input thread's names.

#include "platform/x11/X11InputThread.h"
#include "tests/common/EventSync.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <atomic>

namespace testsupport {

// Once it returns, the input thread has read everything the server sent it before, and the
// notices it posted for that have been delivered. The keys go through the test's XTest
// connection (tests/common/XTestWindows.h).
template <class Connection>
void SyncWithInputThread(Connection& x)
{
    static std::atomic<int> presses{0};
    static const bool grabbed = [] {
        int handle = 0;
        return x11::GrabHotKey(XK_F12, x11::kControlMask | x11::kShiftMask | x11::kAltMask,
                               [] { ++presses; }, handle) == x11::GrabResult::Grabbed;
    }();
    ASSERT_TRUE(grabbed) << "the test's own hotkey (Ctrl+Alt+Shift+F12)";
    const int before = presses;
    for (unsigned long k : {XK_Control_L, XK_Alt_L, XK_Shift_L, XK_F12})
        x.Key(k, true);
    for (unsigned long k : {XK_F12, XK_Shift_L, XK_Alt_L, XK_Control_L})
        x.Key(k, false);
    ASSERT_TRUE(WaitUntil([&] { return presses > before; }, "the input thread to read the test's own hotkey"));
    RunUntilIdle();
}

} // namespace testsupport
