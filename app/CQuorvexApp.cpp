/*
 * Starts and ends the program and carries out its commands through three document templates and
 * their frames. InitInstance prepares settings, managers and templates, deals with automation and
 * registration runs, and lets ParseStartSwitches turn the command line into the commands that the
 * message map also serves. The editor's and explorer's frames are made on first request and kept
 * in PainterFrame and ExplorerFrame, while the capture frame is looked up through the profile
 * template's first document. Images from the dialogs, a file list or the command line all open
 * through OpenImageInPainter.
 */
#include "app/CQuorvexApp.h"

#include "captor/CCaptorMainFrame.h"
#include "captor/Ids.h"
#include "notes/ScreenNoteList.h"
#include "explorer/CExplorerMainFrame.h"
#include "richtext/CMainFrame.h"
#include "app/CMutiTypeSingleDocTemplate.h"
#include "editor/CNewDlg.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/OpeningPreview.h"
#include "editor/PainterViewShared.h"
#include "app/AutomationStart.h"
#include "app/CTipDlg.h"
#include "app/Ids.h"
#include "app/ProgramServices.h"
#include "automation/AutomationServer.h"
#include "capture/CaptureManager.h"
#include "controls/CImageFileDlg.h"
#include "controls/CRibbonTooltipCtrl.h"
#include "controls/ToolKinds.h"
#include "drawing/CObj.h"
#include "capturewindows/CDlgInputProgram.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/base/SaveJournal.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPToolTipCtrl.h"
#include "platform/pack/PackIds.h"
#include "platform/registry/OptionFields.h"
#include "platform/registry/RegistryDatabase.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"
#include "settings/CPath.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cstring>

using namespace app_ids;

namespace {

const char* const kSectionTempPath = "TempPath";

// The folder the user chose for temporary files.
struct TempPathSetting
{
    QString path;
};

// One table serves both reading and writing, so the two cannot disagree on the entry's name; it is
// built on the first call.
const OptionFields<TempPathSetting>& TempPathFields()
{
    static const OptionFields<TempPathSetting> fields{
        optionfields::Entry("TempPath", &TempPathSetting::path),
    };
    return fields;
}

const char* const kAppId = "{DCA305ED-0B20-4e18-9282-0E5972A9BE15}";
const char* const kAppIdText = "Quorvex";
const char* const kAppIdExe = "Quorvex.EXE";

} // namespace

BEGIN_MESSAGE_MAP(CQuorvexApp, CWordPadApp)
    ON_COMMAND(ID_NEW_PROFILE, OnNewProfile)
    ON_COMMAND(ID_SHOW_EXPLORER, OnShowExplorer)
    ON_COMMAND(ID_SHOW_EXPLORER_2, OnShowExplorer)
    ON_COMMAND_EX(ID_NEW_IMAGE, OnNewImage)
    ON_COMMAND_EX(ID_NEW_IMAGE_DIALOG, OnNewImage)
    ON_COMMAND(ID_SHOW_CAPTURE_WINDOW, OnShowCaptureWindow)
    ON_COMMAND(ID_OPEN_PROFILE, OnOpenProfile)
    ON_COMMAND(ID_OPEN_IMAGE, OnOpenImage)
    ON_COMMAND(ID_OPEN_MULTI_LAYER_FILE, OnOpenMultiLayerFile)
    ON_COMMAND(ID_SHOW_PAINTER, OnShowPainter)
    ON_COMMAND(ID_EXTRACT_RESOURCE, OnExtractResource)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_TIP_OF_THE_DAY, OnTipOfTheDay)
    ON_COMMAND(ID_HOME_PAGE, OnHomePage)
    ON_COMMAND(ID_HOME_PAGE_2, OnHomePage)
    ON_COMMAND(ID_VISUAL_TUTORIALS, OnVisualTutorials)
    ON_COMMAND(ID_SUPPORT_CENTER, OnSupportCenter)
    ON_COMMAND(ID_CHECK_FOR_UPDATE, OnCheckForUpdate)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_UPDATE_COMMAND_UI(ID_HOME_PAGE, OnUpdateWebCommand)
    ON_UPDATE_COMMAND_UI(ID_HOME_PAGE_2, OnUpdateWebCommand)
    ON_UPDATE_COMMAND_UI(ID_VISUAL_TUTORIALS, OnUpdateWebCommand)
    ON_UPDATE_COMMAND_UI(ID_SUPPORT_CENTER, OnUpdateWebCommand)
    ON_UPDATE_COMMAND_UI(ID_CHECK_FOR_UPDATE, OnUpdateWebCommand)
    ON_COMMAND(ID_BATCH_PROCESSING, OnBatchProcessing)
    ON_COMMAND(ID_BATCH_OUTPUT, OnBatchOutput)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_APPLOOK_2000, ID_VIEW_APPLOOK_VS2005, OnUpdateApplicationLook)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_APPLOOK_2007_BLUE, ID_VIEW_APPLOOK_2007_SILVER, OnUpdateApplicationLook)
    // One entry per look: a range would claim every command between them as handled, and the
    // frames would show those commands enabled.
    ON_COMMAND_EX(ID_VIEW_APPLOOK_2000, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_XP, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_2003, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_WIN_XP, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_VS2005, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_VS2008, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_2007_BLUE, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_2007_BLACK, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_2007_AQUA, OnLookCommand)
    ON_COMMAND_EX(ID_VIEW_APPLOOK_2007_SILVER, OnLookCommand)
END_MESSAGE_MAP()

CQuorvexApp* QuorvexApp()
{
    // The result is null before an application object exists and when it is of another class, so
    // callers test it.
    return dynamic_cast<CQuorvexApp*>(AfxGetApp());
}

CQuorvexApp::CQuorvexApp()
    : LookPresets{0xB3F0D2, 0xEAC097, 0xE0A0CB, 0xBF9FDF, 0xB9E0F3,
                  0xF0B2BE, 0xD8E8E8, 0xD6DAF7, 0xE0E7BD, 0xDAEAD6}
{
    // More than 8 bits a pixel means more than 256 colours. Without a graphical application or a
    // screen the member keeps its initial value.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = gui->primaryScreen())
            HighColorScreen = screen->depth() > 8;
}

CQuorvexApp::~CQuorvexApp() = default;

BOOL CQuorvexApp::InitInstance()
{
    // Graphics, OLE and the common controls need no starting here; Qt is up already.
    InstallProgramServices();
    // Set before the first settings are read, since it decides where they are stored.
    SetRegistryKey(ids::IDS_REGISTRY_KEY);
    // What a save killed last time left beside its document goes now.
    for (const QString& left : savejournal::RemoveLeftovers())
        qInfo("Removed %s, left by a save that never ended", qPrintable(left));
    // Every frame and dialog shows the program's icon.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(QIcon(uires::kProgramIcon));
    CreatePreviewPenFromProfile();
    // The look is read from this section further down. Frames select sections of their own while
    // the program runs, so ExitInstance selects this one again before it writes the look back.
    SelectSettingsSection(SECTION_APPLICATION);
    InitShellManager();
    InitContextMenuManager();
    InitKeyboardManager();
    // The tooltip manager has to be there before its parameters are set below.
    InitTooltipManager();
    readLookSettings();
    // Ribbon tooltips are drawn by the program's own tooltip class, in the look's colours.
    CBCGPToolTipParams tipParams;
    tipParams.m_bVislManagerTheme = TRUE;
    CBCGPTooltipManager::GetInstance()->SetTooltipParams(packids::BCGP_TOOLTIP_TYPE_ALL,
                                                         CRibbonTooltipCtrl::GetThisClass(), &tipParams);
    if (!createTemplates())
        return FALSE;

    // Arguments set before the start take precedence over those of the process.
    SetArguments(GetArguments().isEmpty() ? QCoreApplication::arguments() : GetArguments());
    ParseCommandLine(CmdInfo);
    if (CmdInfo.m_bRunEmbedded || CmdInfo.m_bRunAutomated) {
        // An automation client: a hidden capture profile, and the process waits for it.
        ProfileTemplate->OpenDocumentFile({}, FALSE);
        // This run returns before the last notes are restored and the start switches are read. The
        // TRUE passed here also starts the timer that ends an idle program.
        StartAutomationService(true);
        return TRUE;
    }
    const QString appIdKey = QString("AppID\\") + kAppId;
    const QString exeKey = QString("AppID\\") + kAppIdExe;
    // Both registration runs do their work and return FALSE, which ends the program before its
    // message loop starts.
    if (CmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        registry::DeleteKey(registry::Root::ClassesRoot, appIdKey);
        registry::DeleteKey(registry::Root::ClassesRoot, exeKey);
        UnregisterAutomationService(QCoreApplication::applicationFilePath());
        return FALSE;
    }
    if (CmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister) {
        // The id's key holds the readable name, and the executable's key leads to the id through
        // its AppID value. Unregistering above deletes both, so a key added here needs its removal
        // there.
        registry::SetValue(registry::Root::ClassesRoot, appIdKey, {},
                           registry::Value::String(kAppIdText));
        registry::SetValue(registry::Root::ClassesRoot, exeKey, "AppID",
                           registry::Value::String(kAppId));
        QString failure;
        if (!RegisterAutomationService(QCoreApplication::applicationFilePath(), &failure))
            AskMessage("The automation service could not be registered: " + failure,
                       MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // A layout file given while the program runs goes to that program: its notes show there,
    // once, and this start ends.
    if (CmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen &&
        ScreenNoteCommands::IsLayoutFile(CmdInfo.m_strFileName) &&
        HandLayoutToRunningProgram(QFileInfo(CmdInfo.m_strFileName).absoluteFilePath()))
        return FALSE;
    // Done after the hand-over, so that a start which gives its layout away does not show the last
    // notes a second time. What the command line names opens after them.
    m_notes.RestoreLastNotes();
    if (!ParseStartSwitches(*this, CmdInfo)) {
        // A document the command line named could not be opened (the user was told why): a
        // script that started the program hears it from the exit status.
        m_nExitCode = 1;
        return FALSE;
    }

    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = gui->primaryScreen()) {
            // The whole screen counts here, panels included, unlike the area PreviewArea returns.
            ScreenWidth = screen->geometry().width();
            ScreenHeight = screen->geometry().height();
        }
    }
    CursorWidth = CursorHeight = 32; // X servers draw cursors of 32 by 32
    // Comes last, when the command line has been dealt with, so a request from another program
    // meets one that is set up. FALSE installs the capture and layout handlers and leaves out the
    // idle timer.
    StartAutomationService(false);
    return TRUE;
}

// Makes the image, profile and rich-text templates, each with a recent-file list stored under its
// own document name. The three lists share one base command id, which works because the
// application uses the list of the active frame only.
bool CQuorvexApp::createTemplates()
{
    auto* painter = new CDocTemplateEx<CMultiDocTemplate>(
        IDR_PAINTER_TEMPLATE, CPainterDoc::GetThisClass(), CPainterChildFrame::GetThisClass(),
        CPainterView::GetThisClass());
    painter->CreateRecentFileList(kRecentFileCount);
    painter->RecentFileBaseId = ID_FILE_MRU_FILE1;
    AddDocTemplate(painter);
    PainterTemplate = painter;

    auto* profile = new CDocTemplateEx<CSingleDocTemplate>(
        IDR_PROFILE_TEMPLATE, CCaptorDoc::GetThisClass(), CCaptorMainFrame::GetThisClass(),
        CCaptorView::GetThisClass());
    profile->CreateRecentFileList(kRecentFileCount);
    profile->RecentFileBaseId = ID_FILE_MRU_FILE1;
    AddDocTemplate(profile);
    ProfileTemplate = profile;

    auto* wordpad = new CDocTemplateEx<CMutiTypeSingleDocTemplate>(
        IDR_WORDPAD_TEMPLATE, CWordPadDoc::GetThisClass(), CMainFrame::GetThisClass(),
        CWordPadView::GetThisClass());
    wordpad->CreateRecentFileList(kRecentFileCount);
    wordpad->RecentFileBaseId = ID_FILE_MRU_FILE1;
    AddDocTemplate(wordpad);
    WordPadTemplate = wordpad;
    return true;
}

void CQuorvexApp::OnBeforeLoadState()
{
    // The manager is there once InitInstance has called InitContextMenuManager; without it no menu
    // is added.
    CBCGPContextMenuManager* menus = GetContextMenuManager();
    if (!menus)
        return;
    menus->AddMenu(QStringLiteral("Text Context menu"), IDR_TEXT_POPUP);
    menus->AddMenu(QStringLiteral("Record Context menu"), IDR_RECORD_MENU);
    menus->AddMenu(QStringLiteral("Capture Context menu"), IDR_CAPTURE_TRAY_MENU);
}

// The order matters: the section is selected before the look is written, and the notes are kept
// for the next start before their list is released. The base class comes last and supplies the
// exit status.
int CQuorvexApp::ExitInstance()
{
    SelectSettingsSection(SECTION_APPLICATION);
    writeLookSettings();
    SavePreviewPenToProfile();
    ReleaseCaptureImageFile();
    m_notes.KeepNotesForNextStart();
    ScreenNoteList::Release();
    return CWordPadApp::ExitInstance();
}

// The three members only point at templates that the base class deletes, so they are cleared right
// after. Commands that test them then do nothing instead of using a deleted template.
void CQuorvexApp::DeleteDocTemplates()
{
    CWordPadApp::DeleteDocTemplates();
    PainterTemplate = nullptr;
    ProfileTemplate = nullptr;
    WordPadTemplate = nullptr;
}

BOOL CQuorvexApp::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The notes get each command first, and what they handle does not reach the message map above.
    return m_notes.OnCmdMsg(nID, nCode, pExtra) || CWordPadApp::OnCmdMsg(nID, nCode, pExtra);
}

BOOL CQuorvexApp::RunStartCommand(UINT nID)
{
    return OnCmdMsg(nID, CN_COMMAND, nullptr);
}

CTipDlg* CQuorvexApp::ShowTipAtStartUp()
{
    // PlainStart is set only when the command line held no file, no other command and no known
    // switch, so the tip stays away from the other starts.
    return PlainStart ? CTipDlg::ShowAtStartUp(GetCaptureMainFrame()) : nullptr;
}

// A named path is tried as a folder, then as a note layout, then as an image by its extension, and
// is otherwise left to ProcessShellCommand. Without a path the switches are carried out from left
// to right, and several may act in one start. On FALSE InitInstance ends the program with exit
// status 1.
BOOL ParseStartSwitches(CQuorvexApp& app, CCommandLineInfo& cmdInfo)
{
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        const QFileInfo info(cmdInfo.m_strFileName);
        if (info.isDir()) {
            app.ExploreFolder(info.absoluteFilePath());
            return TRUE;
        }
        if (ScreenNoteCommands::IsLayoutFile(info.filePath())) {
            if (!ScreenNoteCommands::OpenLayoutFile(info.absoluteFilePath()))
                return FALSE;
            // The program runs on, its capture window beside the notes.
            app.RunStartCommand(ID_NEW_PROFILE);
            return TRUE;
        }
        if (GetImageTypeFromExtension(CPath(cmdInfo.m_strFileName).GetExtension()) != 0)
            return app.OpenImageInPainter(info.absoluteFilePath()) != nullptr;
        return app.ProcessShellCommand(cmdInfo);
    }
    // Only a start that names neither a file nor another command gets as far as the switches.
    if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileNew)
        return app.ProcessShellCommand(cmdInfo);

    bool anySwitch = false;
    const QStringList& args = app.GetArguments();
    // Entry 0 is the program itself.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // The length test guards the access to the second character below: a lone "-" is skipped.
        if (arg.size() < 2 || !IsCommandLineSwitch(arg))
            continue;
        // Only the first letter after the sign counts, in either case, so "-e" and "-Explorer"
        // both open the explorer.
        switch (arg[1].toUpper().unicode()) {
        case 'E':
            app.RunStartCommand(ID_SHOW_EXPLORER);
            break;
        case 'I':
            // The frame is maximised only when the new image was really made.
            if (app.RunStartCommand(ID_NEW_IMAGE) && app.PainterFrame)
                app.PainterFrame->ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case 'O':
            // The profile comes first here and under R and X, so that the capture window exists
            // when the second command runs.
            app.RunStartCommand(ID_NEW_PROFILE);
            app.RunStartCommand(ID_BATCH_OUTPUT);
            break;
        case 'R':
            app.RunStartCommand(ID_NEW_PROFILE);
            app.RunStartCommand(ID_EXTRACT_RESOURCE);
            break;
        // Starts nothing but counts as a switch, so a start with S alone opens no capture window
        // and shows no tip.
        case 'S':
            break;
        case 'T':
            app.RunStartCommand(ID_WORDPAD_NEW_DEFAULT);
            break;
        case 'X':
            app.RunStartCommand(ID_NEW_PROFILE);
            app.RunStartCommand(ID_BATCH_PROCESSING);
            break;
        default:
            // Goes on with the next argument and skips the line that sets anySwitch. A start with
            // nothing but an unknown switch is therefore still a plain start.
            continue;
        }
        anySwitch = true;
    }
    if (!anySwitch) {
        app.PlainStart = true;
        app.RunStartCommand(ID_NEW_PROFILE);
    }
    return TRUE;
}

void CQuorvexApp::OnNewProfile()
{
    CWaitCursor wait;
    if (ProfileTemplate)
        ProfileTemplate->OpenDocumentFile({}, TRUE);
}

BOOL CQuorvexApp::OnNewImage(UINT nID)
{
    // The main frame is needed before the document, because the document's child frame opens
    // inside it.
    CFrameWnd* frame = GetPainterMainFrame();
    if (!frame || !PainterTemplate)
        return FALSE;
    // "New Image..." asks for the size and background first; the new document reads them from
    // the settings the dialog stored.
    if (nID == ID_NEW_IMAGE_DIALOG) {
        CNewDlg dlg(frame);
        // Cancelling completes the command, so it does not count as a failure.
        if (dlg.DoModal() != IDOK)
            return TRUE;
    }
    // Set after the dialog, which would otherwise be answered under a wait cursor.
    CWaitCursor wait;
    return PainterTemplate->OpenDocumentFile({}, TRUE) != nullptr;
}

void CQuorvexApp::OnShowExplorer()
{
    ShowExplorerFrame();
}

namespace {

// A hidden frame comes back, a minimised one is restored.
void ShowAndRestore(CFrameWnd* frame)
{
    // The tests are separate because a frame can be hidden and minimised at once; it is then shown
    // first and restored after.
    if (!frame->IsWindowVisible())
        frame->ShowWindow(SW_SHOW);
    if (frame->IsIconic())
        frame->ShowWindow(SW_RESTORE);
}

} // namespace

void CQuorvexApp::OnShowCaptureWindow()
{
    if (!ProfileTemplate)
        return;
    // GetCaptureMainFrame finds the window through an open profile, so one is made when there is
    // none. If that fails, the frame below is null and nothing is shown.
    if (ProfileTemplate->GetDocuments().isEmpty())
        OnNewProfile();
    if (CFrameWnd* frame = GetCaptureMainFrame()) {
        ShowAndRestore(frame);
        frame->BringWindowToTop();
    }
}

void CQuorvexApp::OnShowPainter()
{
    if (CFrameWnd* frame = GetPainterMainFrame()) {
        ShowAndRestore(frame);
        frame->SetForegroundWindow();
    }
}

void CQuorvexApp::OnOpenProfile()
{
    if (!ProfileTemplate)
        return;
    CWaitCursor wait;
    QString name, extensions;
    ProfileTemplate->GetDocString(name, CDocTemplate::filterName);
    ProfileTemplate->GetDocString(extensions, CDocTemplate::filterExt);
    QString patterns;
    // Puts a star before each extension: ".aa;.bb" becomes "*.aa;*.bb", and with the name "Files"
    // the filter reads "Files|*.aa;*.bb||". A template without a filter name gives an empty
    // filter.
    for (const QString& ext : extensions.split(';', Qt::SkipEmptyParts))
        patterns += (patterns.isEmpty() ? "*" : ";*") + ext;
    const QString filter = name.isEmpty() ? QString() : name + "|" + patterns + "||";
    QString path;
    if (AfxPromptFileName(TRUE, path, LoadStringText(AFX_IDS_OPENFILE),
                          OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter) &&
        !path.isEmpty())
        OpenDocumentFile(path);
}

void CQuorvexApp::OnOpenImage()
{
    QString path;
    if (PromptImageFileName(path, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE))
        OpenImageInPainter(path);
}

void CQuorvexApp::OnOpenMultiLayerFile()
{
    QString path;
    if (PromptOpenFileName(IDS_MULTI_LAYER_FILTER, path))
        OpenImageInPainter(path);
}

void CQuorvexApp::OnExtractResource()
{
    // Only the extraction: the pictures stay in their folder and none is taken.
    CDlgInputProgram dialog(FALSE);
    dialog.DoModal();
}

// Returns the editor's frame, loading it on the first call. After a failed load PainterFrame stays
// null, so the caller gets null and the next call tries again. The pointer is cleared by
// CPainterMainFrame::OnRemovedFromApp when the frame goes.
CFrameWnd* CQuorvexApp::GetPainterMainFrame()
{
    if (!PainterFrame) {
        CWaitCursor wait;
        auto* frame = new CPainterMainFrame;
        // A frame that fails to load has deleted itself.
        if (frame->LoadFrame(IDR_PAINTER_FRAME, kMainFrameStyle))
            PainterFrame = frame;
    }
    return PainterFrame;
}

// The frame is looked up at each call and not stored, so there is no pointer to reset when the
// profile closes. The result is null while no profile is open or the first one has no view.
CFrameWnd* CQuorvexApp::GetCaptureMainFrame()
{
    if (!ProfileTemplate || ProfileTemplate->GetDocuments().isEmpty())
        return nullptr;
    const auto& views = ProfileTemplate->GetDocuments().first()->GetViews();
    return views.isEmpty() ? nullptr : views.first()->GetParentFrame();
}

void CQuorvexApp::ShowExplorerFrame()
{
    // A frame object without a window counts as none, and a new frame is loaded in its place.
    if (ExplorerFrame && ExplorerFrame->GetSafeHwnd()) {
        if (ExplorerFrame->IsIconic())
            ExplorerFrame->ShowWindow(SW_RESTORE);
    } else {
        CWaitCursor wait;
        auto* frame = new CExplorerMainFrame;
        if (frame->LoadFrame(IDR_EXPLORER_FRAME, kMainFrameStyle)) {
            ExplorerFrame = frame;
            frame->ShowWindow(SW_SHOW);
        }
    }
    if (ExplorerFrame)
        ExplorerFrame->BringWindowToTop();
}

void CQuorvexApp::ExploreFolder(const QString& path)
{
    ShowExplorerFrame();
    // If no explorer could be made, the cast gives null and the path is dropped.
    if (auto* explorer = dynamic_cast<CExplorerMainFrame*>(ExplorerFrame))
        explorer->OpenFolder(path);
}

// Opens the picture in the editor and returns its document, or null when the frame or the document
// could not be made. The preview belongs to this function and goes when it returns, which on
// success is after the frame has been shown.
CDocument* CQuorvexApp::OpenImageInPainter(const QString& path)
{
    CWaitCursor wait;
    // Asked before the document opens: opening it shows the frame.
    const bool first = PainterHoldsNoPicture();
    // A large photo opening in an empty editor shows reduced at once, while the editor's frame
    // is made and the whole picture read.
    std::unique_ptr<OpeningPreview> preview;
    if (first) {
        const QRect workArea = PreviewArea();
        // A preview started earlier for this path is taken over if there is one; otherwise it is
        // made now, to fit the work area.
        preview = OpeningPreview::TakeEarly(path);
        if (!preview)
            preview = std::make_unique<OpeningPreview>(path, workArea.size());
        preview->Show(workArea, FromColorref(CPainterView::GetPaperColor()));
    }
    CFrameWnd* painter = GetPainterMainFrame();
    // Without the editor's frame the main window stays what it is.
    if (!painter)
        return nullptr;
    // Made active before the document opens, because the recent-file list in use follows the
    // active frame.
    SetActiveFrame(painter);
    CDocument* doc = OpenDocumentFile(path);
    if (doc)
        ShowPictureInPainter(first);
    return doc;
}

QRect CQuorvexApp::PreviewArea()
{
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = gui ? gui->primaryScreen() : nullptr;
    // The available geometry leaves out panels and docks. Without a screen the rectangle is empty.
    return screen ? screen->availableGeometry() : QRect();
}

bool CQuorvexApp::PainterHoldsNoPicture() const
{
    // A hidden editor counts as empty even if it still has documents, so the next picture opens
    // maximised and with a preview.
    return !PainterFrame || !PainterFrame->IsWindowVisible() ||
           (PainterTemplate && PainterTemplate->GetDocuments().isEmpty());
}

void CQuorvexApp::ShowPictureInPainter(bool first)
{
    auto* frame = dynamic_cast<CPainterMainFrame*>(PainterFrame);
    if (!frame)
        return;
    // Later pictures leave the size the user gave the frame, while the arrow tool below is
    // selected for each picture.
    if (first)
        frame->ShowWindow(SW_SHOWMAXIMIZED);
    if (CPainterView* view = frame->GetActivePainterView())
        view->SelectTool(ToolKindNumber(ToolKind::Arrow));
}

// The leading colons call the free function of the same name; without them the method would call
// itself without end.
void CQuorvexApp::AddOptionPageClasses(QList<const CRuntimeClass*>& classes)
{
    ::AddOptionPageClasses(classes);
}

BOOL CQuorvexApp::OpenImageFromList(const QString& path, const QStringList& files, int index, BOOL bringToTop)
{
    auto* doc = dynamic_cast<CPainterDoc*>(OpenImageInPainter(path));
    // Null when the file did not open, and also when it opened as a document of another kind,
    // which has no image sequence.
    if (!doc)
        return FALSE;
    CurrentFileList& sequence = doc->GetImageSequence();
    // The document may have been open already with the files of an earlier list, so those go
    // first.
    sequence.Clear();
    for (const QString& file : files)
        sequence.Insert(file);
    sequence.GetAt(index);
    if (bringToTop && PainterFrame)
        PainterFrame->SetForegroundWindow();
    return TRUE;
}

// The stored folder is used only while it exists. If it is gone, the default temporary folder
// stands in and the setting stays stored, so the user's choice applies again once the folder is
// back.
QString CQuorvexApp::GetTempPathSetting() const
{
    TempPathSetting stored;
    TempPathFields().ReadSection(kSectionTempPath, stored);
    const QString& path = stored.path;
    if (!path.isEmpty() && QFileInfo::exists(path))
        return path;
    return GetTempFolder(0);
}

void CQuorvexApp::SetTempPathSetting(const QString& path)
{
    // The path is stored unchecked; GetTempPathSetting tests it at each reading.
    TempPathFields().WriteSection(kSectionTempPath, TempPathSetting{path});
}

// strerrordesc_np, a GNU C library function, returns null for an unknown code, where strerror
// would make up a text. Code 2 gives "No such file or directory", and 99999 gives "Error 99999".
QString CQuorvexApp::GetSystemErrorText(int code)
{
    constexpr int kMaxLength = 128;
    // Only codes the system knows have a text; others get the number.
    if (const char* text = strerrordesc_np(code))
        return QString::fromLocal8Bit(text).left(kMaxLength);
    return QString("Error %1").arg(code);
}
