/*
 * Connects the image editor's frames to the application: an activated main frame becomes the
 * active one, and a removed one clears the application's pointer, so that the next request makes a
 * new frame.
 */
#include "app/CPainterMainFrame.h"

#include "app/Ids.h"

IMPLEMENT_QV_DYNCREATE(CPainterView, 0)
IMPLEMENT_QV_DYNCREATE(CPainterChildFrame, 0)
IMPLEMENT_QV_DYNCREATE(CPainterMainFrame, 0)

CPainterMainFrame::CPainterMainFrame() : CMainFrameBase(app_ids::SECTION_PAINTER)
{
    m_strTitle = "Quorvex Painter";
}

void CPainterMainFrame::OnActivate(BOOL bActive)
{
    if (bActive)
        if (CQuorvexApp* app = QuorvexApp())
            app->SetActiveFrame(this);
}

void CPainterMainFrame::OnRemovedFromApp(CQuorvexApp& app)
{
    if (app.PainterFrame == this)
        app.PainterFrame = nullptr;
}

BOOL CPainterChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                   CCreateContext* pContext)
{
    // A parent passed in is kept; otherwise the editor's main frame is used, and created if there
    // is none yet.
    if (!pParentWnd)
        if (CQuorvexApp* app = QuorvexApp())
            pParentWnd = app->GetPainterMainFrame();
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}
