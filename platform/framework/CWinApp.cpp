/*
 * Carries a program from its command line to its exit code. AfxWinMain calls InitInstance and then
 * Run or, when InitInstance fails, ExitInstance directly. Destroying the main window leads to
 * PostQuitMessage, which records the code and ends the loop, or keeps Run from starting it. The
 * templates are deleted before the settings store closes, because they still write to it. One
 * process-wide pointer, set by the constructor, lets the free functions find the object.
 */
#include "platform/framework/CWinApp.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CView.h"
#include "platform/framework/LabelAccessibility.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/ScreenPlacement.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryStore.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

CWinApp*& theApp()
{
    // A local static is ready on first use, so even a global application object can register
    // itself from its constructor.
    static CWinApp* app = nullptr;
    return app;
}

} // namespace

void CCommandLineInfo::ParseParam(const QString& param, BOOL bFlag, BOOL)
{
    if (bFlag) {
        const QString flag = param.toLower();
        if (flag == "pt") {
            m_nShellCommand = FilePrintTo;
            // Counts the parameters after the file name. For "/pt a.txt P D X", a.txt becomes the
            // file and P the printer, while D and X are only counted off.
            m_nPrintToArgs = 3;
        } else if (flag == "p") {
            m_nShellCommand = FilePrint;
        } else if (flag == "dde") {
            m_nShellCommand = FileDDE;
        } else if (flag == "embedding") {
            m_bRunEmbedded = TRUE;
        } else if (flag == "automation") {
            m_bRunAutomated = TRUE;
        } else if (flag == "register" || flag == "regserver") {
            m_nShellCommand = AppRegister;
        } else if (flag == "unregister" || flag == "unregserver") {
            m_nShellCommand = AppUnregister;
        }
        return;
    }
    if (m_strFileName.isEmpty()) {
        m_strFileName = param;
        // Only the default command turns into FileOpen; after "/p" or "/dde" the file name leaves
        // the command as it is.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo && m_nPrintToArgs > 0) {
        if (m_strPrinterName.isEmpty())
            m_strPrinterName = param;
        --m_nPrintToArgs;
    }
}

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName)
{
    if (m_pszAppName.isEmpty())
        m_pszAppName = LoadStringText(ids::AFX_IDS_APP_TITLE);
    m_pszProfileName = m_pszAppName;
    theApp() = this;
}

CWinApp::~CWinApp()
{
    // The templates write their recent-file lists as they go; the database file alone then holds
    // every setting again.
    m_templates.clear();
    registry::Close();
    // A later application object may have taken the pointer; then it stays.
    if (theApp() == this)
        theApp() = nullptr;
}

bool IsCommandLineSwitch(const QString& argument)
{
    if (argument.startsWith('-'))
        return true;
    // "/pt" is a switch, "/home/a.txt" is not because of its second slash, and "/data" is not if
    // it exists. The dash test above makes no such check, so a file named "-a.txt" has to be given
    // as "./-a.txt".
    return argument.startsWith('/') && argument.indexOf('/', 1) < 0 && !QFileInfo::exists(argument);
}

CWinApp* AfxGetApp()
{
    return theApp();
}

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

int CWinApp::Run()
{
    // Not started for an automation client, yet no window: nothing could ever end the loop.
    if ((!m_pMainWnd && m_bUserCtrl) || m_bQuitPosted) {
        m_bEnding = TRUE;
        return ExitInstance();
    }
    // The main window's destruction ends the loop, through PostQuitMessage. Qt's default would
    // also end it when the last visible window closes, even with the main window merely hidden.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    m_bInRun = TRUE;
    // exec returns the code given to exit, so a PostQuitMessage code comes through unchanged.
    m_nExitCode = QCoreApplication::exec();
    m_bInRun = FALSE;
    m_bEnding = TRUE;
    return ExitInstance();
}

void CWinApp::PostQuitMessage(int nExitCode)
{
    m_bQuitPosted = TRUE;
    m_nExitCode = nExitCode;
    // Before the loop runs, Run sees the flag; ending the loop now would also end every nested
    // loop (message boxes, modal dialogs) until the application loop starts.
    if (m_bInRun)
        QCoreApplication::exit(nExitCode);
}

int AfxWinMain(CWinApp* pApp)
{
    if (!pApp)
        return -1;
    // These come before InitInstance, which may already show windows and prompts.
    InstallPromptDialogs();
    InstallLabelAccessibility();
    InstallOnScreenKeeper();
    int code = 0;
    if (!pApp->InitInstance()) {
        // Destroying the main window asks for the loop to end with 0; the code InitInstance set
        // (a document that did not open) stays.
        const int failure = pApp->m_nExitCode;
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        pApp->m_nExitCode = failure;
        // Set before ExitInstance, as Run does, so that an override sees the same state on both
        // paths.
        pApp->m_bEnding = TRUE;
        code = pApp->ExitInstance();
    } else {
        code = pApp->Run();
    }
    // The templates write their recent-file lists, and documents still open their settings,
    // before the store is closed: the database file alone holds every setting from here on.
    pApp->DeleteDocTemplates();
    registry::Close();
    return code;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (int i = 1; i < m_arguments.size(); ++i) {
        const QString& arg = m_arguments[i];
        const bool flag = IsCommandLineSwitch(arg);
        // Just one leading character is removed: "--dde" arrives as "-dde", which the base
        // ParseParam does not recognise.
        rCmdInfo.ParseParam(flag ? arg.mid(1) : arg, flag, i + 1 == m_arguments.size());
    }
    // With this cleared, Run enters the loop even when there is no main window.
    if (rCmdInfo.m_bRunEmbedded || rCmdInfo.m_bRunAutomated)
        m_bUserCtrl = FALSE;
    m_nStartCommand = rCmdInfo.m_nShellCommand;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew returns nothing, so success is judged by the main window; one that existed
        // beforehand counts too.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
    case CCommandLineInfo::FileDDE:
        return TRUE;
    default:
        // Printing from the command line and server registration are not done here.
        return FALSE;
    }
}

void CWinApp::SetRegistryKey(const QString& key)
{
    m_pszRegistryKey = key;
    appprofile::SetRegistryKey(key);
    // The profile name is handed over only here, so a program that changes m_pszProfileName does
    // so before this call.
    appprofile::SetProfileName(m_pszProfileName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    SetRegistryKey(LoadStringText(nIDRegistryKey));
}

UINT CWinApp::GetProfileInt(const QString& section, const QString& entry, int nDefault)
{
    // The result is unsigned: a value of -1 reads as 4294967295 until it is put back into an int.
    return appprofile::GetProfileInt(section, entry, nDefault);
}

BOOL CWinApp::WriteProfileInt(const QString& section, const QString& entry, int nValue)
{
    return appprofile::WriteProfileInt(section, entry, nValue);
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry, const QString& def)
{
    return appprofile::GetProfileString(section, entry, def);
}

BOOL CWinApp::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return appprofile::WriteProfileString(section, entry, value);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The order of adding matters: OnFileNew uses the first template, and OpenDocumentFile prefers
    // the earlier of two equal matches.
    if (pTemplate)
        m_templates.emplace_back(pTemplate);
}

void CWinApp::DeleteDocTemplates()
{
    m_templates.clear();
}

QList<CDocTemplate*> CWinApp::GetDocTemplates() const
{
    // The pointers are borrowed and dangle once DeleteDocTemplates has run.
    QList<CDocTemplate*> list;
    for (const auto& t : m_templates)
        list << t.get();
    return list;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    // A relative path is resolved against the current directory, so the templates match and open
    // by full path.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDoc = nullptr;
    for (const auto& t : m_templates) {
        CDocument* match = nullptr;
        const auto confidence = t->MatchDocType(fullPath, match);
        // Strictly greater, so a tie keeps the earlier template, and one that answers noAttempt is
        // never chosen.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = t.get();
            if (confidence == CDocTemplate::yesAlreadyOpen)
                openDoc = match;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (openDoc) {
        // A document without views is still returned, but no frame is activated; otherwise the
        // first view's frame is used.
        if (!openDoc->GetViews().isEmpty())
            if (CFrameWnd* frame = openDoc->GetViews().first()->GetParentFrame())
                frame->ActivateFrame();
        return openDoc;
    }
    // No template took the file; the caller gets null and no message is shown here.
    if (!best)
        return nullptr;
    return best->OpenDocumentFile(fullPath);
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first refusal: later templates are not asked, and what earlier ones saved stays
    // saved.
    for (const auto& t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    // SaveAllModified is not called here, so a caller that must be able to stop for unsaved
    // changes runs it first.
    for (const auto& t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    // Without templates this does nothing, and ProcessShellCommand then reports failure unless a
    // main window exists.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile({});
}
