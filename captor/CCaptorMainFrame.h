#pragma once
// The capture profile's document, view and main frame, as the application creates them. The
// capture main window's contents are built on these.

#include "platform/framework/CMainFrameBase.h"
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"

class CCaptorDoc : public CDocument
{
    DECLARE_QV_DYNCREATE(CCaptorDoc)
};

class CCaptorView : public CView
{
    DECLARE_QV_DYNCREATE(CCaptorView)
};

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
