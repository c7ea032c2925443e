#pragma once
// The image editor's document, child frame, view and main frame, as the application creates
// them. The editor is built on these.

#include "app/CMainFrameBase.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"

class CPainterDoc : public CDocument
{
    DECLARE_QV_DYNCREATE(CPainterDoc)

public:
    // Opens only files that hold a readable image.
    BOOL OnOpenDocument(const QString& path) override;
};

class CPainterView : public CScrollView
{
    DECLARE_QV_DYNCREATE(CPainterView)
};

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
    void OnRemovedFromApp(CQuorvexApp& app) override;
};
