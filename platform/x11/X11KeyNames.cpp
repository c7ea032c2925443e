/*
 * Looks names up in Xlib's own table, so no display connection is needed.
 */
#include "platform/x11/X11KeyNames.h"

#include <X11/Xlib.h>

namespace x11 {

QString KeysymName(unsigned long keysym)
{
    if (keysym == 0)
        return {};
    const char* name = XKeysymToString(KeySym(keysym));
    return name ? QString::fromLatin1(name) : QString();
}

} // namespace x11
