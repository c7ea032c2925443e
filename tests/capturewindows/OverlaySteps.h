#pragma once
// Steps of an overlay test's driver that move the pointer, press buttons and hold keys through
// XTest on the test's own connection. Include after Qt's headers: Xlib's macros break them.

#include "tests/capturewindows/OverlayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace overlaytest {

inline Driver::Step Move(Display* d, int x, int y)
{
    return {nullptr, [d, x, y] {
                XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
                XSync(d, False);
            }};
}

inline Driver::Step Button(Display* d, unsigned button, bool down)
{
    return {nullptr, [d, button, down] {
                XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
                XSync(d, False);
            }};
}

inline Driver::Step Hold(Display* d, KeySym sym, bool down)
{
    return {nullptr, [d, sym, down] {
                XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
                XSync(d, False);
            }};
}

} // namespace overlaytest
