/*
 * Finds the window to act on and runs the scrolling captures. PickWindow turns the selection
 * method into a window id. The capture functions then take one of two paths: ScrollWithOptions
 * works on a window id and checks what that window can scroll, while ScrollStreamWithOptions has
 * only a rectangle on a streamed screen. Both read the method and start options as bits, 1 for
 * vertical or top and 2 for horizontal or left.
 */
#include "capturewindows/WindowInputs.h"

#include "capturewindows/CShowWindowTreeDlg.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "capturewindows/FrozenScreen.h"
#include "capturewindows/LivePicking.h"
#include "options/CAutoScrollOptions.h"
#include "grab/ScreenBackEnd.h"

x11::WindowId PickWindow(const WindowChoice& options, BOOL bCapture)
{
    switch (options.SelectionMethod) {
    case 0:
        return PickWindowOnFrozenScreen();
    case 1:
        // Only the live pick is told whether the window is wanted for a capture; the other methods
        // ignore bCapture.
        return HookPickWindow(bCapture);
    case 2: {
        CShowWindowTreeDlg dlg;
        return dlg.DoModal() == IDOK ? GetSelectedWindow() : kPickCancelled;
    }
    default:
        return FindWindowByChoice(options);
    }
}

namespace {

CapturedImage ScrollWithOptions(x11::WindowId window, const RECT& rc,
                                const CAutoScrollOptions& options, COLORREF background)
{
    // A direction is scrolled only if the options ask for it and the window offers it. Method 3 on
    // a window that reports 1 scrolls vertically only. With nothing left the result is null,
    // before the arrow dialog could open.
    const int directions = GetScrollableDirections(window);
    const bool vertical = (options.AutoScrollMethod & 1) && (directions & 1);
    const bool horizontal = (options.AutoScrollMethod & 2) && (directions & 2);
    if (!vertical && !horizontal)
        return nullptr;
    ScrollArrows arrows;
    bool useClicks = options.CustomScrollArrows != 0;
    if (useClicks) {
        CDlgCustomScroll dialog;
        if (dialog.DoModal() == IDOK) {
            arrows.vertical = dialog.m_ptVertical;
            arrows.horizontal = dialog.m_ptHorizontal;
        } else {
            // Cancelling the dialog does not cancel the capture; it goes on without clicks and
            // with the arrows at their defaults.
            useClicks = false;
        }
    }
    return ScrollCapture(window, rc, vertical, (options.StartingPosition & 1) != 0, horizontal,
                         (options.StartingPosition & 2) != 0, options.WindowScrollDelay, useClicks,
                         arrows, background);
}

// On a Wayland desktop, through its remote-desktop portal and screen stream.
CapturedImage ScrollStreamWithOptions(const RECT& rc, bool wholeWindow,
                                      const CAutoScrollOptions& options, COLORREF background)
{
    return ScrollStreamCapture(rc, wholeWindow, (options.AutoScrollMethod & 1) != 0,
                               (options.StartingPosition & 1) != 0,
                               (options.AutoScrollMethod & 2) != 0,
                               (options.StartingPosition & 2) != 0, options.WindowScrollDelay,
                               background);
}

} // namespace

CapturedImage CaptureScrollingWindowAt(const RECT& window, const CAutoScrollOptions& options,
                                       COLORREF background)
{
    return ScrollStreamWithOptions(window, true, options, background);
}

CapturedImage CaptureScrollingWindow(const WindowChoice& choice, const CAutoScrollOptions& options,
                                     COLORREF background)
{
    const x11::WindowId window = PickWindow(choice, TRUE);
    // A cancelled pick and a window not found both give null, so the caller cannot tell them
    // apart.
    if (window == kPickCancelled || window == 0)
        return nullptr;
    return ScrollWithOptions(window, RECT{0, 0, 0, 0}, options, background);
}

CapturedImage CaptureScrollingRegion(const RECT& rc, const CAutoScrollOptions& options,
                                     COLORREF background)
{
    // The window input hands ScrollWithOptions an empty rectangle to mean no region, so an empty
    // region must stop here.
    if (IsRectEmpty(rc))
        return nullptr;
    const screen::BackEnd& backEnd = screen::Current();
    // Where the screen comes as a stream, what lies under the region is scrolled through it.
    if (backEnd.Streams())
        return ScrollStreamWithOptions(rc, false, options, background);
    // The region's top-left corner is the starting value, and it stays in use if the back end
    // leaves the point unchanged.
    POINT pointer{rc.left, rc.top};
    backEnd.Pointer(pointer);
    return ScrollWithOptions(backEnd.WindowIdAt(pointer), rc, options, background);
}
