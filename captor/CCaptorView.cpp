/*
 * Turns commands, window messages and hotkeys into edits of the document's current profile and
 * into capture runs. Create makes the window first, then the hotkey and settings helpers that need
 * it; OnDestroy releases the keys and the tray icon while the window still exists. An option
 * handler asks GetProfile for the profile, edits it, calls SetProfileDirty and usually sets the
 * buttons again from the profile, because a click has already toggled a checkable button when its
 * command arrives. OnCapture commits the visible input page before it hands the current profile to
 * RunProfile.
 */
#include "captor/CCaptorView.h"

#include "captor/CCaptorDoc.h"
#include "captor/CaptorHotkeys.h"
#include "captor/CaptorSettingsCommands.h"
#include "captor/CaptorViewHost.h"
#include "captor/Ids.h"
#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capturewindows/CWndHighlight.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "capturewindows/WindowNotices.h"
#include "outputs/COutputs.h"
#include "pages/CAddProfileWiz97.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageSCTimer.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/WindowMessages.h"
#include "resources/InputHookMessageNames.h"
#include "resources/StringTable.h"
#include "settings/CommonSettings.h"

#include <QAbstractButton>
#include <QLabel>

using namespace captor_ids;

namespace {

// The message number is assigned at run time from the name, so the map below takes it through
// ON_REGISTERED_MESSAGE instead of as a constant.
const UINT kClickPrintScreen = RegisterWindowMessage(msgnames::kClickPrintScreen);

} // namespace

IMPLEMENT_QV_DYNCREATE(CCaptorView, 0)

BEGIN_MESSAGE_MAP(CCaptorView, CFormView)
    ON_COMMAND(ID_CAPTURE, OnCapture)
    ON_MESSAGE(WM_CAPTURE_REQUEST, OnCaptureRequest)
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
    ON_MESSAGE(WM_HOTKEY_TRIGGERS, OnHotkeyTriggers)
    ON_COMMAND(ID_REPEAT_LAST_CAPTURE, OnRepeatLastCapture)
    ON_COMMAND_EX_RANGE(ID_ONECLICK_IMAGE_FIRST, ID_ONECLICK_IMAGE_LAST, OnOneClickImage)
    ON_COMMAND_EX_RANGE(ID_ONECLICK_TEXT_FIRST, ID_ONECLICK_TEXT_LAST, OnOneClickText)
    ON_COMMAND_EX_RANGE(ID_ONECLICK_VIDEO_FIRST, ID_ONECLICK_VIDEO_LAST, OnOneClickVideo)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ONECLICK_IMAGE_FIRST, ID_ONECLICK_IMAGE_LAST, OnUpdateOneClickImage)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ONECLICK_TEXT_FIRST, ID_ONECLICK_TEXT_LAST, OnUpdateOneClickText)
    ON_REGISTERED_MESSAGE(kClickPrintScreen, OnClickPrintScreen)
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
    ON_COMMAND(ID_TOGGLE_MAIN_WINDOW, OnToggleMainWindow)
    ON_COMMAND(ID_EXIT_FROM_TRAY, OnExitFromTray)
    ON_COMMAND(IDC_IMAGE_MODE, OnImageMode)
    ON_COMMAND(IDC_TEXT_MODE, OnTextMode)
    ON_COMMAND(IDC_VIDEO_MODE, OnVideoMode)
    ON_COMMAND(IDC_PREVIEW, OnPreviewCheck)
    ON_COMMAND(IDC_MULTIPLE_AREAS, OnMultipleAreas)
    ON_COMMAND(IDC_START_OPTIONS, OnStartOptions)
    ON_COMMAND(IDC_STOP_OPTIONS, OnStopOptions)
    ON_COMMAND(IDC_BACKGROUND, OnBackgroundOrVideoOptions)
    ON_COMMAND(IDC_CURSOR, OnCursorOptions)
    ON_COMMAND(IDC_COMMENT, OnComment)
    ON_COMMAND(IDC_HOTKEY_BUTTON, OnHotkeyButton)
    ON_COMMAND(ID_SAVE_PROFILE, OnSaveProfile)
    ON_COMMAND(ID_SAVE_PROFILE_AS, OnSaveProfileAs)
    ON_COMMAND(ID_ADD_PROFILE_WIZARD, OnAddProfileWizard)
    ON_MESSAGE(WM_PROFILE_CHOSEN, OnProfileSelected)
    ON_COMMAND_EX(highlight_ids::ID_HIGHLIGHT_WINDOW, OnHighlight)
    ON_COMMAND_EX(highlight_ids::ID_HIGHLIGHT_OBJECT, OnHighlight)
    ON_COMMAND_EX(highlight_ids::ID_HIGHLIGHT_REGION, OnHighlight)
    ON_COMMAND(highlight_ids::ID_HIGHLIGHT_COLOR, OnHighlightColor)
END_MESSAGE_MAP()

CCaptorView::CCaptorView() : CFormView(IDD_CAPTOR_FORM) {}

// Defined here because CaptorHotkeys and CCaptorSettingsCommands are only declared in the header,
// and their unique_ptr members need the complete types to delete them. The reset drops the tray
// icon ahead of the other members.
CCaptorView::~CCaptorView()
{
    m_pTrayIcon.reset();
}

// Null both when there is no document and when the document is of another class, so callers need
// one check for the two cases.
CCaptorDoc* CCaptorView::GetCaptorDoc() const
{
    return dynamic_cast<CCaptorDoc*>(GetDocument());
}

CCapture* CCaptorView::GetProfile() const
{
    CCaptorDoc* doc = GetCaptorDoc();
    return doc ? doc->GetCapture() : nullptr;
}

CFrameWnd* CCaptorView::ownerFrame() const
{
    return GetParentFrame();
}

BOOL CCaptorView::Create(CFrameWnd* pFrame, CCreateContext* pContext)
{
    if (!CFormView::Create(pFrame, pContext))
        return FALSE;
    CaptorHotkeys::Actions actions;
    actions.capture = [this] { OnCapture(); };
    actions.run = [this](CCapture* profile) { RunProfile(profile); };
    actions.showOrHide = [this] {
        // Not brought to the front; a frame hidden while minimised comes back restored.
        if (CFrameWnd* frame = ownerFrame())
            frame->ShowWindow(frame->IsWindowVisible() ? SW_HIDE : frame->IsIconic() ? SW_RESTORE : SW_SHOW);
    };
    // The order counts: the handle exists only after the base Create, and the settings commands
    // are given a reference to the hotkeys object. m_pSettings is declared after m_pHotkeys, so it
    // is also destroyed first.
    m_pHotkeys = std::make_unique<CaptorHotkeys>(GetSafeHwnd(), std::move(actions));
    m_pSettings = std::make_unique<CCaptorSettingsCommands>(*m_pHotkeys, [this] { return ownerFrame(); }, [this] {
        // Lets the settings commands apply the profile's own key again; going through
        // SetProfileHotkey keeps the label in step as well.
        if (CCapture* profile = GetProfile())
            SetProfileHotkey(UINT(profile->VirtualKey), UINT(profile->Modifier));
    });
    ShowTrayIcon(TRUE);
    // Started for a script, the program captures only when the script asks: it takes no global
    // keys from the desktop (and has no one to tell when it cannot).
    const CWinApp* app = AfxGetApp();
    // Without an application object the keys are registered too, as for a program the user
    // started. The tray icon is added in either case.
    if (!app || app->m_bUserCtrl)
        m_pHotkeys->Register();
    return TRUE;
}

void CCaptorView::OnDestroy()
{
    // The keys are given up before the base class finishes the destruction, while the window
    // handle passed to CaptorHotkeys is still good.
    if (m_pHotkeys)
        m_pHotkeys->Unregister();
    ShowTrayIcon(FALSE);
    CFormView::OnDestroy();
}

void CCaptorView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    OnUpdate(nullptr, HINT_ALL, nullptr);
}

// TRUE ends the routing, so a command the settings object takes does not reach this view's message
// map. m_pSettings is null until Create has made it, and the base route then serves alone.
BOOL CCaptorView::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (m_pSettings && m_pSettings->OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return CFormView::OnCmdMsg(nID, nCode, pExtra);
}

void CCaptorView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // Zero is what a plain UpdateAllViews sends for "anything may have changed". Left as it is, it
    // would fail both bit tests below and refresh nothing.
    if (lHint == 0)
        lHint = HINT_ALL;
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    if (lHint & HINT_BIT_PAGES) {
        if (m_pHost)
            m_pHost->ShowProfilePages(*profile);
        layoutForMode(profile->Mode);
    }
    if (lHint & HINT_BIT_OPTIONS)
        showOptions();
}

// showOptions ends with this call, so it runs at every options refresh, often with an unchanged
// key. The key is set before the label is read, since the label's text comes from the hotkeys
// object.
void CCaptorView::SetProfileHotkey(UINT virtualKey, UINT modifiers)
{
    if (m_pHotkeys)
        m_pHotkeys->SetProfileKey(virtualKey, modifiers);
    showProfileHotkeyLabel();
    setChecked(IDC_HOTKEY_BUTTON, false);
}

void CCaptorView::showProfileHotkeyLabel()
{
    QLabel* label = GetHotkeyLabel();
    if (!label || !m_pHotkeys)
        return;
    const CaptorHotkeys::Label shown = m_pHotkeys->ProfileKeyLabel();
    label->setWordWrap(shown.wrap);
    label->setText(shown.text);
}

LRESULT CCaptorView::OnHotkeyTriggers(WPARAM, LPARAM)
{
    if (m_pHotkeys)
        m_pHotkeys->OnTriggersGiven();
    showProfileHotkeyLabel();
    return 0;
}

// Views are told only when the flag flips, so further edits to a modified document cause no
// refresh. The flag is compared directly with IsModified, so pass exactly TRUE or FALSE.
void CCaptorView::SetProfileDirty(BOOL bFlag)
{
    CDocument* doc = GetDocument();
    if (!doc || doc->IsModified() == bFlag)
        return;
    doc->SetModifiedFlag(bFlag);
    doc->UpdateAllViews(nullptr, HINT_MODIFIED);
}

void CCaptorView::ChangeMode(int nMode)
{
    CCaptorDoc* doc = GetCaptorDoc();
    CCapture* current = GetProfile();
    if (!doc || !current)
        return;
    if (current->Mode == nMode) {
        // Choosing the mode already in use only sets the buttons again: the profile is not
        // replaced and the document is not marked modified.
        layoutForMode(nMode);
        return;
    }
    SetProfileDirty(TRUE);
    // A mode change puts a new profile object, built from the current one, into the document, and
    // release() hands over its ownership. Do not use "current" or any other pointer obtained from
    // GetProfile earlier once this has run.
    doc->SetCapture(ProfileInMode(*current, nMode).release());
    OnUpdate(nullptr, HINT_MODE, nullptr);
}

void CCaptorView::OnPreviewCheck()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    COutputs* outputs = profile->GetOutputs();
    // Turning the preview off is refused while the profile has no output, so this button cannot
    // leave it with neither. For example, with the field at 1 and m_Result empty, the click
    // unticks the button, the message appears, the tick is put back and the field stays 1. Turning
    // the preview on is not held up by this test.
    if (profile->bEnablePreviewWindow && (!outputs || outputs->m_Result.empty())) {
        AskMessage(LoadStringText(IDS_PREVIEW_NEEDS_OUTPUT), MB_OK | MB_ICONWARNING);
        setChecked(IDC_PREVIEW, true);
        return;
    }
    profile->bEnablePreviewWindow = isChecked(IDC_PREVIEW) ? 1 : 0;
    SetProfileDirty(TRUE);
}

void CCaptorView::OnMultipleAreas()
{
    if (CCapture* profile = GetProfile()) {
        profile->CaptureMultipleAreas = short(isChecked(IDC_MULTIPLE_AREAS) ? 1 : 0);
        SetProfileDirty(TRUE);
    }
}

namespace {

// Either kind of stop is enough: a schedule with no repeat still ticks the Stop Options button.
bool StopIsSet(const CStopOptions& options)
{
    return options.Schedule.Enable || options.Repeat.EnableDelayedCapture;
}

} // namespace

void CCaptorView::OnStartOptions()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    if (EditStartOptions(profile->StartOptions, ownerFrame()))
        SetProfileDirty(TRUE);
    // Cancelled or not, the button shows what the profile holds, not what the click left.
    setChecked(IDC_START_OPTIONS, profile->StartOptions.Enable != 0);
}

void CCaptorView::OnStopOptions()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    if (EditStopOptions(profile->StopOptions, profile->Mode, ownerFrame()))
        SetProfileDirty(TRUE);
    setChecked(IDC_STOP_OPTIONS, StopIsSet(profile->StopOptions));
}

void CCaptorView::OnBackgroundOrVideoOptions()
{
    // One button serves two modes, and video is tried first. A null profile makes both casts give
    // null, so the check after the second cast covers it.
    if (auto* video = dynamic_cast<CVideoCapture*>(GetProfile())) {
        if (video->EditCaptureOptions(ownerFrame()))
            SetProfileDirty(TRUE);
        return;
    }
    auto* image = dynamic_cast<CImageCapture*>(GetProfile());
    // The mode is tested as well as the class, so an image object in any other mode opens no
    // background dialog.
    if (!image || image->Mode != CaptureMode::Image)
        return;
    if (!EditBackgroundOptions(*image, ownerFrame()))
        return;
    SetProfileDirty(TRUE);
    OnUpdate(nullptr, HINT_OPTIONS, nullptr);
}

void CCaptorView::OnCursorOptions()
{
    CCapture* profile = GetProfile();
    if (!profile || profile->Mode == CaptureMode::Text)
        return;
    if (profile->Configure()) {
        SetProfileDirty(TRUE);
        OnUpdate(nullptr, HINT_OPTIONS, nullptr);
    } else {
        // Nothing was changed, but the click has flipped the button, so the ticks are set again
        // from the profile.
        showOptions();
    }
}

void CCaptorView::OnComment()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    const std::optional<QString> text = AskComment(profile->Description, false);
    // Confirming the same text again does not mark the profile modified.
    if (text && *text != profile->Description) {
        profile->Description = *text;
        SetProfileDirty(TRUE);
    }
    // Runs even without a change: the click toggled the button, whose tick must go back to telling
    // whether the profile has a comment.
    OnUpdate(nullptr, HINT_OPTIONS, nullptr);
}

void CCaptorView::OnHotkeyButton()
{
    CCapture* profile = GetProfile();
    if (!profile)
        return;
    CDlgHotKey dlg(ownerFrame());
    dlg.m_wVirtualKeyCode = WORD(profile->VirtualKey);
    dlg.m_wModifiers = UINT(profile->Modifier);
    if (dlg.DoModal() == IDOK) {
        profile->VirtualKey = dlg.m_wVirtualKeyCode;
        profile->Modifier = int(dlg.m_wModifiers);
        SetProfileDirty(TRUE);
    }
    // Also reached after Cancel; the profile then still holds its old key, which is simply set
    // again.
    SetProfileHotkey(UINT(profile->VirtualKey), UINT(profile->Modifier));
}

void CCaptorView::OnSaveProfile()
{
    CDocument* doc = GetDocument();
    // A document with no path has not been saved yet, so it goes to Save even when unmodified. A
    // named, unmodified one does nothing. Posting lets this handler return before the save starts.
    if (doc && (doc->IsModified() || doc->GetPathName().isEmpty()))
        PostMessage(WM_COMMAND, ID_FILE_SAVE);
}

void CCaptorView::OnSaveProfileAs()
{
    PostMessage(WM_COMMAND, ID_FILE_SAVE_AS);
}

void CCaptorView::OnAddProfileWizard()
{
    CCaptorDoc* doc = GetCaptorDoc();
    // The wizard's profile replaces the document's: unsaved changes are asked about first.
    if (!doc || !doc->SaveModified())
        return;
    CAddProfileWiz97 wizard(pages_ids::IDS_ADD_PROFILE_WIZARD);
    const INT_PTR result = wizard.DoModal();
    // Only these three results keep the wizard's profile; the last two also choose what follows
    // once it is in the document.
    if (result != ID_WIZFINISH && result != ID_CAPTURE && result != ID_SAVE_PROFILE)
        return; // Cancel frees the wizard's profile with the wizard
    if (!wizard.WizardCapture)
        return;
    if (CDocTemplate* docTemplate = doc->GetDocTemplate())
        docTemplate->SetDefaultTitle(doc);
    if (!doc->OnNewDocument())
        return;
    // Comes after OnNewDocument, which starts the document afresh. Ownership moves to the document
    // here, so the wizard has nothing left to free.
    doc->SetCapture(wizard.WizardCapture.release());
    // A profile a person built is kept or asked about like any other change.
    doc->SetModifiedFlag(TRUE);
    // The zero hint makes OnUpdate renew the input pages as well as the options. It has to precede
    // OnCapture, which reads the visible page back into the profile: a page still showing the
    // previous profile would put its values into the new one.
    doc->UpdateAllViews(nullptr, 0);
    if (result == ID_SAVE_PROFILE)
        PostMessage(WM_COMMAND, ID_FILE_SAVE);
    else if (result == ID_CAPTURE)
        OnCapture();
}

LRESULT CCaptorView::OnProfileSelected(WPARAM wParam, LPARAM)
{
    // wParam is the address of a QString owned by the sender, which must keep it alive until this
    // handler has finished.
    const auto* path = reinterpret_cast<const QString*>(wParam);
    CDocument* doc = GetDocument();
    if (!path || !doc || *path == doc->GetPathName())
        return 1;
    CDocTemplate* docTemplate = doc->GetDocTemplate();
    if (docTemplate && docTemplate->OpenDocumentFile(*path)) {
        // The document is asked for again because opening a file can change which one the view
        // has; "doc" may be out of date here.
        if (CDocument* opened = GetDocument()) {
            opened->SetModifiedFlag(FALSE);
            opened->UpdateAllViews(nullptr, HINT_ALL);
        }
    }
    return 1;
}

// Starting captures.

void CCaptorView::RunProfile(CCapture* profile)
{
    if (CaptureManager* manager = GetCaptureManager())
        manager->RunCapture(profile, ownerFrame());
}

void CCaptorView::OnCapture()
{
    // What the input page shows is what is captured.
    if (!CommitShownInputPage())
        return;
    RunProfile(GetProfile());
}

// With no profile or no host there is nothing to commit, and that counts as success. FALSE makes
// OnCapture give up the capture.
BOOL CCaptorView::CommitShownInputPage()
{
    CCapture* profile = GetProfile();
    return profile && m_pHost ? m_pHost->CommitInputPage(*profile) : TRUE;
}

LRESULT CCaptorView::OnCaptureRequest(WPARAM, LPARAM)
{
    OnCapture();
    return 1;
}

void CCaptorView::OnRepeatLastCapture()
{
    // Takes the same path as the global key, so the command and the key cannot drift apart.
    OnHotKey(HOTKEY_REPEAT, 0);
}

LRESULT CCaptorView::OnHotKey(WPARAM wParam, LPARAM)
{
    if (m_pHotkeys)
        m_pHotkeys->OnHotKey(int(wParam));
    return 1;
}

LRESULT CCaptorView::OnClickPrintScreen(WPARAM, LPARAM)
{
    if (m_pHotkeys)
        m_pHotkeys->OnPrintScreen();
    return 0;
}
