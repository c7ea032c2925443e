#pragma once
// The image explorer's main frame, as the application creates it. The explorer is built on it.

#include "platform/framework/CMainFrameBase.h"

class CExplorerMainFrame : public CMainFrameBase<CFrameWnd>
{
    DECLARE_QV_DYNCREATE(CExplorerMainFrame)

public:
    CExplorerMainFrame();

    // Opens the folder in the explorer.
    void OpenFolder(const QString& path);
    const QString& GetCurrentFolder() const { return m_strFolder; }

protected:
    void ApplyLook(CMainFrameHost& host) override;
    void OnActivate(BOOL bActive) override;

private:
    QString m_strFolder;
};
