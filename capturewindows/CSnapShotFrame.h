#pragma once
// The frozen screen's window: one frameless window over the whole root (every monitor), not
// managed by the window manager, so that nothing moves, closes or minimises it and it stays on
// top; while it shows, the keyboard and the pointer are grabbed by it (the window covers the
// root, so the pointer cannot leave it); a window another client maps or raises later is put
// back under it. The screenshot is taken before the window is mapped.
// A monitor change while it shows aborts it. It owns itself: closing it destroys it.
// User-interface thread only.

#include "platform/base/WinTypes.h"
#include "platform/framework/CFrameWnd.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

// An auto-reset event on the user-interface thread: the overlay sets it when its result is
// ready, the waiting capture takes it.
class CaptureEvent
{
public:
    void Set();
    // Whether it was set; clears it.
    bool Take();
    // Run when it is set (the wait ends its loop).
    std::function<void()> m_onSet;

private:
    bool m_bSet = false;
};

// Runs the program's events until the event is set or the window is gone; true when the event
// was set.
bool PumpUntilEvent(CaptureEvent& event, QWidget* window);

class CSnapShotFrame : public CFrameWnd
{
public:
    static constexpr UINT kResourceId = 181;

    // The rectangle to cover in root pixels; the root itself when empty.
    explicit CSnapShotFrame(const RECT& rcScreen = RECT{0, 0, 0, 0});
    ~CSnapShotFrame() override;

    // Makes the hidden window (with the view of the context); false when it cannot be made, and
    // the frame is then gone.
    BOOL CreateOverlay(CCreateContext* pContext = nullptr);
    // Maps the window on top of everything and grabs the keyboard and the pointer. False when
    // another client holds them: the user is told and the window closes.
    bool ShowOverlay();
    // Maps the window on top of everything without taking the keyboard or the pointer, and
    // without blocking the program's other windows: a pad drawn on while they stay usable.
    bool ShowWithoutGrab();
    bool IsInputGrabbed() const { return m_bGrabbed; }
    // Takes the pointer and the keyboard back after a menu or a tool let go of them.
    void RestoreInputGrab();

    // The covered rectangle in root pixels.
    RECT GetScreenRect() const { return m_rcScreen; }
    // The owner's overlay flag (the screen recorder's), cleared when the frame goes.
    void SetOwnerFlag(int* pFlag) { m_pOwnerFlag = pFlag; }
    // What a monitor change does; closes the frame when unset.
    std::function<void()> m_onAbort;

    // The frame that shows now, if any (one overlay at a time).
    static CSnapShotFrame* GetActive();

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    // No window-manager command applies to the overlay.
    void OnSysCommand(UINT nID, LPARAM lParam) override {}
    void OnDestroy() override;

private:
    void Abort();
    void ReleaseInput();

    RECT m_rcScreen;
    int* m_pOwnerFlag = nullptr;
    bool m_bGrabbed = false;
    QPointer<QObject> m_pScreenWatch;
    QPointer<QObject> m_pStackingWatch;
};
