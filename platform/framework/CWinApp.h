#pragma once
// The application object: start-up and shut-down around the message loop, the main window, the
// document templates, the profile of settings, the command line and the recent-file list. There
// is one per process; AfxGetApp() finds it.

#include "platform/framework/CCmdTarget.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

// What the command line asks for, as the class library parses it.
class CCommandLineInfo
{
public:
    enum NewShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1,
    };

    virtual ~CCommandLineInfo() = default;
    // One argument: a flag (after "-" or "/", without it) or a parameter.
    virtual void ParseParam(const QString& param, BOOL bFlag, BOOL bLast);

    NewShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;

private:
    int m_nPrintToArgs = 0;
};

class CWinApp : public CCmdTarget
{
public:
    explicit CWinApp(const QString& appName = {});
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop; ends when the main window is destroyed. With no main window (and not
    // started for an automation client) it ends at once.
    virtual int Run();

    // The process's arguments, the program first (set by the program's main).
    void SetArguments(const QStringList& arguments) { m_arguments = arguments; }
    const QStringList& GetArguments() const { return m_arguments; }
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Settings go under current user\Software\<key>\<profile name>.
    void SetRegistryKey(const QString& key);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(const QString& section, const QString& entry, int nDefault);
    BOOL WriteProfileInt(const QString& section, const QString& entry, int nValue);
    QString GetProfileString(const QString& section, const QString& entry, const QString& def = {});
    BOOL WriteProfileString(const QString& section, const QString& entry, const QString& value);

    // Takes ownership of the template.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Deletes the templates with the documents still open in them; a template writes its
    // recent-file list on the way. AfxWinMain does it when the program ends, before the settings
    // store is closed.
    virtual void DeleteDocTemplates();
    QList<CDocTemplate*> GetDocTemplates() const;
    // The template that takes the file best opens it; an open document is activated instead.
    virtual CDocument* OpenDocumentFile(const QString& path);
    virtual void AddToRecentFileList(const QString& path);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    void OnFileNew();

    // Ends the message loop with the code (at once when it runs, else before it starts).
    void PostQuitMessage(int nExitCode);

    CWnd* m_pMainWnd = nullptr;
    // The list the recent-file commands use; not owned here.
    CRecentFileList* m_pRecentFileList = nullptr;
    QString m_pszAppName;
    QString m_pszRegistryKey;
    QString m_pszProfileName;
    // FALSE when started for an automation client: the process then lives without a window.
    BOOL m_bUserCtrl = TRUE;
    BOOL m_bQuitPosted = FALSE;
    // The loop has ended (or never ran): the shut-down runs.
    BOOL m_bEnding = FALSE;
    // What the parsed command line asked for; it outlives the record for the shut-down.
    CCommandLineInfo::NewShellCommand m_nStartCommand = CCommandLineInfo::FileNew;
    int m_nExitCode = 0;

private:
    BOOL m_bInRun = FALSE;
    QStringList m_arguments;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// Whether a command-line argument is a switch: it begins with "-", or with "/" when it is not a
// path (absolute paths begin with "/" here, so "/" and a word without another "/" that names no
// existing file is a switch).
bool IsCommandLineSwitch(const QString& argument);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Runs the application object: InitInstance, then the loop, then ExitInstance; then deletes the
// document templates and closes the settings store. The exit code.
int AfxWinMain(CWinApp* pApp);
