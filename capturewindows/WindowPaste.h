#pragma once
// Pasting into another program's window: the window is found by the window options' selection
// method, its minimised top-level window restored, the window activated and outlined in green
// (until the paste is over), and after the pause the clipboard is pasted with Control+V. The
// paste returns once the target has fetched the clipboard (within limits), so the next item may
// replace it.
// User-interface thread only.

#include "grab/WindowPicking.h"

// True when the keys were sent and the target asked for the clipboard's contents. A window that
// is not found (or a cancelled pick) is reported with message 3184, one that vanished before the
// keys with message 194, a server without XTest with its own message; each gives false.
bool PasteIntoWindow(const WindowChoice& choice, int delayMs);

// The longest wait for the target to fetch the clipboard after the keys.
inline constexpr int kClipboardFetchTimeoutMs = 3000;
