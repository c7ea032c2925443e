#pragma once
// The frozen screen's window: one frameless window over the whole root (every monitor), not
// managed by the window manager, so that nothing moves, closes or minimises it and it stays on
// top; while it shows, the keyboard and the pointer are grabbed by it (the window covers the
// root, so the pointer cannot leave it); a window another client maps or raises later is put
// back under it. The screenshot is taken before the window is mapped.
// A monitor change while it shows aborts it. It owns itself: closing it destroys it.
// User-interface thread only.

#include "capturewindows/CaptureEvent.h"
#include "capturewindows/OverlayViewHost.h"
#include "platform/base/WinTypes.h"
#include "platform/framework/CFrameWnd.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

class IFrozenScreenOverlay;
class CSnapShotChildView;

class CSnapShotFrame : public CFrameWnd, public IOverlayViewHost
{
public:
    static constexpr UINT kResourceId = 181;

    // The rectangle to cover in root pixels; the root itself when empty.
    explicit CSnapShotFrame(const RECT& rcScreen = RECT{0, 0, 0, 0});
    ~CSnapShotFrame() override;

    // Makes the hidden window (with the view of the context); false when it cannot be made, and
    // the frame is then gone.
    BOOL CreateOverlay(CCreateContext* pContext = nullptr);
    // The same with the overlay's view in it, handed this frame as its host; null when the window
    // cannot be made, and the frame is then gone.
    IFrozenScreenOverlay* CreateOverlayWithView();
    // Maps the window on top of everything and grabs the keyboard and the pointer. False when
    // another client holds them: the user is told and the window closes.
    bool ShowOverlay();
    // Maps the window on top of everything without taking the keyboard or the pointer, and
    // without blocking the program's other windows: a pad drawn on while they stay usable.
    bool ShowWithoutGrab();
    bool IsInputGrabbed() const { return m_bGrabbed; }
    // Takes the pointer and the keyboard back after a menu or a tool let go of them.
    void RestoreInputGrab() override;

    // The covered rectangle in root pixels.
    RECT GetScreenRect() const { return m_rcScreen; }
    // The owner's overlay flag (the screen recorder's), cleared when the frame goes.
    void SetOwnerFlag(int* pFlag) { m_pOwnerFlag = pFlag; }
    // What a monitor change does; closes the frame when unset.
    std::function<void()> m_onAbort;

    // The frame that shows now, if any (one overlay at a time).
    static CSnapShotFrame* GetActive();

    // --- what the view asks of its frame ------------------------------------------------------------
    QWidget* OverlayWindow() const override;
    CWnd* OptionBarOwner() override { return this; }
    bool IsOverlayShown() const override;
    void CloseOverlay() override;

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    // No window-manager command applies to the overlay.
    void OnSysCommand(UINT nID, LPARAM lParam) override {}
    void OnDestroy() override;

private:
    void Abort();
    void ReleaseInput();

    RECT m_rcScreen;
    // The view made with the frame, which goes with it.
    CSnapShotChildView* m_pView = nullptr;
    int* m_pOwnerFlag = nullptr;
    bool m_bGrabbed = false;
    QPointer<QObject> m_pScreenWatch;
    QPointer<QObject> m_pStackingWatch;
};
