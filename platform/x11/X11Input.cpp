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
        state.shift = mask & ShiftMask;
        state.control = mask & ControlMask;
        state.alt = mask & Mod1Mask;
    }
    return state;
}

bool SendPasteKeys()
{
    Display* d = GetDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor))
        return false;
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(d, XK_v);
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
