/*
 * Runs the settings dialogs on copies of the settings and writes them back only when OK is
 * pressed. Both handlers keep the same order: fill the pages from CommonSettings, release the
 * hotkeys, run the modal dialog, store the result on OK, then take the hotkeys again, so that the
 * keys are taken with the stored tables already in place. The options sheet also refuses to open
 * twice and brings the autostart entry up to date, while the one-click handler picks its capture
 * object and dialog template from the command id.
 */
#include "captor/CaptorSettingsCommands.h"

#include "captor/CPageSCHotKey.h"
#include "captor/CPageSCSetup.h"
#include "captor/CPageSCToolBar.h"
#include "captor/CPageSkinSetting.h"
#include "captor/CaptorHotkeys.h"
#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "controls/CFileTypePage.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "resources/StringTable.h"
#include "settings/CommonSettings.h"

#include <QCoreApplication>
#include <QWidget>

using namespace captor_ids;

namespace {

// While the options sheet is open a second options command does nothing.
bool s_bInOptionsSheet = false;

} // namespace

BEGIN_MESSAGE_MAP(CCaptorSettingsCommands, CCmdTarget)
    ON_COMMAND(ID_OPTIONS, OnOptions)
    ON_COMMAND(ID_OPTIONS_FIRST_PAGE, OnOptions)
    ON_COMMAND_EX(ID_ONECLICK_IMAGE_OPTIONS, OnOneClickOptions)
    ON_COMMAND_EX(ID_ONECLICK_TEXT_OPTIONS, OnOneClickOptions)
    ON_COMMAND_EX(ID_ONECLICK_VIDEO_OPTIONS, OnOneClickOptions)
END_MESSAGE_MAP()

CCaptorSettingsCommands::CCaptorSettingsCommands(CaptorHotkeys& hotkeys, std::function<CFrameWnd*()> owner,
                                                 std::function<void()> keysBack)
    : m_hotkeys(hotkeys), m_owner(std::move(owner)), m_keysBack(std::move(keysBack))
{
}

BOOL CCaptorSettingsCommands::OnOptions()
{
    // A modal sheet still dispatches messages, so this command can arrive again while the first
    // call is inside DoModal.
    if (s_bInOptionsSheet)
        return FALSE;
    s_bInOptionsSheet = true;
    CommonSettings* common = CommonSettings::Instance();
    CaptureManager* manager = GetCaptureManager();
    CBCGPPropertySheet sheet(GetTextBeforeNewline(LoadStringText(IDS_OPTIONS_TITLE)), m_owner());
    CPageSCHotKey hotkeyPage(CPageSCHotKey::IDD_COMMON);
    hotkeyPage.m_table = common->CommonHotkeys;
    hotkeyPage.m_bActive = common->ActiveCommonHotkeys;
    CPageSCSetup setup;
    setup.m_bPreviewForeground = common->PreviewForeground;
    setup.m_bUseTray = common->UseTray;
    setup.m_bUseZoomWindow = common->UseZoomWindow;
    setup.m_bAssertTextWnd = common->AssertTextWnd;
    setup.m_bPlayAudio = common->PlayAudio;
    setup.m_bRootStart = common->RootStart;
    // Without a capture manager the page shows 300, and whatever is typed there is dropped on OK.
    setup.m_nDelay = manager ? manager->Delay : 300;
    CPageSkinSetting skin;
    CFileTypePage fileTypes;
    sheet.AddPage(&hotkeyPage);
    sheet.AddPage(&setup);
    sheet.AddPage(&skin);
    sheet.AddPage(&fileTypes);

    // The sheet has no Apply button, and is large enough for its widest page from the start
    // (the other pages are made only when first shown).
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The window has to exist before it can be sized, so the sheet is created ahead of DoModal.
    // The size hint is raised to at least 520 x 400 in each direction: a hint of 480 x 450 becomes
    // 520 x 450.
    sheet.Create();
    if (QWidget* window = sheet.GetSafeHwnd()) {
        window->resize(window->sizeHint().expandedTo(QSize(520, 400)));
    }

    // Released only after the pages are filled and just before the sheet runs, so a combination
    // typed into a hotkey field is not caught by the window's own key.
    m_hotkeys.Suspend();
    const bool ok = sheet.DoModal() == IDOK;
    if (ok) {
        common->CommonHotkeys = hotkeyPage.m_table;
        common->ActiveCommonHotkeys = hotkeyPage.m_bActive;
        common->PreviewForeground = setup.m_bPreviewForeground;
        common->UseTray = setup.m_bUseTray;
        common->UseZoomWindow = setup.m_bUseZoomWindow;
        common->AssertTextWnd = setup.m_bAssertTextWnd;
        common->PlayAudio = setup.m_bPlayAudio;
        common->RootStart = setup.m_bRootStart;
        // The delay is kept only on OK: Cancel leaves the one already in use.
        if (manager)
            manager->Delay = int(setup.m_nDelay);
        common->Save();
    }
    // Runs after Cancel as well as OK, because the keys were released in either case. It has to
    // stay below the block above, which puts the new table into CommonSettings.
    m_hotkeys.Resume();
    if (m_keysBack)
        m_keysBack();
    s_bInOptionsSheet = false;
    // Reached after Cancel too, so closing the sheet rewrites the autostart entry from the stored
    // setting even when nothing was changed.
    if (!WriteAutoStartEntry(common->RootStart != 0, QCoreApplication::applicationFilePath())) {
        AskMessage(LoadStringText(IDS_AUTOSTART_FAILED).arg(AutoStartEntryPath()), MB_OK | MB_ICONWARNING);
        common->RootStart = 0;
    }
    return ok;
}

BOOL CCaptorSettingsCommands::OnOneClickOptions(UINT nID)
{
    // An id that is neither the text nor the video command counts as image.
    const int kind = nID == ID_ONECLICK_TEXT_OPTIONS ? hotkeys::kOneClickText
                     : nID == ID_ONECLICK_VIDEO_OPTIONS ? hotkeys::kOneClickVideo
                                                        : hotkeys::kOneClickImage;
    CCapture* oneClick = kind == hotkeys::kOneClickText    ? static_cast<CCapture*>(GetOneClickTextCapture())
                         : kind == hotkeys::kOneClickVideo ? static_cast<CCapture*>(GetOneClickVideoCapture())
                                                           : static_cast<CCapture*>(GetOneClickImageCapture());
    // For an ON_COMMAND_EX handler TRUE means the command is handled, so it is not offered to
    // further handlers even though no dialog opens.
    if (!oneClick)
        return TRUE;
    CommonSettings* common = CommonSettings::Instance();
    const UINT templates[] = {CPageSCToolBar::IDD_IMAGE, CPageSCToolBar::IDD_TEXT, CPageSCToolBar::IDD_VIDEO};
    // The index relies on the kinds being numbered 1 for image, 2 for text and 3 for video, in the
    // order of the templates above.
    CPageSCToolBar dlg(templates[kind - 1], m_owner());
    // The dialog edits a profile of its own, so Cancel leaves the one-click capture as it was.
    dlg.m_pProfile->CopyFrom(*oneClick);
    dlg.m_table = common->OneClickTable(kind);
    dlg.m_bActive = common->OneClickActive(kind);
    dlg.m_bMonitorPrintScreen = common->MonitorPrintScreen;
    m_hotkeys.SuspendOneClick(kind);
    if (dlg.DoModal() == IDOK) {
        common->OneClickTable(kind) = dlg.m_table;
        common->OneClickActive(kind) = dlg.m_bActive;
        oneClick->CopyFrom(*dlg.m_pProfile);
        // The Print Screen setting is handed to each kind of dialog but taken back from the image
        // one alone.
        if (kind == hotkeys::kOneClickImage)
            common->MonitorPrintScreen = dlg.m_bMonitorPrintScreen;
        common->Save();
    }
    m_hotkeys.ResumeOneClick(kind);
    return TRUE;
}
