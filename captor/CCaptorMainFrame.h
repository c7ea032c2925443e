#pragma once
// The capture main window: the ribbon, the capture view of the current profile, the outlook bar
// with the profile's sheets, the profiles pane and the message center, and a status bar. It
// steps out of the picture while a capture runs and can hide to the tray icon.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorView.h"
#include "captor/COutlookBarCaptor.h"
#include "captor/CaptorViewHost.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/CBCGPFrameWnd.h"

#include <QList>

#include <memory>

class CBCGPRibbonBar;
struct CRuntimeClass;
class CBCGPRibbonColorButton;
class CBCGPStatusBar;
class CMessageBar;
class CProfilesBar;

class CCaptorMainFrame : public CMainFrameBase<CBCGPFrameWnd>, public ICaptorViewHost
{
    DECLARE_QV_DYNCREATE(CCaptorMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    CCaptorMainFrame();
    ~CCaptorMainFrame() override;

    // Whether minimising hides the frame: "UseTray" is on and a tray shows the icon to bring it
    // back.
    bool MinimizeHidesFrame() const;

    CBCGPRibbonBar* GetRibbonBar() const { return m_Impl.GetRibbonBar(); }
    COutlookBarCaptor* GetOutlookBar() const { return m_pOutlookBar.get(); }
    CProfilesBar* GetProfilesBar() const { return m_pProfilesBar.get(); }
    CMessageBar* GetMessageBar() const { return m_pMessageBar.get(); }
    CBCGPStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CCaptorView* GetCaptorView() const;

    // Whether the frame was visible when the running capture began.
    static bool WasVisibleAtCaptureStart();

    // What the view asks of its window (see ICaptorViewHost): the outlook bar's sheets.
    void ShowProfilePages(CCapture& profile) override;
    BOOL CommitInputPage(CCapture& profile) override;

protected:
    int OnCreate(CCreateContext* pContext) override;
    void OnDestroy() override;
    void ApplyLook(CMainFrameHost& host) override;
    BOOL CanCloseMainFrame() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnActivate(BOOL bActive) override;
    // An untitled profile leaves the title "Quorvex"; a profile file adds its name.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    BOOL CreateRibbonBar();
    BOOL CreateOutlookBar();

    LRESULT OnLookChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureState(WPARAM wParam, LPARAM lParam);
    LRESULT OnProfileFolderSelected(WPARAM wParam, LPARAM lParam);
    void OnViewCustomize();
    void OnCustomLookColor();
    void OnToggleMessageBar();
    void OnToggleProfilesBar();
    void OnToggleOutlookBar();
    void OnUpdateMessageBar(CCmdUI* pCmdUI);
    void OnUpdateProfilesBar(CCmdUI* pCmdUI);
    void OnUpdateOutlookBar(CCmdUI* pCmdUI);
    void OnProfileFolder();
    void OnCaptureFolder();
    void OnImport() {}
    void OnGetMoreProfiles();
    void OnUpdateGetMoreProfiles(CCmdUI* pCmdUI);

private:
    void togglePane(CBCGPDockingControlBar* pane);

    std::unique_ptr<COutlookBarCaptor> m_pOutlookBar;
    std::unique_ptr<CProfilesBar> m_pProfilesBar;
    std::unique_ptr<CMessageBar> m_pMessageBar;
    CBCGPStatusBar* m_pStatusBar = nullptr; // owned by the main window
    CBCGPRibbonColorButton* m_pLookColorButton = nullptr; // owned by the ribbon
};

// Appends the program's option pages that the customise dialog shows after its own: the skin
// page, then the file-type page.
void AddOptionPageClasses(QList<const CRuntimeClass*>& classes);

// The address of the profiles web page (a setting; empty by default).
QString GetMoreProfilesAddress();
