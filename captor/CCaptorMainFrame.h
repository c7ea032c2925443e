#pragma once
// The capture main window: the frame around the capture view of the current profile.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorView.h"
#include "platform/framework/CMainFrameBase.h"

class CCaptorMainFrame : public CMainFrameBase<CFrameWnd>
{
    DECLARE_QV_DYNCREATE(CCaptorMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    CCaptorMainFrame();

    // Minimising hides the frame to the tray icon when this is set.
    BOOL UseTray = TRUE;
    // Whether minimising hides the frame: only where a system tray can bring it back.
    bool MinimizeHidesFrame() const;

protected:
    void ApplyLook(CMainFrameHost& host) override;
    BOOL CanCloseMainFrame() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    LRESULT OnLookChanged(WPARAM wParam, LPARAM lParam);
};
