#pragma once
// What the frozen screen's view asks of the window that holds it. The overlay's frame implements
// it and hands itself to its view as it makes it; a view without one (made outside that frame)
// has no window of its own to hide, close or give the input back to.

class CWnd;
class QWidget;

class IOverlayViewHost
{
public:
    // The overlay's own window (null once it is gone): left out when the window under the
    // pointer is looked for, and hidden before a live window is scrolled.
    virtual QWidget* OverlayWindow() const = 0;
    // The window the option bar belongs to.
    virtual CWnd* OptionBarOwner() = 0;
    // Whether the overlay's window shows now.
    virtual bool IsOverlayShown() const = 0;
    // Takes the pointer and the keyboard back after a menu or a tool let go of them.
    virtual void RestoreInputGrab() = 0;
    // The overlay goes, once the events now queued are done.
    virtual void CloseOverlay() = 0;

protected:
    ~IOverlayViewHost() = default;
};
