#include "platform/x11/X11Input.h"

#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>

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

} // namespace x11
