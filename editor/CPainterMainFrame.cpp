#include "editor/CPainterMainFrame.h"

IMPLEMENT_QV_DYNCREATE(CPainterChildFrame, 0)
IMPLEMENT_QV_DYNCREATE(CPainterMainFrame, 0)

CPainterMainFrame::CPainterMainFrame() : CMainFrameBase(frame_ids::SECTION_PAINTER)
{
    m_strTitle = "Quorvex Painter";
}

void CPainterMainFrame::OnActivate(BOOL bActive)
{
    if (bActive)
        if (CMainFrameHost* host = MainFrameHost())
            host->SetActiveFrame(this);
}

BOOL CPainterChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                   CCreateContext* pContext)
{
    if (!pParentWnd)
        if (CMainFrameHost* host = MainFrameHost())
            pParentWnd = host->GetPainterMainFrame();
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}
