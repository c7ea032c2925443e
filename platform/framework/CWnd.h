#pragma once
// A window: a command target around one widget. Messages reach WindowProc, which runs the message
// map and then the default handling (WM_CLOSE -> OnClose, WM_TIMER -> OnTimer, WM_COMMAND ->
// OnCommand, WM_SYSCOMMAND -> OnSysCommand). Closing the widget from the window manager turns
// into a posted WM_CLOSE, so the program decides whether the window goes.

#include "platform/framework/CCmdTarget.h"

#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QCursor;
class QObject;
class QTimer;
class QWidget;
class CDataExchange;
class CFrameWnd;

// Window style bits. The windows read only those they act on: a pane its child and visible bits,
// a capture-time window its pop-up and extended ones, a frame its overlapped style.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;

    // Takes ownership of the widget and makes it this window.
    void Attach(QWidget* widget);
    QWidget* GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Timers send WM_TIMER with the id; setting an id again restarts it.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);

    virtual BOOL DestroyWindow();
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void BringWindowToTop();
    void SetForegroundWindow();
    // Repaints the window with its children at once.
    void RedrawWindow();
    void Invalidate();
    void SetWindowText(const QString& text);
    QString GetWindowText() const;
    CWnd* GetParent() const { return m_pParentWnd; }
    CFrameWnd* GetParentFrame() const;

    // Dialog controls are found by the id they were given with SetDlgItem.
    void SetDlgItem(int nID, QWidget* control);
    QWidget* GetDlgItem(int nID) const;
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // Moves values between the controls and the members: the rows bound in the window's control
    // table (platform/framework/DialogKit.h), then DoDataExchange; then sets the controls' enabling
    // and visibility by the table's rules. FALSE when a value failed validation.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    virtual void OnClose();
    virtual void OnDestroy() {}
    virtual void OnTimer(UINT_PTR nIDEvent) {}
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    // The window became active (TRUE) or inactive.
    virtual void OnActivate(BOOL bActive) {}
    // The window's visibility or minimised state changed.
    virtual void OnShowStateChanged() {}
    // Runs after the window is gone; windows that own themselves delete themselves here.
    virtual void PostNcDestroy() {}

    CWnd* m_pParentWnd = nullptr;

private:
    friend class WndEventFilter;
    void detachWidget();

    QWidget* m_hWnd = nullptr;
    std::unique_ptr<QObject> m_filter;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
};

// Sends the mouse to the widget until ReleaseMouse, with the cursor when given, where the desktop
// lets a program take the pointer: a Wayland desktop gives it only to popups (a pressed window
// keeps the pointer until the button is let go there), so elsewhere nothing is asked of it.
void GrabMouseWhereAllowed(QWidget* widget, const QCursor* cursor = nullptr);
