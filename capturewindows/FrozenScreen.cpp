/*
 * Opens the frozen-screen overlay for one job and hands back what it produced. CreateOverlay makes
 * the frame and its view, one of the view's Init calls takes the screenshot and learns where to
 * write the result, then OnInitialUpdate runs and the frame is shown. The selections and the text
 * and image captures wait in a nested event pump, which keeps the local results they lent to the
 * view alive; OpenScreenDrawing returns without waiting.
 */
#include "capturewindows/FrozenScreen.h"

#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/FrozenScreenOverlay.h"
#include "capturewindows/OverlayTables.h"

#include <QPointer>
#include <QWidget>

namespace {

// A new overlay frame with its view; none when the window cannot be made.
IFrozenScreenOverlay* CreateOverlay(CSnapShotFrame*& frame, const RECT& rc = RECT{0, 0, 0, 0})
{
    frame = new CSnapShotFrame(rc);
    IFrozenScreenOverlay* view = frame->CreateOverlayWithView();
    if (!view) {
        frame = nullptr; // a frame whose creation failed is gone
        return nullptr;
    }
    frame->m_onAbort = [view] { view->OnAbortCapture(); };
    return view;
}

// Shows the prepared overlay and runs the program's events until it is gone.
void RunUntilGone(CSnapShotFrame* frame, IFrozenScreenOverlay* view, bool prepared)
{
    // Held weakly, because the window can go while the overlay is being shown; the test before the
    // pump then skips the wait.
    QPointer<QWidget> window = frame->GetSafeHwnd();
    if (!prepared) {
        frame->DestroyWindow();
        return;
    }
    view->OnInitialUpdate();
    frame->ShowOverlay();
    // Nothing here signals this event, so the end of the wait rests on the window passed with it.
    CaptureEvent gone;
    if (window)
        PumpUntilEvent(gone, window);
}

} // namespace

RECT SelectOnFrozenScreen(const RECT& rc, int nToolKind)
{
    RECT result = rc;
    CSnapShotFrame* frame = nullptr;
    IFrozenScreenOverlay* view = CreateOverlay(frame);
    if (!view)
        return rc;
    // The Init call is an argument, so it has finished, screenshot included, before RunUntilGone
    // shows anything.
    RunUntilGone(frame, view, view->InitForSelection(&result, nToolKind));
    return result;
}

RECT SelectRegionOnScreen()
{
    return SelectOnFrozenScreen(RECT{0, 0, 0, 0}, overlaytool::Rectangle);
}

RECT SelectObjectOnScreen()
{
    return SelectOnFrozenScreen(RECT{0, 0, 0, 0}, overlaytool::Object);
}

RECT AdjustRegionOnScreen(int left, int top, int right, int bottom)
{
    return SelectOnFrozenScreen(RECT{left, top, right, bottom}, overlaytool::FixedRegion);
}

screen::WindowId PickWindowOnFrozenScreen()
{
    // Preset to cancelled, so an overlay that closes without writing a window, or whose
    // preparation fails, yields -1 and not 0.
    screen::WindowId result = kOverlayPickCancelled;
    CSnapShotFrame* frame = nullptr;
    IFrozenScreenOverlay* view = CreateOverlay(frame);
    if (!view)
        return 0;
    RunUntilGone(frame, view, view->InitForWindowPick(&result));
    return result;
}

CSnapShotFrame* OpenScreenDrawing(const RECT& rc, int* pOwnerFlag)
{
    CSnapShotFrame* frame = nullptr;
    IFrozenScreenOverlay* view = CreateOverlay(frame, rc);
    if (!view)
        return nullptr;
    frame->SetOwnerFlag(pOwnerFlag);
    if (!view->InitFromRect(rc)) {
        frame->DestroyWindow();
        return nullptr;
    }
    view->OnInitialUpdate();
    // Taken before showing: a window that went during ShowWithoutGrab reads as null, and the
    // caller gets no dangling frame.
    QPointer<QWidget> window = frame->GetSafeHwnd();
    if (!frame->ShowWithoutGrab() || !window)
        return nullptr;
    return frame;
}

std::unique_ptr<FCObjImage> CaptureImageOnOverlay(COverlayProfile& profile)
{
    std::unique_ptr<FCObjImage> image;
    CSnapShotFrame* frame = nullptr;
    IFrozenScreenOverlay* view = CreateOverlay(frame);
    if (!view)
        return nullptr;
    // The view is given this event to signal, so the wait can end before the window is gone.
    CaptureEvent done;
    const bool prepared = view->InitForImageCapture(&profile, &image, &done);
    QPointer<QWidget> window = frame->GetSafeHwnd();
    if (!prepared) {
        frame->DestroyWindow();
        return nullptr;
    }
    view->OnInitialUpdate();
    // The zoom window shows with the overlay of an image capture when the settings ask.
    if (frame->ShowOverlay())
        view->ShowZoomWindow();
    if (window)
        PumpUntilEvent(done, window);
    return image;
}

QString CaptureTextOnOverlay(COverlayProfile& profile)
{
    QString text;
    CSnapShotFrame* frame = nullptr;
    IFrozenScreenOverlay* view = CreateOverlay(frame);
    if (!view)
        return text;
    RunUntilGone(frame, view, view->InitForTextCapture(&profile, &text));
    return text;
}
