#pragma once
// The capture main window's view: the current profile's mode, options and hotkey, the Capture
// button, and everything else that starts a capture from this window: the one-click commands
// and the tray icon with its menu here (CCaptorViewOneClick.cpp, the form in CCaptorViewForm.cpp),
// the global keys and Print Screen in its CaptorHotkeys, the options sheets in its
// CCaptorSettingsCommands. The profile is always the document's current one, asked for at each
// use; the outlook bar's sheets are asked of the host the frame hands it.

#include "captor/TrayIcon.h"
#include "platform/framework/CView.h"

#include <memory>

class CaptorHotkeys;
class CCaptorSettingsCommands;
class CCapture;
class CCaptorDoc;
class ICaptorViewHost;
class QAbstractButton;
class QLabel;
class QMenu;

class CCaptorView : public CFormView
{
    DECLARE_QV_DYNCREATE(CCaptorView)
    DECLARE_MESSAGE_MAP()

public:
    CCaptorView();
    ~CCaptorView() override;

    // Makes the form, adds the tray icon, registers every hotkey and starts the print-screen
    // monitor when it is on.
    BOOL Create(CFrameWnd* pFrame, CCreateContext* pContext) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // The settings commands first, then the view's own route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    // The window holding the view; null when none was handed (no sheets to keep in step).
    void SetHost(ICaptorViewHost* pHost) { m_pHost = pHost; }
    ICaptorViewHost* GetHost() const { return m_pHost; }

    CCaptorDoc* GetCaptorDoc() const;
    // The document's current profile; null before the first new or open.
    CCapture* GetProfile() const;

    // Adds (TRUE) or removes the tray icon.
    void ShowTrayIcon(BOOL bShow);
    const TrayIcon* GetTrayIcon() const { return m_pTrayIcon.get(); }
    // Registers the profile's key as hotkey 0 and shows it in the label (see
    // CaptorHotkeys::ProfileKeyLabel).
    void SetProfileHotkey(UINT virtualKey, UINT modifiers);
    // Sets the modified flag, updating the views when it changed.
    void SetProfileDirty(BOOL bFlag);

    // Runs the profile with the parent frame as the capture's owner.
    void RunProfile(CCapture* profile);
    // Reads what the capture window's input page shows into the document's profile, as leaving
    // the page does: some of its fields tell nobody of a change, so a capture or a save right after
    // typing would take the values the profile held before. FALSE when a value is not valid (the
    // page has said so).
    BOOL CommitShownInputPage();
    // The menu a right click on the tray icon shows: the workspace's menu 30757 with its commands
    // going to the frame; null when the application has not named it.
    QMenu* CreateTrayMenu(QWidget* parent);
    // The view's right-click menu: the screen-note commands and the desktop highlights.
    QMenu* CreateViewMenu(QWidget* parent);

    // Whether the one-time hint of a one-click menu capture is still to come.
    static bool IsMenuHintPending();
    static void ResetMenuHint();

    // Message handlers, public for the frame and the tests.
    LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnHotkeyTriggers(WPARAM wParam, LPARAM lParam);
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnClickPrintScreen(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnProfileSelected(WPARAM wParam, LPARAM lParam);

    void OnCapture();
    void OnImageMode() { ChangeMode(1); }
    void OnTextMode() { ChangeMode(2); }
    void OnVideoMode() { ChangeMode(3); }
    void ChangeMode(int nMode);
    void OnPreviewCheck();
    void OnMultipleAreas();
    // The start and stop dialogs on the profile's own options; the buttons show what they hold.
    void OnStartOptions();
    void OnStopOptions();
    // An image profile's background colour and transparency outside the captured area.
    void OnBackgroundOrVideoOptions();
    void OnCursorOptions();
    void OnComment();
    void OnHotkeyButton();
    void OnSaveProfile();
    void OnSaveProfileAs();
    // New Profile: after the save question, the add-profile wizard; its profile becomes the
    // document's in a new untitled document, then is saved (Save Profile) or run (Capture).
    void OnAddProfileWizard();
    void OnRepeatLastCapture();
    BOOL OnOneClickImage(UINT nID);
    BOOL OnOneClickText(UINT nID);
    void OnUpdateOneClickImage(CCmdUI* pCmdUI);
    void OnUpdateOneClickText(CCmdUI* pCmdUI);
    BOOL OnOneClickVideo(UINT nID);
    void OnToggleMainWindow();
    void OnExitFromTray();
    // Highlight Window, Object or Region: the user picks on the screen and a ring outlines it.
    BOOL OnHighlight(UINT nID);
    // The colour of the highlights made from now on.
    void OnHighlightColor();

    QAbstractButton* GetButton(UINT nID) const;
    QLabel* GetHotkeyLabel() const;

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;
    void OnDestroy() override;

private:
    void layoutForMode(int nMode);
    void showOptions();
    void setChecked(UINT nID, bool checked);
    bool isChecked(UINT nID) const;
    CFrameWnd* ownerFrame() const;
    void showProfileHotkeyLabel();

    ICaptorViewHost* m_pHost = nullptr;
    std::unique_ptr<TrayIcon> m_pTrayIcon;
    std::unique_ptr<CaptorHotkeys> m_pHotkeys;           // made with the window
    std::unique_ptr<CCaptorSettingsCommands> m_pSettings; // made with the window
};

// The input kind a one-click command sets; the fallbacks for ids outside the tables are 1
// (image), 3 (text) and 1 (video).
int OneClickImageInput(UINT nID);
int OneClickTextInput(UINT nID);
int OneClickVideoInput(UINT nID);
