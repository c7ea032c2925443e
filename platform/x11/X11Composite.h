#pragma once
// A window's own drawing, read while it may be covered or partly off the screen: the window is
// redirected off-screen (Composite extension) and its pixmap is read.

#include "platform/x11/X11Screen.h"

namespace x11 {

// Whether the server can hand out a window's pixmap (Composite 0.2 or later).
bool IsCompositeSupported();

// Redirects a window while it lives; the window's client repaints into the off-screen pixmap.
class CompositeRedirect
{
public:
    explicit CompositeRedirect(WindowId window);
    ~CompositeRedirect();
    CompositeRedirect(const CompositeRedirect&) = delete;
    CompositeRedirect& operator=(const CompositeRedirect&) = delete;

    bool IsRedirected() const { return m_redirected; }
    // Reads the window's inside as it drew it; false when the window is gone or unmapped.
    bool Grab(const PixelConsumer& consume);

private:
    WindowId m_window;
    bool m_redirected = false;
};

} // namespace x11
