#pragma once
// The application object: start-up and shut-down, the list of main frames with the settings
// section of each, the application look, and the shared folders of the program's files.

#include "app/CDocTemplateEx.h"
#include "app/CMutiTypeSingleDocTemplate.h"
#include "notes/ScreenNoteCommands.h"
#include "richtext/CWordPadApp.h"
#include "settings/DataFolder.h"
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/CBCGPWorkspace.h"

#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>

#include <array>

class CFrameWnd;
class CTipDlg;

class CQuorvexApp : public CWordPadApp, public CMainFrameHost, public CBCGPWorkspace
{
    DECLARE_MESSAGE_MAP()

public:
    // The screen notes' commands first, then the application's own.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    CQuorvexApp();
    ~CQuorvexApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    void DeleteDocTemplates() override;
    // Names the text, record and capture context menus, before the first frame loads its state.
    void OnBeforeLoadState() override;
    CDocTemplate* GetEditorTemplate() const override { return WordPadTemplate; }

    // Main frames (every open one, in the order of creation).
    void AddMainFrame(CFrameWnd* frame) override;
    void ChooseNextMainWindow(CFrameWnd* frame) override;
    void RemoveMainFrame(CFrameWnd* frame) override;
    // Exit: every modified document of every kind is offered for saving, one question each;
    // Cancel keeps everything open. Then every frame closes and the program ends (status 0).
    void OnAppExit();
    void ShowOtherFrames(CFrameWnd* frame, BOOL bShow) override;
    void MinimizeRestoreOtherFrames(CFrameWnd* frame) override;
    void SetActiveFrame(CFrameWnd* frame) override;
    const QList<CFrameWnd*>& GetMainFrameList() const { return MainFrameList; }

    // Settings sections: where the frames' layouts and the look values live.
    // The frames keep their dock layout, quick-access bar and ribbon in "<section>\Workspace".
    void SelectSettingsSection(int nSection) override;
    const QString& GetRegistryBase() const { return CBCGPWorkspace::GetRegistryBase(); }
    // The key of the current section below the application's key (with a sub-key when given).
    QString GetRegSectionPath(const QString& subSection = {}) const;
    int GetSectionInt(const QString& entry, int nDefault) const;
    BOOL WriteSectionInt(const QString& entry, int nValue);
    // A frame's window placement in the current section.
    void LoadFramePlacement(CFrameWnd* frame) override;
    void SaveFramePlacement(CFrameWnd* frame) override;

    // Looks.
    void OnApplicationLook(UINT id);
    static bool IsLookCommand(UINT id);
    void ApplyApplicationLook(UINT id, CFrameWnd* frame);
    void ApplyLookTo(CFrameWnd* frame) override;
    void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    FrameLookChoices GetFrameLookChoices() override;
    void ApplyCustomLookColor(COLORREF color) override;
    // The palette of a look; the custom look is tinted with the colour.
    static QPalette LookPalette(UINT lookId, int style2007, COLORREF customColor);
    int GetLook2007Style() const { return m_nLook2007Style; }

    // Frames made on demand.
    CFrameWnd* GetPainterMainFrame() override;
    CFrameWnd* GetCaptureMainFrame() override;
    CFrameWnd* FindPainterMainFrame() const override { return PainterFrame; }
    void ShowExplorerFrame();
    void ExploreFolder(const QString& path);
    // Opens the picture file in the editor as a capture comes up there: the editor maximised with
    // its first picture, the arrow chosen. A large photo shows reduced while it is read. Null
    // when the file does not open.
    CDocument* OpenImageInPainter(const QString& path);
    // Where a photo shows reduced while it opens: the primary screen's work area.
    static QRect PreviewArea();
    // Whether the editor holds no picture yet (hidden, or without documents).
    bool PainterHoldsNoPicture() const;
    // The editor with a picture just opened: maximised when it is its first (an empty editor may
    // have been shown at its normal size), the arrow chosen, the mark most annotations begin with.
    void ShowPictureInPainter(bool first);
    BOOL OpenImageFromList(const QString& path, const QStringList& files, int index, BOOL bringToTop) override;
    void AddOptionPageClasses(QList<const CRuntimeClass*>& classes) override;

    // Start-up switches run their commands through here (a test may watch them).
    virtual BOOL RunStartCommand(UINT nID);
    // The tip of the day over the capture window, once the program runs, when it started with
    // neither a document nor a switch (a user's plain start) and the tips are to show at start.
    // None for any other start. Owns itself.
    CTipDlg* ShowTipAtStartUp();

    QString GetTempPathSetting() const;
    void SetTempPathSetting(const QString& path);
    static QString GetSystemErrorText(int code);

    QList<CFrameWnd*> MainFrameList;
    std::array<COLORREF, 10> LookPresets;
    COLORREF DefaultLookColor = 0xC0DFC1;
    int LookColor = -1;
    int ApplicationLook = 0;
    BOOL ShowToolTips = TRUE;
    BOOL ShowKeyTips = TRUE;
    BOOL ShowToolTipDescr = TRUE;
    BOOL HighColorScreen = TRUE;
    CDocTemplateEx<CMultiDocTemplate>* PainterTemplate = nullptr;
    CDocTemplateEx<CSingleDocTemplate>* ProfileTemplate = nullptr;
    CDocTemplateEx<CMutiTypeSingleDocTemplate>* WordPadTemplate = nullptr;
    CFrameWnd* ExplorerFrame = nullptr;
    CFrameWnd* PainterFrame = nullptr;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int CursorWidth = 0;
    int CursorHeight = 0;
    // The command line as parsed at start-up.
    CCommandLineInfo CmdInfo;
    // Started with neither a document nor a switch: the capture window alone.
    bool PlainStart = false;

protected:
    void OnNewProfile();
    BOOL OnNewImage(UINT nID);
    void OnShowExplorer();
    void OnShowCaptureWindow();
    void OnShowPainter();
    void OnOpenProfile();
    void OnOpenImage();
    void OnOpenMultiLayerFile();
    void OnExtractResource();
    void OnAppAbout();
    void OnTipOfTheDay();
    void OnHomePage();
    void OnVisualTutorials();
    void OnSupportCenter();
    // A link command is grey while its address is empty.
    void OnUpdateWebCommand(CCmdUI* pCmdUI);
    // Every outcome ends in one message: newer (Yes opens the download page), the latest, or
    // why the check failed.
    void OnCheckForUpdate();
    // The system's print dialog on the session's printer.
    void OnFilePrintSetup();
    void OnBatchProcessing();
    void OnBatchOutput();
    // The batch output wizard, its file list preset, then the chosen outputs over the files.
    void RunBatchOutput(const QStringList& files);
    BOOL OnLookCommand(UINT nID);

private:
    bool createTemplates();
    void readLookSettings();
    void writeLookSettings();

    int m_nLook2007Style = 1;
    ScreenNoteCommands m_notes;
};

CQuorvexApp* QuorvexApp();

// Starts from the command line: the document argument, or the one-letter switches.
BOOL ParseStartSwitches(CQuorvexApp& app, CCommandLineInfo& cmdInfo);

