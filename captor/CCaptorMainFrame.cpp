/*
 * Builds and runs the capture window around the current profile's view. OnCreate lets the base
 * make the view, then adds the ribbon and the outlook bar, both required, and the profiles and
 * message panes, which may be missing; later handlers therefore test those pointers. The view
 * reaches the outlook bar through this frame as its host, a link that OnDestroy cuts again. During
 * a capture the frame hides itself and its effect preview, remembering in file-level flags what to
 * bring back. The remaining handlers toggle panes or change folders and looks.
 */
#include "captor/CCaptorMainFrame.h"

#include "captor/CDlgFolder.h"
#include "captor/CIEShellListCtrlProfile.h"
#include "captor/CPageSkinSetting.h"
#include "captor/CaptorRibbon.h"
#include "captor/Ids.h"
#include "capture/CaptureManager.h"
#include "capture/Ids.h"
#include "captor/COutlookBarCaptor.h"
#include "controls/CFileTypePage.h"
#include "controls/CProfilesBar.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/CBCGPToolbarCustomize.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "platform/framework/Prompts.h"
#include "outputs/CCaptureImageFile.h"
#include "pages/CDlgFilterCaption.h"
#include "settings/DataFolder.h"
#include "platform/registry/AppProfile.h"
#include "settings/CommonSettings.h"

#include <QDesktopServices>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>

using namespace captor_ids;

namespace {

const char* const kValueOutlookBar = "Captor OutlookBar";
const char* const kSectionSettings = "Settings";
const char* const kValueProfilesAddress = "ProfilesUrl";

// Across one capture: whether the frame and the effect preview were visible when it began.
bool s_bFrameWasVisible = true;
bool s_bPreviewWasVisible = true;

} // namespace

void AddOptionPageClasses(QList<const CRuntimeClass*>& classes)
{
    classes << CPageSkinSetting::GetThisClass() << CFileTypePage::GetThisClass();
}

QString GetMoreProfilesAddress()
{
    // Read from the settings on each call, so a changed address takes effect without a restart.
    return appprofile::GetProfileString(kSectionSettings, kValueProfilesAddress, {});
}

IMPLEMENT_QV_DYNCREATE(CCaptorMainFrame, 0)

BEGIN_MESSAGE_MAP(CCaptorMainFrame, CBCGPFrameWnd)
    ON_MESSAGE(frame_ids::WM_LOOK_CHANGED, OnLookChanged)
    ON_MESSAGE(captureids::WM_CAPTURE_STATE, OnCaptureState)
    ON_MESSAGE(WM_PROFILE_CHOSEN, OnProfileFolderSelected)
    ON_COMMAND(ID_VIEW_CUSTOMIZE, OnViewCustomize)
    ON_COMMAND(ID_CUSTOM_LOOK_COLOR, OnCustomLookColor)
    ON_COMMAND(ID_VIEW_MESSAGE_BAR, OnToggleMessageBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MESSAGE_BAR, OnUpdateMessageBar)
    ON_COMMAND(ID_VIEW_PROFILES_BAR, OnToggleProfilesBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PROFILES_BAR, OnUpdateProfilesBar)
    ON_COMMAND(ID_VIEW_OUTLOOK_BAR, OnToggleOutlookBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OUTLOOK_BAR, OnUpdateOutlookBar)
    ON_COMMAND(ID_PROFILE_FOLDER, OnProfileFolder)
    ON_COMMAND(ID_CAPTURE_FOLDER, OnCaptureFolder)
    ON_COMMAND(ID_IMPORT, OnImport)
    ON_COMMAND(ID_GET_MORE_PROFILES, OnGetMoreProfiles)
    ON_UPDATE_COMMAND_UI(ID_GET_MORE_PROFILES, OnUpdateGetMoreProfiles)
END_MESSAGE_MAP()

CCaptorMainFrame::CCaptorMainFrame() : CMainFrameBase(frame_ids::SECTION_CAPTOR)
{
    // Done in the constructor so that the resources are in place before OnCreate builds the ribbon
    // and loads the accelerators.
    RegisterCaptorResources();
}

CCaptorMainFrame::~CCaptorMainFrame() = default;

// Keeps the answer of the latest capture after it has ended, and is true before the first one.
bool CCaptorMainFrame::WasVisibleAtCaptureStart()
{
    return s_bFrameWasVisible;
}

CCaptorView* CCaptorMainFrame::GetCaptorView() const
{
    // Null when there is no active view or it is of another class, so callers must test it.
    return dynamic_cast<CCaptorView*>(GetActiveView());
}

void CCaptorMainFrame::ShowProfilePages(CCapture& profile)
{
    // Sent rather than posted: the outlook bar has handled the profile when this returns. The
    // message carries the profile's address, not a copy.
    if (m_pOutlookBar)
        m_pOutlookBar->SendMessage(WM_SHOW_PROFILE_PAGES, WPARAM(&profile), PAGES_ALL);
}

BOOL CCaptorMainFrame::CommitInputPage(CCapture& profile)
{
    // The typed fields belong to the profile the sheets show. For another profile there is nothing
    // to commit, and TRUE lets the caller go on. FALSE from the sheets stops a save in
    // CCaptorDoc::DoSave.
    if (m_pOutlookBar && m_pOutlookBar->GetShownProfile() == &profile)
        return m_pOutlookBar->CommitInputPage();
    return TRUE;
}

// The order matters: the base makes the view, the outlook bar must exist before the view gets its
// host, and the panes must exist before they are docked and tabbed. Returning -1 reports failure,
// as in MFC, and happens for the base, the ribbon and the outlook bar.
int CCaptorMainFrame::OnCreate(CCreateContext* pContext)
{
    // The first size; a placement the user left at the last run overrides it.
    if (QMainWindow* window = GetMainWindow())
        window->resize(1100, 760);
    if (CMainFrameBase::OnCreate(pContext) == -1)
        return -1;
    if (!CreateRibbonBar())
        return -1;
    if (!CreateOutlookBar())
        return -1;
    // The view (made by the base) asks this frame for the outlook bar's sheets.
    for (CView* view : GetViews())
        if (auto* captor = dynamic_cast<CCaptorView*>(view))
            captor->SetHost(this);
    QMainWindow* window = GetMainWindow();
    // A plain new without a delete: the main window is the parent and destroys it.
    m_pStatusBar = new CBCGPStatusBar(window);
    m_pStatusBar->Create(this);
    m_pStatusBar->SetIndicators({0});

    // The panes: a failed one is left out and the frame runs without it.
    auto message = std::make_unique<CMessageBar>();
    if (message->Create("Quorvex Message Center", this, QRect(0, 0, 400, 400), TRUE, ID_VIEW_MESSAGE_BAR,
                        WS_CHILD | WS_VISIBLE | CBRS_BOTTOM)) {
        message->EnableDocking(CBRS_ALIGN_ANY);
        m_pMessageBar = std::move(message);
    }
    // On the first start the profiles folder does not exist yet: the pane would only say so, and
    // the first Save As of a profile would propose a folder that is not there.
    MakeDefaultDataFolder(IDS_FOLDER_PROFILES);
    auto profiles = std::make_unique<CProfilesBar>();
    profiles->SetListCtrl(std::make_unique<CIEShellListCtrlProfile>());
    if (profiles->Create("Profiles", this, QRect(0, 0, 400, 400), TRUE, ID_VIEW_PROFILES_BAR,
                         WS_CHILD | WS_VISIBLE | CBRS_BOTTOM)) {
        profiles->EnableDocking(CBRS_ALIGN_ANY);
        m_pProfilesBar = std::move(profiles);
    }
    // Needs no null test, since a failed CreateOutlookBar has already ended OnCreate.
    m_pOutlookBar->DockToFrame(window, CBRS_RIGHT);
    m_Impl.AddPane(m_pOutlookBar.get());
    // The profiles pane comes first because the message center is tabbed onto it below. The casts
    // give both pointers the common type that the list needs.
    for (CBCGPDockingControlBar* pane :
         {static_cast<CBCGPDockingControlBar*>(m_pProfilesBar.get()), static_cast<CBCGPDockingControlBar*>(m_pMessageBar.get())}) {
        if (!pane)
            continue;
        pane->DockToFrame(window, CBRS_BOTTOM);
        m_Impl.AddPane(pane);
    }
    // With just one of the two panes made, that one stays docked on its own.
    if (m_pProfilesBar && m_pMessageBar)
        m_pMessageBar->AttachToTabWnd(m_pProfilesBar.get());
    m_Impl.LoadAccelTable(IDR_CAPTOR_FRAME);
    // The ribbon's "Customize Quick Access Toolbar..." opens the same dialog as the command.
    m_Impl.SetCustomizeHandler([this] { SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE, 0); });
    if (CBCGPRibbonBar* ribbon = GetRibbonBar())
        ribbon->RecalcLayout();
    // Comes after docking, as Qt can size just those docks that are already in the window's
    // layout.
    if (m_pMessageBar)
        window->resizeDocks({m_pMessageBar->GetDockWidget()}, {160}, Qt::Vertical);
    return 0;
}

BOOL CCaptorMainFrame::CreateRibbonBar()
{
    CBCGPRibbonBar* ribbon = m_Impl.CreateRibbonBar(CaptorRibbonTable());
    if (!ribbon)
        return FALSE;
    CMainFrameHost* host = MainFrameHost();
    // The button is kept because OnCustomLookColor reads its colour later. Without a host the look
    // choices are the default ones.
    m_pLookColorButton = m_Impl.ApplyLookChoices(ID_STYLE, ID_CUSTOM_LOOK_COLOR,
                                                 host ? host->GetFrameLookChoices() : FrameLookChoices{});
    return TRUE;
}

BOOL CCaptorMainFrame::CreateOutlookBar()
{
    m_pOutlookBar = std::make_unique<COutlookBarCaptor>();
    m_pOutlookBar->SetMode2003(TRUE);
    if (!m_pOutlookBar->Create(int(PAGES_ALL), "Shortcuts", this, QRect(0, 0, 385, 2000), ID_VIEW_OUTLOOK_BAR,
                               WS_CHILD | WS_VISIBLE | CBRS_RIGHT)) {
        // Cleared on failure, so that a non-null m_pOutlookBar means a bar that was really
        // created; the null tests elsewhere rely on it.
        m_pOutlookBar.reset();
        return FALSE;
    }
    m_pOutlookBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    return TRUE;
}

void CCaptorMainFrame::OnDestroy()
{
    // A view may outlive this call and must not go on calling a frame that is being destroyed. The
    // host is compared first so that a view already attached to another host keeps it.
    for (CView* view : GetViews())
        if (auto* captor = dynamic_cast<CCaptorView*>(view); captor && captor->GetHost() == this)
            captor->SetHost(nullptr);
    CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance();
    // Written before the base tears the window down, while the bar can still tell whether it is
    // visible.
    appprofile::WriteProfileInt(workspace ? workspace->GetRegistryBase() : QString(), kValueOutlookBar,
                                m_pOutlookBar && m_pOutlookBar->IsVisible() ? 1 : 0);
    if (CBCGPRibbonBar* ribbon = GetRibbonBar())
        ribbon->ReleaseFrame();
    CMainFrameBase::OnDestroy();
}

void CCaptorMainFrame::ApplyLook(CMainFrameHost& host)
{
    host.ApplyLookTo(nullptr);
}

BOOL CCaptorMainFrame::CanCloseMainFrame()
{
    // The profile documents are saved or dropped as their user says before the frame goes.
    CDocument* doc = GetActiveDocument();
    // With no document, or one without a template, nothing can be asked and the frame may close.
    // Otherwise the template asks for all its modified documents, not just the active one, and a
    // cancelled question keeps the frame open.
    return !doc || !doc->GetDocTemplate() || doc->GetDocTemplate()->SaveAllModified();
}

void CCaptorMainFrame::OnActivate(BOOL bActive)
{
    // Deactivation is ignored, so the host keeps this frame as the active one until another frame
    // replaces it.
    if (bActive)
        if (CMainFrameHost* host = MainFrameHost())
            host->SetActiveFrame(this);
}

void CCaptorMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The untitled profile's name is the program's own: "Quorvex - Quorvex" says nothing.
    const CDocument* doc = GetActiveDocument();
    CMainFrameBase<CBCGPFrameWnd>::OnUpdateFrameTitle(bAddToTitle && doc && !doc->GetPathName().isEmpty());
}

bool CCaptorMainFrame::MinimizeHidesFrame() const
{
    // Hidden without a tray icon, the frame could never be brought back, yet would keep the
    // process alive.
    return CommonSettings::Instance()->UseTray && QSystemTrayIcon::isSystemTrayAvailable();
}

void CCaptorMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    if (nID == SC_MINIMIZE && MinimizeHidesFrame()) {
        if (QWidget* widget = GetSafeHwnd()) {
            // The minimised state is cleared before hiding; otherwise the window would come back
            // minimised when shown again.
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
            widget->hide();
        }
        // The base is skipped, as its ordinary minimising would undo the hiding.
        return;
    }
    CMainFrameBase::OnSysCommand(nID, lParam);
}

LRESULT CCaptorMainFrame::OnLookChanged(WPARAM, LPARAM)
{
    // The view's background follows the new palette at its next paint.
    Invalidate();
    return 1;
}

// Called in pairs around a capture: wParam 0 at the start, another value at the end. The start
// records what is visible and hides it; the end restores just that.
LRESULT CCaptorMainFrame::OnCaptureState(WPARAM wParam, LPARAM)
{
    CCaptorView* view = GetCaptorView();
    // The effect preview floats on its own and would be in the picture.
    auto* preview = dynamic_cast<CBCGPControlBar*>(
        m_pOutlookBar ? m_pOutlookBar->GetEffectPreviewWindow() : nullptr);
    if (wParam == 0) {
        s_bFrameWasVisible = IsWindowVisible() != FALSE;
        // A frame already in the tray is left alone. The preview flag then keeps its older value,
        // which does no harm because the end branch reads it just when the frame was visible.
        if (!s_bFrameWasVisible)
            return 1;
        if (view)
            view->ShowTrayIcon(FALSE);
        // Recorded before the preview is hidden, so one the user had closed is not opened by the
        // capture.
        s_bPreviewWasVisible = preview && preview->IsVisible();
        if (s_bPreviewWasVisible)
            preview->ShowControlBar(FALSE, FALSE, FALSE);
        // The capture manager waits, bounded, until the server has unmapped the frame.
        ShowWindow(SW_HIDE);
        return 1;
    }
    // Shows the frame again only if this capture hid it; one that was hidden to the tray stays
    // there.
    if (s_bFrameWasVisible) {
        ShowWindow(SW_SHOW);
        RedrawWindow();
        if (view)
            view->ShowTrayIcon(TRUE);
        // The preview is looked up anew for each message, so it may be gone by now even though the
        // flag is set.
        if (preview && s_bPreviewWasVisible)
            preview->ShowControlBar(TRUE, FALSE, FALSE);
    }
    return 1;
}

LRESULT CCaptorMainFrame::OnProfileFolderSelected(WPARAM wParam, LPARAM lParam)
{
    CView* view = GetActiveView();
    // The frame does not act on the choice itself: it passes the message on unchanged and returns
    // the view's answer, or 0 without a view.
    return view ? view->SendMessage(WM_PROFILE_CHOSEN, wParam, lParam) : 0;
}

void CCaptorMainFrame::OnViewCustomize()
{
    QList<const CRuntimeClass*> pages;
    AddOptionPageClasses(pages);
    // Allocated on the heap because the dialog stays open after this handler returns; the
    // attribute below makes Qt delete it on closing, so the pointer must not be kept.
    auto* dialog = new CBCGPToolbarCustomize(&m_Impl, pages);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Create();
}

void CCaptorMainFrame::OnCustomLookColor()
{
    // The ribbon may have supplied no colour button, and then there is no colour to apply.
    if (!m_pLookColorButton)
        return;
    if (CMainFrameHost* host = MainFrameHost())
        host->ApplyCustomLookColor(m_pLookColorButton->GetColor());
}

void CCaptorMainFrame::togglePane(CBCGPDockingControlBar* pane)
{
    if (!pane)
        return;
    // Goes by the pane's present visibility instead of a stored flag, so it stays right when a
    // pane was closed by other means. The update handlers read the same state for their check
    // marks.
    pane->ShowControlBar(!pane->IsVisible(), FALSE, TRUE);
}

void CCaptorMainFrame::OnToggleMessageBar()
{
    togglePane(m_pMessageBar.get());
}

void CCaptorMainFrame::OnToggleProfilesBar()
{
    togglePane(m_pProfilesBar.get());
}

void CCaptorMainFrame::OnToggleOutlookBar()
{
    togglePane(m_pOutlookBar.get());
}

void CCaptorMainFrame::OnUpdateMessageBar(CCmdUI* pCmdUI)
{
    // The pane is optional: if its creation failed, the command is greyed instead of doing
    // nothing.
    pCmdUI->Enable(m_pMessageBar != nullptr);
    pCmdUI->SetCheck(m_pMessageBar && m_pMessageBar->IsVisible());
}

void CCaptorMainFrame::OnUpdateProfilesBar(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pProfilesBar != nullptr);
    pCmdUI->SetCheck(m_pProfilesBar && m_pProfilesBar->IsVisible());
}

void CCaptorMainFrame::OnUpdateOutlookBar(CCmdUI* pCmdUI)
{
    // Has no Enable call, unlike the other two, because the frame is not created without its
    // outlook bar.
    pCmdUI->SetCheck(m_pOutlookBar && m_pOutlookBar->IsVisible());
}

void CCaptorMainFrame::OnProfileFolder()
{
    CDlgFolder dlg(IDS_FOLDER_PROFILES, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The new folder must be stored before the refresh, so that the list is filled from it and not
    // from the old one.
    SetDataFolder(dlg.m_strFolder, IDS_FOLDER_PROFILES);
    if (m_pProfilesBar)
        m_pProfilesBar->RefreshProfileList();
}

void CCaptorMainFrame::OnCaptureFolder()
{
    CCaptureImageFile* file = GetCaptureImageFile();
    if (!file)
        return;
    CDlgFilterCaption dialog(IDD_CAPTURE_FOLDER_AND_FILE, this);
    // The dialog edits its own copy of the template, so cancelling leaves the current one
    // unchanged.
    dialog.m_Template = file->m_CaptureTemplate;
    if (dialog.DoModal() != IDOK)
        return;
    file->m_CaptureTemplate = dialog.m_Template;
    // Must follow the assignment above, which replaces the whole template and would overwrite a
    // directory set earlier.
    file->m_CaptureTemplate.SetDirectory(dialog.m_strFolder);
}

void CCaptorMainFrame::OnGetMoreProfiles()
{
    const QString address = GetMoreProfilesAddress();
    // Tested here as well as in the update handler, so the command does nothing without an address
    // even if it arrives by another way than the ribbon.
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address + "/profile"));
}

void CCaptorMainFrame::OnUpdateGetMoreProfiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!GetMoreProfilesAddress().isEmpty());
}
