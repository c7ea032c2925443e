/*
 * Reads the modifier keys from the server and plays pointer and key events through the XTest
 * extension, all on the shared connection. The pointer calls first ask for a display that has
 * XTest, then go through one helper that moves, presses and releases under an error trap. Their
 * result says whether the server accepted the requests, not whether a window acted on them.
 */
#include "platform/x11/X11Input.h"

#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace x11 {

ModifierState GetModifierState()
{
    ModifierState state;
    Display* d = GetDisplay();
    if (!d)
        return state;
    ErrorTrap trap;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (XQueryPointer(d, GetRootWindow(), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
        // The mask holds one bit for each modifier: 0x05 is Shift (0x01) with Control (0x04), so
        // alt stays false.
        state.shift = mask & ShiftMask;
        state.control = mask & ControlMask;
        state.alt = mask & Mod1Mask;
    }
    return state;
}

namespace {

Display* TestDisplay()
{
    Display* d = GetDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    return d && XTestQueryExtension(d, &event, &error, &major, &minor) ? d : nullptr;
}

bool ClickButton(Display* d, int x, int y, unsigned button, int times)
{
    ErrorTrap trap;
    // The move goes first because button events act where the pointer is; -1 means the screen it
    // is on now. With times at 0 only this move is sent, which is how MovePointerTo uses it.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    XSync(d, False);
    return !trap.HadError();
}

} // namespace

bool HasXTest()
{
    return TestDisplay() != nullptr;
}

bool SendWheel(int x, int y, WheelDirection direction, int notches)
{
    Display* d = TestDisplay();
    // The direction's value is the button number, so Down with 3 notches presses and releases
    // button 5 three times.
    return d && ClickButton(d, x, y, unsigned(direction), notches);
}

bool SendClickAt(int x, int y)
{
    Display* d = TestDisplay();
    return d && ClickButton(d, x, y, Button1, 1);
}

bool MovePointerTo(int x, int y)
{
    Display* d = TestDisplay();
    return d && ClickButton(d, x, y, Button1, 0);
}

bool SendPasteKeys()
{
    Display* d = GetDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor))
        return false;
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(d, XK_v);
    // A keycode of 0 means no key gives the symbol; leaving here keeps Control from being pressed
    // without a V to follow.
    if (!control || !v)
        return false;
    ErrorTrap trap;
    XTestFakeKeyEvent(d, control, True, CurrentTime);
    XTestFakeKeyEvent(d, v, True, CurrentTime);
    XTestFakeKeyEvent(d, control, False, CurrentTime);
    XTestFakeKeyEvent(d, v, False, CurrentTime);
    return !trap.HadError();
}

} // namespace x11
