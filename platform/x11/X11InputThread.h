#pragma once
// Global hotkeys and system-wide input, read on a thread of its own with its own X connection.
// Hotkeys are passive key grabs on the root window, one for every combination of the lock keys
// (Caps, Num, Scroll), so that a lit lock key does not stop them; they are grabbed again when the
// keyboard mapping changes. Raw input comes from XInput2's raw events on the root, which arrive
// whatever window has the pointer or the focus. Callbacks run on the input thread.

#include <functional>

namespace x11 {

// The modifier bits of a hotkey, as the server names them.
constexpr unsigned kShiftMask = 1u << 0;
constexpr unsigned kControlMask = 1u << 2;
constexpr unsigned kAltMask = 1u << 3;

enum class GrabResult
{
    Grabbed,
    Refused, // another client holds the key
    Held,    // this process holds it already
    NoKey,   // no key of the keyboard gives the symbol, or none was given
    NoServer,
};

using HotkeyCallback = std::function<void()>;

// Grabs the key for the process; the callback runs at every press. The handle names the grab for
// UngrabHotKey. The result is known when the call returns: the server has answered.
GrabResult GrabHotKey(unsigned long keysym, unsigned modifiers, HotkeyCallback onPress,
                      int& handle);
// Releases a grab; false for an unknown handle.
bool UngrabHotKey(int handle);

struct RawInputEvent
{
    enum Type
    {
        Motion,
        ButtonPress,
        KeyPress
    };
    Type type = Motion;
    int button = 0;             // 1 left, 2 middle, 3 right
    unsigned long keysym = 0;   // the key's unshifted symbol
    unsigned modifierState = 0; // the modifier keys held at the press (kControlMask, ...)
};

using RawInputCallback = std::function<void(const RawInputEvent&)>;

// Whether raw input can be read: an X server with XInput 2.2.
bool IsRawInputAvailable();
// Adds a listener; 0 when raw input is unavailable.
int AddRawInputListener(RawInputCallback callback);
void RemoveRawInputListener(int id);

} // namespace x11
