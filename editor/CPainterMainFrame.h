#pragma once
// The image editor's child frame and main frame, as the application creates them with the
// editor's document and view.

#include "editor/CPainterDoc.h"
#include "editor/CPainterView.h"
#include "platform/framework/CMainFrameBase.h"

class CPainterChildFrame : public CMDIChildWnd
{
    DECLARE_QV_DYNCREATE(CPainterChildFrame)

public:
    // Opens inside the editor's main frame, whichever frame is the main window.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
};

class CPainterMainFrame : public CMainFrameBase<CMDIFrameWnd>
{
    DECLARE_QV_DYNCREATE(CPainterMainFrame)

public:
    CPainterMainFrame();

protected:
    void OnActivate(BOOL bActive) override;
};
