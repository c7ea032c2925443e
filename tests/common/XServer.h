#pragma once
// An X server of the test program's own. Tests labelled x11 get a private Xvfb (1920x1080, 24
// bits) started by the test main before anything connects, with DISPLAY pointing at it; it ends
// with the program (and with the program's death, should it crash). Tests that need a window
// manager or a system tray start them on that server with the functions below; each starts once
// per program and stays until the program ends.

#include <QString>

namespace testsupport {

// Starts Xvfb on a free display and sets DISPLAY to it; with QUORVEX_XORG_CONFIG set, Xorg with
// that configuration instead; QUORVEX_XVFB_SCREEN sets Xvfb's screen (default 1920x1080x24). Empty on
// success, else why it failed.
// The test main calls it for x11 tests; a second call does nothing.
QString StartXServer();

// Starts openbox on the test's X server and waits until it manages windows. Empty on success,
// else why it failed.
QString StartWindowManager();

// Starts trayer (a system tray) on the test's X server and waits until it owns the tray
// selection. Empty on success, else why it failed.
QString StartSystemTray();

} // namespace testsupport
