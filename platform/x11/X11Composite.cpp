/*
 * Redirects a window into off-screen storage for the lifetime of an object and reads its pixels
 * from there. The constructor records whether the redirect took hold, and without it Grab and the
 * destructor do nothing. Grab names the window's pixmap, reads it and frees it within one call.
 */
#include "platform/x11/X11Composite.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>

namespace x11 {

bool IsCompositeSupported()
{
    Display* d = GetDisplay();
    if (!d)
        return false;
    static const bool supported = [d] {
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XCompositeQueryExtension(d, &event, &error))
            return false;
        XCompositeQueryVersion(d, &major, &minor);
        return major > 0 || minor >= 2;
    }();
    return supported;
}

CompositeRedirect::CompositeRedirect(WindowId window) : m_window(window)
{
    Display* d = GetDisplay();
    if (!d || !window || !IsCompositeSupported())
        return;
    ErrorTrap trap;
    // In automatic mode the server still paints the window to the screen itself.
    XCompositeRedirectWindow(d, window, CompositeRedirectAutomatic);
    m_redirected = !trap.HadError();
}

CompositeRedirect::~CompositeRedirect()
{
    if (!m_redirected)
        return;
    ErrorTrap trap;
    XCompositeUnredirectWindow(GetDisplay(), m_window, CompositeRedirectAutomatic);
}

bool CompositeRedirect::Grab(const PixelConsumer& consume)
{
    if (!m_redirected)
        return false;
    Display* d = GetDisplay();
    XWindowAttributes a;
    Pixmap pm = 0;
    {
        ErrorTrap trap;
        if (!XGetWindowAttributes(d, m_window, &a) || trap.HadError())
            return false;
        // A resize or remap gives the window a new pixmap, so each grab names it afresh.
        pm = XCompositeNameWindowPixmap(d, m_window);
        if (trap.HadError())
            return false;
    }
    // The pixmap holds the border too; the server paints that, not the window.
    const int bw = a.border_width;
    const bool ok = GrabDrawable(pm, RECT{bw, bw, bw + a.width, bw + a.height}, consume);
    ErrorTrap trap;
    XFreePixmap(d, pm);
    return ok;
}

} // namespace x11
