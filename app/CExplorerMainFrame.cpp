/*
 * Gives the explorer frame its settings section and title, keeps the opened folder's path, and
 * reports activation to its host; it applies the look with a null frame instead of itself.
 */
#include "app/CExplorerMainFrame.h"

#include "app/Ids.h"

IMPLEMENT_QV_DYNCREATE(CExplorerMainFrame, 0)

CExplorerMainFrame::CExplorerMainFrame() : CMainFrameBase(app_ids::SECTION_EXPLORER)
{
    m_strTitle = "Quorvex Explorer";
}

void CExplorerMainFrame::OpenFolder(const QString& path)
{
    m_strFolder = path;
    SetWindowText(m_strTitle + " - " + path);
}

void CExplorerMainFrame::ApplyLook(CMainFrameHost& host)
{
    host.ApplyLookTo(nullptr);
}

void CExplorerMainFrame::OnActivate(BOOL bActive)
{
    // Losing activation is ignored, so the host keeps the frame last activated.
    if (bActive)
        if (CMainFrameHost* host = MainFrameHost())
            host->SetActiveFrame(this);
}
