#pragma once
// The server's screen saver, switched off while something is recorded. "Active" means the server
// blanks the screen after its time-out; switching it off keeps the other settings.

namespace x11 {

// Whether the screen saver would start (a time-out above 0); false without an X server.
bool IsScreenSaverActive();
// Switches the screen saver on (with the time-out it had before it was switched off here, or the
// server's default) or off. False without an X server.
bool SetScreenSaverActive(bool active);

} // namespace x11
